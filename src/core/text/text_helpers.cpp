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

QDateTime utcDateTime(const QString& isoText)
{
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
