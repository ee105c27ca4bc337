/*
 * Checks culture format records from three sides: the table built into the program, lookup by
 * culture name, and the XML reader that fills the table. Tests of the built-in table share the
 * single repository returned by formatSettingsRepository(), which is parsed on first use, so the
 * threaded test has to run before anything else touches it. Two tests also read the XML resource
 * directly, to compare the raw data with what the reader makes of it. Reader tests feed small
 * handwritten documents into repositories of their own and leave the shared one alone.
 */
#include "sheet/numfmt/culture_settings.h"
#include "sheet/numfmt/format_settings_repository.h"
#include "sheet/value/serial_date.h"

#include <QBuffer>
#include <QFile>
#include <QSet>
#include <QtTest>

#include <thread>

using namespace KS;

namespace {

// Runs the reader on a document held in memory and passes on its verdict. Records go into the
// caller's repository, which may already hold some.
bool readTable(const QByteArray& xml, CFormatSettingsRepository& repository)
{
    // QBuffer wants a pointer to a non-const array, hence the local copy. It is declared before
    // the buffer so that it outlives it.
    QByteArray bytes = xml;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return loadFormatSettingsRepository(repository, &buffer);
}

// Wraps one record in the root and fmts elements the reader expects. Both arguments are inserted
// as they are, so they must already be well-formed XML.
QByteArray oneRecord(const QByteArray& attributes, const QByteArray& body)
{
    return "<root><fmts version=\"1\"><fmt " + attributes + ">" + body + "</fmt></fmts></root>";
}

} // namespace

// Qt Test calls the slots in the order declared here, not in the order of the definitions below.
// Keep concurrentFirstUseSharesOneRepository first: after any other slot the shared repository may
// already exist and the threads would have nothing to race for.
class TestFormatSettingsRepository : public QObject
{
    Q_OBJECT

private slots:
    void concurrentFirstUseSharesOneRepository();
    void tableHoldsEveryCultureOnce();
    void tableFiguresAsStored();
    void storedRecords_data();
    void storedRecords();
    void lookupNormalisesUnderscore();
    void unknownCultureGetsSystemRecord();
    void posixLocaleReadsAsEnglish();
    void listSeparatorClashingWithDecimalIsReplaced();
    void cultureSettingsFollowSetCulture();
    void readerTakesValuesByRule();
    void readerRefusesBrokenDocuments_data();
    void readerRefusesBrokenDocuments();
    void readerRangeChecksNumbers_data();
    void readerRangeChecksNumbers();
};

