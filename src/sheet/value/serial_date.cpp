/*
 * Converts between serial doubles, day-and-millisecond stamps, calendar fields, Qt dates and typed
 * text. Decoding goes through DateTimeToTimeStamp, which rounds to whole milliseconds and throws
 * EDateTimeException out of range; encoding and parsing report failure through ok and return 0,
 * itself a valid serial, so callers must test ok. Before the epoch the whole part counts backwards
 * while the fraction still runs forward within the day: -1.25 is 06:00 on 1899-12-29. That is why
 * a time is subtracted from a negative date, and why addMilliseconds and daysBetween work on
 * milliseconds and not on the doubles.
 */
#include "sheet/value/serial_date.h"

#include "sheet/value/format_settings.h"

#include <cmath>
#include <limits>

namespace KS {

EDateTimeException::~EDateTimeException() = default;

namespace {

const char* const kOverflow = "DateTimeToTimeStamp: Value overflow";
const char* const kInvalidStamp = "ValidateTimeStamp failed";

// Row 0 is for common years, row 1 for leap years.
const int kMonthDays[2][12] = {{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
                               {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31}};

// Sends a half to the even neighbour: 2.5 gives 2 and 3.5 gives 4. A fraction within 1e-12 of a
// half counts as one, which absorbs small errors of the multiplication before it.
qint64 roundHalfEven(double x)
{
    const double lower = std::floor(x);
    const double fraction = x - lower;
    const qint64 base = qint64(lower);
    if (std::fabs(fraction - 0.5) <= 1e-12)
        return (base % 2 == 0) ? base : base + 1;
    return fraction < 0.5 ? base : base + 1;
}

// The inverse of the split in DateTimeToTimeStamp: the day before the epoch with 21600000 ms gives
// -1 - 0.25 = -1.25.
double serialFromParts(qint64 date, qint64 time)
{
    const double days = double(date - kEpochDay);
    const double fraction = double(time) / double(kMsPerDay);
    return date >= kEpochDay ? days + fraction : days - fraction;
}

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ');
}

void skipBlanks(const QString& text, int& cursor)
{
    while (cursor < text.size() && isBlank(text.at(cursor)))
        ++cursor;
}

bool isDigit(QChar c)
{
    return c.unicode() >= '0' && c.unicode() <= '9';
}

// Up to four digits; a digit is taken only while the value so far is below 1,000.
bool readShortNumber(const QString& text, int& cursor, int& value)
{
    // For "12345" this reads 1234 and leaves the cursor on the 5, so the caller finds a digit
    // where it wants a separator.
    const int start = cursor;
    value = 0;
    while (cursor < text.size() && isDigit(text.at(cursor)) && value < 1000) {
        value = value * 10 + (text.at(cursor).unicode() - '0');
        ++cursor;
    }
    return cursor > start;
}

// Digits at the cursor without skipping blanks; the value saturates instead of overflowing.
bool readDigits(const QString& text, int& cursor, int& value, int& digits)
{
    value = 0;
    digits = 0;
    while (cursor < text.size() && isDigit(text.at(cursor))) {
        // The value stays at or below 999,999,999, which fits an int, while the cursor and the
        // digit count still pass over the whole run.
        if (value < 100000000)
            value = value * 10 + (text.at(cursor).unicode() - '0');
        ++cursor;
        ++digits;
    }
    return digits > 0;
}

} // namespace

bool isLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int daysInMonth(int year, int month)
{
    if (month < 1 || month > 12)
        return 0;
    return kMonthDays[isLeapYear(year) ? 1 : 0][month - 1];
}

TimeStamp DateTimeToTimeStamp(double serial)
{
    // Written as a negated comparison so that NaN, which fails every comparison, throws too.
    if (!(std::fabs(serial) <= 106751991167.30064))
        throw EDateTimeException(kOverflow);
    const qint64 ms = roundHalfEven(serial * double(kMsPerDay));
    // The division truncates toward zero: -1.25 is -108000000 ms, which gives day -1 from the
    // epoch, and the remainder without its sign is 21600000 ms, or 06:00.
    const qint64 date = kEpochDay + ms / kMsPerDay;
    // Day numbers must fit the 32-bit date of a time stamp.
    if (date > std::numeric_limits<qint32>::max() || date < std::numeric_limits<qint32>::min())
        throw EDateTimeException(kOverflow);
    TimeStamp stamp;
    stamp.date = qint32(date);
    stamp.time = qint32((ms < 0 ? -ms : ms) % kMsPerDay);
    return stamp;
}

double timeStampToSerial(const TimeStamp& stamp)
{
    // Day 1 is 0001-01-01; earlier stamps are refused here, though DateTimeToTimeStamp can produce
    // them.
    if (stamp.time < 0 || stamp.date < 1)
        throw EDateTimeException(kInvalidStamp);
    return serialFromParts(stamp.date, stamp.time);
}

double encodeSerialDate(int year, int month, int day, bool& ok)
{
    ok = false;
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month))
        return 0;
    // Counts the days of the full years before this one, then the full months, then the day. For
    // 1900-01-01 that is 693595 + 0 + 1 = 693596, and less the epoch day it is serial 2.
    const int y = year - 1;
    int days = y * 365 + y / 4 - y / 100 + y / 400;
    for (int m = 1; m < month; ++m)
        days += daysInMonth(year, m);
    days += day;
    ok = true;
    return double(days - kEpochDay);
}

