/*
 * Chooses an icon for a number by comparing it with ordered thresholds, and reads, copies and
 * writes the rule that does so. readXml fills the thresholds and, for a custom rule, attaches a
 * set and picture to them; evaluate then walks them from the top and returns an icon position. Set
 * types are indices into one static table, which supplies the names for the XML and the icon
 * counts for the position arithmetic. writeXml and writeExtension share writeThresholds, which
 * puts the value in a different place for each form.
 */
#include "sheet/condfmt/mfc_icon_set.h"

#include "core/xml/sax_element.h"
#include "core/xml/xml_writer.h"
#include "sheet/condfmt/conditional_formatting_block.h"

namespace KS {

namespace {

struct IconSetEntry
{
    QString name;
    int icons;
};

// The index is the IconSetType value, so the entries must keep this order. The icon count cannot
// be told from the order: type 16 is 5Quarters with 5 icons, type 17 is 3Stars with 3.
const IconSetEntry* iconSetTable()
{
    static const IconSetEntry table[kIconSetTypeCount] = {
        {QStringLiteral("3Arrows"), 3},         {QStringLiteral("3ArrowsGray"), 3},
        {QStringLiteral("3Flags"), 3},          {QStringLiteral("3TrafficLights1"), 3},
        {QStringLiteral("3TrafficLights2"), 3}, {QStringLiteral("3Signs"), 3},
        {QStringLiteral("3Symbols"), 3},        {QStringLiteral("3Symbols2"), 3},
        {QStringLiteral("4Arrows"), 4},         {QStringLiteral("4ArrowsGray"), 4},
        {QStringLiteral("4RedToBlack"), 4},     {QStringLiteral("4Rating"), 4},
        {QStringLiteral("4TrafficLights"), 4},  {QStringLiteral("5Arrows"), 5},
        {QStringLiteral("5ArrowsGray"), 5},     {QStringLiteral("5Rating"), 5},
        {QStringLiteral("5Quarters"), 5},       {QStringLiteral("3Stars"), 3},
        {QStringLiteral("3Triangles"), 3},      {QStringLiteral("5Boxes"), 5},
    };
    return table;
}

// Index of 3TrafficLights1 in the table; it has to change if the entries before it move.
constexpr IconSetType kDefaultIconSet = 3;

} // namespace

IconSetType parseIconSetType(const QString& name)
{
    for (int i = 0; i < kIconSetTypeCount; ++i) {
        if (iconSetTable()[i].name == name)
            return IconSetType(i);
    }
    return kDefaultIconSet;
}

QString iconSetTypeName(int type)
{
    return type >= 0 && type < kIconSetTypeCount ? iconSetTable()[type].name : QString();
}

int iconCount(int type)
{
    return type >= 0 && type < kIconSetTypeCount ? iconSetTable()[type].icons : 0;
}

// other must be a CMFCRuleIconSetObject, as the cast is unchecked.
void CMFCRuleIconSetObject::copyFrom(const CMFCRuleObject& other)
{
    CMFCRuleObject::copyFrom(other);
    const auto& source = static_cast<const CMFCRuleIconSetObject&>(other);
    iconId = source.iconId;
    customIconSet = source.customIconSet;
    gte = source.gte;
}

std::unique_ptr<CMFCRuleObject> CMFCRuleIconSetObject::clone(CMFCRule* owner) const
{
    auto copy = std::make_unique<CMFCRuleIconSetObject>(owner);
    copy->copyFrom(*this);
    return copy;
}

// The picture is not part of the cfvo element, so it is reset here and CMFCRuleIconSet::readXml
// fills it in later from cfIcon. A missing gte means inclusive.
bool CMFCRuleIconSetObject::readXml(const CSAXElement& element, bool x14, QString& error)
{
    if (!CMFCRuleObject::readXml(element, x14, error))
        return false;
    gte = element.attributeBool(QStringLiteral("gte"), true);
    iconId = -1;
    customIconSet = 0;
    return true;
}

// Destroys the thresholds from last to first, an order the vector's own destructor does not
// promise.
CMFCRuleIconSet::~CMFCRuleIconSet()
{
    while (!thresholds.empty())
        thresholds.pop_back();
}

void CMFCRuleIconSet::copyFrom(const CMFCRule& other)
{
    CMFCRule::copyFrom(other);
    const auto& source = static_cast<const CMFCRuleIconSet&>(other);
    iconSetType = source.iconSetType;
    reverse = source.reverse;
    showValue = source.showValue;
    custom = source.custom;
    thresholds.clear();
    for (const auto& threshold : source.thresholds) {
        // Cloning with this as owner ties the copy to the new rule, so its formula and value range
        // come from the new rule's block. The downcast below holds because
        // CMFCRuleIconSetObject::clone builds that type.
        std::unique_ptr<CMFCRuleObject> copy = threshold->clone(this);
        thresholds.emplace_back(static_cast<CMFCRuleIconSetObject*>(copy.release()));
    }
}

std::unique_ptr<CMFCRule> CMFCRuleIconSet::clone(CConditionalFormattingBlock* owner) const
{
    // A null owner keeps the copy in the source's block. The block must be set before copyFrom,
    // which looks up the workbook through it when it clones formulas.
    auto copy = std::make_unique<CMFCRuleIconSet>(owner ? owner : block);
    copy->copyFrom(*this);
    return copy;
}

void CMFCRuleIconSet::shiftReferences(const CellRange& area, int count)
{
    for (const auto& threshold : thresholds)
        threshold->shiftReferences(area, count);
}

// The first pass turns cfvo elements into thresholds and the second attaches the cfIcon pictures,
// so the two are paired by ordinal, however they are interleaved. A failure while reading
// thresholds leaves the list empty, not half filled.
bool CMFCRuleIconSet::readXml(const CSAXElement& element, bool x14, const std::vector<CDifferentialStyle>&,
                              const QVector<QColor>&, const QVector<QColor>&, QString& error)
{
    thresholds.clear();
    hasExtension = x14;
    readPriority(element);
    if (element.children.size() != 1) {
        error = QStringLiteral("Invalid file, only one child allowed for ") + QStringLiteral("iconSet");
        return false;
    }
    const CSAXElement& set = *element.children.front();
    custom = set.attributeBool(QStringLiteral("custom"), false);
    // A custom rule has no single set, so 0 is only a filler and the thresholds name their own.
    iconSetType = custom ? 0 : parseIconSetType(set.attributeValue(QStringLiteral("iconSet")));
    showValue = set.attributeBool(QStringLiteral("showValue"), true);
    reverse = set.attributeBool(QStringLiteral("reverse"), false);
    for (const auto& child : set.children) {
        if (child->name != QLatin1String("cfvo"))
            continue;
        if (int(thresholds.size()) >= kMaxThresholds) {
            error = QStringLiteral("Invalid file, more than %1 thresholds for iconSet").arg(kMaxThresholds);
            thresholds.clear();
            return false;
        }
        auto threshold = std::make_unique<CMFCRuleIconSetObject>(this);
        if (!threshold->readXml(*child, x14, error)) {
            thresholds.clear();
            return false;
        }
        thresholds.push_back(std::move(threshold));
    }
    if (!custom)
        return true;
    size_t k = 0;
    for (const auto& child : set.children) {
        if (child->name != QLatin1String("cfIcon"))
            continue;
        // Pictures beyond the thresholds have nothing to fill.
        if (k >= thresholds.size())
            break;
        CMFCRuleIconSetObject& threshold = *thresholds[k++];
        const QString name = child->attributeValue(QStringLiteral("iconSet"));
        // Kept as a negative iconId, which writeExtension turns back into NoIcons.
        if (name == QLatin1String("NoIcons")) {
            threshold.customIconSet = kDefaultIconSet;
            threshold.iconId = -1;
        } else {
            threshold.customIconSet = parseIconSetType(name);
            threshold.iconId = qint8(child->attributeInt(QStringLiteral("iconId"), 0));
        }
    }
    return true;
}

void CMFCRuleIconSet::writeXml(CXmlWriter& writer, const ConditionalFormatWriterContext&) const
{
    writer.writeAttribute(QStringLiteral("type"), QStringLiteral("iconSet"));
    writer.writeAttributeInt(QStringLiteral("priority"), priority);
    writer.writeStartElement(QStringLiteral("iconSet"));
    writer.writeAttribute(QStringLiteral("iconSet"), iconSetTypeName(iconSetType));
    if (!showValue)
        writer.writeAttribute(QStringLiteral("showValue"), QStringLiteral("0"));
    if (reverse)
        writer.writeAttribute(QStringLiteral("reverse"), QStringLiteral("1"));
    writeThresholds(writer, false);
    writer.writeEndElement();
}

// Unlike writeXml, this leaves out the set name of a custom rule and writes one cfIcon per
// threshold, in threshold order, because readXml pairs them by position.
void CMFCRuleIconSet::writeExtension(CXmlWriter& writer) const
{
    writer.writeAttribute(QStringLiteral("type"), QStringLiteral("iconSet"));
    writer.writeAttributeInt(QStringLiteral("priority"), priority);
    writer.writeStartElement(QStringLiteral("iconSet"));
    if (!custom)
        writer.writeAttribute(QStringLiteral("iconSet"), iconSetTypeName(iconSetType));
    if (!showValue)
        writer.writeAttribute(QStringLiteral("showValue"), QStringLiteral("0"));
    if (reverse)
        writer.writeAttribute(QStringLiteral("reverse"), QStringLiteral("1"));
    if (custom)
        writer.writeAttribute(QStringLiteral("custom"), QStringLiteral("1"));
    writeThresholds(writer, true);
    if (custom) {
        for (const auto& threshold : thresholds) {
            writer.writeStartElement(QStringLiteral("cfIcon"));
            if (threshold->iconId < 0) {
                writer.writeAttribute(QStringLiteral("iconSet"), QStringLiteral("NoIcons"));
                writer.writeAttribute(QStringLiteral("iconId"), QStringLiteral("0"));
            } else {
                writer.writeAttribute(QStringLiteral("iconSet"), iconSetTypeName(threshold->customIconSet));
                writer.writeAttributeInt(QStringLiteral("iconId"), threshold->iconId);
            }
            writer.writeEndElement();
        }
    }
    writer.writeEndElement();
}

// Every threshold carries its value, "0" for min and max too.
void CMFCRuleIconSet::writeThresholds(CXmlWriter& writer, bool x14) const
{
    for (const auto& threshold : thresholds) {
        writer.writeStartElement(QStringLiteral("cfvo"));
        writer.writeAttribute(QStringLiteral("type"), cfvoTypeName(threshold->type));
        if (!threshold->gte)
            writer.writeAttribute(QStringLiteral("gte"), QStringLiteral("0"));
        // These are the two places where CMFCRuleObject::readXml looks for the value: the f child
        // for x14, the val attribute otherwise.
        if (x14)
            writePrefixedTextElement(writer, QStringLiteral("xm"), QStringLiteral("f"),
                                     threshold->valueText());
        else
            writer.writeAttribute(QStringLiteral("val"), threshold->valueText());
        writer.writeEndElement();
    }
}

// iconId counts up from the lowest band while positions count down from the top, so the id is
// flipped: in 5Arrows, id 1 becomes 5 - 1 - 1 = 3.
qint8 CMFCRuleIconSet::customPosition(const CMFCRuleIconSetObject& threshold, IconSetType& set) const
{
    set = threshold.customIconSet;
    return qint8(iconCount(set) - 1 - threshold.iconId);
}

qint8 CMFCRuleIconSet::evaluate(const Cell& cell, double x, IconSetType& set, bool& hideValue) const
{
    set = iconSetType;
    hideValue = !showValue;
    const int n = int(thresholds.size());
    // The highest threshold that x reaches wins, so they must be in ascending order. The first is
    // not compared, since whatever fails the others belongs to the lowest band. With inclusive
    // thresholds at 0, 33 and 67 in 3TrafficLights1, x = 80 stops at i = 2 and gives 3 - 1 - 2 =
    // 0, or 2 when reversed; x = 50 stops at i = 1 and gives 1.
    for (int i = n - 1; i >= 1; --i) {
        const CMFCRuleIconSetObject& threshold = *thresholds[size_t(i)];
        double raw = 0;
        // thresholdValue answers 0 for a formula without a numeric result, so that case is caught
        // first and ends the search with no icon, even if a lower threshold would match.
        if (!threshold.rawValue(cell, raw))
            return -1;
        const double t = threshold.thresholdValue(cell);
        if (x > t || (x == t && threshold.gte)) {
            if (custom)
                return customPosition(threshold, set);
            return qint8(reverse ? i : iconCount(iconSetType) - 1 - i);
        }
    }
    // Reached when x passes none of the compared thresholds: in the example above, x = 10 gives 2,
    // or 0 when reversed. A custom rule uses the picture of its first threshold.
    if (custom)
        return n > 0 ? customPosition(*thresholds.front(), set) : qint8(-1);
    return qint8(reverse ? 0 : iconCount(iconSetType) - 1);
}

} // namespace KS
