/*
 * Shows a form for creating or changing a model and turns what it holds into one insert or edit
 * command. Each constructor fills the form for its own case on top of the shared setup, and the
 * matching exec method then runs the dialog in a loop: accept, build a fresh record, read the
 * chosen files, send, and reopen on failure with the user's input still in place. Choosing a file
 * only remembers its path; the bytes are read at accept. Messages are edited in the table model
 * and reach the server only with that command. The constructor and the exec method must be paired,
 * since execEdit() needs the model id that only the editing constructor sets.
 */
#include "admin/templates/template_dialog.h"

#include "admin/messages/message_dialog.h"
#include "admin/messages/message_table_model.h"
#include "admin/messages/messages_resources.h"
#include "admin/templates/template_preview.h"
#include "core/app_context.h"
#include "core/error/error_manager.h"
#include "core/file/file_helpers.h"
#include "core/settings/settings.h"
#include "model/commands/model_edit_commands.h"
#include "model/model/ks_model.h"
#include "model/project/ks_project.h"
#include "model/vault/data_vault.h"
#include "protocol/session/session_manager.h"
#include "ui/kit/dialogs/export_excel_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QSettings>
#include <QTableView>
#include <QTextEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

// Stands outside the namespaces because Q_INIT_RESOURCE declares an external function, which would
// get the wrong scope inside one and fail to link.
static void registerModelResources()
{
    Q_INIT_RESOURCE(templates);
}

