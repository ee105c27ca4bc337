// The answer page's commands as actions: their texts, icons and shortcuts, and
// the slot each one triggers.
#include "answer/page/answer_page.h"

#include "answer/transport/http_config_dialog.h"
#include "sheet/workbook/workbook_host.h"

#include <QAction>
#include <QIcon>
#include <QShortcut>
#include <QToolButton>

namespace KSUI {

namespace {

// Source texts, icons and shortcuts of the commands, by ActionId.
struct ActionSpec
{
    // Source text, translated by tr() each time it is shown in a new language. QT_TRANSLATE_NOOP
    // only marks it for extraction, and its context has to stay equal to the class's full name or
    // the lookup finds nothing. Null leaves the action without a text of its own.
    const char* text;
    // Resource path of the picture; null means that no icon is set.
    const char* icon;
    // The platform's own key for the command. UnknownKey stands for none.
    QKeySequence::StandardKey standardKey;
    // A fixed shortcut in Qt's portable notation, such as "Ctrl+Shift+V"; null for none.
    const char* keys;
};

// clang-format off
const ActionSpec kActionSpecs[AnswerPage::ActionCount] = {
    {QT_TRANSLATE_NOOP("KSUI::AnswerPage", "Close"), ":/icons/clear", QKeySequence::Close, nullptr},
    {QT_TRANSLATE_NOOP("KSUI::AnswerPage", "Open..."), ":/icons/open", QKeySequence::Open, nullptr},
    {QT_TRANSLATE_NOOP("KSUI::AnswerPage", "Save"), ":/icons/save", QKeySequence::Save, nullptr},
    {QT_TRANSLATE_NOOP("KSUI::AnswerPage", "Save as..."), ":/icons/saveas", QKeySequence::SaveAs, nullptr},
    {QT_TRANSLATE_NOOP("KSUI::AnswerPage", "Print"), ":/icons/print", QKeySequence::Print, nullptr},
    {QT_TRANSLATE_NOOP("KSUI::AnswerPage", "Exit"), nullptr, QKeySequence::Quit, nullptr},
    {QT_TRANSLATE_NOOP("KSUI::AnswerPage", "Copy"), nullptr, QKeySequence::Copy, nullptr},
    {QT_TRANSLATE_NOOP("KSUI::AnswerPage", "Paste"), nullptr, QKeySequence::Paste, nullptr},
    {QT_TRANSLATE_NOOP("KSUI::AnswerPage", "Special Paste"), nullptr, QKeySequence::UnknownKey, "Ctrl+Shift+V"},
    {QT_TRANSLATE_NOOP("KSUI::AnswerPage", "Undo"), ":/svgicons/undo", QKeySequence::Undo, nullptr},
    {QT_TRANSLATE_NOOP("KSUI::AnswerPage", "Redo"), ":/svgicons/redo", QKeySequence::UnknownKey, "Ctrl+Shift+Z"},
    {QT_TRANSLATE_NOOP("KSUI::AnswerPage", "Insert a line below"), ":/images/top_add_row", QKeySequence::UnknownKey, "Ctrl+Enter"},
    {QT_TRANSLATE_NOOP("KSUI::AnswerPage", "Delete the line"), ":/images/top_remove_row", QKeySequence::UnknownKey, "Ctrl+Del"},
    {QT_TRANSLATE_NOOP("KSUI::AnswerPage", "Select pattern"), nullptr, QKeySequence::UnknownKey, "Ctrl+Shift+Space"},
    {QT_TRANSLATE_NOOP("KSUI::AnswerPage", "Select pattern row"), nullptr, QKeySequence::UnknownKey, "Shift+Space"},
    {QT_TRANSLATE_NOOP("KSUI::AnswerPage", "Select pattern column"), nullptr, QKeySequence::UnknownKey, "Ctrl+Space"},
    {QT_TRANSLATE_NOOP("KSUI::AnswerPage", "Sort A to Z"), ":/images/Icone_AZ_Sort", QKeySequence::UnknownKey, nullptr},
    {QT_TRANSLATE_NOOP("KSUI::AnswerPage", "Sort Z to A"), ":/images/Icone_ZA_Sort", QKeySequence::UnknownKey, nullptr},
    {QT_TRANSLATE_NOOP("KSUI::AnswerPage", "Filter..."), ":/icons/filter", QKeySequence::UnknownKey, nullptr},
    {QT_TRANSLATE_NOOP("KSUI::AnswerPage", "Clear all filtering"), ":/icons/deletefilter", QKeySequence::UnknownKey, nullptr},
    {QT_TRANSLATE_NOOP("KSUI::AnswerPage", "Clear overfiltering filters"), nullptr, QKeySequence::UnknownKey, nullptr},
    {nullptr, nullptr, QKeySequence::UnknownKey, "Ctrl+Alt+Shift+D"},
    {QT_TRANSLATE_NOOP("KSUI::AnswerPage", "Export to Excel"), ":/svgicons/export", QKeySequence::UnknownKey, nullptr},
    {QT_TRANSLATE_NOOP("KSUI::AnswerPage", "Import from Excel"), ":/svgicons/import", QKeySequence::UnknownKey, nullptr},
    {QT_TRANSLATE_NOOP("KSUI::AnswerPage", "Synchronization"), ":/icons/sync", QKeySequence::UnknownKey, nullptr},
    {QT_TRANSLATE_NOOP("KSUI::AnswerPage", "Synchronization"), ":/icons/sync", QKeySequence::UnknownKey, nullptr},
    {QT_TRANSLATE_NOOP("KSUI::AnswerPage", "View constraints"), ":/svgicons/check-data", QKeySequence::UnknownKey, nullptr},
    // White pictures for the blue buttons: named apart from the legend's own.
    {nullptr, ":/svgicons/button-draft", QKeySequence::UnknownKey, nullptr},
    {nullptr, ":/svgicons/button-send", QKeySequence::UnknownKey, "Ctrl+Alt+Shift+T"},
    {QT_TRANSLATE_NOOP("KSUI::AnswerPage", "Log"), ":/icons/log", QKeySequence::UnknownKey, nullptr},
    {QT_TRANSLATE_NOOP("KSUI::AnswerPage", "E-mail settings..."), nullptr, QKeySequence::UnknownKey, nullptr},
    {QT_TRANSLATE_NOOP("KSUI::AnswerPage", "Web settings..."), nullptr, QKeySequence::UnknownKey, nullptr},
    {QT_TRANSLATE_NOOP("KSUI::AnswerPage", "Connection wizard..."), nullptr, QKeySequence::UnknownKey, nullptr},
    {QT_TRANSLATE_NOOP("KSUI::AnswerPage", "Go to the previous cell within the constraint"), ":/icons/backward", QKeySequence::UnknownKey, nullptr},
    {QT_TRANSLATE_NOOP("KSUI::AnswerPage", "Go to the next cell within the constraint"), ":/icons/forward", QKeySequence::UnknownKey, nullptr},
    {QT_TRANSLATE_NOOP("KSUI::AnswerPage", "Validation"), ":/svgicons/validation", QKeySequence::UnknownKey, nullptr},
    {QT_TRANSLATE_NOOP("KSUI::AnswerPage", "Invalidation"), ":/svgicons/invalidation", QKeySequence::UnknownKey, nullptr},
};
// clang-format on

} // namespace

// Row i of the table describes the command whose ActionId is i: row 4 is "Print" because ActPrint
// is 4. A new enumerator needs its row at the same place. A forgotten one still compiles, since
// the array is padded with zeroed rows at its end, and the commands after the gap would take their
// neighbours' texts, icons and keys.
void AnswerPage::createActions()
{
    for (int i = 0; i < ActionCount; ++i) {
        const ActionSpec& spec = kActionSpecs[i];
        auto* act = new QAction(this);
        if (spec.icon)
            act->setIcon(QIcon(QLatin1String(spec.icon)));
        // A standard key can stand for several key sequences, and setShortcuts() installs them
        // all. The setShortcut() below replaces that whole list, so in a row that gave both, the
        // fixed keys would win.
        if (spec.standardKey != QKeySequence::UnknownKey)
            act->setShortcuts(spec.standardKey);
        // Redo's platform key is replaced by Ctrl+Shift+Z, as users of the grid expect.
        if (spec.keys)
            act->setShortcut(QKeySequence(QLatin1String(spec.keys)));
        // The test is on the action and not on the table row, because a standard key may have no
        // binding on the running platform.
        if (!act->shortcut().isEmpty()) {
            // The keys work only while the focus is in this page or one of its children, so two
            // pages in the same window do not compete for the same key.
            act->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            // A shortcut fires only through a widget that holds its action. Adding it to the page
            // keeps the key alive for commands that sit in no menu or tool bar.
            addAction(act);
        }
        // The page owns the action as its parent; the array only points to it. Until this loop has
        // run, action() returns null.
        actions[i] = act;
    }
    // On macOS, Qt moves a menu bar action with this role to the application menu. Elsewhere the
    // role has no effect.
    actions[ActLog]->setMenuRole(QAction::ApplicationSpecificRole);
    // Needs the filled array, so it follows the loop.
    retranslateActions();

    connect(actions[ActClose], &QAction::triggered, this, &AnswerPage::closeCommand);
    connect(actions[ActOpen], &QAction::triggered, this, &AnswerPage::openFile);
    connect(actions[ActSave], &QAction::triggered, this, &AnswerPage::saveFile);
    connect(actions[ActSaveAs], &QAction::triggered, this, &AnswerPage::saveFileAs);
    connect(actions[ActPrint], &QAction::triggered, this, &AnswerPage::print);
    // Goes through QWidget::close(), so the page's closeEvent() runs before anything is closed.
    connect(actions[ActExit], &QAction::triggered, this, &QWidget::close);
    connect(actions[ActUndo], &QAction::triggered, this, &AnswerPage::undo);
    connect(actions[ActRedo], &QAction::triggered, this, &AnswerPage::redo);
    connect(actions[ActExport], &QAction::triggered, this, &AnswerPage::exportToXLSX);
    connect(actions[ActImport], &QAction::triggered, this, &AnswerPage::importXLSX);
    connect(actions[ActInertSync], &QAction::triggered, this, &AnswerPage::runInertSync);
    connect(actions[ActSyncWizard], &QAction::triggered, this, &AnswerPage::runSyncWizard);
    connect(actions[ActViewConstraints], &QAction::triggered, this, &AnswerPage::checkConstraint);
    connect(actions[ActDraft], &QAction::triggered, this, &AnswerPage::saveDraft);
    // The lambda fixes the draft argument. Connected directly, send() would receive the action's
    // checked state as its draft flag. ActDraft reaches the same method through saveDraft(), which
    // passes true.
    connect(actions[ActSend], &QAction::triggered, this, [this] { send(false); });
    connect(actions[ActLog], &QAction::triggered, this, &AnswerPage::viewLog);
    connect(actions[ActEmailSettings], &QAction::triggered, this, &AnswerPage::configEmail);
    connect(actions[ActConnectionWizard], &QAction::triggered, this, &AnswerPage::wizardEmail);
    // The dialog lives on the stack and is modal: exec() returns once it is closed, and its result
    // is not used here.
    connect(actions[ActWebSettings], &QAction::triggered, this, [this] {
        KS::CDlgHttpConfig dialog(this);
        dialog.exec();
    });
    connect(actions[ActValidation], &QAction::triggered, this, &AnswerPage::validateAnswer);
    connect(actions[ActCopy], &QAction::triggered, this, &AnswerPage::copySelection);
    // The argument chooses between ordinary and special paste; it is not the checked state that
    // triggered() carries.
    connect(actions[ActPaste], &QAction::triggered, this, [this] { pasteSelection(false); });
    connect(actions[ActSpecialPaste], &QAction::triggered, this, [this] { pasteSelection(true); });
    connect(actions[ActInsertLine], &QAction::triggered, this, &AnswerPage::insertPattern);
    connect(actions[ActDeleteLine], &QAction::triggered, this, &AnswerPage::deletePattern);
    // The number is the kind that selectPatternPart() expects: 0 for the whole pattern, 1 for the
    // current row, 2 for the current column.
    connect(actions[ActSelectPattern], &QAction::triggered, this, [this] { selectPatternPart(0); });
    connect(actions[ActSelectPatternRow], &QAction::triggered, this, [this] { selectPatternPart(1); });
    connect(actions[ActSelectPatternColumn], &QAction::triggered, this, [this] { selectPatternPart(2); });
    // The action is passed along because sortPattern() hands its text to the sort. It is read when
    // the command runs, so it is in the language of that moment.
    connect(actions[ActSortAscending], &QAction::triggered, this,
            [this] { sortPattern(actions[ActSortAscending], true); });
    connect(actions[ActSortDescending], &QAction::triggered, this,
            [this] { sortPattern(actions[ActSortDescending], false); });
    connect(actions[ActFilter], &QAction::triggered, this, &AnswerPage::filterPattern);
    connect(actions[ActClearFilter], &QAction::triggered, this, &AnswerPage::clearPatternFilter);
    connect(actions[ActClearOverFiltering], &QAction::triggered, this, &AnswerPage::clearOverFiltering);
    connect(actions[ActDump], &QAction::triggered, this, &AnswerPage::dumpWorkbook);
    connect(actions[ActPreviousConstraintCell], &QAction::triggered, this,
            [this] { goToConstraintCell(false); });
    connect(actions[ActNextConstraintCell], &QAction::triggered, this, [this] { goToConstraintCell(true); });
    connect(actions[ActInvalidation], &QAction::triggered, this, &AnswerPage::invalidateAnswer);

    // Both recent lists get a fixed pool of maxRecent hidden actions, made and connected once, so
    // an entry needs only a text and to be shown. The slots take no argument that says which entry
    // was chosen.
    for (int i = 0; i < maxRecent; ++i) {
        auto* recent = new QAction(this);
        recent->setVisible(false);
        connect(recent, &QAction::triggered, this, &AnswerPage::openRecent);
        recentFileActions.append(recent);
        auto* xlsx = new QAction(this);
        xlsx->setVisible(false);
        connect(xlsx, &QAction::triggered, this, &AnswerPage::importRecentXlsx);
        recentXlsxActions.append(xlsx);
    }

    nextSheetShortcut = new QShortcut(QKeySequence(QStringLiteral("Ctrl+PgDown")), this);
    previousSheetShortcut = new QShortcut(QKeySequence(QStringLiteral("Ctrl+PgUp")), this);
    // Wider than the context of the actions above: the sheet keys answer wherever the focus is in
    // the window, even outside the page.
    nextSheetShortcut->setContext(Qt::WindowShortcut);
    previousSheetShortcut->setContext(Qt::WindowShortcut);
    // The view is looked up when the key is pressed, not when the connection is made, so the
    // shortcut can exist before there is a view and does nothing until then.
    connect(nextSheetShortcut, &QShortcut::activated, this, [this] {
        if (workbookView)
            workbookView->activateNextTab();
    });
    connect(previousSheetShortcut, &QShortcut::activated, this, [this] {
        if (workbookView)
            workbookView->activatePreviousTab();
    });
}

// Can be called again after each language change, because it starts from the source texts in the
// table and not from the last translation. The actions must exist by then.
void AnswerPage::retranslateActions()
{
    for (int i = 0; i < ActionCount; ++i) {
        // The dump command has no text and is passed over. Draft and Send are left out by name as
        // well, so that a text added to their rows would not reach the actions; their words are
        // set on the buttons below.
        if (kActionSpecs[i].text && i != ActDraft && i != ActSend)
            actions[i]->setText(tr(kActionSpecs[i].text));
    }
    // The actions can be translated before the buttons are built. This one test stands for all
    // three buttons, so they have to be created before the next call, not one by one around it.
    if (draftButton) {
        draftButton->setText(tr("Draft"));
        sendButton->setText(tr("Send"));
        settingsButton->setText(tr("Settings"));
    }
}

} // namespace KSUI
