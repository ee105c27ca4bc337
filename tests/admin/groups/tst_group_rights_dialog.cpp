// The group rights dialog against the loopback stand-in: the rights tree, what
// OK sends, adding, renaming and deleting groups, and what Cancel or a refusal leaves.
#include "admin/admin.h"
#include "admin/groups/group_rights_dialog.h"
#include "admin/groups/group_rights_list_widget.h"
#include "app/dialogs/admin_dialogs.h"
#include "app/shell/ks_main_window.h"
#include "model/vault/data_vault.h"
#include "protocol/session/session_manager.h"
#include "support/modal_steps.h"
#include "support/protocol_env.h"
#include "support/standin_server.h"
#include "support/widget_env.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableView>
#include <QTranslator>
#include <QTreeWidget>
#include <QtTest>

using KSUI::GroupRightsDialog;

namespace {

// The 128-character rights text with these ids set.
QString rights(std::initializer_list<int> ids)
{
    // Id 0 is the last character and id n sits n places to its left, so rights({0, 5}) ends in
    // "100001". Ids must stay within 0 to 127, as the index 127 - id has to fall inside the text.
    QString text(128, QLatin1Char('0'));
    for (int id : ids)
        text[127 - id] = QLatin1Char('1');
    return text;
}

QByteArray groupList()
{
    // The Default part gives the rights allowed per privilege: {0, 20} for 1, and {0, 1, 2, 40,
    // 41, 70} for both 2 and 3. Group 1 is predefined through Default="1"; Sales has privilege 2
    // and rights {0, 5, 45}, of which 5 and 45 are not in the allowed set; Nobody has privilege 0,
    // for which there is no D entry. The expected values in the tests below are worked out from
    // these sets, so a change here changes them too.
    const QString reply =
        QStringLiteral(
            "OK\t1\t<Groups><Default><D Privilege=\"1\" Rights=\"%1\"/><D Privilege=\"2\" Rights=\"%2\"/>"
            "<D Privilege=\"3\" Rights=\"%2\"/></Default><Groups>"
            "<Group GId=\"1\" Rights=\"%3\" Default=\"1\" Privilege=\"2\"><Name>Gestionnaire</Name></Group>"
            "<Group GId=\"21\" Rights=\"%4\" Privilege=\"2\"><Name>Sales</Name></Group>"
            "<Group GId=\"22\" Rights=\"%3\" Privilege=\"0\"><Name>Nobody</Name></Group>"
            "</Groups><Models><Model MId=\"201\" ProjectId=\"101\" Type=\"0\">Satisfaction</Model>"
            "</Models></Groups>")
            .arg(rights({0, 20}), rights({0, 1, 2, 40, 41, 70}), rights({0, 1}), rights({0, 5, 45}));
    return reply.toUtf8();
}

QStringList rowTexts(const QListWidget* list)
{
    // Reads the shown text of the rows, which can differ from the stored group name: the group
    // sent as Gestionnaire is listed as Manager.
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

QTreeWidgetItem* rightItem(QTreeWidget* tree, const QString& text)
{
    // The rights are children of the category items, so the search has to be recursive. The match
    // is exact and the tests use the result without a null check, so a text passed in must equal
    // the English label to the letter.
    const QList<QTreeWidgetItem*> found = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

// The groups of the edit command's document: GId, Rights and name, in order.
QStringList sentGroups(const QString& document)
{
    QStringList groups;
    // Name must follow directly after the Group tag, so an entry such as <Group GId="22"/> under
    // ToDelete does not match and is not counted as a sent group.
    const QRegularExpression re(
        QStringLiteral("<Group GId=\"(\\d+)\" Rights=\"([01]+)\"><Name>([^<]*)</Name>"));
    auto it = re.globalMatch(document);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        // The name goes before the rights here, unlike in the document, so an entry reads "21
        // Sales " followed by the 128 digits.
        groups << m.captured(1) + QLatin1Char(' ') + m.captured(3) + QLatin1Char(' ') + m.captured(2);
    }
    return groups;
}

QPoint rowCentre(GroupRightsDialog& dialog, int row)
{
    // The point is in the viewport's coordinates, which is what both clickRow and the calls of
    // groupMenu work with.
    return dialog.groupList()->visualItemRect(dialog.groupList()->item(row)).center();
}

void clickRow(GroupRightsDialog& dialog, int row)
{
    // The press goes to the viewport, since that is the widget which receives the mouse events of
    // an item view. A real click also lets the dialog refuse the change of row, which
    // anIncompleteFilterKeepsTheGroup depends on.
    QTest::mouseClick(dialog.groupList()->viewport(), Qt::LeftButton, {}, rowCentre(dialog, row));
}

// Fills in the name dialog and accepts it. privilegeRow is the row in the combo box, not the
// privilege itself: row 1 is Manager with privilege 2. It must run while the modal is open, so the
// tests pass it as a step.
void nameDialogAnswer(QWidget* modal, const QString& name, int privilegeRow = 0)
{
    auto* dialog = qobject_cast<QDialog*>(modal);
    // A failed QVERIFY returns from this helper alone; the test function that armed the step
    // carries on.
    QVERIFY(dialog);
    dialog->findChild<QLineEdit*>()->setText(name);
    // When renaming, the combo box exists but is hidden, so its row is set there as well.
    if (auto* combo = dialog->findChild<QComboBox*>())
        combo->setCurrentIndex(privilegeRow);
    dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
}

} // namespace

class TestGroupRightsDialog : public QObject
{
    Q_OBJECT
private slots:
    // Builds what the whole run shares; cleanupTestCase takes it down in the reverse order.
    void initTestCase()
    {
        m_env = std::make_unique<KSTest::WidgetEnv>();
        // The shell takes queued errors first, as in the application.
        m_window = std::make_unique<KsMainWindow>();
        // The tests find rights, menu entries and messages by their English text, so without this
        // translation the lookups would come back empty.
        QVERIFY(m_english.load(QStringLiteral(":/translations/app_en.qm")));
        QCoreApplication::installTranslator(&m_english);
        QVERIFY(m_server.start());
        // The server is started before this line because the session's connection is made from it.
        m_session = KS::CKsSession(QStringLiteral("admin"), KSTest::ProtocolEnv::httpInstance(m_server));
        m_session.token = QStringLiteral("tok");
        CSessionManager::instance()->setSession(m_session);
    }
    void init()
    {
        // QtTest calls init before each data row too, so errors and requests of one row do not
        // count in the next.
        m_env->errors.clear();
        m_server.clearLog();
        // Scripted again each time because some tests replace the replies to 1066 and 1067 with
        // errors.
        m_server.script(1066, groupList());
        // The filter page's projects and tables.
        m_server.script(1135, "OK\t1\t<Tables><Table Type=\"1\"><Name>T_SHOPS</Name><Column Name=\"SHOP\"/>"
                              "<Column Name=\"REGION\"/></Table></Tables>");
        m_server.script(1115, "OK\t1\t<L><P><Id>101</Id><Name>Retail</Name></P></L>");
        m_server.script(1125, "OK\t1\t<L><P><Id>101</Id><Name>Retail</Name></P></L>");
        m_server.script(1067, "OK");
        // A fresh cache for each case.
        KS::createDataVault(&m_session, &m_manager);
    }
    void cleanupTestCase()
    {
        // The vault was created with the addresses of m_session and m_manager, so it goes first,
        // while both still exist.
        KS::destroyDataVault();
        CSessionManager::instance()->setSession(KS::CKsSession());
        m_server.stop();
        QCoreApplication::removeTranslator(&m_english);
        m_window.reset();
        m_env.reset();
    }