double encodeSerialTime(int hour, int minute, int second, int millisecond, bool& ok)
{
    ok = false;
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || millisecond < 0 ||
        millisecond > 999)
        return 0;
    ok = true;
    // 06:00 is 21600000 ms, which gives 0.25; the largest time, 23:59:59.999, stays below 1.
    return double(hour * 3600000 + minute * 60000 + second * 1000 + millisecond) / double(kMsPerDay);
}

// The result tells whether the year is a leap year, not whether decoding worked. A date before
// 0001-01-01 is known by its zero fields.
bool decodeSerialDate(double serial, int& year, int& month, int& day, int& dayOfWeek)
{
    const qint32 date = DateTimeToTimeStamp(serial).date;
    if (date < 1) {
        year = month = day = dayOfWeek = 0;
        return false;
    }
    // Sunday is 1 and Saturday 7: the epoch day 693594 leaves 6, so 1899-12-30 is a Saturday.
    dayOfWeek = date % 7 + 1;
    int t = date - 1;
    int y = 1;
    // Peels off cycles of 400 years (146097 days), then centuries (36524), four-year groups (1461)
    // and single years (365), from the zero-based day t.
    while (t >= 146097) {
        t -= 146097;
        y += 400;
    }
    int i = t / 36524, r = t % 36524;
    // The last day of a 400-year cycle lies one past four even centuries. For 2000-12-31 t is
    // 146096, so i is 4 and r is 0; it has to stay in the fourth century as day 36524.
    if (i == 4) {
        i = 3;
        r += 36524;
    }
    y += 100 * i;
    t = r;
    y += 4 * (t / 1461);
    t %= 1461;
    i = t / 365;
    r = t % 365;
    // The same holds for day 366 of a leap year, which would otherwise become the first day of a
    // fifth year.
    if (i == 4) {
        i = 3;
        r += 365;
    }
    y += i;
    t = r;
    int m = 1;
    while (t >= daysInMonth(y, m)) {
        t -= daysInMonth(y, m);
        ++m;
    }
    year = y;
    month = m;
    day = t + 1;
    return isLeapYear(y);
}

void decodeSerialTime(double serial, int& hour, int& minute, int& second, int& millisecond)
{
    const qint32 ms = DateTimeToTimeStamp(serial).time;
    hour = ms / 3600000;
    minute = ms / 60000 - hour * 60;
    second = (ms % 60000) / 1000;
    millisecond = ms % 1000;
}

// The count starts at day number 0, not at the epoch. It rises with real time on both sides of
// serial 0, so differences of two results are true durations.
qint64 serialToMilliseconds(double serial)
{
    const TimeStamp stamp = DateTimeToTimeStamp(serial);
    return qint64(stamp.date) * kMsPerDay + stamp.time;
}

int dayOfWeekSundayFirst(double serial)
{
    return DateTimeToTimeStamp(serial).date % 7 + 1;
}

// Here Monday is 1 and Sunday 7, unlike in dayOfWeekSundayFirst.
int serialDayOfWeek(double serial)
{
    return (DateTimeToTimeStamp(serial).date - 1) % 7 + 1;
}

