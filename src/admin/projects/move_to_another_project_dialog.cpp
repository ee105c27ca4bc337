/*
 * Offers the cached projects in a combo box and, on OK, asks the server to move one model to the
 * chosen project. exec(model) notes the model's id, fills the list and runs the modal loop; OK
 * then leads to move(), which sends the command through the logon held since construction. Only
 * the id is kept, so nothing here touches the model once the loop is running.
 */
#include "admin/projects/move_to_another_project_dialog.h"

#include "core/app_context.h"
#include "core/error/error_manager.h"
#include "core/ui/message_box.h"
#include "model/model/ks_model.h"
#include "model/project/ks_project.h"
#include "model/vault/data_vault.h"
#include "protocol/commands/answer_commands.h"
#include "protocol/session/session_manager.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace KSUI {

MoveToAnotherProjectDialog::MoveToAnotherProjectDialog(QWidget* parent) : QDialog(parent)
{
    LogonDialogs::hold(this, m_logon);
    // Without a title the window system would show the process name.
    setWindowTitle(QString::fromLatin1(KSUI::kMessageBoxTitle));
    setFixedSize(640, 100);
    auto* layout = new QVBoxLayout(this);
    m_projects = new QComboBox(this);
    layout->addWidget(m_projects, 1);
    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_buttons->button(QDialogButtonBox::Cancel)->setText(tr("Cancel"));
    layout->addWidget(m_buttons, 0, Qt::AlignRight);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // OK goes to move() and not straight to accept(), so the command has been tried before exec()
    // returns.
    connect(m_buttons, &QDialogButtonBox::accepted, this, &MoveToAnotherProjectDialog::move);
}

int MoveToAnotherProjectDialog::exec(KS::CKsModel* model)
{
    m_modelId = model ? model->id() : 0;
    const KS::KsId current = model ? model->projectId() : 0;
    m_projects->clear();
    if (KS::hasDataVault()) {
        for (const KS::CKsProject* project :
             KS::dataVault().projects().sortedByName(Qt::CaseInsensitive, true))
            m_projects->addItem(project->name(), QVariant::fromValue<qint64>(project->id()));
    }
    // Starting on the model's own project, a hasty OK moves nothing.
    const int own = m_projects->findData(QVariant::fromValue<qint64>(current));
    // findData gives -1 when the model's project is not in the list; the combo then stays on its
    // first entry.
    if (own >= 0)
        m_projects->setCurrentIndex(own);
    // Nowhere to move to: only Cancel is offered.
    m_buttons->button(QDialogButtonBox::Ok)->setEnabled(m_projects->count() > 0);
    return QDialog::exec();
}

void MoveToAnotherProjectDialog::move()
{
    const qint64 projectId = m_projects->currentData().toLongLong();
    KS::CKsCommandModelChangeProject command(m_modelId, projectId);
    // isCurrent() is tested first: once the logon is no longer current, the && stops here, nothing
    // is sent and the warning below appears.
    const bool ran = m_logon.isCurrent() && command.exec(m_logon.session(), false, -1);
    if (!ran || !command.isOk())
        KS::AppContext::errorManager()->reportWarnings(tr("Error moving template to another project"),
                                                       nullptr);
    // The caller refreshes its list after a failure too.
    accept();
}

} // namespace KSUI