    void theShellOpensTheDialogThroughItsHook()
    {
        // Just the registration is tested: after installAdmin the hook must hold a function, but
        // it is not called here.
        KS::installAdmin();
        QVERIFY(KS::adminDialogHooks().openGroupRights);
    }

    void theTreeShowsRightsAndWhatMayChange()
    {
        GroupRightsDialog dialog;
        // The predefined group is stored as Gestionnaire and shown as Manager. The save test
        // checks that the stored name is what goes back to the server.
        QCOMPARE(rowTexts(dialog.groupList()), (QStringList{"Manager", "Sales", "Nobody"}));
        QTreeWidget* tree = dialog.rightsTree();
        QCOMPARE(tree->topLevelItemCount(), 6);
        QCOMPARE(tree->topLevelItem(0)->text(0), QStringLiteral("Campaign"));
        QCOMPARE(tree->topLevelItem(5)->child(1)->text(0), QStringLiteral("Manage messages"));
        // The predefined group: everything disabled, its rights still shown.
        QVERIFY(tree->topLevelItem(0)->isDisabled());
        // Group 1 has the rights {0, 1}, and this right is one of them, so its tick has to stay
        // visible although nothing in the group can be changed.
        QCOMPARE(rightItem(tree, QStringLiteral("List templates"))->checkState(0), Qt::Checked);
        QVERIFY(rightItem(tree, QStringLiteral("List templates"))->isDisabled());

        clickRow(dialog, 1);
        QCOMPARE(dialog.currentIndex(), 1);
        QVERIFY(!tree->topLevelItem(0)->isDisabled());
        // Allowed for privilege 2: enabled. Set but not allowed: ticked and disabled.
        QVERIFY(!rightItem(tree, QStringLiteral("Delete a campaign"))->isDisabled());
        // This right has id 45, which Sales holds in {0, 5, 45} but which privilege 2 does not
        // allow in {0, 1, 2, 40, 41, 70}. Showing it ticked but locked keeps it from being lost
        // unnoticed or changed by hand.
        QTreeWidgetItem* sql = rightItem(tree, QStringLiteral("Run an SQL action"));
        QCOMPARE(sql->checkState(0), Qt::Checked);
        QVERIFY(sql->isDisabled());
        dialog.resize(850, 700);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // The screenshot name contains a subfolder, so the folder is made beforehand. Without
        // KS_TEST_BUILD_DIR it goes under the temporary directory.
        QDir(qEnvironmentVariable("KS_TEST_BUILD_DIR", QDir::tempPath()))
            .mkpath(QStringLiteral("screenshots/admin-users"));
        QVERIFY(KSTest::saveScreenshot(&dialog, QStringLiteral("admin-users/group_rights_dialog")));
        dialog.findChild<QTabWidget*>()->setCurrentIndex(1);
        QVERIFY(KSTest::saveScreenshot(&dialog, QStringLiteral("admin-users/group_rights_filters")));
        // The names and their headers are read whole.
        QHeaderView* header = dialog.filterPage().view->horizontalHeader();
        // Column 3 is left out because its header has no text. A section narrower than its size
        // hint would cut the title, and the message names the column at fault.
        for (int column : {0, 1, 2, 4})
            QVERIFY2(header->sectionSize(column) >= header->sectionSizeHint(column),
                     qPrintable(QStringLiteral("column %1 cut").arg(column)));
        dialog.findChild<QTabWidget*>()->setCurrentIndex(0);

        // Privilege 0: categories enabled, every right disabled.
        clickRow(dialog, 2);
        // Nobody is not predefined, so its categories stay open. Its privilege 0 has no allowed
        // set in the reply, so even List actions, which the group holds as id 0, is locked.
        QVERIFY(!tree->topLevelItem(1)->isDisabled());
        QVERIFY(rightItem(tree, QStringLiteral("List actions"))->isDisabled());
    }

