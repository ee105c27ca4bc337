/*
 * Builds the answer page around the one document it owns and keeps toolbar, status bar, caption
 * and action states in step with that document and with the session. The constructor makes the
 * view first, then the actions, then the bars that use them, and gives the workbook callbacks that
 * lead back into the page. Changes of state go through updateActions for what is enabled and
 * updateStatusBar for what is displayed. The page can also remember a logon, which it compares
 * with the session manager's current one to tell whether the questionnaire's own session is still
 * alive.
 */
#include "answer/page/answer_page.h"

#include "answer/dialogs/value_errors_dialog.h"
#include "answer/page/answer_grid_frame.h"
#include "answer/page/answer_page_services.h"
#include "answer/page/answer_resources.h"
#include "answer/transport/address_validation.h"
#include "core/file/file_helpers.h"
#include "core/localization/localization.h"
#include "core/log/logger.h"
#include "core/number/units.h"
#include "core/settings/settings.h"
#include "protocol/session/session_manager.h"
#include "protocol/user/ks_user.h"
#include "qst/package/qst_document.h"
#include "qst/qst_workbook.h"
#include "qst/undo/cancel_manager.h"
#include "sheet/value/a1_reference.h"
#include "sheet/workbook/sheet.h"
#include "sheet/workbook/workbook_host.h"
#include "ui/sheetview/zoom_trackbar.h"

#include <QAction>
#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QNetworkProxyFactory>
#include <QPainter>
#include <QProgressBar>
#include <QSettings>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace KSUI {

namespace {

const char* const kStatusFunctions = "StatusSelectionFunctions";
const char* const kButtonSheet = "QToolButton         { background-color: transparent; border: 0px  }\n"
                                 "QToolButton:hover   { background-color: rgba(255, 255, 255, 150); }\n"
                                 "QToolButton:pressed { background-color: rgba(255, 255, 255, 50);  }";

// The string-table keys of the six selection statistics, in menu order.
const char* const kStatusFunctionKeys[6] = {"strStatusSelectionFunctionAverage",
                                            "strStatusSelectionFunctionCountA",
                                            "strStatusSelectionFunctionCount",
                                            "strMin",
                                            "strMax",
                                            "strStatusSelectionFunctionSum"};

} // namespace

// ---- construction

