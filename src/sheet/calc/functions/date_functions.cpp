/*
 * Evaluates the date and time functions on serials: doubles whose whole part counts days from
 * 1899-12-30 and whose fraction is the time of day. A typical evaluate opens a ScalarArguments,
 * reads its arguments through shared helpers and returns the kept error at the first failed read.
 * Bodies that encode or decode dates run inside guardDates, so a conversion that throws ends as
 * #NUM!. The two working-day functions share networkDays, which parses the arguments and leaves
 * the counting to countWorkingDays. Nothing is stored between calls; TODAY and NOW read the system
 * clock.
 */
#include "sheet/calc/functions/date_functions.h"

#include "sheet/formula/function_registry.h"
#include "sheet/value/serial_date.h"
#include "sheet/workbook/value_manager.h"
#include "sheet/workbook/value_operators.h"

#include <QDateTime>
#include <algorithm>
#include <cmath>

namespace KS {

// The constructors only hand the id to CFunction; argument counts and volatility follow when
// makeTableFunction calls applyFunctionRow.
KS_TABLE_FUNCTION_CONSTRUCTOR(CFuncDATE)
KS_TABLE_FUNCTION_CONSTRUCTOR(CFuncDATEVALUE)
KS_TABLE_FUNCTION_CONSTRUCTOR(CFuncDAY)
KS_TABLE_FUNCTION_CONSTRUCTOR(CFuncDAYS360)
KS_TABLE_FUNCTION_CONSTRUCTOR(CFuncEDATE)
KS_TABLE_FUNCTION_CONSTRUCTOR(CFuncEOMONTH)
KS_TABLE_FUNCTION_CONSTRUCTOR(CFuncHOUR)
KS_TABLE_FUNCTION_CONSTRUCTOR(CFuncISOWEEKNUM)
KS_TABLE_FUNCTION_CONSTRUCTOR(CFuncMINUTE)
KS_TABLE_FUNCTION_CONSTRUCTOR(CFuncMONTH)
KS_TABLE_FUNCTION_CONSTRUCTOR(CFuncNetworkDays)
KS_TABLE_FUNCTION_CONSTRUCTOR(CFuncNetworkDaysIntl)
KS_TABLE_FUNCTION_CONSTRUCTOR(CFuncNOW)
KS_TABLE_FUNCTION_CONSTRUCTOR(CFuncSECOND)
KS_TABLE_FUNCTION_CONSTRUCTOR(CFuncTIME)
KS_TABLE_FUNCTION_CONSTRUCTOR(CFuncTIMEVALUE)
KS_TABLE_FUNCTION_CONSTRUCTOR(CFuncTODAY)
KS_TABLE_FUNCTION_CONSTRUCTOR(CFuncWEEKDAY)
KS_TABLE_FUNCTION_CONSTRUCTOR(CFuncWEEKNUM)
KS_TABLE_FUNCTION_CONSTRUCTOR(CFuncYEAR)

namespace {

// The last serial the date services handle: 9999-12-31.
constexpr double kLastSerial = 2958465;

// A date conversion failing inside a function gives #NUM!, never an exception.
template <typename Body> CValue guardDates(Body body)
{
    // Bodies return ordinary errors themselves; other exception types pass through.
    try {
        return body();
    } catch (const EDateTimeException&) {
        return makeError(ErrorNum);
    }
}

// Kind 4 for a whole day, 5 for a time alone, 3 for both.
CValue dateValue(double serial)
{
    CValue v = makeNumber(serial);
    // Serial 0 is whole and so counts as a date, although it is below 1; 0.25 becomes a time.
    const bool whole = serial == std::floor(serial);
    v.setDisplayKind(whole ? CValue::KindDate : serial < 1 ? CValue::KindTime : CValue::KindDateTime);
    return v;
}

// A date argument: resolved, read as a date or time, not negative.
bool dateArgument(ScalarArguments& a, size_t index, double& out)
{
    const CValue* v = nullptr;
    if (!a.value(index, v))
        return false;
    bool ok = false;
    const CValue d = valueToDateValue(a.manager(), *v, ok);
    if (!ok || !d.isNumber())
        return a.fail(ErrorValue);
    // The fraction is kept, so the time functions can share this reader with the date ones.
    out = d.number();
    return out >= 0 || a.fail(ErrorNum);
}

// A start date of EDATE, EOMONTH and NETWORKDAYS: one cell, not a boolean, not negative.
bool startArgument(ScalarArguments& a, size_t index, double& out)
{
    const CValue* v = nullptr;
    // The range test looks at the raw argument, because value reduces a range to one value by
    // implicit intersection.
    if (!a.singleCell(index) || !a.value(index, v))
        return false;
    if (v->isBoolean())
        return a.fail(ErrorValue);
    if (!a.number(index, out))
        return false;
    return out >= 0 || a.fail(ErrorNum);
}

// DATE's steps after reading its three integers.
CValue dateFromParts(qint64 year, qint64 month, qint64 day)
{
    if (year < 0 || year > 9999)
        return makeError(ErrorNum);
    // Years 0 to 1899 are offsets from 1900: 24 becomes 1924 and 1899 becomes 3799.
    if (year < 1900)
        year += 1900;
    // Months are counted from zero across years, so a month outside 1 to 12 carries into the year.
    // For 2023 and month 14, months is 24289, targetYear 2024 and the remainder 1, which is
    // February.
    const qint64 months = year * 12 + (month - 1);
    // Integer division truncates toward zero, so the negative branch rounds the other way to get
    // the floor: -1 gives -(12 / 12), year -1, which is then refused.
    const qint64 targetYear = months >= 0 ? months / 12 : -((-months + 11) / 12);
    if (targetYear < 1 || targetYear > 9999)
        return makeError(ErrorNum);
    bool ok = false;
    const double first = encodeSerialDate(int(targetYear), int(months - targetYear * 12) + 1, 1, ok);
    if (!ok)
        return makeError(ErrorNum);
    // The day is a plain offset from the first of the month, so day 0 is the last day of the month
    // before.
    const double serial = first + double(day - 1);
    if (serial < 0 || serial > kLastSerial)
        return makeError(ErrorNum);
    return dateValue(serial);
}

// ISO weekday, 1 for Monday to 7 for Sunday. The double modulo keeps r within 0 to 6 for negative
// serials too. Serial 45292 leaves r = 2, and (2 + 5) % 7 + 1 gives 1, a Monday.
int isoDayOfWeek(qint64 serial)
{
    // Serial 0 is a Saturday.
    const qint64 r = ((serial % 7) + 7) % 7;
    return int((r + 5) % 7) + 1;
}

// Part 0 picks the year, 1 the month and any other value the day.
int dateParts(double serial, int part)
{
    int y = 0, m = 0, d = 0, w = 0;
    decodeSerialDate(serial, y, m, d, w);
    return part == 0 ? y : part == 1 ? m : d;
}

// Part 0 picks the hour, 1 the minute and any other value the second.
int timeParts(double serial, int part)
{
    int h = 0, m = 0, s = 0, ms = 0;
    decodeSerialTime(serial, h, m, s, ms);
    return part == 0 ? h : part == 1 ? m : s;
}

// Common frame of the six functions from YEAR to SECOND. The part callback runs after the serial
// has been read and found not negative, and a date exception it raises is caught by guardDates.
template <typename Part> CValue datePart(const FunctionArguments& arguments, const Cell& context, Part part)
{
    return guardDates([&] {
        ScalarArguments a(arguments, context);
        double serial = 0;
        if (!dateArgument(a, 0, serial))
            return a.error;
        return makeNumber(part(serial));
    });
}

// Fills weekend, Monday at index 0, from the third argument: absent, a seven-character text or a
// number code. On false the mask may be partly filled and must not be used.
bool weekendMask(ScalarArguments& a, bool (&weekend)[7])
{
    std::fill(std::begin(weekend), std::end(weekend), false);
    if (!a.has(2)) {
        weekend[5] = weekend[6] = true;
        return true;
    }
    // Resolved here rather than through value, so that an error in the argument becomes #VALUE!
    // instead of being passed on unchanged.
    const CValue& v = CValue::resolveReference(a.raw(2), a.context(), true);
    if (v.isError())
        return a.fail(ErrorValue);
    if (v.isString()) {
        const QString text = v.text();
        if (text.size() != 7)
            return a.fail(ErrorValue);
        // Character i stands for the day at index i: 0000110 makes Friday and Saturday the
        // weekend. Seven ones are accepted and leave no working day.
        for (int i = 0; i < 7; ++i) {
            if (text.at(i) != QLatin1Char('0') && text.at(i) != QLatin1Char('1'))
                return a.fail(ErrorValue);
            weekend[i] = text.at(i) == QLatin1Char('1');
        }
        return true;
    }
    bool ok = false;
    const int code = valueToInteger(a.manager(), v, ok);
    if (!ok)
        return a.fail(ErrorNum);
    if (code >= 1 && code <= 7) {
        // Codes 1 to 7 name two adjacent days, sliding one day per code. Code 1 gives 6 and 7,
        // Saturday and Sunday; code 2 gives 7 and 8, where 8 wraps to 1, so Sunday and Monday.
        for (int k : {code + 5, code + 6}) {
            // Multiples of 7 must map to 7, not 0, or the index below would be -1.
            const int iso = k % 7 == 0 ? 7 : k % 7;
            weekend[iso - 1] = true;
        }
        return true;
    }
    if (code >= 11 && code <= 17) {
        // Codes 11 to 17 name a single day: 11 gives index 6, Sunday, and 12 wraps to index 0,
        // Monday.
        weekend[(code - 11 + 6) % 7] = true;
        return true;
    }
    return a.fail(ErrorNum);
}

// Takes start, end, weekend and holidays in that order. The weekend is read first, so its error
// wins over one in the dates.
CValue networkDays(const FunctionArguments& arguments, const Cell& context)
{
    return guardDates([&] {
        ScalarArguments a(arguments, context);
        bool weekend[7];
        double start = 0, end = 0;
        if (!weekendMask(a, weekend) || !startArgument(a, 0, start) || !startArgument(a, 1, end))
            return a.error;
        // Far beyond the calendar the count means nothing; refuse rather than overflow.
        if (start > 1e12 || end > 1e12)
            return makeError(ErrorNum);
        std::vector<qint64> holidays;
        if (a.has(3)) {
            // Entries that do not convert to a number are skipped rather than failing the
            // function. Fractions are cut off so that a holiday with a time still matches its day.
            for (const CValue& v : CValue::expandToVector(a.raw(3))) {
                bool ok = false;
                const double x = valueToNumber(a.manager(), v, ok);
                if (ok && std::fabs(x) < 1e12)
                    holidays.push_back(qint64(std::trunc(x)));
            }
        }
        const qint64 count = countWorkingDays(qint64(std::trunc(start)), qint64(std::trunc(end)), weekend,
                                              std::move(holidays));
        return makeNumber(double(count));
    });
}

} // namespace

// Works on the ordered pair and restores the sign at the end. Both ends count: Monday 45292 to
// Wednesday 45301 is 10 days, one full week giving 5 and three more days giving 3, so 8 with a
// Saturday and Sunday weekend.
qint64 countWorkingDays(qint64 start, qint64 end, const bool (&weekend)[7], std::vector<qint64> holidays)
{
    const bool backwards = end < start;
    const qint64 first = backwards ? end : start;
    const qint64 last = backwards ? start : end;
    int perWeek = 0;
    for (bool w : weekend)
        perWeek += w ? 0 : 1;
    const qint64 days = last - first + 1;
    qint64 count = days / 7 * perWeek;
    // A full week holds perWeek working days whichever day it starts on, so at most six days are
    // left to test singly.
    for (qint64 d = first + days / 7 * 7; d <= last; ++d) {
        if (!weekend[isoDayOfWeek(d) - 1])
            ++count;
    }
    // Each holiday day counts once, however often it is listed.
    std::sort(holidays.begin(), holidays.end());
    holidays.erase(std::unique(holidays.begin(), holidays.end()), holidays.end());
    for (qint64 h : holidays) {
        // Holidays outside the span or on a weekend day were not counted above, so subtracting
        // them would make the result too low.
        if (h >= first && h <= last && !weekend[isoDayOfWeek(h) - 1])
            --count;
    }
    return backwards ? -count : count;
}

CValue CFuncDATE::evaluate(const FunctionArguments& arguments, const Cell& context) const
{
    return guardDates([&] {
        ScalarArguments a(arguments, context);
        int y = 0, m = 0, d = 0;
        if (!a.integer(0, y) || !a.integer(1, m) || !a.integer(2, d))
            return a.error;
        return dateFromParts(y, m, d);
    });
}

CValue CFuncTODAY::evaluate(const FunctionArguments&, const Cell&) const
{
    // The clock is read once, so the three parts belong to the same day even if midnight passes
    // meanwhile.
    const QDate today = QDate::currentDate();
    return guardDates([&] { return dateFromParts(today.year(), today.month(), today.day()); });
}

CValue CFuncNOW::evaluate(const FunctionArguments&, const Cell&) const
{
    // The wall clock read as if it were UTC: no zone or daylight-saving shift.
    const QDateTime local = QDateTime::currentDateTime();
    const QDateTime wall(local.date(), local.time(), Qt::UTC);
    // Midnight of this day is serial 0. Both moments are labelled UTC, so msecsTo gives the plain
    // difference of the clock readings.
    const QDateTime epoch(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC);
    const double serial = double(epoch.msecsTo(wall)) / double(kMsPerDay);
    if (serial < 0)
        return makeError(ErrorNum);
    return dateValue(serial);
}

CValue CFuncDATEVALUE::evaluate(const FunctionArguments& arguments, const Cell& context) const
{
    return guardDates([&] {
        ScalarArguments a(arguments, context);
        const CValue* v = nullptr;
        if (!a.value(0, v))
            return a.error;
        // Text is required: a number, even a valid serial, gives #VALUE!.
        if (!v->isString())
            return makeError(ErrorValue);
        bool ok = false;
        const CValue n = valueToNumberValue(a.manager(), *v, ok);
        if (!ok || !n.isNumber())
            return makeError(ErrorValue);
        return makeNumber(n.number());
    });
}

CValue CFuncTIMEVALUE::evaluate(const FunctionArguments& arguments, const Cell& context) const
{
    return guardDates([&] {
        ScalarArguments a(arguments, context);
        const CValue* v = nullptr;
        if (!a.value(0, v))
            return a.error;
        if (!v->isString())
            return makeError(ErrorValue);
        bool ok = false;
        const CValue d = valueToDateValue(a.manager(), *v, ok);
        if (!ok || !d.isNumber())
            return makeError(ErrorValue);
        const double x = d.number();
        // Using floor gives a time of day for negative values as well: 1.75 and -0.25 both yield
        // 0.75.
        return makeNumber(x - std::floor(x));
    });
}

CValue CFuncTIME::evaluate(const FunctionArguments& arguments, const Cell& context) const
{
    ScalarArguments a(arguments, context);
    int h = 0, m = 0, s = 0;
    if (!a.integer(0, h) || !a.integer(1, m) || !a.integer(2, s))
        return a.error;
    // Seconds, minutes and hours are folded in as fractions of a day. The repeated scaling by
    // 86400 rounds, so merging the steps could change the last bits of the result.
    double x = double(s) / 86400;
    x = x * 86400 + double(m) * 60;
    x = x / 86400;
    x = x * 86400 + double(h) * 3600;
    x = x / 86400;
    // Negative parts are accepted while the total is not negative: 1, -30, 0 gives 1800 / 86400,
    // about 0.0208.
    if (x < 0)
        return makeError(ErrorNum);
    return makeNumber(x);
}

CValue CFuncYEAR::evaluate(const FunctionArguments& arguments, const Cell& context) const
{
    return datePart(arguments, context, [](double s) { return dateParts(s, 0); });
}

CValue CFuncMONTH::evaluate(const FunctionArguments& arguments, const Cell& context) const
{
    return datePart(arguments, context, [](double s) { return dateParts(s, 1); });
}

CValue CFuncDAY::evaluate(const FunctionArguments& arguments, const Cell& context) const
{
    return datePart(arguments, context, [](double s) { return dateParts(s, 2); });
}

CValue CFuncHOUR::evaluate(const FunctionArguments& arguments, const Cell& context) const
{
    return datePart(arguments, context, [](double s) { return timeParts(s, 0); });
}

CValue CFuncMINUTE::evaluate(const FunctionArguments& arguments, const Cell& context) const
{
    return datePart(arguments, context, [](double s) { return timeParts(s, 1); });
}

CValue CFuncSECOND::evaluate(const FunctionArguments& arguments, const Cell& context) const
{
    return datePart(arguments, context, [](double s) { return timeParts(s, 2); });
}

CValue CFuncWEEKDAY::evaluate(const FunctionArguments& arguments, const Cell& context) const
{
    return guardDates([&] {
        ScalarArguments a(arguments, context);
        const CValue* v = nullptr;
        if (!a.value(0, v))
            return a.error;
        bool ok = false;
        const CValue d = valueToDateValue(a.manager(), *v, ok);
        if (!ok || !d.isNumber())
            return makeError(ErrorValue);
        // An absent type means 1; an unreadable date has already given #VALUE! before the type is
        // looked at.
        int type = 1;
        if (!a.integer(1, type, 1))
            return a.error;
        if (type < 1 || type > 3)
            return makeError(ErrorNum);
        const double serial = d.number();
        if (serial < 0)
            return makeError(ErrorNum);
        if (type == 1)
            return makeNumber(dayOfWeekSundayFirst(serial));
        return makeNumber(serialDayOfWeek(serial) - (type == 3 ? 1 : 0));
    });
}

namespace {

// WEEKNUM's and ISOWEEKNUM's date: one cell, no boolean.
bool weekDateArgument(ScalarArguments& a, double& serial)
{
    const CValue* v = nullptr;
    if (!a.singleCell(0) || !a.value(0, v))
        return false;
    // This test must precede dateArgument, which goes straight to the conversion.
    if (v->isBoolean())
        return a.fail(ErrorValue);
    return dateArgument(a, 0, serial);
}

} // namespace

CValue CFuncWEEKNUM::evaluate(const FunctionArguments& arguments, const Cell& context) const
{
    return guardDates([&] {
        ScalarArguments a(arguments, context);
        double serial = 0;
        int type = 1;
        if (!weekDateArgument(a, serial))
            return a.error;
        if (a.has(1) && (!a.singleCell(1) || !a.integer(1, type)))
            return a.error;
        if (type != 1 && type != 2 && type != 21)
            return makeError(ErrorNum);
        if (type == 21)
            return makeNumber(isoWeekNumber(serial));
        bool ok = false;
        const double jan1 = encodeSerialDate(dateParts(serial, 0), 1, 1, ok);
        if (!ok)
            return makeError(ErrorNum);
        const int f = isoDayOfWeek(qint64(jan1));
        const qint64 g = daysBetween(jan1, serial);
        // Here f is the ISO weekday of 1 January and g the days since then. In 2024 f is 1; for
        // Sunday 7 January g is 6, so type 2 gives 13 / 7 = 1 and type 1 gives 14 / 7 = 2. When 1
        // January is a Sunday, f is 7 and type 1 would begin at week 2, hence the 1 taken off.
        const qint64 week = ((type == 1 ? 1 : 0) + f + g + 6) / 7 - (type == 1 && f == 7 ? 1 : 0);
        return makeNumber(double(week));
    });
}

CValue CFuncISOWEEKNUM::evaluate(const FunctionArguments& arguments, const Cell& context) const
{
    return guardDates([&] {
        ScalarArguments a(arguments, context);
        double serial = 0;
        if (!weekDateArgument(a, serial))
            return a.error;
        return makeNumber(isoWeekNumber(serial));
    });
}

namespace {

// EDATE's and EOMONTH's arguments; months truncated and kept in the calendar's reach.
bool monthShiftArguments(ScalarArguments& a, double& start, int& months)
{
    double m = 0;
    if (!a.singleCell(0) || !a.singleCell(1))
        return false;
    const CValue* ignored = nullptr;
    // Both arguments are resolved before either is converted, so an error value in the second wins
    // over a conversion failure in the first.
    if (!a.value(0, ignored) || !a.value(1, ignored))
        return false;
    if (!startArgument(a, 0, start) || !a.number(1, m))
        return false;
    m = std::trunc(m);
    // The clamp comes before the cast, since converting a double beyond the range of int is
    // undefined. It also leaves room for the + 1 in EOMONTH.
    months = int(qBound(-200000.0, m, 200000.0));
    return true;
}

} // namespace

CValue CFuncEDATE::evaluate(const FunctionArguments& arguments, const Cell& context) const
{
    return guardDates([&] {
        ScalarArguments a(arguments, context);
        double start = 0;
        int months = 0;
        if (!monthShiftArguments(a, start, months))
            return a.error;
        const double r = std::trunc(addMonthsToSerial(start, months));
        return r >= 1 ? makeNumber(r) : makeError(ErrorNum);
    });
}

CValue CFuncEOMONTH::evaluate(const FunctionArguments& arguments, const Cell& context) const
{
    return guardDates([&] {
        ScalarArguments a(arguments, context);
        double start = 0;
        int months = 0;
        if (!monthShiftArguments(a, start, months))
            return a.error;
        bool ok = false;
        const double first = encodeSerialDate(dateParts(start, 0), dateParts(start, 1), 1, ok);
        if (!ok)
            return makeError(ErrorNum);
        // Going one month too far from the first of the month and stepping back a day avoids month
        // lengths: 31 January 2024 plus 1 month goes from 1 January to 1 March, then back to 29
        // February.
        const double r = std::trunc(addMonthsToSerial(first, months + 1));
        return r >= 1 ? makeNumber(r - 1) : makeError(ErrorNum);
    });
}

CValue CFuncDAYS360::evaluate(const FunctionArguments& arguments, const Cell& context) const
{
    return guardDates([&] {
        ScalarArguments a(arguments, context);
        CValue dates[2];
        for (size_t i = 0; i < 2; ++i) {
            const CValue* v = nullptr;
            if (!a.value(i, v))
                return a.error;
            bool ok = false;
            dates[i] = valueToDateValue(a.manager(), *v, ok);
            if (!ok || !dates[i].isNumber())
                return makeError(ErrorValue);
        }
        bool european = false;
        if (a.has(2) && !a.boolean(2, european))
            return a.error;
        int y1 = 0, m1 = 0, d1 = 0, y2 = 0, m2 = 0, d2 = 0, w = 0;
        decodeSerialDate(dates[0].number(), y1, m1, d1, w);
        decodeSerialDate(dates[1].number(), y2, m2, d2, w);
        if (y1 < 1 || y2 < 1)
            return makeError(ErrorNum);
        // The start day is settled first because the rule for the end day reads the adjusted d1.
        if (d1 == 31)
            d1 = 30;
        else if (!european && m1 == 2 && d1 == daysInMonth(y1, 2))
            d1 = 30;
        if (d2 == 31) {
            // From 15 January to 31 March the end becomes 1 April, giving 90 - 14 = 76; the
            // European rule uses 30 March and gives 75. A December end rolls into the next year.
            if (!european && d1 != 30) {
                d2 = 1;
                if (++m2 > 12) {
                    m2 = 1;
                    ++y2;
                }
            } else {
                d2 = 30;
            }
        }
        return makeNumber(double(y2 - y1) * 360 + double(m2 - m1) * 30 + double(d2 - d1));
    });
}

CValue CFuncNetworkDaysIntl::evaluate(const FunctionArguments& arguments, const Cell& context) const
{
    return networkDays(arguments, context);
}

CValue CFuncNetworkDays::evaluate(const FunctionArguments& arguments, const Cell& context) const
{
    // Weekend code 1, Saturday and Sunday, takes third place, so the holidays move from index 2 to
    // index 3, where networkDays looks for them.
    FunctionArguments intl{arguments[0], arguments[1], makeNumber(1)};
    if (arguments.size() > 2)
        intl.push_back(arguments[2]);
    return networkDays(intl, context);
}

void registerDateFunctions(CFunctionRegistry& registry)
{
    // The ids are inclusive: 20 rows for 20 classes. Pairing goes by class name, so the list order
    // is free, but a class without a row stops the start-up.
    registerFamily(registry, 113, 132,
                   {KS_MEMBER(CFuncDATE),      KS_MEMBER(CFuncDATEVALUE),   KS_MEMBER(CFuncDAY),
                    KS_MEMBER(CFuncDAYS360),   KS_MEMBER(CFuncEDATE),       KS_MEMBER(CFuncEOMONTH),
                    KS_MEMBER(CFuncHOUR),      KS_MEMBER(CFuncISOWEEKNUM),  KS_MEMBER(CFuncMINUTE),
                    KS_MEMBER(CFuncMONTH),     KS_MEMBER(CFuncNetworkDays), KS_MEMBER(CFuncNetworkDaysIntl),
                    KS_MEMBER(CFuncNOW),       KS_MEMBER(CFuncSECOND),      KS_MEMBER(CFuncTIME),
                    KS_MEMBER(CFuncTIMEVALUE), KS_MEMBER(CFuncTODAY),       KS_MEMBER(CFuncWEEKDAY),
                    KS_MEMBER(CFuncWEEKNUM),   KS_MEMBER(CFuncYEAR)});
}

} // namespace KS
