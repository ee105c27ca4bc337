/*
 * Holds a workbook, a sheet, a frame and a shown view together so that a test can fill cells,
 * refresh and inspect either the laid-out records or a rendered picture. HookWorkbook answers the
 * grid's questions from maps that the test fills beforehand, and it logs notifications and paints
 * for the test to read afterwards. Keys are (column, row) throughout, and a cell with no entry
 * gets a default-constructed answer. Cell changes made after GridFixture is built need
 * view->refresh() before the panes are read; shot() does that itself.
 */
#pragma once

// Small fixtures of the grid tests: a frame standing in for the workbook frame,
// a workbook that answers the control hooks as the questionnaire model will,
// and helpers that fill cells and save screenshots.

#include "core/number/units.h"
#include "sheet/store/custom_cell_info.h"
#include "sheet/workbook/sheet.h"
#include "sheet/workbook/workbook.h"
#include "ui/sheetview/sheet_view.h"

#include <QDir>
#include <QImage>
#include <QMap>
#include <QPainter>
#include <QPair>
#include <QSet>
#include <QString>
#include <memory>

namespace GridTest {

using namespace KS;

// Plain members stand in for real scroll bars: a test sets lock to choose the lock count the view
// reads, and checks the other two after the view has called back.
class Frame : public ISheetViewFrame
{
public:
    int updateLockCount() const override { return lock; }
    void updateScrollBars() override { ++scrollBarUpdates; }
    void setScrollBarsVisible(bool visible) override { barsVisible = visible; }

    int lock = 0;
    int scrollBarUpdates = 0;
    bool barsVisible = true;
};

// The control kind a cell reports, through the sheet's cell information.
class ControlInfo : public CCustomCellInfo
{
public:
    explicit ControlInfo(int kind) : m_kind(kind) {}
    int controlKind() const override { return m_kind; }
    // The copy carries the kind, so a cloned cell information reports the same control as its
    // source.
    CCustomCellInfo* clone() const override { return new ControlInfo(m_kind); }
    bool isAnswerCell() const override { return true; }
    // Returning false leaves the passed value untouched, so these cells offer no default.
    bool defaultValue(CValue&) const override { return false; }

private:
    int m_kind;
};

class ActionSheet : public CSheet
{
public:
    explicit ActionSheet(CWorkbook* book) : CSheet(book) {}
    bool hasCellActions(int column, int row) const override
    {
        return actions.contains(QPair<int, int>(column, row));
    }
    // Pairs are (column, row): inserting {3, 4} gives cell C4 actions.
    QSet<QPair<int, int>> actions;
};

// Answers the grid's hooks from tables keyed by (column, row).
class HookWorkbook : public CWorkbook
{
public:
    using Key = QPair<int, int>;
    using CWorkbook::CWorkbook;

    // Tests cast the fixture's sheet down to ActionSheet to reach its actions, so an override in a
    // derived workbook has to return that class or one derived from it.
    CSheet* createSheet() override { return new ActionSheet(this); }

    std::pair<int, int> radioGroupState(CSheet*, int column, int row) override
    {
        const RadioGroupItems items = radios.value(Key(column, row));
        // A cell missing from both maps reports 0 items in 1 column; setting only radios gives a
        // single-column group.
        return {int(items.items.size()), radioColumns.value(Key(column, row), 1)};
    }
    RadioGroupItems radioGroupItems(CSheet*, int column, int row) override
    {
        return radios.value(Key(column, row));
    }
    CheckBoxState checkBoxState(CSheet*, int column, int row) override
    {
        return checks.value(Key(column, row));
    }
    ScrollBarState scrollBarState(CSheet*, int column, int row) override
    {
        return bars.value(Key(column, row));
    }
    std::vector<QRect> attachmentPartRects(CSheet*, int, int, const QRect& rect, int, const QFont&) override
    {
        // Two halves: a name part and a button part.
        const int half = rect.width() / 2;
        // The second part takes the remainder of the division, so the two tile the cell with no
        // gap: a width of 85 splits into 42 and 43.
        return {QRect(rect.left(), rect.top(), half, rect.height()),
                QRect(rect.left() + half, rect.top(), rect.width() - half, rect.height())};
    }
    void paintCellControl(QPainter* painter, QFont*, const QRect& rect, CSheet*, int, int, int) override
    {
        // The counter tells a test that the hook ran, and the plain green fill, two pixels inside
        // the cell on each side, lets it find the control in a picture.
        ++controlPaints;
        painter->fillRect(rect.adjusted(2, 2, -2, -2), QColor(0x00, 0x80, 0x00));
    }
    bool showsCellMarks() const override { return marks; }
    void activeSheetChanged(CSheet* sheet, bool flag) override
    {
        notifications.push_back(flag);
        // The base class still runs after the flag is logged, so recording does not replace the
        // normal handling.
        CWorkbook::activeSheetChanged(sheet, flag);
    }
    bool headerItemChanged(CHeaderModel* model, int index) override
    {
        // The model pointer is stored as it is, so entries are only good for comparison once that
        // model is gone.
        headerChanges.push_back({model, index});
        return true;
    }

