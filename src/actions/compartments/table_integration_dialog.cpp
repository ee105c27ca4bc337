/*
 * Builds the form for one destination table, fills it from the stored settings, checks the input
 * and writes it back. The constructor creates the widgets, copies the table, fills the combos,
 * connects the signals and only then sets the saved values, so the handlers react to those too.
 * Closing with OK passes through done, which keeps the dialog open as long as validate refuses the
 * input. The opener then calls storeToTable, which reads the widgets rather than the copy. An
 * integrationType of 0 means pivot, and other values are treated as key fields.
 */
#include "actions/compartments/table_integration_dialog.h"

#include "actions/models/models_resources.h"
#include "admin/tables/axes_selection_dialog.h"
#include "admin/tables/stored_tables.h"
#include "admin/tables/table_combo_models.h"
#include "admin/tables/table_data_dialog.h"
#include "core/app_context.h"
#include "core/error/error_manager.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace KSUI {

namespace {

// Looks the text up under a fixed context name, since a free function has no tr of its own. The
// strings passed from buildForm must therefore be listed under exactly this context in the
// translation files.
QString form(const char* text)
{
    return QCoreApplication::translate("TableIntegrationDialog", text);
}

QFrame* sunkenLine(const QString& name, QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setObjectName(name);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

} // namespace

// The order of the steps matters: buildForm must create the widgets before anything touches them,
// and m_table must be filled before initCombos, which reads the stored table names from it.
TableIntegrationDialog::TableIntegrationDialog(const KS::Compartment& compartment, int tableIndex,
                                               QWidget* parent)
    : QDialog(parent), m_compartment(compartment), m_tableIndex(tableIndex)
{
    initActionModelResources();
    buildForm();
    m_buttonBox->button(QDialogButtonBox::Cancel)->setText(tr("Cancel"));
    // An index outside the list leaves m_table default-constructed, so the form opens with that
    // object's values instead of reading past the end. With 3 tables, index 2 is copied, while -1
    // and 3 are not.
    if (tableIndex >= 0 && size_t(tableIndex) < m_compartment.tables.size())
        m_table = m_compartment.tables[size_t(tableIndex)];
    setWindowFlags(windowFlags() | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint);
    setWindowTitle(tr("Table integration \"%1\"").arg(m_table.TableName));
    initCombos();

    const QIcon ellipsis(QStringLiteral(":/icons/ellipsis"));
    m_keyAxesAction = m_keyAxesEdit->addAction(ellipsis, QLineEdit::TrailingPosition);
    m_customAxesAction = m_customAxesEdit->addAction(ellipsis, QLineEdit::TrailingPosition);
    m_updatedAxesAction = m_updatedAxesEdit->addAction(ellipsis, QLineEdit::TrailingPosition);
    connect(m_keyAxesAction, &QAction::triggered, this, &TableIntegrationDialog::selectKeyAxes);
    connect(m_customAxesAction, &QAction::triggered, this, &TableIntegrationDialog::selectCustomAxes);
    connect(m_updatedAxesAction, &QAction::triggered, this, &TableIntegrationDialog::selectUpdatedAxes);

    // The two handlers keep exactly one group checked: switching one on switches the other off,
    // and the reverse. This ends by itself because toggled fires only on a real change. Checking
    // key fields unchecks pivot, whose handler asks for key fields to be checked, which it already
    // is. The table combos sit on the Advanced tab, outside the group boxes, so Qt doesn't enable
    // or disable them along with the group and it is done here.
    connect(m_keyFieldGroup, &QGroupBox::toggled, this, [this](bool on) {
        m_tableKeyCombo->setEnabled(on);
        m_tableKeyBtn->setEnabled(on);
        m_pivotGroup->setChecked(!on);
    });
    connect(m_pivotGroup, &QGroupBox::toggled, this, [this](bool on) {
        m_pivotTableCombo->setEnabled(on);
        m_pivotTableBtn->setEnabled(on);
        m_keyFieldGroup->setChecked(!on);
    });
    connect(m_customAxesRadio, &QRadioButton::toggled, m_customAxesEdit, &QLineEdit::setEnabled);
    // Each picker button follows the text of its combo. The connections come before the saved
    // names are selected below, so those selections reach the buttons as well.
    connect(m_tableKeyCombo, &QComboBox::currentTextChanged, m_tableKeyBtn, &TableDataButton::setTableName);
    connect(m_pivotTableCombo, &QComboBox::currentTextChanged, m_pivotTableBtn,
            &TableDataButton::setTableName);
    connect(m_intermediateViewCombo, &QComboBox::currentTextChanged, m_intermediateViewBtn,
            &TableDataButton::setTableName);
    connect(m_intermediateTableCombo, &QComboBox::currentTextChanged, m_intermediateTableBtn,
            &TableDataButton::setTableName);
    // Index 3 is the "Fixed string" entry added in initCombos, the only format that needs a text
    // of its own.
    connect(m_excelErrorFormatCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this](int i) { m_stringOverrideEdit->setVisible(i == 3); });

