// A window whose questionnaire was let go shows no answer page, and a file that
// comes to it afterwards opens on a new one: after the window closed it alone, and
// while a later window still asks its own close question (a logout's round, with a
// file arriving behind the question).
#include "answer/page/answer_page.h"
#include "app/ks_application.h"
#include "app/shell/ks_main_window.h"
#include "core/ui/error_box.h"
#include "qst/package/qst_document.h"
#include "support/answered_qst.h"
#include "support/answer_start.h"
#include "support/scripted_user.h"
#include "support/widget_env.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

class TestClosedQuestionnaire : public QObject
{
    Q_OBJECT
private slots:
    void cleanup()
    {
        for (KsMainWindow* window : {m_first.data(), m_second.data()}) {
            if (auto* page = window ? qobject_cast<KSUI::AnswerPage*>(window->answerPage()) : nullptr)
                page->qst().modified = false;
        }
        delete m_first;
        delete m_second;
    }

    void fileOpensOnANewPage_data()
    {
        QTest::addColumn<QString>("road");
        QTest::newRow("closed alone") << "alone";
        QTest::newRow("while another window asks") << "round";
    }
    void fileOpensOnANewPage()
    {
        QFETCH(QString, road);
        QVERIFY(m_dir.isValid());
        const QString tag = QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), '_');
        const QString firstPath = m_dir.filePath(tag + QStringLiteral("_first.qstx"));
        const QString secondPath = m_dir.filePath(tag + QStringLiteral("_second.qstx"));
        const QString arriving = m_dir.filePath(tag + QStringLiteral("_arriving.qstx"));
        for (const QString& path : {firstPath, secondPath, arriving})
            QVERIFY(KSTest::writeAnsweredQuestionnaire(path));
        KS::KsApplication* app = KS::KsApplication::instance();
        m_first = new KsMainWindow;
        m_second = new KsMainWindow;
        for (KsMainWindow* window : {m_first.data(), m_second.data()}) {
            app->registerWindow(window);
            window->resize(1200, 700);
            window->show();
        }
        m_first->openDocument(firstPath, false, true, false);
        QPointer<KSUI::AnswerPage> first = qobject_cast<KSUI::AnswerPage*>(m_first->answerPage());
        QVERIFY(first);
        QCOMPARE(first->openedQstPath(), firstPath);
        first->qst().modified = true;

        KSTest::ScriptedUser user;
        // The file comes to the first window once its questionnaire has gone.
        const auto fileArrives = [&] { m_first->openDocument(arriving, false, true, false); };
        if (road == QLatin1String("alone")) {
            user.answers = {QMessageBox::No};
            QVERIFY(m_first->closeQuestionnaire());
            QCOMPARE(user.seen, QStringList{"?"});
            QVERIFY(!m_first->currentPage());
            QVERIFY(m_first->currentPageType() != KsMainWindow::Answer);
            fileArrives();
        } else {
            // The second window keeps its own questionnaire: the round stops there, and the
            // file arrives while its question is up.
            m_second->openDocument(secondPath, false, true, false);
            auto* second = qobject_cast<KSUI::AnswerPage*>(m_second->answerPage());
            QVERIFY(second);
            second->qst().modified = true;
            user.answers = {QMessageBox::No, QMessageBox::Cancel};
            user.during = fileArrives;
            QVERIFY(!app->closeAllQuestionnaires());
            QCOMPARE(user.seen, (QStringList{"?", "?"}));
            QCOMPARE(second->openedQstPath(), secondPath);
        }

        QTRY_VERIFY(!first);
        auto* opened = qobject_cast<KSUI::AnswerPage*>(m_first->answerPage());
        QVERIFY(opened);
        QCOMPARE(opened->openedQstPath(), arriving);
        QVERIFY(opened->hasLock());
        QCOMPARE(m_first->currentPageType(), int(KsMainWindow::Answer));
        QCOMPARE(m_first->currentPage(), static_cast<QWidget*>(opened));
        QVERIFY(opened->isVisible());
        QCOMPARE(user.seen.size(), road == QLatin1String("alone") ? 1 : 2);
    }

private:
    QPointer<KsMainWindow> m_first;
    QPointer<KsMainWindow> m_second;
    // Outside the temporary folder: a file there would be taken for a received one.
    QTemporaryDir m_dir{qEnvironmentVariable("KS_TEST_BUILD_DIR", QDir::currentPath()) +
                        QStringLiteral("/closed_questionnaire_XXXXXX")};
};

KS_TEST_CUSTOM_MAIN
{
    return KSTest::execWithAnswerPage<TestClosedQuestionnaire>(argc, argv, KSTest::AnswerLook::Plain);
}

#include "tst_closed_questionnaire.moc"