    QMap<Key, RadioGroupItems> radios;
    QMap<Key, int> radioColumns;
    QMap<Key, CheckBoxState> checks;
    QMap<Key, ScrollBarState> bars;
    bool marks = true;
    int controlPaints = 0;
    std::vector<bool> notifications;
    std::vector<std::pair<CHeaderModel*, int>> headerChanges;
};

inline void setControl(CSheet* sheet, int column, int row, int kind)
{
    CCustomCellInfo* info = new ControlInfo(kind);
    sheet->cell(column, row).setCellInfo(info);
}

inline void setText(CSheet* sheet, int column, int row, const QString& text)
{
    sheet->cell(column, row).setValue(CValue(text));
}

inline void setNumber(CSheet* sheet, int column, int row, double number)
{
    CValue value;
    value.setNumber(number);
    sheet->cell(column, row).setValue(value);
}

inline void applyStyle(CSheet* sheet, int column, int row, const CellStyle& style)
{
    sheet->cell(column, row).applyStyle(style, true);
}

// The default colour is opaque black as ARGB. Passing hasColour as false still stores rgb, but
// marks the side as having no colour of its own.
inline BorderSide side(BorderLineStyle style, QRgb colour = 0xFF000000, bool hasColour = true)
{
    BorderSide s;
    s.lineStyle = style;
    s.rgb = colour;
    s.hasColor = hasColour ? 1 : 0;
    return s;
}

// A workbook of one sheet shown in an 800 x 600 grid with its frame.
struct GridFixture
{
    GridFixture()
    {
        sheet = book.insertSheet("Sheet1", -1);
        view = std::make_unique<CSheetView>(&book);
        // The frame is attached before the first show and refresh, so that the view already has
        // its lock count and scroll bar calls to work with.
        view->setFrame(&frame);
        view->resize(800, 600);
        view->show();
        view->refresh();
    }
    // The index is not checked: it must be a pane that the view has laid out.
    const SheetPane& pane(int i = 0) const { return view->panes()[size_t(i)]; }
    // The matrix record of a cell in pane 0, not the merged-area one.
    const CellPaintRecord& raw(int column, int row) const
    {
        const SheetPane& p = pane();
        for (int mr = 1; mr < p.rowCount; ++mr) {
            for (int mc = 1; mc < p.columnCount; ++mc) {
                const CellPaintRecord& r = *p.record(mc, mr);
                if (r.column == column && r.row == row)
                    return r;
            }
        }
        static const CellPaintRecord none;
        return none;
    }
    // Returned by value: a test can alter the copy and pass it to applyStyle without changing the
    // cached default.
    CellStyle style() const { return book.styleCache().defaultStyle; }
    QImage shot();

    HookWorkbook book;
    CSheet* sheet = nullptr;
    Frame frame;
    // Declared last so that it is destroyed first, while the book and the frame it points to still
    // exist.
    std::unique_ptr<CSheetView> view;
};

inline QString screenshotDir()
{
    // The temporary directory is used only when the variable is not set. The folder is created on
    // each call, so callers can save straight into it.
    const QString dir = qEnvironmentVariable("KS_TEST_BUILD_DIR", QDir::tempPath()) + "/screenshots";
    QDir().mkpath(dir);
    return dir;
}

// The view's picture at its own size, one device pixel per pixel.
inline QImage grabView(CSheetView& view)
{
    // RGB32 drops the alpha channel, so pixels compare as opaque colours whatever format the
    // pixmap had.
    return view.renderToPixmap(0, 1.0).toImage().convertToFormat(QImage::Format_RGB32);
}

inline QImage GridFixture::shot()
{
    // Refreshing first brings cell changes made since the last layout into the picture.
    view->refresh();
    return grabView(*view);
}

} // namespace GridTest