    m_purgeTableChk->setChecked(m_table.PurgeData);
    m_intermediateViewCombo->setCurrentText(m_table.IntermediateViewName);
    m_intermediateTableCombo->setCurrentText(m_table.IntermediateTableName);
    // The edit is hidden explicitly because the handler above can't be relied on for it: the combo
    // already stands at index 0 after it was filled, so setting a stored eef of 0 changes nothing
    // and emits no signal. With a stored 3 the index does change, and the handler shows the edit.
    if (m_table.eef == 3)
        m_stringOverrideEdit->setText(m_table.eefString);
    else
        m_stringOverrideEdit->hide();
    m_excelErrorFormatCombo->setCurrentIndex(m_table.eef);

    // KeyTableName serves both methods, so it goes into the combo of whichever method is active.
    // The other combo isn't given the stored name.
    if (m_table.integrationType != 0) {
        m_keyFieldGroup->setChecked(true);
        // Both groups are still checked at this point, as a group box is when it becomes
        // checkable. So this call, not the one above, emits the signal that disables the pivot
        // table combo and its button. The pivot branch works the same way with the roles swapped.
        m_pivotGroup->setChecked(false);
        m_keyAxesEdit->setText(joinAxes(m_table.KeyAxes));
        m_updatedAxesEdit->setText(joinAxes(m_table.UpdateAxes));
        m_addNewKeysChk->setChecked(m_table.AddDataForNonExistingKeys);
        m_tableKeyCombo->setCurrentText(m_table.KeyTableName);
    } else {
        m_pivotGroup->setChecked(true);
        m_keyFieldGroup->setChecked(false);
        if (m_table.axes.isEmpty()) {
            // The custom radio button was never checked here, so selecting the other one doesn't
            // make it emit toggled. Without this line the edit would stay enabled.
            m_customAxesEdit->setEnabled(false);
            m_lastAnswerAxesRadio->setChecked(true);
        } else {
            m_customAxesEdit->setText(joinAxes(m_table.axes));
            m_customAxesRadio->setChecked(true);
        }
        m_lastRecordChk->setChecked(m_table.NewRecordsOnly);
        m_pivotTableCombo->setCurrentText(m_table.KeyTableName);
    }
    grabGesture(Qt::TapAndHoldGesture);
}

