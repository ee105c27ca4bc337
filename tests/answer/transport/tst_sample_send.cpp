// The road of scripts/run: the bundled sample opens in the answer page, is
// answered in the grid, saved and sent to the stand-in that serves
// examples/sample.standin on the port the sample's server information names.
#include "answer/dialogs/constraint_errors_dialog.h"
#include "answer/page/answer_page.h"
#include "answer/page/answer_page_services.h"
#include "core/localization/localization.h"
#include "core/settings/settings.h"
#include "core/ui/error_box.h"
#include "protocol/session/session_manager.h"
#include "qst/package/qst_document.h"
#include "sheet/workbook/sheet.h"
#include "support/qst_package.h"
#include "support/standin_script.h"
#include "support/standin_server.h"
#include "support/widget_env.h"
#include "ui/sheetview/sheet_view.h"
#include "ui/sheetview/sheetview.h"
#include "ui/sheetview/workbook_view.h"

#include <QAction>
#include <QFileInfo>
#include <QMessageBox>
#include <QProgressDialog>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QtTest>

namespace {
const QString kSample = QStringLiteral(KS_SAMPLE_QSTX);

QString sampleScript()
{
    return QFileInfo(kSample).dir().filePath(QStringLiteral("sample.standin"));
}

// The package carried by a new-mode record's data document.
QByteArray packageOf(const KSTest::ReceivedRequest& request)
{
    const QString document = request.fields.value(1);
    const int start = document.indexOf("<Data>") + 6;
    return QByteArray::fromBase64(document.mid(start, document.indexOf("</Data>") - start).toLatin1());
}
} // namespace