void TestFormatSettingsRepository::tableHoldsEveryCultureOnce()
{
    // Count the records in the resource itself: the map would hide duplicates.
    const CFormatSettingsRepository& repository = formatSettingsRepository();
    QFile file(QStringLiteral(":/XMLDump.xml"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    QSet<QString> names;
    int records = 0;
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("fmt")) {
            ++records;
            const QString name = xml.attributes().value(QLatin1String("Name")).toString();
            // The record's display name and its key are the same throughout the table.
            QCOMPARE(xml.attributes().value(QLatin1String("ToString")).toString(), name);
            names.insert(name);
        }
    }
    QVERIFY(!xml.hasError());
    // Three counts have to agree: elements in the file, distinct names, and entries in the map. A
    // duplicate name would lower the second and third but not the first.
    QCOMPARE(records, 277);
    QCOMPARE(names.size(), 277);
    QCOMPARE(repository.size(), 277);
    for (const char* name : {"az-Cyrl-AZ", "ca-ES-valencia", "en-029", "es-419", "zh-CHS", "zh-Hant"})
        QVERIFY2(repository.contains(QLatin1String(name)), name);

    // The century windows that occur in the table. A culture added with another window needs its
    // value here.
    const QSet<quint16> windows{2029, 1409, 1451, 2572};
    // Allowed group separators: comma, dot, apostrophe, no-break space and right single quote. A
    // record without a separator holds a null character, which is not in this text and so fails as
    // well.
    const QString thousands = QStringLiteral(",.'") + QChar(0x00A0) + QChar(0x2019);
    for (const QString& name : repository.cultureNames()) {
        const CFormatSettings s = repository.formatSettings(name);
        QVERIFY2(!s.m_ShortDateStartsWithG && !s.m_ShortDateHasE, qPrintable(name));
        QVERIFY2(windows.contains(s.m_TwoDigitYearCenturyWindow), qPrintable(name));
        // The resource writes the day-half designator as tt, and the reader turns it into Qt's AP.
        // A remaining tt would mean a time pattern that was not converted.
        QVERIFY2(!s.m_ShortTimeFormat.contains(QLatin1String("tt")), qPrintable(name));
        QVERIFY2(!s.m_LongTimeFormat.contains(QLatin1String("tt")), qPrintable(name));
        QVERIFY2(s.m_DecimalSeparator == QLatin1Char('.') || s.m_DecimalSeparator == QLatin1Char(','),
                 qPrintable(name));
        QVERIFY2(thousands.contains(s.m_ThousandSeparator), qPrintable(name));
        // Arguments could not be told from decimals if both separators were the same; the reader
        // replaces the list separator where they clash.
        QVERIFY2(s.m_ListSeparator != s.m_DecimalSeparator, qPrintable(name));
        QVERIFY2(QStringLiteral("/.-").contains(s.m_DateSeparator), qPrintable(name));
        // These limits, 0 to 3 here and 0 to 15 for negative amounts, are the ones the reader
        // forces numbers into, as readerRangeChecksNumbers shows.
        QVERIFY2(s.m_CurrencyFormat >= 0 && s.m_CurrencyFormat <= 3, qPrintable(name));
        QVERIFY2(s.m_NegCurrencyFormat >= 0 && s.m_NegCurrencyFormat <= 15, qPrintable(name));
    }
}

// Figures of the resource as stored, before the reader changes anything.
void TestFormatSettingsRepository::tableFiguresAsStored()
{
    QFile file(QStringLiteral(":/XMLDump.xml"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    int withAmPm = 0;
    int listIsDecimal = 0;
    int withDesignatorInTime = 0;
    QSet<int> negativeCurrency;
    QSet<QString> timeSeparators;
    // The last list separator seen is kept until the decimal separator arrives, so the clash count
    // relies on ListSeparator coming first within a record.
    QString list, element;
    bool designatorInTime = false;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            // The name is copied, because readElementText() in the conditions below moves the
            // reader on to the closing tag. Each text can be read once; when a comparison fails,
            // the remaining branches do not match that element's name, so nothing is read twice.
            element = xml.name().toString();
            if (element == QLatin1String("fmt"))
                designatorInTime = false;
            else if (element == QLatin1String("ListSeparator"))
                list = xml.attributes().value(QLatin1String("val")).toString();
            else if (element == QLatin1String("TimeAMString"))
                ++withAmPm;
            else if (element == QLatin1String("DecimalSeparator") && xml.readElementText() == list)
                ++listIsDecimal;
            else if (element == QLatin1String("CurrencyNegativePattern"))
                negativeCurrency.insert(xml.readElementText().toInt());
            else if (element == QLatin1String("TimeSeparator"))
                timeSeparators.insert(xml.readElementText());
            else if (element.endsWith(QLatin1String("TimeFormat")) && xml.readElementText().contains("tt"))
                designatorInTime = true;
        } else if (token == QXmlStreamReader::EndElement && xml.name() == QLatin1String("fmt")) {
            // Counted at the end of the record, so a culture with tt in both its short and long
            // time pattern adds one, not two.
            withDesignatorInTime += designatorInTime ? 1 : 0;
        }
    }
    QVERIFY(!xml.hasError());
    // This counts TimeAMString elements whatever their text, so 277 - 218 = 59 records have none.
    QCOMPARE(withAmPm, 218);
    QCOMPARE(listIsDecimal, 6);
    QCOMPARE(withDesignatorInTime, 85);
    // Patterns 3, 4, 7 and 14 do not occur, and none is above 15, so the reader's upper limit
    // changes nothing in this table.
    QCOMPARE(negativeCurrency, (QSet<int>{0, 1, 2, 5, 6, 8, 9, 10, 11, 12, 13, 15}));
    QCOMPARE(timeSeparators, (QSet<QString>{QStringLiteral(":"), QStringLiteral(".")}));
}

