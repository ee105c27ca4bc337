#pragma once

#include "sheet/condfmt/mfc_rule.h"

namespace KS {

// Icon-set types, in the order of their names.
using IconSetType = quint8;
constexpr int kIconSetTypeCount = 20;
// "3TrafficLights1" for an absent or unknown name.
IconSetType parseIconSetType(const QString& name);
QString iconSetTypeName(int type);
int iconCount(int type);

class CMFCRuleIconSetObject : public CMFCRuleObject
{
public:
    explicit CMFCRuleIconSetObject(CMFCRule* owner) : CMFCRuleObject(owner) { type = CfvoPercent; }

    void copyFrom(const CMFCRuleObject& other) override;
    std::unique_ptr<CMFCRuleObject> clone(CMFCRule* owner) const override;
    bool readXml(const CSAXElement& element, bool x14, QString& error) override;
    bool inclusive() const override { return gte; }

    qint8 iconId = -1; // within customIconSet, 0 the lowest band; -1 none
    IconSetType customIconSet = 0;
    bool gte = true;
};

// Sorts a number into three to five bands, each with its picture.
class CMFCRuleIconSet : public CMFCRule
{
public:
    // Thresholds and positions are signed 8-bit values.
    static constexpr int kMaxThresholds = 127;

    explicit CMFCRuleIconSet(CConditionalFormattingBlock* owner) : CMFCRule(owner) {}
    ~CMFCRuleIconSet() override;

    Kind kind() const override { return IconSet; }
    void copyFrom(const CMFCRule& other) override;
    std::unique_ptr<CMFCRule> clone(CConditionalFormattingBlock* owner = nullptr) const override;
    void shiftReferences(const CellRange& area, int count) override;
    bool readXml(const CSAXElement& element, bool x14, const std::vector<CDifferentialStyle>& dxfs,
                 const QVector<QColor>& palette, const QVector<QColor>& theme, QString& error) override;
    void writeXml(CXmlWriter& writer, const ConditionalFormatWriterContext& context) const override;
    void writeExtension(CXmlWriter& writer) const override;

    // The icon position for the number (-1: none), with the set of the picture
    // and whether the value text is hidden.
    qint8 evaluate(const Cell& cell, double x, IconSetType& set, bool& hideValue) const;

    IconSetType iconSetType = 3;
    bool reverse = false;
    bool showValue = true;
    bool custom = false;
    std::vector<std::unique_ptr<CMFCRuleIconSetObject>> thresholds;

private:
    void writeThresholds(CXmlWriter& writer, bool x14) const;
    qint8 customPosition(const CMFCRuleIconSetObject& threshold, IconSetType& set) const;
};

} // namespace KS
