/*
 * Runs one form for three jobs: inserting a message, editing one and preparing a follow-up. Each
 * entry point fills the type combo in its own way, has applyType() build the mode combos, loads
 * any existing values, runs the modal loop and, on accept, writes the form back with
 * storeToMessage(). The overloads that return an int wrap this in a server command sent with the
 * session of the logon held since construction. Models, messages and projects may be deleted while
 * a loop runs, so the code works on copies or checks a QPointer afterwards.
 */
#include "admin/messages/message_dialog.h"

#include "admin/messages/messages_resources.h"
#include "admin/variables/variable_menus.h"
#include "app/dialogs/logon_dialogs.h"
#include "core/app_context.h"
#include "core/error/error_manager.h"
#include "core/number/units.h"
#include "model/action/kernel_actions.h"
#include "model/commands/model_edit_commands.h"
#include "model/message/ks_message.h"
#include "model/model/ks_model.h"
#include "model/project/ks_project.h"
#include "model/vault/data_vault.h"
#include "protocol/session/session_manager.h"
#include "ui/kit/text/message_edits.h"
#include "ui/kit/text/rich_text_edit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTextDocument>
#include <QVBoxLayout>

#include <memory>

namespace KSUI {

namespace {

// The types a new message may take, in the order the type combo lists them.
const int kInsertableTypes[] = {
    KS::MessagePublication,     KS::MessageCampaignClosing,   KS::MessageFollowUp, KS::MessageAccountCreated,
    KS::MessageAnswerValidated, KS::MessageAnswerInvalidated, KS::MessageDraft};

// Types whose To mode is per recipient, with a custom address as mode 3.
bool hasCustomTo(int type)
{
    return type == KS::MessageCampaignClosing || type == KS::MessageFollowUp ||
           type == KS::MessageAnswerValidated || type == KS::MessageAnswerInvalidated;
}

void selectData(QComboBox* combo, int value)
{
    // A value that is not listed gives index -1, which leaves the combo without a selection; its
    // currentData().toInt() then reads as 0.
    combo->setCurrentIndex(combo->findData(value, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

bool commandSucceeded(bool ran, const KS::CKsCommand& command)
{
    return ran && command.isOk();
}

} // namespace

MessageDialog::MessageDialog(QWidget* parent) : QDialog(parent)
{
    initMessageResources();
    // It goes when the logon does, even while it reads what it shows, before its loop.
    KSUI::LogonDialogs::hold(this, m_logon);
    buildForm();
    setMinimumSize(KS::scaleSizeFrom96Dpi(1024, 720));
    setWindowFlags(windowFlags() | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint);
    m_buttons->button(QDialogButtonBox::Cancel)->setText(tr("Cancel"));

    // activated() fires only for a choice made by the user, so code that changes this combo has to
    // call autoToChanged() itself, as applyType() and loadFields() do.
    connect(m_toCombo, QOverload<int>::of(&QComboBox::activated), this, &MessageDialog::autoToChanged);
    for (MessageLineEdit* edit : {m_toEdit, m_replyToEdit, m_ccEdit, m_bccEdit, m_subjectEdit})
        connect(edit, &MessageLineEdit::menuRequested, this, &MessageDialog::showMenu);
    connect(m_editor->textArea(), &MessageTextEdit::menuRequested, this, &MessageDialog::showMenu);
    // Only the insert() that takes a project shows this row again.
    m_publicationLabel->hide();
    m_publicationCombo->hide();
    grabGesture(Qt::TapAndHoldGesture);
}

void MessageDialog::buildForm()
{
    setObjectName(QStringLiteral("MessageDialog"));
    setWindowTitle(tr("Dialog"));
    auto* layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    m_grid = new QGridLayout;
    m_grid->setObjectName(QStringLiteral("gridLayout"));
    layout->addLayout(m_grid);

    // The three helpers parent each widget to the dialog, name it and place it in the grid, so the
    // pointers kept in members are not owned by them.
    auto label = [this](const char* name, const QString& text, int row, int column, int columnSpan = 1) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QString::fromLatin1(name));
        m_grid->addWidget(l, row, column, 1, columnSpan);
        return l;
    };
    auto combo = [this](const char* name, int row, int column, int columnSpan) {
        auto* c = new QComboBox(this);
        c->setObjectName(QString::fromLatin1(name));
        m_grid->addWidget(c, row, column, 1, columnSpan);
        return c;
    };
    auto variableEdit = [this](const char* name, int row, int column, int columnSpan) {
        auto* e = new MessageLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        m_grid->addWidget(e, row, column, 1, columnSpan);
        return e;
    };

    // Column 0 holds the labels, column 1 the mode combos and column 2 the free addresses. Fields
    // without a mode, such as the name and the reply address, span columns 1 and 2.
    m_publicationLabel = label("publicationLabel", tr("Publication"), 0, 0);
    m_publicationCombo = combo("publicationComboBox", 0, 1, 2);
    m_typeLabel = label("typeLabel", tr("Type"), 1, 0);
    m_typeCombo = combo("typeComboBox", 1, 1, 2);
    m_nameLabel = label("nameLabel", tr("Name"), 2, 0);
    m_nameEdit = new QLineEdit(this);
    m_nameEdit->setObjectName(QStringLiteral("nameLineEdit"));
    m_grid->addWidget(m_nameEdit, 2, 1, 1, 2);
    label("toLabel", tr("To"), 3, 0);
    m_toCombo = combo("toComboBox", 3, 1, 1);
    m_toEdit = variableEdit("toLineEdit", 3, 2, 1);
    label("ccLabel", tr("CC"), 4, 0);
    m_ccCombo = combo("ccComboBox", 4, 1, 1);
    m_ccEdit = variableEdit("ccLineEdit", 4, 2, 1);
    label("bccLabel", tr("BCC"), 5, 0);
    m_bccCombo = combo("bccComboBox", 5, 1, 1);
    m_bccEdit = variableEdit("bccLineEdit", 5, 2, 1);
    label("replyToLabel", tr("Reply to"), 6, 0);
    m_replyToEdit = variableEdit("replyToLineEdit", 6, 1, 2);
    label("subjectLabel", tr("Subject"), 7, 0);
    m_subjectEdit = variableEdit("subjectLineEdit", 8, 0, 3);
    label("messageLabel", tr("Message"), 9, 0, 3);

    auto* richParent = new QWidget(this);
    richParent->setObjectName(QStringLiteral("richTextParentWidget"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    policy.setVerticalStretch(1);
    richParent->setSizePolicy(policy);
    auto* outer = new QVBoxLayout(richParent);
    outer->setObjectName(QStringLiteral("verticalLayout_3"));
    outer->setContentsMargins(0, 0, 0, 0);
    auto* richLayout = new QVBoxLayout;
    richLayout->setObjectName(QStringLiteral("richTextLayout"));
    outer->addLayout(richLayout);
    m_grid->addWidget(richParent, 10, 0, 1, 3);
    m_grid->setColumnStretch(1, 1);
    m_grid->setColumnStretch(2, 1);
    // Row 10 holds the editor and takes the spare height; this number must follow when a row is
    // added above it.
    m_grid->setRowStretch(10, 1);

    m_editor = new RichTextEdit(this);
    m_editor->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    richLayout->addWidget(m_editor, 1);

    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);
    m_buttons->setObjectName(QStringLiteral("buttonBox"));
    layout->addWidget(m_buttons);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // Focus goes down the rows, with each mode combo ahead of its address field.
    setTabOrder(m_publicationCombo, m_typeCombo);
    setTabOrder(m_typeCombo, m_nameEdit);
    setTabOrder(m_nameEdit, m_toCombo);
    setTabOrder(m_toCombo, m_toEdit);
    setTabOrder(m_toEdit, m_ccCombo);
    setTabOrder(m_ccCombo, m_ccEdit);
    setTabOrder(m_ccEdit, m_bccCombo);
    setTabOrder(m_bccCombo, m_bccEdit);
    setTabOrder(m_bccEdit, m_replyToEdit);
    setTabOrder(m_replyToEdit, m_subjectEdit);
}

// Rebuilds the To, CC and BCC mode combos for a message type. It discards the current choices, so
// it has to run before loadFields(), which can only select modes that are already listed.
void MessageDialog::applyType(int type)
{
    m_toEdit->setEnabled(false);
    // Clearing first keeps the modes from being listed twice when the user changes the type again.
    for (QComboBox* combo : {m_toCombo, m_ccCombo, m_bccCombo}) {
        combo->setEnabled(true);
        combo->clear();
    }
    // Publication and answer-denied messages have no CC or BCC mode: both combos stay empty and
    // disabled, and storeToMessage() does not read them for these types.
    if (type != KS::MessagePublication && type != KS::MessageAnswerDenied) {
        for (int mode = 0; mode <= 3; ++mode) {
            m_ccCombo->addItem(KS::autoCcText(mode), mode);
            m_bccCombo->addItem(KS::autoCcText(mode), mode);
        }
    } else {
        m_ccCombo->setEnabled(false);
        m_bccCombo->setEnabled(false);
    }
    // Three cases for To: the types with a custom address list modes 0 to 3, a publication lists
    // none, and the others list 0 to 2. A draft, for example, gets 0 to 2 here and 0 to 3 for CC
    // and BCC.
    if (hasCustomTo(type)) {
        for (int mode = 0; mode <= 2; ++mode)
            m_toCombo->addItem(KS::autoToText(mode, true), mode);
        m_toEdit->setEnabled(true);
        m_toCombo->addItem(KS::autoToText(3, true), 3);
    } else if (type == KS::MessagePublication) {
        m_toCombo->setEnabled(false);
    } else {
        for (int mode = 0; mode <= 2; ++mode)
            m_toCombo->addItem(KS::autoToText(mode, false), mode);
    }
    // Adding items to an empty combo selects the first without emitting activated(), so the
    // address field is updated by hand.
    autoToChanged();
}

void MessageDialog::autoToChanged()
{
    // Mode 3 is the custom address. Going from a follow-up in mode 3 to a draft rebuilds the combo
    // at mode 0, so the field disappears, although its text is kept.
    m_toEdit->setVisible(m_toCombo->currentIndex() >= 0 && m_toCombo->currentData().toInt() == 3);
}

void MessageDialog::typeChanged(int)
{
    // The type is the item's data and not its position, so the index argument is not needed.
    applyType(m_typeCombo->currentData().toInt());
}

int MessageDialog::currentType() const
{
    // In a follow-up the type combo holds positions in m_defaultMessages, not types, so its data
    // must not be read as a type.
    if (m_followUp)
        return KS::MessageFollowUp;
    return m_typeCombo->currentIndex() >= 0 ? m_typeCombo->currentData().toInt() : -1;
}

// Copies the form into the message. The type is a parameter because the type combo does not hold a
// type in every use of the dialog.
void MessageDialog::storeToMessage(KS::CKsMessage* message, int type) const
{
    message->setType(type);
    const QString name = m_nameEdit->text();
    message->setName(name.isEmpty() ? KS::messageTypeName(type) : name);
    message->setSubject(m_subjectEdit->text());
    // Line feeds stay line feeds: the XML writer sends them as character
    // references, so the body reads back as it was written.
    message->setBodyText(m_editor->html());
    message->setCc(m_ccEdit->text());
    message->setBcc(m_bccEdit->text());
    message->setReplyTo(m_replyToEdit->text());
    // A publication has empty mode combos, so the message keeps the modes it had instead of
    // receiving zeros.
    if (type == KS::MessagePublication)
        return;
    const int to = m_toCombo->currentData().toInt();
    message->setAutoTo(to);
    // The address counts only in mode 3; in other modes text left in the hidden field is dropped
    // and the stored address is emptied.
    message->setToOverride(to == 3 ? m_toEdit->text() : QString());
    if (type == KS::MessageAnswerDenied)
        return;
    message->setAutoCc(m_ccCombo->currentData().toInt());
    message->setAutoBcc(m_bccCombo->currentData().toInt());
}

bool MessageDialog::acceptsBody(const KS::CKsMessage& message)
{
    const QString body = message.bodyText();
    // Uses the same rich text test as loadFields(), so a body is checked in the form in which it
    // would be loaded. The callers ask before they open the dialog.
    return MessageTextEdit::acceptsForEditing(body, Qt::mightBeRichText(body));
}

void MessageDialog::loadFields(const KS::CKsMessage& message)
{
    selectData(m_toCombo, message.autoTo());
    selectData(m_ccCombo, message.autoCc());
    selectData(m_bccCombo, message.autoBcc());
    m_subjectEdit->setText(message.subject());
    // A body written as plain text keeps its line breaks.
    const QString body = message.bodyText();
    if (Qt::mightBeRichText(body))
        m_editor->textArea()->setHtml(body);
    else
        m_editor->textArea()->setPlainText(body);
    m_ccEdit->setText(message.cc());
    m_bccEdit->setText(message.bcc());
    m_replyToEdit->setText(message.replyTo());
    m_toEdit->setText(message.toOverride());
    // Selecting a mode from code does not emit activated(), so the visibility of the address field
    // is brought up to date here.
    autoToChanged();
}

// Runs the form for a new message and fills the caller's object only when the user accepts.
bool MessageDialog::insert(KS::CKsMessage* message, const KS::CKsModel* model, const KS::CKsAction* action)
{
    m_model = model;
    m_action = action;
    if (model) {
        // The combo has entries only when the overload with a project has filled it. A model found
        // there is preselected and locked; otherwise the choice stays as it is.
        const int found = m_publicationCombo->findData(model->id());
        if (found >= 0) {
            m_publicationCombo->setCurrentIndex(found);
            m_publicationCombo->setEnabled(false);
        }
    }
    for (int type : kInsertableTypes)
        m_typeCombo->addItem(KS::messageTypeName(type), type);
    connect(m_typeCombo, QOverload<int>::of(&QComboBox::activated), this, &MessageDialog::typeChanged);
    // The first entry is the publication type, so the form opens with its mode combos empty and
    // disabled.
    applyType(m_typeCombo->currentData().toInt());
    if (exec() != QDialog::Accepted)
        return false;
    // The type is read again here because the user may have changed it during the loop.
    storeToMessage(message, m_typeCombo->currentData().toInt());
    return true;
}

void MessageDialog::updateInsertButton()
{
    // A message sent with no model would be refused at best.
    m_buttons->button(QDialogButtonBox::Ok)->setEnabled(m_publicationCombo->currentData().toLongLong() > 0);
}

// Returns 1 once the insert command has succeeded, and 0 on cancel, a deleted project, an ended
// logon or a failed command.
int MessageDialog::insert(KS::CKsProject& project, const KS::CKsModel* model)
{
    setWindowTitle(tr("Insert new message"));
    // The pull waits in a local loop, during which a refresh may delete the project.
    const QPointer<KS::CKsProject> guard(&project);
    if (KS::hasDataVault())
        KS::dataVault().pullModels(&project, false);
    if (!guard)
        return 0;
    for (const KS::CKsModel* m : project.models().values())
        m_publicationCombo->addItem(m->name(), m->id());
    m_publicationLabel->show();
    m_publicationCombo->show();
    connect(m_publicationCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &MessageDialog::updateInsertButton);
    // The combo was filled before the connection was made, and a project without models emits
    // nothing, so the first state of the button is set by hand.
    updateInsertButton();

    KS::CKsMessage message;
    // The logon is checked after the modal loop, since it may have ended while the form was open;
    // the session is used only if it is still current.
    if (!insert(&message, model, nullptr) || !m_logon.isCurrent())
        return 0;
    // The publication comes from the combo and not from the model argument, which may be null or
    // missing from the list.
    KS::CKsCommandInsertMessage command(m_publicationCombo->currentData().toLongLong(), &message);
    const bool ran = command.exec(m_logon.session(), false, -1);
    if (!commandSucceeded(ran, command)) {
        KS::AppContext::errorManager()->reportWarnings(tr("Insert new message error"), nullptr);
        return 0;
    }
    return 1;
}

// Edits the given message in place. It returns false without opening the form when the body is not
// accepted for editing, and also on cancel or when the message is deleted meanwhile.
bool MessageDialog::edit(KS::CKsMessage* message, const KS::CKsModel* model, const KS::CKsAction* action)
{
    if (!acceptsBody(*message))
        return false;
    setWindowTitle(tr("Edit message"));
    m_model = model;
    m_action = action;
    // The combo lists just the message's own type and is locked, so editing cannot change the
    // type.
    m_typeCombo->addItem(KS::messageTypeName(message->type()), message->type());
    m_typeCombo->setEnabled(false);
    // The mode combos must be filled before loadFields() selects from them.
    applyType(message->type());
    m_nameEdit->setText(message->name().isEmpty() ? KS::messageTypeName(message->type()) : message->name());
    loadFields(*message);
    // Read before the loop, so that the type does not depend on the message still existing
    // afterwards.
    const int type = message->type();
    const QPointer<KS::CKsMessage> target(message);
    if (exec() != QDialog::Accepted)
        return false;
    if (!target) {
        KS::AppContext::errorManager()->reportWarning(
            tr("Edit message"),
            tr("This message was deleted while you were editing it: your changes could not be applied."),
            parentWidget());
        return false;
    }
    storeToMessage(target, type);
    return true;
}

// Edits a copy, sends it to the server and returns 1 on success. It still returns 1 when the
// cached message has gone, because the server has taken the change by then.
int MessageDialog::edit(const KS::CKsModel& model, KS::CKsMessage* message)
{
    setWindowTitle(tr("Edit message"));
    m_publicationCombo->addItem(model.name());
    m_publicationCombo->setEnabled(false);
    // The cached message changes only once the server has taken the change.
    const QPointer<KS::CKsMessage> target(message);
    KS::CKsMessage copy;
    copy.assign(*message);
    if (!edit(&copy, &model, nullptr) || !m_logon.isCurrent())
        return 0;
    KS::CKsCommandEditMessage command(&copy);
    // A message with an id of 0 or less is not sent; the failure branch then adds its own
    // explanation before reporting.
    const bool ran = copy.id() > 0 && command.exec(m_logon.session(), false, -1);
    if (!commandSucceeded(ran, command)) {
        if (copy.id() <= 0)
            KS::AppContext::errorManager()->addMessage(tr("This message is not stored on the server yet."),
                                                       KS::ErrorKindClient, false);
        KS::AppContext::errorManager()->reportWarnings(tr("Edit message error"), nullptr);
        return 0;
    }
    // The cached message may have gone meanwhile; the next refresh brings the change.
    if (target)
        target->assign(copy);
    return 1;
}

// Lets the user adapt one of the model's follow-up messages and returns a new message that the
// caller owns. The result is null on cancel, when the model has no such message or when a body is
// not accepted for editing.
KS::CKsMessage* MessageDialog::followUp(const KS::CKsModel* model, int count)
{
    m_model = model;
    m_followUp = true;
    setWindowTitle(tr("Follow up (%Ln selected entities)", nullptr, count));
    QPushButton* ok = m_buttons->button(QDialogButtonBox::Ok);
    ok->setText(tr("Follow up"));
    ok->setIcon(QIcon(QStringLiteral(":/svgicons/follow-up")));
    m_attachQst = new QCheckBox(tr("Attach Qst"), this);
    // Rows 0 to 10 are taken, so rowCount() is 11 and the check box lands in a new row below the
    // editor.
    m_grid->addWidget(m_attachQst, m_grid->rowCount(), 0, 1, 3);
    useDefaultMessages(KS::MessageFollowUp);
    // Each default is checked, not just the first, because the user can switch between them once
    // the form is open.
    for (const KS::CKsMessage* each : qAsConst(m_defaultMessages)) {
        if (!acceptsBody(*each))
            return nullptr;
    }
    if (m_defaultMessages.isEmpty()) {
        // Nothing to start the reminder from.
        KS::AppContext::errorManager()->reportWarning(tr("Follow up"),
                                                      tr("This model has no follow-up message."), nullptr);
        return nullptr;
    }
    if (exec() != QDialog::Accepted)
        return nullptr;
    auto message = std::make_unique<KS::CKsMessage>();
    // Starting from the chosen default gives the new message its values before storeToMessage()
    // overwrites those the form holds.
    message->assign(*m_defaultMessages.value(m_defaultIndex));
    storeToMessage(message.get(), KS::MessageFollowUp);
    return message.release();
}

bool MessageDialog::attachQst() const
{
    // The check box exists only after followUp() has created it; before that the answer is false.
    return m_attachQst && m_attachQst->isChecked();
}

void MessageDialog::useDefaultMessages(int type)
{
    applyType(type);
    // Copies: a refresh during the modal loop may delete the model's messages.
    qDeleteAll(m_defaultMessages);
    m_defaultMessages.clear();
    const QList<KS::CKsMessage*> listed =
        m_model ? m_model->messages().messagesOfType(type) : QList<KS::CKsMessage*>();
    for (const KS::CKsMessage* message : listed) {
        auto* copy = new KS::CKsMessage;
        copy->assign(*message);
        // The dialog owns the copies, so they live through the loop and are still there when
        // followUp() reads the chosen one.
        copy->setParent(this);
        m_defaultMessages << copy;
    }
    if (m_defaultMessages.isEmpty())
        return;
    // A single default needs no choice, so its name is shown in the name field. With several, the
    // type combo becomes the picker, with the position in the list as item data, and the name
    // field is hidden.
    if (m_defaultMessages.size() == 1) {
        m_typeLabel->hide();
        m_typeCombo->hide();
        m_nameLabel->setText(tr("Default Message"));
        m_nameEdit->setText(m_defaultMessages.front()->name());
    } else {
        m_typeLabel->setText(tr("Default Messages"));
        // Filled before the connection is made, so adding the first item does not call
        // onMessageIndexChanged(); the call at the end loads it once for both cases.
        for (int i = 0; i < m_defaultMessages.size(); ++i)
            m_typeCombo->addItem(m_defaultMessages.at(i)->name(), i);
        connect(m_typeCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                &MessageDialog::onMessageIndexChanged);
        m_nameLabel->hide();
        m_nameEdit->hide();
    }
    onMessageIndexChanged(0);
}

void MessageDialog::onMessageIndexChanged(int index)
{
    // A combo reports -1 when it has no selection; the form then keeps what it shows.
    if (index < 0 || index >= m_defaultMessages.size())
        return;
    // followUp() bases its result on this position. Loading another default replaces the subject,
    // body and addresses, including what the user has typed.
    m_defaultIndex = index;
    loadFields(*m_defaultMessages.at(index));
}

// Fills the menu according to the field it was opened from, the message type, the model and the
// action. The entries hand the chosen name to the insert callback.
void MessageDialog::addVariableEntries(QMenu* menu, QObject* source,
                                       const std::function<void(QString)>& insert)
{
    const WidgetUtils::InsertCallback callback = [insert](const QString& name) { insert(name); };
    const int type = currentType();
    // System and answer variables are offered only in the subject and the body; the address fields
    // get just the column menus below.
    const bool text = source == m_editor->textArea() || source == m_subjectEdit;
    if (text && type != KS::MessageSendXls) {
        WidgetUtils::addSystemVariablesMenu(menu, callback, type);
        WidgetUtils::addAnswerVariablesMenu(menu, type, callback);
    }
    if (!m_model || type == KS::MessageAccountCreated)
        return;
    if (m_model->type() == 0)
        WidgetUtils::addRootColumnsMenu(menu, m_model, callback);
    const KS::CKsAction* action = m_action.data();
    // qobject_cast gives null for a null action or one of another class, so without a matching
    // action nothing is added here.
    if (auto* launch = qobject_cast<const KS::CKsActionLaunchPublication*>(action))
        WidgetUtils::addKernelColumnsMenu(menu, m_model, launch->launchConfig(), callback);
    if (auto* restitution = qobject_cast<const KS::CKsActionRestitutionQst*>(action))
        WidgetUtils::addRestitutionKernelColumnsMenu(menu, m_model, restitution->kernelConfig(), callback);
    if (auto* excel = qobject_cast<const KS::CKsActionXLFrlSimple*>(action))
        WidgetUtils::addDiffusionAxesMenu(menu, m_model, excel->kernelConfig(), callback);
}

// Must run as a slot: sender() tells which field asked, and in a direct call the subject and body
// would not be recognised. It also disposes of the menu once it has closed, so the menu must be
// allocated on the heap.
void MessageDialog::showMenu(QMenu* menu, QPoint globalPos, std::function<void(QString)> insert)
{
    addVariableEntries(menu, sender(), insert);
    menu->exec(globalPos);
    menu->deleteLater();
}

} // namespace KSUI