// Expected values after reading, so time patterns show AP where the resource has tt. The last
// column follows the short date: 0 for month first, 1 for day first, 2 for year first.
void TestFormatSettingsRepository::storedRecords_data()
{
    QTest::addColumn<QString>("culture");
    QTest::addColumn<QString>("shortDate");
    QTest::addColumn<QString>("longDate");
    QTest::addColumn<QString>("shortTime");
    QTest::addColumn<QString>("separators"); // date, time, list, thousand, decimal
    // A null text here means that the row does not state the designators; storedRecords() then
    // checks just whether they are empty. An empty but non-null text would be compared literally.
    QTest::addColumn<QString>("am");
    QTest::addColumn<QString>("pm");
    QTest::addColumn<int>("currency");
    QTest::addColumn<int>("negCurrency");
    QTest::addColumn<int>("window");
    QTest::addColumn<int>("dateOrder");

    const QString nbsp(QChar(0x00A0));
    // clang-format off
    QTest::newRow("en-US") << "en-US" << "M/d/yyyy" << "dddd, MMMM d, yyyy" << "h:mm AP" << "/:,,." << "AM" << "PM" << 0 << 0 << 2029 << 0;
    QTest::newRow("fr-FR") << "fr-FR" << "dd/MM/yyyy" << "dddd d MMMM yyyy" << "HH:mm" << QString("/:;" + nbsp + ",") << QString() << QString() << 3 << 8 << 2029 << 1;
    // Read the separators one by one: dot for dates, colon for times, semicolon for lists,
    // apostrophe for thousands, dot for decimals.
    QTest::newRow("de-CH") << "de-CH" << "dd.MM.yyyy" << "dddd, d. MMMM yyyy" << "HH:mm" << ".:;'." << "vorm." << "nachm." << 2 << 2 << 2029 << 1;
    QTest::newRow("fi-FI") << "fi-FI" << "d.M.yyyy" << "dddd d. MMMM yyyy" << "H.mm" << QString("..;" + nbsp + ",") << "ap." << "ip." << 3 << 8 << 2029 << 1;
    QTest::newRow("ko-KR") << "ko-KR" << "yyyy-MM-dd" << QString::fromUtf8("yyyy'년' M'월' d'일' dddd") << "AP h:mm" << "-:,,." << QString() << QString() << 0 << 1 << 2029 << 2;
    QTest::newRow("ar-SA") << "ar-SA" << "dd/MM/yy" << "dd/MMMM/yyyy" << "hh:mm AP" << "/:;,." << QString() << QString() << 3 << 8 << 1451 << 1;
    // Designators can be present although the time pattern does not use them.
    QTest::newRow("th-TH") << "th-TH" << "d/M/yyyy" << "d MMMM yyyy" << "H:mm" << "/:,,." << "AM" << "PM" << 0 << 1 << 2572 << 1;
    // clang-format on
}

void TestFormatSettingsRepository::storedRecords()
{
    QFETCH(QString, culture);
    QFETCH(QString, separators);
    QFETCH(QString, am);
    QFETCH(QString, pm);

    const CFormatSettings s = formatSettingsRepository().formatSettings(culture);
    QCOMPARE(s.m_Name, culture);
    QCOMPARE(s.m_ToString, culture);
    QTEST(s.m_ShortDateFormat, "shortDate");
    QTEST(s.m_LongDateFormat, "longDate");
    QTEST(s.m_ShortTimeFormat, "shortTime");
    // Starting from a QString makes the plus signs append characters. The order must match the
    // separators column: date, time, list, thousand, decimal.
    QCOMPARE(QString(s.m_DateSeparator) + s.m_TimeSeparator + s.m_ListSeparator + s.m_ThousandSeparator +
                 s.m_DecimalSeparator,
             separators);
    // ko-KR and ar-SA carry designators whose exact text is the data's own.
    if (!am.isNull()) {
        QCOMPARE(s.m_TimeAMString, am);
        QCOMPARE(s.m_TimePMString, pm);
    } else if (culture == QLatin1String("fr-FR")) {
        // French has no designators at all, unlike the other two rows with null texts, where they
        // must be present.
        QVERIFY(s.m_TimeAMString.isEmpty() && s.m_TimePMString.isEmpty());
    } else {
        QVERIFY(!s.m_TimeAMString.isEmpty() && !s.m_TimePMString.isEmpty());
    }
    QTEST(int(s.m_CurrencyFormat), "currency");
    QTEST(int(s.m_NegCurrencyFormat), "negCurrency");
    QTEST(int(s.m_TwoDigitYearCenturyWindow), "window");
    QTEST(int(s.m_DateOrder), "dateOrder");
    // The comparison works both ways: these two cultures must end in AP, and the others must not.
    // Korean has a designator too, but its short pattern puts it in front.
    QVERIFY(s.m_LongTimeFormat.endsWith(QLatin1String("AP")) ==
            (culture == QLatin1String("en-US") || culture == QLatin1String("ar-SA")));
}