// Week 1 is the week, starting on Monday, that holds the year's first Thursday, so year can come
// out one lower or higher than the calendar year.
void decodeIsoWeek(double serial, int& year, int& week, int& dayOfWeek)
{
    // Turns Sunday-first numbers into Monday-first ones; entry 0 keeps the 0 of a date that could
    // not be decoded.
    static const int mondayFirst[8] = {0, 7, 1, 2, 3, 4, 5, 6};
    int month = 0, day = 0, sundayFirst = 0;
    const bool leap = decodeSerialDate(serial, year, month, day, sundayFirst);
    dayOfWeek = mondayFirst[sundayFirst];
    bool ok = false;
    const double jan1 = encodeSerialDate(year, 1, 1, ok);
    // Fails for a date before year 1 or after year 9999; week 0 then marks the result.
    if (!ok) {
        week = 0;
        return;
    }
    const qint32 jan1Day = DateTimeToTimeStamp(jan1).date;
    // Weekday of January 1 with Monday as 0. Up to Thursday (3) its week is week 1; from Friday
    // on, the days before the next Monday get an n of 0 or less.
    const int g = (jan1Day - 1) % 7;
    // Count whole days: a negative serial's fraction is a time going forward.
    const qint64 n = (g <= 3 ? g : g - 7) + qint64(DateTimeToTimeStamp(serial).date) - jan1Day + 1;
    // These days belong to the last week of the year before, so December 31 is decoded instead.
    // 2021-01-01 is a Friday: n is -3 + 1 = -2, and the answer is week 53 of 2020. The weekday
    // goes to a spare variable so that the caller's own stays.
    if (n <= 0) {
        int previousDay = 0;
        decodeIsoWeek(jan1 - 1, year, week, previousDay);
        return;
    }
    week = int((n + 6) / 7);
    if (week < 53)
        return;
    // Weekday of December 31, Monday as 1: that of January 1 in a common year, one later in a leap
    // year. Up to Wednesday, the last days belong to week 1 of the next year: 2024-12-31 is a
    // Tuesday and gives week 1 of 2025.
    const int lastWeekday = leap ? (g == 6 ? 1 : g + 2) : g + 1;
    if (lastWeekday <= 3) {
        year += 1;
        week = 1;
    }
}

int isoWeekNumber(double serial)
{
    int year = 0, week = 0, day = 0;
    decodeIsoWeek(serial, year, week, day);
    return week;
}

// Shifts along the millisecond line and rebuilds the serial, so moves before or across the epoch
// come out right: -1.25 plus 12 hours is -1.75 (18:00 the same day), where plain addition would
// give -0.75, a day later. A result before day 1 throws.
double addMilliseconds(double serial, qint64 count)
{
    const TimeStamp stamp = DateTimeToTimeStamp(serial);
    if (stamp.time < 0 || stamp.date < 1)
        throw EDateTimeException(kInvalidStamp);
    const qint64 total = qint64(stamp.date) * kMsPerDay + stamp.time + count;
    const qint64 day = total / kMsPerDay;
    if (day < 1 || day > std::numeric_limits<qint32>::max())
        throw EDateTimeException(kInvalidStamp);
    return serialFromParts(day, total - day * kMsPerDay);
}

double addSeconds(double serial, qint64 count)
{
    return addMilliseconds(serial, count * 1000);
}

double addMinutes(double serial, qint64 count)
{
    return addMilliseconds(serial, count * 60000);
}

double addHours(double serial, qint64 count)
{
    return addMilliseconds(serial, count * 3600000);
}

double addDays(double serial, int count)
{
    return addMilliseconds(serial, qint64(count) * kMsPerDay);
}

double addMonthsToSerial(double serial, int months)
{
    int year = 0, month = 0, day = 0, weekday = 0;
    decodeSerialDate(serial, year, month, day, weekday);
    double date = 0;
    if (year > 0) {
        // Both parts keep the sign of months, so month leaves 1 to 12 by less than a year and one
        // carry mends it: January minus 2 gives -1, then November of the year before.
        year += months / 12;
        month += months % 12;
        if (month < 1 || month > 12) {
            const int direction = months >= 0 ? 1 : -1;
            year += direction;
            month -= 12 * direction;
        }
        // Keeps the day inside the shorter month: January 31 plus one month is the last day of
        // February.
        day = std::min(day, daysInMonth(year, month));
        bool ok = false;
        date = encodeSerialDate(year, month, day, ok);
        // A result outside years 1 to 9999 leaves only the time of day.
        if (!ok)
            date = 0;
    }
    double whole = 0;
    const double fraction = std::fabs(std::modf(serial, &whole));
    return serial >= 0 ? date + fraction : date - fraction;
}

double addYearsToSerial(double serial, int years)
{
    return addMonthsToSerial(serial, 12 * years);
}

int compareSerialDates(double a, double b)
{
    // Truncating toward zero puts -0.5 and 0.5 on the same day, as both lie on 1899-12-30.
    const qint64 wa = qint64(std::trunc(a)), wb = qint64(std::trunc(b));
    if (wa == wb)
        return 0;
    return a < b ? -1 : 1;
}