namespace KS {

namespace {
// Settings keys for two remembered folders: the first serves every file picked for upload,
// questionnaire or Excel, the second only the folder a workbook is downloaded to. Changing a key
// loses the folder users already have stored.
const char kQstxDirKey[] = "QstxLastOpenDir";
const char kXlsxDirKey[] = "AnswerLastXlsxDir";
const char kTimeFormat[] = "dd/MM/yyyy HH:mm:ss";
const QSize kPreviewSize(300, 300);

// Built on the first call and shared by later dialogs, hence the reference to a static.
const QString& tableStyle()
{
    static const QString style = QStringLiteral(
        "QHeaderView::section{    border-top:0px solid #D8D8D8;    border-left:0px solid #D8D8D8;    "
        "border-right:1px solid #D8D8D8;    border-bottom: 1px solid #D8D8D8;    background-color:white;    "
        "padding:4px;}QTableCornerButton::section{    border-top:0px solid #D8D8D8;    border-left:0px solid "
        "#D8D8D8;    border-right:1px solid #D8D8D8;    border-bottom: 1px solid #D8D8D8;    "
        "background-color:white;}");
    return style;
}

// The stored value may be missing, or name a folder that has since gone, so it passes through
// existingStartFolder() instead of going straight to a file dialog.
QString lastFolder(const char* key)
{
    return existingStartFolder(appSettings().value(QLatin1String(key)).toString());
}

// Converts before formatting: a stamp of 14:30 UTC reads 16:30 on a machine two hours ahead. An
// invalid stamp gives an empty string.
QString localTime(const QDateTime& stamp)
{
    return stamp.toLocalTime().toString(QLatin1String(kTimeFormat));
}

// Plain text is forced because QLabel otherwise guesses the format, and a text such as "<b>x</b>"
// would be rendered as markup instead of shown as written.
QLabel* plainLabel(const QString& text, const char* name, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setTextFormat(Qt::PlainText);
    return label;
}

// Returns the widget with its own type, so creation, naming and assignment to a member fit in one
// expression.
template <class W> W* named(W* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}
} // namespace

// Form for a new model. m_model stays null and m_modelId 0, so the save has to go through
// execInsert().
TemplateDialog::TemplateDialog(KsId projectId, const QString& projectName, QWidget* parent)
    : QDialog(parent), m_projectId(projectId)
{
    // Static so that a reference to the empty map stays valid after the constructor returns. It
    // stands in when there is no vault to supply the starting messages.
    static const CKsMessageMap none;
    // Must exist before setupCommon(), which hands it to the table view.
    m_messages = new KSUI::MessageTableModel(hasDataVault() ? dataVault().messages() : none, this);
    setupCommon();
    // Type 0 is the questionnaire: it selects the *.qstx filter in onFileBtnClicked() and is sent
    // with the record.
    m_type = 0;
    // Set after setupCommon(), which puts its own title on the window.
    setWindowTitle(tr("Nouveau modèle"));
    m_project->setText(projectName);
    // A new model has no stored files: no time stamps to show.
    m_fileTimeStamp->hide();
    m_excelTimeStamp->hide();
    m_excelDownloadBtn->setEnabled(false);
    connect(m_addMsgBtn, &QPushButton::clicked, this, &TemplateDialog::onAddMessage);
    connect(m_messagesView, &QTableView::doubleClicked, this,
            [this](const QModelIndex& index) { editMessage(index.row()); });
    // With no row selected this passes -1, which editMessage() ignores.
    connect(m_editMsgBtn, &QPushButton::clicked, this, [this] { editMessage(selectedRow()); });
}

// Form for an existing model. The ids and the type are copied out of it, so the save still works
// if the model is deleted while the dialog is open. A null model leaves an empty form with
// m_modelId at 0, and execEdit() then sends nothing.
TemplateDialog::TemplateDialog(CKsModel* model, QWidget* parent) : QDialog(parent), m_model(model)
{
    static const CKsMessageMap none;
    m_messages = new KSUI::MessageTableModel(model ? model->messages() : none, this);
    setupCommon();
    setWindowTitle(tr("Edit model"));
    if (!model)
        return;
    // The linked project wins; the id stored in the model is used when there is no link, and the
    // name is then looked up in the vault. If that finds nothing, the project field stays empty
    // but the id is still sent.
    m_projectId = model->project() ? model->project()->id() : model->projectId();
    m_modelId = model->id();
    const CKsProject* project = model->project();
    if (!project && hasDataVault())
        project = dataVault().projects().map().value(m_projectId, nullptr);
    m_project->setText(project ? project->name() : QString());
    // The save never takes the questionnaire from the cached model: free it.
    model->setData(QByteArray());
    m_type = model->type();
    // Other types have no Excel companion file and no answer e-mails, so those widgets are hidden
    // here and execEdit() leaves their values out of the record.
    const bool questionnaire = m_type == 0;
    // The casts give the braced list a single element type; a mix of QLabel and QCheckBox pointers
    // would not compile in a range-for.
    for (QWidget* widget : {static_cast<QWidget*>(m_uponAnswer), static_cast<QWidget*>(m_firstAnswer),
                            static_cast<QWidget*>(m_nextAnswer), static_cast<QWidget*>(m_closedCampaign),
                            static_cast<QWidget*>(m_closedQst), static_cast<QWidget*>(m_mustValidate)})
        widget->setVisible(questionnaire);
    for (QWidget* widget : {static_cast<QWidget*>(m_excelLabel), static_cast<QWidget*>(m_excelTimeStamp),
                            static_cast<QWidget*>(m_excel), static_cast<QWidget*>(m_excelBtn),
                            static_cast<QWidget*>(m_excelDownloadBtn)})
        widget->setVisible(questionnaire);
    // Depends on the stored name alone: a workbook just picked from disk does not enable the
    // download, which reads from the model.
    m_excelDownloadBtn->setEnabled(!model->excelName().isEmpty());

    m_name->setText(model->name());
    m_file->setText(model->blobName());
    if (model->fileTimeStamp().isNull())
        m_fileTimeStamp->hide();
    else
        m_fileTimeStamp->setText(localTime(model->fileTimeStamp()));
    m_excel->setText(model->excelName());
    if (model->excelName().isEmpty())
        m_excelTimeStamp->hide();
    else
        m_excelTimeStamp->setText(localTime(model->excelTimeStamp()));
    // Shown whole, however long: only what the user types is held to the limit,
    // and an untouched description goes back as the server sent it.
    m_serverDescription = model->description();
    {
        // Keeps onDescriptionTextChanged() from running on text the user did not type.
        const QSignalBlocker blocker(m_description);
        m_description->setPlainText(m_serverDescription);
    }
    // Read back from the widget because QTextEdit normalises text: "a\r\nb" from the server comes
    // back as "a\nb". Comparing the form with the server's string would then report an edit nobody
    // made; fillFromForm() compares with this one instead.
    m_shownDescription = m_description->toPlainText();
    // For other types the boxes keep the defaults of setupCommon(), which does no harm as they are
    // hidden and not sent.
    if (questionnaire) {
        m_firstAnswer->setChecked(model->pollSendFirst());
        m_nextAnswer->setChecked(model->pollSendNext());
        m_closedCampaign->setChecked(model->pollSendRefusCampClosed());
        m_closedQst->setChecked(model->pollSendRefusQstClosed());
        m_mustValidate->setChecked(model->useAddrValidation());
    }
    connect(m_excelDownloadBtn, &QPushButton::clicked, this, &TemplateDialog::onExcelDownload);
    connect(m_addMsgBtn, &QPushButton::clicked, this, &TemplateDialog::onAddMessage);
    connect(m_messagesView, &QTableView::doubleClicked, this,
            [this](const QModelIndex& index) { editMessage(index.row()); });
    connect(m_editMsgBtn, &QPushButton::clicked, this, [this] { editMessage(selectedRow()); });
}

// Creates the widgets, lays them out and sets the tab order. It must run before any code that uses
// the widget members, which are null until then.
void TemplateDialog::buildForm()
{
    setObjectName(QStringLiteral("TemplateDialog"));
    resize(879, 661);
    setWindowTitle(QStringLiteral("Dialog"));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    layout->addLayout(grid);

    m_project = named(new QLineEdit(this), "projectLineEdit");
    m_name = named(new QLineEdit(this), "nameLineEdit");
    m_fileTimeStamp = plainLabel(QString(), "fileTimeStamp", this);
    // Same fixed width as the Excel stamp below, so the two file name fields line up when both
    // stamps are shown.
    m_fileTimeStamp->setFixedWidth(200);
    m_file = named(new QLineEdit(this), "fileLineEdit");
    m_fileBtn = named(new QPushButton(QStringLiteral("..."), this), "fileBtn");
    m_fileBtn->setMaximumSize(25, 25);
    m_excelLabel = plainLabel(tr("Excel"), "excelLabel", this);
    m_excelTimeStamp = plainLabel(QString(), "excelTimeStamp", this);
    m_excelTimeStamp->setFixedWidth(200);
    m_excel = named(new QLineEdit(this), "excelLineEdit");
    m_excelBtn = named(new QPushButton(QStringLiteral("..."), this), "excelBtn");
    m_excelBtn->setMaximumSize(25, 25);
    m_excelDownloadBtn = named(new QPushButton(this), "excelDownloadBtn");
    m_excelDownloadBtn->setMaximumSize(25, 25);
    m_description = named(new QTextEdit(this), "descriptionTextEdit");
    // Formatting is dropped on paste, since the description is read back with toPlainText()
    // anyway.
    m_description->setAcceptRichText(false);
    m_description->setMaximumHeight(100);
    m_mustValidate = named(new QCheckBox(tr("Respondent must validate their email address"), this),
                           "mustValidateEmailCheckBox");
    m_uponAnswer = plainLabel(tr("Upon receipt of an answer :"), "uponAnswerLabel", this);
    m_firstAnswer = named(new QCheckBox(tr("Send the first answer message"), this), "firstAnswerCheckBox");
    m_nextAnswer = named(new QCheckBox(tr("Send the next answer message"), this), "nextAnswerCheckBox");
    m_closedCampaign = named(new QCheckBox(tr("Send the denied answer message for closed campaign"), this),
                             "closedCampaignCheckBox");
    m_closedQst = named(new QCheckBox(tr("Send the denied answer message for closed questionnaire"), this),
                        "closedQstCheckBox");
    m_addMsgBtn = named(new QPushButton(tr("Add"), this), "addMsgBtn");
    m_editMsgBtn = named(new QPushButton(tr("Edit"), this), "editMsgBtn");
    m_deleteMsgBtn = named(new QPushButton(tr("Delete"), this), "deleteMsgBtn");
    m_messagesView = named(new QTableView(this), "messagesTableView");

    grid->addWidget(plainLabel(tr("Project"), "projectLabel", this), 0, 0);
    grid->addWidget(m_project, 0, 1);
    grid->addWidget(plainLabel(tr("Name"), "nameLabel", this), 1, 0);
    grid->addWidget(m_name, 1, 1);
    grid->addWidget(plainLabel(tr("File"), "fileLabel", this), 2, 0);
    auto* fileRow = new QHBoxLayout;
    fileRow->setObjectName(QStringLiteral("horizontalLayout"));
    fileRow->addWidget(m_fileTimeStamp);
    fileRow->addWidget(m_file);
    fileRow->addWidget(m_fileBtn);
    grid->addLayout(fileRow, 2, 1);
    grid->addWidget(m_excelLabel, 3, 0);
    auto* excelRow = new QHBoxLayout;
    excelRow->setObjectName(QStringLiteral("horizontalLayout_3"));
    excelRow->addWidget(m_excelTimeStamp);
    excelRow->addWidget(m_excel);
    excelRow->addWidget(m_excelBtn);
    excelRow->addWidget(m_excelDownloadBtn);
    grid->addLayout(excelRow, 3, 1);
    grid->addWidget(plainLabel(tr("Description"), "descriptionLabel", this), 4, 0);
    grid->addWidget(m_description, 4, 1);
    grid->addWidget(m_mustValidate, 5, 0, 1, 2);
    // The answer messages and the message buttons share rows with their
    // labels: the messages table below takes the height left.
    m_uponAnswer->setWordWrap(true);
    // Spans rows 6 to 8, beside the first/next answer boxes and the two closed ones.
    grid->addWidget(m_uponAnswer, 6, 0, 3, 1, Qt::AlignTop);
    auto* answerRow = new QHBoxLayout;
    answerRow->addWidget(m_firstAnswer);
    answerRow->addWidget(m_nextAnswer);
    answerRow->addStretch(1);
    grid->addLayout(answerRow, 6, 1);
    grid->addWidget(m_closedCampaign, 7, 1);
    grid->addWidget(m_closedQst, 8, 1);
    grid->addWidget(plainLabel(tr("Messages :"), "messagesLabel", this), 9, 0);
    auto* buttonsRow = new QHBoxLayout;
    buttonsRow->setObjectName(QStringLiteral("horizontalLayout_2"));
    buttonsRow->addWidget(m_addMsgBtn);
    buttonsRow->addWidget(m_editMsgBtn);
    buttonsRow->addWidget(m_deleteMsgBtn);
    grid->addLayout(buttonsRow, 9, 1);
    grid->addWidget(m_messagesView, 10, 0, 1, 2);
    grid->setRowStretch(10, 1);
    layout->setStretch(0, 1);

    m_buttons =
        named(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this), "buttonBox");
    layout->addWidget(m_buttons);
    // Accepting only ends exec(). Reading files and sending happen afterwards in execInsert() or
    // execEdit(), which show the dialog again if either fails.
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // Each call places the second widget right after the first, so the calls form a chain and must
    // stay in this order.
    setTabOrder(m_project, m_name);
    setTabOrder(m_name, m_file);
    setTabOrder(m_file, m_fileBtn);
    setTabOrder(m_fileBtn, m_description);
    setTabOrder(m_description, m_mustValidate);
    setTabOrder(m_mustValidate, m_firstAnswer);
    setTabOrder(m_firstAnswer, m_nextAnswer);
    setTabOrder(m_nextAnswer, m_closedCampaign);
    setTabOrder(m_closedCampaign, m_closedQst);
    setTabOrder(m_closedQst, m_addMsgBtn);
    setTabOrder(m_addMsgBtn, m_editMsgBtn);
    setTabOrder(m_editMsgBtn, m_deleteMsgBtn);
    setTabOrder(m_deleteMsgBtn, m_messagesView);
}