AnswerPage::AnswerPage(QWidget* parent) : AnswerPageBase(parent), document(std::make_unique<KS::CQst>())
{
    // Values a paste could not write are listed in the import errors dialog.
    document->workbook()->refusedValuesCallback = [](const KS::ClipboardValueList& values, QWidget* owner) {
        // The second argument aside, the dialog is modal: the callback returns to the workbook
        // only once the user has closed the list.
        KS::CDlgXLImportErrors dialog(values, true, owner);
        dialog.exec();
    };
    KS::initAnswerResources();
    setCaption(QString());
    // This setting holds for the whole process: connections made outside the page follow the
    // system's proxy settings too.
    QNetworkProxyFactory::setUseSystemConfiguration(true);
    setAttribute(Qt::WA_AlwaysShowToolTips);
    // Leaves context menu requests to the parent widget. Child widgets keep their own policy, as
    // the statistics label does.
    setContextMenuPolicy(Qt::NoContextMenu);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* row = new QFrame(this);
    toolBar = new QToolBar(row);
    // The factory is put in place before createView is called for the workbook's view.
    ensureAnswerViewFactory(document->workbook());
    workbookView = document->createView(this);
    statusBar = new QStatusBar(this);
    statusBar->setMaximumHeight(80);
    statusBar->setStyleSheet(
        QStringLiteral("QStatusBar { background: #20afd0; } QStatusBar::item { border: none; }"));

    // Must come before buildStatusBar and buildToolBar, which read icons and entries from the
    // actions array.
    createActions();

    // The log is shared by every page of the process: cleared by the first one only.
    logPath = KS::logFilePath();
    static bool logCleared = false;
    if (!logCleared) {
        logCleared = true;
        QFile::remove(logPath);
    }
    document->logFilePath = logPath;
    document->serverInfoCheck = [this](QString& errorText) { return publicationStatusAllowsLoad(errorText); };
    KS::CWorkbook* workbook = document->workbook();
    // The grid reports false when a cell editor opens and true when it closes,
    // whether the value was taken or the edit abandoned.
    workbook->editingStateCallback = [this](bool closed) { updateActions(closed, false); };
    workbook->activeSheetCallback = [this](KS::CSheet* sheet, bool) { updateSelectionLabels(sheet); };
    workbook->cellMenuCallback = [this](const KS::Cell& cell) { return execCellMenu(cell); };
    workbook->commandMenuCallback = [this](const KS::Cell& cell, QMenu* menu) {
        fillCommandMenu(cell, menu);
    };
    workbook->cellMessageCallback = [this](const KS::Cell& cell) { return cellMessage(cell); };
    workbook->sheetMenuCallback = [this](KS::CSheet* sheet) { return execSheetTabMenu(sheet); };
    // A zoom from the grid (wheel, pinch) or another active sheet moves the slider.
    workbook->changedCallback = [this] {
        // The slider is made later, in buildStatusBar, so a change reported before that finds none
        // to move.
        if (zoomBar)
            zoomBar->updateFromSheet();
    };
    // Undo and Redo follow the history. Queued: a change comes from inside the
    // model's own work, which must not meet the event processing of updateActions.
    // One update waits at a time: an import records an entry per cell.
    document->cancelManager().setChangeCallback([this] {
        if (historyUpdateQueued)
            return;
        historyUpdateQueued = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                // Cleared before the work, so that a history change arriving while updateActions
                // processes events can queue an update of its own.
                historyUpdateQueued = false;
                // Enabling the toolbar would be wrong in the middle of a send, a synchronization
                // or an edit. An update dropped because of an open editor is made up for when the
                // editor closes, through editingStateCallback.
                if (!sending && !synchronizing && !editorOpen())
                    updateActions(true, false);
            },
            Qt::QueuedConnection);
    });
    // Picture buttons inside the questionnaire start the page's Excel and send commands.
    document->workbook()->exportExcelCallback = [this] { exportToXLSX(); };
    document->workbook()->importExcelCallback = [this] { importXLSX(); };
    // Queued: a send may close the page, which must not happen inside the grid's click.
    document->workbook()->transmitCallback = [this] {
        // Triggering a disabled action does nothing, so a picture button obeys the same conditions
        // as the Send button, judged when the queued call runs.
        QMetaObject::invokeMethod(actions[ActSend], &QAction::trigger, Qt::QueuedConnection);
    };
    document->workbook()->log(0, QStringLiteral("KSAnswer 1.0.0.0"));

    // Creates the comment box, the buttons and the slider that the connections and first updates
    // below rely on.
    buildStatusBar();
    buildToolBar(row);
    layout->addWidget(row, 0, Qt::AlignTop);
    if (workbookView && workbookView->widget()) {
        layout->addWidget(workbookView->widget(), 1);
        // The grid takes the spare height but starts hidden, as no document is open yet. Without a
        // view the stretch holds the two bars apart instead.
        workbookView->widget()->hide();
    } else {
        layout->addStretch(1);
    }
    layout->addWidget(statusBar, 0, Qt::AlignBottom);

    connect(commentEdit, &QTextEdit::textChanged, this, &AnswerPage::enforceCommentLimit);
    // The end of the questionnaire's session shows at once, in whichever window holds it.
    connect(CSessionManager::instance(), &CSessionManager::sessionEnded, this, &AnswerPage::updateStatusBar,
            Qt::QueuedConnection);
    // A new logon, or its users read: a questionnaire kept past its own logon follows when
    // its account signs in again, and the status line says whose it is at once.
    connect(CSessionManager::instance(), &CSessionManager::logonChanged, this, &AnswerPage::followLogon,
            Qt::QueuedConnection);
    connect(CSessionManager::instance(), &CSessionManager::usersChanged, this, &AnswerPage::followLogon,
            Qt::QueuedConnection);
    updateRecentFiles();
    updateRecentXlsxFiles();
    // Visibility is settled before updateActions runs, because that function enables an action
    // only if it is visible.
    hideDocumentWidgets();
    updateActions(true, false);
    updateStatusBar();
}

