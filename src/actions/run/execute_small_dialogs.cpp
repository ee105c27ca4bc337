/*
 * Builds the smaller run-confirmation dialogs, which ask for a statement date and, depending on
 * the action, a diagnostic mode or a choice of rows. Each constructor calls buildLayout(), and
 * createContentWidget() fills the widgets from the prepared action. On acceptance storeToAction()
 * writes their values back, after the date check in the two dialogs that have one.
 */
#include "actions/run/execute_small_dialogs.h"

#include "actions/models/kernel_models.h"
#include "core/app_context.h"
#include "core/error/error_manager.h"
#include "core/number/units.h"
#include "model/action/combined_actions.h"
#include "model/action/integration_actions.h"
#include "ui/kit/filters/filterable_header_view.h"
#include "ui/kit/filters/generic_filter_proxy_model.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>

namespace KSUI {

namespace {

const QString kDateFormat = QStringLiteral("dd/MM/yyyy");

void queueRefusal(const QString& text)
{
    KS::AppContext::errorManager()->addMessage(text, KS::ErrorKindClient, false);
}

// The prepared date, shown and fixed; without one, today's date to choose.
QDateEdit* statementDateEdit(const QDate& prepared, QWidget* parent)
{
    // A disabled editor still returns its date, so storing the dialog writes the prepared date
    // back to the action.
    auto* edit = new QDateEdit(parent);
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(kDateFormat);
    if (prepared.isValid()) {
        edit->setDate(prepared);
        edit->setEnabled(false);
    } else {
        edit->setDate(QDate::currentDate());
    }
    return edit;
}

} // namespace

ExecuteCombinedDialog::ExecuteCombinedDialog(KS::CKsActionCombined* action, QWidget* parent)
    : ExecuteActionDialog(action, parent)
{
    // Called here and not in the base constructor, where a virtual call would not reach this
    // class's createContentWidget().
    buildLayout();
}

QWidget* ExecuteCombinedDialog::createContentWidget(QWidget* parent)
{
    auto* content = new QWidget(parent);
    auto* grid = new QGridLayout(content);
    grid->addWidget(new QLabel(tr("Statment Date"), content), 0, 0);
    m_date = statementDateEdit(action()->statementDate(), content);
    grid->addWidget(m_date, 0, 1);
    // The empty row below takes the spare height and keeps the date at the top.
    grid->setRowStretch(1, 1);
    return content;
}

bool ExecuteCombinedDialog::validateInput()
{
    if (!m_date->date().isValid()) {
        queueRefusal(tr("Empty statment date"));
        return false;
    }
    return true;
}

void ExecuteCombinedDialog::storeToAction()
{
    action()->setStatementDate(m_date->date());
}

ExecuteIntegrationDialog::ExecuteIntegrationDialog(KS::CKsActionIntCamp* action, QWidget* parent)
    : ExecuteActionDialog(action, parent), m_integration(action)
{
    // m_integration is set before this call because createContentWidget() reads the dates from it.
    buildLayout();
    // One date and one check box: the dialog is as large as they need, wide enough for its title.
    setMinimumSize(0, 0);
    // Measured after buildLayout(), since the size hint depends on the content. A title 300 pixels
    // wide asks for 300 plus the scaled margin, and the larger of that and the content's own width
    // wins.
    const int titleWidth = fontMetrics().horizontalAdvance(windowTitle()) + KS::scaleFrom96Dpi(120);
    resize(qMax(sizeHint().width(), titleWidth), sizeHint().height());
}

QWidget* ExecuteIntegrationDialog::createContentWidget(QWidget* parent)
{
    auto* content = new QWidget(parent);
    auto* grid = new QGridLayout(content);
    grid->addWidget(new QLabel(tr("Statment Date"), content), 0, 0);
    m_dates = new QComboBox(content);
    // The list is read backwards, so the latest date comes first only if the action keeps its
    // dates in ascending order. March, April, May shows May, April, March, with May selected
    // because a combo selects the first item added.
    const std::vector<QDate>& candidates = m_integration->availableStatementDates();
    if (candidates.empty()) {
        const QDate prepared = m_integration->statementDate();
        // With no candidates the prepared date is the single, locked entry. An invalid one gives
        // an empty text, which validateInput() refuses.
        m_dates->addItem(prepared.isValid() ? prepared.toString(kDateFormat) : QString(), prepared);
        m_dates->setEnabled(false);
    } else {
        // The latest date first.
        for (auto it = candidates.rbegin(); it != candidates.rend(); ++it)
            m_dates->addItem(it->toString(kDateFormat), *it);
    }
    grid->addWidget(m_dates, 0, 1);
    m_diagnostic = new QCheckBox(tr("Diagnostic"), content);
    grid->addWidget(m_diagnostic, 1, 0, 1, -1);
    grid->setColumnStretch(1, 1);
    return content;
}

bool ExecuteIntegrationDialog::validateInput()
{
    // The text is tested, since an entry without a valid date has an empty one; an empty combo
    // gives the same result.
    if (m_dates->currentText().isEmpty()) {
        queueRefusal(tr("strKsSelectDateArrete"));
        return false;
    }
    return true;
}

void ExecuteIntegrationDialog::storeToAction()
{
    m_integration->setDiagMode(m_diagnostic->isChecked());
    // The date comes from the item data, so the displayed format is never parsed back.
    m_integration->setStatementDate(m_dates->currentData().toDate());
}

ExecuteOpenCloseQst::ExecuteOpenCloseQst(KS::CKsActionOpenCloseQst* action, QWidget* parent)
    : ExecuteActionDialog(action, parent), m_openClose(action)
{
    // m_openClose must be set by now: createContentWidget() takes the date and the rows from it.
    buildLayout();
}

QWidget* ExecuteOpenCloseQst::createContentWidget(QWidget* parent)
{
    setMinimumSize(800, 600);
    auto* content = new QWidget(parent);
    auto* grid = new QGridLayout(content);
    grid->addWidget(new QLabel(tr("Statment Date"), content), 0, 0);
    m_date = statementDateEdit(m_openClose->statementDate(), content);
    grid->addWidget(m_date, 0, 1);

    m_table = new QTableView(content);
    m_table->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_table->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_table->grabGesture(Qt::TapAndHoldGesture);
    // The model holds the unfiltered rows and the proxy filters and sorts them for the view, so
    // storeToAction() can take the rows from the model whatever filter is set.
    m_kernel = new SmallKernelModel(m_openClose->kernel(), this);
    m_proxy = new CGenericFilterProxyModel(this);
    m_proxy->setDynamicSortFilter(true);
    m_proxy->setFilterCaseSensitivity(Qt::CaseInsensitive);
    m_proxy->setSourceModel(m_kernel);
    auto* header = new FilterableHeaderView(Qt::Horizontal, m_table);
    m_table->setHorizontalHeader(header);
    m_table->setModel(m_proxy);
    m_table->setSortingEnabled(true);
    m_table->sortByColumn(0, Qt::AscendingOrder);
    // The columns share the width of the table evenly; there are no row editors here that need
    // room of their own.
    header->setSectionResizeMode(QHeaderView::Stretch);
    connect(header, &FilterableHeaderView::filterUpdated, m_proxy, &CGenericFilterProxyModel::updateFilter);
    connect(header, &FilterableHeaderView::checkboxTriggered, m_kernel,
            &SmallKernelModel::updateGlobalCheckState);
    grid->addWidget(m_table, 1, 0, 1, 2);
    return content;
}

QStringList ExecuteOpenCloseQst::configurationWarnings() const
{
    // The server decides what a run without rows opens or closes.
    if (m_openClose->kernel().empty())
        return {tr("Empty kernel")};
    return {};
}

void ExecuteOpenCloseQst::storeToAction()
{
    m_openClose->setStatementDate(m_date->date());
    // Replaces the action's rows with those of the model, including the ticks set through the
    // header's check box.
    m_openClose->kernel() = m_kernel->sets();
}

} // namespace KSUI