// Setup shared by both constructors. It expects m_messages to be set, and it writes default values
// and a title, so the constructors fill in their own afterwards.
void TemplateDialog::setupCommon()
{
    // Ties m_logon to this dialog at opening; both saves later ask it whether that logon is still
    // current and take the session from it.
    KSUI::LogonDialogs::hold(this, m_logon);
    // The comma expression runs both registrations once, when the first dialog is built; later
    // dialogs skip them.
    static const bool resources = (registerModelResources(), KSUI::initMessageResources(), true);
    Q_UNUSED(resources);
    buildForm();
    // Saving models takes the Developer level; below it the dialog only shows.
    const CKsUser* user = CSessionManager::instance()->currentUser();
    // The comparison includes PrivilegeManager itself, and having no user logged in counts as too
    // low.
    if (!user || user->privilege() <= PrivilegeManager)
        m_buttons->button(QDialogButtonBox::Ok)->hide();
    m_buttons->button(QDialogButtonBox::Cancel)->setText(tr("Cancel"));
    setWindowFlags(windowFlags() | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint);
    setWindowTitle(tr("Template"));

    // These fields only display. File names come from the file dialogs, because a typed name would
    // have no path behind it in m_filePath or m_excelPath.
    m_project->setEnabled(false);
    m_file->setEnabled(false);
    m_excel->setEnabled(false);
    m_excelDownloadBtn->setIcon(QIcon(QStringLiteral(":/svgicons/xls_file")));
    m_excelDownloadBtn->setToolTip(tr("Download the Excel file"));

    connect(m_description, &QTextEdit::textChanged, this, &TemplateDialog::onDescriptionTextChanged);
    connect(m_fileBtn, &QPushButton::clicked, this, &TemplateDialog::onFileBtnClicked);
    connect(m_excelBtn, &QPushButton::clicked, this, &TemplateDialog::onExcelBtnClicked);
    connect(m_deleteMsgBtn, &QPushButton::clicked, this, &TemplateDialog::onDeleteMessage);

    // Defaults for a new model; the address validation box is left unchecked. The editing
    // constructor overwrites them with a questionnaire's stored values.
    for (QCheckBox* box : {m_firstAnswer, m_nextAnswer, m_closedCampaign, m_closedQst})
        box->setChecked(true);

    // Also creates the selection model that selectedRow() relies on.
    m_messagesView->setModel(m_messages);
    m_messagesView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_messagesView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_messagesView->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    // One whole row at most can be selected, so selectedRow() has a single answer.
    m_messagesView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_messagesView->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_messagesView->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_messagesView->verticalHeader()->hide();
    m_messagesView->grabGesture(Qt::TapAndHoldGesture);
    m_messagesView->setStyleSheet(tableStyle());
    grabGesture(Qt::TapAndHoldGesture);
}

