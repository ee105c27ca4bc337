// `scripts/run --demo` as a manager walks it: every library installed as the
// program installs them, the demo's stand-in, the instances registered as the
// script registers them, the logon through the login page, then each page and
// dialog of the manager's side opened on the demo's data: the action editors
// with their compartment trees (sort, table data, axes match, table
// integration, SQL script), the Excel restitution editor and its table
// editor, a trigger with its source and entries, a restitution and a reply
// opened, the synchronization wizard with its merge view, and the reply's
// Excel export imported back through the Excel import wizard. Each is saved
// under screenshots/demo_reach/. The stand-in is the ks-standin program,
// started with the arguments scripts/run gives it, so that the files it serves
// name the address it listens on as they do in the demo; the synchronized
// reply is then sent to it.
#include "actions/actions.h"
#include "actions/compartments/axes_column_match_dialog.h"
#include "actions/compartments/compartment_tree_delegate.h"
#include "actions/compartments/compartment_tree_model.h"
#include "actions/compartments/compartment_tree_widget.h"
#include "actions/compartments/sort_info_edit_dialog.h"
#include "actions/lists/actions_list_widget.h"
#include "actions/lists/triggers_list_widget.h"
#include "actions/models/kernel_models.h"
#include "actions/restitution/xlfrl_table_editor.h"
#include "actions/run/execute_kernel_dialogs.h"
#include "actions/statuses/actions_exec_statuses_widget.h"
#include "admin/admin.h"
#include "admin/tables/table_data_dialog.h"
#include "answer/answer.h"
#include "answer/page/answer_page.h"
#include "app/ks_application.h"
#include "app/login/login_page.h"
#include "app/shell/banner.h"
#include "app/shell/ks_main_window.h"
#include "core/localization/localization.h"
#include "core/localization/translations.h"
#include "merge/merge.h"
#include "merge/wizard/excel_import_pages.h"
#include "merge/wizard/excel_import_wizard.h"
#include "merge/wizard/pattern_list_page.h"
#include "merge/wizard/synchronization_wizard.h"
#include "model/action/ks_action.h"
#include "model/model/ks_model.h"
#include "model/project/ks_project.h"
#include "model/trigger/ks_trigger.h"
#include "model/vault/data_vault.h"
#include "office/office.h"
#include "pages/conversation/answer_item_widget.h"
#include "pages/conversation/conversation_popup_frame.h"
#include "pages/pages.h"
#include "pages/preview/preview_page.h"
#include "pages/preview/preview_table_model.h"
#include "pages/publications/restitution_model.h"
#include "pages/publications/restitution_page.h"
#include "pages/replies/replies_page.h"
#include "pages/replies/replies_proxy_model.h"
#include "pages/statuses/actions_exec_statuses_page.h"
#include "pages/templates/templates_page.h"
#include "protocol/commands/action_status.h"
#include "protocol/session/session_manager.h"
#include "qst/package/qst_document.h"
#include "qst/qst_workbook.h"
#include "sheet/workbook/sheet.h"
#include "sheet/workbook/workbook.h"
#include "support/demo_standin.h"
#include "support/program_start.h"
#include "support/widget_env.h"
#include "ui/kit/filters/generic_filter_proxy_model.h"
#include "ui/kit/widgets/empty_aware_list_widget.h"
#include "ui/kit/widgets/horizontal_padding_combo_box.h"
#include "ui/kit/widgets/tap_and_hold_right_click_tree_view.h"
#include "ui/kit/widgets/tree_widget.h"
#include "ui/sheetview/sheetview.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>
#include <QTranslator>
#include <QWizard>

#include <functional>

namespace {

// Returns whether the picture was written, which Walker::save keeps for the check at the end of
// the walk.
bool shoot(QWidget* widget, const QString& name)
{
    // Layouts run from posted events, which may post more.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    return KSTest::saveScreenshot(widget, QStringLiteral("demo_reach/") + name);
}

// Plays the manager in front of the modal windows: each new one is handed,
// from the event loop, to the handler of its class (which may open more), or
// saved and closed. Boxes are saved and answered "No" or "Ok"; a warning or an
// error box is a fault of the walk.
class Walker : public QObject
{
public:
    // Polling works while a dialog blocks its caller, because the dialog's own event loop keeps
    // firing the timer. That is how a call such as onEdit can open a window and have it answered
    // before it returns.
    Walker()
    {
        connect(&m_timer, &QTimer::timeout, this, &Walker::poll);
        m_timer.start(20);
    }

    // Names the screenshots of the windows closed unhandled.
    QString step;
    // Keyed by the full class name with its namespace. A later assignment replaces the earlier
    // handler, which is how the walk changes its behaviour from step to step.
    QMap<QString, std::function<void(QWidget*)>> handlers;
    // A message box adds two entries, its class name and then its text, so the walk compares sizes
    // for growth and not for an exact step.
    QStringList seen;     // class names, in order
    QStringList problems; // texts of the warning and error boxes
    // A box whose text holds this is expected: answered "Yes".
    QString yesTo;
    // Stays false once a picture has failed, so one check at the end covers the whole walk.
    bool shotsSaved = true;

    // shoot comes first in the condition on purpose: the other way round, one failure would stop
    // the later pictures from being taken.
    void save(QWidget* widget, const QString& name) { shotsSaved = shoot(widget, name) && shotsSaved; }

private:
    void poll()
    {
        QWidget* modal = QApplication::activeModalWidget();
        // Only dialogs are the user's to answer.
        if (!qobject_cast<QDialog*>(modal) || m_handled.contains(modal))
            return;
        // Pointers to destroyed windows have turned null by themselves. A new dialog that happens
        // to get an old one's address is therefore still seen as new.
        m_handled.removeAll(nullptr);
        // Marked before it is handled, since the timer fires again while the handler is still at
        // work on the same window.
        m_handled << modal;
        const QString kind = QString::fromLatin1(modal->metaObject()->className());
        seen << kind;
        // The window may be gone by the time the posted call runs; the guard is then null and
        // nothing is done.
        QPointer<QWidget> guard(modal);
        // Out of the poll: a handler may open a modal window of its own.
        QTimer::singleShot(0, this, [this, guard, kind] {
            if (guard)
                handle(guard, kind);
        });
    }

