// The manager of the demo in the main window, in both languages, as the program
// runs it: a command that can do nothing is off ("Create New Action" with no
// template chosen), and the top bar names the page shown (the Profile page). Each
// page is saved under screenshots/page_commands/.
#include "actions/lists/actions_list_widget.h"
#include "app/shell/banner.h"
#include "app/shell/ks_main_window.h"
#include "model/vault/data_vault.h"
#include "pages/templates/templates_page.h"
#include "support/demo_windows.h"
#include "support/kept_session.h"
#include "support/program_start.h"
#include "support/session_language.h"
#include "ui/kit/widgets/empty_aware_list_widget.h"

#include <QComboBox>
#include <QPushButton>
#include <QtTest>

#include <memory>

namespace {

bool savePageScreenshot(QWidget* window, const QString& name)
{
    // Layouts run from posted events, which may post more.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    return KSTest::saveScreenshot(window, QStringLiteral("page_commands/") + name);
}

void addLanguageRows()
{
    QTest::addColumn<QString>("language");
    QTest::newRow("en") << "en";
    QTest::newRow("fr") << "fr";
}

} // namespace

class TestPageCommands : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        QString error;
        m_server = KSTest::startDemoInstance(&error);
        QVERIFY2(m_server, qPrintable(error));
        const QList<KsMainWindow*> windows = KSTest::openDemoWindows(1);
        QCOMPARE(windows.size(), 1);
        m_window = windows.first();
        QVERIFY(KSTest::logInAsDemoAccount(m_window, QStringLiteral("manager")));
    }
    void cleanup()
    {
        KSTest::closeDemoWindows();
        m_server.reset();
    }

    // From the menu, the Templates page has no project and no template: the create
    // command is off until a template is shown, then on.
    void createActionOffWithoutATemplate_data() { addLanguageRows(); }
    void createActionOffWithoutATemplate()
    {
        QFETCH(QString, language);
        const KSTest::SessionLanguage inLanguage(language);
        emit m_window->banner()->shouldGoToTemplates();
        auto* page = qobject_cast<KSUI::TemplatesPage*>(m_window->currentPage());
        QVERIFY(page);
        QVERIFY(!page->currentModel());
        QPushButton* create = page->actionsList()->createButton();
        QCOMPARE(create->text(), language == QLatin1String("en") ? QStringLiteral("Create new action")
                                                                 : QStringLiteral("Créer une action"));
        QTRY_VERIFY_WITH_TIMEOUT(create->isVisible(), 10000);
        QVERIFY(savePageScreenshot(m_window, QStringLiteral("templates_no_project_") + language));
        QVERIFY(!create->isEnabled());
        // Clicked as a user clicks it: nothing opens.
        QTest::mouseClick(create, Qt::LeftButton);
        QVERIFY(!QApplication::activeModalWidget());

        // A project, and with it its first template: the command is on.
        QComboBox* combo = page->projectCombo();
        QTRY_VERIFY_WITH_TIMEOUT(combo->findText(QStringLiteral("Customer survey")) >= 0, 10000);
        combo->setCurrentIndex(combo->findText(QStringLiteral("Customer survey")));
        QTRY_VERIFY_WITH_TIMEOUT(page->currentModel(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(create->isEnabled(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(KS::KsApplication::instance()->dataVault()->pendingCommands() == 0, 10000);
        QVERIFY(savePageScreenshot(m_window, QStringLiteral("templates_project_") + language));
    }

    // The top bar over the Profile page names it, as every page's: the answer page the
    // window keeps out of sight follows the user list the Profile page reads, and its
    // own caption stays its own.
    void profileNamedInTheTopBar_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("caption");
        QTest::newRow("en") << "en"
                            << "Profile";
        QTest::newRow("fr") << "fr"
                            << "Profil";
    }
    void profileNamedInTheTopBar()
    {
        QFETCH(QString, language);
        QFETCH(QString, caption);
        const KSTest::SessionLanguage inLanguage(language);
        emit m_window->banner()->shouldGoToAnswer();
        QCOMPARE(m_window->currentPageType(), int(KsMainWindow::Answer));
        emit m_window->banner()->shouldGoToProfile();
        QCOMPARE(m_window->currentPageType(), int(KsMainWindow::Profile));
        QVERIFY(savePageScreenshot(m_window, QStringLiteral("profile_") + language));
        QCOMPARE(m_window->banner()->caption(), caption);
        // Back on the answer page, the bar names it again.
        emit m_window->banner()->shouldGoToPrevious();
        QCOMPARE(m_window->currentPageType(), int(KsMainWindow::Answer));
        QCOMPARE(m_window->banner()->caption(), QStringLiteral("KSAnswer"));
    }

private:
    std::unique_ptr<KSTest::StandInServer> m_server;
    KsMainWindow* m_window = nullptr;
};

KS_TEST_CUSTOM_MAIN
{
    return KSTest::execAsProgram<TestPageCommands>(argc, argv, KSTest::ProgramLook::StyleAndFonts);
}

#include "tst_page_commands.moc"