int compareSerialTimes(double a, double b)
{
    const TimeStamp sa = DateTimeToTimeStamp(a), sb = DateTimeToTimeStamp(b);
    if (sa.date == sb.date && sa.time == sb.time)
        return 0;
    double whole = 0;
    const double fa = std::fabs(std::modf(a, &whole)), fb = std::fabs(std::modf(b, &whole));
    return fb <= fa ? 1 : -1;
}

// Counts full 24-hour spans, not midnights, and drops the sign: 1.75 and 3.25 are 1.5 days apart
// and give 1.
qint64 daysBetween(double a, double b)
{
    const qint64 d = serialToMilliseconds(a) - serialToMilliseconds(b);
    return (d < 0 ? -d : d) / kMsPerDay;
}

QDate serialToQDate(double serial)
{
    int year = 0, month = 0, day = 0, weekday = 0;
    decodeSerialDate(serial, year, month, day, weekday);
    // Year 0 is how decodeSerialDate marks a date it cannot express.
    if (year == 0)
        return QDate();
    return QDate(year, month, day);
}

QTime serialToQTime(double serial)
{
    int hour = 0, minute = 0, second = 0, ms = 0;
    decodeSerialTime(serial, hour, minute, second, ms);
    return QTime(hour, minute, second, ms);
}

QDateTime serialToQDateTime(double serial)
{
    return QDateTime(serialToQDate(serial), serialToQTime(serial), Qt::LocalTime);
}

double qDateTimeToSerial(const QDateTime& dateTime)
{
    const QDate d = dateTime.date();
    const QTime t = dateTime.time();
    bool ok = false;
    double date = d.isValid() ? encodeSerialDate(d.year(), d.month(), d.day(), ok) : 0;
    // An invalid date, or one outside years 1 to 9999, counts as serial 0, so that the time is
    // still kept.
    if (!ok)
        date = 0;
    double time = t.isValid() ? encodeSerialTime(t.hour(), t.minute(), t.second(), t.msec(), ok) : 0;
    if (!ok)
        time = 0;
    return date >= 0 ? date + time : date - time;
}

bool scanNumber(const QString& text, int& cursor, int& value, int& digits)
{
    skipBlanks(text, cursor);
    return readDigits(text, cursor, value, digits);
}

// Moves the cursor only on a match, so a caller can try one word after another from the same
// place.
bool scanWord(const QString& text, int& cursor, const QString& word)
{
    // An empty word would match everywhere.
    if (word.isEmpty())
        return false;
    int at = cursor;
    skipBlanks(text, at);
    if (at + word.size() > text.size())
        return false;
    // The word must open the text or follow a blank: "10:30 AM" matches, "10:30AM" does not.
    if (at > 0 && !isBlank(text.at(at - 1)))
        return false;
    if (QStringRef(&text, at, word.size()).compare(word, Qt::CaseInsensitive) != 0)
        return false;
    cursor = at + word.size();
    return true;
}

double parseDatePart(const QString& text, int& cursor, const CFormatSettings& settings, bool& ok)
{
    ok = false;
    if (settings.m_ShortDateStartsWithG || settings.m_ShortDateHasE)
        return 0;
    const QChar separator = settings.m_DateSeparator;
    int n1 = 0, n2 = 0, n3 = 0;
    skipBlanks(text, cursor);
    if (!readShortNumber(text, cursor, n1))
        return 0;
    skipBlanks(text, cursor);
    if (cursor >= text.size() || text.at(cursor) != separator)
        return 0;
    ++cursor;
    skipBlanks(text, cursor);
    if (cursor >= text.size() || !readShortNumber(text, cursor, n2))
        return 0;
    skipBlanks(text, cursor);
    int year = 0, month = 0, day = 0;
    if (cursor < text.size() && text.at(cursor) == separator) {
        ++cursor;
        int digits = 0;
        if (!scanNumber(text, cursor, n3, digits))
            return 0;
        // Which number is the year depends on the date order, so the century step below writes
        // through this pointer.
        int* yearSlot = &year;
        switch (settings.m_DateOrder) {
        case 1:
            day = n1, month = n2, year = n3;
            break;
        case 2:
            year = n1, month = n2, day = n3;
            digits = 0;
            break;
        default:
            month = n1, day = n2, year = n3;
            break;
        }
        // The count is taken from the start of the text, so in this order the date has to open the
        // text.
        if (settings.m_DateOrder == 2) {
            // The year came first: its digit count is that of the first number.
            int start = 0;
            skipBlanks(text, start);
            int end = start;
            while (end < text.size() && isDigit(text.at(end)))
                ++end;
            digits = end - start;
        }
        // Goes by digits typed, not by value: "0029" stays year 29. With a window of 2029, 29
        // becomes 2029, while 30 exceeds 29 and becomes (20 - 1) * 100 + 30 = 1930.
        if (digits <= 2) {
            const int window = settings.m_TwoDigitYearCenturyWindow;
            *yearSlot = (window / 100 - (window % 100 < *yearSlot ? 1 : 0)) * 100 + *yearSlot;
        }
    } else {
        // Two numbers alone are a day and month of the current year; year-first order reads them
        // as month, then day.
        year = QDate::currentDate().year();
        if (settings.m_DateOrder == 1)
            day = n1, month = n2;
        else
            month = n1, day = n2;
    }
    skipBlanks(text, cursor);
    if (cursor < text.size() && text.at(cursor) == separator)
        ++cursor;
    // Passing the blanks here leaves the cursor on the time, with a blank just before it, which
    // parseDateTimeText checks.
    skipBlanks(text, cursor);
    return encodeSerialDate(year, month, day, ok);
}

