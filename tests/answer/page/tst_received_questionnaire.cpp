// Questionnaires the manager's pages fetch from the server open in an answer
// window of their own; one that does not open says what and why in the user's
// words and leaves no empty window behind. Run with the main window up, as the
// application runs it.
#include "answer/answer.h"
#include "app/ks_application.h"
#include "app/shell/ks_main_window.h"
#include "app/shell/shell_pages.h"
#include "app/startup.h"
#include "core/localization/localization.h"
#include "core/number/units.h"
#include "core/ui/error_box.h"
#include "office/office.h"
#include "sheet/formula/function_registry.h"
#include "support/answer_start.h"
#include "support/qst_package.h"
#include "support/widget_env.h"
#include "ui/sheetview/painting/cell_control_metrics.h"
#include "ui/sheetview/sheetview.h"

#include <QtTest>

// Both tests go through a real KsMainWindow, because the main window owns the list of answer
// windows that has to grow by one on success and be empty again after a failure.
class TestReceivedQuestionnaire : public QObject
{
    Q_OBJECT

    static int shownAnswerWindows()
    {
        // A window that is closed but not yet deleted can still be among the top-level widgets, so
        // visibility is tested too. && binds tighter than ?:, so a widget adds 1 when it is both
        // an answer page and visible.
        int shown = 0;
        for (QWidget* widget : QApplication::topLevelWidgets())
            shown += qobject_cast<KSUI::AnswerPageBase*>(widget) && widget->isVisible() ? 1 : 0;
        return shown;
    }

private slots:
    // The expected texts are English and compared whole, so the language is fixed before the first
    // test.
    void initTestCase() { QVERIFY(KS::CLocalization::instance().setLanguageExact("en")); }

    void failureSaysWhatAndLeavesNoWindow_data()
    {
        // True takes the bytes through onOpenRestitutionStream, false through onOpenStream; both
        // must word a failure the same way.
        QTest::addColumn<bool>("restitution");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        // clang-format off
        QTest::newRow("reply, not a package")       << false << QByteArray("not a zip") << "The questionnaire \"visits.qstx\" could not be received.\n\nWhat the server sent is not a readable questionnaire package.";
        QTest::newRow("reply, nothing sent")        << false << QByteArray()            << "The questionnaire \"visits.qstx\" could not be received.\n\nThe server sent no file for it.";
        QTest::newRow("restitution, not a package") << true  << QByteArray("PK\3\4")    << "The questionnaire \"visits.qstx\" could not be received.\n\nWhat the server sent is not a readable questionnaire package.";
        // clang-format on
    }
    void failureSaysWhatAndLeavesNoWindow()
    {
        QFETCH(bool, restitution);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        KsMainWindow window;
        window.resize(1000, 700);
        window.show();
        QStringList boxes;
        // Must exist before the stream is opened: the box is modal and has to be read and closed
        // while that call runs, since the list is compared right after it.
        KSTest::ModalAnswerer answerer([&boxes](QWidget* modal) {
            // An error box is kept as title and text, so one comparison checks both. Another kind
            // of modal is kept by class name, which cannot match the expected entry and tells in
            // the failure message what came up.
            if (auto* box = qobject_cast<KSUI::ErrorBox*>(modal))
                boxes << box->windowTitle() + QLatin1Char('|') + box->text();
            else
                boxes << QString::fromLatin1(modal->metaObject()->className());
            modal->close();
        });
        if (restitution)
            window.onOpenRestitutionStream(QStringLiteral("visits.qstx"), bytes, 7, false);
        else
            window.onOpenStream(QStringLiteral("visits.qstx"), bytes, 7, true, false, false, false);
        QCOMPARE(boxes, QStringList{QStringLiteral("KSAnswer|") + text});
        // Closed at once, deleted once the box is gone.
        QCOMPARE(shownAnswerWindows(), 0);
        // The hidden window may stay in the list until its deletion is processed, so the event
        // loop runs until the list empties, for at most 5 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(window.answerWindows().isEmpty(), 5000);
    }

    // The same road with a package that opens keeps its window.
    void packageOpensInItsWindow()
    {
        KSTest::QstPackage package;
        package.sheets({"First"}).props(QStringLiteral("version=\"8\" ppi=\"96\""));
        KsMainWindow window;
        window.show();
        QStringList boxes;
        KSTest::ModalAnswerer answerer([&boxes](QWidget* modal) {
            boxes << QString::fromLatin1(modal->metaObject()->className());
            modal->close();
        });
        window.onOpenStream(QStringLiteral("visits.qstx"), package.bytes(), 7, true, false, false, false);
        // Compared ahead of the window count, so that a package that fails to open is reported by
        // its box and not just by a missing window.
        QCOMPARE(boxes, QStringList());
        QCOMPARE(window.answerWindows().size(), 1);
        QVERIFY(window.answerWindows().first()->isVisible());
        window.answerWindows().first()->close();
        QTRY_VERIFY_WITH_TIMEOUT(window.answerWindows().isEmpty(), 5000);
    }
};

KS_TEST_CUSTOM_MAIN
{
    return KSTest::execWithAnswerPage<TestReceivedQuestionnaire>(argc, argv, KSTest::AnswerLook::Styled);
}

#include "tst_received_questionnaire.moc"
