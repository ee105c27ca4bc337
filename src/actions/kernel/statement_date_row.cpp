/*
 * Lets the user pick a table and one of its columns and mirrors both into a TableColumnRef. The
 * owner calls load first and connectColumn afterwards; from then on every change of the column
 * combo reaches the reference. Choosing a table resets the reference and refills the columns, and
 * refresh replays that step on a new table list.
 */
#include "actions/kernel/statement_date_row.h"

#include "actions/kernel/kernel_panel.h"
#include "admin/tables/stored_tables.h"
#include "admin/tables/table_combo_models.h"
#include "admin/tables/table_data_dialog.h"
#include "core/app_context.h"
#include "core/error/error_manager.h"
#include "model/compartment/table_column_ref.h"
#include "model/database/table.h"
#include "ui/kit/widgets/copy_paste_combo_box.h"
#include "ui/kit/widgets/model_name_line_edit.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>

namespace KSUI {

namespace {

} // namespace

StatementDateRow::StatementDateRow(KS::TableColumnRef* ref, const QString& tableLabel,
                                   CopyPasteComboBox* tableCombo, QGridLayout* grid, QWidget* panel)
    : QObject(panel), m_ref(ref), m_table(tableCombo), m_column(new QComboBox(panel)),
      m_data(new TableDataButton(panel))
{
    grid->addWidget(new QLabel(tableLabel, panel), 8, 0);
    grid->addWidget(m_table, 8, 1);
    grid->addWidget(m_data, 8, 2);
    grid->addWidget(new QLabel(tr("Source Column"), panel), 8, 3);
    grid->addWidget(m_column, 8, 4);
    // The data button follows every text change, including those made by load and refresh. The
    // reset of the reference hangs on textActivated, which only the user triggers, so showing a
    // stored table does not wipe its column.
    connect(m_table, &QComboBox::currentTextChanged, m_data, &TableDataButton::setTableName);
    connect(m_table, &QComboBox::textActivated, this, &StatementDateRow::onTableActivated);
}

void StatementDateRow::load()
{
    const QString name = m_ref->Table;
    if (name.isEmpty())
        return;
    const KS::Table* table = cachedTable(name);
    if (!table) {
        KS::AppContext::errorManager()->reportWarning(
            tr("Unknown statement date table"),
            tr("Statement date table %1 does not exist in database").arg(name));
        m_ref->Table.clear();
        return;
    }
    m_table->setCurrentText(name);
    const QStringList columns = table->distinctColumnNames();
    // Filling the empty combo selects its first entry. With columns A, B, C and C stored, a combo
    // already connected would overwrite C with A before the test below reads it.
    m_column->addItems(columns);
    if (columns.contains(m_ref->Column))
        m_column->setCurrentText(m_ref->Column);
    else
        KS::AppContext::errorManager()->reportWarning(
            tr("Unknown column name for statement date table"),
            tr("Column %1 does not exist in statement date table %2").arg(m_ref->Column, name));
}

void StatementDateRow::connectColumn()
{
    connect(m_column, &QComboBox::currentTextChanged, this,
            [this](const QString& text) { m_ref->Column = text; });
}

void StatementDateRow::onTableActivated(const QString& text)
{
    // An unknown table leaves both names empty. For a known one, addItems selects the first
    // column, and the connection made by connectColumn stores its name.
    m_column->clear();
    m_ref->Table.clear();
    m_ref->Column.clear();
    if (const KS::Table* table = cachedTable(text)) {
        m_ref->Table = text;
        m_column->addItems(table->distinctColumnNames());
    }
}

void StatementDateRow::refresh()
{
    // Both texts are saved before the list and the columns are replaced. If the old column is
    // gone, the last call finds no match and the first column stays chosen.
    const QString tableText = m_table->currentText();
    const QString columnText = m_column->currentText();
    static_cast<TableComboBoxItemModel*>(m_table->model())->setTables(cachedClientTables());
    m_table->setCurrentText(tableText);
    onTableActivated(tableText);
    m_column->setCurrentText(columnText);
}

void installVariablesMenu(ModelNameLineEdit* edit, const std::function<void(QMenu*)>& addSections)
{
    edit->setContextMenuHandler([edit, addSections](const QPoint& pos) {
        // Each opening creates a new menu that belongs to this handler; exec blocks until it
        // closes, and then it is deleted.
        QMenu* menu = edit->createStandardContextMenu();
        addSections(menu);
        menu->exec(edit->mapToGlobal(pos));
        menu->deleteLater();
    });
}

void insertVariableAt(ModelNameLineEdit* edit, const QString& variable)
{
    edit->insert(QStringLiteral("[[%1]]").arg(variable));
}

} // namespace KSUI
