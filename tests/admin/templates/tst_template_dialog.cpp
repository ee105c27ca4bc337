// The model dialog against the loopback stand-in: what a new and an edited
// model send, file choices, the description limit, message deletion, and the
// Excel download.
#include "admin/messages/message_table_model.h"
#include "admin/templates/template_dialog.h"
#include "admin/templates/template_preview.h"
#include "core/settings/settings.h"
#include "model/model/ks_model.h"
#include "model/vault/data_vault.h"
#include "protocol/session/session_manager.h"
#include "support/modal_steps.h"
#include "support/protocol_env.h"
#include "support/standin_server.h"
#include "support/widget_env.h"
#include "support/xml_tree.h"
#include "ui/kit/dialogs/export_excel_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>
#include <QXmlStreamReader>
#include <QtTest>

using KS::TemplateDialog;
using KSTest::ModalSteps;
using Step = std::function<void(QWidget*)>;

namespace {

// Looks a widget up by its object name, which couples the tests to the names set in the dialog.
// findChild returns null when the name or type does not match, and callers use the result at once,
// so renaming a widget in the dialog means renaming it here.
template <class T> T* child(QWidget* parent, const char* name)
{
    return parent->findChild<T*>(QString::fromLatin1(name));
}

QString element(const QString& document, const QString& name)
{
    const QRegularExpression re(QStringLiteral("<%1>([^<]*)</%1>").arg(name));
    const QRegularExpressionMatch match = re.match(document);
    return match.hasMatch() ? match.captured(1) : QStringLiteral("<none>");
}

QByteArray decoded(const QString& document, const QString& name)
{
    const QString text = element(document, name);
    return text == QStringLiteral("<none>") ? QByteArray() : QByteArray::fromBase64(text.toLatin1());
}

void clickOk(TemplateDialog& dialog)
{
    dialog.buttonBox()->button(QDialogButtonBox::Ok)->click();
}

// Clicks a button of the dialog once the file dialog before it is gone.
void later(TemplateDialog& dialog, std::function<void()> act)
{
    // A zero timer runs on the next turn of the event loop, after the calling step has returned.
    // The dialog is the context object, so the call is dropped if the dialog is destroyed first.
    QTimer::singleShot(0, &dialog, std::move(act));
}

// Builds a model from server XML. It starts with id 0 and the id is set separately from MId before
// the rest is read. The tree is used unchecked, so the XML must be well formed.
std::unique_ptr<KS::CKsModel> modelFrom(const QByteArray& xml)
{
    auto model = std::make_unique<KS::CKsModel>(0);
    const auto tree = KSTest::parseTree(xml);
    model->setId(tree->childText(QStringLiteral("MId")).toLongLong());
    model->readXml(*tree);
    return model;
}

// Two messages share type 1 and a single one has type 5. The deletion test depends on this split:
// one of type 1 may go, the one of type 5 may not. Other tests count three messages in what is
// sent.
const QByteArray kMessages =
    "<Messages>"
    "<Message Type=\"1\" Id=\"61\" Name=\"Thanks\"><Subject>Thanks</Subject></Message>"
    "<Message Type=\"1\" Id=\"62\" Name=\"Thanks again\"><Subject>Again</Subject></Message>"
    "<Message Type=\"5\" Id=\"63\" Name=\"Reminder\"><Subject>Please answer</Subject></Message>"
    "</Messages>";

} // namespace