void TestFormatSettingsRepository::lookupNormalisesUnderscore()
{
    const CFormatSettingsRepository& repository = formatSettingsRepository();
    QVERIFY(repository.contains(QStringLiteral("fr_FR")));
    // Comparing the dumps covers the whole record, so both spellings must lead to the same data
    // and not merely to some record.
    QCOMPARE(repository.formatSettings(QStringLiteral("fr_FR")).dump(),
             repository.formatSettings(QStringLiteral("fr-FR")).dump());
    // Underscores are forgiven, letter case is not, and an empty name finds nothing.
    QVERIFY(!repository.contains(QStringLiteral("EN-US")));
    QVERIFY(!repository.contains(QString()));

    // A date separator of a dot and a blank is kept as the dot.
    const CFormatSettings hu = repository.formatSettings(QStringLiteral("hu-HU"));
    // The separator is cut to its first character, while the pattern keeps its blanks and closing
    // dot.
    QCOMPARE(hu.m_ShortDateFormat, QStringLiteral("yyyy. MM. dd."));
    QCOMPARE(hu.m_DateSeparator, QLatin1Char('.'));
    QCOMPARE(hu.m_DateOrder, 2);
}

// A failed lookup is not an error: formatSettings() hands back the same record as a
// default-constructed CFormatSettings, which describes the machine's locale. Callers who need to
// know the difference have to ask contains() first.
void TestFormatSettingsRepository::unknownCultureGetsSystemRecord()
{
    const CFormatSettings system;
    for (const QString& name : {QString(), QStringLiteral("xx-YY"), QStringLiteral("EN-US")}) {
        const CFormatSettings s = formatSettingsRepository().formatSettings(name);
        QCOMPARE(s.dump(), system.dump());
        // The name comes from QLocale and so has an underscore, as in de_DE, where table names
        // have a hyphen.
        QCOMPARE(s.m_Name, QLocale::system().name());
        QVERIFY(s.m_ThreeLetterISOLanguageName.isEmpty());
        // The same window as the table's cultures, so "30" still reads as 2030.
        QCOMPARE(s.m_TwoDigitYearCenturyWindow, quint16(2029));
        QCOMPARE(s.m_CurrencyFormat, 0);
    }
    // With this option the locale refuses group separators when it turns text into a number.
    QVERIFY(system.m_Locale.numberOptions() & QLocale::RejectGroupSeparator);
}

// LANG=C names no culture: its dates are read and written as in English, and a
// time of day never carries a time-zone field.
void TestFormatSettingsRepository::posixLocaleReadsAsEnglish()
{
    for (const char* name : {"C", "POSIX"}) {
        const CFormatSettings s = formatSettingsRepository().formatSettings(QLatin1String(name));
        QCOMPARE(s.m_Name, QStringLiteral("en-US"));
        QCOMPARE(s.m_ShortDateFormat, QStringLiteral("M/d/yyyy"));
        bool ok = false;
        // Serial 46364 is 8 December 2026, month first. Read day first, the same text would be 12
        // August, serial 46246.
        QCOMPARE(parseDateTimeText(QStringLiteral("12/8/2026"), s, ok), 46364.0);
        QVERIFY(ok);
    }
    const CFormatSettings system;
    // This record depends on the machine running the test, so the pattern is printed on failure.
    // In Qt's patterns a t stands for the time zone.
    QVERIFY2(!system.m_LongTimeFormat.contains(QLatin1Char('t')), qPrintable(system.m_LongTimeFormat));
    QVERIFY2(!system.m_ShortTimeFormat.contains(QLatin1Char('t')), qPrintable(system.m_ShortTimeFormat));
}

