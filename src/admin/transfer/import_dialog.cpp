/*
 * Shows a list of models as a check tree grouped by project, and hands back the ids ticked there.
 * The constructor does all the building; the opener runs the dialog and then reads
 * selectedModelIds(), while the dialog itself imports nothing.
 */
#include "admin/transfer/import_dialog.h"

#include "admin/transfer/check_tree.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace KSUI {

ImportDialog::ImportDialog(const KS::PrepareImportCommand::ModelInfoList& models, QWidget* parent)
    : QDialog(parent)
{
    setMinimumSize(1024, 640);
    setWindowTitle(tr("Choose templates to import"));
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(
        tr("These templates are already in your instance.<br>Select the ones you want to update."), this);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label, 0, Qt::AlignCenter);

    m_tree = new CheckTree(this);
    for (const auto& model : models) {
        QTreeWidgetItem* project = nullptr;
        // Projects are matched by name, not by id: two models whose project name is the same share
        // one node, which keeps the projectId of the first. The models need not arrive sorted by
        // project.
        for (int i = 0; i < m_tree->topLevelItemCount() && !project; ++i) {
            if (m_tree->topLevelItem(i)->text(0) == model.projectName)
                project = m_tree->topLevelItem(i);
        }
        if (!project)
            project = m_tree->addProject(model.projectName, model.projectId);
        m_tree->addModel(project, model.name, model.id);
    }
    m_tree->expandAll();
    layout->addWidget(m_tree, 1);

    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);
    m_buttons->button(QDialogButtonBox::Cancel)->setText(tr("Cancel"));
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(m_buttons, 0, Qt::AlignRight);
}

std::vector<qint64> ImportDialog::selectedModelIds() const
{
    // Reads the ticks as they stand, whether the dialog was accepted or cancelled, so the caller
    // has to look at the dialog result first.
    return m_tree->checkedModelIds();
}

} // namespace KSUI
