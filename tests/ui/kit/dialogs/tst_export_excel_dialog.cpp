// The export notice: the file's name alone, the folded warnings, and the open
// button that asks the desktop for the file each time and leaves the notice open.
#include "core/localization/localization.h"
#include "support/widget_env.h"
#include "ui/kit/dialogs/export_excel_dialog.h"
#include "ui/kit/widgets/section.h"

#include <QDesktopServices>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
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
    QList<QUrl> urls;
public slots:
    void open(const QUrl& url) { urls << url; }
};

} // namespace

class TestExportExcelDialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(KS::CLocalization::instance().setLanguageExact("en")); }

    void namesTheFileOnly()
    {
        KSTest::WidgetEnv env;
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
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(section->toggleButton()->text(), QStringLiteral("Details"));
        QVERIFY(!section->contentArea()->isVisible());
        section->toggleButton()->click();
        QVERIFY(section->contentArea()->isVisible());
        QCOMPARE(section->toggleButton()->arrowType(), Qt::DownArrow);
        auto* text = dialog.findChild<QTextEdit*>();
        QVERIFY(text->isReadOnly());
        QCOMPARE(text->toPlainText(), QStringLiteral("Name A1 refused\nList B2 too long"));
        QVERIFY(KSTest::saveScreenshot(&dialog, QStringLiteral("export_excel_notice")));
        section->toggleButton()->click();
        QVERIFY(!section->contentArea()->isVisible());
        QCOMPARE(section->toggleButton()->arrowType(), Qt::RightArrow);
    }

    void openButtonAsksTheDesktopEachTime()
    {
        KSTest::WidgetEnv env;
        UrlCatcher catcher;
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
};

QTEST_MAIN(TestExportExcelDialog)
#include "tst_export_excel_dialog.moc"