// Creates the widgets and layouts but loads no settings; initCombos and the constructor do that
// afterwards. Parents given here, or taken over through layouts and tabs, own the widgets, so
// nothing has to be deleted by hand.
void TableIntegrationDialog::buildForm()
{
    // A name that was set earlier is kept.
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("TableIntegrationDialog"));
    resize(800, 360);
    auto* verticalLayout = new QVBoxLayout(this);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    m_tabWidget = new QTabWidget(this);
    m_tabWidget->setObjectName(QStringLiteral("tabWidget"));
    verticalLayout->addWidget(m_tabWidget);
    m_buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_buttonBox->setObjectName(QStringLiteral("buttonBox"));
    m_buttonBox->setOrientation(Qt::Horizontal);
    verticalLayout->addWidget(m_buttonBox);

    // Method: pivot or key fields.
    auto* methodTab = new QWidget();
    methodTab->setObjectName(QStringLiteral("methodTab"));
    auto* methodLayout = new QVBoxLayout(methodTab);
    methodLayout->setObjectName(QStringLiteral("verticalLayout_2"));
    m_pivotGroup = new QGroupBox(form("Pivot integration"), methodTab);
    m_pivotGroup->setObjectName(QStringLiteral("pivotGroup"));
    // Checkable group boxes don't exclude each other the way radio buttons do. After this function
    // both groups are checked, and the constructor's handlers and initial values bring them down
    // to one.
    m_pivotGroup->setCheckable(true);
    auto* pivotGrid = new QGridLayout(m_pivotGroup);
    pivotGrid->setObjectName(QStringLiteral("gridLayout_2"));
    m_lastAnswerAxesRadio = new QRadioButton(form("Last answer axes"), m_pivotGroup);
    m_lastAnswerAxesRadio->setObjectName(QStringLiteral("lastAnswerAxesRadio"));
    pivotGrid->addWidget(m_lastAnswerAxesRadio, 0, 0);
    m_customAxesRadio = new QRadioButton(form("Customized axes"), m_pivotGroup);
    m_customAxesRadio->setObjectName(QStringLiteral("customAxesRadio"));
    pivotGrid->addWidget(m_customAxesRadio, 1, 0);
    m_customAxesEdit = new QLineEdit(m_pivotGroup);
    m_customAxesEdit->setObjectName(QStringLiteral("customAxesEdit"));
    pivotGrid->addWidget(m_customAxesEdit, 1, 1);
    m_lastRecordChk = new QCheckBox(form("New records only (by pivot axes)"), m_pivotGroup);
    m_lastRecordChk->setObjectName(QStringLiteral("lastRecordChk"));
    pivotGrid->addWidget(m_lastRecordChk, 2, 0);
    methodLayout->addWidget(m_pivotGroup);

    m_keyFieldGroup = new QGroupBox(form("Key fields integration"), methodTab);
    m_keyFieldGroup->setObjectName(QStringLiteral("keyFieldGroup"));
    m_keyFieldGroup->setCheckable(true);
    m_keyFieldGroup->setFlat(false);
    auto* keyGrid = new QGridLayout(m_keyFieldGroup);
    keyGrid->setObjectName(QStringLiteral("gridLayout"));
    auto* keyAxesLabel = new QLabel(form("Key axes"), m_keyFieldGroup);
    keyAxesLabel->setObjectName(QStringLiteral("keyAxesLabel"));
    keyGrid->addWidget(keyAxesLabel, 1, 0);
    m_keyAxesEdit = new QLineEdit(m_keyFieldGroup);
    m_keyAxesEdit->setObjectName(QStringLiteral("keyAxesEdit"));
    keyGrid->addWidget(m_keyAxesEdit, 1, 1);
    auto* updatedAxesLabel = new QLabel(form("Axes to be modified"), m_keyFieldGroup);
    updatedAxesLabel->setObjectName(QStringLiteral("updatedAxesLabel"));
    keyGrid->addWidget(updatedAxesLabel, 4, 0);
    m_updatedAxesEdit = new QLineEdit(m_keyFieldGroup);
    m_updatedAxesEdit->setObjectName(QStringLiteral("updatedAxesEdit"));
    keyGrid->addWidget(m_updatedAxesEdit, 4, 1);
    m_addNewKeysChk = new QCheckBox(form("Add data for missing keys"), m_keyFieldGroup);
    m_addNewKeysChk->setObjectName(QStringLiteral("addNewKeysChk"));
    keyGrid->addWidget(m_addNewKeysChk, 5, 0);
    methodLayout->addWidget(m_keyFieldGroup);
    // The page was created without a parent; addTab hands it to the tab widget, which owns it from
    // then on.
    m_tabWidget->addTab(methodTab, form("Method"));

    // Advanced: auxiliary tables, Excel errors, purge.
    auto* advanceTab = new QWidget();
    advanceTab->setObjectName(QStringLiteral("advanceTab"));
    auto* advancedLayout = new QVBoxLayout(advanceTab);
    advancedLayout->setObjectName(QStringLiteral("verticalLayout_3"));
    auto* tablesGrid = new QGridLayout();
    tablesGrid->setObjectName(QStringLiteral("gridLayout_3"));
    // Adds one row with label, combo and button, and stores the last two in the members passed by
    // reference. The name is the stem of the object names: "pivotTable" gives pivotTableLabel,
    // pivotTableCombo and pivotTableBtn. The text is translated by form inside the lambda, so
    // callers pass it untranslated.
    auto addPicker = [&](int row, const char* name, const char* text, QComboBox*& combo,
                         TableDataButton*& button) {
        const QString base = QString::fromLatin1(name);
        auto* label = new QLabel(form(text), advanceTab);
        label->setObjectName(base + QStringLiteral("Label"));
        combo = new QComboBox(advanceTab);
        combo->setObjectName(base + QStringLiteral("Combo"));
        button = new TableDataButton(advanceTab);
        button->setObjectName(base + QStringLiteral("Btn"));
        button->setText(QStringLiteral("..."));
        tablesGrid->addWidget(label, row, 0);
        tablesGrid->addWidget(combo, row, 1);
        tablesGrid->addWidget(button, row, 2);
    };
    addPicker(0, "intermediateTable", "Intermediate table", m_intermediateTableCombo, m_intermediateTableBtn);
    addPicker(1, "intermediateView", "Intermediate view", m_intermediateViewCombo, m_intermediateViewBtn);
    addPicker(2, "pivotTable", "Pivot table", m_pivotTableCombo, m_pivotTableBtn);
    addPicker(3, "tableKey", "Keys table", m_tableKeyCombo, m_tableKeyBtn);
    // The combo column takes the spare width, so labels and buttons stay narrow.
    tablesGrid->setColumnStretch(1, 1);
    advancedLayout->addLayout(tablesGrid);
    advancedLayout->addWidget(sunkenLine(QStringLiteral("line_2"), advanceTab));
    auto* errorsRow = new QHBoxLayout();
    errorsRow->setObjectName(QStringLiteral("horizontalLayout"));
    auto* errorsLabel = new QLabel(form("Excel errors format"), advanceTab);
    errorsLabel->setObjectName(QStringLiteral("ExcelErrorFormatLabel"));
    m_excelErrorFormatCombo = new QComboBox(advanceTab);
    m_excelErrorFormatCombo->setObjectName(QStringLiteral("ExcelErrorFormatCombo"));
    m_stringOverrideEdit = new QLineEdit(advanceTab);
    m_stringOverrideEdit->setObjectName(QStringLiteral("stringOverrideEdit"));
    m_stringOverrideEdit->setFrame(true);
    errorsRow->addWidget(errorsLabel);
    errorsRow->addWidget(m_excelErrorFormatCombo);
    // The edit and the stretch after it share the spare width equally. When the edit is hidden,
    // the stretch takes all of it, and the label and combo stay at the left.
    errorsRow->addWidget(m_stringOverrideEdit, 1);
    errorsRow->addStretch(1);
    advancedLayout->addLayout(errorsRow);
    advancedLayout->addWidget(sunkenLine(QStringLiteral("line"), advanceTab));
    m_purgeTableChk = new QCheckBox(form("Empty table"), advanceTab);
    m_purgeTableChk->setObjectName(QStringLiteral("purgeTableChk"));
    advancedLayout->addWidget(m_purgeTableChk);
    advancedLayout->addStretch(1);
    m_tabWidget->addTab(advanceTab, form("Advanced"));
    m_tabWidget->setCurrentIndex(0);

    setTabOrder(m_tabWidget, m_pivotGroup);
    // Lists the focus order across both tabs. Each call of setTabOrder links just two neighbours,
    // so the 20 entries make 19 calls, and the bound i + 1 keeps the last pair inside the array. A
    // new input widget should be put into this list at its place on the form.
    QWidget* order[] = {
        m_pivotGroup,          m_lastAnswerAxesRadio,    m_customAxesRadio,      m_customAxesEdit,
        m_lastRecordChk,       m_keyFieldGroup,          m_keyAxesEdit,          m_updatedAxesEdit,
        m_addNewKeysChk,       m_intermediateTableCombo, m_intermediateTableBtn, m_intermediateViewCombo,
        m_intermediateViewBtn, m_pivotTableCombo,        m_pivotTableBtn,        m_tableKeyCombo,
        m_tableKeyBtn,         m_excelErrorFormatCombo,  m_stringOverrideEdit,   m_purgeTableChk};
    for (size_t i = 0; i + 1 < sizeof(order) / sizeof(order[0]); ++i)
        setTabOrder(order[i], order[i + 1]);
    // QDialog::accept and QDialog::reject both end in the virtual done, so connecting the base
    // slots is enough to get the checks of the override below.
    connect(m_buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// Must run after m_table is set, and before the constructor selects the saved values, because
// setCurrentText on a combo that isn't editable can only pick an entry that exists. That is why
// the stored names are passed along with the cached tables.
void TableIntegrationDialog::initCombos()
{
    const std::vector<KS::Table> cached = cachedClientTables();
    const QStringList storedTables{m_table.IntermediateTableName, m_table.KeyTableName};
    auto* tables = new TableComboBoxProxyModel(withStoredTables(cached, storedTables, KS::TableTypeTable),
                                               true, false, this);
    auto* views = new TableComboBoxProxyModel(
        withStoredTables(cached, {m_table.IntermediateViewName}, KS::TableTypeView), false, true, this);
    // The three combos share one model but keep separate selections, so choosing a table in one
    // doesn't move the others.
    m_intermediateTableCombo->setModel(tables);
    m_pivotTableCombo->setModel(tables);
    m_tableKeyCombo->setModel(tables);
    m_intermediateViewCombo->setModel(views);
    // The position in this list is the value stored in eef, from 0 for "Empty" to 3 for "Fixed
    // string". Reordering the entries would change the meaning of saved settings and break the
    // tests for 3.
    m_excelErrorFormatCombo->addItems(
        {tr("Empty"), tr("Excel string"), tr("Excel code"), tr("Fixed string")});
}

QStringList TableIntegrationDialog::selectableColumns(const QStringList& leftOut) const
{
    const std::vector<KS::Table> tables = cachedClientTables();
    // The iterator points into the local copy of the list, so that copy has to live as long as
    // found is used.
    const auto found = KS::findTableByName(tables, m_table.TableName);
    // A destination table that isn't in the cached list offers no columns, and the selection
    // dialogs then open with an empty choice.
    if (found == tables.end())
        return {};
    QStringList names;
    // Both lookups respect case while the sort below ignores it. Columns b, A, b, a become b, A, a
    // here and A, a, b after sorting. The stable sort keeps names that differ only in case in the
    // order of the table.
    for (const QString& name : found->columnNames())
        if (!names.contains(name) && !leftOut.contains(name))
            names << name;
    std::stable_sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    return names;
}

// A column can't be picked both as a key and as a column to modify, so the accepted keys are taken
// out of the updated axes. With A and B to be modified, choosing A as key leaves B. Cancel returns
// before either edit is touched.
void TableIntegrationDialog::selectKeyAxes()
{
    AxesSelectionDialog dialog(selectableColumns({}), splitAxes(m_keyAxesEdit->text()), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QStringList keys = dialog.selectedAxes();
    m_keyAxesEdit->setText(joinAxes(keys));
    QStringList updated = splitAxes(m_updatedAxesEdit->text());
    updated.erase(
        std::remove_if(updated.begin(), updated.end(), [&](const QString& a) { return keys.contains(a); }),
        updated.end());
    m_updatedAxesEdit->setText(joinAxes(updated));
}

// Offers all columns of the destination table, because pivot axes have no second list they could
// clash with.
void TableIntegrationDialog::selectCustomAxes()
{
    AxesSelectionDialog dialog(selectableColumns({}), splitAxes(m_customAxesEdit->text()), this);
    if (dialog.exec() == QDialog::Accepted)
        m_customAxesEdit->setText(joinAxes(dialog.selectedAxes()));
}

// Offers the columns without the current key axes, the counterpart of the removal in
// selectKeyAxes.
void TableIntegrationDialog::selectUpdatedAxes()
{
    AxesSelectionDialog dialog(selectableColumns(splitAxes(m_keyAxesEdit->text())),
                               splitAxes(m_updatedAxesEdit->text()), this);
    if (dialog.exec() == QDialog::Accepted)
        m_updatedAxesEdit->setText(joinAxes(dialog.selectedAxes()));
}

// Stops at the first problem and sets message only when it returns false. The checks on empty
// fields come first, then those on the chosen tables, then the axis names, which need the columns
// of the chosen table.
bool TableIntegrationDialog::validate(QString& message) const
{
    const bool pivot = m_pivotGroup->isChecked();
    // Asks for the last-answer button rather than the custom one, so pivot with neither button
    // chosen counts as custom. That state can arise when the form was opened on a key-fields
    // table. storeToTable decides in the same way.
    const bool customAxes = pivot && !m_lastAnswerAxesRadio->isChecked();
    if (customAxes) {
        if (m_customAxesEdit->text().isEmpty()) {
            message = tr("Pivot custom axes is empty");
            return false;
        }
    } else if (m_keyFieldGroup->isChecked()) {
        if (m_keyAxesEdit->text().isEmpty()) {
            message = tr("Key axes is empty");
            return false;
        }
        if (m_updatedAxesEdit->text().isEmpty()) {
            message = tr("Update axes is empty");
            return false;
        }
    }
    const QString intermediate = m_intermediateTableCombo->currentText();
    // An intermediate view needs an intermediate table, while a table without a view is accepted.
    if (!m_intermediateViewCombo->currentText().isEmpty() && intermediate.isEmpty()) {
        message = tr("Intermediate Table is Empty");
        return false;
    }

    // Typed axes are checked against the chosen pivot or keys table only.
    QStringList typed;
    // Pivot with the last answer axes leaves typed empty, so the loop at the end has nothing to
    // refuse.
    if (customAxes)
        typed = splitAxes(m_customAxesEdit->text());
    else if (!pivot)
        typed = splitAxes(m_keyAxesEdit->text()) + splitAxes(m_updatedAxesEdit->text());

    QComboBox* combo = pivot ? m_pivotTableCombo : m_tableKeyCombo;
    // The whole table travels as the item's data, so its columns are at hand without another
    // lookup. With no current item the data is invalid and the conversion yields a
    // default-constructed table.
    const KS::Table t = combo->currentData(TableComboBoxItemModel::TableRole).value<KS::Table>();
    // Without a pivot or keys table there is no column list to compare with, so the typed axes are
    // accepted unchecked.
    if (t.name.isEmpty())
        return true;
    // The table that supplies the keys or pivot must differ from the destination, and by the next
    // check also from the intermediate table.
    if (t.name == m_table.TableName) {
        message = tr("Key Table Same Destination");
        return false;
    }
    if (!intermediate.isEmpty() && intermediate == t.name) {
        message = pivot ? tr("Pivot Table Same Intermediate") : tr("Key Table Same Intermadiate");
        return false;
    }
    // A kept table the server no longer lists has no known columns to check.
    if (!cachedTable(t.name))
        return true;
    const QStringList columns = t.columnNames();
    // The comparison respects case: with a column Age, a typed age is refused. The message names
    // the first axis that isn't found.
    for (const QString& axis : typed)
        if (!columns.contains(axis)) {
            message = tr("Does not contain Axis : \"%1\"").arg(axis);
            return false;
        }
    return true;
}

// OK, Cancel and closing the window all arrive here, but only acceptance is checked. Returning
// without calling the base method keeps the dialog open with the input intact, so the user can
// correct it.
void TableIntegrationDialog::done(int result)
{
    if (result == QDialog::Accepted) {
        QString message;
        if (!validate(message)) {
            KS::AppContext::errorManager()->reportError(tr("Error"), message, nullptr);
            return;
        }
    }
    QDialog::done(result);
}

// Copies the widgets into the caller's table. Only the fields of the chosen method are written, so
// the fields that belong to the other method keep what the table held: after a change from key
// fields to pivot, KeyAxes is still there. It does no checks of its own and relies on done having
// accepted the input.
void TableIntegrationDialog::storeToTable(KS::CompartmentTable& table) const
{
    // Any type other than 0 was loaded as key fields, and is written back as 1.
    table.integrationType = m_pivotGroup->isChecked() ? 0 : 1;
    table.IntermediateViewName = m_intermediateViewCombo->currentText();
    table.IntermediateTableName = m_intermediateTableCombo->currentText();
    table.PurgeData = m_purgeTableChk->isChecked();
    table.eef = m_excelErrorFormatCombo->currentIndex();
    if (table.eef == 3)
        table.eefString = m_stringOverrideEdit->text();
    if (table.integrationType == 1) {
        table.KeyAxes = splitAxes(m_keyAxesEdit->text());
        table.UpdateAxes = splitAxes(m_updatedAxesEdit->text());
        table.AddDataForNonExistingKeys = m_addNewKeysChk->isChecked();
        // Both branches write KeyTableName, each from its own combo, so the table named for the
        // other method is not stored.
        table.KeyTableName = m_tableKeyCombo->currentText();
    } else {
        table.NewRecordsOnly = m_lastRecordChk->isChecked();
        table.UseLastResponseAxes = m_lastAnswerAxesRadio->isChecked();
        if (!table.UseLastResponseAxes)
            table.axes = splitAxes(m_customAxesEdit->text());
        table.KeyTableName = m_pivotTableCombo->currentText();
    }
}

} // namespace KSUI
