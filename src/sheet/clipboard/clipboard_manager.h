#pragma once

#include "sheet/clipboard/clipboard_value.h"
#include "sheet/workbook/workbook.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <vector>

class QIODevice;

namespace KS {

class CExcelMime;
class CQstPatternBuilder;

// The private workbook a paste reads the clipboard into; what its readers log
// lands in the log of the workbook that receives the paste.
class CClipboardTmpWorkbook : public CWorkbook
{
public:
    explicit CClipboardTmpWorkbook(CWorkbook* destination) : m_destination(destination) {}
    void log(int level, const QString& text) override;

private:
    CWorkbook* m_destination;
};

// Moves cells between a workbook and the system clipboard: copy writes the
// internal format and text, paste reads the best representation into values
// aimed at destination cells, and apply writes them. The questionnaire derives
// its own manager to add pattern blocks, undo and answer components.
class CClipboardManager
{
public:
    explicit CClipboardManager(CWorkbook* workbook);
    virtual ~CClipboardManager();
    CClipboardManager(const CClipboardManager&) = delete;
    CClipboardManager& operator=(const CClipboardManager&) = delete;

    // 0 to go on, else a paste result code (11 to 19 are the questionnaire's).
    // The destination may move (a paste below a line it inserted).
    virtual int checkPatternBlockPaste(CSheet* sourceSheet, const CellRange& sourceRange,
                                       CSheet* destinationSheet, CellRange& destinationRange,
                                       CQstPatternBuilder*& block, int& linesAdded, int& lineNumber);
    virtual void recordPasteUndo(CSheet* sheet, const std::vector<Cell>& cells, CQstPatternBuilder* block,
                                 int linesAdded, int lineNumber);
    // external: the data came from another program (text, XLSB, embedded package).
    virtual bool isCellPastable(const Cell& cell, bool external);
    virtual std::unique_ptr<CClipboardValue> createValueFromCell(const Cell& destination, const Cell& source,
                                                                 const CValue& value);
    virtual std::unique_ptr<CClipboardValue> createValueFromText(const Cell& destination,
                                                                 const QString& text);

    static bool copySelection(CSheet* sheet, QString& message);
    static QByteArray writeOwnFormat(CSheet* sheet);
    static void readOwnFormat(CWorkbook* workbook, QIODevice* device);
    // The clipboard text of the sheet's selected range.
    static QString selectionText(CSheet* sheet);

    bool availableFormat(QString& mime) const;
    // A ClipboardResult.
    int readClipboard(const Cell& target, ClipboardValueList& values, bool split);
    // The number of values not applied.
    int applyValues(ClipboardValueList& values, int endMode);

    CWorkbook* workbook() const { return m_workbook; }
    CExcelMime* excelMime() const { return m_mime.get(); }

protected:
    static void writeCellValueRecord(QByteArray& out, const Cell& cell);
    static void writeCellInfoRecord(QByteArray& out, const Cell& cell);
    void markLockedAndConditioned(ClipboardValueList& values);

    CWorkbook* m_workbook;

private:
    int readTextPaste(const Cell& target, ClipboardValueList& values, bool split);
    int readIntoTemporary(const QString& mime, CClipboardTmpWorkbook& book);
    int pasteFromTemporary(const QString& mime, CClipboardTmpWorkbook& book, const Cell& target,
                           ClipboardValueList& values);

    std::unique_ptr<CExcelMime> m_mime;
};

} // namespace KS
