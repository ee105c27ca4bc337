/*
 * Lets the user pick models, kinds of content and a target file, then asks the server for the
 * export and saves the reply on disk. The constructor fills the tree from the open vault;
 * doExport() first makes sure of a file name, then of something to export, then of the logon, and
 * only then runs the command. The path lives in the disabled line edit m_file, which hasFile()
 * reads, so its placeholder text counts as no choice.
 */
#include "admin/transfer/export_dialog.h"

#include "admin/transfer/check_tree.h"
#include "core/app_context.h"
#include "core/error/error_manager.h"
#include "core/file/file_helpers.h"
#include "core/settings/settings.h"
#include "model/model/ks_model.h"
#include "model/project/ks_project.h"
#include "model/vault/data_vault.h"
#include "protocol/commands/file_commands.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QSettings>
#include <QVBoxLayout>

namespace KSUI {

namespace {
const char kLastDirKey[] = "KsExportLastOpenDir";
const char kNoFile[] = "No file selected";
} // namespace

ExportDialog::ExportDialog(QWidget* parent) : QDialog(parent)
{
    // Done before anything else, so the logon scope is tied to the dialog before doExport() relies
    // on it.
    LogonDialogs::hold(this, m_logon);
    setMinimumSize(1024, 640);
    setWindowTitle(tr("Choose export parameters"));
    auto* layout = new QVBoxLayout(this);

    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(new QLabel(tr("File :"), this));
    m_file = new QLineEdit(tr(kNoFile), this);
    m_file->setEnabled(false);
    fileRow->addWidget(m_file, 1);
    m_select = new QPushButton(tr("Select file"), this);
    connect(m_select, &QPushButton::clicked, this, &ExportDialog::selectFile);
    fileRow->addWidget(m_select);
    layout->addLayout(fileRow);

    auto* options = new QHBoxLayout;
    m_defaultMessages = new QCheckBox(tr("Default messages"), this);
    m_templates = new QCheckBox(tr("Templates"), this);
    m_actions = new QCheckBox(tr("Actions"), this);
    m_messages = new QCheckBox(tr("Messages"), this);
    m_triggers = new QCheckBox(tr("Triggers"), this);
    for (QCheckBox* box : {m_defaultMessages, m_templates, m_actions, m_messages, m_triggers})
        options->addWidget(box);
    options->addStretch(1);
    m_actions->setEnabled(false);
    m_messages->setEnabled(false);
    m_triggers->setEnabled(false);
    // Connected before the box is ticked: the tick then runs templatesChanged(), which enables the
    // three dependent boxes and ticks Actions and Triggers. In the other order they would stay
    // disabled at opening.
    connect(m_templates, &QCheckBox::stateChanged, this, &ExportDialog::templatesChanged);
    m_templates->setChecked(true);
    layout->addLayout(options);

    m_tree = new CheckTree(this);
    // Without an open session there is nothing to list.
    KS::DataVault* vault = KS::currentDataVault();
    const QList<KS::CKsProject*> projects =
        vault ? vault->projects().sortedByName(Qt::CaseInsensitive, true) : QList<KS::CKsProject*>();
    for (KS::CKsProject* project : projects) {
        QTreeWidgetItem* item = m_tree->addProject(project->name(), project->id());
        // Asynchronous: the models of a project not loaded yet are not listed.
        vault->pullModels(project, false);
        for (const KS::CKsModel* model : project->models().sortedByName(Qt::CaseInsensitive, true))
            m_tree->addModel(item, model->name(), model->id());
    }
    // Comes after the filling, since it expands the items present at the time of the call.
    m_tree->expandAll();
    layout->addWidget(m_tree, 1);

    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);
    m_buttons->button(QDialogButtonBox::Cancel)->setText(tr("Cancel"));
    connect(m_buttons, &QDialogButtonBox::accepted, this, &ExportDialog::doExport);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(m_buttons, 0, Qt::AlignRight);
    grabGesture(Qt::TapAndHoldGesture);
}

