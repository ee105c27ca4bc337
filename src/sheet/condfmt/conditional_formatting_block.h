#pragma once

#include "sheet/condfmt/mfc_rule.h"
#include "sheet/value/cell_address.h"

#include <memory>
#include <vector>

namespace KS {

class CMFCRuleDataBar;
class CSheetConditionalFormats;

// The ranges of a block with their bounding box.
class CRangeList
{
public:
    void clear();
    int append(const CellRange& range);
    void insert(int index, const CellRange& range);
    void remove(int index);
    void replace(int index, const CellRange& range);
    const CellRange& at(int index) const { return m_ranges[size_t(index)]; }
    int count() const { return int(m_ranges.size()); }
    const std::vector<CellRange>& ranges() const { return m_ranges; }

    // While an update is open the bounds wait for its end.
    void beginUpdate() { ++m_updateDepth; }
    void endUpdate();
    CellAddress boundsFirst() const { return m_boundsFirst; }
    CellAddress boundsLast() const { return m_boundsLast; }

    // Space-separated cells and ranges without a sheet; $ marks are dropped.
    bool readSqref(const QString& text, QString& error);
    QString sqrefText(QChar separator, bool absolute) const;

private:
    void extendBounds(const CellRange& range);
    void recomputeBounds();

    std::vector<CellRange> m_ranges;
    CellAddress m_boundsFirst = 0;
    CellAddress m_boundsLast = 0;
    int m_updateDepth = 0;
};

// One conditionalFormatting element: ranges and their rules in reading order.
class CConditionalFormattingBlock
{
public:
    explicit CConditionalFormattingBlock(CSheetConditionalFormats* owner) : m_owner(owner) {}
    ~CConditionalFormattingBlock();
    CConditionalFormattingBlock(const CConditionalFormattingBlock&) = delete;
    CConditionalFormattingBlock& operator=(const CConditionalFormattingBlock&) = delete;

    std::unique_ptr<CConditionalFormattingBlock> clone(CSheetConditionalFormats* owner) const;
    CSheetConditionalFormats* owner() const { return m_owner; }

    CRangeList& ranges() { return m_ranges; }
    const CRangeList& ranges() const { return m_ranges; }
    int ruleCount() const { return int(m_rules.size()); }
    CMFCRule* ruleAt(int index) const { return m_rules[size_t(index)].get(); }
    void appendRule(std::unique_ptr<CMFCRule> rule);
    CMFCRuleDataBar* findDataBar(const QString& id) const;
    bool hasDataBar() const;
    bool needsExtension() const;

    // Statistics of the numbers in the block's cells, kept until invalidated.
    // The owner's kept results go too: they were made from the old statistics.
    void invalidateStatistics();
    bool statisticsValid() const { return m_statisticsValid; }
    void collectValues();
    double percentileOf(double fraction);
    const std::vector<double>& values() const { return m_values; }
    double minimum() const { return m_minimum; }
    double maximum() const { return m_maximum; }

    // Every range grown over the merges it touches.
    void expandMergedRanges();

    bool readXml(const CSAXElement& element, bool x14, const std::vector<CDifferentialStyle>& dxfs,
                 const QVector<QColor>& palette, const QVector<QColor>& theme, QString& error);
    void writeXml(CXmlWriter& writer, const ConditionalFormatWriterContext& context,
                  bool& needsExtension) const;
    void writeExtension(CXmlWriter& writer, const ConditionalFormatWriterContext& context) const;

    // Ranges follow inserted (count > 0) or deleted rows at the area; with
    // keepFollowing the ranges below keep their rows and formulas stay.
    void shiftRanges(const CellRange& area, int count, bool keepFollowing);
    void shiftRangesOneRow(const CellRange& area, int count, bool keepFollowing);
    void shiftRangesRowBlock(const CellRange& area, int count, bool keepFollowing);

    bool pivot = false;

private:
    CSheetConditionalFormats* m_owner;
    CRangeList m_ranges;
    std::vector<std::unique_ptr<CMFCRule>> m_rules;
    std::vector<double> m_values;
    double m_minimum = 0;
    double m_maximum = 0;
    bool m_statisticsValid = false;
    bool m_valuesSorted = false;
};

} // namespace KS
