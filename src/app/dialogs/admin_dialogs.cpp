/*
 * Offers a check list from which the user picks models, and keeps the one set of administration
 * hooks the program shares. The dialog turns its checked rows back into model ids by position,
 * while the hooks are stored by setAdminDialogHooks and read through adminDialogHooks.
 */
#include "app/dialogs/admin_dialogs.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

namespace {
QDialogButtonBox* addButtons(QDialog* dialog, QVBoxLayout* layout, QDialogButtonBox::StandardButtons buttons)
{
    auto* box = new QDialogButtonBox(buttons, dialog);
    QObject::connect(box, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(box, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    layout->addWidget(box);
    return box;
}
} // namespace

namespace KSUI {

ImportChoiceDialog::ImportChoiceDialog(const KS::PrepareImportCommand::ModelInfoList& models, QWidget* parent)
    : QDialog(parent), m_models(models)
{
    setWindowTitle(tr("Choose templates to import"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(
        tr("These templates are already in your instance.<br>Select the ones you want to update."), this));
    m_list = new QListWidget(this);
    // Rows are appended in the order of m_models, and selectedModelIds() relies on row i being
    // m_models[i]: sorting or filtering the list would return the wrong ids.
    for (const auto& model : m_models) {
        auto* item = new QListWidgetItem(model.projectName + QStringLiteral(" / ") + model.name, m_list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    layout->addWidget(m_list);
    addButtons(this, layout, QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
}

std::vector<qint64> ImportChoiceDialog::selectedModelIds() const
{
    std::vector<qint64> out;
    // With ids 7, 9 and 12 and rows 0 and 2 checked, the result is {7, 12}; with nothing checked
    // it is empty.
    for (int i = 0; i < m_list->count() && i < int(m_models.size()); ++i) {
        if (m_list->item(i)->checkState() == Qt::Checked)
            out.push_back(m_models[size_t(i)].id);
    }
    return out;
}

} // namespace KSUI

namespace KS {

namespace {
AdminDialogHooks& hooks()
{
    // Built on first use with every hook empty. Calling an empty std::function throws, so callers
    // test a hook first.
    static AdminDialogHooks installed;
    return installed;
}
} // namespace

void setAdminDialogHooks(AdminDialogHooks installed)
{
    // Replaces the whole set: a hook left empty in the new one is not kept from the old.
    hooks() = std::move(installed);
}

const AdminDialogHooks& adminDialogHooks()
{
    return hooks();
}

} // namespace KS
