/*
 * Creates or edits a trigger: its name and description, the source action and filters that feed
 * it, and the actions it starts. Both constructors settle which trigger is being edited before
 * buildUi() reads it to fill the widgets. Choices of source action, tables, columns and axes are
 * written into the trigger as they are made, while the name, description and user are stored by
 * validateAndStore() when OK is pressed. The axes on offer depend on the source action and on the
 * triggered actions that take filters, so refreshDiffusionAxes() recomputes them and drops ticks
 * that no longer apply. Table names are checked against the cached table list, which the refresh
 * button reloads.
 */
#include "actions/triggers/edit_trigger_dialog.h"

#include "actions/kernel/kernel_panel.h"
#include "actions/models/sequence_entry_model.h"
#include "admin/tables/db_table_pickers.h"
#include "admin/tables/stored_tables.h"
#include "admin/tables/table_combo_models.h"
#include "admin/tables/table_data_dialog.h"
#include "core/app_context.h"
#include "core/error/error_manager.h"
#include "core/number/units.h"
#include "model/action/ks_action.h"
#include "model/commands/model_view_commands.h"
#include "model/database/table.h"
#include "model/model/ks_model.h"
#include "model/project/ks_project.h"
#include "model/trigger/ks_trigger.h"
#include "model/vault/data_vault.h"
#include "protocol/commands/list_commands.h"
#include "protocol/session/session_manager.h"
#include "protocol/user/ks_user.h"
#include "ui/kit/widgets/copy_paste_combo_box.h"
#include "ui/kit/widgets/right_aligned_label.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace KSUI {

// Collects the texts in row order. The null test sits in the loop condition, so a missing model
// gives an empty list. Partially checked items do not count as checked.
QStringList checkedItemTexts(const QStandardItemModel* model)
{
    QStringList out;
    for (int row = 0; model && row < model->rowCount(); ++row) {
        const QStandardItem* item = model->item(row);
        if (item && item->checkState() == Qt::Checked)
            out << item->text();
    }
    return out;
}

namespace {

QSet<QString> axisSet(const QStringList& list)
{
    return QSet<QString>(list.cbegin(), list.cend());
}

// A tab, a line break or a NUL would add a field to the request.
bool holdsFieldBreak(const QString& text)
{
    for (const QChar c : text) {
        // Besides the ASCII characters this refuses the Unicode line separator, paragraph
        // separator and next line control, which also count as line breaks. A name such as "a",
        // tab, "b" is refused, while ordinary spaces pass.
        if (c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar(0) ||
            c == QChar(0x2028) || c == QChar(0x2029) || c == QChar(0x85))
            return true;
    }
    return false;
}

// The statement date table and column of one tab, with its data button, on a grid row.
QHBoxLayout* triggerDateRow(CopyPasteComboBox* table, TableDataButton* data, QComboBox* column,
                            QWidget* parent)
{
    // Created without a parent: the grid that receives the row through addLayout() takes ownership
    // of it. The two combo boxes share the free width equally.
    auto* row = new QHBoxLayout();
    row->addWidget(table, 1);
    row->addWidget(data);
    auto* label = new QLabel(CDlgEditTrigger::tr("Source column"), parent);
    row->addWidget(label, 0, Qt::AlignVCenter);
    row->addWidget(column, 1);
    return row;
}

} // namespace

// Builds a trigger that the dialog owns until takeTrigger() is called. The model and the axis
// records are set before buildUi(), which reads them to fill the action list and the default name.
CDlgEditTrigger::CDlgEditTrigger(int type, KS::CKsModel* model, QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags), m_ownTrigger(std::make_unique<KS::CKsTrigger>(0, type))
{
    setWindowState(Qt::WindowMaximized);
    setWindowTitle(tr("New Trigger Configuration"));
    m_trigger = m_ownTrigger.get();
    m_trigger->setModel(model);
    m_trigger->setModelId(model ? model->id() : 0);
    const qint64 projectId = model ? model->projectId() : 0;
    // Without a current logon or a project id there is nothing to ask the server. In that case, as
    // after a failed command, the trigger keeps no fetched axis records and the dialog still
    // opens.
    if (m_logon.isCurrent() && projectId > 0) {
        KS::CKsCommandGetActionsDiffusionAxisList command(projectId);
        if (command.exec(m_logon.session(), true, -1) && command.isOk())
            m_trigger->setActionDiffusionAxes(KS::diffusionAxesFromCommand(command).items);
    }
    buildUi();
    grabGesture(Qt::TapAndHoldGesture);
}