// Cuts the text back to the limit after each change. With 40 characters from the server the limit
// is 256, with 300 it is 300. The cut is made at the end: typing at position 10 of a full
// 256-character text keeps the new character, drops the last one and leaves the cursor at 11.
void TemplateDialog::onDescriptionTextChanged()
{
    const QString text = m_description->toPlainText();
    // A longer description from the server may be shortened, never grown.
    const int limit = std::max<int>(DescriptionLimit, m_serverDescription.size());
    if (text.size() <= limit)
        return;
    // Taken before setPlainText(), which moves the cursor to the start.
    const int position = m_description->textCursor().position();
    const QString kept = text.left(limit);
    {
        // Without the blocker setPlainText() would emit textChanged and enter this slot again.
        const QSignalBlocker blocker(m_description);
        m_description->setPlainText(kept);
    }
    QTextCursor cursor = m_description->textCursor();
    // The old position may lie past the cut: pasting 10 characters at the end of 250 puts it at
    // 260, and it is brought back to 256.
    cursor.setPosition(position <= kept.size() ? position : kept.size());
    m_description->setTextCursor(cursor);
}

// Returns the chosen path, or an empty string on cancel, which callers take as "change nothing".
// Template and Excel choices share one remembered folder.
QString TemplateDialog::chooseFile(const QString& title, const QString& filter)
{
    const QString path = QFileDialog::getOpenFileName(this, title, lastFolder(kQstxDirKey), filter);
    // A cancelled choice keeps the file chosen before and the remembered folder.
    if (!path.isEmpty())
        appSettings().setValue(QLatin1String(kQstxDirKey), QFileInfo(path).absolutePath());
    return path;
}