AnswerPage::~AnswerPage()
{
    releaseLock();
    // The grid frame may call its workbook as it goes, so it goes before the
    // document that owns the workbook, which then forgets it.
    if (workbookView) {
        delete workbookView->widget();
        document->workbook()->detachView(workbookView);
        workbookView = nullptr;
    }
}

// Makes a split button: a click runs the default action, the arrow opens the entries. The menu
// belongs to the button, but addActions does not take ownership of the entries, so they must be
// kept alive elsewhere.
static QToolButton* menuButton(QWidget* parent, QAction* defaultAction, const QList<QAction*>& entries)
{
    auto* button = new QToolButton(parent);
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    auto* menu = new QMenu(button);
    menu->addActions(entries);
    button->setMenu(menu);
    button->setDefaultAction(defaultAction);
    button->setPopupMode(QToolButton::MenuButtonPopup);
    return button;
}

// Lays out the top row: the toolbar takes the spare width, which pushes the settings button to the
// right edge. The button sits outside the toolbar, so updateActions does not disable it along with
// the toolbar; its entries are enabled one by one.
void AnswerPage::buildToolBar(QWidget* row)
{
    toolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    toolBar->setFloatable(false);
    toolBar->setMovable(false);
    toolBar->addWidget(menuButton(toolBar, actions[ActOpen], recentFileActions));
    toolBar->addAction(actions[ActSave]);
    toolBar->addAction(actions[ActSaveAs]);
    toolBar->addSeparator();
    toolBar->addAction(actions[ActPrint]);
    toolBar->addSeparator();
    toolBar->addAction(actions[ActUndo]);
    toolBar->addAction(actions[ActRedo]);
    toolBar->addAction(actions[ActExport]);
    // QToolBar hides a widget through the action it returns; keep it tied to the import action.
    QAction* importHolder = toolBar->addWidget(menuButton(toolBar, actions[ActImport], recentXlsxActions));
    // The changed signal also fires for text, icon or enabling; setting the same visibility again
    // has no effect.
    connect(actions[ActImport], &QAction::changed, importHolder,
            [this, importHolder] { importHolder->setVisible(actions[ActImport]->isVisible()); });
    toolBar->addAction(actions[ActInertSync]);
    toolBar->addAction(actions[ActViewConstraints]);
    toolBar->addAction(actions[ActValidation]);
    toolBar->addAction(actions[ActInvalidation]);
    toolBar->addAction(actions[ActSyncWizard]);

    settingsButton = new QToolButton(row);
    settingsButton->setIcon(QIcon(QStringLiteral(":/icons/settings")));
    settingsButton->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    settingsButton->setIconSize(toolBar->iconSize());
    // A styled button draws its menu arrow over the text under the icon: room is made beside it.
    settingsButton->setStyleSheet(QLatin1String(kButtonSheet) +
                                  QLatin1String("\nQToolButton { padding-right: 12px; }"
                                                "\nQToolButton::menu-indicator { subcontrol-origin: padding;"
                                                " subcontrol-position: right center; }"));
    // The button has no action of its own, so a press opens the menu at once.
    settingsButton->setPopupMode(QToolButton::InstantPopup);
    auto* settingsMenu = new QMenu(settingsButton);
    settingsMenu->addAction(actions[ActEmailSettings]);
    settingsMenu->addAction(actions[ActWebSettings]);
    settingsMenu->addAction(actions[ActConnectionWizard]);
    settingsMenu->addAction(actions[ActLog]);
    settingsButton->setMenu(settingsMenu);

    auto* rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->setSpacing(0);
    rowLayout->addWidget(toolBar, 1);
    rowLayout->addSpacing(1);
    rowLayout->addWidget(settingsButton);
    retranslateActions();
}

