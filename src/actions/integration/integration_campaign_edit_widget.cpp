/*
 * Edits an integration action on three tabs: which answers are taken, which tables receive the
 * data and where attachments are stored. The constructor copies the action's config into m_config,
 * merges its compartments with the model's and fills the tabs from the result. Signals between the
 * boxes keep the differential, purge and folder options consistent, so the order in which stored
 * values are loaded matters. applyChanges validates the input into m_config and copies it into the
 * action's config only at the end.
 */
#include "actions/integration/integration_campaign_edit_widget.h"

#include "actions/compartments/compartment_tree_widget.h"
#include "actions/integration/column_export_model.h"
#include "admin/tables/axes_selection_dialog.h"
#include "admin/tables/db_table_pickers.h"
#include "admin/tables/stored_tables.h"
#include "admin/tables/table_combo_models.h"
#include "admin/tables/table_data_dialog.h"
#include "core/app_context.h"
#include "core/error/error_manager.h"
#include "core/ui/message_box.h"
#include "model/action/integration_actions.h"
#include "ui/kit/widgets/copy_paste_combo_box.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace KSUI {

namespace {

const KS::ActionIntCampConfig& intCampConfigOf(KS::CKsActionIntCamp* action)
{
    // Stands in when there is no action, and is static because a reference is returned. An action
    // that is given must have a config, as the result of intCampConfig is dereferenced without a
    // test.
    static const KS::ActionIntCampConfig none;
    return action ? *action->intCampConfig() : none;
}

KS::Compartment compartmentFromModel(const KS::ModelCompartment& m)
{
    KS::Compartment c;
    c.axes = m.axes;
    c.MO = m.MO;
    c.PB = m.PB;
    c.TR = m.TR;
    c.CannotHaveTable = m.CannotHaveTable;
    c.Sync = m.Sync;
    return c;
}

// Every axis of the model's compartments, each once, in the model's order.
QStringList compartmentAxesUnion(const std::vector<KS::ModelCompartment>& compartments)
{
    // Axes [A, B] and [B, C] give A, B, C: a repeated axis keeps its first position.
    QStringList axes;
    for (const KS::ModelCompartment& c : compartments)
        for (const QString& axis : c.axes)
            if (!axes.contains(axis))
                axes << axis;
    return axes;
}

void refuseIntegration(const QString& text)
{
    // Only posts the message; the caller still has to return false to stop the save.
    KS::AppContext::errorManager()->addMessage(text, KS::ErrorKindClient, false);
}

} // namespace

bool isAbsoluteServerPath(const QString& path)
{
    // The path belongs to the server, so both Unix and Windows forms count, whatever system the
    // client runs on. "/data", "\\host\share", "C:\data" and "C:/data" are absolute; "data\in" and
    // "C:data" are not, since a drive letter needs a separator after the colon.
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:[\\\\/]"));
    return path.startsWith(QLatin1Char('/')) || path.startsWith(QStringLiteral("\\\\")) ||
           drive.match(path).hasMatch();
}