// The cursor must stand on the first digit of the hour. Minutes and seconds are optional, so "10"
// alone reads as 10:00; encodeSerialTime does the range checks at the end.
double parseTimePart(const QString& text, int& cursor, const CFormatSettings& settings, bool& ok)
{
    ok = false;
    const QChar separator = settings.m_TimeSeparator;
    int hour = 0, minute = 0, second = 0, ms = 0, digits = 0;
    if (!readShortNumber(text, cursor, hour))
        return 0;
    if (cursor < text.size() && !isBlank(text.at(cursor)) && text.at(cursor) != separator)
        return 0;
    skipBlanks(text, cursor);
    if (cursor < text.size() && text.at(cursor) == separator) {
        ++cursor;
        skipBlanks(text, cursor);
        if (!readDigits(text, cursor, minute, digits))
            return 0;
        skipBlanks(text, cursor);
        if (cursor < text.size() && text.at(cursor) == separator) {
            ++cursor;
            skipBlanks(text, cursor);
            if (!readDigits(text, cursor, second, digits))
                return 0;
            skipBlanks(text, cursor);
            if (cursor < text.size() && text.at(cursor) == settings.m_DecimalSeparator) {
                ++cursor;
                if (!scanNumber(text, cursor, ms, digits))
                    return 0;
            }
        }
    }
    int base = -1;
    if (scanWord(text, cursor, settings.m_TimeAMString) || scanWord(text, cursor, QStringLiteral("AM")))
        base = 0;
    else if (scanWord(text, cursor, settings.m_TimePMString) || scanWord(text, cursor, QStringLiteral("PM")))
        base = 12;
    // With a half-day word the hour must be 1 to 12: 12 AM becomes 0, 12 PM stays 12 and 3 PM
    // becomes 15.
    if (base >= 0) {
        if (hour < 1 || hour > 12)
            return 0;
        hour = hour == 12 ? base : base + hour;
    }
    skipBlanks(text, cursor);
    return encodeSerialTime(hour, minute, second, ms, ok);
}

// Tries a date with an optional time first, then a time alone. The whole text must be used up, or
// ok stays false.
double parseDateTimeText(const QString& text, const CFormatSettings& settings, bool& ok)
{
    ok = false;
    if (text.isEmpty())
        return 0;
    int cursor = 0;
    bool dateOk = false;
    const double date = parseDatePart(text, cursor, settings, dateOk);
    if (dateOk) {
        if (cursor >= text.size()) {
            ok = true;
            return date;
        }
        // A blank must part date and time. Once a date was read, a bad rest fails the text with no
        // second try as a time.
        if (cursor == 0 || !isBlank(text.at(cursor - 1)))
            return 0;
        bool timeOk = false;
        const double time = parseTimePart(text, cursor, settings, timeOk);
        if (!timeOk || cursor < text.size())
            return 0;
        ok = true;
        return date >= 0 ? date + time : date - time;
    }
    // The failed date attempt may have moved the cursor: "10:30" is left at the colon when that is
    // not the date separator.
    cursor = 0;
    bool timeOk = false;
    const double time = parseTimePart(text, cursor, settings, timeOk);
    if (!timeOk || cursor < text.size())
        return 0;
    ok = true;
    return time;
}

} // namespace KS