// Fills the status bar from left to right. Widgets added with addWidget can be covered by a
// temporary message, while the permanent ones on the right stay in view.
void AnswerPage::buildStatusBar()
{
    auto* addressBox = new QWidget(statusBar);
    auto* addressLayout = new QHBoxLayout(addressBox);
    addressLayout->setContentsMargins(0, 0, 0, 0);
    addressIcon = new QLabel(addressBox);
    auto* refreshButton = new QToolButton(addressBox);
    refreshButton->setIcon(QIcon(QStringLiteral(":/images/refresh_icon")));
    refreshButton->setAutoRaise(true);
    refreshButton->setCursor(Qt::PointingHandCursor);
    connect(refreshButton, &QToolButton::clicked, this, [this] {
        // Recalculation waits for an idle page, but the status line is brought up to date on every
        // click.
        if (documentOpen() && !isBusy()) {
            document->workbook()->recalcVolatiles();
            document->workbook()->refreshView();
        }
        updateStatusBar();
    });
    addressLayout->addWidget(addressIcon);
    addressLayout->addWidget(refreshButton);
    addressLabel = new QLabel(statusBar);
    progress = new QProgressBar(statusBar);
    progress->hide();
    statusBar->addWidget(addressBox);
    statusBar->addWidget(addressLabel);
    statusBar->addWidget(progress, 1);

    auto* selectionBox = new QWidget(statusBar);
    auto* selectionLayout = new QVBoxLayout(selectionBox);
    selectionLayout->setContentsMargins(0, 0, 0, 0);
    selectionRefLabel = new QLabel(selectionBox);
    selectionRefLabel->setStyleSheet(QStringLiteral("QLabel { border: 1px solid black; } "));
    selectionRefLabel->hide();
    selectionStatsLabel = new QLabel(selectionBox);
    selectionStatsLabel->hide();
    // The label sends a signal instead of opening a menu itself; the connection further down pops
    // up the choice of statistics.
    selectionStatsLabel->setContextMenuPolicy(Qt::CustomContextMenu);
    selectionLayout->addWidget(selectionRefLabel);
    selectionLayout->addWidget(selectionStatsLabel);
    statusBar->addPermanentWidget(selectionBox, 1);

    statusFunctionsMenu = new QMenu(this);
    // One bit per statistic, with statistic i in bit i + 1 and bit 0 unused. The default 12 is 4 +
    // 8, bits 2 and 3, so entries 1 and 2 start checked: CountA and Count.
    const int packed = KS::appSettings().value(QLatin1String(kStatusFunctions), 12).toInt();
    for (int i = 0; i < 6; ++i) {
        statusFunctions[i] = packed & (1 << (i + 1));
        QAction* entry = statusFunctionsMenu->addAction(KS::loadString(kStatusFunctionKeys[i]));
        entry->setCheckable(true);
        // Set before the toggled signal is connected, so that restoring the choice does not write
        // it back to the settings.
        entry->setChecked(statusFunctions[i]);
        entry->setData(i);
        connect(entry, &QAction::toggled, this, &AnswerPage::toggleStatusFunction);
    }
    connect(selectionStatsLabel, &QWidget::customContextMenuRequested, this,
            [this] { statusFunctionsMenu->popup(QCursor::pos()); });

    commentEdit = new QTextEdit(statusBar);
    // Pasted text loses its formatting, so the box holds only the plain text that
    // enforceCommentLimit measures and rewrites.
    commentEdit->setAcceptRichText(false);
    commentEdit->setPlaceholderText(tr("Comment"));
    statusBar->addPermanentWidget(commentEdit, 1);

    // The button copies the icon once and passes clicks to the action. It does not follow the
    // action's state, which is why updateActions sets the enabling of both buttons itself.
    const auto bigButton = [this](QAction* act) {
        auto* button = new QToolButton(statusBar);
        button->setIcon(act->icon());
        button->setIconSize(QSize(40, 40));
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setStyleSheet(QLatin1String(kButtonSheet));
        connect(button, &QToolButton::clicked, act, &QAction::trigger);
        return button;
    };
    draftButton = bigButton(actions[ActDraft]);
    sendButton = bigButton(actions[ActSend]);
    statusBar->addPermanentWidget(draftButton);
    statusBar->addPermanentWidget(sendButton);
    zoomBar = new KS::CZoomTrackbar(document->workbook(), statusBar);
    zoomBar->hide();
    statusBar->addPermanentWidget(zoomBar);
}