IntegrationCampaignEditWidget::IntegrationCampaignEditWidget(KS::CKsActionIntCamp* action, QWidget* parent)
    : BaseEditActionWidget(action, parent), m_config(intCampConfigOf(action))
{
    m_tabs = new QTabWidget(this);
    auto* answerTab = new QWidget();
    auto* dataTab = new QWidget();
    auto* attachmentsTab = new QWidget();
    m_tabs->addTab(answerTab, tr("Answer"));
    m_tabs->addTab(dataTab, tr("Data"));
    m_tabs->addTab(attachmentsTab, tr("Attachments"));
    editorLayout()->addWidget(m_tabs, 1);

    // The model's compartments take the configured tables; configured ones the
    // model no longer has are dropped, and the user is told.
    std::vector<KS::Compartment> base;
    for (const KS::ModelCompartment& m : m_config.metadata.model.compartments)
        base.push_back(compartmentFromModel(m));
    std::vector<KS::Compartment> removed;
    const std::vector<KS::Compartment> merged = KS::mergeCompartments(base, m_config.Compartments, removed);
    if (!removed.empty()) {
        QString text = tr("The following compartments have been removed :\n");
        for (const KS::Compartment& c : removed)
            text += KS::displayName(c, false) + QLatin1Char('\n');
        QMessageBox box(QMessageBox::Warning, tr("Compartments removed"), text, QMessageBox::Ok, this);
        box.setTextFormat(Qt::PlainText);
        box.exec();
    }
    // The model id comes from the config's metadata, or from the action when that one is 0;
    // without an action it stays 0.
    m_tree = new CompartmentTreeWidget(m_config.metadata.model.modelId ? m_config.metadata.model.modelId
                                                                       : (action ? action->modelId() : 0),
                                       merged, nullptr, true, dataTab);
    auto* dataLayout = new QVBoxLayout(dataTab);
    dataLayout->addWidget(m_tree);

    // These boxes are created before the build methods run, because those methods place them in
    // their layouts and load their stored values.
    m_withoutAnswers = new QCheckBox(tr("Include questionnaires without answers."), answerTab);
    m_differential = new QCheckBox(tr("Differential Integraton"), answerTab);
    m_actionNameDir = new QCheckBox(tr("Add subdirectory per action name"), attachmentsTab);
    m_dateDir = new QCheckBox(tr("Add subdirectory per statement date"), attachmentsTab);
    m_purge = new QCheckBox(tr("Empty folder before integration"), attachmentsTab);

    // Emptying the folder and a differential integration exclude each other.
    connect(m_purge, &QCheckBox::stateChanged, this, [this](int state) {
        // Unticking the differential box fires its own handler, which does not change the purge
        // tick, and setChecked with an unchanged value emits nothing, so the two handlers cannot
        // call each other endlessly.
        if (state == Qt::Checked)
            m_differential->setChecked(false);
        m_differential->setEnabled(state != Qt::Checked);
    });
    connect(m_differential, &QCheckBox::stateChanged, this, [this](int state) {
        if (state == Qt::Checked)
            m_purge->setChecked(false);
        // Without a root path there is no folder to empty.
        m_purge->setEnabled(state != Qt::Checked && m_rootPath && !m_rootPath->text().isEmpty());
    });
    // Emptying deletes files on the server: the user confirms it when ticking.
    connect(m_purge, &QCheckBox::clicked, this, [this](bool checked) {
        // clicked comes from the user's action and not from setChecked, so loading a stored
        // PurgePath asks nothing. Declining unticks the box again, and its stateChanged handler
        // then enables the differential box.
        if (checked &&
            !askBeforeDestroying(this, tr("Every file in the attachments folder will be deleted before each "
                                          "integration. Empty the folder before integration?")))
            m_purge->setChecked(false);
    });

    buildAnswerTab(answerTab);
    buildAttachmentsTab(attachmentsTab);
    // Set a second time because loading PurgePath in buildAttachmentsTab may have unticked it. If
    // both options are stored, the purge tick first clears the differential one; this line
    // restores it and its handler clears the purge, so differential wins.
    m_differential->setChecked(m_config.Differential);
}

