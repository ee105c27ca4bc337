#pragma once

#include "sheet/clipboard/clipboard_value.h"
#include "sheet/workbook/workbook.h"

#include <functional>

namespace KS {

class CQst;
struct Cell;

// A 32 x 32 picture of the platform's icon for files with the name's suffix,
// cached per suffix; null when it cannot be made.
QPixmap fileTypeIcon(const QString& fileName);

// The label of an input step: the text cut to 17 characters and "..." past 20.
QString undoInputLabel(const Cell& cell, const QString& text);

// What the questionnaire needs of the open session; the application installs
// the provider, which lives above this layer.
struct QstSessionInfo
{
    bool open = false;
    QString email;
    QString instanceName;
    // The "Return Address" setting was validated on this machine.
    bool returnAddressValidated = false;
};

// The workbook of a questionnaire document: its sheets are questionnaire
// sheets and its log lines go to the document's log file.
class CQstWorkbook : public CWorkbook
{
public:
    CQstWorkbook(CQst* owner, const QString& cultureName);
    ~CQstWorkbook() override;

    CQst* qst() const { return m_owner; }
    CSheet* createSheet() override;
    // Writes the line to the document's log file; nothing without one.
    void log(int level, const QString& text) override;
    // The respondent's e-mail address: the session user's, else the validated "Return Address".
    QString userMailAddress() const override;
    // An open session on the questionnaire's own server instance.
    bool checkSession() const override;

    // Typed text, list choices, check boxes and scroll bars: the component's
    // value check and the pattern key decide; an accepted change is one undo step.
    bool acceptCellInput(const Cell& cell, const QString& text, QString& message) override;
    bool acceptListChoice(const Cell& cell, int index, QString& message) override;
    bool acceptCheckBoxInput(const Cell& cell, int state, QString& message) override;
    int acceptScrollBarInput(const Cell& cell, int action, ScrollBarState& state, QString& message,
                             double position) override;
    bool showsCellMarks() const override { return false; }
    int defaultControlKind() const override { return 0; }
    void fillComboBox(const Cell& cell, QObject* editor) override;
    std::pair<int, int> radioGroupState(CSheet* sheet, int column, int row) override;
    RadioGroupItems radioGroupItems(CSheet* sheet, int column, int row) override;
    CheckBoxState checkBoxState(CSheet* sheet, int column, int row) override;
    ScrollBarState scrollBarState(CSheet* sheet, int column, int row) override;
    std::vector<QRect> attachmentPartRects(CSheet* sheet, int column, int row, const QRect& rect,
                                           int zoomPercent, const QFont& font) override;
    bool hasDropDownList(const Cell& cell) const override;
    // The picture or file icon, the attach and save buttons and the file name of an attachment cell.
    void paintCellControl(QPainter* painter, QFont* font, const QRect& rect, CSheet* sheet, int column,
                          int row, int zoomPercent) override;
    // The texts already typed in the cell's pattern column.
    void fillCompleter(const Cell& cell, QObject* editor) override;
    // Forwarded to the cell's attachment or hyperlink component.
    bool attachmentClicked(const Cell& cell, int action, int x, int y) override;
    bool hyperlinkClicked(const Cell& cell) override;
    RangeRef dataSourceAskQst(CSheet* sheet, const QString& name) override;
    void invalidFormula(const QString& text) override;
    // Records the pivot field's filter before the popup changes it.
    void pivotFilterChanged(const Cell& cell, const QString& text) override;
    bool headerItemChanged(CHeaderModel* model, int index) override;
    bool headerChanged(CHeaderModel* model) override;
    // Clearing and pasting answers, each one undo step (qst_clipboard.cpp).
    void clearCells(CSheet* sheet) override;
    void importCells(const Cell& target, int mode) override;
    // Lists the values a paste refused; the answer page installs its dialog.
    std::function<void(const ClipboardValueList&, QWidget*)> refusedValuesCallback;

    static std::function<QstSessionInfo()> sessionProvider;
    static QstSessionInfo session();

    // Set by the host that shows the questionnaire; the picture buttons run them.
    std::function<void()> importExcelCallback;
    std::function<void()> exportExcelCallback;
    std::function<void()> transmitCallback;

private:
    // The pattern key check of a cell in a pattern whose key has components.
    bool checkKey(const Cell& cell, const QString& text, QString& message) const;
    void pushInput(const Cell& cell, const QString& text);

    CQst* m_owner;
};

} // namespace KS