// The decimal separator stays as it is and the list separator gives way: to a semicolon normally,
// to a comma when the semicolon itself is the decimal separator.
void TestFormatSettingsRepository::listSeparatorClashingWithDecimalIsReplaced()
{
    for (const char* name : {"vi-VN", "en-ZA"}) {
        const CFormatSettings s = formatSettingsRepository().formatSettings(QLatin1String(name));
        QCOMPARE(s.m_DecimalSeparator, QLatin1Char(','));
        QCOMPARE(s.m_ListSeparator, QLatin1Char(';'));
    }
    // The other way round: ";" as both becomes ",".
    CFormatSettingsRepository repository;
    // The list separator stands before the decimal one in this record, so the clash cannot be
    // decided at the moment the list separator is read.
    QVERIFY(readTable(oneRecord("Name=\"x-Y\"",
                                "<ListSeparator val=\";\"/>"
                                "<NumberFormat><DecimalSeparator>;</DecimalSeparator></NumberFormat>"),
                      repository));
    QCOMPARE(repository.formatSettings(QStringLiteral("x-Y")).m_ListSeparator, QLatin1Char(','));
}

void TestFormatSettingsRepository::cultureSettingsFollowSetCulture()
{
    CCultureSettings settings;
    // QLocale writes an underscore where the culture settings use a hyphen, so the expected name
    // is converted.
    const QString systemName = QLocale::system().name().replace(QLatin1Char('_'), QLatin1Char('-'));
    QCOMPARE(settings.cultureName(), systemName);

    settings.setCulture(QStringLiteral("fr-FR"));
    QCOMPARE(settings.cultureName(), QStringLiteral("fr-FR"));
    QCOMPARE(settings.m_DecimalSeparator, QLatin1Char(','));

    // Same name: nothing is copied again, local changes survive.
    settings.m_DecimalSeparator = QLatin1Char('!');
    settings.setCulture(QStringLiteral("fr-FR"));
    QCOMPARE(settings.m_DecimalSeparator, QLatin1Char('!'));

    // Same culture with "_": copied again, name kept as given.
    settings.setCulture(QStringLiteral("fr_FR"));
    QCOMPARE(settings.cultureName(), QStringLiteral("fr_FR"));
    QCOMPARE(settings.m_DecimalSeparator, QLatin1Char(','));

    // Unknown culture: holder unchanged, name included.
    settings.setCulture(QStringLiteral("xx-YY"));
    // Here an unknown name is ignored, whereas the repository would answer it with the system
    // record. The two names differ because cultureName() returns what the caller passed and m_Name
    // comes from the record.
    QCOMPARE(settings.cultureName(), QStringLiteral("fr_FR"));
    QCOMPARE(settings.m_Name, QStringLiteral("fr-FR"));
}

void TestFormatSettingsRepository::concurrentFirstUseSharesOneRepository()
{
    // Runs first, so these threads race for the first parse.
    const CFormatSettingsRepository* seen[8] = {};
    std::vector<std::thread> threads;
    // Each thread gets a reference to its own array element, so no two of them write to the same
    // place.
    for (auto& slot : seen)
        threads.emplace_back([&slot] { slot = &formatSettingsRepository(); });
    // All threads are joined before the first comparison. The results may be read only then, and a
    // failed QCOMPARE leaves the function, which would destroy running threads and end the
    // program.
    for (auto& t : threads)
        t.join();
    for (const auto* p : seen)
        QCOMPARE(p, &formatSettingsRepository());
    // The full count shows that the race left neither a half-filled table nor one loaded with a
    // second set of names.
    QCOMPARE(formatSettingsRepository().size(), 277);
}

