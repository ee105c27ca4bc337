/*
 * Checks the conversions between calendar dates and serial day numbers, where whole days count
 * from 1899-12-30 and the fraction is the time of day. Fixed tables pin the edges: leap days, the
 * ends of the year range, negative serials, overflow and typed text under different regional
 * settings. Two sweeps compare the results with a calendar computed by a Python script and are
 * skipped when the script yields no lines. A negative serial carries its time of day by magnitude,
 * so expected values below zero subtract the fraction instead of adding it.
 */
#include "sheet/numfmt/format_settings_repository.h"
#include "sheet/value/serial_date.h"

#include <QProcess>
#include <QtTest>

using namespace KS;

namespace {

CFormatSettings enUS()
{
    return formatSettingsRepository().formatSettings(QStringLiteral("en-US")); // M/d/yyyy, AM/PM
}

CFormatSettings frFR()
{
    return formatSettingsRepository().formatSettings(QStringLiteral("fr-FR")); // dd/MM/yyyy, 24 hours
}

// Encodes a date that the test itself relies on. A date that cannot be encoded stops the whole
// program through qFatal, since any comparison built on it would mean nothing.
double serialOf(int y, int m, int d)
{
    bool ok = false;
    const double s = encodeSerialDate(y, m, d, ok);
    if (!ok)
        qFatal("bad date in test");
    return s;
}

// Returns the text of the exception thrown for this serial, or a null string when the conversion
// succeeds, so one QCOMPARE covers both outcomes.
QString expectMessage(double serial)
{
    try {
        DateTimeToTimeStamp(serial);
    } catch (const EDateTimeException& e) {
        return QString::fromLatin1(e.what());
    }
    return QString();
}

// Runs the independent calendar of Python's datetime over a sweep of serials.
QStringList pythonCalendar(const QString& script)
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script});
    // The limit is in milliseconds, so ten minutes. waitForFinished also returns false when the
    // program could not be started; a missing interpreter, a timeout and a failing script all give
    // the empty list on which callers skip.
    if (!python.waitForFinished(600000) || python.exitCode() != 0)
        return {};
    return QString::fromLatin1(python.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

class TestSerialDate : public QObject
{
    Q_OBJECT

private slots:
    // Day 0 is 1899-12-30, so 1900-01-01 is 2, and 1900-02-28 is 2 + 31 + 27 = 60. The next day is
    // 61, with no number left free for a 29 February 1900. Refused dates are expected to return 0
    // along with a false flag.
    void encode_data()
    {
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("day");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<double>("serial");
        // clang-format off
        QTest::newRow("1900-01-01")    << 1900 << 1 << 1 << true << 2.0;
        QTest::newRow("1900-02-28")    << 1900 << 2 << 28 << true << 60.0;
        QTest::newRow("1900-03-01")    << 1900 << 3 << 1 << true << 61.0;
        QTest::newRow("no 1900-02-29") << 1900 << 2 << 29 << false << 0.0;
        QTest::newRow("2000-02-29")    << 2000 << 2 << 29 << true << 36585.0;
        QTest::newRow("year 10000")    << 10000 << 1 << 1 << false << 0.0;
        QTest::newRow("month 13")      << 2024 << 13 << 1 << false << 0.0;
        QTest::newRow("day 0")         << 2024 << 1 << 0 << false << 0.0;
        // clang-format on
    }

    void encode()
    {
        QFETCH(int, year);
        QFETCH(int, month);
        QFETCH(int, day);
        // The tag is set in a data-driven run, so ok starts as false and the rows expecting true
        // show that the encoder sets it.
        bool ok = !QTest::currentDataTag();
        const double serial = encodeSerialDate(year, month, day, ok);
        QTEST(ok, "ok");
        QTEST(serial, "serial");
    }

    // For negative serials the whole part gives the day and the size of the fraction gives the
    // time. So -1.25 is day -1, 1899-12-29, at 6:00, and -0.5 falls on day 0 at 12:00, the same
    // moment as 0.5.
    void decodeEdges()
    {
        int y, m, d, w, h, mi, s, ms;
        decodeSerialDate(0, y, m, d, w);
        QCOMPARE(QDate(y, m, d), QDate(1899, 12, 30));
        QCOMPARE(w, 7); // Saturday
        decodeSerialDate(-0.5, y, m, d, w);
        QCOMPARE(QDate(y, m, d), QDate(1899, 12, 30));
        decodeSerialTime(-0.5, h, mi, s, ms);
        QCOMPARE(QTime(h, mi, s, ms), QTime(12, 0));
        decodeSerialDate(-1.25, y, m, d, w);
        decodeSerialTime(-1.25, h, mi, s, ms);
        QCOMPARE(QDateTime(QDate(y, m, d), QTime(h, mi)), QDateTime(QDate(1899, 12, 29), QTime(6, 0)));
        // This is the day before 0001-01-01, the first one out of range. Besides returning false,
        // the decoder must set its outputs to zero, which the sum checks in one go.
        QVERIFY(!decodeSerialDate(-693594, y, m, d, w));
        QCOMPARE(y + m + d + w, 0);
        QVERIFY(!serialToQDate(-693594).isValid());

        // Half a millisecond rounds to even.
        decodeSerialTime(0.5 / 86400000.0, h, mi, s, ms);
        QCOMPARE(ms, 0);
        decodeSerialTime(1.5 / 86400000.0, h, mi, s, ms);
        QCOMPARE(ms, 2);
    }

    void overflow()
    {
        // 1e12 days times 86400000 milliseconds is 8.64e19, more than a signed 64-bit integer can
        // hold. NaN has to end in the same exception.
        QCOMPARE(expectMessage(1e12), QStringLiteral("DateTimeToTimeStamp: Value overflow"));
        QCOMPARE(expectMessage(qQNaN()), QStringLiteral("DateTimeToTimeStamp: Value overflow"));
        // Below the millisecond limit but beyond a 32-bit day number.
        QCOMPARE(expectMessage(3e9), QStringLiteral("DateTimeToTimeStamp: Value overflow"));
        // 2958465 is 9999-12-31, so noon on the last supported day must still convert without an
        // exception.
        QCOMPARE(expectMessage(2958465.5), QString());
        bool thrown = false;
        try {
            // Stepping back from 0001-01-01 leaves the supported range. The flag is needed because
            // a call that throws nothing would otherwise pass unnoticed.
            addDays(serialOf(1, 1, 1), -1);
        } catch (const EDateTimeException& e) {
            thrown = QString::fromLatin1(e.what()) == QLatin1String("ValidateTimeStamp failed");
        }
        QVERIFY(thrown);
        thrown = false;
        try {
            timeStampToSerial(TimeStamp{-1, 5});
        } catch (const EDateTimeException&) {
            thrown = true;
        }
        QVERIFY(thrown);
    }

    // The day is cut to the length of the target month: 31 January 2024 plus one month is 29
    // February. Negative counts borrow from the year, so January 2024 minus 13 months is December
    // 2022.
    void monthMoves_data()
    {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<int>("months");
        QTest::addColumn<QDate>("expected");
        // clang-format off
        QTest::newRow("end of January")       << QDate(2024, 1, 31) << 1 << QDate(2024, 2, 29);
        QTest::newRow("back to February")     << QDate(2024, 3, 31) << -1 << QDate(2024, 2, 29);
        QTest::newRow("over the year")        << QDate(2023, 12, 15) << 1 << QDate(2024, 1, 15);
        QTest::newRow("back 13")              << QDate(2024, 1, 15) << -13 << QDate(2022, 12, 15);
        QTest::newRow("back 12 from January") << QDate(2024, 1, 10) << -12 << QDate(2023, 1, 10);
        // clang-format on
    }

    void monthMoves()
    {
        QFETCH(QDate, from);
        QFETCH(int, months);
        const double serial = serialOf(from.year(), from.month(), from.day());
        QTEST(serialToQDate(addMonthsToSerial(serial, months)), "expected");
        // The time of day stays.
        QCOMPARE(serialToQTime(addMonthsToSerial(serial + 0.75, months)), QTime(18, 0));
        // One month after December 9999 has no valid date, and the function answers with 0 instead
        // of throwing.
        QCOMPARE(addMonthsToSerial(serialOf(9999, 12, 1), 1), 0.0);
    }

    void weeksAndComparisons()
    {
        const double monday = serialOf(2024, 1, 1);
        // The same Monday is 1 when the week starts on Monday and 2 when Sunday is day 1.
        QCOMPARE(serialDayOfWeek(monday), 1);
        QCOMPARE(dayOfWeekSundayFirst(monday), 2);
        int y, w, d;
        // ISO weeks belong to the year that holds their Thursday. Friday 2021-01-01 is therefore
        // day 5 of week 53 of 2020, and Monday 2024-12-30 already lies in week 1 of 2025.
        decodeIsoWeek(serialOf(2021, 1, 1), y, w, d);
        QCOMPARE(QVector<int>({y, w, d}), QVector<int>({2020, 53, 5}));
        decodeIsoWeek(serialOf(2024, 12, 30), y, w, d);
        QCOMPARE(QVector<int>({y, w}), QVector<int>({2025, 1}));
        decodeIsoWeek(serialOf(2026, 12, 31), y, w, d);
        QCOMPARE(QVector<int>({y, w}), QVector<int>({2026, 53}));

        QCOMPARE(compareSerialTimes(1.5, 2.5), 1);
        QCOMPARE(compareSerialTimes(0.25, 0.5), -1);
        QCOMPARE(compareSerialTimes(0.25, 0.25), 0);
        // Only the whole days count here: 5.2 and 5.9 are the same date, while 6.1 is the next
        // one.
        QCOMPARE(compareSerialDates(5.2, 5.9), 0);
        QCOMPARE(compareSerialDates(5.2, 6.1), -1);
        // The two moments are 7.5 days apart, and the expected result is 7 without the fraction.
        QCOMPARE(daysBetween(10.75, 3.25), qint64(7));
        // Thirty hours are 1.25 days, so the sum is 2.25, which is 6:00 on the following day.
        QCOMPARE(serialToQTime(addHours(1.0, 30)), QTime(6, 0));
        // -1.25 is day -1 at 6:00. An hour later it is 7:00 on the same day, and 7 / 24 is about
        // 0.2917, so the serial moves away from zero although time moves forward.
        QCOMPARE(addMinutes(-1.25, 60), -1.2916666666666667);
        QCOMPARE(qDateTimeToSerial(QDateTime(QDate(1900, 1, 1), QTime(6, 0))), 2.25);
        QCOMPARE(serialToQDateTime(2.25), QDateTime(QDate(1900, 1, 1), QTime(6, 0)));
    }

    // Each line of the script's output holds the serial, the year, month and day, the ISO year,
    // week and weekday, and the serial five months later. That last field is 0 when the move
    // passes year 9999, matching what addMonthsToSerial returns there. The script cuts the day to
    // the length of the target month as well.
    void againstPythonCalendar()
    {
        // Every 997th day from 0001-01-01 to 9999-12-31, plus the ends.
        const QStringList lines = pythonCalendar(
            QStringLiteral("import datetime\n"
                           "epoch = datetime.date(1899, 12, 30)\n"
                           "first = (datetime.date(1, 1, 1) - epoch).days\n"
                           "last = (datetime.date(9999, 12, 31) - epoch).days\n"
                           "for s in list(range(first, last + 1, 997)) + [first, last, 0, 60, 61]:\n"
                           "    d = epoch + datetime.timedelta(days=s)\n"
                           "    iy, iw, iwd = d.isocalendar()\n"
                           "    m = d.month + 5; y = d.year + (m - 1) // 12; m = (m - 1) % 12 + 1\n"
                           "    import calendar\n"
                           "    moved = datetime.date(y, m, min(d.day, calendar.monthrange(y, m)[1])) if y "
                           "<= 9999 else None\n"
                           "    ms = (moved - epoch).days if moved else 0\n"
                           "    print(s, d.year, d.month, d.day, iy, iw, iwd, ms)\n"));
        if (lines.isEmpty())
            QSKIP("/usr/bin/python3 is not available");
        // The range covers 3652059 days, which gives 3664 steps of 997 plus the five extra
        // serials. The check catches output that was cut short, which would otherwise pass with
        // few comparisons.
        QVERIFY(lines.size() > 3000);
        for (const QString& line : lines) {
            const QStringList f = line.split(QLatin1Char(' '));
            const double serial = f[0].toDouble();
            int y, m, d, w;
            decodeSerialDate(serial, y, m, d, w);
            QCOMPARE(QString("%1 %2 %3").arg(y).arg(m).arg(d), QString("%1 %2 %3").arg(f[1], f[2], f[3]));
            // Encoding the decoded parts must lead back to the serial, so both directions are tied
            // to the same calendar day.
            bool ok = false;
            QCOMPARE(encodeSerialDate(y, m, d, ok), serial);
            int iy, iw, iwd;
            // A time of day goes with the sign: -2.25 is day -2 at 6:00.
            decodeIsoWeek(serial >= 0 ? serial + 0.25 : serial - 0.25, iy, iw, iwd);
            QCOMPARE(QString("%1 %2 %3").arg(iy).arg(iw).arg(iwd), QString("%1 %2 %3").arg(f[4], f[5], f[6]));
            QCOMPARE(serialDayOfWeek(serial), iwd);
            QCOMPARE(addMonthsToSerial(serial, 5), f[7].toDouble());
        }
    }

    // A text with only a time is expected on day 0, 1899-12-30. The settings decide the order of
    // day and month, so "1/2/2020" is 1 February for the French rows, while "12/31/2024" needs the
    // US ones.
    void parseText_data()
    {
        QTest::addColumn<bool>("french");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QDateTime>("expected");
        const QDateTime none;
        // clang-format off
        QTest::newRow("fr date")                    << true << "31/12/2024" << true << QDateTime(QDate(2024, 12, 31), QTime(0, 0));
        QTest::newRow("fr two-digit year and time") << true << "31/12/24 14:30" << true << QDateTime(QDate(2024, 12, 31), QTime(14, 30));
        // Two-digit years up to 29 land in the 2000s and those from 30 on in the 1900s. This row
        // and the next sit on either side of that border.
        QTest::newRow("window 2029 keeps 29")       << true << "1/1/29" << true << QDateTime(QDate(2029, 1, 1), QTime(0, 0));
        QTest::newRow("window 2029 turns 30")       << true << "1/1/30" << true << QDateTime(QDate(1930, 1, 1), QTime(0, 0));
        // The AM/PM mark is accepted in small letters, and under the French settings too, although
        // these use 24 hours.
        QTest::newRow("pm")                         << true << "2:30 pm" << true << QDateTime(QDate(1899, 12, 30), QTime(14, 30));
        QTest::newRow("midnight am")                << true << "12:00 AM" << true << QDateTime(QDate(1899, 12, 30), QTime(0, 0));
        QTest::newRow("13 pm")                      << true << "13:00 PM" << false << none;
        QTest::newRow("trailing letter")            << true << "31/12/2024x" << false << none;
        // A single number is read as an hour, not as a day or a serial.
        QTest::newRow("hour alone")                 << true << "10" << true << QDateTime(QDate(1899, 12, 30), QTime(10, 0));
        QTest::newRow("fr seconds and ms")          << true << "1/2/2020 3:04:05,6" << true << QDateTime(QDate(2020, 2, 1), QTime(3, 4, 5, 6));
        QTest::newRow("us month first")             << false << "12/31/2024" << true << QDateTime(QDate(2024, 12, 31), QTime(0, 0));
        // 31 is no month, and the parser must not try again with day and month swapped.
        QTest::newRow("us day 31 as month")         << false << "31/12/2024" << false << none;
        QTest::newRow("us pm")                      << false << "3/4/2024 10:30 PM" << true << QDateTime(QDate(2024, 3, 4), QTime(22, 30));
        QTest::newRow("no 29 Feb 1900")             << false << "2/29/1900" << false << none;
        QTest::newRow("empty")                      << false << "" << false << none;
        QTest::newRow("minute 60")                  << false << "10:60" << false << none;
        QTest::newRow("date glued to time")         << false << "3/4/2024T10:30" << false << none;
        // clang-format on
    }

    void parseText()
    {
        QFETCH(bool, french);
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(QDateTime, expected);
        // The flag starts as the opposite of the expected result, so the parser has to write it
        // both on success and on failure.
        bool parsed = !ok;
        const double serial = parseDateTimeText(text, french ? frFR() : enUS(), parsed);
        QCOMPARE(parsed, ok);
        // On failure only the flag counts; the returned serial is not looked at.
        if (ok)
            QCOMPARE(serialToQDateTime(serial), expected);
    }

    // A Canadian French user types times as anyone else: hours and minutes
    // joined by a colon.
    void parseTextCanadianFrenchTime_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QTime>("expected");
        QTest::newRow("hours and minutes") << "10:30" << QTime(10, 30);
        QTest::newRow("with seconds") << "23:05:59" << QTime(23, 5, 59);
    }

    void parseTextCanadianFrenchTime()
    {
        QFETCH(QString, text);
        QFETCH(QTime, expected);
        // The name is asked for with an underscore and comes back with a hyphen, so the lookup
        // must accept both spellings.
        const CFormatSettings frCA = formatSettingsRepository().formatSettings(QStringLiteral("fr_CA"));
        QCOMPARE(frCA.m_Name, QStringLiteral("fr-CA"));
        bool ok = false;
        const double serial = parseDateTimeText(text, frCA, ok);
        QVERIFY(ok);
        QCOMPARE(serialToQDateTime(serial), QDateTime(QDate(1899, 12, 30), expected));
    }

    void parseTextCurrentYearAndEra()
    {
        bool ok = false;
        // Without a year the parser takes the current one, so the expected date is computed from
        // the clock instead of being fixed.
        const double serial = parseDateTimeText(QStringLiteral("31/12"), frFR(), ok);
        QVERIFY(ok);
        QCOMPARE(serialToQDate(serial), QDate(QDate::currentDate().year(), 12, 31));
        // A copy of the French settings with this one flag turned on must make the parser refuse a
        // text that it accepts without it.
        CFormatSettings era = frFR();
        era.m_ShortDateStartsWithG = true;
        parseDateTimeText(QStringLiteral("31/12/2024"), era, ok);
        QVERIFY(!ok);
        CFormatSettings ymd = frFR();
        // Order 2 reads year, month, day. The two-digit form goes through the same year window, so
        // 24 becomes 2024.
        ymd.m_DateOrder = 2;
        ymd.m_DateSeparator = QLatin1Char('-');
        QCOMPARE(serialToQDate(parseDateTimeText(QStringLiteral("2024-02-29"), ymd, ok)), QDate(2024, 2, 29));
        QCOMPARE(serialToQDate(parseDateTimeText(QStringLiteral("24-02-29"), ymd, ok)), QDate(2024, 2, 29));
    }

    void parseTextSweep()
    {
        // Dates written the French and the US way read back as Python's calendar counts them.
        const QStringList lines =
            pythonCalendar(QStringLiteral("import datetime\n"
                                          "epoch = datetime.date(1899, 12, 30)\n"
                                          "for s in range(-20000, 80000, 37):\n"
                                          "    d = epoch + datetime.timedelta(days=s)\n"
                                          "    print(s, d.strftime('%d/%m/%Y'), d.strftime('%m/%d/%Y'))\n"));
        if (lines.isEmpty())
            QSKIP("/usr/bin/python3 is not available");
        for (const QString& line : lines) {
            const QStringList f = line.split(QLatin1Char(' '));
            bool ok = false;
            QCOMPARE(parseDateTimeText(f[1], frFR(), ok), f[0].toDouble());
            QVERIFY(ok);
            const double day = f[0].toDouble();
            // 6:00 is a quarter of a day. On day -20000 that gives -20000.25, hence the change of
            // sign for days before day 0.
            QCOMPARE(parseDateTimeText(f[2] + QStringLiteral(" 6:00"), enUS(), ok),
                     day >= 0 ? day + 0.25 : day - 0.25);
            QVERIFY(ok);
        }
    }
};

QTEST_GUILESS_MAIN(TestSerialDate)
#include "tst_serial_date.moc"
