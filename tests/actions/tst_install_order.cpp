// The libraries plug into the shell through their install calls: whatever the
// order of those calls in main(), every administration entry of the shell is there.
#include "actions/actions.h"
#include "admin/admin.h"
#include "app/dialogs/admin_dialogs.h"

#include <QtTest>

class TestInstallOrder : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { KS::setAdminDialogHooks({}); }

    void everyAdministrationHookIsSetInEitherOrder_data()
    {
        QTest::addColumn<bool>("adminFirst");
        QTest::newRow("administration, then actions") << true;
        QTest::newRow("actions, then administration") << false;
    }

    void everyAdministrationHookIsSetInEitherOrder()
    {
        QFETCH(bool, adminFirst);
        KS::setAdminDialogHooks({});
        if (adminFirst) {
            KS::installAdmin();
            KS::installActions();
        } else {
            KS::installActions();
            KS::installAdmin();
        }
        const KS::AdminDialogHooks& hooks = KS::adminDialogHooks();
        QVERIFY(hooks.insertProject);
        QVERIFY(hooks.editProject);
        QVERIFY(hooks.exportModels);
        QVERIFY(hooks.chooseModelsToUpdate);
        QVERIFY(hooks.openUsers);
        QVERIFY(hooks.openGroupRights);
    }
};

QTEST_MAIN(TestInstallOrder)
#include "tst_install_order.moc"
