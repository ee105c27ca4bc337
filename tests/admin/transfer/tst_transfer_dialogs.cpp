// The export and import dialogs: the export against the loopback stand-in with
// the file written, and the import road of the top bar through the installed
// model choice.
#include "admin/admin.h"
#include "admin/transfer/check_tree.h"
#include "admin/transfer/export_dialog.h"
#include "admin/transfer/import_dialog.h"
#include "app/dialogs/admin_dialogs.h"
#include "app/shell/banner.h"
#include "core/settings/settings.h"
#include "core/ui/error_box.h"
#include "model/model/ks_model.h"
#include "model/project/ks_project.h"
#include "model/vault/data_vault.h"
#include "protocol/session/session_manager.h"
#include "support/modal_steps.h"
#include "support/protocol_env.h"
#include "support/standin_server.h"
#include "support/widget_env.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QTranslator>
#include <QtTest>

using KSUI::CheckTree;
using KSUI::ExportDialog;
using KSUI::ImportDialog;

namespace {

// Closes message boxes and error boxes, keeping "title: text"; file dialogs get
// the next answer ("" cancels); other dialogs go to `other`.
class Answerer : public QObject
{
public:
    // Polls for the active modal window every 10 ms. The timer also fires inside the nested event
    // loop of a blocking dialog, which is how it can answer while the test waits for a click to
    // return. Create it before the action that opens the windows.
    explicit Answerer(QStringList files = {}, std::function<void(QDialog*)> other = {})
        : m_files(std::move(files)), m_other(std::move(other))
    {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            // The same window is answered once, although it may still be active at later ticks.
            // The guarded pointer turns null when that window is destroyed, so a new one at the
            // same address is not skipped.
            if (!modal || modal == m_last)
                return;
            m_last = modal;
            // The specific types are tested first. Message boxes and file dialogs are dialogs too,
            // and the last branch would otherwise catch them.
            if (auto* box = qobject_cast<KSUI::ErrorBox*>(modal)) {
                boxes << box->windowTitle() + QStringLiteral(": ") + box->text();
                box->accept();
            } else if (auto* message = qobject_cast<QMessageBox*>(modal)) {
                boxes << message->windowTitle() + QStringLiteral(": ") + message->text();
                message->accept();
            } else if (auto* files = qobject_cast<QFileDialog*>(modal)) {
                // Once the list has run out, further file dialogs are cancelled, but they still
                // count in fileDialogs.
                const QString path = m_files.isEmpty() ? QString() : m_files.takeFirst();
                ++fileDialogs;
                if (path.isEmpty()) {
                    files->reject();
                } else {
                    // Without this, choosing a file that already exists would raise a question
                    // about overwriting it, and the dialog would stay open.
                    files->setOption(QFileDialog::DontConfirmOverwrite);
                    KSTest::answerFileDialog(files, path);
                }
            } else if (auto* dialog = qobject_cast<QDialog*>(modal)) {
                // The handler is queued so that this timer slot returns first and later ticks can
                // answer windows the handler opens. It is dropped if the dialog is destroyed
                // before then. With no handler the dialog is rejected, so the test does not hang.
                if (m_other)
                    QTimer::singleShot(0, dialog, [this, dialog] { m_other(dialog); });
                else
                    dialog->reject();
            }
        });
        m_timer.start(10);
    }
    QStringList boxes;
    int fileDialogs = 0;

private:
    QStringList m_files;
    std::function<void(QDialog*)> m_other;
    QTimer m_timer;
    QPointer<QWidget> m_last;
};

// Gives one line per project in tree order, such as "brands(12): awareness,Visits", so that names,
// ids, grouping and sorting are checked in one comparison.
QStringList treeTexts(const QTreeWidget* tree)
{
    QStringList out;
    for (int p = 0; p < tree->topLevelItemCount(); ++p) {
        const QTreeWidgetItem* project = tree->topLevelItem(p);
        QStringList models;
        for (int m = 0; m < project->childCount(); ++m)
            models << project->child(m)->text(0);
        out << QStringLiteral("%1(%2): %3")
                   .arg(project->text(0))
                   .arg(project->data(0, CheckTree::IdRole).toLongLong())
                   .arg(models.join(QLatin1Char(',')));
    }
    return out;
}

// Imitates a user's click. Setting the state alone does not emit itemClicked, so the signal is
// sent by hand, after the state has changed as with a real click.
void click(QTreeWidget* tree, QTreeWidgetItem* item, Qt::CheckState state)
{
    item->setCheckState(0, state);
    emit tree->itemClicked(item, 0);
}