void TemplateDialog::onFileBtnClicked()
{
    const QString path =
        chooseFile(tr("Select template file"), m_type == 0 ? tr("Korvane Questionnaire (*.qstx)")
                                                           : tr("Excel Document (*.xls *.xlsx *.xlsm)"));
    if (path.isEmpty())
        return;
    // The full path stays here for the read at accept; the form shows the file name only.
    m_filePath = path;
    const QFileInfo info(path);
    // Proposes a name without replacing one already entered. baseName() stops at the first dot, so
    // "survey.v2.qstx" proposes "survey".
    if (m_name->text().isEmpty())
        m_name->setText(info.baseName());
    m_file->setText(info.fileName());
}

void TemplateDialog::onExcelBtnClicked()
{
    const QString path = chooseFile(tr("Select Excel file"), tr("Excel Document (*.xls *.xlsx *.xlsm)"));
    if (path.isEmpty())
        return;
    m_excelPath = path;
    m_excel->setText(QFileInfo(path).fileName());
}

// Saves the workbook held by the model, not one just picked in the form. Without a model there is
// nothing to save.
void TemplateDialog::onExcelDownload()
{
    if (!m_model)
        return;
    // The name comes from the server: only its safe base name may join the folder.
    const QString folder = lastFolder(kXlsxDirKey);
    const QString base = safeBaseName(m_model->excelName());
    // When no usable name is left, the dialog opens on the folder with no file proposed.
    const QString proposed = base.isEmpty() ? folder : QDir(folder).filePath(base);
    const QString path =
        QFileDialog::getSaveFileName(this, tr("Save"), proposed, tr("Excel workbook (*.xlsx)"));
    if (path.isEmpty())
        return;
    const QString chosenFolder = QFileInfo(path).absolutePath();
    if (QDir(chosenFolder).exists())
        appSettings().setValue(QLatin1String(kXlsxDirKey), chosenFolder);
    // The model may have been dropped by a list answer while the file dialog ran.
    if (!m_model)
        return;
    const QByteArray content = m_model->excel();
    // QSaveFile writes to a temporary file and replaces the target only in commit(), so a failed
    // or short write leaves an existing file as it was. The three steps are chained so the first
    // failure stops the rest and its error text is the one reported.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.commit()) {
        AppContext::errorManager()->reportWarning(
            tr("Download Excel error"),
            tr("The file \"%1\" cannot be written: %2")
                .arg(QDir::toNativeSeparators(path), file.errorString()),
            this);
        return;
    }
    CDlgExportExcel done(path, QStringList(), this);
    done.exec();
}

