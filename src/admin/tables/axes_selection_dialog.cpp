/*
 * Shows column names as a check list and gives back the ticked ones; two helpers turn such lists
 * into one text and back. The constructor puts one row per name into an item model, the view
 * changes the check states there and selectedAxes() reads them. Since the model belongs to the
 * dialog, the choice can still be read after the dialog has closed.
 */
#include "admin/tables/axes_selection_dialog.h"

#include <QDialogButtonBox>
#include <QListView>
#include <QPushButton>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace KSUI {

// Empty parts are kept: "a;;b" gives "a", "" and "b", and an empty text gives a list with one
// empty name, not an empty list.
QStringList splitAxes(const QString& text)
{
    return text.split(QLatin1Char(';'));
}

// splitAxes() gets the same list back provided it is not empty and no name contains a semicolon.
QString joinAxes(const QStringList& axes)
{
    return axes.join(QLatin1Char(';'));
}

AxesSelectionDialog::AxesSelectionDialog(const QStringList& columns, const QStringList& ticked,
                                         QWidget* parent)
    : QDialog(parent), m_verticalLayout(new QVBoxLayout(this)), m_axesList(new QListView(this)),
      m_buttonBox(new QDialogButtonBox(this)), m_model(new QStandardItemModel(this))
{
    setWindowFlags(windowFlags() | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint);
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("axes_selection_dialog"));
    resize(400, 300);
    m_verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    m_axesList->setObjectName(QStringLiteral("axesList"));
    m_axesList->setUniformItemSizes(false);
    m_verticalLayout->addWidget(m_axesList);
    m_buttonBox->setObjectName(QStringLiteral("buttonBox"));
    m_buttonBox->setOrientation(Qt::Horizontal);
    m_buttonBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    m_verticalLayout->addWidget(m_buttonBox);
    setWindowTitle(tr("Axes Selection"));
    connect(m_buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    m_buttonBox->button(QDialogButtonBox::Cancel)->setText(tr("Cancel"));

    for (const QString& name : columns) {
        auto* item = new QStandardItem(name);
        item->setCheckable(true);
        // Replaces the item's default flags; without ItemIsEditable a name can be ticked but not
        // renamed.
        item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
        // A ticked name that matches no column exactly, case included, gets no row and is
        // therefore missing from selectedAxes().
        if (ticked.contains(name, Qt::CaseSensitive))
            item->setCheckState(Qt::Checked);
        m_model->appendRow(item);
    }
    m_axesList->setModel(m_model);
}

QStringList AxesSelectionDialog::selectedAxes() const
{
    QStringList names;
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const QModelIndex index = m_model->index(row, 0);
        if (index.data(Qt::CheckStateRole).value<Qt::CheckState>() == Qt::Checked)
            names << index.data(Qt::DisplayRole).toString();
    }
    return names;
}

} // namespace KSUI
