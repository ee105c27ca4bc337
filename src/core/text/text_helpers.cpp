#include "core/text/text_helpers.h"

namespace KS {

bool isFormulaText(const QString& text)
{
    return text.size() >= 2 && text.at(0) == QLatin1Char('=');
}

QString withTrailingChar(const QString& text, QChar c)
{
    if (text.endsWith(c, Qt::CaseInsensitive))
        return text;
    return text + c;
}

QString colorHexString(const QColor& colour, QColor::NameFormat format)
{
    return colour.name(format).mid(1).toUpper();
}

QRect rectFromCorners(int left, int top, int right, int bottom)
{
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

namespace {

// `count` digits at `from`; -1 when one is not a digit.
int digitsAt(const QChar* text, int from, int count)
{
    int value = 0;
    for (int i = from; i < from + count; ++i) {
        const ushort c = text[i].unicode();
        if (c < '0' || c > '9')
            return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

} // namespace

QDateTime utcDateTime(const QString& isoText)
{
    // The server writes its stamps as "yyyy-MM-ddTHH:mm:ss": read directly, as
    // UTC from the start; going through local time consults the system's zone
    // (a file status at least) at every stamp of a list of thousands.
    if (isoText.size() == 19) {
        const QChar* c = isoText.constData();
        if (c[4] == QLatin1Char('-') && c[7] == QLatin1Char('-') && c[10] == QLatin1Char('T') &&
            c[13] == QLatin1Char(':') && c[16] == QLatin1Char(':')) {
            const int year = digitsAt(c, 0, 4);
            const int month = digitsAt(c, 5, 2);
            const int day = digitsAt(c, 8, 2);
            const int hour = digitsAt(c, 11, 2);
            const int minute = digitsAt(c, 14, 2);
            const int second = digitsAt(c, 17, 2);
            // Anything else (a sign, the hour 24, a day that does not exist) is Qt's to read.
            if (year > 0 && month > 0 && day > 0 && hour >= 0 && hour < 24 && minute >= 0 && minute < 60 &&
                second >= 0 && second < 60 && QDate::isValid(year, month, day))
                return QDateTime(QDate(year, month, day), QTime(hour, minute, second), Qt::UTC);
        }
    }
    QDateTime t = QDateTime::fromString(isoText, Qt::ISODate);
    t.setTimeSpec(Qt::UTC);
    return t;
}

bool hasLineBreakOrNul(const QString& text)
{
    for (const QChar c : text) {
        switch (c.unicode()) {
        case 0x0000:
        case 0x000A:
        case 0x000B:
        case 0x000C:
        case 0x000D:
        case 0x0085:
        case 0x2028:
        case 0x2029:
            return true;
        default:
            break;
        }
    }
    return false;
}

} // namespace KS