// Row of the selected message, or -1 when none is selected.
int TemplateDialog::selectedRow() const
{
    const QModelIndexList rows = m_messagesView->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

// The message is owned here until the table model accepts it. Cancelling, or a refusal because the
// name is already listed, destroys it on return.
void TemplateDialog::onAddMessage()
{
    auto message = std::make_unique<CKsMessage>();
    KSUI::MessageDialog dialog(this);
    if (!dialog.insert(message.get(), m_model.data(), nullptr))
        return;
    const QString name = message->name();
    if (m_messages->addMessage(message.get())) {
        // The table model now holds the pointer; keeping ownership here as well would delete a
        // message still in the list.
        message.release();
        return;
    }
    AppContext::errorManager()->reportWarning(
        tr("Add message"), tr("A message named \"%1\" is already in the list.").arg(name), this);
}

// Also reached with -1, from an empty selection or an invalid index, hence the range check.
void TemplateDialog::editMessage(int row)
{
    if (row < 0 || row >= m_messages->messages().size())
        return;
    KSUI::MessageDialog dialog(this);
    if (dialog.edit(m_messages->messages().at(row), m_model.data(), nullptr)) {
        // The dialog works on the listed message directly, so the table model does not notice the
        // change. Signalling the whole row makes the view redraw it.
        const QModelIndex first = m_messages->index(row, 0);
        emit m_messages->dataChanged(first, m_messages->index(row, m_messages->columnCount() - 1));
    }
}

// Keeps at least one message of each type present. With two of a type the first deletion passes (2
// > 1) and the second is refused (1 is not).
void TemplateDialog::onDeleteMessage()
{
    const int row = selectedRow();
    if (row < 0)
        return;
    const CKsMessage* message = m_messages->messages().at(row);
    if (m_messages->messageCountOfType(message->type()) > 1) {
        // The message pointer must not be used after this call, which is why the branch returns at
        // once.
        m_messages->removeMessage(row);
        return;
    }
    AppContext::errorManager()->reportError(
        tr("Error deleting message"),
        tr("Unable to delete the only message of type \"%1\"").arg(message->typeName()), this);
}

// An empty path means no file was chosen: that is a success and leaves the bytes untouched. False
// means the user has already been told.
bool TemplateDialog::readChosenFile(const QString& path, QByteArray* bytes)
{
    if (path.isEmpty())
        return true;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        *bytes = file.readAll();
        // readAll() has no failure result of its own and may return only part of the file, so the
        // error state decides.
        if (file.error() == QFileDevice::NoError)
            return true;
    }
    AppContext::errorManager()->reportWarning(
        tr("Insert new template error"),
        tr("The file \"%1\" cannot be read: %2").arg(QDir::toNativeSeparators(path), file.errorString()),
        this);
    return false;
}

