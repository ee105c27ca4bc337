// What the answering library plugs in at start-up: the shell's answer page is
// the real one, and the session's credentials and package checks are there.
#include "answer/answer.h"
#include "answer/page/answer_page.h"
#include "app/shell/page_factory.h"
#include "protocol/transport/credentials_prompt.h"

#include <QtTest>

#include <memory>

class TestAnswerInstall : public QObject
{
    Q_OBJECT
private slots:
    void shellGetsTheRealAnswerPage()
    {
        const std::unique_ptr<KSUI::AnswerPageBase> before(KSUI::createPage<KSUI::AnswerPageBase>(nullptr));
        QVERIFY(!qobject_cast<KSUI::AnswerPage*>(before.get()));
        QVERIFY(!KS::credentialsPrompt());

        KS::installAnswer();

        const std::unique_ptr<KSUI::AnswerPageBase> page(KSUI::createPage<KSUI::AnswerPageBase>(nullptr));
        QVERIFY(qobject_cast<KSUI::AnswerPage*>(page.get()));
        QVERIFY(KS::credentialsPrompt());
    }
};

QTEST_MAIN(TestAnswerInstall)
#include "tst_answer_install.moc"
