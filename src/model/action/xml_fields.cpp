/*
 * Reads numbers, flags and stamps from child elements and writes flags and dates as text. The
 * number and flag readers build on childValue, so a missing child and an empty one both yield the
 * caller's fallback, while malformed text yields 0 or false.
 */
#include "model/action/xml_fields.h"

#include "core/text/text_helpers.h"
#include "core/xml/xml_writer.h"

namespace KS {
namespace ActionXml {

namespace {
bool isStrictDecimal(const QString& text)
{
    int i = 0;
    if (!text.isEmpty() && (text[0] == QLatin1Char('+') || text[0] == QLatin1Char('-')))
        i = 1;
    // Rejects empty text and a lone sign, which would otherwise skip the loop and pass with no
    // digit checked.
    if (i >= text.size())
        return false;
    for (; i < text.size(); ++i) {
        if (text[i] < QLatin1Char('0') || text[i] > QLatin1Char('9'))
            return false;
    }
    return true;
}
} // namespace

int strictInt(const QString& text)
{
    // Needed because toInt alone ignores surrounding spaces: " 12" gives 12 there and 0 here.
    // Digits too large for an int also give 0.
    if (!isStrictDecimal(text))
        return 0;
    return text.toInt(nullptr, 10);
}

bool childValue(const CSAXElement& element, const QString& name, QString& text)
{
    const CSAXElement* child = element.findChild(name);
    if (!child || child->text.isEmpty())
        return false;
    text = child->text;
    return true;
}

int childInt(const CSAXElement& element, const QString& name, int absent)
{
    QString text;
    return childValue(element, name, text) ? text.toInt(nullptr, 10) : absent;
}

bool childFlag(const CSAXElement& element, const QString& name, bool absent)
{
    QString text;
    return childValue(element, name, text) ? text.toInt(nullptr, 10) != 0 : absent;
}

quint32 childUInt(const CSAXElement& element, const QString& name, quint32 absent)
{
    QString text;
    return childValue(element, name, text) ? text.toUInt(nullptr, 10) : absent;
}

void readUtcStamp(const CSAXElement& element, const QString& name, QDateTime& stamp)
{
    const QString text = element.childText(name);
    if (!text.isEmpty())
        stamp = utcDateTime(text);
}

void writeFlag(CXmlWriter& writer, const QString& name, bool value)
{
    writer.writeTextElement(name, value ? QStringLiteral("1") : QStringLiteral("0"));
}

QString dateText(const QDate& date)
{
    // An invalid date gives an empty string.
    return date.toString(Qt::ISODate);
}

} // namespace ActionXml
} // namespace KS