// Works directly on the caller's trigger without taking ownership, so that object must outlive the
// dialog.
CDlgEditTrigger::CDlgEditTrigger(KS::CKsTrigger* trigger, QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags), m_trigger(trigger)
{
    setWindowState(Qt::WindowMaximized);
    setWindowTitle(tr("Edit trigger : %1").arg(trigger ? trigger->name() : QString()));
    // A null trigger is replaced by an empty one owned by the dialog, so the code that builds the
    // widgets can use m_trigger without testing it.
    if (!m_trigger) {
        m_ownTrigger = std::make_unique<KS::CKsTrigger>();
        m_trigger = m_ownTrigger.get();
    }
    buildUi();
    grabGesture(Qt::TapAndHoldGesture);
}

// Defined here, where CKsTrigger is a complete type, because the unique_ptr member needs that to
// delete it.
CDlgEditTrigger::~CDlgEditTrigger() = default;

// Passes ownership to the caller, who must delete the trigger. It returns null when the dialog
// edits a trigger it was given, and also on a second call. The dialog goes on pointing at the
// released object, so it should not be deleted while the dialog is still in use.
KS::CKsTrigger* CDlgEditTrigger::takeTrigger()
{
    return m_ownTrigger.release();
}

void CDlgEditTrigger::buildUi()
{
    setWindowFlags(windowFlags() | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint);
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout();
    grid->setColumnStretch(1, 1);
    m_name = new QLineEdit(this);
    m_description = new QLineEdit(this);
    grid->addWidget(new QLabel(tr("Name"), this), 0, 0);
    grid->addWidget(m_name, 0, 1);
    grid->addWidget(new QLabel(tr("Description"), this), 1, 0);
    grid->addWidget(m_description, 1, 1);
    layout->addLayout(grid);
    QString name = m_trigger->name();
    if (name.isEmpty()) {
        // An unnamed trigger gets a proposal made of its type name and its model's name. Both go
        // into one arg() call, so a model name that happens to contain "%1" is kept as it is and
        // not replaced in a second pass.
        name = QStringLiteral("%1 %2").arg(KS::CKsTrigger::typeName(m_trigger->type()),
                                           m_trigger->model() ? m_trigger->model()->name() : QString());
    }
    m_name->setText(name);
    m_description->setText(m_trigger->description());

    m_tabs = new QTabWidget(this);
    m_tabs->addTab(buildInputTab(), tr("Input"));
    m_tabs->addTab(buildOutputTab(), tr("Output"));
    layout->addWidget(m_tabs, 1);

    auto* bottom = new QHBoxLayout();
    m_refresh = new QToolButton(this);
    m_refresh->setIcon(QIcon(QStringLiteral(":/images/refresh_icon_black")));
    m_refresh->setToolTip(tr("refresh database table list"));
    bottom->addWidget(m_refresh, 0, Qt::AlignLeft);
    m_buttonBox = new QDialogButtonBox(Qt::Horizontal, this);
    // OK is added only for users with at least the developer privilege. Others, or a session
    // without a user, get Cancel alone and can look at the settings but not confirm them.
    const KS::CKsUser* user = CSessionManager::instance()->currentUser();
    if (user && user->privilege() >= KS::PrivilegeDeveloper)
        m_buttonBox->addButton(QDialogButtonBox::Ok);
    m_buttonBox->addButton(QDialogButtonBox::Cancel)->setText(tr("Cancel"));
    bottom->addWidget(m_buttonBox, 1);
    layout->addLayout(bottom);

    connect(m_refresh, &QToolButton::pressed, this, &CDlgEditTrigger::onRefresh);
    connect(m_buttonBox, &QDialogButtonBox::accepted, this, &CDlgEditTrigger::onAccept);
    connect(m_buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);

    setMinimumSize(KS::scaleSizeFrom96Dpi(800, 200));
    // Done once both tabs are built, since it fills the axis list and may read the entries of the
    // action sequence. Without a source action the list simply stays empty.
    if (m_trigger->source().actionId > 0)
        refreshDiffusionAxes();
}

