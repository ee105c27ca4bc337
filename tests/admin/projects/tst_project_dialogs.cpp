// The project dialog and the move dialog against the loopback stand-in: what
// each sends, the picture choices, and the refusals.
#include "admin/projects/move_to_another_project_dialog.h"
#include "admin/projects/project_dialog.h"
#include "app/shell/ks_main_window.h"
#include "core/settings/settings.h"
#include "core/ui/error_box.h"
#include "model/model/ks_model.h"
#include "model/project/ks_project.h"
#include "model/vault/data_vault.h"
#include "protocol/session/session_manager.h"
#include "support/protocol_env.h"
#include "support/standin_server.h"
#include "support/widget_env.h"

#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using KS::ProjectDialog;
using KSUI::MoveToAnotherProjectDialog;

namespace {

// Hands each new modal window to the next step, in order; error boxes are
// closed and kept whatever the step.
class ModalSteps : public QObject
{
public:
    // Polls every 10 ms for a new active modal window. Timers also fire in the nested event loop
    // of an exec() call, so steps can act while the test function is blocked. Construct it before
    // the call that opens the first dialog, and give one step per expected window, error boxes not
    // counted.
    explicit ModalSteps(QList<std::function<void(QWidget*)>> steps) : m_steps(std::move(steps))
    {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            // A dialog seen before is back on top once a nested one closed.
            if (!modal || std::any_of(m_seen.cbegin(), m_seen.cend(),
                                      [modal](const QPointer<QWidget>& seen) { return seen == modal; }))
                return;
            // Noted before it is handled, so the next tick does not give the same window to the
            // next step. The guarded pointer becomes null when a window is deleted, so a new one
            // at the same address is not taken for an old one.
            m_seen << modal;
            // An error box uses up no step, so it can come up between two steps without shifting
            // the rest.
            if (auto* box = qobject_cast<KSUI::ErrorBox*>(modal)) {
                boxes << box->windowTitle() + QStringLiteral(": ") + box->text();
                box->accept();
                return;
            }
            // A window nobody planned for is noted and rejected, so that the blocked call returns
            // and the test can fail instead of hanging.
            if (m_steps.isEmpty()) {
                unexpected << modal->windowTitle();
                if (auto* dialog = qobject_cast<QDialog*>(modal))
                    dialog->reject();
                return;
            }
            // Taken off the list before it runs, so a dialog opened by this step meets the
            // following one.
            auto step = m_steps.takeFirst();
            // Later steps may open nested dialogs: run outside this slot.
            QTimer::singleShot(0, modal, [step, modal] { step(modal); });
        });
        m_timer.start(10);
    }
    // Each entry is the title, a colon with a space and the text, as in "Edit project error: ..."
    // when the title is "Edit project error".
    QStringList boxes;
    QStringList unexpected;

private:
    QList<std::function<void(QWidget*)>> m_steps;
    QTimer m_timer;
    QList<QPointer<QWidget>> m_seen;
};

// Finds a widget by object name at any depth below the parent. The result is null when the name or
// the type does not match, and callers use it unchecked.
template <class T> T* child(QWidget* parent, const char* name)
{
    return parent->findChild<T*>(QString::fromLatin1(name));
}

// Answers a file dialog: an empty path cancels it, any other path is typed and accepted. It relies
// on Qt's own file dialog, since a native one has no name field to find.
void pickFile(QWidget* modal, const QString& path)
{
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    QVERIFY(dialog);
    if (path.isEmpty()) {
        dialog->reject();
        return;
    }
    // The typed name: the folder view loads too late for selectFile.
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    QVERIFY(name);
    name->setText(path);
    // QFileDialog makes accept() protected, so it is called through the base class, where it is
    // public. The call is virtual and still runs the file dialog's own handling.
    static_cast<QDialog*>(dialog)->accept();
    // The dialog stays open when it refuses the typed name, so this catches a path that was not
    // taken.
    QVERIFY(!dialog->isVisible());
}