    // Answers one window, in this order: message boxes by the fixed rules, then classes with a
    // handler, then a picture and a rejection for the rest. A handler registered for QMessageBox
    // would thus not be reached.
    void handle(QWidget* modal, const QString& kind)
    {
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            seen << box->text();
            save(box, step + QStringLiteral("_box"));
            // The empty case has to be ruled out first, because every string contains the empty
            // one and each box with a Yes button would be agreed to.
            if (!yesTo.isEmpty() && box->text().contains(yesTo) && box->button(QMessageBox::Yes)) {
                box->button(QMessageBox::Yes)->click();
                return;
            }
            // Comes after the expected box has returned, so a warning the walk asked for through
            // yesTo is not recorded as a problem.
            if (box->icon() == QMessageBox::Warning || box->icon() == QMessageBox::Critical)
                problems << box->text() + QLatin1Char(' ') + box->informativeText();
            // "No" is preferred so that a question changes nothing. "Ok" comes next, and the first
            // button there is serves as a last resort, since a box left open would hold up its
            // caller.
            QAbstractButton* answer = box->button(QMessageBox::No);
            if (!answer)
                answer = box->button(QMessageBox::Ok);
            if (!answer)
                answer = box->buttons().value(0);
            if (answer)
                answer->click();
            return;
        }
        // The handler runs straight out of the map, so it must not replace its own entry while it
        // is running. A handler that does nothing leaves its window open, as the one for
        // WaitFinishedDialog does.
        const auto handler = handlers.constFind(kind);
        if (handler != handlers.constEnd()) {
            (*handler)(modal);
            return;
        }
        // Keeps what follows the last "::", so in step 04_launch_editor a KSUI::FooDialog would be
        // saved as 04_launch_editor_foodialog.
        save(modal, step + QLatin1Char('_') + kind.section(QStringLiteral("::"), -1).toLower());
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
    }

    QTimer m_timer;
    QList<QPointer<QWidget>> m_handled;
};

// Looks the card up afresh on each call and gives null while it is not there. The walk relies on
// both: it waits on the result until the page has loaded, and it keeps no card across a refresh,
// which makes new ones.
KSUI::ActionWidget* actionCard(KSUI::TemplatesPage* page, qint64 actionId)
{
    QListWidget* list = page->actionsList()->list();
    for (int row = 0; row < list->count(); ++row) {
        auto* card = qobject_cast<KSUI::ActionWidget*>(list->itemWidget(list->item(row)));
        // Not every row needs to hold an action card, and a card may have no action, so both are
        // tested before the id is read.
        if (card && card->action() && card->action()->id() == actionId)
            return card;
    }
    return nullptr;
}

// The counterpart of actionCard for the triggers pane, with null again meaning that the card is
// not there yet.
KSUI::TriggerWidget* triggerCard(KSUI::TemplatesPage* page, qint64 triggerId)
{
    QListWidget* list = page->triggersList()->list();
    for (int row = 0; row < list->count(); ++row) {
        auto* card = qobject_cast<KSUI::TriggerWidget*>(list->itemWidget(list->item(row)));
        if (card && card->trigger() && card->trigger()->id() == triggerId)
            return card;
    }
    return nullptr;
}

// Brings forward the tab of the editor that holds the widget.
void showTabOf(QWidget* dialog, QWidget* inner)
{
    // Goes through every tab widget under the dialog, so a widget inside nested tabs has its outer
    // and its inner tab brought forward.
    for (QTabWidget* tabs : dialog->findChildren<QTabWidget*>()) {
        for (int i = 0; i < tabs->count(); ++i) {
            if (tabs->widget(i)->isAncestorOf(inner))
                tabs->setCurrentIndex(i);
        }
    }
}

// Rebuilds the option the view would hand to its delegate, so that the row layout computed from it
// matches what is on screen.
QStyleOptionViewItem optionFor(QTreeView* view, const QModelIndex& index)
{
    QStyleOptionViewItem option;
    option.initFrom(view->viewport());
    // The rectangle is empty for a row under a collapsed parent, so the tree has to be expanded
    // before a click is aimed at one.
    option.rect = view->visualRect(index);
    option.font = view->font();
    option.fontMetrics = view->fontMetrics();
    return option;
}

// A click on a zone of the first table line of a compartment, as the user
// gives it: the delegate opens the zone's dialog.
void clickZone(KSUI::CompartmentTreeWidget* tree, const QModelIndex& index, KSUI::CompartmentZone zone)
{
    const QStyleOptionViewItem option = optionFor(tree->view(), index);
    const KSUI::CompartmentRowLayout l = tree->delegate()->rowLayout(option, index);
    // A zone other than the first three falls through to the type cell, which is what
    // IntegrationType relies on.
    const QRect cell = zone == KSUI::CompartmentZone::Axes          ? l.axes
                       : zone == KSUI::CompartmentZone::OrderOrSort ? l.orderOrSort
                       : zone == KSUI::CompartmentZone::Search      ? l.search
                                                                    : l.type;
    const QPoint p = l.line(cell, 0).center();
    QMouseEvent press(QEvent::MouseButtonPress, p, tree->view()->viewport()->mapToGlobal(p), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    // Hands the press to the delegate directly, without going through the view, so neither the
    // selection nor the scroll position has a part in it.
    tree->delegate()->editorEvent(&press, tree->model(), option, index);
}

// The compartment of the tree with this table on its first line.
QModelIndex compartmentWithTable(KSUI::CompartmentTreeWidget* tree, const QString& table)
{
    // Searches breadth first. The invalid index stands for the root, and each row that does not
    // match is queued so that its own children are looked at later. An invalid result means that
    // the table was not found, and callers have to test for it.
    QList<QModelIndex> pending{QModelIndex()};
    while (!pending.isEmpty()) {
        const QModelIndex parent = pending.takeFirst();
        for (int row = 0; row < tree->model()->rowCount(parent); ++row) {
            const QModelIndex index = tree->model()->index(row, 0, parent);
            const KS::Compartment c = tree->model()->nodeAt(index)->compartment;
            // Compares the first table alone: a compartment that has the table on a later line is
            // passed over, but its children are still searched.
            if (!c.tables.empty() && c.tables.front().TableName == table)
                return index;
            pending << index;
        }
    }
    return QModelIndex();
}

// The answer windows open, newest last: documents open in windows of their own.
QList<KSUI::AnswerPage*> answerWindows()
{
    QList<KSUI::AnswerPage*> found;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        // A closed window may linger until it is deleted, so visibility decides. The waits for an
        // empty list depend on it.
        if (auto* page = qobject_cast<KSUI::AnswerPage*>(top); page && page->isVisible())
            found << page;
    }
    return found;
}