QWidget* CDlgEditTrigger::buildInputTab()
{
    auto* tab = new QWidget(this);
    auto* outer = new QVBoxLayout(tab);
    auto* grid = new QGridLayout();
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 8);
    outer->addLayout(grid, 1);

    m_sourceAction = new QComboBox(tab);
    // The blank first entry stands for no source action and carries id 0, which is also what
    // findData() looks for when the trigger has none.
    m_sourceAction->addItem(QString(), qint64(0));
    KS::CKsModel* model = m_trigger->model();
    if (model) {
        const QMap<KS::KsId, KS::CKsAction*>& actions = model->actions().map();
        for (auto it = actions.cbegin(); it != actions.cend(); ++it) {
            KS::CKsAction* action = it.value();
            if (action && (action->type() == 0 || action->type() == 7))
                m_sourceAction->addItem(action->name(), qint64(action->id()));
        }
    }
    // findData() gives -1 when the stored action is not among the entries, and the combo box then
    // shows no selection.
    m_sourceAction->setCurrentIndex(m_sourceAction->findData(qint64(m_trigger->source().actionId)));
    grid->addWidget(new RightAlignedLabel(tr("Source action"), tab), 0, 0);
    grid->addWidget(m_sourceAction, 0, 1);

    m_axisView = new QListView(tab);
    m_axisModel = new QStandardItemModel(this);
    m_axisView->setModel(m_axisModel);
    grid->addWidget(new RightAlignedLabel(tr("Fitlering diffusion axis"), tab), 1, 0);
    grid->addWidget(m_axisView, 1, 1);

    m_filterTable = new CopyPasteComboBox(tab);
    m_filterTable->setModel(newTableComboModel(m_filterTable));
    m_filterData = new TableDataButton(tab);
    grid->addWidget(new RightAlignedLabel(tr("Filtering values table"), tab), 2, 0);
    grid->addWidget(m_filterTable, 2, 1);
    grid->addWidget(m_filterData, 2, 2);

    m_inputDateTable = new CopyPasteComboBox(tab);
    m_inputDateTable->setModel(newTableComboModel(m_inputDateTable));
    m_inputDateData = new TableDataButton(tab);
    m_inputDateColumn = new QComboBox(tab);
    grid->addWidget(new RightAlignedLabel(tr("Filtering statement date table"), tab), 3, 0);
    grid->addLayout(triggerDateRow(m_inputDateTable, m_inputDateData, m_inputDateColumn, tab), 3, 1);
    // The axis list in row 1 takes the spare height; the combo box rows keep their natural size.
    grid->setRowStretch(1, 1);

    // Connected before the stored tables are selected below, so that the data buttons also learn
    // the initial table names.
    connect(m_filterTable, &QComboBox::currentTextChanged, m_filterData, &TableDataButton::setTableName);
    connect(m_inputDateTable, &QComboBox::currentTextChanged, m_inputDateData,
            &TableDataButton::setTableName);

    KS::ErrorManager* errors = KS::AppContext::errorManager();
    const QString filterTable = m_trigger->source().table;
    // A stored table that is missing from the cache is reported and not selected. The trigger
    // keeps the name until the user picks another table.
    if (!filterTable.isEmpty()) {
        if (cachedTable(filterTable))
            m_filterTable->setCurrentText(filterTable);
        else
            errors->reportWarning(tr("Unknown filtering values table"),
                                  tr("Filtering values table %1 does not exist in database").arg(filterTable),
                                  this);
    }
    const KS::TableColumnRef& date = m_trigger->source().statementDateColumn;
    if (!date.Table.isEmpty()) {
        const KS::Table* table = cachedTable(date.Table);
        if (!table) {
            errors->reportWarning(tr("Unknown statement date table"),
                                  tr("Statement date table %1 does not exist in database").arg(date.Table),
                                  this);
        } else {
            m_inputDateTable->setCurrentText(date.Table);
            const QStringList columns = table->columnNames();
            m_inputDateColumn->addItems(columns);
            if (columns.contains(date.Column, Qt::CaseSensitive))
                m_inputDateColumn->setCurrentText(date.Column);
            else
                errors->reportWarning(tr("Unknown column name for filtering statement date table"),
                                      tr("Column %1 does not exist in filtering statement date table %2")
                                          .arg(date.Column, date.Table),
                                      this);
        }
    }

    // The handlers that write to the trigger use signals sent only for a user's choice, so filling
    // the combo boxes from code does not overwrite the stored settings.
    connect(m_filterTable, &QComboBox::textActivated, this, [this](const QString& text) {
        // Cleared first, so choosing the blank or an unknown table leaves the trigger without a
        // filter table instead of with the previous one.
        m_trigger->source().table.clear();
        if (cachedTable(text))
            m_trigger->source().table = text;
    });
    connect(m_inputDateTable, &QComboBox::textActivated, this, [this](const QString& text) {
        chooseDateTable(m_trigger->source().statementDateColumn, m_inputDateColumn, text);
    });
    connect(m_inputDateColumn, &QComboBox::textActivated, this,
            [this](const QString& text) { m_trigger->source().statementDateColumn.Column = text; });
    connect(m_sourceAction, QOverload<int>::of(&QComboBox::activated), this,
            &CDlgEditTrigger::onSourceActionChosen);
    // Rebuilds the whole set from the check marks, so it does not matter which item was clicked or
    // whether the click changed anything.
    connect(m_axisView, &QListView::clicked, this,
            [this] { m_trigger->source().diffusionAxes = axisSet(checkedItemTexts(m_axisModel)); });
    return tab;
}

