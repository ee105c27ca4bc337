// The "New Action" and "New Trigger" type pickers and the action choice dialog:
// what each offers, and that the answer is always the type the user chose.
#include "actions/pickers/select_action_dialog.h"
#include "model/action/integration_actions.h"
#include "model/model/ks_model.h"
#include "support/action_editor_env.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

namespace {

// Probes the type numbers 0 to 11 in rising order, so the expected lists must be in rising order
// too. button() gives null for a type without a button. isHidden() is used because it tells
// explicitly hidden buttons apart before the dialog is shown, when isVisible() would still be
// false for the rest as well.
QList<int> shownTypes(const KSUI::CDlgSelectAction& dialog)
{
    QList<int> out;
    for (int type = 0; type <= 11; ++type) {
        if (QRadioButton* b = dialog.button(type); b && !b->isHidden())
            out << type;
    }
    return out;
}

// Compares the whole caption, so the data rows must spell it exactly as the button does, such as
// "OK" or "Cancel". The first match wins, and null comes back when no caption matches.
QPushButton* pushButton(QDialog* dialog, const QString& text)
{
    for (QPushButton* b : dialog->findChildren<QPushButton*>()) {
        if (b->text() == text)
            return b;
    }
    return nullptr;
}

} // namespace

class TestActionPickers : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { m_env = std::make_unique<KSTest::WidgetEnv>(); }
    void cleanupTestCase() { m_env.reset(); }

    void offeredTypes_data()
    {
        QTest::addColumn<int>("modelType");
        QTest::addColumn<QList<int>>("shown");
        QTest::addColumn<int>("ticked");
        // Model type 0 leaves out 2, 3, 4 and 6 and starts with 0 ticked; model type 1 below is
        // left with 5 alone, which is then the ticked one.
        QTest::newRow("questionnaire model") << 0 << QList<int>{0, 1, 5, 7, 8, 9, 10, 11} << 0;
        QTest::newRow("other model") << 1 << QList<int>{5} << 5;
    }
    void offeredTypes()
    {
        QFETCH(int, modelType);
        QFETCH(QList<int>, shown);
        QFETCH(int, ticked);
        // Declared before the dialog, which is given its address, so that it is destroyed after
        // the dialog.
        KS::CKsModel model(201);
        model.setType(modelType);
        KSUI::CDlgSelectAction dialog(&model, nullptr);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("New Action"));
        QCOMPARE(shownTypes(dialog), shown);
        // These two types have no button, so button() returns null; the next two have one, but it
        // is disabled.
        QVERIFY(!dialog.button(KS::Relance) && !dialog.button(KS::CloseCamp));
        QVERIFY(!dialog.button(KS::XLFrlSimple)->isEnabled());
        QVERIFY(!dialog.button(KS::RestitutionQst)->isEnabled());
        QCOMPARE(dialog.selectedType(), ticked);
        QCOMPARE(dialog.button(KS::ExecSQL)->text(), KS::actionTypeName(KS::ExecSQL));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // The model type is part of the name, so the two rows do not overwrite each other's
        // picture.
        QVERIFY(
            KSTest::saveEditorScreenshot(&dialog, QStringLiteral("new_action_model_type_%1").arg(modelType)));
    }

    // A click of -1 means that no button is clicked, and a result of -1 means that no type was
    // chosen. The Cancel row ticks 7 first, which shows that a ticked type is dropped on Cancel.
    void answerIsTheChosenType_data()
    {
        QTest::addColumn<int>("modelType");
        QTest::addColumn<int>("click");
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("result");
        QTest::newRow("Ok without a click, other model") << 1 << -1 << "OK" << 5;
        QTest::newRow("Ok without a click, questionnaire model") << 0 << -1 << "OK" << 0;
        QTest::newRow("SQL chosen") << 1 << 5 << "OK" << 5;
        QTest::newRow("combined chosen") << 0 << 8 << "OK" << 8;
        QTest::newRow("open or close chosen") << 0 << 11 << "OK" << 11;
        QTest::newRow("Cancel") << 0 << 7 << "Cancel" << -1;
    }
    void answerIsTheChosenType()
    {
        QFETCH(int, modelType);
        QFETCH(int, click);
        QFETCH(QString, button);
        QFETCH(int, result);
        KS::CKsModel model(201);
        model.setType(modelType);
        // selectActionType() comes back only once its dialog is closed, so the answerer has to be
        // in place before the call. A failed QVERIFY in the lambda leaves the lambda, not the test
        // function.
        KSTest::ModalAnswerer answer([&](QWidget* w) {
            auto* dialog = qobject_cast<KSUI::CDlgSelectAction*>(w);
            QVERIFY(dialog);
            if (click >= 0)
                dialog->button(click)->click();
            pushButton(dialog, button)->click();
        });
        QCOMPARE(KSUI::CDlgSelectAction::selectActionType(&model, nullptr), result);
    }

    void hiddenChoiceIsNoAnswer()
    {
        // A hidden type that is still ticked gives nothing rather than its type.
        KS::CKsModel model(201);
        model.setType(1);
        KSUI::CDlgSelectAction dialog(&model, nullptr);
        // Ticked from code, as a user could not reach it: a model of type 1 shows type 5 alone.
        dialog.button(KS::LaunchCampaign)->setChecked(true);
        QCOMPARE(dialog.selectedType(), -1);
    }

    void triggerTypes_data()
    {
        QTest::addColumn<int>("click");
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("result");
        // Without a click the first trigger type, 0, is the answer; 3 followed by Cancel gives -1,
        // as in the action picker.
        QTest::newRow("first by default") << -1 << "OK" << 0;
        QTest::newRow("all answers invalidated") << 5 << "OK" << 5;
        QTest::newRow("Cancel") << 3 << "Cancel" << -1;
    }
    void triggerTypes()
    {
        QFETCH(int, click);
        QFETCH(QString, button);
        QFETCH(int, result);
        KSTest::ModalAnswerer answer([&](QWidget* w) {
            auto* dialog = qobject_cast<KSUI::CDlgSelectTrigger*>(w);
            QVERIFY(dialog);
            QCOMPARE(dialog->windowTitle(), QStringLiteral("New Trigger"));
            QCOMPARE(dialog->button(3)->text(), QStringLiteral("All answer received"));
            // One row is enough for the picture, so the other two do not write it again.
            if (click == 5)
                KSTest::saveEditorScreenshot(dialog, QStringLiteral("new_trigger"));
            if (click >= 0)
                dialog->button(click)->click();
            pushButton(dialog, button)->click();
        });
        QCOMPARE(KSUI::CDlgSelectTrigger::selectTriggerType(nullptr), result);
    }

    void actionChoice()
    {
        KS::CKsActionIntCamp first(1);
        first.setName(QStringLiteral("Integrate daily"));
        KS::CKsActionIntCamp second(2);
        second.setName(QStringLiteral("Integrate monthly"));
        KSUI::SelectLaunchActionDialog dialog({&first, &second});
        QCOMPARE(dialog.objectName(), QStringLiteral("SelectActionDialog"));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Dialog"));
        // Compares addresses: the dialog hands back the caller's own action, here the first one
        // before anything is chosen, and then follows the combo box.
        QCOMPARE(dialog.selectedAction(), &first);
        QCOMPARE(dialog.actionCombo()->count(), 2);
        dialog.actionCombo()->setCurrentIndex(1);
        QCOMPARE(dialog.selectedAction(), &second);
        // An empty list is accepted and simply has no selected action.
        QVERIFY(!KSUI::SelectLaunchActionDialog({}).selectedAction());
    }

private:
    std::unique_ptr<KSTest::WidgetEnv> m_env;
};

// The class with Q_OBJECT is defined in a .cpp, so its generated meta-object code is included
// below, after the class definition it needs.
QTEST_MAIN(TestActionPickers)
#include "tst_action_pickers.moc"