void IntegrationCampaignEditWidget::buildAnswerTab(QWidget* tab)
{
    auto* grid = new QGridLayout(tab);
    m_validationStatus = new QComboBox(tab);
    m_answersSelection = new QComboBox(tab);
    m_customAxes = new QLineEdit(tab);
    m_dateTable = new CopyPasteComboBox(tab);
    m_dateData = new TableDataButton(tab);
    m_dateColumn = new QComboBox(tab);
    grid->addWidget(new QLabel(tr("Validation status"), tab), 0, 0);
    grid->addWidget(m_validationStatus, 0, 1);
    // From the label column on, so that the whole sentence fits.
    grid->addWidget(m_withoutAnswers, 0, 4, 1, -1);
    grid->addWidget(new QLabel(tr("Answers selection"), tab), 1, 0);
    grid->addWidget(m_answersSelection, 1, 1);
    grid->addWidget(new QLabel(tr("Custom Axes"), tab), 1, 4);
    grid->addWidget(m_customAxes, 1, 5);
    grid->addWidget(new QLabel(tr("Statement Date Table"), tab), 2, 0);
    grid->addWidget(m_dateTable, 2, 1);
    grid->addWidget(m_dateData, 2, 2);
    grid->addWidget(new QLabel(tr("Source column"), tab), 2, 4);
    grid->addWidget(m_dateColumn, 2, 5);
    grid->addWidget(m_differential, 3, 5, 1, -1);
    // The model works on its own copy of the names; edits reach m_config only through names() in
    // applyChanges.
    m_columns = new ColumnExportModel(m_config.FerlonColumns, this);
    m_columnView = new QTableView(tab);
    m_columnView->setModel(m_columns);
    m_columnView->verticalHeader()->hide();
    m_columnView->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_columnView->grabGesture(Qt::TapAndHoldGesture);
    grid->addWidget(m_columnView, 4, 0, -1, -1);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(5, 1);
    // The long choices are read whole; the date table combo stays narrow.
    m_answersSelection->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    grid->setRowStretch(4, 1);

    // The list opens at least 800 pixels wide while the closed combo is sized for about 12
    // characters, so long table names can be read when choosing.
    auto* popup = new QListView(m_dateTable);
    popup->setMinimumWidth(800);
    m_dateTable->setView(popup);
    m_dateTables = newTableComboModel(this);
    m_dateTables->setTables(
        withStoredTables(cachedClientTables(), {m_config.DateArrete.Table}, KS::TableTypeTable));
    m_dateTable->setModel(m_dateTables);
    m_dateTable->setMinimumContentsLength(12);
    m_dateTable->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_dateColumn->setMinimumContentsLength(12);
    m_dateColumn->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);

    // Status 0, "all", is the only one that offers the differential option. Hiding the box leaves
    // its tick as it was, which is why applyChanges tests the status again.
    connect(m_validationStatus, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this] { m_differential->setVisible(m_validationStatus->currentData().toInt() == 0); });
    // The position in this list is the value saved as ValidationStatus, for example 1 for
    // "validated". Inserting or reordering entries would change what stored configs mean; new ones
    // belong at the end, with the loop bound raised.
    const char* const statuses[] = {
        QT_TR_NOOP("all"),
        QT_TR_NOOP("validated"),
        QT_TR_NOOP("invalidated"),
        QT_TR_NOOP("all but validated"),
        QT_TR_NOOP("all but invalidated"),
        QT_TR_NOOP("all but waiting for validation"),
    };
    for (int i = 0; i < 6; ++i)
        m_validationStatus->addItem(tr(statuses[i]), i);
    // A stored status outside 0 to 5 is not found and leaves nothing selected; the empty data then
    // reads as 0, so it would be saved as "all".
    m_validationStatus->setCurrentIndex(m_validationStatus->findData(int(m_config.ValidationStatus)));

    m_answersSelection->addItem(tr("all answers"), KS::IntegrationAllAnswers);
    m_answersSelection->addItem(tr("last by validation axes combination"), KS::IntegrationByValidationAxes);
    m_answersSelection->addItem(tr("last by custom axes combination"), KS::IntegrationByCustomAxes);
    const auto customAxesChosen = [this] {
        return m_answersSelection->currentData().toInt() == KS::IntegrationByCustomAxes;
    };
    connect(m_answersSelection, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this, customAxesChosen] { m_customAxes->setEnabled(customAxesChosen()); });
    // Two stored values decide the choice: Mode is tested first, and UseValidationAxes counts only
    // when the mode is not "all answers". Stored custom axes are shown in the last case alone;
    // otherwise the field starts empty.
    if (m_config.Mode == KS::IntegrationAllAnswers) {
        m_answersSelection->setCurrentIndex(m_answersSelection->findData(KS::IntegrationAllAnswers));
    } else if (m_config.UseValidationAxes) {
        m_answersSelection->setCurrentIndex(m_answersSelection->findData(KS::IntegrationByValidationAxes));
    } else {
        m_answersSelection->setCurrentIndex(m_answersSelection->findData(KS::IntegrationByCustomAxes));
        m_customAxes->setText(joinAxes(m_config.Axes));
    }
    // Called directly because selecting the entry that is already current emits no signal: with
    // "all answers" stored, index 0 does not change and the field would stay enabled.
    m_customAxes->setEnabled(customAxesChosen());
    m_customAxesAction =
        m_customAxes->addAction(QIcon(QStringLiteral(":/icons/ellipsis")), QLineEdit::TrailingPosition);
    connect(m_customAxesAction, &QAction::triggered, this, &IntegrationCampaignEditWidget::selectCustomAxes);

    m_withoutAnswers->setChecked(m_config.ExportQstSentWithoutAnswer);
    m_differential->setChecked(m_config.Differential);

    connect(m_dateTable, &QComboBox::currentTextChanged, m_dateData, &TableDataButton::setTableName);
    m_dateTable->setCurrentText(m_config.DateArrete.Table);
    // The signal comes only when the text changes, so the button is given the current name
    // directly as well.
    m_dateData->setTableName(m_dateTable->currentText());
    connect(m_dateTable, &QComboBox::currentTextChanged, this,
            &IntegrationCampaignEditWidget::fillDateColumns);
    // The columns have to be listed before the stored one can be selected, because filling clears
    // the combo.
    fillDateColumns(m_dateTable->currentText());
    m_dateColumn->setCurrentText(m_config.DateArrete.Column);
}

