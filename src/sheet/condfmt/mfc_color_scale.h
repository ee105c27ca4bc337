/*
 * Declares two conditional-format rules that turn a cell's number into something to draw: the
 * colour scale returns a background colour, and the data bar fills in a geometry record. Both
 * derive from CMFCRule and hold their thresholds through unique_ptr, which rules out implicit
 * copying, so a duplicate has to go through clone or copyFrom. A threshold is built with its
 * owning rule and uses it to reach the workbook and the values collected by the block.
 */
#pragma once

#include "sheet/condfmt/mfc_rule.h"
#include "sheet/style/cell_render_style.h"

namespace KS {

class CMFCRuleColorScaleObject : public CMFCRuleObject
{
public:
    using CMFCRuleObject::CMFCRuleObject;
    // unique_ptr results cannot be covariant, so the copy comes back as the base type and a caller
    // that needs the derived one has to downcast, as CMFCRuleIconSet::copyFrom does with its
    // thresholds.
    std::unique_ptr<CMFCRuleObject> clone(CMFCRule* owner) const override;
    void writeXml(CXmlWriter& writer) const;
};

// A background colour interpolated between two or three stops.
class CMFCRuleColorScale : public CMFCRule
{
public:
    explicit CMFCRuleColorScale(CConditionalFormattingBlock* owner) : CMFCRule(owner) {}
    ~CMFCRuleColorScale() override;

    Kind kind() const override { return ColorScale; }
    void copyFrom(const CMFCRule& other) override;
    std::unique_ptr<CMFCRule> clone(CConditionalFormattingBlock* owner = nullptr) const override;
    void shiftReferences(const CellRange& area, int count) override;
    bool readXml(const CSAXElement& element, bool x14, const std::vector<CDifferentialStyle>& dxfs,
                 const QVector<QColor>& palette, const QVector<QColor>& theme, QString& error) override;
    void writeXml(CXmlWriter& writer, const ConditionalFormatWriterContext& context) const override;
    // Nothing goes into the extension part, so writeXml alone carries a colour scale and its stops
    // need no x14 flag.
    void writeExtension(CXmlWriter&) const override {}

    // Invalid when the scale has fewer than two stops.
    QColor colorAt(const Cell& cell, double x) const;

    std::vector<std::unique_ptr<CMFCRuleColorScaleObject>> objects;
    std::vector<QColor> colors;
};

class CMFCRuleDataBarObject : public CMFCRuleObject
{
public:
    using CMFCRuleObject::CMFCRuleObject;
    std::unique_ptr<CMFCRuleObject> clone(CMFCRule* owner) const override;
    // x14: the extension form, with the value in an xm:f child.
    void writeXml(CXmlWriter& writer, bool x14) const;
};

enum DataBarAxisPosition : quint8
{
    AxisAutomatic = 0,
    AxisMiddle = 1,
    AxisNone = 2,
};

enum DataBarDirection : quint8
{
    DirectionContext = 0,
    DirectionLeftToRight = 1,
    DirectionRightToLeft = 2,
};

// A bar whose length follows the value, optionally around an axis.
class CMFCRuleDataBar : public CMFCRule
{
public:
    explicit CMFCRuleDataBar(CConditionalFormattingBlock* owner);
    ~CMFCRuleDataBar() override;

    Kind kind() const override { return DataBar; }
    void copyFrom(const CMFCRule& other) override;
    std::unique_ptr<CMFCRule> clone(CConditionalFormattingBlock* owner = nullptr) const override;
    void shiftReferences(const CellRange& area, int count) override;
    bool readXml(const CSAXElement& element, bool x14, const std::vector<CDifferentialStyle>& dxfs,
                 const QVector<QColor>& palette, const QVector<QColor>& theme, QString& error) override;
    void writeXml(CXmlWriter& writer, const ConditionalFormatWriterContext& context) const override;
    void writeExtension(CXmlWriter& writer) const override;

    void geometry(const Cell& cell, DataBarGeometry& out, double x) const;

    // The end points refer back to the rule they were built with, so one must not be moved to
    // another rule; clone it with the new owner.
    std::unique_ptr<CMFCRuleDataBarObject> minimum;
    std::unique_ptr<CMFCRuleDataBarObject> maximum;
    QColor fillColor;
    QColor borderColor;
    QColor negativeFillColor;
    QColor negativeBorderColor;
    QColor axisColor;
    // Both lengths start at the SpreadsheetML defaults.
    int minLength = 10;
    int maxLength = 90;
    QString id;
    bool showValue = true;
    bool border = false;
    bool gradient = true;
    bool negativeBarColorSameAsPositive = false;
    bool negativeBarBorderColorSameAsPositive = true;
    // Held as plain quint8, so the type does not confine this field or direction to the
    // enumerators.
    quint8 axisPosition = AxisAutomatic;
    quint8 direction = DirectionContext;
};

QString dataBarAxisPositionName(int position);
QString dataBarDirectionName(int direction);

} // namespace KS
