// Every window has a title of its own, in both languages: the process's name
// ("ksanswer") shows in no title bar. Started in the program's order, with
// every library installed and the main window present.
#include "admin/projects/move_to_another_project_dialog.h"
#include "answer/dialogs/constraint_errors_dialog.h"
#include "answer/mail/email_config_dialog.h"
#include "answer/page/answer_page.h"
#include "answer/transport/http_config_dialog.h"
#include "answer/transport/mail_validation_dialog.h"
#include "app/dialogs/message_dialogs.h"
#include "app/ks_application.h"
#include "app/pages/instance_page.h"
#include "app/shell/ks_main_window.h"
#include "qst/package/qst_document.h"
#include "qst/paste_pattern_type_dialog.h"
#include "qst/qst_answer_checker.h"
#include "support/program_start.h"
#include "support/session_language.h"
#include "support/widget_env.h"
#include "ui/kit/dialogs/export_excel_dialog.h"

#include <QDialog>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

using Opener = std::function<std::unique_ptr<QWidget>(QWidget* window)>;

} // namespace

// Lets a test data column hold an Opener, which QTest stores by its metatype. It stands outside
// the unnamed namespace because the macro specializes a Qt template, and before the first
// addColumn<Opener>.
Q_DECLARE_METATYPE(Opener)

class TestWindowTitles : public QObject
{
    Q_OBJECT
private slots:
    // Crosses the nine windows with the two languages into 18 rows. A row carries a function that
    // builds its window, not the window itself, so nothing is created until the row runs under its
    // own language.
    void windowsHaveTheirOwnTitle_data()
    {
        // The column names and types must match the QFETCH lines of the test below.
        QTest::addColumn<QString>("language");
        QTest::addColumn<Opener>("open");
        QTest::addColumn<QString>("title");

        // The openers run after this function has returned, so they capture a copy of this
        // pointer; a reference to the local would dangle.
        KS::CQst* qst = &m_qst;
        // Row name, opener, English title, French title. Only the logs window has a title that
        // differs between the two.
        const QList<std::tuple<const char*, Opener, const char*, const char*>> windows = {
            {"excel export notice",
             [](QWidget* w) {
                 return std::make_unique<KS::CDlgExportExcel>(QStringLiteral("/tmp/a.xlsx"), QStringList(),
                                                              w);
             },
             "KSAnswer", "KSAnswer"},
            {"constraints",
             [qst](QWidget* w) {
                 return std::make_unique<KS::CDlgConstraintErrors>(KS::AnswerCheckResult(qst), w);
             },
             "KSAnswer", "KSAnswer"},
            {"move to another project",
             [](QWidget* w) { return std::make_unique<KSUI::MoveToAnotherProjectDialog>(w); }, "KSAnswer",
             "KSAnswer"},
            {"logs", [](QWidget* w) { return std::make_unique<KSUI::LogsViewDialog>(KS::LogEntryList(), w); },
             "Logs", "Journaux"},
            {"mail settings", [](QWidget* w) { return std::make_unique<CDlgEmailConfig>(w); }, "KSAnswer",
             "KSAnswer"},
            {"connection settings", [](QWidget* w) { return std::make_unique<KS::CDlgHttpConfig>(w); },
             "KSAnswer", "KSAnswer"},
            {"mail validation",
             [qst](QWidget* w) { return std::make_unique<KS::CDlgMailValidation>(*qst, w); }, "KSAnswer",
             "KSAnswer"},
            {"instance", [](QWidget* w) { return std::make_unique<KSUI::CDlgInstance>(w); }, "KSAnswer",
             "KSAnswer"},
            {"paste into a pattern",
             [](QWidget* w) { return std::make_unique<KS::CPastePatternTypeDialog>(false, false, true, w); },
             "KSAnswer", "KSAnswer"},
        };
        for (const char* language : {"en", "fr"}) {
            for (const auto& [name, open, english, french] : windows) {
                // Gives tags such as "mail settings, fr". The test cuts the tag at the comma to
                // name its screenshot, so a window's name must hold no comma.
                QTest::addRow("%s, %s", name, language)
                    << QString::fromLatin1(language) << open
                    << QString::fromUtf8(QByteArray(language) == "en" ? english : french);
            }
        }
    }
    void windowsHaveTheirOwnTitle()
    {
        QFETCH(QString, language);
        QFETCH(Opener, open);
        QFETCH(QString, title);
        // Comes before the window and the dialog, so that both are built in the row's language.
        KSTest::SessionLanguage session(language);
        KsMainWindow window;
        window.resize(1200, 800);
        window.show();
        // Declared after its parent window, so it is destroyed first. In the other order the
        // parent would delete its child and the unique_ptr would delete it again.
        std::unique_ptr<QWidget> dialog = open(&window);
        dialog->show();
        // A child widget that is no window would have a title but no title bar to show it.
        QVERIFY(dialog->isWindow());
        QCOMPARE(dialog->windowTitle(), title);
        // One picture per window: "mail settings, en" is saved as road/title_mail_settings.
        if (language == QLatin1String("en"))
            QVERIFY(KSTest::saveShot(dialog.get(), QStringLiteral("road/title_") +
                                                       QString::fromLatin1(QTest::currentDataTag())
                                                           .section(QLatin1Char(','), 0, 0)
                                                           .replace(QLatin1Char(' '), QLatin1Char('_'))));
    }

    // The answer page's log viewer, as its menu opens it.
    void answerLogHasItsTitle()
    {
        KsMainWindow window;
        window.resize(1200, 800);
        window.show();
        KSUI::AnswerPage page(&window);
        QString seen;
        // Set up before viewLog(), which the modal dialog holds until it is closed. The title is
        // read first, then reject() lets the call return.
        KSTest::ModalAnswerer answerer([&seen](QWidget* modal) {
            seen = modal->windowTitle();
            static_cast<QDialog*>(modal)->reject();
        });
        page.viewLog();
        // With a second modal, seen would hold only the last title.
        QCOMPARE(answerer.count, 1);
        QCOMPARE(seen, QStringLiteral("KSAnswer"));
    }

private:
    // Shared by the rows that need a document; as a member it outlives the openers pointing to it.
    KS::CQst m_qst;
};

KS_TEST_CUSTOM_MAIN
{
    return KSTest::execAsProgram<TestWindowTitles>(argc, argv, KSTest::ProgramLook::Plain);
}

#include "tst_window_titles.moc"