    void okSendsTheListKeepingFlagsOutsideTheCatalogue()
    {
        GroupRightsDialog dialog;
        clickRow(dialog, 1);
        // Delete a campaign is id 70 and List actions is id 0. Sales starts with {0, 5, 45};
        // adding 70 and taking 0 away leaves {5, 45, 70}, the set expected in the request.
        rightItem(dialog.rightsTree(), QStringLiteral("Delete a campaign"))->setCheckState(0, Qt::Checked);
        rightItem(dialog.rightsTree(), QStringLiteral("List actions"))->setCheckState(0, Qt::Unchecked);
        dialog.saveGroups();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        const QList<KSTest::ReceivedRequest> saves = m_server.requestsOf(1067);
        // One request carries the whole list, including the two groups that were not touched.
        QCOMPARE(saves.size(), 1);
        // Id 5 is no right of the catalogue: it stays as stored; 45 stays set though not allowed.
        QCOMPARE(sentGroups(saves.first().fields.value(2)),
                 (QStringList{"1 Gestionnaire " + rights({0, 1}), "21 Sales " + rights({5, 45, 70}),
                              "22 Nobody " + rights({0, 1})}));
        // The vault must hold the saved rights as well. The scripted reply to 1066 still says {0,
        // 5, 45}, so {5, 45, 70} cannot come from reading the list again.
        QCOMPARE(KS::dataVault().groups(false).groups[1].rights().toString(), rights({5, 45, 70}));
    }