// Runs as a slot of the menu entries. It finds the statistic through the sender's stored index, so
// a direct call, which has no sender, changes nothing.
void AnswerPage::toggleStatusFunction(bool checked)
{
    auto* entry = qobject_cast<QAction*>(sender());
    if (!entry)
        return;
    statusFunctions[entry->data().toInt()] = checked;
    // The whole value is rebuilt from the six flags. CountA, Count and Sum together give 4 + 8 +
    // 64 = 76.
    int packed = 0;
    for (int i = 0; i < 6; ++i) {
        if (statusFunctions[i])
            packed |= 1 << (i + 1);
    }
    KS::appSettings().setValue(QLatin1String(kStatusFunctions), packed);
    if (documentOpen()) {
        KS::CWorkbook* workbook = document->workbook();
        // The sheet is the same as before; it is announced again so that the statistics label can
        // follow the new choice.
        workbook->activeSheetChanged(workbook->activeSheet(), false);
    }
}

// ---- state and enabling

bool AnswerPage::hasSession() const
{
    // A session object without a token does not count as a session.
    KS::CKsSession* session = CSessionManager::instance()->session();
    return session && !session->token.isEmpty();
}

// Ties the page to the logon of the moment. Without a session it stores an empty logon, which the
// other methods read as not tied to any. The address is kept beside it, since the manager's
// current user may later be someone else.
void AnswerPage::rememberLogon()
{
    CSessionManager* sessions = CSessionManager::instance();
    logon = hasSession() ? sessions->sessionCopy() : KS::CKsSession();
    const KS::CKsUser* user = logon.token.isEmpty() ? nullptr : sessions->currentUser();
    logonAddress = user ? user->email() : QString();
}

// Gives the serial of the remembered logon or, failing that, of the current session. Zero means
// there is neither, and updateStatusBar relies on that.
quint64 AnswerPage::ownLogon() const
{
    if (!logon.token.isEmpty())
        return logon.logonSerial;
    return hasSession() ? CSessionManager::instance()->logonOf(CSessionManager::instance()->sessionCopy())
                        : 0;
}

// Moves the page to the current logon, and returns true, only when the remembered one has been
// replaced by a live session of the same account. A different account leaves the page tied to its
// old logon.
bool AnswerPage::takeOverSameAccountLogon()
{
    CSessionManager* sessions = CSessionManager::instance();
    if (logon.token.isEmpty() || sessions->isCurrentLogon(logon.logonSerial))
        return false;
    const KS::CKsSession current = sessions->sessionCopy();
    if (current.token.isEmpty() || sessions->hasEnded(current) || !KS::isSameAccount(current, logon))
        return false;
    // Signed in again as its own account: the questionnaire goes on under that logon.
    rememberLogon();
    return true;
}

void AnswerPage::followLogon()
{
    // Taken over once the account's user is known: its address is the one shown.
    if (CSessionManager::instance()->currentUser())
        takeOverSameAccountLogon();
    // Both run whether or not the logon was taken over, as the questionnaire's own session may
    // have just been replaced by another.
    updateStatusBar();
    refreshCaption(false);
}

// A page that remembers no logon belongs to whichever is current, even if there is none.
bool AnswerPage::belongsToCurrentLogon() const
{
    return logon.token.isEmpty() || CSessionManager::instance()->isCurrentLogon(logon.logonSerial);
}

bool AnswerPage::editorOpen() const
{
    return workbookView && workbookView->isEditorOpen();
}

// Having no document counts as busy, so a command that passes this test may use the active
// workbook without checking documentOpen again.
bool AnswerPage::isBusy() const
{
    return !documentOpen() || editorOpen() || synchronizing || sending;
}

int AnswerPage::undoCount() const
{
    return document->cancelManager().undoCount();
}

int AnswerPage::redoCount() const
{
    return document->cancelManager().redoCount();
}

// Either sign is enough: a document flagged as modified counts even when its undo stack is empty.
bool AnswerPage::hasUnsentChanges() const
{
    return document->modified || undoCount() > 0;
}

void AnswerPage::hideDocumentWidgets()
{
    actions[ActInertSync]->setVisible(false);
    actions[ActSyncWizard]->setVisible(false);
    commentEdit->setVisible(false);
    draftButton->setVisible(false);
    sendButton->setVisible(false);
}

