#pragma once

#include "sheet/formula/formula.h"
#include "sheet/rules/conditional_formula.h"
#include "sheet/style/differential_style.h"
#include "sheet/value/value.h"

#include <QColor>
#include <QHash>
#include <QString>
#include <QVector>
#include <memory>
#include <vector>

namespace KS {

class CConditionalFormattingBlock;
class CConditionalFormula;
class CFormula;
class CFormulaSheet;
class CFormulaWorkbook;
class CSAXElement;
class CSheet;
class CXmlWriter;
struct Cell;
struct CellRange;

// The cfvo types, in the order of their names.
enum CfvoType : quint8
{
    CfvoNum = 0,
    CfvoPercent = 1,
    CfvoFormula = 2,
    CfvoPercentile = 3,
    CfvoMin = 4,
    CfvoMax = 5,
    CfvoAutoMin = 6,
    CfvoAutoMax = 7,
};

QString cfvoTypeName(int type);
// num for a missing or unknown name.
CfvoType parseCfvoType(const QString& name);
// min, max, autoMin and autoMax carry no value.
inline bool cfvoTypeHasValue(int type)
{
    return type < CfvoMin;
}

// A text element under another element-name prefix; the writer's own prefix
// is put back afterwards.
void writePrefixedTextElement(CXmlWriter& writer, const QString& prefix, const QString& name,
                              const QString& text);

// Two computed doubles taken as equal.
bool thresholdsNearlyEqual(double a, double b);

// The differential formats written to the styles part, with their ids; equal
// formats share one id.
class ConditionalFormatWriterContext
{
public:
    // The id of an equal format, -1 when there is none.
    int find(const CDifferentialStyle& format) const;
    // The id of an equal format, added when new.
    int add(const CDifferentialStyle& format);
    const std::vector<CDifferentialStyle>& formats() const { return m_formats; }

private:
    std::vector<CDifferentialStyle> m_formats;
    QMultiHash<quint32, int> m_byHash;
};

// One rule of a conditional-format block.
class CMFCRule
{
public:
    enum Kind : quint8
    {
        Classic,
        ColorScale,
        DataBar,
        IconSet,
    };

    explicit CMFCRule(CConditionalFormattingBlock* owner) : block(owner) {}
    virtual ~CMFCRule();
    CMFCRule(const CMFCRule&) = delete;
    CMFCRule& operator=(const CMFCRule&) = delete;

    virtual Kind kind() const = 0;
    // The other rule is of the same class.
    virtual void copyFrom(const CMFCRule& other);
    // A copy owned by the given block (this rule's block when null).
    virtual std::unique_ptr<CMFCRule> clone(CConditionalFormattingBlock* owner = nullptr) const = 0;
    // The rule's formulas follow rows inserted (count > 0) or deleted at the area.
    virtual void shiftReferences(const CellRange& area, int count) = 0;
    // A cfRule element; x14: from the extension list, values in xm:f children.
    virtual bool readXml(const CSAXElement& element, bool x14, const std::vector<CDifferentialStyle>& dxfs,
                         const QVector<QColor>& palette, const QVector<QColor>& theme, QString& error) = 0;
    // Attributes and children of a cfRule the caller started.
    virtual void writeXml(CXmlWriter& writer, const ConditionalFormatWriterContext& context) const = 0;
    virtual void writeExtension(CXmlWriter& writer) const = 0;
    virtual bool stopIfTrue() const { return false; }
    virtual void setStopIfTrue(bool) {}

    // A negative priority is kept as the largest one.
    void readPriority(const CSAXElement& element);
    CSheet* sheet() const;
    const CFormulaSheet* formulaSheet() const;
    CFormulaWorkbook* workbook() const;

    CConditionalFormattingBlock* block;
    int priority = -1;
    bool hasExtension = false;
};

// One threshold (cfvo) of a colour scale, data bar or icon set.
class CMFCRuleObject
{
public:
    explicit CMFCRuleObject(CMFCRule* owner) : rule(owner) {}
    virtual ~CMFCRuleObject();
    CMFCRuleObject(const CMFCRuleObject&) = delete;
    CMFCRuleObject& operator=(const CMFCRuleObject&) = delete;

    virtual void copyFrom(const CMFCRuleObject& other);
    virtual std::unique_ptr<CMFCRuleObject> clone(CMFCRule* owner) const = 0;
    virtual bool readXml(const CSAXElement& element, bool x14, QString& error);
    // Whether a value equal to the threshold reaches it.
    virtual bool inclusive() const { return true; }

    // The value or the formula's number at the cell; false when the formula
    // gives no number.
    bool rawValue(const Cell& cell, double& out) const;
    double thresholdValue(const Cell& cell) const;
    // 0 when x reaches the threshold, 1 when not, 2 when it cannot be computed.
    int compareWithThreshold(double x, const Cell& cell) const;
    void shiftReferences(const CellRange& area, int count);
    // The value as written: the formula without "=" or the number.
    QString valueText() const;

    CMFCRule* rule;
    std::unique_ptr<CFormula> formula;
    double value = 0;
    quint8 type = CfvoNum;
};

// cellIs and expression rules: a condition and the format it applies.
class CMFCRuleClassic : public CMFCRule
{
public:
    explicit CMFCRuleClassic(CConditionalFormattingBlock* owner);
    ~CMFCRuleClassic() override;

    Kind kind() const override { return Classic; }
    void copyFrom(const CMFCRule& other) override;
    std::unique_ptr<CMFCRule> clone(CConditionalFormattingBlock* owner = nullptr) const override;
    void shiftReferences(const CellRange& area, int count) override;
    bool readXml(const CSAXElement& element, bool x14, const std::vector<CDifferentialStyle>& dxfs,
                 const QVector<QColor>& palette, const QVector<QColor>& theme, QString& error) override;
    void writeXml(CXmlWriter& writer, const ConditionalFormatWriterContext& context) const override;
    void writeExtension(CXmlWriter&) const override {}
    bool stopIfTrue() const override { return m_stopIfTrue; }
    void setStopIfTrue(bool stop) override { m_stopIfTrue = stop; }

    bool evaluate(const Cell& cell, int columnOffset, int rowOffset) const;
    // A questionnaire cell's definition: the format and a copy of the condition.
    void setFromDefinition(const CDifferentialStyle& format, const CConditionalFormula& condition);

    CDifferentialStyle dxf;
    std::unique_ptr<CConditionalFormula> formula;

private:
    bool m_stopIfTrue = false;
};

} // namespace KS