// Sets down how the reader treats unusual but well-formed input. The document starts with a byte
// order mark and contains unknown elements, a record with no content, a repeated name and a second
// fmts block.
void TestFormatSettingsRepository::readerTakesValuesByRule()
{
    const QByteArray xml =
        QByteArray("\xEF\xBB\xBF") +
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
        "<root><other/><fmts version=\"1\">"
        "<fmt Name=\"aa-BB\" ToString=\"shown\" Extra=\"x\">"
        "<Unknown><ShortDateFormat>ignored</ShortDateFormat></Unknown>"
        "<DateTime><ShortDateFormat>yyyy/MM/dd</ShortDateFormat><Odd/>"
        "<ShortTimeFormat>tt hh:mm</ShortTimeFormat><LongTimeFormat>h:mm:ss tt</LongTimeFormat>"
        "<DateSeparator>. </DateSeparator></DateTime>"
        "<ListSeparator whatever=\"|\" val=\",\"/>"
        "<TwoDigitYearCenturyWindow val=\"2049\"/>"
        "</fmt>"
        "<anything Name=\"aa-BB\"><TwoDigitYearCenturyWindow val=\"1999\"/></anything>"
        "<fmt Name=\"cc-DD\"/>"
        "</fmts><fmts><fmt Name=\"second-fmts\"/></fmts></root>";
    CFormatSettingsRepository repository;
    QVERIFY(readTable(xml, repository));
    // Two records remain: aa-BB, which occurs twice, and cc-DD, which counts although it is empty.
    // The second fmts block is not read.
    QCOMPARE(repository.size(), 2);
    QVERIFY(!repository.contains(QStringLiteral("second-fmts")));

    // A later record of the same name, whatever its element name, replaces the first.
    const CFormatSettings replaced = repository.formatSettings(QStringLiteral("aa-BB"));
    QCOMPARE(replaced.m_TwoDigitYearCenturyWindow, quint16(1999));
    // The later record replaces the earlier one as a whole. Were they merged, the date pattern of
    // the first would still be here.
    QVERIFY(replaced.m_ShortDateFormat.isEmpty());

    // The first record was overwritten above, so its values are checked on a document that has it
    // alone.
    CFormatSettingsRepository first;
    QVERIFY(readTable(oneRecord("Name=\"aa-BB\" ToString=\"shown\"",
                                "<DateTime><ShortDateFormat>yyyy/MM/dd</ShortDateFormat>"
                                "<ShortTimeFormat>tt hh:mm</ShortTimeFormat>"
                                "<LongTimeFormat>h:mm:ss tt</LongTimeFormat>"
                                "<DateSeparator>. </DateSeparator></DateTime>"
                                "<ListSeparator whatever=\"|\" val=\",\"/>"),
                      first));
    const CFormatSettings s = first.formatSettings(QStringLiteral("aa-BB"));
    QCOMPARE(s.m_ToString, QStringLiteral("shown"));
    QCOMPARE(s.m_ShortTimeFormat, QStringLiteral("AP hh:mm"));
    QCOMPARE(s.m_LongTimeFormat, QStringLiteral("h:mm:ss AP"));
    QCOMPARE(s.m_DateSeparator, QLatin1Char('.'));
    // The value comes from the first attribute, whatever its name, so the bar wins over the comma
    // in val.
    QCOMPARE(s.m_ListSeparator, QLatin1Char('|'));
    // Derived from the short date pattern, which starts with the year.
    QCOMPARE(s.m_DateOrder, 2);
    // Missing values stay empty or zero.
    QCOMPARE(s.m_TimeSeparator, QChar(0));
    QCOMPARE(s.m_DecimalSeparator, QChar(0));
    // No default is filled in: a record without a window gets 0, not the 2029 of the system
    // record.
    QCOMPARE(s.m_TwoDigitYearCenturyWindow, quint16(0));
    QVERIFY(s.m_TwoLetterISOLanguageName.isEmpty());
}