    void aRefusedSaveLeavesTheServersState()
    {
        // Replaces the OK that init scripted; the next init puts it back.
        m_server.script(1067, "ERR\t2001\tRights refused");
        {
            // The inner block ends the first dialog before another is opened, so the second one
            // starts from what the vault holds and not from a dialog still in use.
            GroupRightsDialog dialog;
            clickRow(dialog, 1);
            rightItem(dialog.rightsTree(), QStringLiteral("Delete a campaign"))
                ->setCheckState(0, Qt::Checked);
            // Armed before saveGroups, because the warning is modal and comes up inside that call.
            // No steps are given, as a message box is the one thing expected.
            KSTest::ModalSteps steps({});
            dialog.saveGroups();
            QCOMPARE(steps.boxes.size(), 1);
            QVERIFY2(steps.boxes.first().startsWith(QStringLiteral("Error: ")),
                     qPrintable(steps.boxes.first()));
            // The dialog's own warning, not the shell's critical report.
            QCOMPARE(steps.criticalBoxes, 0);
        }
        // Id 70 is not in the stored rights of Sales. A tick here would mean that the refused edit
        // had leaked into the shared list.
        GroupRightsDialog again;
        clickRow(again, 1);
        QCOMPARE(rightItem(again.rightsTree(), QStringLiteral("Delete a campaign"))->checkState(0),
                 Qt::Unchecked);
    }

    void cancelLeavesTheServersStateForTheNextOpening()
    {
        {
            // Several kinds of change are made before Cancel: a ticked right, a move to another
            // row and an added group. None of them may reach the vault, from which the next dialog
            // is filled.
            GroupRightsDialog dialog;
            clickRow(dialog, 1);
            rightItem(dialog.rightsTree(), QStringLiteral("Delete a campaign"))
                ->setCheckState(0, Qt::Checked);
            clickRow(dialog, 2);
            // The name dialog blocks inside addGroup, so its answer has to be prepared first.
            KSTest::ModalSteps steps(
                {[](QWidget* modal) { nameDialogAnswer(modal, QStringLiteral("Drafts")); }});
            dialog.addGroup();
            QCOMPARE(dialog.groupList()->count(), 4);
            dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
        }
        // Adding a group sends nothing by itself; it waits for OK, which this test does not press.
        QCOMPARE(m_server.requestsOf(1067).size(), 0);
        GroupRightsDialog again;
        QCOMPARE(rowTexts(again.groupList()), (QStringList{"Manager", "Sales", "Nobody"}));
        clickRow(again, 1);
        QCOMPARE(rightItem(again.rightsTree(), QStringLiteral("Delete a campaign"))->checkState(0),
                 Qt::Unchecked);
    }

