// A questionnaire file is held by the window that opened it for as long as its
// questionnaire is open there. Cancel at the close question, whatever road asked
// it (another page, the window's own close, the close of a questionnaire window of
// its own), keeps the page, the answers and the file's lock: a second window is
// told the file is already opened, and only once the first lets it go does the
// second open it, with the first one's saved answers, and save in turn.
#include "answer/page/answer_page.h"
#include "app/ks_application.h"
#include "app/shell/banner.h"
#include "app/shell/ks_main_window.h"
#include "core/ui/error_box.h"
#include "qst/package/qst_document.h"
#include "support/answered_qst.h"
#include "support/answer_start.h"
#include "support/scripted_user.h"
#include "support/widget_env.h"

#include <QMessageBox>
#include <QPushButton>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QtTest>

namespace {

QString savedComment(const QString& path)
{
    KS::CQst document;
    QString error;
    return document.load(path, error) == 0 ? document.comment : QStringLiteral("(unreadable)");
}

} // namespace

class TestQuestionnaireLock : public QObject
{
    Q_OBJECT
private slots:
    void cleanup()
    {
        delete m_first;
        delete m_second;
    }

    void cancelKeepsTheFile_data()
    {
        QTest::addColumn<QString>("road");
        QTest::newRow("previous page") << "previous";
        QTest::newRow("login page") << "login";
        QTest::newRow("main window closed") << "window";
        QTest::newRow("own window closed") << "own window";
    }
    void cancelKeepsTheFile()
    {
        QFETCH(QString, road);
        QVERIFY(m_dir.isValid());
        const QString path = m_dir.filePath(QStringLiteral("shared_%1.qstx").arg(QTest::currentDataTag()));
        QVERIFY(KSTest::writeAnsweredQuestionnaire(path));
        KS::KsApplication* app = KS::KsApplication::instance();
        m_first = new KsMainWindow;
        m_second = new KsMainWindow;
        for (KsMainWindow* window : {m_first.data(), m_second.data()}) {
            app->registerWindow(window);
            window->resize(1200, 700);
            window->show();
        }

        // The first window answers the questionnaire, in its page or in a window of its own.
        const bool ownWindow = road == QLatin1String("own window");
        m_first->openDocument(path, false, true, ownWindow);
        QPointer<KSUI::AnswerPage> first = qobject_cast<KSUI::AnswerPage*>(
            ownWindow ? m_first->answerWindows().value(0) : m_first->answerPage());
        QVERIFY(first);
        QCOMPARE(first->openedQstPath(), path);
        first->qst().modified = true;
        first->commentEditor()->setPlainText(QStringLiteral("first"));

        // Leaving it by the road of the row, the user cancels at the question.
        KSTest::ScriptedUser user;
        const auto leave = [&] {
            if (road == QLatin1String("previous"))
                QTest::mouseClick(m_first->banner()->previousButton(), Qt::LeftButton);
            else if (road == QLatin1String("login"))
                m_first->onShowLogin();
            else if (road == QLatin1String("window"))
                m_first->close();
            else
                first->close();
        };
        leave();
        QCOMPARE(user.seen, QStringList{"?"});
        QVERIFY(first && first->isVisible());
        QCOMPARE(first->openedQstPath(), path);
        QVERIFY(first->hasLock());
        QVERIFY(m_first->isVisible());
        if (!ownWindow)
            QCOMPARE(m_first->currentPageType(), int(KsMainWindow::Answer));

        // The second window may not open the file the first still answers.
        user.seen.clear();
        app->openTarget(m_second, path);
        QCOMPARE(user.seen, QStringList{"Cannot open file " + path + "\n\nIt is already opened by " +
                                        QSysInfo::machineHostName()});
        auto* second = qobject_cast<KSUI::AnswerPage*>(m_second->answerPage());
        QVERIFY(second);
        QVERIFY(second->openedQstPath().isEmpty());

        // The first saves and lets go; the second opens what it saved, and saves in turn.
        QVERIFY(first->saveFile());
        QCOMPARE(savedComment(path), QStringLiteral("first"));
        first->qst().modified = true;
        user.seen.clear();
        user.answers = {QMessageBox::No};
        leave();
        QCOMPARE(user.seen, QStringList{"?"});
        QTRY_VERIFY(!first || first->openedQstPath().isEmpty());
        app->openTarget(m_second, path);
        QCOMPARE(user.seen, QStringList{"?"});
        QCOMPARE(second->openedQstPath(), path);
        QCOMPARE(second->commentEditor()->toPlainText(), QStringLiteral("first"));
        QVERIFY(second->hasLock());
        second->commentEditor()->setPlainText(QStringLiteral("second"));
        QVERIFY(second->saveFile());
        QCOMPARE(savedComment(path), QStringLiteral("second"));
    }

private:
    QPointer<KsMainWindow> m_first;
    QPointer<KsMainWindow> m_second;
    // Outside the temporary folder: a file there would be taken for a received one.
    QTemporaryDir m_dir{qEnvironmentVariable("KS_TEST_BUILD_DIR", QDir::currentPath()) +
                        QStringLiteral("/questionnaire_lock_XXXXXX")};
};

KS_TEST_CUSTOM_MAIN
{
    return KSTest::execWithAnswerPage<TestQuestionnaireLock>(argc, argv, KSTest::AnswerLook::Plain);
}

#include "tst_questionnaire_lock.moc"
