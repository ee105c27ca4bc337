/*
 * Compares the column names of a table with the axes of a compartment and shows the result as two
 * columns side by side. The model works out its rows once, in its constructor, and afterwards only
 * serves them with a background colour. The dialog puts a sorting proxy between model and view, so
 * clicking a header reorders the display and leaves the built rows alone.
 */
#include "actions/compartments/axes_column_match_dialog.h"

#include "core/number/units.h"
#include "model/action/action_config.h"

#include <QBrush>
#include <QColor>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QVBoxLayout>

namespace KSUI {

// Builds the rows in three groups: matches, columns without an axis, axes without a column.
// Columns A, B, C against axes B, D give (B, B), (A, empty), (C, empty), (empty, D).
AxesColumnMatchModel::AxesColumnMatchModel(const KS::Table& table, const KS::Compartment& compartment,
                                           const KS::ActionConfigWithKernel* config, QObject* parent)
    : QAbstractTableModel(parent), m_table(table), m_compartment(compartment), m_config(config)
{
    // Matched names first, in the table's column order, each once.
    const QStringList columns = m_table.columnNames();
    // Also serves as the filter for the two later groups, so it must be complete before they are
    // built.
    QStringList common;
    for (const QString& name : columns)
        if (m_compartment.axes.contains(name) && !common.contains(name))
            common << name;
    for (const QString& name : common)
        m_rows.push_back({name, name});
    for (const QString& name : columns)
        if (!common.contains(name))
            m_rows.push_back({name, QString()});
    for (const QString& axis : m_compartment.axes)
        if (!common.contains(axis))
            m_rows.push_back({QString(), axis});
}

int AxesColumnMatchModel::rowCount(const QModelIndex& parent) const
{
    // A table: no row has children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int AxesColumnMatchModel::columnCount(const QModelIndex& parent) const
{
    // Column 0 is the table's side, column 1 the compartment's.
    return parent.isValid() ? 0 : 2;
}

QVariant AxesColumnMatchModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const QPair<QString, QString>& row = m_rows[size_t(index.row())];
    if (role == Qt::DisplayRole)
        return index.column() == 0 ? row.first : row.second;
    if (role == Qt::BackgroundRole) {
        // Tested before the match, so a matched column also found in DiffusionAxis gets the blue
        // tint, not the yellow one. Without a configuration only the match counts. The tint covers
        // both cells, as the index's column is not looked at.
        if (m_config && m_config->AffectationRuleTable.DiffusionAxis.contains(row.first, Qt::CaseSensitive))
            return QBrush(QColor(QStringLiteral("#daf1f9")));
        // A one-sided row pairs a name with an empty string, so it does not compare equal.
        if (row.first == row.second)
            return QBrush(QColor(255, 241, 172));
    }
    return {};
}

QVariant AxesColumnMatchModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Row headers get no text; the dialog hides them as well.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    if (section == 0)
        return (m_table.type == KS::TableTypeTable ? tr("Table : %1") : tr("View : %1")).arg(m_table.name);
    if (section == 1)
        return tr("Compartment : %1").arg(KS::displayName(m_compartment, false));
    return {};
}

AxesColumnMatchDialog::AxesColumnMatchDialog(const KS::Table& table, const KS::Compartment& compartment,
                                             const KS::ActionConfigWithKernel* config, QWidget* parent)
    : QDialog(parent), m_verticalLayout(new QVBoxLayout(this)), m_tableView(new QTableView(this)),
      m_buttonBox(new QDialogButtonBox(QDialogButtonBox::Ok, this)),
      m_model(new AxesColumnMatchModel(table, compartment, config, this))
{
    setMinimumSize(KS::scaleFrom96Dpi(400), KS::scaleFrom96Dpi(400));
    setWindowFlags(windowFlags() | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint);
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("AxesColumnMatchDialog"));
    resize(400, 300);
    setSizeGripEnabled(true);
    m_verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    m_tableView->setObjectName(QStringLiteral("tableView"));
    m_buttonBox->setObjectName(QStringLiteral("buttonBox"));
    m_verticalLayout->addWidget(m_tableView);
    m_verticalLayout->addWidget(m_buttonBox);
    setWindowTitle(tr("Match"));

    auto* proxy = new QSortFilterProxyModel(this);
    proxy->setSourceModel(m_model);
    // Orders names regardless of case: "axis" sorts before "Zone", which a case-sensitive
    // comparison would reverse.
    proxy->setSortCaseSensitivity(Qt::CaseInsensitive);
    m_tableView->setModel(proxy);
    m_tableView->verticalHeader()->hide();
    m_tableView->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_tableView->horizontalHeader()->setStretchLastSection(true);
    m_tableView->setSelectionMode(QAbstractItemView::NoSelection);
    // Turning this on sorts at once by the header's current section, which is why the indicator
    // and the proxy are reset afterwards and not before.
    m_tableView->setSortingEnabled(true);
    // Sorting is offered, but the rows open in their built order.
    m_tableView->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    // Column -1 makes the proxy return to the source order, so the matches open on top.
    proxy->sort(-1);
    m_tableView->grabGesture(Qt::TapAndHoldGesture);
    // OK only closes the dialog; there is no result to store.
    connect(m_buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
}

} // namespace KSUI