class TestSampleSend : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(KS::CLocalization::instance().setLanguageExact("en"));
        // The temporary folder moves away from the test's files, so that the
        // sample's copy is saved in place rather than through Save As.
        QVERIFY(m_temp.isValid());
        qputenv("TMPDIR", QFile::encodeName(m_temp.path()));
        // The program's workbook frame, with its tab bar, as main() installs it.
        KS::installSheetView();
    }

    void init()
    {
        m_env = std::make_unique<KSTest::WidgetEnv>();
        KS::AnswerPageServices::install(KS::AnswerPageServices());
    }

    void cleanup()
    {
        CSessionManager::instance()->logout();
        m_env.reset();
    }

    // The sample names the stand-in of its script: same instance, same path,
    // the fixed port.
    void sampleNamesItsStandIn()
    {
        KSTest::StandInScript script;
        QString error;
        QVERIFY2(script.load(sampleScript(), &error), qPrintable(error));
        KSTest::StandInServer::Options options;
        script.applyOptions(&options);
        KS::CQst sample;
        QCOMPARE(sample.load(kSample, error), 0);
        QVERIFY(!sample.isPreviewMode());
        QCOMPARE(sample.serverInfo.urlPublication,
                 QString("http://127.0.0.1:%1%2").arg(KSTest::kSamplePort).arg(options.path));
        QCOMPARE(sample.serverInfo.instanceName, options.alias);
        QVERIFY(sample.serverInfo.newWebMode);
        // Web sending only: opening never waits for a publication status.
        QCOMPARE(sample.serverInfo.publicationFlags, 0x8);
        QVERIFY(!sample.serverInfo.requiresValidationAddress);
    }

    void answeredSampleReachesTheStandIn()
    {
        KSTest::StandInScript script;
        QString error;
        QVERIFY2(script.load(sampleScript(), &error), qPrintable(error));
        KSTest::StandInServer::Options options;
        script.applyOptions(&options);
        options.port = KSTest::kSamplePort;
        KSTest::StandInServer server(options);
        script.applyTo(server);
        if (!server.start(&error))
            QSKIP(qPrintable("the sample's port is taken (is scripts/run open?): " + error));

        const QString path = m_files.filePath("sample.qstx");
        QVERIFY(QFile::copy(kSample, path));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        KSUI::AnswerPage page;
        page.resize(1000, 700);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        page.openPath(path, false, true);
        QCOMPARE(page.openedQstPath(), path);
        QVERIFY(page.action(KSUI::AnswerPage::ActSend)->isEnabled());

        // The name on the first sheet and the two places visited on the second,
        // typed into their cells of the grid.
        auto* grid = page.findChild<KS::CSheetView*>();
        QVERIFY(grid);
        KS::CWorkbook* workbook = page.qst().workbook();
        // Types the text into a cell of the active sheet and presses Return.
        const auto type = [&](int column, int row, const QString& text) {
            if (!grid->goToCell(column, row))
                return false;
            QKeyEvent first(QEvent::KeyPress, text.at(0).toUpper().unicode(), Qt::ShiftModifier,
                            text.left(1));
            QApplication::sendEvent(grid, &first);
            if (!grid->editorWidget())
                return false;
            QTest::keyClicks(grid->editorWidget(), text.mid(1));
            QTest::keyClick(grid->editorWidget(), Qt::Key_Return);
            return !grid->isEditorOpen() && workbook->activeSheet()->cell(column, row).value().text() == text;
        };
        QVERIFY(type(2, 3, "Ann Lee"));
        page.view()->activateNextTab();
        QCOMPARE(workbook->activeSheetIndex(), 1);
        QVERIFY(type(1, 8, "Louvre"));
        QVERIFY(type(1, 9, "Atomium"));
        page.commentEditor()->setPlainText("Sent from the sample");

        QStringList shown;
        KSTest::ModalAnswerer answerer([&](QWidget* w) {
            if (auto* box = qobject_cast<QMessageBox*>(w)) {
                shown << box->text();
                box->accept();
            } else if (auto* error = qobject_cast<KSUI::ErrorBox*>(w)) {
                shown << error->text();
                error->accept();
            } else if (auto* c = qobject_cast<KS::CDlgConstraintErrors*>(w)) {
                for (const auto& e : c->entries())
                    shown << e.sheetName + ": " + e.message;
                c->reject();
            } else if (qobject_cast<QProgressDialog*>(w)) {
                // the transfer's own window closes with it
            } else if (auto* other = qobject_cast<QDialog*>(w)) {
                shown << QString("[%1]").arg(other->metaObject()->className());
                other->reject();
            }
        });
        page.action(KSUI::AnswerPage::ActSave)->trigger();
        QVERIFY2(shown.isEmpty(), qPrintable(shown.join('|')));
        QVERIFY(!page.qst().isModified());
        QSignalSpy sent(&page, &KSUI::AnswerPageBase::answerSent);
        QSignalSpy close(&page, &KSUI::AnswerPageBase::shouldClose);
        page.action(KSUI::AnswerPage::ActSend)->trigger();
        QVERIFY2(shown == QStringList{"Successful transmission."}, qPrintable(shown.join("|")));
        QCOMPARE(sent.count(), 1);
        QCOMPARE(close.count(), 1);

        const QList<KSTest::ReceivedRequest> posted = server.requestsOf(10);
        QCOMPARE(posted.size(), 1);
        QCOMPARE(posted.first().alias, QString("sample"));
        QVERIFY(posted.first().digestOk);
        // The package that arrived holds the typed answer.
        KS::CQst received;
        QCOMPARE(received.loadFromData(packageOf(posted.first()), error), 0);
        QCOMPARE(received.workbook()->sheet(0)->cell(2, 3).value().text(), QString("Ann Lee"));
        QCOMPARE(received.workbook()->sheet(1)->cell(1, 9).value().text(), QString("Atomium"));
        QCOMPARE(received.comment, QString("Sent from the sample"));
    }

private:
    std::unique_ptr<KSTest::WidgetEnv> m_env;
    // Made before the temporary folder moves: a file saved here is a user's file.
    QTemporaryDir m_files;
    QTemporaryDir m_temp;
};

QTEST_MAIN(TestSampleSend)
#include "tst_sample_send.moc"