void CDlgEditTrigger::onSourceActionChosen(int index)
{
    m_trigger->source().actionId = m_sourceAction->itemData(index).toLongLong();
    // Another source action may offer other axes, so the list is recomputed at once and ticks that
    // no longer fit are removed.
    refreshDiffusionAxes();
}

// Keeps a table and column pair and its column list in step. The pair is passed by reference and
// belongs to the trigger, so the choice is stored directly. A blank text clears table and column
// together, so that no column is left without a table.
void CDlgEditTrigger::chooseDateTable(KS::TableColumnRef& ref, QComboBox* columns, const QString& text)
{
    columns->clear();
    if (text.isEmpty()) {
        ref.Table.clear();
        ref.Column.clear();
        return;
    }
    const KS::Table* table = cachedTable(text);
    if (!table)
        return;
    ref.Table = text;
    ref.Column.clear();
    columns->addItems(table->columnNames());
    // Adding items from code sends no textActivated, so the first column, which the combo box now
    // shows, is stored by hand.
    if (columns->count() > 0)
        ref.Column = columns->itemText(0);
}

// Returns true when something is wrong, after telling the user, and its caller then stops. Only
// entries of type 0 are looked up by id. If the model or its project is missing, every such entry
// counts as unknown.
bool CDlgEditTrigger::reportUnknownActions()
{
    KS::CKsProject* project = m_trigger->model() ? m_trigger->model()->project() : nullptr;
    QStringList unknown;
    for (const KS::SequenceEntry& entry : m_trigger->triggeredActions()) {
        if (entry.Type == 0 && !(project && project->findAction(entry.AId)))
            unknown << QString::number(entry.AId);
    }
    if (unknown.isEmpty())
        return false;
    KS::AppContext::errorManager()->reportWarning(
        tr("Unknown Action(s)", nullptr, unknown.size()),
        tr("Unknown action for id(s) : %1", nullptr, unknown.size()).arg(unknown.join(QStringLiteral(", "))),
        this);
    return true;
}

