#pragma once

#include "sheet/drawing/base_drawing.h"
#include "sheet/value/value.h"

#include <QSet>
#include <QString>
#include <vector>

namespace KS {

class CPivotTable;
class CWorkbook;
struct PivotField;

// An entry of a filter's item list.
struct PivotFilterItem
{
    QString text;
    qint32 itemIndex = 0;
    bool shown = true;
};

// The filter of one row, column or page field of a pivot table. An empty set
// shows every item.
class CPivotFieldFilter
{
public:
    CPivotFieldFilter(CPivotTable* table, quint32 fieldIndex) : table(table), fieldIndex(fieldIndex) {}

    std::vector<PivotFilterItem> items() const;
    // Keeps the shown entries and lays the table out again inside a workbook update.
    void setItems(const std::vector<PivotFilterItem>& items, bool multipleItemSelectionAllowed);
    void setItems(const std::vector<PivotFilterItem>& items);
    void relayout();
    PivotField* pivotField() const;
    CWorkbook* workbook() const;
    // What the value cell of a page field shows.
    CValue caption() const;

    CPivotTable* table;
    quint32 fieldIndex;
    QSet<qint32> shownItems;
};

// The grey box drawn over a pivot table whose layout failed. A table may
// reach over hundreds of thousands of rows: the box is painted straight into
// the painter, only where the painter's clip lets it show, so that a paint
// costs what is visible.
class CInvalidPivotDrawing : public CBaseDrawing
{
public:
    CInvalidPivotDrawing(CSheet* sheet, const CellRange& location);
    ~CInvalidPivotDrawing() override;

    // The reason written on the box.
    void render(const QString& text);
    void paint(QPainter* painter, const QRect& target) override;

    QString text;
};

// The hover text of a pivot cell: the title in bold and the body below it.
QString pivotHintHtml(const QString& title, const QString& body);

} // namespace KS