// The first argument rules the toolbar and the commands that need no document. The second makes
// the document count as open with no editor, whatever the page reports, but a synchronization or a
// send still blocks its commands.
void AnswerPage::updateActions(bool enabled, bool documentLoaded)
{
    toolBar->setEnabled(enabled);
    const bool available =
        (documentLoaded || (documentOpen() && !editorOpen())) && !synchronizing && !sending;
    const bool transmit = available && !document->isPreviewMode();
    // A hidden action is always disabled here, so one that is shown later stays disabled until
    // this function runs again.
    const auto set = [this](int id, bool condition) {
        actions[id]->setEnabled(actions[id]->isVisible() && condition);
    };
    // These follow the document's availability alone, not the enabled argument.
    for (int id : {ActInsertLine,
                   ActDeleteLine,
                   ActSelectPattern,
                   ActSelectPatternRow,
                   ActSelectPatternColumn,
                   ActSortAscending,
                   ActSortDescending,
                   ActFilter,
                   ActClearFilter,
                   ActSave,
                   ActSaveAs,
                   ActClose,
                   ActPrint,
                   ActExport,
                   ActImport,
                   ActInertSync,
                   ActSyncWizard,
                   ActViewConstraints,
                   ActCopy,
                   ActPaste,
                   ActSpecialPaste,
                   ActDump})
        set(id, available);
    set(ActOpen, enabled);
    set(ActUndo, available && undoCount() > 0);
    set(ActRedo, available && redoCount() > 0);
    set(ActDraft, transmit);
    set(ActSend, transmit);
    for (int id :
         {ActLog, ActConnectionWizard, ActEmailSettings, ActWebSettings, ActClearOverFiltering, ActExit})
        set(id, enabled);
    commentEdit->setEnabled(available && enabled);
    // The buttons need all three conditions, the last of which brings in the preview test through
    // the action.
    draftButton->setEnabled(available && enabled && actions[ActDraft]->isEnabled());
    sendButton->setEnabled(available && enabled && actions[ActSend]->isEnabled());
    draftButton->setVisible(hasSession() && draftAllowed && documentOpen() && !document->isPreviewMode());

    const auto label = [&](bool redo) {
        // The manager is asked for a label only when the stack has an entry; otherwise the plain
        // Undo or Redo text is used.
        if (redo ? redoCount() == 0 : undoCount() == 0)
            return QString();
        return document->cancelManager().topLabel(redo ? KS::CCancelManager::RedoStack
                                                       : KS::CCancelManager::UndoStack);
    };
    const QString undoLabel = label(false);
    const QString redoLabel = label(true);
    actions[ActUndo]->setToolTip(undoLabel.isEmpty() ? tr("Undo") : undoLabel);
    actions[ActRedo]->setToolTip(redoLabel.isEmpty() ? tr("Redo") : redoLabel);
    for (QAction* recent : recentFileActions + recentXlsxActions)
        recent->setEnabled(enabled);
    statusBar->setEnabled(available && enabled);
    // Lets the new state be painted at once. User input waits, but queued calls such as
    // followLogon or the history update can run inside this line, so callers must have their own
    // state in order first.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// Sets two texts: the window title, with path and instance, and the caption, with the document's
// name. With force the caption is built from the document even when none counts as open.
void AnswerPage::refreshCaption(bool force)
{
    QString instance;
    // The remembered logon comes first, so the title keeps naming the questionnaire's own instance
    // after someone logs on to another.
    if (!logon.token.isEmpty())
        instance = logon.instance.name;
    else if (hasSession())
        instance = CSessionManager::instance()->session()->instance.name;
    if (documentOpen())
        setWindowTitle(instance.isEmpty() ? filePath : filePath + QStringLiteral(" - ") + instance);
    else
        setWindowTitle(instance.isEmpty() ? QStringLiteral("KSAnswer")
                                          : QStringLiteral("KSAnswer - ") + instance);

    if (!documentOpen() && !force) {
        setCaption(QStringLiteral("KSAnswer"));
        return;
    }
    const QString documentName = document->serverInfo.documentName;
    const QFileInfo info(filePath);
    QString name;
    // In the temporary directory the server's document name is preferred to the file name.
    // Elsewhere an existing file gives its own name without the last suffix: Budget.v2.qstx
    // becomes Budget.v2.
    if (KS::isInTempDirectory(filePath) && !documentName.isEmpty())
        name = documentName;
    else if (info.exists())
        name = info.completeBaseName();
    else
        name = documentName;
    // A server name may still carry the extension. Every occurrence is removed, not only one at
    // the end.
    name.remove(QStringLiteral(".qstx"));
    if (document->isRestitution()) {
        name += QStringLiteral(" [%1]").arg(tr("Restitution"));
        if (document->isPreview())
            name += QStringLiteral(" [%1]").arg(tr("Preview"));
    } else if (document->isPreviewMode()) {
        name += QStringLiteral(" [%1]").arg(tr("Preview"));
    }
    setCaption(name);
}

// Chooses the address line from three cases, in this order: the questionnaire's own session is
// over, a session is live, or there is none and the locally configured address is shown with its
// validation state. The first must be tested before the second, since another account may be
// logged on by then.
void AnswerPage::updateStatusBar()
{
    QString text;
    QString icon = QStringLiteral(":/icons/validated_address");
    CSessionManager* sessions = CSessionManager::instance();
    const quint64 own = ownLogon();
    if (own != 0 && (!sessions->isCurrentLogon(own) || sessions->hasEnded(own))) {
        // Its session is over, whether another logon took its place or not.
        QString account = logonAddress;
        // With no remembered logon, the session that ended is the manager's current one, so its
        // user is the one to name. The login name stands in when no address is known.
        if (logon.token.isEmpty()) {
            const KS::CKsUser* user = sessions->currentUser();
            account = user ? user->email() : QString();
        }
        if (account.isEmpty())
            account = logon.token.isEmpty() ? sessions->sessionCopy().login : logon.login;
        text = tr("%1 - no longer connected").arg(account);
        icon = QStringLiteral(":/icons/unvalidated_address_red");
    } else if (hasSession()) {
        const KS::CKsUser* user = CSessionManager::instance()->currentUser();
        text = user ? user->email() : QString();
    } else {
        QDateTime when;
        const QString address = KS::currentUserEmail();
        if (KS::isAddressValidated(when)) {
            text = address;
        } else {
            text = address.isEmpty() ? tr("Address not configured")
                                     : tr("Address %1 not validated").arg(address);
            // Red is kept for an open document that demands a validated address; otherwise a
            // missing validation shows in orange.
            const bool required = documentOpen() && !editorOpen() && !synchronizing &&
                                  document->serverInfo.requiresValidationAddress;
            icon = required ? QStringLiteral(":/icons/unvalidated_address_red")
                            : QStringLiteral(":/icons/unvalidated_address_orange");
        }
    }
    const int size = KS::scaleFrom96Dpi(16);
    addressIcon->setPixmap(QIcon(icon).pixmap(size, size));
    // A pixmap does not tell which icon it came from; the property keeps that name with the label.
    addressIcon->setProperty("iconName", icon);
    addressLabel->setText(QStringLiteral("  ") + text);
    updateSelectionLabels(documentOpen() ? document->workbook()->activeSheet() : nullptr);
    // The slider stays hidden while the workbook is inside a batch of updates.
    zoomBar->setVisible(documentOpen() && document->workbook()->updateCount() == 0);
    zoomBar->updateFromSheet();
    // Hidden only outside a received package: the page refreshes its status bar when
    // it is shown or its language changes, which would otherwise take away the
    // Validation and Invalidation a received package has just been given.
    for (int act : {ActValidation, ActInvalidation})
        actions[act]->setVisible(actions[act]->isVisible() && receivedFromServer);
    const QList<QAction*> entries = statusFunctionsMenu->actions();
    // Texts are loaded again here because a change of language also comes through this function.
    // The bound of six matches the key table.
    for (int i = 0; i < entries.size() && i < 6; ++i)
        entries[i]->setText(KS::loadString(kStatusFunctionKeys[i]));
}

// Accepts a null sheet, which empties and hides both labels.
void AnswerPage::updateSelectionLabels(KS::CSheet* sheet)
{
    QStringList parts;
    if (sheet) {
        for (const KS::CellRange& range : sheet->selection().ranges())
            parts << KS::rangeText(range, 0);
    }
    // A merged cell is selected as its whole area, yet it is one cell.
    const bool single = parts.isEmpty() || (sheet && sheet->selection().isSingleCell());
    if (single || !sheet)
        selectionStatsLabel->clear();
    else
        selectionStatsLabel->setText(sheet->selection().summaryText(statusFunctions) + QStringLiteral("   "));
    selectionRefLabel->setText(
        parts.isEmpty() ? QString() : QLatin1Char(' ') + parts.join(QStringLiteral(", ")) + QLatin1Char(' '));
    // A single cell already shows in the address label: the box is for ranges.
    selectionRefLabel->setVisible(documentOpen() && !parts.isEmpty() && !single);
    selectionStatsLabel->setVisible(documentOpen() && !selectionStatsLabel->text().isEmpty());
}

// Cuts from the end, wherever the text was added: a character typed at position 3 of a full
// comment stays, the last one is dropped and the cursor remains at 4.
void AnswerPage::enforceCommentLimit()
{
    const QString text = commentEdit->toPlainText();
    if (text.size() <= kCommentLimit)
        return;
    QTextCursor cursor = commentEdit->textCursor();
    const int position = cursor.position();
    // Without the block, setPlainText would emit textChanged and call this slot again from within
    // itself.
    const QSignalBlocker block(commentEdit);
    commentEdit->setPlainText(text.left(kCommentLimit));
    cursor = commentEdit->textCursor();
    // Replacing the text sends the cursor to the start, so the saved position is restored, held
    // within the shortened text.
    cursor.setPosition(qMin(position, kCommentLimit));
    commentEdit->setTextCursor(cursor);
}

// ---- shell and events

void AnswerPage::setDraftAllowed(bool allowed)
{
    // Stored as well as applied, because updateActions works out the button's visibility again
    // from the same conditions.
    draftAllowed = allowed;
    draftButton->setVisible(allowed && hasSession() && documentOpen() && !document->isPreviewMode());
}

void AnswerPage::applyValidationAddress()
{
    // Unlike isBusy, this test does not look at a send in progress.
    if (documentOpen() && !editorOpen() && !synchronizing) {
        document->workbook()->recalcVolatiles();
        document->workbook()->refreshView();
    }
    updateStatusBar();
}

void AnswerPage::refresh(bool force)
{
    AnswerPageBase::refresh(force);
    refreshCaption(false);
}

void AnswerPage::updateSpreadsheetLanguage()
{
    resetHistory(false);
}

void AnswerPage::languageChanged()
{
    retranslateActions();
    commentEdit->setPlaceholderText(tr("Comment"));
    updateRecentFiles();
    updateStatusBar();
    refreshCaption(false);
}

void AnswerPage::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        languageChanged();
    // The base class gets the event after the texts have been renewed.
    AnswerPageBase::changeEvent(event);
}

void AnswerPage::showEvent(QShowEvent* event)
{
    // The connection settings are offered only without a session, as found each time the page is
    // shown.
    const bool noSession = !hasSession();
    actions[ActEmailSettings]->setVisible(noSession);
    actions[ActWebSettings]->setVisible(noSession);
    actions[ActConnectionWizard]->setVisible(noSession);
    updateStatusBar();
    AnswerPageBase::showEvent(event);
}

void AnswerPage::paintEvent(QPaintEvent* event)
{
    // Loaded at the first paint and then shared by all pages of the process.
    static const QImage background(QStringLiteral(":/images/background"));
    if (!background.isNull()) {
        QPainter painter(this);
        painter.setOpacity(0.3);
        const QImage scaled =
            background.scaled(size(), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        // The image is scaled to cover the page and centred, so the excess falls outside. On a
        // page of 800 by 600, a picture of 1600 by 900 becomes 1066 by 600 and is drawn from x =
        // -133.
        painter.drawImage((width() - scaled.width()) / 2, (height() - scaled.height()) / 2, scaled);
    }
    // The painter's block has ended by now, so the base class may open its own: a widget takes one
    // active painter at a time.
    AnswerPageBase::paintEvent(event);
}

} // namespace KSUI
