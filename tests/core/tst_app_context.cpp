/*
 * Checks that a remembered answer is false after clearing, reads back true once set, and leaves
 * the neighbouring index alone; clearing first removes earlier state.
 */
#include "core/app_context.h"

#include <QtTest>

class TestAppContext : public QObject
{
    Q_OBJECT
private slots:
    void rememberedAnswersStartFalseAndStick()
    {
        KS::AppContext::clearRememberedAnswers();
        QVERIFY(!KS::AppContext::rememberedAnswer(0));
        KS::AppContext::setRememberedAnswer(0, true);
        QVERIFY(KS::AppContext::rememberedAnswer(0));
        QVERIFY(!KS::AppContext::rememberedAnswer(1));
    }
};

QTEST_GUILESS_MAIN(TestAppContext)
#include "tst_app_context.moc"