    void addingAGroup_data()
    {
        QTest::addColumn<QString>("name");
        // An empty text means that the name is accepted; otherwise it is the exact message
        // expected.
        QTest::addColumn<QString>("box");
        // clang-format off
        QTest::newRow("new name") << "Drafts" << "";
        QTest::newRow("empty") << "" << "Invalid configuration: Group name cannot be empty";
        QTest::newRow("taken") << "Sales" << "Invalid configuration: Group Sales already exists.";
        // Names are compared with regard to case, so "sales" can stand beside "Sales".
        QTest::newRow("other case") << "sales" << "";
        // clang-format on
    }
    void addingAGroup()
    {
        QFETCH(QString, name);
        QFETCH(QString, box);
        GroupRightsDialog dialog;
        QStringList privileges;
        // The privileges are collected inside the step, as the combo box can be read there while
        // the dialog is open. They are compared after addGroup has returned.
        KSTest::ModalSteps steps({[&](QWidget* modal) {
            const auto* combo = modal->findChild<QComboBox*>();
            for (int i = 0; combo && i < combo->count(); ++i)
                privileges << combo->itemText(i) + QLatin1Char('=') + combo->itemData(i).toString();
            // One data row is enough for the picture. The name is entered before it is taken, and
            // nameDialogAnswer then sets it again and presses OK.
            if (QTest::currentDataTag() == QByteArray("new name")) {
                modal->findChild<QLineEdit*>()->setText(name);
                QVERIFY(KSTest::saveScreenshot(modal, QStringLiteral("admin-users/group_name_dialog")));
            }
            nameDialogAnswer(modal, name, 1);
        }});
        dialog.addGroup();
        // The reply also defines rights for privilege 3, but the dialog offers 1 and 2 alone.
        QCOMPARE(privileges, (QStringList{"Validator=1", "Manager=2"}));
        QCOMPARE(steps.boxes, box.isEmpty() ? QStringList() : QStringList{box});
        // The reply has three groups, so an accepted name makes four and a refused one leaves
        // three.
        QCOMPARE(dialog.groupList()->count(), box.isEmpty() ? 4 : 3);
        if (!box.isEmpty())
            return;
        // A new group is appended and becomes the current one. The dialog's index and the selected
        // row have to agree, since the edit that follows must land in this group.
        QCOMPARE(dialog.currentIndex(), 3);
        QCOMPARE(dialog.groupList()->currentRow(), 3);
        rightItem(dialog.rightsTree(), QStringLiteral("List actions"))->setCheckState(0, Qt::Checked);
        dialog.saveGroups();
        // The new group is sent last with GId 0, and it starts without rights: ticking List
        // actions, id 0, gives exactly rights({0}). The value() calls return an empty default if
        // no request was sent, so the comparison fails instead of the test crashing.
        const QStringList sent = sentGroups(m_server.requestsOf(1067).value(0).fields.value(2));
        QCOMPARE(sent.value(3), "0 " + name + ' ' + rights({0}));
    }