QString element(const QString& document, const QString& name)
{
    const QRegularExpression re(QStringLiteral("<%1>([^<]*)</%1>").arg(name));
    const QRegularExpressionMatch match = re.match(document);
    return match.hasMatch() ? match.captured(1) : QStringLiteral("<none>");
}

// Decodes the base64 text of the Data element. When that is missing or does not decode, the image
// is null, so callers should check for null or compare a size.
QImage sentPicture(const QString& document)
{
    return QImage::fromData(QByteArray::fromBase64(element(document, QStringLiteral("Data")).toLatin1()),
                            "JPEG");
}

} // namespace

// Each test builds a ModalSteps driver and then makes a blocking call on a dialog. The driver
// fills in the dialog and its nested file dialogs, and once the call returns the test reads its
// result, the error boxes and the requests the server logged. Server, session, vault and main
// window are shared by all tests.
class TestProjectDialogs : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        m_env = std::make_unique<KSTest::WidgetEnv>();
        // The shell takes queued errors first, as in the application.
        m_window = std::make_unique<KsMainWindow>();
        QVERIFY(m_server.start());
        m_session = KS::CKsSession(QStringLiteral("jdoe"), KSTest::ProtocolEnv::httpInstance(m_server));
        m_session.token = QStringLiteral("tok");
        CSessionManager::instance()->setSession(m_session);
        KS::createDataVault(&m_session, &m_manager);
        QDir(qEnvironmentVariable("KS_TEST_BUILD_DIR", QDir::tempPath()))
            .mkpath(QStringLiteral("screenshots/admin"));
        QVERIFY(m_dir.isValid());
        // A JPEG of 40 x 30 made here, and a file that only claims to be one.
        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(QColor(200, 40, 40));
        m_jpeg = m_dir.filePath(QStringLiteral("shop.jpg"));
        QVERIFY(picture.save(m_jpeg, "JPEG"));
        m_broken = m_dir.filePath(QStringLiteral("broken.jpg"));
        QFile broken(m_broken);
        QVERIFY(broken.open(QIODevice::WriteOnly));
        // The file is closed and flushed when this function ends, before a test reads it. The name
        // ends in .jpg, so only the content gives it away.
        broken.write("not a picture");
    }
    void init()
    {
        m_env->errors.clear();
        m_server.clearLog();
        // In the tests below 1116 inserts a project, 1117 edits one and 1139 moves a model. All
        // succeed unless a test scripts another reply.
        m_server.script(1116, "OK");
        m_server.script(1117, "OK");
        m_server.script(1139, "OK");
        // The setting outlives a dialog, so without this the folder chosen in one row would show
        // up in the next.
        KS::appSettings().remove(QStringLiteral("ProjectImageLastOpenDir"));
    }
    void cleanupTestCase()
    {
        KS::destroyDataVault();
        CSessionManager::instance()->setSession(KS::CKsSession());
        m_server.stop();
        m_window.reset();
        m_env.reset();
    }

    // When a file is wanted the index sent is "0"; with a sector chosen it is the combo row, so
    // row 3 sends "3". The default picture is sent whenever no file was read, both for a sector
    // and for the unreadable file.
    void insertSendsTheChosenPicture_data()
    {
        QTest::addColumn<int>("sector");        // combo row; -1 for "From local file"
        QTest::addColumn<QStringList>("files"); // answers of the file dialogs, "" cancels
        QTest::addColumn<QString>("index");
        QTest::addColumn<QSize>("picture"); // the size sent; invalid: the default picture
        QTest::addColumn<QStringList>("boxes");
        // clang-format off
        QTest::newRow("defaults")            << 0  << QStringList()                          << "0" << QSize() << QStringList();
        QTest::newRow("sector Finance")      << 3  << QStringList()                          << "3" << QSize() << QStringList();
        QTest::newRow("file without browse") << -1 << QStringList()                          << "0" << QSize() << QStringList();
        QTest::newRow("file chosen")         << -1 << QStringList{"shop.jpg"}                << "0" << QSize(40, 30) << QStringList();
        QTest::newRow("second choice cancelled keeps the first") << -1 << QStringList{"shop.jpg", ""} << "0" << QSize(40, 30) << QStringList();
        QTest::newRow("unreadable file")     << -1 << QStringList{"broken.jpg"}              << "0" << QSize() << QStringList{"Select project's image: The picture \"" + m_dir.filePath("broken.jpg") + "\" cannot be read."};
        // clang-format on
    }
    void insertSendsTheChosenPicture()
    {
        QFETCH(int, sector);
        QFETCH(QStringList, files);
        QFETCH(QString, index);
        QFETCH(QSize, picture);
        QFETCH(QStringList, boxes);
        ProjectDialog dialog;
        QList<std::function<void(QWidget*)>> steps;
        // The first window is the project dialog itself. The steps hold the locals by reference,
        // which works because they run while insert() blocks this function.
        steps << [&](QWidget*) {
            // The name has characters that XML has to escape, which the check on the Name element
            // relies on.
            child<QLineEdit>(&dialog, "nameLineEdit")->setText(QStringLiteral("Stores & <shops>"));
            if (sector >= 0) {
                child<QComboBox>(&dialog, "imageIndexComboBox")->setCurrentIndex(sector);
            } else {
                child<QRadioButton>(&dialog, "imageRadioButton")->setChecked(true);
                QVERIFY(!child<QComboBox>(&dialog, "imageIndexComboBox")->isEnabled());
            }
            // One row takes the screenshot, so the other rows do not overwrite it.
            if (QTest::currentDataTag() == QByteArray("file without browse")) {
                dialog.resize(463, 140);
                QVERIFY(KSTest::saveScreenshot(&dialog, QStringLiteral("admin/project_dialog_insert")));
            }
            // Without files the dialog is confirmed straight away. Otherwise Browse opens a file
            // dialog, which goes to the next step. With "shop.jpg" and "" there are three steps:
            // Browse, choose the file and Browse again, then cancel and press OK.
            if (files.isEmpty())
                dialog.buttonBox()->button(QDialogButtonBox::Ok)->click();
            else
                child<QPushButton>(&dialog, "imageButton")->click();
        };
        for (int i = 0; i < files.size(); ++i) {
            // The empty answer has to stay empty, because filePath("") would give the folder and
            // pickFile would no longer cancel.
            const QString path = files[i].isEmpty() ? QString() : m_dir.filePath(files[i]);
            const bool last = i == files.size() - 1;
            // Path and last are copied, since the loop variables are gone when the step runs.
            steps << [&dialog, path, last](QWidget* modal) {
                pickFile(modal, path);
                // Back in the project dialog once the file dialog is gone.
                QTimer::singleShot(0, &dialog, [&dialog, last] {
                    if (last)
                        dialog.buttonBox()->button(QDialogButtonBox::Ok)->click();
                    else
                        child<QPushButton>(&dialog, "imageButton")->click();
                });
            };
        }
        // Has to exist before insert(), which does not return until the dialog is closed.
        ModalSteps driver(steps);
        QVERIFY(dialog.insert());
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Insert new project"));
        QCOMPARE(driver.boxes, boxes);
        QCOMPARE(driver.unexpected, QStringList());
        const QList<KSTest::ReceivedRequest> sent = m_server.requestsOf(1116);
        // This check comes before last(), which must not be called on an empty list.
        QCOMPARE(sent.size(), 1);
        const QString document = sent.value(0).fields.last();
        // element() does not undo the escaping, so the expected text is the escaped form of
        // "Stores & <shops>".
        QCOMPARE(element(document, QStringLiteral("Name")), QStringLiteral("Stores &amp; &lt;shops&gt;"));
        QCOMPARE(element(document, QStringLiteral("ImageIndex")), index);
        QCOMPARE(element(document, QStringLiteral("Description")), QString()); // a new project has none
        const QImage image = sentPicture(document);
        QVERIFY(!image.isNull()); // the default picture when no file is used
        // An invalid size in the data row stands for the default picture, whose size is asked from
        // the dialog class instead of being written here.
        if (picture.isValid())
            QCOMPARE(image.size(), picture);
        else
            QCOMPARE(image.size(), ProjectDialog::defaultPicture().size());
        // The folder is remembered only from a real choice.
        const QString remembered =
            KS::appSettings().value(QStringLiteral("ProjectImageLastOpenDir")).toString();
        // Both test files lie in the same folder, so every row with files expects that folder.
        // This includes the unreadable picture, where the choice counts even though the content
        // does not, and the second choice that was cancelled.
        QCOMPARE(remembered, files.isEmpty() ? QString() : QFileInfo(m_jpeg).absolutePath());
    }

    // Browse starts in the folder of the last picture chosen; the next Browse
    // starts where the previous one ended.
    void browseStartsInTheLastFolder()
    {
        // A folder apart from the one with the test pictures, so the two starting points cannot be
        // confused.
        QTemporaryDir other;
        QVERIFY(other.isValid());
        KS::appSettings().setValue(QStringLiteral("ProjectImageLastOpenDir"), other.path());
        ProjectDialog dialog;
        QStringList started;
        auto browse = [&dialog] { child<QPushButton>(&dialog, "imageButton")->click(); };
        // Notes the folder the file dialog opens in. It has to run before pickFile, which closes
        // the dialog.
        auto record = [&started](QWidget* modal) {
            if (auto* files = qobject_cast<QFileDialog*>(modal))
                started << files->directory().absolutePath();
        };
        // The first step opens Browse, the second notes the start, picks the picture and opens
        // Browse again, and the third notes the new start, cancels and then rejects the project
        // dialog.
        ModalSteps driver({[&](QWidget*) {
                               child<QRadioButton>(&dialog, "imageRadioButton")->setChecked(true);
                               browse();
                           },
                           [&](QWidget* modal) {
                               record(modal);
                               pickFile(modal, m_jpeg);
                               QTimer::singleShot(0, &dialog, browse);
                           },
                           [&](QWidget* modal) {
                               record(modal);
                               pickFile(modal, QString());
                               QTimer::singleShot(0, &dialog, [&dialog] { dialog.reject(); });
                           }});
        QVERIFY(!dialog.insert());
        // The preset folder comes first and the picture's folder second. Two entries also show
        // that both file dialogs were reached. The extra parentheses keep the commas in the braces
        // from splitting the macro's arguments.
        QCOMPARE(started, (QStringList{QDir(other.path()).absolutePath(), QFileInfo(m_jpeg).absolutePath()}));
    }

    void refusedInsertIsReported()
    {
        // A refusal has three parts separated by tabs: ERR, a number and the text for the user.
        m_server.script(1116, "ERR\t4100\tName <b>taken</b>");
        ProjectDialog dialog;
        ModalSteps driver({[&](QWidget*) { dialog.buttonBox()->button(QDialogButtonBox::Ok)->click(); }});
        QVERIFY(!dialog.insert());
        QCOMPARE(driver.boxes.size(), 1);
        QVERIFY2(driver.boxes.value(0).startsWith(QStringLiteral("Insert new project error: ")),
                 qPrintable(driver.boxes.value(0)));
        // Only the plain word is looked for, so the test does not settle how the box shows the
        // tags around it.
        QVERIFY(driver.boxes.value(0).contains(QStringLiteral("taken")));
    }

    void cancelledInsertSendsNothing()
    {
        ProjectDialog dialog;
        ModalSteps driver({[&](QWidget*) { dialog.reject(); }});
        QVERIFY(!dialog.insert());
        // The false result alone could also come from a refusal; the empty log shows that nothing
        // was sent.
        QCOMPARE(m_server.requestsOf(1116).size(), 0);
    }

    void editKeepsTheDescriptionAndSwitchesPicture()
    {
        // A project with a null picture and index 5, so the dialog has to open on the sector
        // choice with row 5, "IT".
        KS::CKsProject project(77, QStringLiteral("Retail"), QStringLiteral("Shop floor studies"), QImage(),
                               5);
        ProjectDialog dialog;
        ModalSteps driver(
            {[&](QWidget*) {
                 QCOMPARE(child<QLineEdit>(&dialog, "nameLineEdit")->text(), QStringLiteral("Retail"));
                 auto* combo = child<QComboBox>(&dialog, "imageIndexComboBox");
                 QCOMPARE(combo->currentText(), QStringLiteral("IT"));
                 QVERIFY(child<QRadioButton>(&dialog, "imageIndexRadioButton")->isChecked());
                 QVERIFY(!child<QPushButton>(&dialog, "imageButton")->isEnabled());
                 QVERIFY(KSTest::saveScreenshot(&dialog, QStringLiteral("admin/project_dialog_edit")));
                 // The option comes first: Browse is disabled until it is set, and click() on a
                 // disabled button does nothing.
                 child<QRadioButton>(&dialog, "imageRadioButton")->setChecked(true);
                 child<QPushButton>(&dialog, "imageButton")->click();
             },
             [&](QWidget* modal) {
                 pickFile(modal, m_jpeg);
                 QTimer::singleShot(0, &dialog,
                                    [&] { dialog.buttonBox()->button(QDialogButtonBox::Ok)->click(); });
             }});
        QVERIFY(dialog.edit(&project));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Edit project"));
        const QList<KSTest::ReceivedRequest> sent = m_server.requestsOf(1117);
        QCOMPARE(sent.size(), 1);
        const QStringList fields = sent.value(0).fields;
        // Field 2 carries the id of the edited project.
        QCOMPARE(fields.value(2), QStringLiteral("77"));
        QCOMPARE(fields.value(3), QStringLiteral("0"));
        // No step enters a description, so the text in the request has to come from the project
        // itself.
        QCOMPARE(element(fields.last(), QStringLiteral("Description")), QStringLiteral("Shop floor studies"));
        QCOMPARE(element(fields.last(), QStringLiteral("ImageIndex")), QStringLiteral("0"));
        QCOMPARE(sentPicture(fields.last()).size(), QSize(40, 30));
        QCOMPARE(project.imageIndex(), 5); // the page refreshes it from the server
    }

    void editOfOwnPictureStartsOnTheFile_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("saved");
        QTest::newRow("accepted") << QByteArray("OK") << true;
        QTest::newRow("refused") << QByteArray("ERR\t1\tno right") << false;
    }
    void editOfOwnPictureStartsOnTheFile()
    {
        QFETCH(QByteArray, reply);
        QFETCH(bool, saved);
        m_server.script(1117, reply);
        // With a picture of its own and index 0, the project opens on the file option. The size 64
        // x 16 differs from the 40 x 30 test file, so the check below can tell which picture was
        // sent.
        QImage own(64, 16, QImage::Format_RGB32);
        own.fill(Qt::blue);
        KS::CKsProject project(78, QStringLiteral("Own"), QString(), own, 0);
        ProjectDialog dialog;
        ModalSteps driver({[&](QWidget*) {
            QVERIFY(child<QRadioButton>(&dialog, "imageRadioButton")->isChecked());
            QVERIFY(!child<QComboBox>(&dialog, "imageIndexComboBox")->isEnabled());
            dialog.buttonBox()->button(QDialogButtonBox::Ok)->click();
        }});
        // The result follows the server: a refusal gives false and one error box, although OK was
        // clicked.
        QCOMPARE(dialog.edit(&project), saved);
        // The picture is sent unchanged in both rows, since the refusal comes only after the
        // request.
        QCOMPARE(sentPicture(m_server.requestsOf(1117).value(0).fields.last()).size(), QSize(64, 16));
        QCOMPARE(driver.boxes.size(), saved ? 0 : 1);
        if (!saved)
            QVERIFY(driver.boxes.value(0).startsWith(QStringLiteral("Edit project error: ")));
    }

    void moveSendsTheChosenProject_data()
    {
        QTest::addColumn<QString>("choice"); // "" keeps the preselected project
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("projectId");
        QTest::addColumn<int>("boxes");
        QTest::newRow("own project preselected") << "" << QByteArray("OK") << "12" << 0;
        QTest::newRow("another project") << "archive" << QByteArray("OK") << "11" << 0;
        QTest::newRow("refused still accepted") << "Zoo" << QByteArray("ERR\t3\tlocked") << "13" << 1;
    }
    void moveSendsTheChosenProject()
    {
        QFETCH(QString, choice);
        QFETCH(QByteArray, reply);
        QFETCH(QString, projectId);
        QFETCH(int, boxes);
        m_server.script(1139, reply);
        auto& projects = KS::dataVault().projects();
        // The vault is shared, so projects put in by an earlier row have to go first.
        projects.clear();
        // The ids go in out of order, and "archive" is in lower case: a case-sensitive sort would
        // put it last, after "Brands" and "Zoo", but it is expected first.
        projects.insert(13, new KS::CKsProject(13, QStringLiteral("Zoo"), QString(), QImage(), 1));
        projects.insert(11, new KS::CKsProject(11, QStringLiteral("archive"), QString(), QImage(), 2));
        projects.insert(12, new KS::CKsProject(12, QStringLiteral("Brands"), QString(), QImage(), 3));
        KS::CKsModel model(501);
        // The model belongs to project 12, which is why "Brands" is expected to be preselected.
        model.setProjectId(12);
        MoveToAnotherProjectDialog dialog;
        ModalSteps driver({[&](QWidget*) {
            QStringList names;
            for (int i = 0; i < dialog.projectCombo()->count(); ++i)
                names << dialog.projectCombo()->itemText(i);
            QCOMPARE(names, (QStringList{"archive", "Brands", "Zoo"}));
            QCOMPARE(dialog.projectCombo()->currentText(), QStringLiteral("Brands"));
            // An empty choice leaves the preselection alone, so that row sends the model's own
            // project, 12.
            if (choice.isEmpty())
                QVERIFY(KSTest::saveScreenshot(&dialog, QStringLiteral("admin/move_to_another_project")));
            else
                dialog.projectCombo()->setCurrentText(choice);
            dialog.buttonBox()->button(QDialogButtonBox::Ok)->click();
        }});
        // The dialog ends as accepted even when the server refuses the move. The refusal shows
        // only in the error box counted below.
        QCOMPARE(dialog.exec(&model), int(QDialog::Accepted));
        const QList<KSTest::ReceivedRequest> sent = m_server.requestsOf(1139);
        QCOMPARE(sent.size(), 1);
        // From field 2 on, the request holds the model id and then the target project, for example
        // "501" and "11" for "archive".
        QCOMPARE(sent.value(0).fields.mid(2), (QStringList{"501", projectId}));
        QCOMPARE(driver.boxes.size(), boxes);
        if (boxes)
            QVERIFY(driver.boxes.value(0).startsWith(
                QStringLiteral("Error moving template to another project: ")));
    }

    void moveWithoutProjectsOffersOnlyCancel()
    {
        // Removes the projects that the rows of the previous test left in the shared vault.
        KS::dataVault().projects().clear();
        KS::CKsModel model(501);
        MoveToAnotherProjectDialog dialog;
        ModalSteps driver({[&](QWidget*) {
            QCOMPARE(dialog.projectCombo()->count(), 0);
            // With an empty combo there is no target to send, so Cancel is the button this step
            // has to use.
            QVERIFY(!dialog.buttonBox()->button(QDialogButtonBox::Ok)->isEnabled());
            dialog.buttonBox()->button(QDialogButtonBox::Cancel)->click();
        }});
        QCOMPARE(dialog.exec(&model), int(QDialog::Rejected));
        QCOMPARE(m_server.requestsOf(1139).size(), 0);
    }

private:
    std::unique_ptr<KSTest::WidgetEnv> m_env;
    std::unique_ptr<KsMainWindow> m_window;
    KSTest::StandInServer m_server;
    KS::CKsSession m_session;
    QNetworkAccessManager m_manager;
    QTemporaryDir m_dir;
    QString m_jpeg;
    QString m_broken;
};

QTEST_MAIN(TestProjectDialogs)
#include "tst_project_dialogs.moc"
