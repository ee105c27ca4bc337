// The export notice: the file's name alone, the folded warnings, and the open
// button that asks the desktop for the file each time and leaves the notice open.
#include "core/localization/localization.h"
#include "core/ui/error_box.h"
#include "support/widget_env.h"
#include "ui/kit/dialogs/export_excel_dialog.h"
#include "ui/kit/widgets/section.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QToolButton>
#include <QUrl>
#include <QtTest>

namespace {

// Stands in for the desktop's file opener.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    // Kept in the order of the requests, repeats included, so that two clicks can be told from
    // one.
    QList<QUrl> urls;
public slots:
    // Has to be a slot, since QDesktopServices calls its handler by name.
    void open(const QUrl& url) { urls << url; }
};

// A desktop of the test's own for xdg-mime: with `withOpener`, a spreadsheet
// application takes .xlsx files; without, no application does.
class DesktopTable
{
public:
    // Writes the configuration into a temporary folder, then points the XDG variables of this
    // process at it. Child processes started later, such as xdg-mime, inherit them, so the object
    // must exist before the dialog is used.
    explicit DesktopTable(bool withOpener)
    {
        const QByteArray mime = "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet";
        QDir(m_dir.path()).mkpath(QStringLiteral("config"));
        QDir(m_dir.path()).mkpath(QStringLiteral("data/applications"));
        if (withOpener) {
            // The list only names sheets.desktop as the default; the entry written next makes that
            // name a known application for the same MIME type. Both files are flushed and closed
            // at the end of this block, before anything reads them.
            QFile list(m_dir.filePath(QStringLiteral("config/mimeapps.list")));
            list.open(QIODevice::WriteOnly);
            list.write("[Default Applications]\n" + mime + "=sheets.desktop\n");
            QFile entry(m_dir.filePath(QStringLiteral("data/applications/sheets.desktop")));
            entry.open(QIODevice::WriteOnly);
            entry.write("[Desktop Entry]\nType=Application\nName=Sheets\nExec=true %f\nMimeType=" + mime +
                        ";\n");
        }
        // Saved before the first change below. qgetenv gives a null array for a variable that is
        // not set, which the destructor relies on.
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_DATA_DIRS", "XDG_CURRENT_DESKTOP"})
            m_saved.append({name, qgetenv(name)});
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir.filePath(QStringLiteral("config"))));
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_dir.filePath(QStringLiteral("data"))));
        // The system's folders stay after ours: the MIME database lives there.
        qputenv("XDG_DATA_DIRS",
                QFile::encodeName(m_dir.filePath(QStringLiteral("data"))) + ":/usr/local/share:/usr/share");
        // This variable selects desktop-specific lists of default applications, which could
        // otherwise take the place of the one written here.
        qunsetenv("XDG_CURRENT_DESKTOP");
    }
    // Puts the environment back before the members are destroyed, so the variables no longer name
    // the temporary folder when it is removed. Null means the variable was not set and is unset
    // again; an empty value is restored as empty.
    ~DesktopTable()
    {
        for (const auto& [name, value] : m_saved) {
            if (value.isNull())
                qunsetenv(name);
            else
                qputenv(name, value);
        }
    }

private:
    QTemporaryDir m_dir;
    // The names are string literals, so keeping bare pointers to them is enough.
    QList<QPair<const char*, QByteArray>> m_saved;
};

} // namespace

class TestExportExcelDialog : public QObject
{
    Q_OBJECT

private slots:
    // The tests compare whole English sentences, so the language must be exactly this one,
    // whatever the system uses.
    void initTestCase() { QVERIFY(KS::CLocalization::instance().setLanguageExact("en")); }

    void namesTheFileOnly()
    {
        KSTest::WidgetEnv env;
        // With an empty list of warnings neither the label nor the folding section is created,
        // rather than being hidden: findChild would find hidden ones too.
        KS::CDlgExportExcel dialog("/some/folder/Answers 2.xlsx", {});
        QCOMPARE(dialog.findChild<QLabel*>("message")->text(),
                 QStringLiteral("File \"Answers 2.xlsx\" was generated."));
        QVERIFY(!dialog.findChild<QLabel*>("warnings"));
        QVERIFY(!dialog.findChild<KS::CSection*>());
    }

    void warningsFoldInDetails()
    {
        KSTest::WidgetEnv env;
        KS::CDlgExportExcel dialog("/tmp/out.xlsx", {"Name A1 refused", "List B2 too long"});
        QVERIFY(dialog.findChild<QLabel*>("warnings")
                    ->text()
                    .startsWith("However, this Excel workbook cannot be user as an input matrix because some "
                                "component names or "
                                "validation lists are not compatible with Excel.\n\nGet in touch"));
        auto* section = dialog.findChild<KS::CSection*>();
        QVERIFY(section);
        // isVisible is false for every child of a window that is not shown, so without this the
        // folded check would prove nothing and the unfolded one would fail.
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(section->toggleButton()->text(), QStringLiteral("Details"));
        QVERIFY(!section->contentArea()->isVisible());
        section->toggleButton()->click();
        QVERIFY(section->contentArea()->isVisible());
        QCOMPARE(section->toggleButton()->arrowType(), Qt::DownArrow);
        auto* text = dialog.findChild<QTextEdit*>();
        QVERIFY(text->isReadOnly());
        // Each warning is a line of its own, in the order given.
        QCOMPARE(text->toPlainText(), QStringLiteral("Name A1 refused\nList B2 too long"));
        QVERIFY(KSTest::saveScreenshot(&dialog, QStringLiteral("export_excel_notice")));
        section->toggleButton()->click();
        QVERIFY(!section->contentArea()->isVisible());
        QCOMPARE(section->toggleButton()->arrowType(), Qt::RightArrow);
    }

