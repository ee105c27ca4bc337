// The answer page's first body: a loaded questionnaire shows its visible sheets
// as tables of formatted texts; a failed load shows the result's text in an
// error box and leaves the one-sheet workbook.
#include "answer/qst_body.h"

#include "app/shell_pages.h"
#include "core/localization/localization.h"
#include "core/ui/error_box.h"
#include "qst/package/qst_document.h"
#include "support/modal_driver.h"
#include "support/qst_package.h"
#include "support/widget_env.h"

#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

using KSTest::QstPackage;

class TestQstBody : public QObject
{
    Q_OBJECT

private slots:
    // The error text compared below is the English one, so the language is fixed before the first
    // test.
    void initTestCase() { QVERIFY(KS::CLocalization::instance().setLanguageExact("en")); }

    // The questionnaire that scripts/run opens without a file.
    void bundledSampleOpens()
    {
        KSUI::QstBody body;
        QCOMPARE(body.openQuestionnaire(QStringLiteral(KS_SAMPLE_QSTX)), 0);
        // A lower bound lets the sample gain sheets, yet still tells it from a failed load, which
        // leaves one tab.
        QVERIFY(body.tabs()->count() >= 2);
        body.resize(900, 500);
        body.show();
        QVERIFY(QTest::qWaitForWindowExposed(&body));
        QVERIFY(KSTest::saveScreenshot(&body, QStringLiteral("answer_sample_questionnaire")));
    }

    void showsVisibleSheets()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("q.qstx");
        // Sheet indexes count from 0, while r and c in the XML count from 1: the first sheet fills
        // B2, C2 and D2, and the second is marked hidden.
        QVERIFY(QstPackage()
                    .sheets({"Visible", "Hidden", "Other"})
                    .sheet(0, "<rows><r r=\"2\"><c c=\"2\"><v>0.5</v></c><c c=\"3\" f=\"2\"><v>0.25</v></c>"
                              "<c c=\"4\"><f>B2*4</f></c></r></rows>")
                    .sheet(1, "<view hidden=\"1\"><cols/><rows/></view>")
                    .write(path));
        KSUI::QstBody body;
        QCOMPARE(body.openQuestionnaire(path), 0);
        QTabWidget* tabs = body.tabs();
        // The hidden sheet gets no tab, so tab numbers are not sheet numbers: tab 1 is the third
        // sheet.
        QCOMPARE(tabs->count(), 2);
        QCOMPARE(tabs->tabText(0), QStringLiteral("Visible"));
        QCOMPARE(tabs->tabText(1), QStringLiteral("Other"));
        auto* table = qobject_cast<QTableWidget*>(tabs->widget(0));
        QVERIFY(table);
        // The table runs from A1 to the last filled cell, D2, hence 2 rows and 4 columns although
        // row 1 and column A are empty.
        QCOMPARE(table->rowCount(), 2);
        QCOMPARE(table->columnCount(), 4);
        // Table positions count from 0, so B2 is item(1, 1). C2 holds 0.25 and its format shows
        // 25%. D2 is stored without a value: 2 is its formula worked out, 0.5 * 4.
        QCOMPARE(table->item(1, 1)->text(), QStringLiteral("0.5"));
        QCOMPARE(table->item(1, 2)->text(), QStringLiteral("25%"));
        QCOMPARE(table->item(1, 3)->text(), QStringLiteral("2"));
        // An empty cell has no item at all, so item() must be tested for null before its text is
        // read.
        QVERIFY(!table->item(0, 0));
        QCOMPARE(table->editTriggers(), QAbstractItemView::NoEditTriggers);
    }

    void failedLoadShowsItsText()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("broken.qstx");
        QVERIFY(QstPackage().remove("props.xml").write(path));
        QString shown;
        // Set up before the load, because the error box is modal and openQuestionnaire returns
        // only when it is closed. The text is copied first, while the box still exists.
        ModalDriver driver([&shown](QWidget* w) {
            if (auto* box = qobject_cast<KSUI::ErrorBox*>(w)) {
                shown = box->text();
                box->accept();
            }
        });
        KSUI::QstBody body;
        QCOMPARE(body.openQuestionnaire(path), 3);
        QCOMPARE(driver.seen, 1);
        // The message names the package's path, not the part removed from inside it.
        QCOMPARE(shown, QStringLiteral("File \"%1\" does not exist").arg(path));
        QCOMPARE(body.tabs()->count(), 1);
        QCOMPARE(body.tabs()->tabText(0), QStringLiteral("Feuil1"));
    }

    void answerPageUsesTheInstalledBody()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("q.qstx");
        QVERIFY(QstPackage().sheets({"Only"}).write(path));
        // The factory is static, shared by every AnswerPage, and has to be in place before the
        // page opens a document; the cast below proves that the body came from it.
        KSUI::installAnswerPageBody();
        KSUI::AnswerPage page;
        QVERIFY(page.openDocument(path, true, false));
        auto* body = qobject_cast<KSUI::QstBody*>(page.body());
        QVERIFY(body);
        QCOMPARE(body->tabs()->tabText(0), QStringLiteral("Only"));
        QVERIFY(page.closeQst());
        // Closing takes the body away from the page, so the body pointer is not used after this.
        QVERIFY(!page.body());
        KSUI::AnswerPage::setBodyFactory(nullptr);
    }
};

QTEST_MAIN(TestQstBody)
#include "tst_qst_body.moc"
