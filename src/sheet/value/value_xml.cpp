#include "core/log/logger.h"
#include "core/number/number_helpers.h"
#include "core/xml/sax_element.h"
#include "core/xml/xml_writer.h"
#include "sheet/value/format_settings.h"
#include "sheet/value/value.h"

#include <limits>

namespace KS {

void CValue::writeXml(CXmlWriter& writer, const QString& elementName) const
{
    writer.writeStartElement(elementName);
    switch (m_type) {
    case TypeBoolean:
        writer.writeAttributeText(QStringLiteral("t"), "1");
        writer.writeCharacters(boolean() ? QStringLiteral("1") : QStringLiteral("0"));
        break;
    case TypeNumber:
        if (m_kind != KindNumber)
            writer.writeAttributeInt(QStringLiteral("f"), m_kind);
        // The shortest text that reads back as this double: 15 digits would
        // change a respondent's 16- or 17-digit number on every save.
        writer.writeCharacters(doubleToRoundTripString(number()));
        break;
    case TypeString: {
        writer.writeAttributeText(QStringLiteral("t"), "3");
        if (m_flags != 0)
            writer.writeAttributeText(QStringLiteral("p"), "1");
        const QString content = text();
        if (!content.isEmpty())
            writer.writeCharacters(content);
        break;
    }
    case TypeError:
        writer.writeAttributeText(QStringLiteral("t"), "4");
        writer.writeCharacters(QString::number(errorCode()));
        break;
    default:
        break; // empty values and references carry nothing
    }
    writer.writeEndElement();
}

void CValue::readXml(const CSAXElement& element, const CFormatSettings& settings)
{
    int type = TypeNumber;
    int kind = KindNumber;
    bool quoted = false;
    for (const CSAXAttribute& attribute : element.attributes) {
        if (attribute.name == QLatin1String("t"))
            type = attribute.toInt();
        else if (attribute.name == QLatin1String("f"))
            kind = attribute.toInt();
        else if (attribute.name == QLatin1String("p"))
            quoted = attribute.toBool();
    }
    if (type != TypeNumber)
        kind = KindNone;

    clear();
    m_flags = 0;
    switch (type) {
    case TypeEmpty:
        break;
    case TypeBoolean:
        setBoolean(element.text == QLatin1String("1"));
        break;
    case TypeNumber: {
        // The empty value is written as a bare element; reading it as 0 would
        // turn a blank into a number.
        if (element.text.isEmpty())
            return;
        bool ok = false;
        double x = parseDouble(element.text, settings.m_DecimalSeparator, &ok);
        if (!ok) {
            // Files written with 15 digits hold the largest double rounded up past it.
            QString digits = element.text.trimmed();
            const bool negative = digits.startsWith(QLatin1Char('-'));
            if (negative)
                digits.remove(0, 1);
            if (digits.compare(QLatin1String("1.79769313486232E+308"), Qt::CaseInsensitive) == 0)
                x = negative ? -std::numeric_limits<double>::max() : std::numeric_limits<double>::max();
        }
        setNumber(x);
        break;
    }
    case TypeString:
        setString(element.text);
        if (quoted)
            m_flags = QuotePrefix;
        break;
    case TypeError:
        setError(parseInt(element.text));
        break;
    default:
        // References and unknown types have no stored form.
        logMessage(1, QStringLiteral("Value element \"%1\" of unknown type %2 read as empty")
                          .arg(element.name)
                          .arg(type));
        return;
    }
    if (type != TypeEmpty)
        m_kind = quint8(kind);
}

} // namespace KS
