#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <exception>
#include <string>

namespace KS {

class CFormatSettings;

// A serial date-time counts days from 1899-12-30 (serial 0) with the time of day
// as its fraction; 1900 is not a leap year.

class EDateTimeException : public std::exception
{
public:
    explicit EDateTimeException(std::string message) : m_message(std::move(message)) {}
    ~EDateTimeException() override;
    const char* what() const noexcept override { return m_message.c_str(); }

private:
    std::string m_message;
};

// Milliseconds in the day and day number from 0001-01-01 (day 1).
struct TimeStamp
{
    qint32 time = 0;
    qint32 date = 0;
};

constexpr qint32 kEpochDay = 693594; // 1899-12-30
constexpr qint64 kMsPerDay = 86400000;

TimeStamp DateTimeToTimeStamp(double serial);
double timeStampToSerial(const TimeStamp& stamp);

double encodeSerialDate(int year, int month, int day, bool& ok);
double encodeSerialTime(int hour, int minute, int second, int millisecond, bool& ok);
bool decodeSerialDate(double serial, int& year, int& month, int& day, int& dayOfWeek);
void decodeSerialTime(double serial, int& hour, int& minute, int& second, int& millisecond);
qint64 serialToMilliseconds(double serial);
bool isLeapYear(int year);
int daysInMonth(int year, int month);

int dayOfWeekSundayFirst(double serial);
int serialDayOfWeek(double serial);
void decodeIsoWeek(double serial, int& year, int& week, int& dayOfWeek);
int isoWeekNumber(double serial);

double addMilliseconds(double serial, qint64 count);
double addSeconds(double serial, qint64 count);
double addMinutes(double serial, qint64 count);
double addHours(double serial, qint64 count);
double addDays(double serial, int count);
double addMonthsToSerial(double serial, int months);
double addYearsToSerial(double serial, int years);
int compareSerialDates(double a, double b);
int compareSerialTimes(double a, double b);
qint64 daysBetween(double a, double b);

QDate serialToQDate(double serial);
QTime serialToQTime(double serial);
QDateTime serialToQDateTime(double serial);
double qDateTimeToSerial(const QDateTime& dateTime);

// Reading dates and times typed in a culture's conventions. The cursor functions
// advance cursor over what they read.
double parseDateTimeText(const QString& text, const CFormatSettings& settings, bool& ok);
double parseDatePart(const QString& text, int& cursor, const CFormatSettings& settings, bool& ok);
double parseTimePart(const QString& text, int& cursor, const CFormatSettings& settings, bool& ok);
bool scanNumber(const QString& text, int& cursor, int& value, int& digits);
bool scanWord(const QString& text, int& cursor, const QString& word);

} // namespace KS