class TestDemoReach : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // The language comes first: the walk finds menu entries, projects and boxes by their
        // English text.
        QVERIFY(KS::CLocalization::instance().setLanguageExact(QStringLiteral("en")));
        QVERIFY(KS::installTranslations(QStringLiteral("en"), &m_translator, nullptr));
        m_env = std::make_unique<KSTest::WidgetEnv>();
        QString error;
        QVERIFY2(m_server.start(&error), qPrintable(error));
    }
    void cleanupTestCase()
    {
        CSessionManager::instance()->logout();
        KS::KsApplication::instance()->deleteDataVault();
        m_server.stop();
        m_env.reset();
    }

    void everyPageAndDialogHasData()
    {
        // The instances as scripts/run registers them, in the settings this
        // process reads.
        QString error;
        QVERIFY2(
            KSTest::registerDemoInstances(m_server.url(), QStringLiteral("http://127.0.0.1:9/ks"), &error),
            qPrintable(error));

        // Declared before the window and the results the handlers write to, so it is destroyed
        // after them. Handlers capture those locals by reference and may run only while this
        // function does.
        Walker walker;
        // As the program has it: the application wires its logon and pages.
        QPointer<KsMainWindow> owned = new KsMainWindow(nullptr);
        KS::KsApplication::instance()->registerWindow(owned);
        // A failed check leaves the function with a plain return, so the window is deleted by a
        // destructor. The QPointer is read at that moment, and deleting a null pointer does
        // nothing if the window has already gone.
        struct Drop
        {
            QPointer<KsMainWindow>& window;
            ~Drop() { delete window.data(); }
        } drop{owned};
        KsMainWindow& window = *owned;
        window.resize(1200, 800);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        // The login page offers the instance whose accounts the README names.
        KSUI::LoginPage* login = window.loginPage();
        QVERIFY(login);
        login->reloadInstances();
        QCOMPARE(login->instanceCombo()->currentText(), QStringLiteral("demo-password"));
        walker.save(login, QStringLiteral("01_login"));
        login->loginCombo()->setCurrentText(QStringLiteral("manager"));
        login->passwordField()->setText(QStringLiteral("manager"));
        login->connectButton()->click();
        // The vault and the session are tested before the token is read, because the logon is
        // answered later and the session may still be null in the first rounds.
        QTRY_VERIFY_WITH_TIMEOUT(KS::hasDataVault() && CSessionManager::instance()->session() &&
                                     CSessionManager::instance()->session()->token ==
                                         QStringLiteral("MANAGER-TOKEN-1"),
                                 10000);
        QCOMPARE(CSessionManager::instance()->session()->profile, 4);
        // The administrator's menus.
        {
            QMenu menu;
            window.banner()->fillMenu(&menu);
            QStringList entries;
            for (QAction* a : menu.actions())
                entries << a->text();
            QVERIFY2(entries.contains(QStringLiteral("Rights")) && entries.contains(QStringLiteral("Export")),
                     qPrintable(entries.join(QLatin1Char(','))));
            // The menu is never popped up, so it has to be given its size by hand before its
            // picture is taken.
            menu.adjustSize();
            walker.save(&menu, QStringLiteral("02_menu"));
            // The administrator's dialogs, from the menu: users (over the demo's
            // plain HTTP, once the user agreed), groups and rights, export.
            QList<QAction*> actions = menu.actions();
            // Adds the entries one submenu deep. The loop goes over a separate list, so appending
            // to actions does not disturb it.
            for (QAction* a : menu.actions()) {
                if (a->menu())
                    actions << a->menu()->actions();
            }
            // Without this, the box about the plain HTTP address would be answered "No" and the
            // dialogs behind it would not open.
            walker.yesTo = QStringLiteral("unencrypted connection");
            for (const QString& name :
                 {QStringLiteral("Users"), QStringLiteral("Groups"), QStringLiteral("Export")}) {
                QAction* entry = nullptr;
                for (QAction* a : actions) {
                    if (a->text() == name)
                        entry = a;
                }
                QVERIFY2(entry, qPrintable(name));
                walker.step = QStringLiteral("02_menu_") + name.toLower();
                // Taken before the entry is triggered, since the window may have come and gone by
                // the time trigger returns.
                const int seen = walker.seen.size();
                entry->trigger();
                // Growth alone is not enough: the connection box may be followed by the dialog
                // itself, so the wait also needs the last modal window to be closed.
                QTRY_VERIFY_WITH_TIMEOUT(walker.seen.size() > seen && !QApplication::activeModalWidget(),
                                         10000);
            }
            // From here on a box with that text is treated like any other and may count as a
            // problem.
            walker.yesTo.clear();
        }

        KS::DataVault* vault = KS::KsApplication::instance()->dataVault();
        // value() gives a null project for a missing key, so both projects have to be there before
        // either is used.
        QTRY_VERIFY_WITH_TIMEOUT(vault->projects().contains(101) && vault->projects().contains(102), 10000);
        KS::CKsProject* survey = vault->projects().value(101);
        window.onShowTemplates(survey);
        auto* templates = qobject_cast<KSUI::TemplatesPage*>(window.currentPage());
        QVERIFY(templates);
        QTRY_VERIFY_WITH_TIMEOUT(actionCard(templates, 401) && actionCard(templates, 413), 10000);
        // The cards can be there while other requests are still running; waiting for those keeps a
        // half-filled page out of the picture.
        QTRY_VERIFY_WITH_TIMEOUT(vault->pendingCommands() == 0, 10000);
        walker.save(&window, QStringLiteral("03_templates"));

        // The launch editor: its compartments, each zone's dialog and the SQL script.
        int sortRows = -1;
        // Like the other counts, starts at -1 so that a dialog that never opened can be told from
        // one that opened empty.
        int matchRows = -1;
        int dataRows = -1;
        QString sql;
        walker.handlers[QStringLiteral("KSUI::SortInfoEditDialog")] = [&](QWidget* w) {
            auto* dialog = static_cast<KSUI::SortInfoEditDialog*>(w);
            sortRows = dialog->sortInfoList()->model()->rowCount();
            walker.save(dialog, walker.step + QStringLiteral("_sort"));
            dialog->reject();
        };
        walker.handlers[QStringLiteral("KSUI::AxesColumnMatchDialog")] = [&](QWidget* w) {
            auto* dialog = static_cast<KSUI::AxesColumnMatchDialog*>(w);
            matchRows = int(dialog->model()->rows().size());
            walker.save(dialog, walker.step + QStringLiteral("_axes_match"));
            dialog->reject();
        };
        walker.handlers[QStringLiteral("KSUI::TableDataDialog")] = [&](QWidget* w) {
            auto* dialog = static_cast<KSUI::TableDataDialog*>(w);
            // The rows arrive after the dialog opens. This wait runs the event loop inside the
            // handler, and the poll leaves the dialog alone meanwhile because it is already marked
            // as handled.
            QTRY_VERIFY_WITH_TIMEOUT(dialog->view()->model()->rowCount() > 0, 10000);
            dataRows = dialog->view()->model()->rowCount();
            walker.save(dialog, walker.step + QStringLiteral("_table_data"));
            dialog->reject();
        };
        walker.handlers[QStringLiteral("KSUI::SqlCreationDialog")] = [&](QWidget* w) {
            if (auto* edit = w->findChild<QTextEdit*>())
                sql = edit->toPlainText();
            walker.save(w, walker.step + QStringLiteral("_sql"));
            static_cast<QDialog*>(w)->reject();
        };
        bool launchTree = false;
        // Serves several editors in turn, so each part runs only if the editor has the widget for
        // it. The clicks open further dialogs from inside this handler; those are picked up by the
        // same poll and answered by their own entries.
        walker.handlers[QStringLiteral("KSUI::CDlgEditAction")] = [&](QWidget* w) {
            auto* dialog = static_cast<QDialog*>(w);
            walker.save(dialog, walker.step);
            auto* tree = dialog->findChild<KSUI::CompartmentTreeWidget*>();
            if (tree) {
                showTabOf(dialog, tree);
                // Needed before the clicks, which have to find the compartment's row on screen.
                tree->view()->expandAll();
                walker.save(dialog, walker.step + QStringLiteral("_data"));
                const QModelIndex stores = compartmentWithTable(tree, QStringLiteral("Stores"));
                const QModelIndex answers = compartmentWithTable(tree, QStringLiteral("Answers"));
                if (stores.isValid()) {
                    // Proves that the tree was there and held Stores; without it, a skipped branch
                    // would show up just as counts left at -1.
                    launchTree = true;
                    // One click for each dialog. The checks after onEdit read the counts without
                    // waiting, so every dialog opened here has to be over by the time the editor
                    // closes.
                    clickZone(tree, stores, KSUI::CompartmentZone::OrderOrSort);
                    clickZone(tree, stores, KSUI::CompartmentZone::Axes);
                    clickZone(tree, stores, KSUI::CompartmentZone::Search);
                }
                if (answers.isValid())
                    clickZone(tree, answers, KSUI::CompartmentZone::IntegrationType);
                // Stores where the tree has it, otherwise Answers, so that the context menu is
                // tried in an editor with either table.
                const QModelIndex first = stores.isValid() ? stores : answers;
                if (first.isValid()) {
                    std::unique_ptr<QMenu> menu(
                        tree->delegate()->buildContextMenu(tree, tree->model(), first, {}));
                    // The entry is picked by position, so the order of the context menu matters to
                    // the SQL check below.
                    menu->actions().first()->trigger();
                }
            }
            if (auto* tables = dialog->findChild<KSUI::XLFrlTableWidget*>()) {
                showTabOf(dialog, tables);
                walker.save(dialog, walker.step + QStringLiteral("_tables"));
            }
            dialog->reject();
        };

        walker.step = QStringLiteral("04_launch_editor");
        // Returns once the handler has rejected the editor, so the results can be checked on the
        // next lines.
        actionCard(templates, 401)->onEdit();
        QVERIFY(launchTree);
        QVERIFY(sortRows > 0);
        QVERIFY(matchRows > 0);
        QCOMPARE(dataRows, 5);
        // The script names Answers although the menu was asked for on the first compartment found,
        // so the text is searched and not compared as a whole.
        QVERIFY2(sql.contains(QStringLiteral("CREATE TABLE Answers")), qPrintable(sql));

        // The integration editor: the table integration dialog of a destination table.
        bool integrationShown = false;
        // The editor's handler from the launch stays in place and does the clicking; a single new
        // entry, for the dialog that is expected this time, is enough.
        walker.handlers[QStringLiteral("KSUI::TableIntegrationDialog")] = [&](QWidget* w) {
            integrationShown = true;
            walker.save(w, walker.step + QStringLiteral("_table_integration"));
            static_cast<QDialog*>(w)->reject();
        };
        walker.step = QStringLiteral("05_integration_editor");
        actionCard(templates, 413)->onEdit();
        QVERIFY(integrationShown);

        // The restitution and the SQL action's editors.
        walker.step = QStringLiteral("06_restitution_editor");
        actionCard(templates, 403)->onEdit();
        window.onShowTemplates(vault->projects().value(102));
        // The same page object now shows the second project, so its pointer stays in use while its
        // cards are looked up again.
        QTRY_VERIFY_WITH_TIMEOUT(actionCard(templates, 407), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(vault->pendingCommands() == 0, 10000);

        // The Excel restitution editor and its table editor, filled.
        walker.step = QStringLiteral("07_excel_restitution_editor");
        int excelTables = -1;
        // Replaces the handler that clicks through the compartments: this editor is judged by the
        // number of tables it lists.
        walker.handlers[QStringLiteral("KSUI::CDlgEditAction")] = [&](QWidget* w) {
            auto* dialog = static_cast<QDialog*>(w);
            walker.save(dialog, walker.step);
            if (auto* tables = dialog->findChild<KSUI::XLFrlTableWidget*>()) {
                excelTables = int(tables->entries().size());
                showTabOf(dialog, tables);
                walker.save(dialog, walker.step + QStringLiteral("_tables"));
            }
            dialog->reject();
        };
        actionCard(templates, 407)->onEdit();
        QCOMPARE(excelTables, 2);

        // A trigger: the action it follows and the actions it runs.
        templates->showTriggersPane();
        QTRY_VERIFY_WITH_TIMEOUT(triggerCard(templates, 503), 10000);
        walker.step = QStringLiteral("08_trigger_editor");
        bool triggerShown = false;
        walker.handlers[QStringLiteral("KSUI::CDlgEditTrigger")] = [&](QWidget* w) {
            triggerShown = true;
            walker.save(w, walker.step);
            if (auto* tabs = w->findChild<QTabWidget*>()) {
                // Starts at 1 because the picture just taken shows the tab on which the dialog
                // opened.
                for (int i = 1; i < tabs->count(); ++i) {
                    tabs->setCurrentIndex(i);
                    walker.save(w, walker.step + QStringLiteral("_tab%1").arg(i));
                }
            }
            static_cast<QDialog*>(w)->reject();
        };
        triggerCard(templates, 503)->onEdit();
        QVERIFY(triggerShown);
        QCOMPARE(triggerCard(templates, 503)->trigger()->triggeredActions().size(), std::size_t(2));
        QCOMPARE(triggerCard(templates, 503)->trigger()->source().actionId, KS::KsId(405));

        // The Excel restitution runs from its card: its recipients and its
        // message offered, every row chosen, the run sent without a box.
        walker.step = QStringLiteral("07_excel_restitution_run");
        int excelRecipients = -1;
        int excelMessages = -1;
        walker.handlers[QStringLiteral("KSUI::ExecuteXLFrlSimpleDialog")] = [&](QWidget* w) {
            auto* dialog = static_cast<KSUI::ExecuteXLFrlSimpleDialog*>(w);
            // Counted inside the handler, as the dialog and its models need not outlive the click
            // on Ok.
            excelRecipients = dialog->kernelModel()->rowCount();
            excelMessages = dialog->messageCombo()->count();
            dialog->kernelModel()->updateGlobalCheckState(); // every row
            walker.save(dialog, walker.step);
            // Clicks the button, not accept(), so that the run goes through whatever the dialog
            // has tied to its Ok button.
            dialog->buttonBox()->button(QDialogButtonBox::Ok)->click();
        };
        // The wait ends by itself.
        walker.handlers[QStringLiteral("KSUI::WaitFinishedDialog")] = [](QWidget*) {};
        templates->showActionsPane();
        QTRY_VERIFY_WITH_TIMEOUT(actionCard(templates, 407), 10000);
        actionCard(templates, 407)->onRunAction();
        QCOMPARE(excelRecipients, 3);
        QCOMPARE(excelMessages, 1);
        QTRY_VERIFY_WITH_TIMEOUT(m_server.requests().contains(1026), 10000);
        // Checked here as well as at the end, so that a warning from the run is reported next to
        // the step that caused it.
        QVERIFY2(walker.problems.isEmpty(), qPrintable(walker.problems.join(QLatin1Char('\n'))));
        // The success refreshes the page: its cards are made anew.
        QTRY_VERIFY_WITH_TIMEOUT(vault->pendingCommands() == 0, 10000);

        // A sent restitution opened: the answer page shows it.
        KS::CKsModel* satisfaction = survey->models().value(201);
        vault->pullPublications(satisfaction, false);
        // Waits for the campaigns too, although they are used later: the replies page is opened on
        // one of them. first() below must not be called on an empty list.
        QTRY_VERIFY_WITH_TIMEOUT(
            !satisfaction->restitutions().isEmpty() && !satisfaction->campaigns().isEmpty(), 10000);
        KS::CKsPublication* restitution = satisfaction->restitutions().first();
        window.onShowRestitution(restitution);
        auto* sent = qobject_cast<KSUI::RestitutionPage*>(window.currentPage());
        QVERIFY(sent);
        QTRY_VERIFY_WITH_TIMEOUT(sent->tableModel()->rowCount() > 0, 10000);
        walker.step = QStringLiteral("09_restitution");
        walker.save(&window, walker.step);
        // The index comes from the proxy, so row 0 is the first row as displayed, whatever the
        // sorting or filter.
        sent->onRowDoubleClicked(sent->proxy()->index(0, 0));
        QTRY_COMPARE_WITH_TIMEOUT(answerWindows().size(), 1, 10000);
        KSUI::AnswerPage* answer = answerWindows().first();
        answer->resize(1200, 800);
        walker.save(answer, QStringLiteral("10_restitution_opened"));
        answer->close();
        // The next step waits for exactly one answer window, which means the new one only if this
        // one has gone.
        QTRY_VERIFY_WITH_TIMEOUT(answerWindows().isEmpty(), 10000);

        // A reply opened from its conversation, then synchronized.
        window.onShowReplies(satisfaction->findCampaign({201, QDate(2026, 1, 31)}));
        auto* replies = qobject_cast<KSUI::RepliesPage*>(window.currentPage());
        QVERIFY(replies);
        QTRY_VERIFY_WITH_TIMEOUT(replies->proxy()->rowCount() > 0, 10000);
        walker.step = QStringLiteral("11_replies");
        replies->onRowDoubleClicked(replies->proxy()->index(0, 0));
        // The popup can exist before its items do, and the first item is taken from it below, so
        // both are waited for.
        QTRY_VERIFY_WITH_TIMEOUT(
            replies->conversation() &&
                !replies->conversation()->findChildren<KSUI::AnswerItemWidget*>().isEmpty(),
            10000);
        // The conversation is a popup of its own: drawn over the window.
        QVERIFY(KSTest::saveWindowScreenshot(&window, QStringLiteral("demo_reach/11_replies_conversation")));
        replies->conversation()->findChildren<KSUI::AnswerItemWidget*>().first()->openQuestionnaire(false);
        QTRY_COMPARE_WITH_TIMEOUT(answerWindows().size(), 1, 10000);
        answer = answerWindows().first();
        answer->resize(1200, 800);
        walker.save(answer, QStringLiteral("12_reply_opened"));
        QAction* sync = answer->action(KSUI::AnswerPage::ActSyncWizard);
        QVERIFY(sync->isVisible());

        // The page ids in the order visited, printed when a check fails, to show where the wizard
        // stopped.
        QStringList wizardPages;
        bool mergeShown = false;
        walker.handlers[QStringLiteral("KS::DualSheet")] = [&](QWidget* w) {
            mergeShown = true;
            walker.save(w, QStringLiteral("14_merge_view"));
            static_cast<QDialog*>(w)->reject();
        };
        // Drives the wizard from inside its handler. processEvents keeps the pages working and the
        // poll firing, so the merge view opened from here is answered while this loop waits. The
        // time limit turns a page that never moves on into a failed check instead of a hang.
        walker.handlers[QStringLiteral("KS::SynchronizationWizard")] = [&](QWidget* w) {
            auto* wizard = static_cast<QWizard*>(w);
            QElapsedTimer timer;
            timer.start();
            // currentId() is -1 when the wizard has no page, so -2 makes the first round count as
            // a change in any case.
            int last = -2;
            while (timer.elapsed() < 20000 && wizard->isVisible()) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
                const int id = wizard->currentId();
                if (id != last) {
                    last = id;
                    wizardPages << QString::number(id);
                    walker.save(wizard, QStringLiteral("13_sync_wizard_page%1").arg(id));
                    // Runs once on entering the page, before the loop may press Next, and stands
                    // for a double click on the first pattern. With no patterns nothing is emitted
                    // and mergeShown stays false.
                    if (auto* list = qobject_cast<KS::PatternListPage*>(wizard->currentPage())) {
                        if (list->view()->model()->rowCount() > 0)
                            emit list->view()->doubleClicked(list->view()->model()->index(0, 0));
                    }
                }
                if (id == KS::SynchronizationWizard::SummaryPageId ||
                    id == KS::SynchronizationWizard::ErrorPageId) {
                    wizard->button(QWizard::FinishButton)->click();
                    break;
                }
                // The introduction, the patterns and the single cells wait for
                // Next; the processing pages move on by themselves.
                const bool waits = id == KS::SynchronizationWizard::InfoPageId ||
                                   id == KS::SynchronizationWizard::PatternListPageId ||
                                   id == KS::SynchronizationWizard::TranspoPageId;
                // An incomplete page is tried again in the next round, after its events have been
                // processed.
                if (waits && wizard->currentPage() && wizard->currentPage()->isComplete())
                    wizard->next();
            }
            // Closes a wizard that ran out of time, so that the call that opened it returns and
            // the checks can report the pages visited.
            if (wizard->isVisible())
                wizard->reject();
        };
        // The reply exported to Excel before the synchronization; imported back after
        // it, the workbook differs in the pattern the synchronization filled.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString workbook = dir.filePath(QStringLiteral("reply.xlsx"));
        // Serves the export and the import alike: both name the same workbook, and step keeps
        // their pictures apart.
        walker.handlers[QStringLiteral("QFileDialog")] = [&](QWidget* w) {
            auto* files = static_cast<QFileDialog*>(w);
            walker.save(files, walker.step + QStringLiteral("_file"));
            files->setDirectory(dir.path());
            // The name typed in, as the user would; the dialog's model loads later.
            if (auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                name->setText(workbook);
            else
                files->selectFile(workbook);
            // accept() is protected in QFileDialog but public in QDialog, hence the cast. The call
            // is virtual, so the file dialog's own version still runs.
            static_cast<QDialog*>(files)->accept();
        };
        bool exportNotice = false;
        walker.handlers[QStringLiteral("KS::CDlgExportExcel")] = [&](QWidget* w) {
            exportNotice = true;
            walker.save(w, walker.step + QStringLiteral("_done"));
            static_cast<QDialog*>(w)->accept();
        };
        walker.step = QStringLiteral("16_excel_export");
        QAction* exportAction = answer->action(KSUI::AnswerPage::ActExport);
        QVERIFY(exportAction->isVisible() && exportAction->isEnabled());
        exportAction->trigger();
        // The notice marks the end of the export, so the size of the file is read only after it.
        QTRY_VERIFY_WITH_TIMEOUT(exportNotice, 10000);
        QVERIFY(QFileInfo(workbook).size() > 0);

        // The reply's window is still the one that was exported, so the wizard works on a reply
        // for which a workbook from before exists.
        sync->trigger();
        QVERIFY2(mergeShown, qPrintable(wizardPages.join(QLatin1Char(','))));
        QVERIFY2(wizardPages.contains(QString::number(KS::SynchronizationWizard::SummaryPageId)),
                 qPrintable(wizardPages.join(QLatin1Char(','))));

        QStringList importPages;
        QString importSummary;
        int importPatterns = -1;
        bool importPatternShown = false;
        // The synchronization left this true, so it has to be cleared before it can prove anything
        // about the import.
        mergeShown = false;
        walker.handlers[QStringLiteral("KS::DualSheet")] = [&](QWidget* w) {
            mergeShown = true;
            walker.save(w, QStringLiteral("17_excel_import_merge_view"));
            static_cast<QDialog*>(w)->reject();
        };
        // Works like the synchronization's loop, with two additions: it ticks the sheets to
        // import, and it keeps the summary text for the checks afterwards.
        walker.handlers[QStringLiteral("KS::ExcelImportWizard")] = [&](QWidget* w) {
            auto* wizard = static_cast<QWizard*>(w);
            QElapsedTimer timer;
            timer.start();
            int last = -2;
            while (timer.elapsed() < 30000 && wizard->isVisible()) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
                const int id = wizard->currentId();
                if (id != last) {
                    last = id;
                    importPages << QString::number(id);
                    walker.save(wizard, QStringLiteral("17_excel_import_page%1").arg(id));
                }
                // The flag makes this happen once, while the completeness test holds it back until
                // the comparison has filled the list.
                if (id == KS::ExcelImportWizard::DualPatternPageId && wizard->currentPage()->isComplete() &&
                    !importPatternShown) {
                    auto* page = static_cast<KS::DualPatternPage*>(wizard->currentPage());
                    importPatterns = page->list()->view()->model()->rowCount();
                    walker.save(wizard, QStringLiteral("17_excel_import_patterns"));
                    importPatternShown = true;
                    if (importPatterns > 0)
                        page->openDiffView(page->list()->view()->model()->index(0, 0));
                }
                if (id == KS::ExcelImportWizard::SummaryPageId ||
                    id == KS::ExcelImportWizard::ImportErrorPageId) {
                    // Read before Finish is clicked, since the wizard may close on it. On the
                    // error page the cast gives null and the text stays empty, which the last
                    // check of the import reports.
                    if (auto* summary = qobject_cast<KS::SummaryPage*>(wizard->currentPage()))
                        importSummary = summary->fieldsLabel()->text();
                    wizard->button(QWizard::FinishButton)->click();
                    break;
                }
                // Nothing is taken for granted about which sheets are ticked at first: each row of
                // the model is set before moving on.
                if (id == KS::ExcelImportWizard::SheetSelectionPageId) {
                    // Every sheet of the workbook, as the export wrote them.
                    auto* page = static_cast<KS::SheetSelectionPage*>(wizard->currentPage());
                    for (int r = 0; r < page->model()->rowCount(); ++r)
                        page->model()->setData(page->model()->index(r, 0), Qt::Checked, Qt::CheckStateRole);
                    wizard->next();
                } else if ((id == KS::ExcelImportWizard::InfoPageId ||
                            id == KS::ExcelImportWizard::DualPatternPageId) &&
                           wizard->currentPage() && wizard->currentPage()->isComplete()) {
                    wizard->next();
                }
            }
            if (wizard->isVisible())
                wizard->reject();
        };
        walker.step = QStringLiteral("17_excel_import");
        answer->action(KSUI::AnswerPage::ActImport)->trigger();
        QVERIFY2(importPages.contains(QString::number(KS::ExcelImportWizard::SummaryPageId)),
                 qPrintable(importPages.join(QLatin1Char(','))));
        // One pattern, counted before its merge view was opened and rejected.
        QCOMPARE(importPatterns, 1);
        QVERIFY(mergeShown);
        QVERIFY2(!importSummary.isEmpty(), qPrintable(importPages.join(QLatin1Char(','))));

        // The synchronization reached the stand-in that served the reply; the
        // reply is then sent there, as the README has it.
        QVERIFY2(m_server.requests().contains(20), qPrintable(m_server.url()));
        walker.step = QStringLiteral("18_send");
        QAction* sendAction = answer->action(KSUI::AnswerPage::ActSend);
        QVERIFY(sendAction->isVisible() && sendAction->isEnabled());
        // Has to listen before the send is triggered, or a quick answer would be missed.
        QSignalSpy answerSent(answer, &KSUI::AnswerPageBase::answerSent);
        // The reply came with the answers its respondent gave, the name the
        // questionnaire requires among them; the manager adds a comment.
        KS::CSheet* questionnaireSheet = answer->qst().workbook()->sheet(0);
        // Read after the synchronization and the import, so this also shows that both left the
        // respondent's answers as they were.
        QCOMPARE(questionnaireSheet->cellEditText(2, 3), QStringLiteral("Claire Dupont"));
        QCOMPARE(questionnaireSheet->cellEditText(2, 4), QStringLiteral("France"));
        answer->commentEditor()->setPlainText(QStringLiteral("Visits checked with the store."));
        sendAction->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(answerSent.count(), 1, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(m_server.requests().contains(10), 10000);
        // A reply sent in a session closes its own window, which is then gone:
        // what is left to see is the main window.
        QTRY_VERIFY_WITH_TIMEOUT(answerWindows().isEmpty(), 10000);
        // The window has deleted itself or is about to, so the pointer is cleared; it is set again
        // when the preview opens a file.
        answer = nullptr;
        walker.save(&window, QStringLiteral("18_sent"));

        // Each run of the launch stops prepared, so that its preview shows every time.
        QList<int> statuses;
        for (int run = 0; run < 4; ++run) {
            KS::CKsCommandGetExecActionStatus status(4401);
            QVERIFY(status.exec(*CSessionManager::instance()->session(), true, -1));
            // The status is the text before the first tab, so "4", a tab and more text gives 4.
            // Text that is no number gives 0 and fails the comparison.
            statuses << status.responseText().section(QLatin1Char('\t'), 0, 0).toInt();
        }
        QCOMPARE(statuses, (QList<int>{4, 4, 2, 4}));

        // The launch run from its card with its Preview box (checked by
        // default) stops on its preview page.
        window.onShowTemplates(survey);
        // Other pages have been shown since, so the page is fetched again and the earlier pointer
        // is not relied on.
        templates = qobject_cast<KSUI::TemplatesPage*>(window.currentPage());
        QVERIFY(templates);
        QTRY_VERIFY_WITH_TIMEOUT(actionCard(templates, 401), 10000);
        walker.step = QStringLiteral("19_launch_run");
        bool launchPreviewBox = false;
        walker.handlers[QStringLiteral("KSUI::ExecuteActionWithKernelDialog")] = [&](QWidget* w) {
            auto* dialog = static_cast<KSUI::ExecuteActionWithKernelDialog*>(w);
            // Read before anything is touched, so it is the dialog's own default that gets
            // checked.
            launchPreviewBox = dialog->previewBox()->isChecked();
            dialog->kernelModel()->updateGlobalCheckState(); // every row
            walker.save(dialog, walker.step);
            dialog->buttonBox()->button(QDialogButtonBox::Ok)->click();
        };
        actionCard(templates, 401)->onRunAction();
        QVERIFY(launchPreviewBox);
        // Read without a wait: the preview has to be the current page by the time onRunAction
        // returns.
        auto* previewPage = qobject_cast<KSUI::PreviewPage*>(window.currentPage());
        QVERIFY(previewPage);
        QVERIFY(previewPage->tableModel()->rowCount() > 0);
        walker.save(&window, QStringLiteral("19_launch_preview"));

        // Its prepared run of the Actions History previews too, and a file of
        // the preview opens in an answer window.
        emit window.banner()->shouldGoToActionsExecStatuses();
        auto* history = qobject_cast<KSUI::ActionsExecStatusesPage*>(window.currentPage());
        QVERIFY(history);
        const int surveyIndex = history->projectCombo()->findText(QStringLiteral("Customer survey"));
        // findText gives -1 for a missing text, and the test also rules out index 0, so the
        // project may not be the first entry.
        QVERIFY(surveyIndex > 0);
        history->projectCombo()->setCurrentIndex(surveyIndex);
        // Setting the index from code does not emit activated, which Qt keeps for a choice made by
        // the user, so it is emitted by hand.
        emit history->projectCombo()->activated(surveyIndex);
        KSUI::TreeWidget* modelsTree = history->tree();
        int satisfactionIndex = -1;
        for (int i = 0; i < modelsTree->topLevelItemCount(); ++i) {
            if (modelsTree->topLevelItem(i)->text(0) == QStringLiteral("Customer satisfaction 2026"))
                satisfactionIndex = i;
        }
        QVERIFY(satisfactionIndex >= 0);
        QTreeWidgetItem* satisfactionRow = modelsTree->topLevelItem(satisfactionIndex);
        // Stands for a click on the model's row. The list of runs is then looked for in the row's
        // first child, so the order of these two steps matters.
        emit modelsTree->clicked(modelsTree->model()->index(satisfactionIndex, 0));
        auto* runs = qobject_cast<KSUI::ActionsExecStatusesWidget*>(
            modelsTree->itemWidget(satisfactionRow->child(0), 0));
        QVERIFY(runs);
        const QAbstractItemModel* runRows = runs->view()->model();
        for (int r = 0; r < runRows->rowCount(); ++r) {
            // The run's id is kept in the user role of the first column; the row number is not
            // fixed, so the id is searched for.
            if (runRows->index(r, 0).data(Qt::UserRole).toLongLong() == 9201)
                runs->view()->selectRow(r);
        }
        walker.save(&window, QStringLiteral("20_actions_history"));
        walker.step = QStringLiteral("20_history_preview");
        runs->previewAction()->trigger();
        previewPage = qobject_cast<KSUI::PreviewPage*>(window.currentPage());
        QVERIFY(previewPage);
        // Exactly three rows tell this preview from the launch's, which was checked just for
        // having any.
        QCOMPARE(previewPage->tableModel()->rowCount(), 3);
        walker.save(&window, QStringLiteral("20_history_preview"));
        // Uses the index of the model set on the table view, which need not be the page's own
        // table model.
        previewPage->openQstPreview(previewPage->table()->model()->index(0, 0));
        QTRY_COMPARE_WITH_TIMEOUT(answerWindows().size(), 1, 10000);
        answer = answerWindows().first();
        answer->resize(1200, 800);
        walker.save(answer, QStringLiteral("20_history_preview_file"));
        QVERIFY(answer->qst().workbook() && answer->qst().workbook()->sheetCount() > 0);
        answer->close();
        QTRY_VERIFY_WITH_TIMEOUT(answerWindows().isEmpty(), 10000);

        QVERIFY2(walker.problems.isEmpty(), qPrintable(walker.problems.join(QLatin1Char('\n'))));
        // Accumulated over the walk: one picture that could not be saved fails the test here,
        // after the steps themselves have been judged.
        QVERIFY(walker.shotsSaved);
        // Nothing was left for the end of the session.
        QVERIFY2(m_env->errors.snapshot().isEmpty(), qPrintable(walker.seen.join(QLatin1Char(','))));
    }

private:
    std::unique_ptr<KSTest::WidgetEnv> m_env;
    KSTest::DemoStandIn m_server;
    // A member because Qt does not take ownership of an installed translator, which therefore has
    // to last as long as its texts are needed.
    QTranslator m_translator;
};

} // namespace

// The order matters. The private home and the fixed 96 DPI are in place before the application
// exists, so its start already sees them, and the rest of the setup follows once it does. The test
// object is declared last and so is destroyed before the application.
KS_TEST_CUSTOM_MAIN
{
    KSTest::privateHome();
    KS::setLogicalDpiOverride(96);
    KSTest::installBeforeApplication();
    KS::KsApplication app(argc, argv);
    KSTest::installWithApplication();
    KS::registerActionResultMetaType();
    TestDemoReach test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_demo_reach.moc"
