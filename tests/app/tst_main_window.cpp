#include "app/ks_main_window.h"
#include "core/app_context.h"
#include "core/error/error_manager.h"
#include "core/ui/error_box.h"
#include "core/ui/error_dialogs.h"

#include <QApplication>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {
// Answers the next error box with the given button and remembers its texts.
struct BoxAnswer
{
    QDialogButtonBox::StandardButton button;
    QString text;
    QString details;
    int shown = 0;
};

void answerBoxes(QObject* owner, BoxAnswer* answer)
{
    auto* timer = new QTimer(owner);
    QObject::connect(timer, &QTimer::timeout, owner, [answer] {
        auto* box = qobject_cast<KSUI::ErrorBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        ++answer->shown;
        answer->text = box->text();
        answer->details = box->detailedText();
        box->buttonBox()->button(answer->button)->click();
    });
    timer->start(5);
}
} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_tmp;

private slots:
    void initTestCase()
    {
        qputenv("TMPDIR", QFile::encodeName(m_tmp.path()));
        KSUI::installErrorDialogs(); // as the application does at start-up
    }

    void sslQuestionIgnoredIsRemembered()
    {
        KS::AppContext::clearRememberedAnswers();
        KS::ErrorManager manager;
        KsMainWindow window(&manager);
        QCOMPARE(window.windowTitle(), QStringLiteral("KSAnswer"));
        QSignalSpy logout(&window, &KsMainWindow::logoutRequested);
        manager.addError(QStringLiteral("The host name did not match"), 22, 3, false);
        manager.addError(QStringLiteral("The certificate has expired"), 6, 3, false);
        manager.addError(QStringLiteral("unrelated"), 5, 0, false);
        BoxAnswer answer{QDialogButtonBox::Ignore, {}, {}, 0};
        answerBoxes(this, &answer);
        emit manager.questionAsked(3);
        QCOMPARE(answer.shown, 1);
        QCOMPARE(answer.text, QStringLiteral("Multiple Ssl errors have occured."));
        QCOMPARE(answer.details, QStringLiteral("The host name did not match\nThe certificate has expired"));
        QVERIFY(KS::AppContext::rememberedAnswer(0));
        QCOMPARE(logout.count(), 0);
        QCOMPARE(manager.snapshot().size(), 1); // other kinds stay queued
    }

    void sslQuestionAbortedLogsOut()
    {
        KS::AppContext::clearRememberedAnswers();
        KS::ErrorManager manager;
        KsMainWindow window(&manager);
        QSignalSpy logout(&window, &KsMainWindow::logoutRequested);
        manager.addError(QStringLiteral("self-signed"), 9, 3, false);
        BoxAnswer answer{QDialogButtonBox::Abort, {}, {}, 0};
        answerBoxes(this, &answer);
        emit manager.questionAsked(3);
        QCOMPARE(answer.text, QStringLiteral("self-signed"));
        QVERIFY(!KS::AppContext::rememberedAnswer(0));
        QCOMPARE(logout.count(), 1);
    }

    void queuedErrorIsShownAndEndsSession()
    {
        KS::ErrorManager manager;
        KsMainWindow window(&manager);
        QSignalSpy logout(&window, &KsMainWindow::logoutRequested);
        BoxAnswer answer{QDialogButtonBox::Ok, {}, {}, 0};
        answerBoxes(this, &answer);
        manager.addError(QStringLiteral("gone"), 10003, 0, true);
        QCOMPARE(answer.shown, 1);
        QCOMPARE(answer.text, QStringLiteral("10003 Session has become invalid."));
        QCOMPARE(logout.count(), 1);
    }
};

QTEST_MAIN(TestMainWindow)
#include "tst_main_window.moc"