void IntegrationCampaignEditWidget::fillDateColumns(const QString& table)
{
    m_dateColumn->clear();
    // Kept in a local variable because found is an iterator into it. A table that is neither
    // listed nor the stored one leaves the column combo empty, and applyChanges then refuses to
    // save.
    const std::vector<KS::Table> tables = cachedClientTables();
    const auto found = KS::findTableByName(tables, table);
    if (found != tables.end()) {
        // Each column once, in the table's order.
        QStringList names;
        for (const QString& name : found->columnNames())
            if (!names.contains(name))
                names << name;
        m_dateColumn->addItems(names);
    } else if (!table.isEmpty() && table == m_config.DateArrete.Table &&
               !m_config.DateArrete.Column.isEmpty()) {
        // The stored table is no longer listed: its stored column stays with it.
        m_dateColumn->addItem(m_config.DateArrete.Column);
    }
}

void IntegrationCampaignEditWidget::selectCustomAxes()
{
    // Offers the axes of the model's compartments and starts from those now in the field.
    // Cancelling leaves the field as it was.
    AxesSelectionDialog dialog(compartmentAxesUnion(m_config.metadata.model.compartments),
                               splitAxes(m_customAxes->text()), m_customAxes);
    if (dialog.exec() == QDialog::Accepted)
        m_customAxes->setText(joinAxes(dialog.selectedAxes()));
}

void IntegrationCampaignEditWidget::buildAttachmentsTab(QWidget* tab)
{
    auto* grid = new QGridLayout(tab);
    grid->setAlignment(Qt::AlignTop);
    m_rootPath = new QLineEdit(tab);
    m_folderPreview = new QLabel(tab);
    m_folderPreview->setTextFormat(Qt::PlainText);
    QPalette palette = m_folderPreview->palette();
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::WindowText, Qt::blue);
    m_folderPreview->setPalette(palette);
    grid->addWidget(new QLabel(tr("Attachments directory (server)"), tab), 0, 0, Qt::AlignTop);
    grid->addWidget(m_rootPath, 0, 1, Qt::AlignTop);
    grid->addWidget(m_actionNameDir, 1, 0, Qt::AlignTop);
    grid->addWidget(m_dateDir, 2, 0, Qt::AlignTop);
    grid->addWidget(new QLabel(tr("Attachments will be stored in:"), tab), 3, 0, Qt::AlignTop);
    grid->addWidget(m_folderPreview, 3, 1, Qt::AlignTop);
    grid->addWidget(m_purge, 4, 0, Qt::AlignTop);
    grid->setRowStretch(4, 1);
    grid->setColumnStretch(1, 1);

    connect(m_rootPath, &QLineEdit::textChanged, this, &IntegrationCampaignEditWidget::updateFolderName);
    connect(m_actionNameDir, &QCheckBox::toggled, this, &IntegrationCampaignEditWidget::updateFolderName);
    connect(m_dateDir, &QCheckBox::toggled, this, &IntegrationCampaignEditWidget::updateFolderName);
    // The root path is still empty at this point, so this disables the three option boxes until a
    // path is set.
    updateFolderName();
    // The path goes in before the ticks: while it is empty, updateFolderName unticks whatever is
    // set. With a stored path, setting it enables the boxes and the ticks below survive.
    m_rootPath->setText(m_config.RootPath);
    m_actionNameDir->setChecked(m_config.AddActionNameToPath);
    m_dateDir->setChecked(m_config.AddDateArreteToPath);
    m_purge->setChecked(m_config.PurgePath);
    // The purge box is not connected to updateFolderName, so this last call is what unticks a
    // stored PurgePath when there is no root path.
    updateFolderName();
}

void IntegrationCampaignEditWidget::updateFolderName()
{
    const QString root = m_rootPath->text();
    // Without a root path the options have no folder to act on, so they are cleared as well as
    // disabled. Unticking the two subdirectory boxes calls this method again through toggled; the
    // nested calls find the same empty path and end here.
    if (root.isEmpty()) {
        m_folderPreview->clear();
        for (QCheckBox* box : {m_actionNameDir, m_dateDir, m_purge}) {
            box->setChecked(false);
            box->setEnabled(false);
        }
        return;
    }
    m_actionNameDir->setEnabled(true);
    m_dateDir->setEnabled(true);
    m_purge->setEnabled(!m_differential->isChecked());
    // This is a preview only: applyChanges saves the root and the two flags, not the joined path.
    // Root "/data" with action name "Budget" ticked shows "/data/Budget", and root "D:\data" shows
    // "D:\data\Budget". The date part is a placeholder in double brackets.
    QStringList parts{root};
    if (m_actionNameDir->isChecked())
        parts << (action() ? action()->name() : QString());
    if (m_dateDir->isChecked())
        parts << QStringLiteral("[[%1]]").arg(tr("strKsDateArrete"));
    // The server's own separator: a Unix root path goes on with slashes.
    const bool slashes = root.startsWith(QLatin1Char('/'));
    m_folderPreview->setText(parts.join(slashes ? QLatin1Char('/') : QLatin1Char('\\')));
}

