/*
 * Builds combo box models from the client's cached table list, and a widget that picks a table and
 * one of its columns. The models and the column list are filled through cachedTables(), which
 * reads the cache again on each call. A change of the table text drives the rest: it reaches the
 * data button, refills the columns and is passed on as tableChanged. Setting the table, changing
 * the filter and refreshing the tables end in the same refill, fillColumns().
 */
#include "admin/tables/db_table_pickers.h"

#include "admin/tables/table_combo_models.h"
#include "admin/tables/table_data_dialog.h"
#include "model/vault/data_vault.h"
#include "ui/kit/widgets/copy_paste_combo_box.h"
#include "ui/kit/widgets/right_aligned_label.h"

#include <QComboBox>
#include <QHBoxLayout>

namespace KSUI {

namespace {

// The cached list, loaded once when still empty; nothing without a login.
std::vector<KS::Table> cachedTables()
{
    if (!KS::hasDataVault())
        return {};
    return KS::dataVault().dbTables(false).tables;
}

} // namespace

TableComboBoxItemModel* newTableComboModel(QObject* parent)
{
    return new TableComboBoxItemModel(cachedTables(), parent);
}

TableComboBoxProxyModel* newTableOnlyComboModel(QObject* parent)
{
    auto* proxy = new TableComboBoxProxyModel(cachedTables(), false, false, parent);
    proxy->setShowTables(true);
    return proxy;
}

TableComboBoxProxyModel* newViewOnlyComboModel(QObject* parent)
{
    auto* proxy = new TableComboBoxProxyModel(cachedTables(), false, false, parent);
    proxy->setShowViews(true);
    return proxy;
}

DBTableColumnSelection::DBTableColumnSelection() : DBTableColumnSelection(tr("Table"), tr("Column")) {}

DBTableColumnSelection::DBTableColumnSelection(const QString& tableLabel, const QString& columnLabel)
    : QWidget(nullptr), m_tableCombo(new CopyPasteComboBox(this)), m_columnCombo(new QComboBox(this)),
      m_tableLabel(new RightAlignedLabel(tableLabel, this)),
      m_columnLabel(new RightAlignedLabel(columnLabel, this)), m_dataButton(new TableDataButton(this)),
      m_tableModel(newTableComboModel(this))
{
    // Short captions beside the combos: wrapping would break "E-mail" in two.
    for (QLabel* label : {static_cast<QLabel*>(m_tableLabel), static_cast<QLabel*>(m_columnLabel)}) {
        label->setWordWrap(false);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    m_tableCombo->setModel(m_tableModel);
    // With this policy the width follows the 16 characters set here and not the longest table
    // name, so long names cannot stretch the row.
    m_tableCombo->setMinimumContentsLength(16);
    m_tableCombo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_columnCombo->setMinimumContentsLength(12);
    m_columnCombo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tableLabel);
    layout->addWidget(m_tableCombo);
    layout->addWidget(m_dataButton);
    layout->addWidget(m_columnLabel);
    layout->addWidget(m_columnCombo);

    // Slots run in the order of connection, so the columns are already refilled when tableChanged
    // goes out. The model was set before these connections, so the entry it selected at first
    // fills no columns; they come with the next change or an explicit refill.
    connect(m_tableCombo, &QComboBox::currentTextChanged, m_dataButton, &TableDataButton::setTableName);
    connect(m_tableCombo, &QComboBox::currentTextChanged, this, &DBTableColumnSelection::fillColumns);
    connect(m_tableCombo, &QComboBox::currentTextChanged, this, &DBTableColumnSelection::tableChanged);
    connect(m_columnCombo, &QComboBox::currentTextChanged, this, &DBTableColumnSelection::columnChanged);
}

void DBTableColumnSelection::setTable(const QString& name)
{
    m_tableCombo->setCurrentText(name);
    // setCurrentText signals nothing when the text is already current, so the refill is also asked
    // for here. A second run after a real change keeps the selected column.
    fillColumns();
}

// The column combo is not editable: a name missing from its list leaves the selection as it was.
// Set the table before the column.
void DBTableColumnSelection::setColumn(const QString& name)
{
    m_columnCombo->setCurrentText(name);
}

QString DBTableColumnSelection::table() const
{
    return m_tableCombo->currentText();
}

QString DBTableColumnSelection::column() const
{
    return m_columnCombo->currentText();
}

// Limits the columns offered to these names, matched exactly; an empty set lifts the limit.
void DBTableColumnSelection::setColumnFilter(const QSet<QString>& columns)
{
    m_columnFilter = columns;
    fillColumns();
}

void DBTableColumnSelection::refreshTables()
{
    // Both choices are read first, because new tables in the model may move the combo to another
    // entry, and that refills the columns and loses the chosen one.
    const QString table = m_tableCombo->currentText();
    const QString column = m_columnCombo->currentText();
    m_tableModel->setTables(cachedTables());
    m_tableCombo->setCurrentText(table);
    fillColumns();
    m_columnCombo->setCurrentText(column);
}

void DBTableColumnSelection::setTableLabel(const QString& text)
{
    m_tableLabel->setText(text);
}

void DBTableColumnSelection::setColumnLabel(const QString& text)
{
    m_columnLabel->setText(text);
}

// Refills the columns of the current table, keeping the selected one if the new list has it and
// otherwise ending on the first. An empty table text leaves the old columns in place, while an
// unknown table leaves none. Signals are not blocked, so columnChanged may pass through an empty
// text and the first column before the kept one returns.
void DBTableColumnSelection::fillColumns()
{
    const QString tableText = m_tableCombo->currentText();
    if (tableText.isEmpty())
        return;
    const QString previous = m_columnCombo->currentText();
    m_columnCombo->clear();
    // Held in a local because found points into it.
    const std::vector<KS::Table> tables = cachedTables();
    const auto found = KS::findTableByName(tables, tableText);
    if (found == tables.end())
        return;
    // Column order kept, each name once.
    QSet<QString> seen;
    QStringList names;
    // With the filter {A, C}, the columns A, B, A, C become A, C.
    for (const QString& name : found->columnNames()) {
        if (seen.contains(name) || (!m_columnFilter.isEmpty() && !m_columnFilter.contains(name)))
            continue;
        seen.insert(name);
        names << name;
    }
    m_columnCombo->addItems(names);
    m_columnCombo->setCurrentText(previous);
}

} // namespace KSUI
