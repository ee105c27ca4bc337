/*
 * Opens a window on the rows of one client table, and provides the button that launches it.
 * TableDataButton checks its name against the cached table list, then runs a modal
 * TableDataDialog. The dialog pulls rows through pullTableData into a TableDataModel, which a
 * filter proxy sorts and filters for the view. Validate replaces the data inside that same model,
 * so the proxy, view and header stay connected.
 */
#include "admin/tables/table_data_dialog.h"

#include "admin/icons/admin_resources.h"
#include "admin/tables/table_data_model.h"
#include "core/app_context.h"
#include "core/error/error_manager.h"
#include "core/number/units.h"
#include "model/vault/data_vault.h"
#include "ui/kit/filters/filterable_header_view.h"
#include "ui/kit/filters/generic_filter_proxy_model.h"
#include "ui/kit/widgets/resize_table_wrapper_widget.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>

#include <climits>

namespace KSUI {

namespace {

// Without a vault the result is empty, so the dialog still opens, with no rows.
KS::ViewTableData pullTableData(const QString& tableName, int lineCount)
{
    if (!KS::hasDataVault())
        return KS::ViewTableData();
    return KS::dataVault().tableData(tableName, lineCount);
}

} // namespace

TableDataDialog::TableDataDialog(const QString& tableName, int lineCount, QWidget* parent,
                                 Qt::WindowFlags flags)
    : QDialog(parent, flags), m_tableName(tableName)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("TableDataDialog"));
    resize(442, 336);
    setSizeGripEnabled(true);
    // setMinimumSize enlarges a smaller window, so the size set above gives way wherever the
    // scaled minimum exceeds it.
    setMinimumSize(KS::scaleSizeFrom96Dpi(800, 600));
    setWindowFlags(windowFlags() | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint);

    auto* horizontalLayout_2 = new QHBoxLayout(this);
    horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
    auto* verticalLayout = new QVBoxLayout();
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    auto* horizontalLayout = new QHBoxLayout();
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    m_lineCountLabel = new QLabel(tr("Number of lines displayed"), this);
    m_lineCountLabel->setObjectName(QStringLiteral("lineCountLabel"));
    m_lineCount = new QSpinBox(this);
    m_lineCount->setObjectName(QStringLiteral("lineCount"));
    // The range must come before the value: a new spin box stops at 99, so a line count of 100
    // would be cut to 99.
    m_lineCount->setRange(0, INT_MAX);
    m_lineCount->setValue(lineCount);
    m_validateBtn = new QPushButton(tr("Validate"), this);
    m_validateBtn->setObjectName(QStringLiteral("validateBtn"));
    horizontalLayout->addWidget(m_lineCountLabel);
    horizontalLayout->addWidget(m_lineCount);
    horizontalLayout->addWidget(m_validateBtn);
    horizontalLayout->addStretch(1);
    m_tableWrapper = new ResizeTableWrapperWidget(this);
    m_tableWrapper->setObjectName(QStringLiteral("tableWrapper"));
    m_buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    m_buttonBox->setObjectName(QStringLiteral("buttonBox"));
    verticalLayout->addLayout(horizontalLayout);
    verticalLayout->addWidget(m_tableWrapper, 1);
    verticalLayout->addWidget(m_buttonBox);
    horizontalLayout_2->addLayout(verticalLayout);
    setTabOrder(m_lineCount, m_validateBtn);
    setTabOrder(m_validateBtn, m_tableWrapper);

    // The count is read back from the spin box, so a negative argument has already become 0 here.
    m_model = new TableDataModel(pullTableData(m_tableName, m_lineCount->value()), this);
    updateTitle();

    // Sorting and filtering work on the rows already pulled; neither asks the server for more.
    m_proxy = new CGenericFilterProxyModel(this);
    m_proxy->setSourceModel(m_model);
    m_proxy->setDynamicSortFilter(true);
    m_proxy->setFilterCaseSensitivity(Qt::CaseInsensitive);

    m_view = new QTableView();
    m_header = new FilterableHeaderView(Qt::Horizontal, m_view);
    m_view->setModel(m_proxy);
    m_view->setHorizontalHeader(m_header);
    m_view->setSortingEnabled(true);
    // After the header is in place: a new header's indicator says descending.
    m_view->sortByColumn(0, Qt::AscendingOrder);
    m_view->verticalHeader()->hide();
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->grabGesture(Qt::TapAndHoldGesture);
    m_tableWrapper->setTable(m_view);

    // Changing the number alone pulls nothing; the new count is read when Validate is clicked.
    connect(m_validateBtn, &QPushButton::clicked, this, &TableDataDialog::updateData);
    connect(m_buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_header, &FilterableHeaderView::filterUpdated, m_proxy, &CGenericFilterProxyModel::updateFilter);
}

void TableDataDialog::updateData()
{
    // The title is built from the model's data, so the model has to be refilled first.
    m_model->setTableData(pullTableData(m_tableName, m_lineCount->value()));
    updateTitle();
}

void TableDataDialog::updateTitle()
{
    const KS::ViewTableData& data = m_model->tableData();
    // Counts the lines held by the model, not those left by the filter: 100 lines pulled out of a
    // total of 2500 give "name 100/2500".
    setWindowTitle(QStringLiteral("%1 %2/%3").arg(m_tableName).arg(data.lines.size()).arg(data.total));
}

TableDataButton::TableDataButton(QWidget* parent) : QToolButton(parent)
{
    // The resources are initialised before the icon is looked up by its resource path.
    initAdminResources();
    static const QIcon icon(QStringLiteral(":/icons/search"));
    setIcon(icon);
    setToolTip(tr("Show the table's data"));
    // Reacts to pressed, so the dialog opens as the button goes down, not on its release.
    connect(this, &QToolButton::pressed, this, &TableDataButton::triggerDialog);
}

void TableDataButton::setTableName(const QString& name)
{
    m_tableName = name;
}

void TableDataButton::triggerDialog()
{
    if (m_tableName.isEmpty())
        return;
    // The picker's text is typed freely: only a table of the cached list goes to the server.
    const std::vector<KS::Table>* tables =
        KS::hasDataVault() ? &KS::dataVault().dbTables(false).tables : nullptr;
    // A missing vault leaves the pointer null and ends in the same warning as an unknown name; the
    // null test must come first, as the lookup dereferences the pointer.
    if (!tables || KS::findTableByName(*tables, m_tableName) == tables->end()) {
        KS::AppContext::errorManager()->reportWarning(
            tr("Table data"), tr("\"%1\" is not a table of the client database.").arg(m_tableName), this);
        return;
    }
    // Starts with 100 lines. The dialog can live on the stack because exec returns only once it is
    // closed.
    TableDataDialog dialog(m_tableName, 100, nullptr, Qt::WindowFlags());
    dialog.exec();
}

} // namespace KSUI