// One server, session and data vault serve the whole suite, and init() puts the shared state back
// before each test. execInsert() and execEdit() block until the dialog closes, so a ModalSteps
// object is set up first with one function per expected modal window. What reached the server is
// read from its request log afterwards.
class TestTemplateDialog : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // The order matters: the widget environment comes first and is released last, and the
        // server runs before the session is built from it.
        m_env = std::make_unique<KSTest::WidgetEnv>();
        QVERIFY(m_server.start());
        m_session = KS::CKsSession(QStringLiteral("jdoe"), KSTest::ProtocolEnv::httpInstance(m_server));
        m_session.token = QStringLiteral("tok");
        CSessionManager::instance()->setSession(m_session);
        // The dialog behaves differently by user privilege, so the suite starts as a developer.
        // The one test that needs less lowers it for itself.
        setPrivilege(KS::PrivilegeDeveloper);
        // The vault is handed the addresses of two members, so both have to stay alive until
        // cleanupTestCase() destroys it.
        KS::createDataVault(&m_session, &m_manager);
        // Screenshots are written below the build folder, or the temporary folder when the
        // variable is unset. mkpath also succeeds when the folder is already there.
        QDir(qEnvironmentVariable("KS_TEST_BUILD_DIR", QDir::tempPath()))
            .mkpath(QStringLiteral("screenshots/admin"));
        QVERIFY(m_dir.isValid());
        // The length is given because the bytes contain a NUL, where the constructor would
        // otherwise stop. Comparisons with this content elsewhere have to use the same length.
        m_qstx = write(QStringLiteral("survey.v2.qstx"), QByteArray("PK\x03\x04 questionnaire \x00\xff", 20));
        m_xlsx = write(QStringLiteral("figures.xlsx"), QByteArray("PK\x03\x04 workbook"));
        // The preview stands for the questionnaire view: a picture of the asked size.
        KS::setTemplatePreviewRenderer(
            [this](QIODevice* device, const char* format, const QString& path, const QSize& size, QWidget*) {
                // The path is recorded so that a test can tell which file a preview was asked for.
                // The picture takes the size the dialog passes in, which lets the insert test
                // check that size in the document sent.
                m_previewed << path;
                QImage picture(size, QImage::Format_RGB32);
                picture.fill(Qt::darkCyan);
                return picture.save(device, format);
            });
    }
    void init()
    {
        // Qt Test calls this before every test function and again before every data row, so a row
        // never sees the requests, errors or previews of the one before.
        m_env->errors.clear();
        m_server.clearLog();
        // Both the insert request (1025) and the edit request (1035) succeed unless a test scripts
        // another reply. Scripting them here also undoes a refusal left by an earlier test.
        m_server.script(1025, "OK");
        m_server.script(1035, "OK");
        m_previewed.clear();
        // A remembered folder from an earlier test would break the row that expects no folder to
        // be stored after a cancelled choice.
        KS::appSettings().clear();
        setPrivilege(KS::PrivilegeDeveloper);
        // The insert test fills these default messages. Left in place, they would also seed the
        // new models of the tests after it.
        KS::dataVault().messages().clear();
    }
    void cleanupTestCase()
    {
        // The renderer captures this object, so it is removed before the object goes away. The
        // vault follows while the session and network manager it points to still exist.
        KS::setTemplatePreviewRenderer(nullptr);
        KS::destroyDataVault();
        CSessionManager::instance()->setSession(KS::CKsSession());
        m_server.stop();
        m_env.reset();
    }

    void insertSendsFilesInBase64WithPreview()
    {
        // The default messages of the server seed a new model; new ones have id 0.
        KS::dataVault().messages().update(*KSTest::parseTree(kMessages));
        // The messages are loaded before the dialog is built, as its three rows are checked
        // straight after construction. The tags in the project name show whether it appears as
        // typed or gets rendered as rich text.
        TemplateDialog dialog(12, QStringLiteral("Retail <b>stores</b>"));
        QCOMPARE(dialog.messagesModel()->rowCount(), 3);
        ModalSteps* driver = nullptr;
        // One step per modal window, in order: the model dialog, the template file dialog, then
        // the Excel file dialog. The last step also queues the checks and the click on OK that
        // ends execInsert().
        QList<Step> steps;
        steps << [&](QWidget*) {
            QCOMPARE(dialog.windowTitle(), QStringLiteral("Nouveau modèle"));
            QCOMPARE(child<QLineEdit>(&dialog, "projectLineEdit")->text(),
                     QStringLiteral("Retail <b>stores</b>"));
            // A new model has no Excel file on the server yet, so there is nothing to download.
            QVERIFY(!child<QPushButton>(&dialog, "excelDownloadBtn")->isEnabled());
            child<QTextEdit>(&dialog, "descriptionTextEdit")->setPlainText(QStringLiteral("Shop survey"));
            // One box is cleared, one is ticked and the first-answer box is left alone. The
            // document should then hold PollSendNext 0, UseAddrValidation 1 and PollSendFirst at
            // its default of 1.
            child<QCheckBox>(&dialog, "nextAnswerCheckBox")->setChecked(false);
            child<QCheckBox>(&dialog, "mustValidateEmailCheckBox")->setChecked(true);
            child<QPushButton>(&dialog, "fileBtn")->click();
        };
        steps << [&](QWidget* modal) {
            QCOMPARE(modal->windowTitle(), QStringLiteral("Select template file"));
            QVERIFY(qobject_cast<QFileDialog*>(modal)->nameFilters().join(';').contains("*.qstx"));
            QVERIFY(KSTest::answerFileDialog(modal, m_qstx));
            // Queued, because the template file dialog is still open while this step runs. The
            // Excel dialog then opens as a new modal window and is handled by the next step.
            later(dialog, [&] { child<QPushButton>(&dialog, "excelBtn")->click(); });
        };
        steps << [&](QWidget* modal) {
            QCOMPARE(modal->windowTitle(), QStringLiteral("Select Excel file"));
            QVERIFY(KSTest::answerFileDialog(modal, m_xlsx));
            later(dialog, [&] {
                // A name was typed by nobody: the file's name up to its first dot.
                QCOMPARE(child<QLineEdit>(&dialog, "nameLineEdit")->text(), QStringLiteral("survey"));
                // The fields show the bare file name, not the folder. The full path is still
                // needed, since the files are read when the dialog is saved.
                QCOMPARE(child<QLineEdit>(&dialog, "fileLineEdit")->text(), QStringLiteral("survey.v2.qstx"));
                QCOMPARE(child<QLineEdit>(&dialog, "excelLineEdit")->text(), QStringLiteral("figures.xlsx"));
                QVERIFY(KSTest::saveScreenshot(&dialog, QStringLiteral("admin/template_dialog_new")));
                clickOk(dialog);
            });
        };
        // It has to exist before execInsert(), which does not return until the steps have closed
        // the dialog.
        ModalSteps steps_(steps);
        driver = &steps_;
        QCOMPARE(dialog.execInsert(), 1);
        QCOMPARE(driver->boxes, QStringList());
        QCOMPARE(driver->unexpected, QStringList());

        const QList<KSTest::ReceivedRequest> sent = m_server.requestsOf(1025);
        QCOMPARE(sent.size(), 1);
        // The XML document travels as the last field of the request. The size check above returns
        // from the test on a mismatch, so a request is there to read.
        const QString document = sent.value(0).fields.last();
        QCOMPARE(element(document, "Name"), QStringLiteral("survey"));
        QCOMPARE(element(document, "BlobName"), QStringLiteral("survey.v2.qstx"));
        QCOMPARE(element(document, "ExcelName"), QStringLiteral("figures.xlsx"));
        QCOMPARE(element(document, "ProjectId"), QStringLiteral("12"));
        QCOMPARE(element(document, "Type"), QStringLiteral("0"));
        QCOMPARE(element(document, "Description"), QStringLiteral("Shop survey"));
        QCOMPARE(element(document, "PollSendFirst"), QStringLiteral("1"));
        QCOMPARE(element(document, "PollSendNext"), QStringLiteral("0"));
        QCOMPARE(element(document, "UseAddrValidation"), QStringLiteral("1"));
        // Base64 has to carry the file byte for byte, the NUL included. A conversion through text
        // on the way would shorten or change it.
        QCOMPARE(decoded(document, "Data"), QByteArray("PK\x03\x04 questionnaire \x00\xff", 20));
        QCOMPARE(decoded(document, "Excel"), QByteArray("PK\x03\x04 workbook"));
        QCOMPARE(m_previewed, QStringList{m_qstx});
        // Decoding the preview proves that it is a real JPEG. Its 300 by 300 size comes from the
        // dialog, as the test renderer draws whatever size it is asked for.
        const QImage preview = QImage::fromData(decoded(document, "Preview"), "JPEG");
        QCOMPARE(preview.size(), QSize(300, 300));
        // The trailing space keeps the enclosing <Messages> element out of the count, leaving the
        // three seeded messages.
        QCOMPARE(document.count(QStringLiteral("<Message ")), 3);
        QCOMPARE(KS::appSettings().value("QstxLastOpenDir").toString(), m_dir.path());
    }

    // Each row answers the file dialogs in turn ("" cancels), then saves.
    void fileChoiceKeepsThePreviousOnCancel_data()
    {
        // One answer per file dialog, then the expected BlobName, the expected file content and
        // whether a folder is remembered. Any text in the last column, such as "dir", stands for
        // the test folder.
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("lastFolder");
        // clang-format off
        QTest::newRow("cancelled at once")        << QStringList{""}                        << "" << QByteArray() << "";
        // The second dialog is cancelled after a file was picked in the first. The first file has
        // to survive with its name, its content and the remembered folder.
        QTest::newRow("chosen then cancelled")    << QStringList{"survey.v2.qstx", ""}      << "survey.v2.qstx" << QByteArray("PK\x03\x04 questionnaire \x00\xff", 20) << "dir";
        // clang-format on
    }
    void fileChoiceKeepsThePreviousOnCancel()
    {
        QFETCH(QStringList, answers);
        QFETCH(QString, field);
        QFETCH(QByteArray, data);
        QFETCH(QString, lastFolder);
        TemplateDialog dialog(12, QStringLiteral("Retail"));
        QList<Step> steps;
        // The name is typed before a file is chosen, so the test also shows that choosing
        // survey.v2.qstx does not replace it with "survey".
        steps << [&](QWidget*) {
            child<QLineEdit>(&dialog, "nameLineEdit")->setText(QStringLiteral("Kept name"));
            child<QPushButton>(&dialog, "fileBtn")->click();
        };
        for (int i = 0; i < answers.size(); ++i) {
            const QString path = answers[i].isEmpty() ? QString() : m_dir.filePath(answers[i]);
            const bool last = i == answers.size() - 1;
            // The path and the flag are captured by value, because the loop variables are gone
            // when the step runs. With the answers "survey.v2.qstx" and "", the first step reopens
            // the file dialog and the second clicks OK.
            steps << [&dialog, path, last](QWidget* modal) {
                QVERIFY(KSTest::answerFileDialog(modal, path));
                later(dialog, [&dialog, last] {
                    if (last)
                        clickOk(dialog);
                    else
                        child<QPushButton>(&dialog, "fileBtn")->click();
                });
            };
        }
        ModalSteps driver(steps);
        QCOMPARE(dialog.execInsert(), 1);
        const QString document = m_server.requestsOf(1025).value(0).fields.last();
        QCOMPARE(element(document, "Name"), QStringLiteral("Kept name"));
        QCOMPARE(element(document, "BlobName"), field);
        QCOMPARE(decoded(document, "Data"), data);
        // A preview is sent exactly when a file is sent.
        QCOMPARE(element(document, "Preview") == QStringLiteral("<none>"), data.isEmpty());
        QCOMPARE(KS::appSettings().value("QstxLastOpenDir").toString(),
                 lastFolder.isEmpty() ? QString() : m_dir.path());
        // Reading a missing key and reading an empty one both give "". This asks in addition that
        // a cancelled choice does not create the key.
        QVERIFY(!KS::appSettings().contains("QstxLastOpenDir") || !lastFolder.isEmpty());
    }

    void unreadableFileIsReportedAndNothingSent()
    {
        const QString doomed = write(QStringLiteral("gone.qstx"), "PK");
        TemplateDialog dialog(12, QStringLiteral("Retail"));
        // The steps below need the driver that is built from them, so they reach it through this
        // pointer. It is set before execInsert() runs any of them.
        ModalSteps* driver = nullptr;
        ModalSteps steps({[&](QWidget*) { child<QPushButton>(&dialog, "fileBtn")->click(); },
                          [&](QWidget* modal) {
                              QVERIFY(KSTest::answerFileDialog(modal, doomed));
                              // The file goes away between the choice and the save.
                              QVERIFY(QFile::remove(doomed));
                              later(dialog, [&] {
                                  clickOk(dialog);
                                  // After the failed save the same dialog is shown again.
                                  // Forgetting it lets the driver treat it as the next modal
                                  // window, so that the third step runs.
                                  driver->forget(&dialog);
                              });
                          },
                          [&](QWidget*) {
                              // Shown again, everything as it was.
                              QCOMPARE(child<QLineEdit>(&dialog, "fileLineEdit")->text(),
                                       QStringLiteral("gone.qstx"));
                              // Rejecting the reopened dialog is what ends execInsert(), hence the
                              // 0 below.
                              dialog.reject();
                          }});
        driver = &steps;
        QCOMPARE(dialog.execInsert(), 0);
        QCOMPARE(steps.boxes.size(), 1);
        // The comparison stops after the fixed wording and the path. Whatever follows them is not
        // checked.
        QVERIFY2(steps.boxes.value(0).startsWith(
                     QStringLiteral("Insert new template error: The file \"%1\" cannot be read").arg(doomed)),
                 qPrintable(steps.boxes.value(0)));
        // The file is read before the request is built, so a failed read leaves the server
        // untouched.
        QCOMPARE(m_server.requestsOf(1025).size(), 0);
    }

    void refusedInsertShowsTheDialogAgain()
    {
        // The replies are used in turn: the first insert is refused, the second accepted. The tags
        // in the refusal stand for server text that contains markup.
        m_server.script(1025,
                        QList<KSTest::CannedReply>{KSTest::CannedReply::text("ERR\t4100\tName <b>taken</b>"),
                                                   KSTest::CannedReply::text("OK")});
        TemplateDialog dialog(12, QStringLiteral("Retail"));
        ModalSteps* driver = nullptr;
        // Two steps for one dialog: the first sends the refused name and forgets the dialog, the
        // second finds it shown again with the name still there and sends once more.
        ModalSteps steps({[&](QWidget*) {
                              child<QLineEdit>(&dialog, "nameLineEdit")->setText(QStringLiteral("Dup"));
                              clickOk(dialog);
                              driver->forget(&dialog);
                          },
                          [&](QWidget*) {
                              QCOMPARE(child<QLineEdit>(&dialog, "nameLineEdit")->text(),
                                       QStringLiteral("Dup"));
                              clickOk(dialog);
                          }});
        driver = &steps;
        QCOMPARE(dialog.execInsert(), 1);
        // Both attempts reached the server, and the one box belongs to the refusal. execInsert()
        // returned just once, with the result of the second attempt.
        QCOMPARE(m_server.requestsOf(1025).size(), 2);
        QCOMPARE(steps.boxes.size(), 1);
        QVERIFY(steps.boxes.value(0).startsWith(QStringLiteral("Insert new template error: ")));
    }

    // Typing one character into a description already at the limit.
    void descriptionKeeps256Characters_data()
    {
        QTest::addColumn<int>("at");       // where the character is typed
        QTest::addColumn<QString>("tail"); // the end of the kept text
        QTest::addColumn<int>("cursor");
        // At position 256 there is no room behind the text, so the typed character is dropped. The
        // Z stays last and the cursor does not move.
        QTest::newRow("at the end") << 256 << QStringLiteral("aaaaaaaaaZ") << 256;
        // Typed at 10, the x goes in and the text would grow to 257. The Z at the end is cut, so
        // the last ten characters are all a, and the cursor stands behind the x at 11.
        QTest::newRow("in the middle") << 10 << QString(10, QLatin1Char('a')) << 11;
        QTest::newRow("at the start") << 0 << QString(10, QLatin1Char('a')) << 1;
    }
    void descriptionKeeps256Characters()
    {
        QFETCH(int, at);
        QFETCH(QString, tail);
        QFETCH(int, cursor);
        TemplateDialog dialog(12, QStringLiteral("Retail"));
        auto* edit = child<QTextEdit>(&dialog, "descriptionTextEdit");
        // 255 times a plus one Z makes exactly 256. The Z marks the last character, so the tail
        // shows whether the end was cut.
        edit->setPlainText(QString(255, QLatin1Char('a')) + QLatin1Char('Z'));
        QCOMPARE(edit->toPlainText().size(), 256);
        QTextCursor place = edit->textCursor();
        place.setPosition(at);
        // textCursor() returns a copy, so moving it has no effect on the edit until it is set
        // back.
        edit->setTextCursor(place);
        QTest::keyClick(edit, Qt::Key_X);
        const QString text = edit->toPlainText();
        QCOMPARE(text.size(), 256);
        // At position 256 both sides are empty, since mid() past the end gives "" and left(0) does
        // too. At 10 or 0 the new x has to be at that place.
        QCOMPARE(text.mid(at, 1), QStringLiteral("x").left(at < 256 ? 1 : 0));
        QCOMPARE(text.right(10), tail);
        QCOMPARE(edit->textCursor().position(), cursor);
        // A paste far over the limit.
        edit->setPlainText(QString(300, QLatin1Char('b')));
        // Text set in one go is cut as well, from 300 characters to 256, so the limit does not
        // depend on key presses.
        QCOMPARE(edit->toPlainText().size(), 256);
    }

    void lastMessageOfItsTypeIsKept()
    {
        const auto model = modelFrom("<Model><MId>40</MId><Name>Survey</Name><ProjectId>12</ProjectId>" +
                                     kMessages + "</Model>");
        // This constructor edits an existing model. The test keeps ownership, and the model is
        // declared first so that it outlives the dialog.
        TemplateDialog dialog(model.get());
        auto* view = dialog.messagesView();
        // Rows are looked up by name because a deletion moves the rows behind it. The result is -1
        // when no row has that name.
        auto rowOf = [&](const QString& name) {
            for (int row = 0; row < dialog.messagesModel()->rowCount(); ++row)
                if (dialog.messagesModel()->index(row, 0).data().toString() == name)
                    return row;
            return -1;
        };
        // No steps are planned, because the dialog is never run here and the slot is called
        // directly. The object is there to collect the error boxes.
        ModalSteps steps({});
        // Nothing selected: nothing happens.
        dialog.onDeleteMessage();
        QCOMPARE(dialog.messagesModel()->rowCount(), 3);
        // Two messages of type 1 exist, so one of them may go and the row count falls from 3 to 2.
        view->selectRow(rowOf("Thanks again"));
        dialog.onDeleteMessage();
        QCOMPARE(dialog.messagesModel()->rowCount(), 2);
        // "Thanks" is now the last of type 1 and "Reminder" has been the sole one of type 5 from
        // the start. Both deletions are refused, which gives the two boxes awaited below.
        view->selectRow(rowOf("Thanks"));
        dialog.onDeleteMessage();
        view->selectRow(rowOf("Reminder"));
        dialog.onDeleteMessage();
        // The boxes are handled through the event loop, so the test waits up to five seconds for
        // both instead of reading the list at once.
        QTRY_COMPARE_WITH_TIMEOUT(steps.boxes.size(), 2, 5000);
        QCOMPARE(steps.boxes.value(0),
                 QStringLiteral("Error deleting message: Unable to delete the only message of type \"%1\"")
                     .arg(KS::messageTypeName(1)));
        QCOMPARE(dialog.messagesModel()->rowCount(), 2);
        // The cached model keeps its messages until the server says otherwise.
        QCOMPARE(model->messages().size(), 3);
    }

    void belowDeveloperOnlyCancel()
    {
        // The privilege is lowered before the dialog is built, and init() raises it again for the
        // next test.
        setPrivilege(KS::PrivilegeManager);
        TemplateDialog dialog(12, QStringLiteral("Retail"));
        ModalSteps steps({[&](QWidget*) {
            // Visibility is asked inside the step because a button in a dialog that is not yet
            // shown counts as invisible anyway.
            QVERIFY(!dialog.buttonBox()->button(QDialogButtonBox::Ok)->isVisible());
            dialog.buttonBox()->button(QDialogButtonBox::Cancel)->click();
        }});
        QCOMPARE(dialog.execInsert(), 0);
        QCOMPARE(m_server.requestsOf(1025).size(), 0);
    }

    void editSendsOnlyWhatChanged_data()
    {
        QTest::addColumn<int>("type");
        QTest::newRow("questionnaire model") << 0;
        QTest::newRow("Excel model") << 1;
    }
    void editSendsOnlyWhatChanged()
    {
        QFETCH(int, type);
        // The tags in the name are escaped, so that the parsed name contains them literally. The
        // two poll flags are the reverse of each other, which shows that the boxes are filled from
        // the model and not from defaults.
        const auto model = modelFrom(
            "<Model><MId>40</MId><Name>Survey &lt;b&gt;2024&lt;/b&gt;</Name><ProjectId>12</ProjectId><Type>" +
            QByteArray::number(type) +
            "</Type><BlobName>survey.qstx</BlobName><FileTimeStamp>2026-03-01T10:00:00Z</FileTimeStamp>"
            "<ExcelName>figures.xlsx</ExcelName><ExcelTimeStamp>2026-03-02T11:30:00Z</ExcelTimeStamp>"
            "<Description>Yearly</Description><PollSendFirst>0</PollSendFirst><PollSendNext>1</PollSendNext>"
            "<Data>" +
            QByteArray("old bytes").toBase64() + "</Data>" + kMessages + "</Model>");
        TemplateDialog dialog(model.get());
        QVERIFY(model->data().isEmpty()); // freed: the save never sends it
        ModalSteps steps({[&](QWidget*) {
            QCOMPARE(dialog.windowTitle(), QStringLiteral("Edit model"));
            QCOMPARE(child<QLineEdit>(&dialog, "nameLineEdit")->text(), QStringLiteral("Survey <b>2024</b>"));
            // The server's time is UTC and the label shows local time. The expected text is
            // converted in the same way, so the test holds in any time zone.
            QCOMPARE(child<QLabel>(&dialog, "fileTimeStamp")->text(),
                     QDateTime(QDate(2026, 3, 1), QTime(10, 0), Qt::UTC)
                         .toLocalTime()
                         .toString("dd/MM/yyyy HH:mm:ss"));
            // Plain text keeps a label from rendering markup that arrives from the server.
            QCOMPARE(child<QLabel>(&dialog, "fileTimeStamp")->textFormat(), Qt::PlainText);
            // A model of type 1 is itself an Excel file, so the second file field and the answer
            // options are hidden for it.
            QCOMPARE(child<QLineEdit>(&dialog, "excelLineEdit")->isVisible(), type == 0);
            QCOMPARE(child<QCheckBox>(&dialog, "firstAnswerCheckBox")->isVisible(), type == 0);
            QCOMPARE(child<QCheckBox>(&dialog, "mustValidateEmailCheckBox")->isVisible(), type == 0);
            if (type == 0) {
                QVERIFY(!child<QCheckBox>(&dialog, "firstAnswerCheckBox")->isChecked());
                QVERIFY(child<QCheckBox>(&dialog, "nextAnswerCheckBox")->isChecked());
                QVERIFY(child<QPushButton>(&dialog, "excelDownloadBtn")->isEnabled());
                QVERIFY(KSTest::saveScreenshot(&dialog, QStringLiteral("admin/template_dialog_edit")));
                // At its first size the messages table has room for more than a few rows.
                auto* messages = child<QTableView>(&dialog, "messagesTableView");
                // Compares the visible height with four default row heights, so the check follows
                // the style and font in use instead of a fixed number of pixels.
                QVERIFY2(messages->viewport()->height() >=
                             4 * messages->verticalHeader()->defaultSectionSize(),
                         qPrintable(QString::number(messages->viewport()->height())));
            }
            child<QLineEdit>(&dialog, "nameLineEdit")->setText(QStringLiteral("Survey 2025"));
            clickOk(dialog);
        }});
        QCOMPARE(dialog.execEdit(), 1);
        const QList<KSTest::ReceivedRequest> sent = m_server.requestsOf(1035);
        QCOMPARE(sent.size(), 1);
        // The third field of the edit request names the model, here id 40.
        QCOMPARE(sent.value(0).fields.value(2), QStringLiteral("40"));
        const QString document = sent.value(0).fields.last();
        QCOMPARE(element(document, "Name"), QStringLiteral("Survey 2025"));
        QCOMPARE(element(document, "BlobName"), QStringLiteral("survey.qstx"));
        QCOMPARE(element(document, "Type"), QString::number(type));
        QCOMPARE(element(document, "Description"), QStringLiteral("Yearly"));
        // No file chosen: the server keeps its own, and no preview is made.
        QCOMPARE(element(document, "Data"), QStringLiteral("<none>"));
        QCOMPARE(element(document, "Preview"), QStringLiteral("<none>"));
        // For the Excel model the flag goes out as 0 although the server had sent 1, in line with
        // its hidden option.
        QCOMPARE(element(document, "PollSendNext"), type == 0 ? QStringLiteral("1") : QStringLiteral("0"));
        QCOMPARE(document.count(QStringLiteral("<Message ")), 3);
        QCOMPARE(model->name(), QStringLiteral("Survey <b>2024</b>")); // the page pulls it again
    }

    // A description the server holds past the typing limit, with characters a
    // plain edit reads back otherwise (a no-break space, a CR LF).
    void longDescriptionFromTheServerIsKept_data()
    {
        QTest::addColumn<int>("key"); // typed at the end, 0 for none
        QTest::newRow("untouched") << 0;
        QTest::newRow("one character deleted") << int(Qt::Key_Backspace);
        QTest::newRow("one character typed") << int(Qt::Key_X);
    }
    void longDescriptionFromTheServerIsKept()
    {
        QFETCH(int, key);
        // 150 + 1 + 2 + 149 makes 302 characters, well past the limit of 256. The a and z runs
        // make a cut at either end visible.
        const QString description = QString(150, QLatin1Char('a')) + QChar(0x00A0) + QStringLiteral("\r\n") +
                                    QString(149, QLatin1Char('z'));
        // The carriage return is written as a character reference. An XML parser turns a bare CR
        // LF into a single LF, and the model would not hold the text under test. The comparison
        // after this confirms that it does.
        const auto model =
            modelFrom("<Model><MId>41</MId><Name>Long</Name><ProjectId>12</ProjectId><Type>1</Type>"
                      "<BlobName>long.xlsx</BlobName><Description>" +
                      QString(description).replace(QStringLiteral("\r"), QStringLiteral("&#13;")).toUtf8() +
                      "</Description>" + kMessages + "</Model>");
        QCOMPARE(model->description(), description);
        TemplateDialog dialog(model.get());
        ModalSteps steps({[&](QWidget*) {
            auto* edit = child<QTextEdit>(&dialog, "descriptionTextEdit");
            // The edit shows the text to its very end, so loading from the server is not cut the
            // way typed or pasted text is.
            QVERIFY(edit->toPlainText().endsWith(QString(149, QLatin1Char('z'))));
            if (key) {
                edit->moveCursor(QTextCursor::End);
                QTest::keyClick(edit, Qt::Key(key));
            }
            clickOk(dialog);
        }});
        QCOMPARE(dialog.execEdit(), 1);
        const QList<KSTest::ReceivedRequest> sent = m_server.requestsOf(1035);
        QCOMPARE(sent.size(), 1);
        // A real XML reader is used here because element() leaves entities undecoded, and this
        // comparison needs the exact characters.
        QXmlStreamReader reader(sent.value(0).fields.last());
        QString sentDescription;
        while (!reader.atEnd() && !reader.hasError()) {
            if (reader.readNext() == QXmlStreamReader::StartElement &&
                reader.name() == QLatin1String("Description"))
                sentDescription = reader.readElementText();
        }
        // An untouched text has to come back exactly. After a key press the text is read from the
        // edit, which may change the special characters, so those rows are held to the check on
        // the two runs alone.
        if (!key)
            QCOMPARE(sentDescription, description);
        // Nothing cut at the typing limit.
        QVERIFY2(sentDescription.startsWith(QString(150, QLatin1Char('a'))) &&
                     sentDescription.contains(QString(148, QLatin1Char('z'))),
                 qPrintable(QString::number(sentDescription.size())));
    }

    // The Excel file of the model saved where the user says.
    void excelDownloadWritesASafeName_data()
    {
        // The name the server gives, the name offered in the save dialog, and whether the chosen
        // folder exists.
        QTest::addColumn<QString>("serverName");
        QTest::addColumn<QString>("proposed");
        QTest::addColumn<bool>("writable");
        // clang-format off
        QTest::newRow("plain name") << "figures.xlsx" << "figures.xlsx" << true;
        // The slashes and the dots of the two "../" parts each become an underscore, six in all,
        // and the slash after "etc" becomes one more. The dot before the extension stays.
        QTest::newRow("path from the server") << "../../etc/figures.xlsx" << "______etc_figures.xlsx" << true;
        QTest::newRow("folder gone") << "figures.xlsx" << "figures.xlsx" << false;
        // clang-format on
    }
    void excelDownloadWritesASafeName()
    {
        QFETCH(QString, serverName);
        QFETCH(QString, proposed);
        QFETCH(bool, writable);
        QTemporaryDir out;
        // The save dialog starts in the remembered folder, so this decides the directory checked
        // in the second step.
        KS::appSettings().setValue("AnswerLastXlsxDir", out.path());
        const auto model =
            modelFrom("<Model><MId>40</MId><Name>Survey</Name><ExcelName>" +
                      serverName.toHtmlEscaped().toUtf8() + "</ExcelName><Excel>" +
                      QByteArray("workbook bytes").toBase64() + "</Excel>" + kMessages + "</Model>");
        TemplateDialog dialog(model.get());
        // The "missing" folder is never created, so the file there cannot be opened for writing.
        const QString target = writable ? out.filePath(proposed) : out.filePath("missing/" + proposed);
        // Up to three windows: the model dialog, the save dialog and, when the write succeeded,
        // the dialog that reports the place. The third step fails if it appears in the row that
        // cannot write.
        ModalSteps steps({[&](QWidget*) { child<QPushButton>(&dialog, "excelDownloadBtn")->click(); },
                          [&](QWidget* modal) {
                              auto* files = qobject_cast<QFileDialog*>(modal);
                              QVERIFY(files);
                              QCOMPARE(files->windowTitle(), QStringLiteral("Save"));
                              QCOMPARE(QDir(files->directory()).absolutePath(),
                                       QDir(out.path()).absolutePath());
                              QCOMPARE(files->findChild<QLineEdit*>("fileNameEdit")->text(), proposed);
                              QVERIFY(KSTest::answerFileDialog(modal, target));
                          },
                          [&](QWidget* modal) {
                              // Told where the file went.
                              QVERIFY(writable);
                              QVERIFY(qobject_cast<KS::CDlgExportExcel*>(modal));
                              static_cast<QDialog*>(modal)->reject();
                              later(dialog, [&] { dialog.reject(); });
                          }});
        // When the write fails, no third window appears whose step would close the model dialog.
        // This timer looks every 20 ms and closes it once the error box has been recorded,
        // otherwise execEdit() would not return.
        QTimer closer;
        connect(&closer, &QTimer::timeout, &dialog, [&] {
            if (!writable && steps.boxes.size() == 1)
                dialog.reject();
        });
        closer.start(20);
        QCOMPARE(dialog.execEdit(), 0);
        QCOMPARE(QFile(target).exists(), writable);
        if (writable) {
            QFile written(target);
            QVERIFY(written.open(QIODevice::ReadOnly));
            QCOMPARE(written.readAll(), QByteArray("workbook bytes"));
            // One file with the offered name, and nothing else, is in the folder.
            QCOMPARE(QDir(out.path()).entryList(QDir::Files), QStringList{proposed});
            QCOMPARE(steps.boxes, QStringList());
        } else {
            QCOMPARE(steps.boxes.size(), 1);
            QVERIFY2(
                steps.boxes.value(0).startsWith(
                    QStringLiteral("Download Excel error: The file \"%1\" cannot be written").arg(target)),
                qPrintable(steps.boxes.value(0)));
        }
        // A download, whether it worked or not, does not save the model.
        QCOMPARE(m_server.requestsOf(1035).size(), 0);
    }

private:
    // Replaces the user list with a single user whose login is that of the session. A dialog built
    // before the call may already have used the old privilege, so tests call this first.
    static void setPrivilege(int privilege)
    {
        KS::CKsUserList users;
        KS::CKsUser user;
        user.setId(3);
        user.setLogin(QStringLiteral("jdoe"));
        user.setPrivilege(privilege);
        users.users << user;
        CSessionManager::instance()->setUsers(users);
    }
    // Returns the full path, or an empty string when opening or writing fails. The file is closed
    // when it goes out of scope, so the content is on disk for the caller.
    QString write(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return QString();
        return path;
    }

    std::unique_ptr<KSTest::WidgetEnv> m_env;
    KSTest::StandInServer m_server;
    KS::CKsSession m_session;
    QNetworkAccessManager m_manager;
    QTemporaryDir m_dir;
    QString m_qstx;
    QString m_xlsx;
    // Filled by the renderer installed in initTestCase() and emptied by init().
    QStringList m_previewed;
};

// Creates the application object and runs the slots in the order of their declaration. The moc
// output is included after it because the Q_OBJECT class lives in this source file.
QTEST_MAIN(TestTemplateDialog)
#include "tst_template_dialog.moc"
