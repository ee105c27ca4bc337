/*
 * Reads rows of typed cells from parsed XML, writes them back, and orders, filters, hashes and
 * matches them. A cell keeps the received text for writing and comparing, and a separate display
 * text for sorting, key matching and e-mail lookup. Its usage is a set of bits, so one cell can be
 * both key and e-mail, and the helpers pick cells by testing those bits. readValue builds the
 * display text, so a cell filled by hand needs its own before it is sorted or matched.
 */
#include "model/kernel/kernel_value.h"

#include "core/number/number_helpers.h"
#include "core/xml/sax_element.h"
#include "core/xml/server_vocabulary.h"
#include "core/xml/xml_writer.h"

#include <QHash>
#include <QLocale>

#include <algorithm>

namespace KS {

namespace {

// Tests both key bits at once with mask 6, so a cell of usage 5 (e-mail and second key) counts.
// Without a key cell, position keeps the caller's value.
bool firstKeyDisplay(const KernelValueSet& row, std::size_t& position)
{
    for (std::size_t i = 0; i < row.values.size(); ++i) {
        if (row.values[i].usage & (UsageKey | UsageSecondKey)) {
            position = i;
            return true;
        }
    }
    return false;
}

} // namespace

void KernelValue::readValue(const CSAXElement& element)
{
    type = element.attributeValue(XmlName::T);
    column = element.attributeValue(XmlName::C);
    // A negative usage becomes 0: its sign bits would otherwise pass the role tests below.
    const int u = element.attributeInt(XmlName::U);
    usage = u > 0 ? u : 0;
    // The presence of the attribute alone makes the cell null, whatever its value; any text is
    // then dropped.
    isNull = element.hasAttribute(XmlName::N);
    raw = isNull ? QString() : element.text;
    display = raw;
    if (!raw.isEmpty() && (type == XmlName::SystemDecimal || type == XmlName::SystemDouble)) {
        bool ok = false;
        // Only the display is rounded, to six significant digits in the system locale: 1234.5678
        // is shown as 1234.57, with the locale's separators. raw stays as received, so writing
        // loses no digits, and a text that does not parse is shown unchanged.
        const double v = parseDouble(raw, QLatin1Char(','), &ok);
        if (ok)
            display = QLocale::system().toString(v, 'g', 6);
    }
}

void KernelValue::writeValue(CXmlWriter& writer) const
{
    writer.writeStartElement(XmlName::V);
    writer.writeAttribute(XmlName::C, column);
    writer.writeAttribute(XmlName::T, type);
    writer.writeAttributeInt(XmlName::U, usage);
    // A null cell is marked by an attribute and has no text, which keeps it apart from a cell
    // holding an empty string when read back.
    if (isNull)
        writer.writeAttribute(XmlName::N, QStringLiteral("1"));
    else
        writer.writeCharacters(raw);
    writer.writeEndElement();
}

bool KernelValue::operator==(const KernelValue& other) const
{
    return column == other.column && type == other.type && usage == other.usage && raw == other.raw &&
           isNull == other.isNull;
}

// Values that differ only in type, raw or isNull are neither less nor greater here, yet operator==
// tells them apart.
bool KernelValue::operator<(const KernelValue& other) const
{
    if (column != other.column)
        return column < other.column;
    return usage < other.usage;
}

uint qHash(const KernelValue& value, uint seed)
{
    // Covers the same fields as operator==, so equal values hash alike. The display must stay out,
    // as equal values may show different texts.
    const uint h = ::qHash(value.column, 0) ^ ::qHash(value.type, 0) ^ static_cast<uint>(value.usage) ^
                   ::qHash(value.raw, 0) ^ (value.isNull ? 1u : 0u);
    return h ^ seed;
}

void KernelValueSet::readRow(const CSAXElement& element)
{
    // Replaces the cells only; selected and email keep their values.
    values.clear();
    values.reserve(element.children.size());
    for (const auto& child : element.children) {
        values.emplace_back();
        values.back().readValue(*child);
    }
}

void KernelValueSet::writeRow(CXmlWriter& writer) const
{
    writer.writeStartElement(XmlName::VS);
    if (!email.isEmpty())
        writer.writeAttribute(XmlName::E, email);
    for (const KernelValue& v : values)
        v.writeValue(writer);
    writer.writeEndElement();
}

uint rowHash(const KernelValueSet& row)
{
    // An unsigned sum wraps on overflow and does not depend on cell order. Rows with the same
    // cells in another order therefore share a hash, though operator== finds them different.
    uint sum = 0;
    for (const KernelValue& v : row.values)
        sum += qHash(v);
    return sum;
}

void readKernel(std::vector<KernelValueSet>& rows, const CSAXElement& element)
{
    rows.clear();
    for (const auto& child : element.children) {
        rows.emplace_back();
        rows.back().readRow(*child);
    }
    // A header and a single data row leave nothing to sort.
    if (rows.size() < 3)
        return;
    // The sort starts at the second row to keep the header first. It compares display texts, not
    // numbers, so "10" comes before "9". The key position found in the left row is used for the
    // right one too.
    std::sort(rows.begin() + 1, rows.end(), [](const KernelValueSet& a, const KernelValueSet& b) {
        std::size_t i = 0;
        if (!firstKeyDisplay(a, i))
            return false;
        // Rows of one kernel are ordered alike; a shorter row has nothing to compare.
        if (i >= b.values.size())
            return false;
        return a.values[i].display < b.values[i].display;
    });
}

void readFollowUpList(std::vector<FollowUpValueSet>& rows, const CSAXElement& element)
{
    rows.clear();
    for (const auto& child : element.children) {
        if (child->name != XmlName::VS)
            continue;
        FollowUpValueSet row;
        row.readRow(*child);
        if (child->hasAttribute(XmlName::ValidationStatus))
            row.ValidationStatus = static_cast<qint8>(child->attributeInt(XmlName::ValidationStatus));
        // Missing attributes leave the defaults of a fresh row.
        if (child->hasAttribute(XmlName::HasAnswers))
            row.HasAnswers = child->attributeInt(XmlName::HasAnswers) != 0;
        const QString lcst = child->attributeValue(XmlName::LCST);
        if (!lcst.isEmpty())
            row.LCST = QDateTime::fromString(lcst, Qt::ISODate);
        // Read after ValidationStatus and stored in the same field, so this attribute wins when
        // both are present.
        if (child->hasAttribute(XmlName::LCS))
            row.ValidationStatus = static_cast<qint8>(child->attributeInt(XmlName::LCS));
        rows.push_back(std::move(row));
    }
}

void reorderValues(KernelValueSet& row, bool grouped)
{
    // Columns compare as text, so "C10" precedes "C2".
    auto byColumn = [](const KernelValue& a, const KernelValue& b) { return a.column < b.column; };
    if (!grouped) {
        std::sort(row.values.begin(), row.values.end(), byColumn);
        return;
    }
    std::vector<KernelValue> rest = row.values;
    std::sort(rest.begin(), rest.end(), byColumn);
    row.values.clear();
    // Each pass takes out the cells with one bit, so a cell with several roles goes to the first
    // that fits: usage 3, key and e-mail, lands among the keys. Columns stay sorted within each
    // group, and cells without a role come last.
    for (int bit : {UsageKey, UsageSecondKey, UsageGroup, UsageEmail}) {
        for (auto it = rest.begin(); it != rest.end();) {
            if (it->usage & bit) {
                row.values.push_back(std::move(*it));
                it = rest.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (KernelValue& v : rest)
        row.values.push_back(std::move(v));
}

QString rowEmail(const KernelValueSet& row)
{
    for (const KernelValue& v : row.values) {
        if (v.usage & UsageEmail)
            return v.display;
    }
    return QString();
}

// Keeps cells sharing at least one bit with the mask: mask 6 keeps both kinds of key, mask 0 none.
// The result does not take over selected or email.
KernelValueSet filteredRow(const KernelValueSet& row, int mask)
{
    KernelValueSet out;
    for (const KernelValue& v : row.values) {
        if (v.usage & mask)
            out.values.push_back(v);
    }
    return out;
}

bool matchesKeys(const KernelValueSet& row, const QStringList& texts, bool tolerateEmail)
{
    int index = 0;
    for (const KernelValue& v : row.values) {
        if (!(v.usage & UsageKey))
            continue;
        if (index >= texts.size())
            return false;
        // The index advances on a tolerated mismatch too, so later keys stay aligned with their
        // texts. Texts left over after the last key are ignored.
        const bool equal = v.display == texts.at(index++);
        if (!equal && !(tolerateEmail && (v.usage & UsageEmail)))
            return false;
    }
    return true;
}

} // namespace KS
