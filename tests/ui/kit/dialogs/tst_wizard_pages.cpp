/*
 * Tests the wizard's page classes inside real QWizard objects. Small subclasses fill in the
 * virtual methods and count the calls or return fixed texts, and the tests then walk forward and
 * back and compare page ids, titles and counters. Ids follow the order of adding from 0, so the
 * page under test, added second, has id 1. Work that a page starts on being shown may need the
 * event loop, which is why many checks wait or process events first. Each test has a widget
 * environment of its own.
 */
#include "core/settings/settings.h"
#include "support/widget_env.h"
#include "ui/kit/dialogs/wizard_pages.h"

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSettings>
#include <QStackedWidget>
#include <QTextBrowser>
#include <QWizard>
#include <QtTest>

using namespace KSUI;

namespace {

// Process page whose outcome the test sets through the public fields before the page is shown.
class CountingProcess : public ProcessPage
{
public:
    using ProcessPage::ProcessPage;
    int runs = 0;
    bool completeAtEnd = true;
    bool reenter = false;

protected:
    void process() override
    {
        // Counted before the nested call, so a second run that got through would raise the count
        // to 2.
        ++runs;
        if (reenter) // a second run while this one works returns at once
            QMetaObject::invokeMethod(this, "runProcess", Qt::DirectConnection);
        // Decides whether the wizard moves on: true takes it to the next page, false keeps it on
        // this one.
        setComplete(completeAtEnd);
    }
};

class CountingDual : public DualProcessPage
{
public:
    using DualProcessPage::DualProcessPage;
    int runs = 0;
    int resets = 0;
    using DualProcessPage::setDone;

protected:
    void process() override
    {
        ++runs;
        // Finishing with true turns the page to its done face.
        setDone(true);
    }
    void resetDoneWidget() override { ++resets; }
};

class Failure : public ErrorPage
{
public:
    using ErrorPage::ErrorPage;
    // Read through isInformation, so the test must set it before the page is shown for the title
    // to follow it.
    bool information = false;
    bool isInformation() const override { return information; }
    QString errorText() const override { return QStringLiteral("<b>Disk full</b>"); }
};

class Intro : public InfoPage
{
public:
    using InfoPage::InfoPage;
    QString infoText() override { return QStringLiteral("<p>Welcome</p>"); }
    QString settingsKey() override { return QStringLiteral("IntroSeen"); }
};

// Reads back what the info page stored. A key never written gives an invalid QVariant and so
// false. The group is closed again because the settings object is shared.
bool doNotShow()
{
    QSettings& s = KS::appSettings();
    s.beginGroup(QStringLiteral("DoNotShowGroup"));
    const QVariant v = s.value(QStringLiteral("IntroSeen"));
    s.endGroup();
    return v.toBool();
}

} // namespace