// Actions, Messages and Triggers depend on Templates. Switching it on ticks Actions and Triggers
// but leaves Messages as it is, so Messages starts unticked; switching it off clears all three, so
// a disabled box does not reach the command as ticked.
void ExportDialog::templatesChanged()
{
    const bool on = m_templates->isChecked();
    m_actions->setEnabled(on);
    m_messages->setEnabled(on);
    m_triggers->setEnabled(on);
    if (on) {
        m_actions->setChecked(true);
        m_triggers->setChecked(true);
    } else {
        m_actions->setChecked(false);
        m_messages->setChecked(false);
        m_triggers->setChecked(false);
    }
}

bool ExportDialog::hasFile() const
{
    const QString text = m_file->text();
    // The placeholder is compared in its translated form, as the constructor put it there;
    // comparing with the raw text would take a translated placeholder for a path.
    return !text.isEmpty() && text != tr(kNoFile);
}

void ExportDialog::selectFile()
{
    const QString folder =
        KS::existingStartFolder(KS::appSettings().value(QLatin1String(kLastDirKey)).toString());
    // A file name is proposed: a folder alone would be offered as the name.
    const QString proposed = QDir(folder).filePath(QStringLiteral("export.ksexport"));
    const QString path = QFileDialog::getSaveFileName(this, tr("Select export file"), proposed,
                                                      tr("Korvane export files (*.ksexport)"));
    // A cancelled choice gives an empty string, which also replaces an earlier path; hasFile() is
    // then false, and doExport() relies on that after its own call of selectFile().
    m_file->setText(path);
    // A cancelled choice leaves the remembered folder as it was.
    if (!path.isEmpty())
        KS::appSettings().setValue(QLatin1String(kLastDirKey), QFileInfo(path).absolutePath());
}

bool ExportDialog::writeFile(const QString& path, const QByteArray& content)
{
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and puts it in place at commit(), so a failed open, a
    // short write or a failed commit leaves an existing file of that name untouched. The size
    // comparison catches a write that took fewer bytes than given.
    if (file.open(QIODevice::WriteOnly) && file.write(content) == content.size() && file.commit())
        return true;
    KS::AppContext::errorManager()->reportError(
        tr("Export"), tr("The file \"%1\" cannot be written: %2").arg(path, file.errorString()), this);
    return false;
}

void ExportDialog::doExport()
{
    if (!hasFile()) {
        // The user gets one chance to name a file here; a second refusal is reported and the
        // dialog stays open.
        selectFile();
        if (!hasFile()) {
            KS::AppContext::errorManager()->reportError(QStringLiteral("Error"), tr("File must not be empty"),
                                                        this);
            return;
        }
    }
    // Triggers needs no test of its own, because it cannot be ticked by the user while Templates
    // is off. With nothing chosen the dialog just stays open.
    if (!m_templates->isChecked() && !m_actions->isChecked() && !m_messages->isChecked() &&
        !m_defaultMessages->isChecked())
        return;
    // The file was chosen in a loop of its own: another sign-in may have closed the dialog.
    if (!m_logon.isCurrent())
        return;
    setEnabled(false);
    // The command receives the address of this vector, so it is declared first and outlives the
    // command. An empty list is passed on as it is.
    const std::vector<qint64> ids = m_tree->checkedModelIds();
    KS::ExportCommand command(m_defaultMessages->isChecked(), m_templates->isChecked(),
                              m_actions->isChecked(), m_messages->isChecked(), m_triggers->isChecked(), &ids);
    const bool ran = command.exec(m_logon.session(), true, -1);
    if (ran && command.isOk()) {
        // Filled by fileFromResponse() but not used for saving: the file goes to the path chosen
        // in the dialog.
        QString serverName;
        const QByteArray content = command.fileFromResponse(serverName);
        const QString path = m_file->text();
        if (writeFile(path, content))
            KS::AppContext::errorManager()->showInformation(
                tr("Export"),
                tr("File \"%1\" has been successfully exported.").arg(QFileInfo(path).fileName()), this);
    }
    // Reached after success and failure alike, so the dialog closes even when the command or the
    // writing failed.
    setEnabled(true);
    close();
}

} // namespace KSUI