// Writes the ticks as text, with a capital X for a project and a small x for a model. "X[.x]-[.]"
// is a ticked project with its second model ticked, then an unticked project with one model.
QString checks(const QTreeWidget* tree)
{
    QString out;
    for (int p = 0; p < tree->topLevelItemCount(); ++p) {
        const QTreeWidgetItem* project = tree->topLevelItem(p);
        out += project->checkState(0) == Qt::Checked ? QLatin1Char('X') : QLatin1Char('-');
        out += QLatin1Char('[');
        for (int m = 0; m < project->childCount(); ++m)
            out += project->child(m)->checkState(0) == Qt::Checked ? QLatin1Char('x') : QLatin1Char('.');
        out += QLatin1Char(']');
    }
    return out;
}

// Builds one entry as the prepare-import reply would deliver it, without a server.
KS::PrepareImportCommand::ModelInfo info(qint64 id, const QString& name, qint64 projectId,
                                         const QString& project)
{
    KS::PrepareImportCommand::ModelInfo model;
    model.id = id;
    model.name = name;
    model.projectId = projectId;
    model.projectName = project;
    return model;
}

} // namespace

// The export tests share the two projects put into the vault at the start, while the import tests
// bring their own models. Clicks that open modal windows need an answerer already running, because
// they return after those windows have closed.
class TestTransferDialogs : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        m_env = std::make_unique<KSTest::WidgetEnv>();
        QVERIFY(m_server.start());
        m_session = KS::CKsSession(QStringLiteral("jdoe"), KSTest::ProtocolEnv::httpInstance(m_server));
        m_session.token = QStringLiteral("tok");
        CSessionManager::instance()->setSession(m_session);
        // The vault keeps working with these two members, so it is destroyed in cleanupTestCase()
        // while they still exist.
        KS::createDataVault(&m_session, &m_manager);
        QDir(qEnvironmentVariable("KS_TEST_BUILD_DIR", QDir::tempPath()))
            .mkpath(QStringLiteral("screenshots/admin"));
        auto& projects = KS::dataVault().projects();
        // Names and ids are chosen to expose the sorting. Plain character order would put "Zoo"
        // before "brands" and "Visits" before "awareness", and id order would put Visits (201)
        // before awareness (202).
        auto* zoo = new KS::CKsProject(13, QStringLiteral("Zoo"), QString(), QImage(), 1);
        auto* brands = new KS::CKsProject(12, QStringLiteral("brands"), QString(), QImage(), 2);
        for (auto [id, name] : {std::pair<qint64, const char*>{201, "Visits"}, {202, "awareness"}}) {
            auto* model = new KS::CKsModel(id);
            model->setName(QString::fromLatin1(name));
            brands->models().insert(id, model);
        }
        auto* model = new KS::CKsModel(301);
        model->setName(QStringLiteral("Feeding"));
        zoo->models().insert(301, model);
        projects.insert(13, zoo);
        projects.insert(12, brands);
    }
    void init()
    {
        m_env->errors.clear();
        m_server.clearLog();
        // The default reply to an export names a file outside any chosen folder and carries the
        // content in base64. The export test checks that the content lands at the path the user
        // chose.
        m_server.script(
            1073, "OK\t<File><BlobName>../../etc/evil.ksexport</BlobName><Data>a3NleHBvcnQ=</Data></File>");
        // The remembered folder decides where the file choice starts, so it is cleared before
        // every test and row.
        KS::appSettings().remove(QStringLiteral("KsExportLastOpenDir"));
    }
    void cleanupTestCase()
    {
        KS::destroyDataVault();
        CSessionManager::instance()->setSession(KS::CKsSession());
        m_server.stop();
        m_env.reset();
    }

    void exportOptionsFollowTemplates()
    {
        ExportDialog dialog;
        QVERIFY(dialog.templatesBox()->isChecked());
        QVERIFY(dialog.actionsBox()->isChecked() && dialog.triggersBox()->isChecked());
        QVERIFY(!dialog.messagesBox()->isChecked() && dialog.messagesBox()->isEnabled());
        // Ticks a box that is off by default, so that the later steps can tell a reset from a
        // restored choice.
        dialog.messagesBox()->setChecked(true);
        dialog.templatesBox()->setChecked(false);
        // Without templates their actions, messages and triggers make no sense, so the three boxes
        // are both cleared and disabled.
        for (QCheckBox* box : {dialog.actionsBox(), dialog.messagesBox(), dialog.triggersBox()})
            QVERIFY2(!box->isChecked() && !box->isEnabled(), qPrintable(box->text()));
        // Ticking templates again brings back the defaults, not the former state. The messages box
        // was ticked by hand before, yet it comes back unticked.
        dialog.templatesBox()->setChecked(true);
        QVERIFY(dialog.actionsBox()->isChecked() && dialog.triggersBox()->isChecked());
        QVERIFY(!dialog.messagesBox()->isChecked());
        QVERIFY(!dialog.defaultMessagesBox()->isChecked());
    }

    void exportTreeListsTheCacheAndPropagatesChecks()
    {
        ExportDialog dialog;
        CheckTree* tree = dialog.tree();
        // Projects and models are sorted by name without regard to case, whatever their ids or the
        // order in which they were inserted.
        QCOMPARE(treeTexts(tree), (QStringList{"brands(12): awareness,Visits", "Zoo(13): Feeding"}));
        QCOMPARE(checks(tree), QStringLiteral("-[..]-[.]"));
        // A click on a project passes its state to the models below it.
        click(tree, tree->topLevelItem(0), Qt::Checked);
        QCOMPARE(checks(tree), QStringLiteral("X[xx]-[.]"));
        // Unticking one model leaves the project ticked as long as another of its models is.
        // Unticking the last one clears the project too.
        click(tree, tree->topLevelItem(0)->child(0), Qt::Unchecked);
        QCOMPARE(checks(tree), QStringLiteral("X[.x]-[.]"));
        click(tree, tree->topLevelItem(0)->child(1), Qt::Unchecked);
        QCOMPARE(checks(tree), QStringLiteral("-[..]-[.]"));
        // The other direction: ticking a single model ticks its project.
        click(tree, tree->topLevelItem(1)->child(0), Qt::Checked);
        QCOMPARE(checks(tree), QStringLiteral("-[..]X[x]"));
        dialog.resize(1024, 640);
        QVERIFY(KSTest::saveScreenshot(&dialog, QStringLiteral("admin/export_dialog")));
    }

    void exportWritesTheServerFile_data()
    {
        // An empty reply keeps the one scripted by init(). The other columns are the XML expected
        // in the request, the file content afterwards and the boxes titled "Export".
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("onlyDefaultMessages");
        QTest::addColumn<QString>("sent");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("boxes");
        // 202 is awareness, ticked by itself in brands, and 301 is Feeding, ticked through its
        // project Zoo. Visits (201) stays out. The flags match the default state of the boxes.
        const QString models =
            "<DefaultMessages>0</DefaultMessages><Models>1</Models><ModelActions>1</ModelActions>"
            "<ModelMessages>0</ModelMessages><ModelTriggers>1</ModelTriggers>"
            "<List><MId>202</MId><MId>301</MId></List>";
        // clang-format off
        QTest::newRow("models") << QByteArray() << false << models << QByteArray("ksexport") << QStringList{"Export: File \"out.ksexport\" has been successfully exported."};
        QTest::newRow("only default messages") << QByteArray() << true << "<DefaultMessages>1</DefaultMessages><Models>0</Models>" << QByteArray("ksexport") << QStringList{"Export: File \"out.ksexport\" has been successfully exported."};
        // The server refuses, so the file that was already there must keep its former content and
        // no success box may appear.
        QTest::newRow("refused leaves the file") << QByteArray("ERR\t5\tno export right") << false << models << QByteArray("former") << QStringList();
        // clang-format on
    }
    void exportWritesTheServerFile()
    {
        QFETCH(QByteArray, reply);
        QFETCH(bool, onlyDefaultMessages);
        QFETCH(QString, sent);
        QFETCH(QByteArray, content);
        QFETCH(QStringList, boxes);
        if (!reply.isEmpty())
            m_server.script(1073, reply);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("out.ksexport"));
        // The target exists beforehand with other content, so a successful export has to replace
        // it and a refused one has to leave it alone.
        QFile former(path);
        QVERIFY(former.open(QIODevice::WriteOnly));
        former.write("former");
        former.close();
        ExportDialog dialog;
        if (onlyDefaultMessages) {
            dialog.templatesBox()->setChecked(false);
            dialog.defaultMessagesBox()->setChecked(true);
        } else {
            click(dialog.tree(), dialog.tree()->topLevelItem(0)->child(0), Qt::Checked);
            click(dialog.tree(), dialog.tree()->topLevelItem(1), Qt::Checked);
        }
        Answerer answerer({path});
        dialog.show();
        // The click covers the whole export: file choice, request and write. The checks can
        // therefore follow without waiting.
        dialog.buttonBox()->button(QDialogButtonBox::Ok)->click();
        QCOMPARE(answerer.fileDialogs, 1); // no file yet: the choice is offered first
        QCOMPARE(KS::appSettings().value(QStringLiteral("KsExportLastOpenDir")).toString(),
                 QDir(dir.path()).absolutePath());
        const QList<KSTest::ReceivedRequest> requests = m_server.requestsOf(1073);
        QCOMPARE(requests.size(), 1);
        QVERIFY2(requests.value(0).fields.last().contains(sent), qPrintable(requests.value(0).fields.last()));
        // The dialog closes in all three rows, the refused one included, and is enabled again
        // afterwards.
        QVERIFY(!dialog.isVisible());
        QVERIFY(dialog.isEnabled());
        // Only boxes titled "Export" are compared, so a box with another title does not count
        // here.
        QCOMPARE(answerer.boxes.filter(QStringLiteral("Export:")), boxes);
        QVERIFY(former.open(QIODevice::ReadOnly));
        QCOMPARE(former.readAll(), content);
        QVERIFY(
            !QFile::exists(dir.filePath(QStringLiteral("evil.ksexport")))); // the server's name is not a path
    }

    // The file choice starts in a folder that exists, with a file name: a
    // missing documents folder is never offered as the name of the file.
    void exportFileChoiceStartsInAnExistingFolder_data()
    {
        // The remembered folder and the documents folder are set up per row, and the expected
        // start folder is given relative to the home folder, where "" is the home folder itself.
        QTest::addColumn<QString>("remembered"); // below the home folder; "" for none
        QTest::addColumn<bool>("documents");     // whether ~/Documents exists
        QTest::addColumn<QString>("folder");     // below the home folder
        // clang-format off
        QTest::newRow("no documents folder")          << ""          << false << "";
        QTest::newRow("documents folder")             << ""          << true  << "Documents";
        QTest::newRow("remembered folder")            << "exports"   << false << "exports";
        // The remembered folder no longer exists, so the choice falls back to the documents
        // folder.
        QTest::newRow("remembered folder gone")       << "gone/away" << true  << "Documents";
        // clang-format on
    }
    void exportFileChoiceStartsInAnExistingFolder()
    {
        QFETCH(QString, remembered);
        QFETCH(bool, documents);
        QFETCH(QString, folder);
        const QDir home(QDir::homePath());
        QDir(home.filePath(QStringLiteral("Documents"))).removeRecursively();
        QDir(home.filePath(QStringLiteral("exports"))).removeRecursively();
        if (documents)
            QVERIFY(home.mkpath(QStringLiteral("Documents")));
        // "exports" is created, while "gone/away" is stored in the settings without existing.
        if (remembered == QLatin1String("exports"))
            QVERIFY(home.mkpath(remembered));
        if (!remembered.isEmpty())
            KS::appSettings().setValue(QStringLiteral("KsExportLastOpenDir"), home.filePath(remembered));
        QString shownFolder;
        QString shownName;
        // Records what the file dialog offers and then cancels it. The cancelled choice leads to
        // an error box about the missing file, which the second branch closes.
        KSTest::ModalAnswerer answerer([&](QWidget* modal) {
            if (auto* files = qobject_cast<QFileDialog*>(modal)) {
                shownFolder = files->directory().absolutePath();
                if (auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                    shownName = name->text();
                files->reject();
            } else if (auto* dialog = qobject_cast<QDialog*>(modal)) {
                dialog->reject();
            }
        });
        ExportDialog dialog;
        dialog.show();
        dialog.buttonBox()->button(QDialogButtonBox::Ok)->click();
        // cleanPath removes a trailing slash, which matters in the row where the expected folder
        // is the home folder itself.
        QCOMPARE(shownFolder, QDir::cleanPath(home.filePath(folder)));
        // The name field holds a real file name in every row, even when the documents folder is
        // missing.
        QCOMPARE(shownName, QStringLiteral("export.ksexport"));
        QDir(home.filePath(QStringLiteral("Documents"))).removeRecursively();
        QDir(home.filePath(QStringLiteral("exports"))).removeRecursively();
    }

    void exportWithoutFileStaysOpen()
    {
        ExportDialog dialog;
        // One empty answer cancels the file choice. The export then stops with an error box,
        // before any request.
        Answerer answerer({QString()});
        dialog.show();
        dialog.buttonBox()->button(QDialogButtonBox::Ok)->click();
        QCOMPARE(answerer.fileDialogs, 1);
        QCOMPARE(answerer.boxes, QStringList{"Error: File must not be empty"});
        QVERIFY(dialog.isVisible());
        QCOMPARE(m_server.requestsOf(1073).size(), 0);
        // A cancelled choice does not store a folder either.
        QVERIFY(!KS::appSettings().contains(QStringLiteral("KsExportLastOpenDir")));
    }

    void exportWithNothingTickedSendsNothing()
    {
        QTemporaryDir dir;
        ExportDialog dialog;
        // The default messages are off from the start, so with templates off as well there is
        // nothing left to export. A file answer is at hand, so a missing file cannot be what holds
        // the request back.
        dialog.templatesBox()->setChecked(false);
        Answerer answerer({dir.filePath(QStringLiteral("none.ksexport"))});
        dialog.show();
        dialog.buttonBox()->button(QDialogButtonBox::Ok)->click();
        QVERIFY(dialog.isVisible());
        QCOMPARE(m_server.requestsOf(1073).size(), 0);
    }

    void failedWriteIsReported()
    {
        QTemporaryDir dir;
        // The "gone" folder is never created, so writing to this path fails.
        const QString path = dir.filePath(QStringLiteral("gone/out.ksexport"));
        ExportDialog dialog;
        Answerer answerer;
        // The folder vanished after the choice.
        dialog.fileEdit()->setText(path);
        dialog.show();
        dialog.buttonBox()->button(QDialogButtonBox::Ok)->click();
        // The file is written after the server has replied, so the request is counted even though
        // the export fails.
        QCOMPARE(m_server.requestsOf(1073).size(), 1);
        QCOMPARE(answerer.boxes.size(), 1);
        QVERIFY2(answerer.boxes.value(0).startsWith(QStringLiteral("Export: The file \"") + path +
                                                    "\" cannot be written"),
                 qPrintable(answerer.boxes.value(0)));
        QVERIFY(!QFile::exists(path));
    }

    void importGroupsByProjectName()
    {
        KS::PrepareImportCommand::ModelInfoList models;
        // Two project ids, 7 and 8, share the name "beta". They end up in one group that carries
        // the first id, 7.
        models.push_back(info(4, QStringLiteral("Alpha"), 7, QStringLiteral("beta")));
        models.push_back(info(9, QStringLiteral("zed"), 8, QStringLiteral("beta")));
        models.push_back(info(5, QStringLiteral("Mid"), 3, QStringLiteral("gamma")));
        ImportDialog dialog(models);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Choose templates to import"));
        QCOMPARE(treeTexts(dialog.tree()), (QStringList{"beta(7): Alpha,zed", "gamma(3): Mid"}));
        // Nothing is ticked at first, so an import takes an explicit choice.
        QCOMPARE(dialog.selectedModelIds(), std::vector<qint64>());
        click(dialog.tree(), dialog.tree()->topLevelItem(0), Qt::Checked);
        click(dialog.tree(), dialog.tree()->topLevelItem(1)->child(0), Qt::Checked);
        QCOMPARE(checks(dialog.tree()), QStringLiteral("X[xx]X[x]"));
        // The ids come in tree order, project by project, which is why 5 follows 9.
        QCOMPARE(dialog.selectedModelIds(), (std::vector<qint64>{4, 9, 5}));
        click(dialog.tree(), dialog.tree()->topLevelItem(1)->child(0), Qt::Unchecked);
        QCOMPARE(dialog.selectedModelIds(), (std::vector<qint64>{4, 9}));
        dialog.resize(1024, 640);
        QVERIFY(KSTest::saveScreenshot(&dialog, QStringLiteral("admin/import_dialog")));
    }

    // Each catalogue names the import dialog in its own language.
    void importDialogTitleFollowsTheCatalogue_data()
    {
        QTest::addColumn<QString>("catalogue");
        QTest::addColumn<QString>("title");
        // clang-format off
        QTest::newRow("English") << ":/translations/app_en.qm" << "Choose templates to import";
        QTest::newRow("French") << ":/translations/app_fr.qm" << "Choix des modèles à importer";
        // clang-format on
    }
    void importDialogTitleFollowsTheCatalogue()
    {
        QFETCH(QString, catalogue);
        QFETCH(QString, title);
        QTranslator translator;
        QVERIFY(translator.load(catalogue));
        // Installed before the dialogs are built, as they take their titles from the catalogue
        // during construction.
        QCoreApplication::installTranslator(&translator);
        KS::PrepareImportCommand::ModelInfoList models;
        models.push_back(info(4, QStringLiteral("Alpha"), 7, QStringLiteral("beta")));
        ImportDialog dialog(models);
        KSUI::ImportChoiceDialog choice(models);
        // Removed before the comparisons, since a failing one returns at once and would skip
        // anything placed after it. The dialogs keep the titles they were given.
        QCoreApplication::removeTranslator(&translator);
        QCOMPARE(dialog.windowTitle(), title);
        QCOMPARE(choice.windowTitle(), title);
    }

    void importThroughTheTopBar_data()
    {
        // When the dialog is cancelled, the "-" in the second column stands for no import request
        // at all.
        QTest::addColumn<bool>("accept");
        QTest::addColumn<QString>("toUpdate"); // "-": no import sent
        QTest::newRow("second ticked") << true << "<ToUpdate><MId>9</MId></ToUpdate>";
        QTest::newRow("cancelled") << false << "-";
    }
    void importThroughTheTopBar()
    {
        QFETCH(bool, accept);
        QFETCH(QString, toUpdate);
        // Installs the hooks through which the top bar reaches the import dialog. They are emptied
        // again right after the import.
        KS::installAdmin();
        // The reply to the prepare request lists two models, 4 and 9, in the same project, so the
        // tree has one project with two rows.
        m_server.script(1045, "OK\tx\t<Models><M MId=\"4\" ProjectId=\"1\" ProjectName=\"P\">a</M>"
                              "<M MId=\"9\" ProjectId=\"1\" ProjectName=\"P\">b</M></Models>");
        m_server.script(1074, "OK");
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("models.ksexport"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("PK\x03\x04 export");
        file.close();
        QWidget host;
        auto* banner = new KSUI::Banner(&host);
        QStringList seen;
        // No file answers are needed because the path is passed in directly. The import dialog
        // goes to the handler, which notes its class name and then either cancels or ticks the
        // second model.
        Answerer answerer({}, [&](QDialog* dialog) {
            auto* choice = qobject_cast<ImportDialog*>(dialog);
            seen << dialog->metaObject()->className();
            // A dialog of any other type is rejected too. The import then returns and the class
            // name comparison reports the difference.
            if (!choice || !accept) {
                dialog->reject();
                return;
            }
            // The second row is model 9, the one id expected in ToUpdate.
            click(choice->tree(), choice->tree()->topLevelItem(0)->child(1), Qt::Checked);
            choice->buttonBox()->button(QDialogButtonBox::Ok)->click();
        });
        // Returns once the import dialog has been answered, so the requests can be read straight
        // away.
        banner->importFile(path);
        KS::setAdminDialogHooks({});
        QCOMPARE(seen, QStringList{"KSUI::ImportDialog"});
        const QList<KSTest::ReceivedRequest> prepared = m_server.requestsOf(1045);
        // The file is sent for preparation in both rows, because the list of models to choose from
        // comes from that reply.
        QCOMPARE(prepared.size(), 1);
        QVERIFY(prepared.value(0).fields.last().contains(
            QString::fromLatin1(QByteArray("PK\x03\x04 export").toBase64())));
        const QList<KSTest::ReceivedRequest> imports = m_server.requestsOf(1074);
        // Cancelling sends no import request. Accepting sends one, which has to contain exactly
        // the ticked id in its ToUpdate list.
        QCOMPARE(imports.size(), toUpdate == QLatin1String("-") ? 0 : 1);
        if (!imports.isEmpty())
            QVERIFY(imports.value(0).fields.last().contains(toUpdate));
    }

private:
    // Held by pointer so that initTestCase() can create it once the application exists and
    // cleanupTestCase() can release it after the server has stopped.
    std::unique_ptr<KSTest::WidgetEnv> m_env;
    KSTest::StandInServer m_server;
    KS::CKsSession m_session;
    QNetworkAccessManager m_manager;
};

QTEST_MAIN(TestTransferDialogs)
#include "tst_transfer_dialogs.moc"
