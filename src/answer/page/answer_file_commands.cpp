// The answer page's file commands: opening a package from a file or from the
// server, the recent files, saving and closing.
#include "answer/page/answer_page.h"

#include "answer/dialogs/value_errors_dialog.h"
#include "answer/page/answer_page_services.h"
#include "answer/page/answer_page_settings.h"
#include "answer/transport/answer_sender.h"
#include "app/dialogs/logon_dialogs.h"
#include "app/ks_application.h"
#include "core/file/file_helpers.h"
#include "core/settings/settings.h"
#include "core/ui/message_box.h"
#include "core/ui/wait_cursor.h"
#include "protocol/commands/answer_commands.h"
#include "qst/package/qst_document.h"
#include "qst/package/qst_reader.h"
#include "qst/qst_workbook.h"
#include "qst/undo/cancel_manager.h"
#include "sheet/workbook/workbook_host.h"
#include "ui/sheetview/zoom_trackbar.h"

#include <QAction>
#include <QCloseEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLockFile>
#include <QSettings>
#include <QTextEdit>
#include <QToolButton>

namespace KSUI {

namespace {

// The macro only marks the text for translation. The lookup happens in tr(kQstFilter) at each use,
// since this constant is set before a translator can be installed.
const char* const kQstFilter = QT_TRANSLATE_NOOP("KSUI::AnswerPage", "Korvane Questionnaire (*.qstx)");

} // namespace

// A key that was never written gives an empty string, and existingStartFolder() then picks the
// folder.
QString AnswerPage::lastDir(const char* key) const
{
    return KS::existingStartFolder(KS::appSettings().value(QLatin1String(key)).toString());
}

QString AnswerPage::missingFileText(const QString& path) const
{
    return tr("File ") + QStringLiteral("'%1'").arg(path) + tr(" does not exist anymore.");
}

// Keeps the list newest first and without duplicates: adding c to a, b, c gives c, a, b. Only the
// settings change here; the menu follows when updateRecentFiles() or updateRecentXlsxFiles() runs.
void AnswerPage::addRecentFile(const QString& key, const QString& path)
{
    // Files in the temporary folder are not listed, as they are not expected to last.
    if (path.isEmpty() || KS::isInTempDirectory(path))
        return;
    QSettings& settings = KS::appSettings();
    QStringList list = settings.value(key).toStringList();
    list.removeAll(path);
    list.prepend(path);
    // A loop rather than a single removal, so that a stored list longer than the limit is also cut
    // down to it.
    while (list.size() > maxRecent)
        list.removeLast();
    settings.setValue(key, list);
}

// Changes the settings only, so the caller has to refill the menu afterwards.
void AnswerPage::removeRecent(const QString& key, const QString& path)
{
    QSettings& settings = KS::appSettings();
    QStringList list = settings.value(key).toStringList();
    list.removeAll(path);
    settings.setValue(key, list);
}

// Maps the stored paths by position onto a fixed set of actions. With two paths and five actions,
// actions 0 and 1 are shown and 2 to 4 hidden; paths beyond the last action are not shown.
static void fillRecentActions(const QList<QAction*>& actions, const char* key)
{
    const QStringList list = KS::appSettings().value(QLatin1String(key)).toStringList();
    for (int i = 0; i < actions.size(); ++i) {
        QAction* act = actions[i];
        if (i < list.size()) {
            act->setText(QFileInfo(list[i]).fileName());
            // The full path is what openRecent() and importRecentXlsx() read back, because the
            // visible text holds only the file name.
            act->setData(list[i]);
            act->setStatusTip(list[i]);
            act->setVisible(true);
        } else {
            act->setVisible(false);
        }
    }
}

void AnswerPage::updateRecentFiles()
{
    fillRecentActions(recentFileActions, kRecentFiles);
}

void AnswerPage::updateRecentXlsxFiles()
{
    fillRecentActions(recentXlsxActions, kRecentXlsxFiles);
}

void AnswerPage::openFile()
{
    if (!closeQst())
        return;
    // The stored folder is used for the first dialog of the process only. Later calls pass an
    // empty folder and leave the start to Qt.
    static bool folderRead = false;
    QString start;
    if (!folderRead) {
        folderRead = true;
        start = lastDir(kLastOpenDir);
    }
    const QString path = QFileDialog::getOpenFileName(this, tr("Open..."), start, tr(kQstFilter));
    // closeQst() has already run, so openPath() is told not to close again. A cancelled dialog
    // gives an empty path, on which openPath() returns at once.
    openPath(path, false, true);
}

void AnswerPage::openRecent()
{
    if (!closeQst())
        return;
    auto* act = qobject_cast<QAction*>(sender());
    if (!act)
        return;
    const QString path = act->data().toString();
    if (QFileInfo::exists(path)) {
        openPath(path, false, true);
        return;
    }
    showInformationBox(this, missingFileText(path));
    removeRecent(QLatin1String(kRecentFiles), path);
    updateRecentFiles();
}

// Holds the questionnaire through a lock file beside it, survey.qstx.lck for survey.qstx, until
// releaseLock(). On failure the user has already been told why and lockFile is null, so the caller
// only has to stop.
bool AnswerPage::takeLock(const QString& path)
{
    // The page holds one lock at a time. Without this, the pointer to an earlier lock would be
    // overwritten and that file would stay locked.
    releaseLock();
    lockFile = new QLockFile(path + QStringLiteral(".lck"));
    // Zero turns off expiry by age. With Qt's default of 30 seconds, the lock of a questionnaire
    // that stays open longer could be taken over as stale.
    lockFile->setStaleLockTime(0);
    // Waits up to 100 ms for the lock before giving up.
    if (lockFile->tryLock(100))
        return true;
    QString reason;
    switch (lockFile->error()) {
    // Another holder has the lock, and the lock file names its host for the message.
    case QLockFile::LockFailedError: {
        qint64 pid = 0;
        QString host;
        QString application;
        lockFile->getLockInfo(&pid, &host, &application);
        reason = tr("It is already opened by ") + host;
        break;
    }
    case QLockFile::PermissionError:
        reason = tr("Access denied");
        break;
    default:
        reason = tr("Unknown error");
        break;
    }
    delete lockFile;
    lockFile = nullptr;
    showErrorBox(this, tr("Cannot open file ") + path + QStringLiteral("\n\n") + reason);
    return false;
}

// Does nothing when no lock is held, so the closing paths can call it again after closeQst().
void AnswerPage::releaseLock()
{
    if (lockFile) {
        lockFile->unlock();
        delete lockFile;
        lockFile = nullptr;
    }
}

// Three outcomes: a usable publication passes silently, a deleted or closed campaign or a closed
// questionnaire warns but still loads, and any other status refuses the load and hands its text to
// the caller.
bool AnswerPage::publicationStatusAllowsLoad(QString& errorText)
{
    // A preview is accepted without asking for the publication status.
    if (document->isPreviewMode())
        return true;
    KS::AnswerSender sender(document.get(), this);
    QString text;
    switch (sender.checkPublicationStatus(text)) {
    case KS::AnswerSender::StatusUsable:
        return true;
    case KS::AnswerSender::StatusCampaignDeleted:
    case KS::AnswerSender::StatusCampaignClosed:
    case KS::AnswerSender::StatusQstClosed:
        showWarningBox(this, text);
        return true;
    default:
        showErrorBox(this, text);
        errorText = text;
        return false;
    }
}

// Runs the session check, the lock, the load and afterLoad() in that order, and each failure
// switches the actions back on before it returns. Callers that have already called closeQst() pass
// false for closeFirst.
void AnswerPage::openPath(const QString& path, bool closeFirst, bool useLock)
{
    if (path.isEmpty() || (closeFirst && !closeQst()))
        return;
    // Checked against the session as the command line does: a package of
    // another instance, or of an entity the user is not in, does not open.
    bool drafts = false;
    if (!KS::KsApplication::checkQuestionnaireFile(path, drafts)) {
        // What was open is closed: the page is back to no document, ready for another Open.
        hideDocumentWidgets();
        if (workbookView && workbookView->widget())
            workbookView->widget()->hide();
        zoomBar->hide();
        selectionRefLabel->hide();
        selectionStatsLabel->hide();
        updateActions(true, false);
        refreshCaption(false);
        return;
    }
    draftAllowed = drafts;
    updateActions(false, false);
    zoomBar->hide();
    selectionRefLabel->hide();
    selectionStatsLabel->hide();
    // The lock is taken before the file is read, so that two windows do not both load it for
    // editing. takeLock() has already shown the reason for a refusal.
    if (useLock && !takeLock(path)) {
        hideDocumentWidgets();
        updateActions(true, false);
        return;
    }
    QString errorText;
    int result;
    {
        KSUI::CWaitCursor wait;
        wait.show();
        result = document->load(path, errorText);
    }
    // The lock was taken for a document that did not open. It is given back here, or the file
    // would stay blocked for others.
    if (result != KS::LoadOk) {
        releaseLock();
        hideDocumentWidgets();
        if (workbookView && workbookView->widget())
            workbookView->widget()->hide();
        filePath.clear();
        updateActions(true, false);
        refreshCaption(false);
        // Only LoadServerInfoRefused is shown with the loader's own text; the other codes are
        // worded by loadResultText().
        showErrorBox(this,
                     result == KS::LoadServerInfoRefused ? errorText : KS::loadResultText(result, path));
        return;
    }
    // The temporary folder must not become the start folder of the next Open dialog.
    if (!KS::isInTempDirectory(path)) {
        KS::appSettings().setValue(QLatin1String(kLastOpenDir), QFileInfo(path).absolutePath());
        KS::appSettings().sync();
    }
    filePath = path;
    // Both flags have to be set before afterLoad(), which reads receivedFromServer. With
    // noLocalFile false, saveFile() can write back to filePath.
    receivedFromServer = noLocalFile = false;
    // Comes before afterLoad(), which refills the recent menu and so already shows this path.
    addRecentFile(QLatin1String(kRecentFiles), path);
    afterLoad();
}

// The common end of openPath() and loadFromBytes(): it fits the page to the loaded document.
// filePath and receivedFromServer must already be set. Callers that need other buttons change them
// after it returns.
void AnswerPage::afterLoad()
{
    const bool preview = document->isPreviewMode();
    rememberLogon();
    if (workbookView) {
        workbookView->refresh();
        if (QWidget* grid = workbookView->widget())
            grid->show();
    }
    sendButton->setVisible(!preview);
    // The comment box appears from version 7 on, the same limit saveTo() uses when it stores the
    // comment.
    commentEdit->setVisible(document->properties.version >= 7 && !preview);
    commentEdit->setPlainText(document->comment);
    sent = false;
    const int flags = document->serverInfo.publicationFlags;
    // Outside a preview, bit 0x100 wins over 0x10: flags of 0x10 show ActInertSync, while 0x100 or
    // 0x110 show only ActSyncWizard.
    actions[ActInertSync]->setVisible(!document->isPreview() && (flags & 0x10) && !(flags & 0x100));
    actions[ActSyncWizard]->setVisible(!document->isPreview() && (flags & 0x100));
    actions[ActExport]->setVisible(document->properties.allowExcelExport);
    actions[ActImport]->setVisible(document->properties.allowExcelImport);
    for (int id : {ActSave, ActSaveAs, ActDraft, ActSend})
        actions[id]->setVisible(!preview);
    updateActions(true, true);
    updateRecentFiles();
    updateStatusBar();
    refreshCaption(true);
    // A file from disk has nothing to validate. For a received document the two actions are left
    // alone here, and openStream() or openRestitutionStream() sets them afterwards.
    if (!receivedFromServer) {
        actions[ActValidation]->setVisible(false);
        actions[ActInvalidation]->setVisible(false);
    }
    // Bit 0x40 starts the synchronization on opening, but only through an action made visible
    // above. Flags of 0x50 trigger ActInertSync; 0x40 alone finds it hidden and starts nothing,
    // and so does a preview.
    if (flags & 0x40) {
        QAction* sync = actions[(flags & 0x100) ? ActSyncWizard : ActInertSync];
        if (sync->isVisible())
            sync->trigger();
    }
    const std::vector<KS::Cell> errors = document->workbook()->collectValueErrors();
    if (!errors.empty()) {
        KS::CDlgValueErrors dialog(errors, this);
        dialog.exec();
    }
}

// Joins what failed with why. Empty data outweighs the result code, and the three codes for
// unreadable content share one wording. Other codes use the loader's text, or loadResultText()
// when that is empty.
QString AnswerPage::receiveFailureText(const QString& name, const QByteArray& bytes, int result,
                                       const QString& errorText)
{
    const QString shown = QFileInfo(name).fileName();
    const QString what = shown.isEmpty() ? tr("The questionnaire could not be received.")
                                         : tr("The questionnaire \"%1\" could not be received.").arg(shown);
    QString why;
    if (bytes.isEmpty())
        why = tr("The server sent no file for it.");
    else if (result == KS::LoadDecompressError || result == KS::LoadParseError ||
             result == KS::LoadInvalidQst)
        why = tr("What the server sent is not a readable questionnaire package.");
    else
        why = errorText.isEmpty() ? KS::loadResultText(result, shown) : errorText;
    return what + QStringLiteral("\n\n") + why;
}

// Loads a document that has no file on disk, so no lock is taken and name serves only as a label
// in filePath. The callers close the previous document first.
bool AnswerPage::loadFromBytes(const QString& name, const QByteArray& bytes, bool forced)
{
    updateActions(false, false);
    zoomBar->hide();
    selectionRefLabel->hide();
    selectionStatsLabel->hide();
    QString errorText;
    int result;
    {
        KSUI::CWaitCursor wait;
        wait.show();
        result = document->loadFromData(bytes, errorText);
    }
    if (result != KS::LoadOk) {
        hideDocumentWidgets();
        filePath.clear();
        updateActions(true, false);
        refreshCaption(false);
        showErrorBox(this, receiveFailureText(name, bytes, result, errorText));
        return false;
    }
    // Set once the load has succeeded and before afterLoad(), which chooses the visible buttons by
    // the document's preview mode.
    document->serverInfo.forcePreview = forced;
    filePath = name;
    // noLocalFile sends a later saveFile() to saveFileAs(), since filePath is not a place to write
    // to.
    receivedFromServer = noLocalFile = true;
    afterLoad();
    return true;
}

// Returns false when the open document was not closed, the package was refused or the load failed.
bool AnswerPage::openStream(const QString& blobName, const QByteArray& stream, qint64 id, bool hasRights,
                            bool showValidation, bool showDraft, bool forcePreview, bool campaignClosed)
{
    if (!closeQst())
        return false;
    bool drafts = false;
    // The package is checked against the session only when the caller does not vouch for the
    // rights.
    if (!hasRights && !KS::KsApplication::checkQuestionnaireData(stream, drafts))
        return false;
    answerId = id;
    draftAllowed = hasRights && showDraft;
    if (!loadFromBytes(blobName, stream, showValidation || forcePreview))
        return false;
    // Has to follow loadFromBytes(), whose afterLoad() sets up the actions. In a closed campaign a
    // reviewer still sees both validation actions, but disabled.
    const bool review = hasRights && showValidation;
    for (int act : {ActValidation, ActInvalidation}) {
        actions[act]->setVisible(review);
        actions[act]->setEnabled(review && !campaignClosed);
    }
    draftButton->setVisible(draftAllowed && hasSession() && !document->isPreviewMode());
    if (campaignClosed) {
        // A closed campaign takes no more answers for this document.
        for (int act : {ActDraft, ActSend})
            actions[act]->setVisible(false);
        draftButton->setEnabled(false);
        sendButton->setEnabled(false);
    }
    return true;
}

bool AnswerPage::openRestitutionStream(const QString& blobName, const QByteArray& stream, qint64 rstId,
                                       bool markAsRead)
{
    // The restitution was read under the logon current now; closing the page may ask
    // a question, during which another account may sign in.
    const LogonScope reader;
    if (!closeQst())
        return false;
    // Marking as read waits until the close has gone through, so a refused close marks nothing. It
    // is skipped if the logon changed meanwhile, because the command goes out on the session
    // captured at the start.
    if (markAsRead && reader.isCurrent()) {
        KS::CKsCommandMarkAsReadSentRestitution command(rstId);
        command.exec(reader.session(), false);
    }
    restitutionId = rstId;
    draftAllowed = false;
    if (!loadFromBytes(blobName, stream, false))
        return false;
    // afterLoad() does not hide these two for a received document, so it is done here.
    actions[ActValidation]->setVisible(false);
    actions[ActInvalidation]->setVisible(false);
    draftButton->setVisible(false);
    return true;
}

bool AnswerPage::saveFile()
{
    if (isBusy())
        return false;
    // Without a lasting local file there is no path to write back to, so the user picks one.
    if (noLocalFile || KS::isInTempDirectory(filePath))
        return saveFileAs();
    return saveTo(filePath);
}

// Returns false on cancel as well as on failure, and closeQst() relies on that to keep the answers
// open.
bool AnswerPage::saveFileAs()
{
    if (isBusy())
        return false;
    QString proposed = filePath;
    // The current path is of no use as a target here. The document name from the server is
    // preferred, then the name in filePath, placed in the last opened folder.
    if (KS::isInTempDirectory(filePath) || noLocalFile) {
        const QString name = document->serverInfo.documentName.isEmpty() ? QFileInfo(filePath).fileName()
                                                                         : document->serverInfo.documentName;
        proposed = lastDir(kLastOpenDir) + QLatin1Char('/') + KS::safeBaseName(name);
    }
    const QString path = QFileDialog::getSaveFileName(this, tr("Save as"), proposed, tr(kQstFilter));
    if (path.isEmpty())
        return false;
    return saveTo(path);
}

bool AnswerPage::saveTo(const QString& path)
{
    int result;
    {
        KSUI::CWaitCursor wait;
        wait.show();
        // The comment box is copied into the document before saving, or edits to it would be
        // missing from the file. Older versions have no visible box, so their comment is left
        // alone.
        if (document->properties.version > 6)
            document->comment = commentEdit->toPlainText();
        result = document->save(path, false);
    }
    // Zero means saved. A failure returns before the path, the history or the modified flag
    // changes, so the document still counts as unsaved.
    if (result != 0) {
        showErrorBox(this, KS::saveResultText(result, path));
        return false;
    }
    filePath = path;
    resetHistory(false);
    // Cleared after the history reset, so that the document ends up unmodified whatever the reset
    // did to the flag.
    document->modified = false;
    updateActions(true, false);
    // A document received from the server stays out of the recent files even when it is saved to
    // disk.
    if (!noLocalFile)
        addRecentFile(QLatin1String(kRecentFiles), path);
    updateRecentFiles();
    updateStatusBar();
    refreshCaption(false);
    return true;
}

// Decides whether the page may let its document go, and returns true at once when none is open.
// Running transfers and an open cell editor refuse first, then unsaved answers are asked about.
// Only after that are the path, the logon and the lock given up, so a false return leaves them in
// place.
bool AnswerPage::closeQst()
{
    if (!documentOpen())
        return true;
    if (synchronizing || sending) {
        showWarningBox(this, tr("Synchronization in progress..."));
        return false;
    }
    if (editorOpen()) {
        showWarningBox(this, tr("Cannot close as long as a cell is being edited"));
        return false;
    }
    // A preview is asked too: it takes typing, and what was typed would go without a word.
    if (hasUnsentChanges() && !sent) {
        // Cancel keeps the page open, No goes on and drops the answers, and Yes goes on only if
        // the save succeeds.
        const QMessageBox::StandardButton answer = askYesNoCancel(
            this,
            tr("Your answers have neither been transmitted nor saved. Do you want to save your answers?"));
        if (answer == QMessageBox::Cancel)
            return false;
        // A failed or cancelled save keeps the page open: the answers would be lost.
        if (answer == QMessageBox::Yes && !(noLocalFile ? saveFileAs() : saveFile()))
            return false;
    }
    filePath.clear();
    logon = KS::CKsSession();
    logonAddress.clear();
    // The file is free once its questionnaire is let go, and not before: a lock given
    // up while the answers stay open lets another window open the file and save over them.
    releaseLock();
    return true;
}

void AnswerPage::queryClose(QCloseEvent* event)
{
    if (!closeQst()) {
        // Ignoring the event is what tells Qt to keep the window open.
        event->ignore();
        return;
    }
    event->accept();
    releaseLock();
}

void AnswerPage::closeEvent(QCloseEvent* event)
{
    if (!closeQst()) {
        event->ignore();
        return;
    }
    releaseLock();
    // The base class sees the event only once the document has been let go.
    AnswerPageBase::closeEvent(event);
}

void AnswerPage::closeCommand()
{
    // Without a session the page does not close itself. It emits the signal and leaves the reset
    // to whoever is connected.
    if (!hasSession()) {
        emit shouldResetAnswer();
        return;
    }
    if (closeQst())
        close();
}

} // namespace KSUI