    void deletingANewGroupSendsNothingAndTakesItsOwnRow()
    {
        GroupRightsDialog dialog;
        dialog.resize(850, 700);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Each pass arms its own catcher with one step, as each addGroup opens one name dialog.
        for (const char* name : {"Alpha", "Beta"}) {
            KSTest::ModalSteps steps(
                {[name](QWidget* modal) { nameDialogAnswer(modal, QString::fromLatin1(name)); }});
            dialog.addGroup();
        }
        QCOMPARE(rowTexts(dialog.groupList()), (QStringList{"Manager", "Sales", "Nobody", "Alpha", "Beta"}));
        // Both new groups have id 0: the row decides which goes.
        QString question;
        // Two steps in the order in which they appear: first the context menu, then the question.
        // Both run within the one call of groupMenu, and the label's text is copied out before the
        // dialog closes.
        KSTest::ModalSteps steps(
            {[](QWidget* menu) { KSTest::chooseMenuAction(menu, QStringLiteral("Delete the group")); },
             [&](QWidget* modal) {
                 question = modal->findChild<QLabel*>()->text();
                 modal->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
             }});
        // Alpha is row 3 and Beta row 4. A search for id 0 from the top would stop at Alpha and
        // remove the wrong group.
        dialog.groupMenu(rowCentre(dialog, 4));
        QVERIFY(steps.done());
        QCOMPARE(question, QStringLiteral("Are you sure you want to delete the group Beta ?"));
        QCOMPARE(rowTexts(dialog.groupList()), (QStringList{"Manager", "Sales", "Nobody", "Alpha"}));
        // The server does not know these groups, so removing one needs no request.
        QCOMPARE(m_server.requestsOf(1067).size(), 0);
        // After a deletion the first group is current again.
        QCOMPARE(dialog.currentIndex(), 0);
    }

    void deletingASavedGroupGoesToTheServerAtOnce()
    {
        GroupRightsDialog dialog;
        dialog.resize(850, 700);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // The same two steps as for a new group, but confirming here has to reach the server
        // without OK in the rights dialog.
        KSTest::ModalSteps steps(
            {[](QWidget* menu) { KSTest::chooseMenuAction(menu, QStringLiteral("Delete the group")); },
             [](QWidget* modal) {
                 modal->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
             }});
        dialog.groupMenu(rowCentre(dialog, 2));
        QVERIFY(steps.done());
        // The deletion uses the same command as saving, 1067, and has been sent by the time
        // groupMenu returns.
        const QList<KSTest::ReceivedRequest> deletes = m_server.requestsOf(1067);
        QCOMPARE(deletes.size(), 1);
        QVERIFY(deletes.first().fields.value(2).contains(
            QStringLiteral("<ToDelete><Group GId=\"22\"/></ToDelete>")));
        QCOMPARE(rowTexts(dialog.groupList()), (QStringList{"Manager", "Sales"}));
        // The cached list loses the group too. The scripted 1066 reply still names three groups,
        // so two shows that the vault itself was updated.
        QCOMPARE(int(KS::dataVault().groups(false).groups.size()), 2);
        // A predefined group has no menu.
        KSTest::ModalSteps none({});
        // Row 0 is Manager. No steps are given, so a menu appearing here would count as
        // unexpected.
        dialog.groupMenu(rowCentre(dialog, 0));
        QVERIFY(none.unexpected.isEmpty());
    }

    void renamingFindsTheGroupByItsRow_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("box");
        // clang-format off
        QTest::newRow("new name") << "Sellers" << "";
        // The group's own name counts as taken, so confirming the dialog unchanged is refused like
        // any other duplicate.
        QTest::newRow("own name") << "Sales" << "Invalid configuration: Group Sales already exists.";
        // The wording differs from the message for adding, which says "cannot be empty"; the texts
        // are compared exactly.
        QTest::newRow("empty") << "" << "Invalid configuration: Group name can't be empty.";
        // clang-format on
    }
    void renamingFindsTheGroupByItsRow()
    {
        QFETCH(QString, name);
        QFETCH(QString, box);
        GroupRightsDialog dialog;
        dialog.resize(850, 700);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // The shown text is not what the menu goes by.
        dialog.groupList()->item(1)->setText(QStringLiteral("Shown otherwise"));
        // The steps check the dialog before answering it: the field must hold the stored name
        // Sales, not the text just put in the row, and the privilege box must be hidden, as
        // renaming does not change the privilege.
        KSTest::ModalSteps steps(
            {[](QWidget* menu) { KSTest::chooseMenuAction(menu, QStringLiteral("Rename the group")); },
             [&](QWidget* modal) {
                 QVERIFY(!modal->findChild<QComboBox*>()->isVisible());
                 QCOMPARE(modal->findChild<QLineEdit*>()->text(), QStringLiteral("Sales"));
                 nameDialogAnswer(modal, name);
             }});
        dialog.groupMenu(rowCentre(dialog, 1));
        QVERIFY(steps.done());
        QCOMPARE(steps.boxes, box.isEmpty() ? QStringList() : QStringList{box});
        // A refused name must leave the dialog's own list as it was, not merely show a message.
        QCOMPARE(dialog.groups().groups[1].name(), box.isEmpty() ? name : QStringLiteral("Sales"));
        if (box.isEmpty()) {
            dialog.saveGroups();
            // Id and rights stay as stored, {0, 5, 45}; the rename alone changes the entry.
            QCOMPARE(sentGroups(m_server.requestsOf(1067).value(0).fields.value(2)).value(1),
                     "21 Sellers " + rights({0, 5, 45}));
        }
    }