class TestWizardPages : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this before each test function and each data row, and cleanup after each, even
    // when a check has failed.
    void init() { m_env.reset(new KSTest::WidgetEnv); }
    void cleanup() { m_env.reset(); }

    void pageTitleTemplate()
    {
        // The colour goes in as hexadecimal: 0, 51 and 153 become 00, 33 and 99.
        QCOMPARE(formatPageTitle(QStringLiteral("Error"), 16, QColor(0, 51, 153), QStringLiteral("Segoe UI")),
                 QStringLiteral(
                     "<span style=\"font-size:16px;color:#003399;font-family:\"Segoe UI\"\">Error</span>"));
        // Placeholders inside the text are not substituted again.
        QCOMPARE(
            formatPageTitle(QStringLiteral("%1 rows"), 12, Qt::red, QStringLiteral("A")),
            QStringLiteral("<span style=\"font-size:12px;color:#ff0000;font-family:\"A\"\">%1 rows</span>"));
    }

    void processPageRunsOnceAndAdvances()
    {
        QWizard wizard;
        wizard.addPage(new QWizardPage);
        auto* page = new CountingProcess(&wizard);
        page->reenter = true;
        wizard.addPage(page);
        wizard.addPage(new QWizardPage);
        wizard.show();
        wizard.next();
        // Turns the event loop until the page has done its work and moved the wizard on by itself;
        // next() was called only once, to reach id 1.
        QTRY_COMPARE(wizard.currentId(), 2);
        QCOMPARE(page->runs, 1);
        wizard.back();
        QCOMPARE(wizard.currentId(), 1);
        // Gives a wrongly queued second run or move the chance to happen before the checks.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QCOMPARE(page->runs, 1);
        QCOMPARE(wizard.currentId(), 1); // shown again: no second run, no move
    }

    void incompleteProcessStays()
    {
        QWizard wizard;
        wizard.addPage(new QWizardPage);
        auto* page = new CountingProcess(&wizard);
        page->completeAtEnd = false;
        wizard.addPage(page);
        wizard.addPage(new QWizardPage);
        wizard.show();
        // Attached before the page is entered, so it sees the signal that comes with
        // setComplete(false).
        QSignalSpy completeChanged(page, &QWizardPage::completeChanged);
        wizard.next();
        QTRY_COMPARE(page->runs, 1);
        QCOMPARE(completeChanged.count(), 1);
        QCoreApplication::processEvents();
        QCOMPARE(wizard.currentId(), 1);
        QVERIFY(!page->isComplete());
    }

    void dualPageFacesAndReset()
    {
        QWizard wizard;
        wizard.addPage(new QWizardPage);
        auto* page = new CountingDual;
        page->setProcessingTitle(QStringLiteral("Loading"));
        page->setDoneTitle(QStringLiteral("Review"));
        wizard.addPage(page);
        wizard.show();
        wizard.next();
        QTRY_COMPARE(page->runs, 1);
        QCOMPARE(page->stack()->currentIndex(), int(DualProcessPage::DoneWidget));
        QCOMPARE(page->title(), QStringLiteral("Review"));
        QCOMPARE(page->resets, 1);
        QVERIFY(page->isDone());
        // Taking back the done state leaves the done face showing; it is resetProcessing, further
        // down, that turns the page round.
        page->setDone(false);
        QVERIFY(!page->isDone());
        QCOMPARE(page->stack()->currentIndex(), int(DualProcessPage::DoneWidget));
        auto* result = new QLabel(QStringLiteral("result"));
        page->setDoneWidget(result);
        // The new widget takes the old one's place at index 1, so the stack keeps its two faces.
        QCOMPARE(page->stack()->widget(1), result);
        QCOMPARE(page->stack()->count(), 2);

        page->resetProcessing();
        QCOMPARE(page->stack()->currentIndex(), int(DualProcessPage::ProcessingWidget));
        QCOMPARE(page->title(), QStringLiteral("Loading"));
        // The reset makes the page ready for another run, which starts when it is entered again:
        // the count goes from 1 to 2.
        wizard.back();
        wizard.next();
        QTRY_COMPARE(page->runs, 2);
    }

    void infoPageRemembered()
    {
        QWizard wizard;
        wizard.addPage(new QWizardPage);
        auto* intro = new Intro;
        wizard.addPage(intro);
        wizard.addPage(new QWizardPage);
        wizard.show();
        wizard.next();
        // Lets a skip happen if one were pending. Nothing is stored yet, so the page must stay.
        QCoreApplication::processEvents();
        QCOMPARE(wizard.currentId(), 1);
        QVERIFY(intro->isComplete());
        QVERIFY(intro->browser()->toPlainText().contains(QStringLiteral("Welcome")));
        QVERIFY(!intro->checkBox()->isChecked());
        intro->checkBox()->setChecked(true);
        // Leaving forward is what stores the tick, under the key the subclass names.
        wizard.next();
        QCOMPARE(wizard.currentId(), 2);
        QVERIFY(doNotShow());

        // Next time the page skips itself on the way forward.
        wizard.restart();
        wizard.next();
        // One next() from page 0 ends at 2, because the page at id 1 moves on by itself once the
        // event loop runs.
        QTRY_COMPARE(wizard.currentId(), 2);
        // Coming back to it and leaving it unticked writes false.
        wizard.back();
        QCOMPARE(wizard.currentId(), 1);
        intro->checkBox()->setChecked(false);
        // QWizard calls this on the way forward; called directly, it stores the box's state
        // without leaving the page.
        intro->validatePage();
        QVERIFY(!doNotShow());
    }

    void errorPageIsFinal_data()
    {
        QTest::addColumn<bool>("information");
        QTest::addColumn<QString>("title");
        // clang-format off
        QTest::newRow("error")       << false << "Error";
        QTest::newRow("information") << true  << "Information";
        // clang-format on
    }
    void errorPageIsFinal()
    {
        QFETCH(bool, information);
        QFETCH(QString, title);
        QWizard wizard;
        wizard.addPage(new QWizardPage);
        auto* page = new Failure;
        page->information = information;
        wizard.addPage(page);
        wizard.show();
        wizard.next();
        QCOMPARE(wizard.currentId(), 1);
        // QWizard takes -1 to mean that no page follows.
        QCOMPARE(page->nextId(), -1);
        QVERIFY(page->isFinalPage());
        QCOMPARE(page->title(), formatPageTitle(title, 16, QColor(0, 51, 153), QStringLiteral("Segoe UI")));
        QCOMPARE(page->textArea()->toPlainText(), QStringLiteral("<b>Disk full</b>")); // shown as plain text
        QCOMPARE(page->iconLabel()->pixmap(Qt::ReturnByValue).size(), QSize(64, 64));
        QVERIFY(page->textArea()->isReadOnly());
    }

private:
    std::unique_ptr<KSTest::WidgetEnv> m_env;
};

QTEST_MAIN(TestWizardPages)
#include "tst_wizard_pages.moc"
