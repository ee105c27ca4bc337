#pragma once

#include "sheet/clipboard/clipboard_manager.h"

class QWidget;

namespace KS {

class CQstComponentDefinition;

// A pasted, cleared or imported value on its way into an answer cell: checked
// and converted for the target's component before it is written.
class CQstClipboardValue : public CClipboardValue
{
public:
    CQstClipboardValue();
    CQstClipboardValue(const Cell& target, const QString& text);
    // A copied attachment cell brings its file's bytes along.
    CQstClipboardValue(const Cell& target, const Cell& source, const CValue& sourceValue);

    void clipboardText() override;
    CCustomCellInfo* attachment() const override;
    void applyToCell() override;

    CQstComponentDefinition* component() const { return m_component; }
    void setComponent(CQstComponentDefinition* component) { m_component = component; }
    // A file path bound for an attachment cell: read only after the respondent agreed.
    bool isAttachmentPath() const;

protected:
    void refuse(const QString& message);

private:
    void readAttachedFile();
    void checkAttachedData();

    CQstComponentDefinition* m_component = nullptr;
};

// The questionnaire's copy and paste rules: answer cells only, pattern blocks
// that match the line structure (adding lines when asked), one undo step.
class CQstClipboardManager : public CClipboardManager
{
public:
    explicit CQstClipboardManager(CWorkbook* workbook);

    int checkPatternBlockPaste(CSheet* sourceSheet, const CellRange& sourceRange, CSheet* targetSheet,
                               CellRange& targetRange, CQstPatternBuilder*& pattern, int& addedLines,
                               int& line) override;
    void recordPasteUndo(CSheet* sheet, const std::vector<Cell>& cells, CQstPatternBuilder* pattern,
                         int addedLines, int line) override;
    bool isCellPastable(const Cell& cell, bool checkNoImport) override;
    std::unique_ptr<CClipboardValue> createValueFromCell(const Cell& target, const Cell& source,
                                                         const CValue& value) override;
    std::unique_ptr<CClipboardValue> createValueFromText(const Cell& target, const QString& text) override;

    // File paths aimed at attachment cells are read only once the respondent
    // agreed, in one question listing every full path; when refused they are
    // taken out of the list. False when some were refused.
    bool confirmAttachmentPaths(ClipboardValueList& values, QWidget* parent);
    // A plain-text paste is one undo step too, over the cells its values aim at.
    void recordTextPasteUndo(const ClipboardValueList& values);

private:
    QWidget* viewWidget() const;

    bool m_textPasteUndo = false;
};

} // namespace KS