bool IntegrationCampaignEditWidget::applyChanges()
{
    // Each refusal below returns before the final copyFrom, so the action's config is not
    // overwritten. m_config may by then hold part of the new input, which the next attempt writes
    // again from the widgets.
    auto* intCamp = qobject_cast<KS::CKsActionIntCamp*>(action());
    if (!intCamp || !applyCommonFields(m_config))
        return false;
    // Reset first so that nothing remains of an earlier choice: going from custom axes to "all
    // answers" saves an empty axis list and no validation flag.
    m_config.UseValidationAxes = false;
    m_config.Axes.clear();
    switch (m_answersSelection->currentData().toInt()) {
    case KS::IntegrationByValidationAxes:
        m_config.UseValidationAxes = true;
        m_config.Mode = KS::IntegrationByValidationAxes;
        break;
    case KS::IntegrationAllAnswers:
        m_config.Mode = KS::IntegrationAllAnswers;
        break;
    default:
        m_config.Mode = KS::IntegrationByCustomAxes;
        if (m_customAxes->text().isEmpty()) {
            refuseIntegration(tr("strKsEmptyCustomAxes"));
            return false;
        }
        m_config.Axes = splitAxes(m_customAxes->text());
        break;
    }
    // The tree is checked against the mode just chosen, so the switch has to come first. No
    // message is posted here when the tree refuses.
    if (!m_tree->checkValidity(m_config.Mode))
        return false;
    m_config.Compartments = m_tree->compartmentList();
    m_config.ValidationStatus = qint8(m_validationStatus->currentData().toInt());
    m_config.ExportQstSentWithoutAnswer = m_withoutAnswers->isChecked();
    // Needs the status assigned two lines above. If the user ticks differential and then picks
    // "validated", the box is hidden but still ticked, and the status of 1 makes this false.
    m_config.Differential = m_differential->isChecked() && m_config.ValidationStatus == 0;
    const QString root = m_rootPath->text();
    // An empty root is accepted; updateFolderName has then already unticked the three folder
    // options, so they are saved as false.
    if (!root.isEmpty() && !isAbsoluteServerPath(root)) {
        refuseIntegration(tr("strKsPjRootPathMustBeAbsolute"));
        return false;
    }
    m_config.RootPath = root;
    m_config.PurgePath = m_purge->isChecked();
    m_config.AddActionNameToPath = m_actionNameDir->isChecked();
    m_config.AddDateArreteToPath = m_dateDir->isChecked();
    // Accepting here would drop every name edited in this table, the complete rows too,
    // while the dialog closes as if they were saved: the user is told instead.
    if (!m_columns->isComplete()) {
        refuseIntegration(tr("Every ticked system column needs a destination column name"));
        return false;
    }
    // Only names are saved, with an empty one meaning that the column is not written. As each
    // ticked row has a name by now, the ticks can be rebuilt from the names when the editor opens
    // again.
    m_config.FerlonColumns = m_columns->names();
    const QString table = m_dateTable->currentText();
    // Table and column are saved as a pair: a table requires a column, and no table clears both.
    // The test comes before the assignments, so a refusal leaves the previous pair in m_config,
    // where fillDateColumns still compares against it.
    if (!table.isEmpty()) {
        if (m_dateColumn->currentText().isEmpty()) {
            refuseIntegration(tr("strKsMustSelectDateArreteCol"));
            return false;
        }
        m_config.DateArrete.Table = table;
        m_config.DateArrete.Column = m_dateColumn->currentText();
    } else {
        m_config.DateArrete.Table.clear();
        m_config.DateArrete.Column.clear();
    }
    // Copies into the config object the action already holds instead of replacing it.
    intCamp->intCampConfig()->copyFrom(m_config);
    return true;
}

void IntegrationCampaignEditWidget::refreshClientDB()
{
    // Both choices are read before the list is replaced, since that can change the current table
    // and, through the signal, refill the columns.
    const QString table = m_dateTable->currentText();
    const QString column = m_dateColumn->currentText();
    m_dateTables->setTables(
        withStoredTables(cachedClientTables(), {m_config.DateArrete.Table}, KS::TableTypeTable));
    m_dateTable->setCurrentText(table);
    // Setting the same table name again emits no signal although its columns may have changed, so
    // they are listed anew here. The column is restored afterwards because filling clears the
    // combo.
    fillDateColumns(m_dateTable->currentText());
    m_dateColumn->setCurrentText(column);
    m_tree->refreshClientDB();
}

} // namespace KSUI