// The first row is the telling one: its record is complete, but the document breaks off after it.
// Well-formed input without a fmts block is accepted and adds nothing.
void TestFormatSettingsRepository::readerRefusesBrokenDocuments_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<bool>("accepted");
    // clang-format off
    QTest::newRow("truncated after records") << QByteArray("<root><fmts><fmt Name=\"a-B\"/></fmts>") << false;
    QTest::newRow("mismatched tags")         << QByteArray("<root><fmts><fmt Name=\"a-B\"></fmts></root>") << false;
    // The length is given because the text starts with a null byte, where the constructor would
    // otherwise stop and yield an empty array.
    QTest::newRow("not xml")                 << QByteArray("\x00\x01garbage", 9) << false;
    QTest::newRow("empty")                   << QByteArray() << false;
    QTest::newRow("no fmts")                 << QByteArray("<root><fmt Name=\"a-B\"/></root>") << true;
    // clang-format on
}

void TestFormatSettingsRepository::readerRefusesBrokenDocuments()
{
    QFETCH(QByteArray, xml);
    QFETCH(bool, accepted);
    CFormatSettingsRepository repository;
    // An entry put in beforehand shows that a refused document neither clears the repository nor
    // leaves some of its records behind.
    repository.insert(QStringLiteral("kept"), CFormatSettings());
    QCOMPARE(readTable(xml, repository), accepted);
    // Holds for the accepted row as well, since its record lies outside a fmts element.
    QCOMPARE(repository.size(), 1);
    QVERIFY(repository.contains(QStringLiteral("kept")));
}

// Text that is not a number gives 0. A currency pattern that is a number but out of range, on
// either side, becomes the highest allowed one, 3 or 15. The window has no such limit: it is kept
// if it fits 16 unsigned bits and is 0 otherwise.
void TestFormatSettingsRepository::readerRangeChecksNumbers_data()
{
    QTest::addColumn<QByteArray>("window");
    QTest::addColumn<QByteArray>("positive");
    QTest::addColumn<QByteArray>("negative");
    QTest::addColumn<int>("windowOut");
    QTest::addColumn<int>("positiveOut");
    QTest::addColumn<int>("negativeOut");
    // clang-format off
    QTest::newRow("plain")         << QByteArray("2029") << QByteArray("2") << QByteArray("12") << 2029 << 2 << 12;
    QTest::newRow("not numbers")   << QByteArray("abc") << QByteArray("x") << QByteArray("") << 0 << 0 << 0;
    // 2147483648 is one more than an int can hold, so it counts as unreadable and gives 0, while
    // 99 is read and limited to 3.
    QTest::newRow("too large")     << QByteArray("70000") << QByteArray("99") << QByteArray("2147483648") << 0 << 3 << 0;
    // 65535 is the largest window that fits. 4 and 16 are each one past the last allowed pattern.
    QTest::newRow("beyond tables") << QByteArray("65535") << QByteArray("4") << QByteArray("16") << 65535 << 3 << 15;
    // Negative patterns go to the upper limit, not to 0: -1 gives 3 and -7 gives 15.
    QTest::newRow("negative")      << QByteArray("-1") << QByteArray("-1") << QByteArray("-7") << 0 << 3 << 15;
    // clang-format on
}

void TestFormatSettingsRepository::readerRangeChecksNumbers()
{
    QFETCH(QByteArray, window);
    QFETCH(QByteArray, positive);
    QFETCH(QByteArray, negative);
    CFormatSettingsRepository repository;
    QVERIFY(readTable(oneRecord("Name=\"n-N\"", "<NumberFormat><CurrencyPositivePattern>" + positive +
                                                    "</CurrencyPositivePattern><CurrencyNegativePattern>" +
                                                    negative +
                                                    "</CurrencyNegativePattern></NumberFormat>"
                                                    "<TwoDigitYearCenturyWindow val=\"" +
                                                    window + "\"/>"),
                      repository));
    const CFormatSettings s = repository.formatSettings(QStringLiteral("n-N"));
    // The casts match the int columns, since QTEST fetches a column as the type of the expression
    // it is given.
    QTEST(int(s.m_TwoDigitYearCenturyWindow), "windowOut");
    QTEST(int(s.m_CurrencyFormat), "positiveOut");
    QTEST(int(s.m_NegCurrencyFormat), "negativeOut");
}

// Runs with a QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(TestFormatSettingsRepository)
#include "tst_format_settings_repository.moc"