// Offers the axes that the source action shares with the triggered actions that take filters. If
// the source has A, B and C and one filtered action has B, C and D, then B and C remain; ticks on
// A and B shrink to B alone.
void CDlgEditTrigger::refreshDiffusionAxes()
{
    m_availableAxes.clear();
    const std::vector<KS::ActionAxisSelection>& records = m_trigger->actionDiffusionAxes();
    auto recordOf = [&records](KS::KsId id) -> const KS::ActionAxisSelection* {
        for (const KS::ActionAxisSelection& record : records) {
            if (record.actionId == id)
                return &record;
        }
        return nullptr;
    };
    // If there is no record for the source action the available set stays empty, and the
    // intersection further down then removes every tick.
    if (const KS::ActionAxisSelection* source = recordOf(m_trigger->source().actionId))
        m_availableAxes = source->axes;
    // The sequence being edited in the dialog may be newer than the one in the trigger, so it is
    // copied over before its filter flags are read.
    if (m_actionsModel)
        m_trigger->triggeredActions() = m_actionsModel->entries();
    for (const KS::SequenceEntry& entry : m_trigger->triggeredActions()) {
        if (!entry.Filters)
            continue;
        // An action without a record sets no limit; treating it as having no axes would empty the
        // list.
        if (const KS::ActionAxisSelection* record = recordOf(entry.AId))
            m_availableAxes.intersect(record->axes);
    }
    // Has to come before the list is rebuilt, because the check marks are drawn from this set.
    m_trigger->source().diffusionAxes.intersect(m_availableAxes);

    m_axisModel->clear();
    // A stable order for the reader; the set has none of its own.
    QStringList axes(m_availableAxes.cbegin(), m_availableAxes.cend());
    axes.sort();
    for (const QString& axis : qAsConst(axes)) {
        auto* item = new QStandardItem(axis);
        // The flags leave out editing: the item text is read back as the axis name, so it must not
        // be changed by the user.
        item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
        item->setCheckState(m_trigger->source().diffusionAxes.contains(axis) ? Qt::Checked : Qt::Unchecked);
        m_axisModel->appendRow(item);
    }
}

void CDlgEditTrigger::onRefresh()
{
    // The dialog is disabled while the tables are loaded, so no input reaches it until the combo
    // boxes have been rebuilt.
    setEnabled(false);
    if (KS::hasDataVault())
        KS::dataVault().dbTables(true);
    refreshTableLists();
    setEnabled(true);
}

void CDlgEditTrigger::refreshTableLists()
{
    const auto reset = [](QComboBox* tableCombo, QComboBox* columnCombo) {
        // Both texts are read before the table list is replaced and put back afterwards, so a
        // refresh keeps the choice when the table still exists. Setting them from code sends no
        // textActivated, so the trigger is not written.
        const QString table = tableCombo->currentText();
        const QString column = columnCombo ? columnCombo->currentText() : QString();
        if (auto* model = qobject_cast<TableComboBoxItemModel*>(tableCombo->model()))
            model->setTables(cachedClientTables());
        tableCombo->setCurrentText(table);
        if (columnCombo)
            columnCombo->setCurrentText(column);
    };
    reset(m_outputDateTable, m_outputDateColumn);
    reset(m_inputDateTable, m_inputDateColumn);
    // The filter table has no column to go with it, hence the null column box, which the lambda
    // tests for.
    reset(m_filterTable, nullptr);
}

void CDlgEditTrigger::onAccept()
{
    // The dialog closes only when everything was stored. Otherwise it stays open, and the messages
    // added during validation are shown under one title.
    if (validateAndStore()) {
        accept();
        return;
    }
    KS::AppContext::errorManager()->reportWarnings(tr("Invalid Configuration"), this);
}

// Checks first and stores last, so a refused name or description leaves the trigger's own
// untouched. The order matters for the sequence: it is copied into the trigger before the check,
// because reportUnknownActions() reads it from there.
bool CDlgEditTrigger::validateAndStore()
{
    KS::ErrorManager* errors = KS::AppContext::errorManager();
    if (m_name->text().isEmpty()) {
        errors->addMessage(tr("Empty trigger name"), KS::ErrorKindClient, false);
        return false;
    }
    // Refused here, so that the dialog stays open on the text to mend.
    if (holdsFieldBreak(m_name->text()) || holdsFieldBreak(m_description->text())) {
        errors->addMessage(tr("The name and the description cannot hold a tab or a line break"),
                           KS::ErrorKindClient, false);
        return false;
    }
    m_trigger->triggeredActions() = m_actionsModel->entries();
    if (reportUnknownActions())
        return false;
    m_trigger->setName(m_name->text());
    m_trigger->setDescription(m_description->text());
    // With no current item the data is an invalid QVariant, which converts to 0, the same value as
    // the blank entry.
    m_trigger->source().actionId = m_sourceAction->currentData().toLongLong();
    // Read again although clicks already store the axes, because a box ticked with the keyboard
    // sends no clicked signal.
    m_trigger->source().diffusionAxes = axisSet(checkedItemTexts(m_axisModel));
    m_trigger->setUserId(m_user->currentData().toLongLong());
    return true;
}

} // namespace KSUI