    void openButtonAsksTheDesktopEachTime()
    {
        KSTest::WidgetEnv env;
        // Gives the file type an application, so the dialog goes on to ask the opener.
        DesktopTable desktop(true);
        UrlCatcher catcher;
        // Sends file URLs to the catcher instead of starting a program. The handler holds for the
        // whole process and is removed before the checks, because a failing QCOMPARE leaves the
        // function at once.
        QDesktopServices::setUrlHandler("file", &catcher, "open");
        KS::CDlgExportExcel dialog("/tmp/out.xlsx", {});
        dialog.show();
        auto* open = dialog.findChild<QPushButton*>("openButton");
        open->click();
        open->click();
        QDesktopServices::unsetUrlHandler("file");
        QCOMPARE(catcher.urls,
                 (QList<QUrl>{QUrl::fromLocalFile("/tmp/out.xlsx"), QUrl::fromLocalFile("/tmp/out.xlsx")}));
        QVERIFY(dialog.isVisible());
    }

    // Without a launcher for the file the button says so and where the file is.
    void openWithoutLauncherIsSaid()
    {
        KSTest::WidgetEnv env;
        // The type has an application here, so it is the opener that fails and not the lookup
        // before it.
        DesktopTable desktop(true);
        UrlCatcher catcher;
        // A handler whose slot does not exist: the desktop cannot open the file.
        QDesktopServices::setUrlHandler("file", &catcher, "noSuchOpener");
        KS::CDlgExportExcel dialog("/tmp/out.xlsx", {});
        dialog.show();
        QStringList texts;
        // In place before the click, so that it can answer the box the click brings up. It closes
        // whichever modal window appears but notes the text of an ErrorBox only.
        KSTest::ModalAnswerer answerer([&texts](QWidget* modal) {
            if (auto* box = qobject_cast<KSUI::ErrorBox*>(modal))
                texts << box->text();
            modal->close();
        });
        dialog.findChild<QPushButton*>("openButton")->click();
        QDesktopServices::unsetUrlHandler("file");
        // Comparing the whole list also checks that exactly one box came up. The message splits
        // the path into the name "out.xlsx" and the folder "/tmp".
        QCOMPARE(
            texts,
            QStringList{"No application on this computer opens \"out.xlsx\". The file was saved in /tmp."});
        QVERIFY(dialog.isVisible());
    }

    // The desktop's opener starts whatever the type, and fails out of sight when no
    // application takes it: where the desktop knows none, the opener is not asked
    // and the button says so.
    void openWithNoApplicationForTheTypeIsSaid()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("xdg-mime")).isEmpty())
            QSKIP("needs xdg-mime (xdg-utils)");
        KSTest::WidgetEnv env;
        // Writes no list and no entry, but the system's folders are still searched, so an
        // application installed on the machine can turn up. The query below finds that out.
        DesktopTable desktop(false);
        // The desktop's own answer first: where xdg-mime cannot answer, the dialog rightly tries the opener.
        QProcess query;
        query.setWorkingDirectory(QDir::rootPath());
        // Inherits the variables set by DesktopTable, so it looks at the same configuration as the
        // dialog will.
        query.start(QStringLiteral("xdg-mime"),
                    {QStringLiteral("query"), QStringLiteral("default"),
                     QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet")});
        if (!query.waitForFinished(10000) || query.exitCode() != 0)
            QSKIP("xdg-mime cannot answer in this environment");
        // Empty output with exit code 0 means that no default application is known, the one case
        // this test is about.
        if (!query.readAllStandardOutput().trimmed().isEmpty())
            QSKIP("this machine has an application for .xlsx files");
        UrlCatcher catcher;
        QDesktopServices::setUrlHandler("file", &catcher, "open");
        KS::CDlgExportExcel dialog("/tmp/out.xlsx", {});
        dialog.show();
        QStringList texts;
        KSTest::ModalAnswerer answerer([&texts](QWidget* modal) {
            if (auto* box = qobject_cast<KSUI::ErrorBox*>(modal))
                texts << box->text();
            modal->close();
        });
        dialog.findChild<QPushButton*>("openButton")->click();
        QDesktopServices::unsetUrlHandler("file");
        // The handler works this time, so an empty list shows that the opener was never asked, not
        // that it failed.
        QCOMPARE(catcher.urls, QList<QUrl>());
        QCOMPARE(
            texts,
            QStringList{"No application on this computer opens \"out.xlsx\". The file was saved in /tmp."});
        QVERIFY(dialog.isVisible());
    }
};

QTEST_MAIN(TestExportExcelDialog)
#include "tst_export_excel_dialog.moc"
