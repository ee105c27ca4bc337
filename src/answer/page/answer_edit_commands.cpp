// The answer page's edit commands: undo and redo, copy and paste, and the dump.
#include "answer/page/answer_page.h"

#include "core/ui/message_box.h"
#include "core/ui/wait_cursor.h"
#include "qst/package/qst_document.h"
#include "qst/qst_dump.h"
#include "qst/qst_workbook.h"
#include "qst/undo/cancel_manager.h"
#include "sheet/clipboard/clipboard_manager.h"
#include "sheet/workbook/sheet.h"

#include <QFileInfo>

namespace KSUI {

// The cancel manager carries out the step. updateActions() comes last because a step can change
// which commands apply.
void AnswerPage::undo()
{
    KSUI::CWaitCursor wait;
    wait.show();
    document->cancelManager().undo();
    updateActions(true, false);
}

void AnswerPage::redo()
{
    KSUI::CWaitCursor wait;
    wait.show();
    document->cancelManager().redo();
    updateActions(true, false);
}

void AnswerPage::resetHistory(bool markModified)
{
    document->cancelManager().reset(markModified);
}

void AnswerPage::copySelection()
{
    // The order matters: the workbook is asked for its update count only once documentOpen() has
    // held. An open cell editor or a running update batch also stops the copy, without a message.
    if (editorOpen() || !documentOpen() || document->workbook()->updateCount() > 0)
        return;
    KS::CSheet* sheet = document->workbook()->activeSheet();
    if (!sheet || !sheet->allowCopyToClipboard)
        return;
    QString message;
    // A failed copy that brings no message stays silent.
    if (!KS::CClipboardManager::copySelection(sheet, message) && !message.isEmpty())
        showErrorBox(this, message);
}

void AnswerPage::pasteSelection(bool special)
{
    if (editorOpen() || !documentOpen() || document->workbook()->updateCount() > 0)
        return;
    if (KS::CSheet* sheet = document->workbook()->activeSheet())
        document->workbook()->pasteAtSelection(sheet, special);
    // Runs even when no sheet is active and nothing was pasted.
    updateActions(true, false);
}

void AnswerPage::dumpWorkbook()
{
    if (!documentOpen())
        return;
    // The commands stay off while the dump runs. Both outcomes reach the updateActions() call at
    // the end, so keep any new exit above this line or restore the actions there.
    updateActions(false, false);
    QString errorText;
    // The inner block destroys the wait cursor and the dump manager before an error box can open.
    bool done;
    {
        KSUI::CWaitCursor wait;
        wait.show();
        KS::CQstWorkbook* workbook = document->workbook();
        KS::CQstDumpManager dump(workbook, workbook->culture(), KS::LanguageFR, KS::LanguageEN, true, true,
                                 false);
        // absolutePath() drops the file name, so the dump lands in the folder that holds the log:
        // /var/ks/app.log gives /var/ks.
        done = dump.dump(QFileInfo(logPath).absolutePath(), QStringLiteral("Answer"), QStringLiteral(".dump"),
                         0xffff, errorText);
    }
    if (!done)
        showErrorBox(this, errorText);
    updateActions(true, false);
}

} // namespace KSUI
