#pragma once

#include "sheet/value/cell_address.h"
#include "ui/kit/text/auto_complete_text_edit.h"
#include "ui/sheetview/editors/pivot_filter_popup.h"

#include <QComboBox>
#include <QDateEdit>
#include <QTimeEdit>

namespace KS {

class CWorkbook;

// What the grid asks of each of its in-place editors.
class IInplaceEditInterface
{
public:
    virtual ~IInplaceEditInterface() = default;
    virtual QString text() const = 0;
    virtual void setText(const QString& text) = 0;
    // Shows the editor over the cell rectangle (grid coordinates) with the focus.
    virtual void openEditor(const QString& text, const QRect& rect, bool openPopup) = 0;
    virtual void clear() = 0;
    // Editors other than the text one keep their arrow keys and have no cursor
    // to move.
    virtual void moveCursorToEnd() {}
    // Whether an arrow key would leave the text.
    virtual bool isAtEdge(int) const { return false; }
    virtual QWidget* widget() = 0;

    Cell cell;
    bool opening = false;
    bool internalChange = false;
};

// The multi-line text editor; grows over the neighbouring cells as the text grows.
class CInplaceEdit : public KSUI::AutoCompleteTextEdit, public IInplaceEditInterface
{
    Q_OBJECT

public:
    explicit CInplaceEdit(QWidget* grid);

    QString text() const override;
    void setText(const QString& text) override;
    void openEditor(const QString& text, const QRect& rect, bool openPopup) override;
    void clear() override;
    void moveCursorToEnd() override;
    bool isAtEdge(int key) const override;
    QWidget* widget() override { return this; }
    void setWrap(QTextEdit::LineWrapMode mode);

public slots:
    void resizeToFitContent();

private:
    bool m_wrap = false;
    bool m_resizeReady = false;
};

class CInplaceCombo : public QComboBox, public IInplaceEditInterface
{
    Q_OBJECT

public:
    explicit CInplaceCombo(QWidget* grid);

    QString text() const override;
    void setText(const QString& text) override;
    void openEditor(const QString& text, const QRect& rect, bool openPopup) override;
    void clear() override;
    QWidget* widget() override { return this; }
    void hidePopup() override;

public slots:
    void onCurrentTextChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Set while the list opened by a press on the grid waits for that press's release.
    bool m_keepOpenOnRelease = false;
};

class CInplaceDate : public QDateEdit, public IInplaceEditInterface
{
    Q_OBJECT

public:
    CInplaceDate(QWidget* grid, CWorkbook* workbook);

    QString text() const override;
    void setText(const QString& text) override;
    void openEditor(const QString& text, const QRect& rect, bool openPopup) override;
    void clear() override;
    QWidget* widget() override { return this; }

public slots:
    void onUserDateChanged(const QDate& date);
    void onDayPicked(const QDate& date);

private:
    void showCalendarBelow();

    CWorkbook* m_workbook;
};

class CInplaceTime : public QTimeEdit, public IInplaceEditInterface
{
public:
    explicit CInplaceTime(QWidget* grid);

    QString text() const override;
    void setText(const QString& text) override;
    void openEditor(const QString& text, const QRect& rect, bool openPopup) override;
    void clear() override;
    QWidget* widget() override { return this; }
};

// The pivot filter popup as the editor of a pivot button cell.
class CInplacePageFilter : public CPivotFilterPopup, public IInplaceEditInterface
{
public:
    explicit CInplacePageFilter(QWidget* grid);

    QString text() const override { return QString(); }
    void setText(const QString&) override {}
    void openEditor(const QString& text, const QRect& rect, bool openPopup) override;
    void clear() override;
    QWidget* widget() override { return this; }
};

} // namespace KS