// Fills in what both saves send. The file names go along even when no new file was chosen, as the
// form still shows the stored ones.
void TemplateDialog::fillFromForm(CKsModel& record) const
{
    record.setName(m_name->text());
    record.setBlobName(m_file->text());
    record.setExcelName(m_excel->text());
    const QString description = m_description->toPlainText();
    record.setDescription(description == m_shownDescription ? m_serverDescription : description);
    record.setProjectId(m_projectId);
    record.setType(m_type);
    fillModelMessages(record);
}

// The record receives the table model's own pointers, not copies, so the messages must stay alive
// until the command has run.
void TemplateDialog::fillModelMessages(CKsModel& record) const
{
    // Keyed by id with equal ids kept: every new message (id 0) is sent.
    for (CKsMessage* message : m_messages->messages())
        record.messages().insert(message->id(), message);
}

// Each round starts from an empty record, so nothing from a failed attempt carries over.
// Cancelling is the only way out without a save.
int TemplateDialog::execInsert()
{
    while (exec() == QDialog::Accepted) {
        CKsModel record(0, false);
        fillFromForm(record);
        QByteArray data;
        QByteArray excel;
        // The read has already reported its failure, so continue goes straight back to exec()
        // without a second message.
        if (!readChosenFile(m_filePath, &data) || !readChosenFile(m_excelPath, &excel))
            continue;
        record.setData(data);
        record.setExcel(excel);
        record.setPollSendFirst(m_firstAnswer->isChecked());
        record.setPollSendNext(m_nextAnswer->isChecked());
        record.setPollSendRefusCampClosed(m_closedCampaign->isChecked());
        record.setPollSendRefusQstClosed(m_closedQst->isChecked());
        record.setUseAddrValidation(m_mustValidate->isChecked());
        record.setPreview(renderTemplatePreview(m_filePath, kPreviewSize, this));
        CKsCommandInsertModel command(&record);
        // The logon is checked before its session is used. If it is no longer current nothing is
        // sent, and the round ends like a failed command.
        const bool ran = m_logon.isCurrent() && command.exec(m_logon.session(), false, -1);
        if (ran && command.isOk())
            return 1;
        AppContext::errorManager()->reportWarnings(tr("Insert new template error"), this);
    }
    return 0;
}

// Works from the copied id and type, not from m_model, and leaves the cached model as it is.
int TemplateDialog::execEdit()
{
    while (exec() == QDialog::Accepted) {
        CKsModel record(m_modelId, false);
        fillFromForm(record);
        // Without a newly chosen file the record carries none, and the server keeps its own.
        QByteArray data;
        QByteArray excel;
        // The Excel file is read for questionnaires only; other types have no such field to fill
        // it from.
        if (!readChosenFile(m_filePath, &data) || (m_type == 0 && !readChosenFile(m_excelPath, &excel)))
            continue;
        record.setData(data);
        if (m_type == 0) {
            // No preview is rendered unless a new questionnaire was picked, because the stored one
            // is not on disk to draw from.
            if (!m_filePath.isEmpty())
                record.setPreview(renderTemplatePreview(m_filePath, kPreviewSize, this));
            record.setExcel(excel);
            record.setPollSendFirst(m_firstAnswer->isChecked());
            record.setPollSendNext(m_nextAnswer->isChecked());
            record.setPollSendRefusCampClosed(m_closedCampaign->isChecked());
            record.setPollSendRefusQstClosed(m_closedQst->isChecked());
            record.setUseAddrValidation(m_mustValidate->isChecked());
        }
        CKsCommandEditModel command(&record);
        // An id of 0 means the dialog was opened without a model, so there is nothing to change on
        // the server.
        const bool ran = m_modelId > 0 && m_logon.isCurrent() && command.exec(m_logon.session(), false, -1);
        if (ran && command.isOk())
            return 1;
        AppContext::errorManager()->reportWarnings(tr("Insert new template error"), this);
    }
    return 0;
}

} // namespace KS