    void anIncompleteFilterKeepsTheGroup()
    {
        GroupRightsDialog dialog;
        clickRow(dialog, 1);
        // A filtering table without its identifying column.
        QAbstractItemModel* filters = dialog.filterPage().model;
        // A table is set but the identifying column is left empty, which makes the filter
        // incomplete.
        KS::GroupFilterRow row;
        row.filter.modelId = 201;
        row.filter.name = QStringLiteral("Satisfaction");
        row.filter.tableName = QStringLiteral("T_SHOPS");
        dialog.filterPage().model->setRows({row});
        QCOMPARE(filters->rowCount(), 1);
        KSTest::ModalSteps steps({});
        // Leaving the group is where its filters are checked. The click is refused, and the list's
        // selection has to go back to row 1 so that it matches the group still being edited.
        clickRow(dialog, 2);
        QCOMPARE(steps.boxes, (QStringList{"Invalid configuration: Incomplete filter Satisfaction"}));
        QCOMPARE(dialog.currentIndex(), 1);
        QCOMPARE(dialog.groupList()->currentRow(), 1);
        // Adding and saving run the same check first. Together with the refused click that makes
        // three boxes, and addGroup must stop before its name dialog, which would show up as
        // unexpected.
        dialog.addGroup();
        dialog.saveGroups();
        QCOMPARE(steps.boxes.size(), 3);
        QVERIFY(steps.unexpected.isEmpty());
        QCOMPARE(m_server.requestsOf(1067).size(), 0);
        // Rejected is also the result of a QDialog that has not been closed, so this shows that
        // saveGroups did not accept it.
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    }

    void aListThatCouldNotBeReadCannotBeSaved()
    {
        m_server.script(1066, "ERR\t2001\tUnavailable");
        // The list is read while the dialog is being constructed, so the catcher has to exist
        // before it.
        KSTest::ModalSteps steps({});
        GroupRightsDialog dialog;
        // The failed read is the command's own report, through the shell.
        QCOMPARE(steps.boxes, QStringList{"Error: 2001 Unavailable"});
        m_env->errors.clear();
        QCOMPARE(dialog.groupList()->count(), 0);
        QCOMPARE(dialog.rightsTree()->topLevelItemCount(), 0);
        // After a failed read the empty list does not mean that there are no groups. With OK and
        // the add button disabled it cannot be sent to the server as if it were the real one.
        QVERIFY(!dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->isEnabled());
        QVERIFY(!dialog.addButton()->isEnabled());
    }

private:
    // Held by pointer so that cleanupTestCase can decide the order in which the window and the
    // environment go.
    std::unique_ptr<KSTest::WidgetEnv> m_env;
    std::unique_ptr<KsMainWindow> m_window;
    QTranslator m_english;
    KSTest::StandInServer m_server;
    // The vault is given the address of this session and of the network manager, so both are
    // members that outlive each vault made in init.
    KS::CKsSession m_session;
    QNetworkAccessManager m_manager;
};

// Creates the application object before the test object, which widgets need. The moc file is
// included below because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestGroupRightsDialog)
#include "tst_group_rights_dialog.moc"
