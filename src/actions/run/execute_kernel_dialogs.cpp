/*
 * Builds the dialogs that confirm a run over a list of recipients, checks the input and writes it
 * back to the action. The shared base makes the message, redirection and table widgets; each
 * createContentWidget calls these helpers, then applies the rights and connects the signals last.
 * Rows go from KernelModel through a filter proxy to the view, while one string list of addresses
 * serves both the global combo and the row editors. validateInput queues the first refusal, and
 * storeToAction copies the widgets into the action. Messages are held by guarded pointers, because
 * a refresh may delete them meanwhile.
 */
#include "actions/run/execute_kernel_dialogs.h"

#include "actions/models/kernel_models.h"
#include "admin/messages/message_dialog.h"
#include "admin/messages/message_table_model.h"
#include "admin/messages/messages_resources.h"
#include "core/app_context.h"
#include "core/error/error_manager.h"
#include "core/number/units.h"
#include "core/settings/settings.h"
#include "model/action/action_config.h"
#include "model/action/kernel_actions.h"
#include "ui/kit/delegates/combo_box_item_delegate.h"
#include "ui/kit/filters/filterable_header_view.h"
#include "ui/kit/filters/generic_filter_proxy_model.h"
#include "ui/kit/widgets/resize_table_wrapper_widget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QCoreApplication>
#include <QDateEdit>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpressionValidator>
#include <QSettings>
#include <QStringListModel>
#include <QTableView>
#include <QToolButton>

namespace KSUI {

namespace {

// Group and key together locate the remembered addresses in the user's settings; changing either
// one loses the lists already stored.
const QString kSettingsGroup = QStringLiteral("Action");
const QString kAddressesKey = QStringLiteral("RedirectionAddresses");

// Top-level domains of 2 to 63 letters, as DNS allows.
QValidator* makeEmailValidator(QObject* parent)
{
    const QRegularExpression pattern(QStringLiteral("\\b([A-Z0-9._%+-]+@[A-Z0-9.-]+\\.[A-Z]{2,63}|^$)\\b"),
                                     QRegularExpression::CaseInsensitiveOption);
    return new QRegularExpressionValidator(pattern, parent);
}

// The text is taken by value because validate() receives a modifiable reference and may rewrite
// it. An incomplete address counts as refused, since only Acceptable passes, and so does a null
// validator.
bool accepts(const QValidator* validator, QString text)
{
    int position = 0;
    return validator && validator->validate(text, position) == QValidator::Acceptable;
}

void queueKernelRefusal(const QString& text)
{
    KS::AppContext::errorManager()->addMessage(text, KS::ErrorKindClient, false);
}

// Non-empty addresses, each once (the first, most recent, kept), at most the
// remembered count.
QStringList rememberedList(const QStringList& addresses)
{
    QStringList kept;
    for (const QString& address : addresses) {
        // The comparison is case-sensitive, so two spellings of one address both stay. The list A,
        // empty, B, A gives A, B.
        if (address.isEmpty() || kept.contains(address))
            continue;
        kept << address;
        // Tested after the append, so the list stops at exactly the maximum and the entries behind
        // it, the oldest, are dropped.
        if (kept.size() == ExecuteKernelDialogBase::MaxRememberedAddresses)
            break;
    }
    return kept;
}

} // namespace

ExecuteKernelDialogBase::ExecuteKernelDialogBase(KS::CKsActionWithKernel* action, QWidget* parent)
    : ExecuteActionDialog(action, parent), m_kernelAction(action)
{
    initMessageResources();
    // The validator and the address list are made here because the subclass constructors run
    // buildLayout() next, and the redirection combo and the row editors are built on both.
    m_validator = makeEmailValidator(this);
    m_addresses = new QStringListModel(this);
}

QString ExecuteKernelDialogBase::text(const char* source, int n) const
{
    // metaObject() is virtual, so a helper of this base finds its texts under the class of the
    // dialog on screen: "Message" is looked up in KSUI::ExecuteXLFrlSimpleDialog or in
    // KSUI::ExecuteActionWithKernelDialog. A text used by both therefore needs a translation in
    // each context. The default n of -1 means a text without a plural.
    return QCoreApplication::translate(metaObject()->className(), source, nullptr, n);
}

bool ExecuteKernelDialogBase::isValidAddress(const QString& address) const
{
    return address.isEmpty() || accepts(m_validator, address);
}

QStringList ExecuteKernelDialogBase::configurationProblems() const
{
    if (m_kernelAction->kernel().empty())
        return {text("Empty kernel")};
    return {};
}

QStringList ExecuteKernelDialogBase::configurationWarnings() const
{
    // A run may go without a message: the server sends nothing then.
    if (m_kernelAction->messages().isEmpty())
        return {text("No Messages")};
    return {};
}

void ExecuteKernelDialogBase::createMessageWidgets(QWidget* content)
{
    // Each entry carries its message as a QPointer, which turns null when the message is deleted.
    // currentMessage() and onEditMessage() read the data back as exactly this type; storing
    // another type here would make them find null.
    m_messages = new QComboBox(content);
    for (KS::CKsMessage* message : m_kernelAction->messages().values())
        m_messages->addItem(message->name(), QVariant::fromValue(QPointer<KS::CKsMessage>(message)));
    m_editMessage = new QToolButton(content);
    m_editMessage->setIcon(QIcon(QStringLiteral(":svgicons/edit-message")));
    m_editMessage->setToolTip(text("Edit message"));
}

void ExecuteKernelDialogBase::createRedirectCombo(QWidget* content)
{
    m_redirectCombo = new QComboBox(content);
    // The combo must be editable before the validator is set: setValidator() acts on the line
    // edit, which exists only from then on.
    m_redirectCombo->setEditable(true);
    m_redirectCombo->setValidator(m_validator);
    m_redirectCombo->setInsertPolicy(QComboBox::InsertAlphabetically);
    // The empty entry at index 0 stands for "no address", and the code that resets an editor
    // selects index 0. Whoever replaces this list has to keep the empty entry first, as
    // loadRedirectAddresses() does.
    m_addresses->setStringList(QStringList{QString()});
    m_redirectCombo->setModel(m_addresses);
    m_redirectCombo->setEnabled(false);
}

void ExecuteKernelDialogBase::createTable(QWidget* content, bool sorting)
{
    m_table = new QTableView(content);
    m_table->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_table->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_table->grabGesture(Qt::TapAndHoldGesture);
    // The model works on the unfiltered rows, the proxy filters and sorts them for the view. Row
    // numbers of the view are therefore proxy rows and must not be used on m_kernel directly.
    m_kernel = new KernelModel(m_kernelAction->kernel(), this);
    m_proxy = new CGenericFilterProxyModel(this);
    m_proxy->setDynamicSortFilter(true);
    m_proxy->setFilterCaseSensitivity(Qt::CaseInsensitive);
    m_proxy->setSourceModel(m_kernel);
    auto* header = new FilterableHeaderView(Qt::Horizontal, m_table);
    m_table->setHorizontalHeader(header);
    m_table->setModel(m_proxy);
    if (sorting) {
        m_table->setSortingEnabled(true);
        if (m_kernel->columnCount() > 0)
            m_table->sortByColumn(0, Qt::AscendingOrder);
    }
    // Recipients are told apart by their addresses: the value columns are as
    // wide as their contents (the table scrolls sideways) and the redirection
    // editors take what is left. A cell still cut loses its middle, the whole
    // text staying in its tip.
    m_table->setTextElideMode(Qt::ElideMiddle);
    for (int c = 0; c < m_kernel->columnCount(); ++c) {
        if (c != m_kernel->redirectionColumn())
            header->setSectionResizeMode(c, QHeaderView::ResizeToContents);
    }
    connect(header, &FilterableHeaderView::filterUpdated, m_proxy, &CGenericFilterProxyModel::updateFilter);
    connect(header, &FilterableHeaderView::checkboxTriggered, m_kernel, &KernelModel::updateGlobalCheckState);
    // Queued, so that the label is counted after the model has handled the same header click,
    // whatever the order of the direct connections.
    connect(header, &FilterableHeaderView::checkboxTriggered, this,
            &ExecuteKernelDialogBase::updateLabelCount, Qt::QueuedConnection);
    connect(m_kernel, &QAbstractItemModel::dataChanged, this, &ExecuteKernelDialogBase::updateLabelCount);
}

// Needs the table, its proxy and m_addresses, so it is called after createTable(). A kernel
// without a redirection column gets no editors.
void ExecuteKernelDialogBase::openRowEditors(bool alphabetic, QObject* editorFilter)
{
    const int column = m_kernel->redirectionColumn();
    if (column < 0)
        return;
    auto* delegate = new ComboBoxItemDelegate(this);
    delegate->choiceModel = m_addresses;
    // The delegate owns a validator of its own, which lives exactly as long as the delegate does.
    delegate->validator = makeEmailValidator(delegate);
    if (alphabetic)
        delegate->setInsertPolicy(QComboBox::InsertAlphabetically);
    delegate->editable = true;
    delegate->popupMinimumWidth = 400;
    delegate->editorEventFilter = editorFilter;
    m_table->setItemDelegateForColumn(column, delegate);
    // The editors are opened once, for the rows the proxy shows at this moment, and stay open
    // without a click.
    for (int row = 0; row < m_proxy->rowCount(); ++row)
        m_table->openPersistentEditor(m_proxy->index(row, column));
    // The cast works because this runs from the subclass's constructor; in the constructor of the
    // base the object would not yet be an ExecuteActionWithKernelDialog. For the other dialog it
    // gives null, and editorFilter does the work there.
    if (auto* kernelDialog = qobject_cast<ExecuteActionWithKernelDialog*>(this)) {
        connect(delegate, &ComboBoxItemDelegate::comboTextValidated, kernelDialog,
                &ExecuteActionWithKernelDialog::onTableComboTextValidatedOrFocusOut);
        connect(delegate, &ComboBoxItemDelegate::comboTextFocusOut, kernelDialog,
                &ExecuteActionWithKernelDialog::onTableComboTextValidatedOrFocusOut);
    }
}

// Called at the end of both createContentWidget() methods: the two senders must exist, and what
// applyRedirectionRights() sets beforehand triggers no handler.
void ExecuteKernelDialogBase::connectCommon()
{
    connect(m_redirect, &QCheckBox::stateChanged, this, &ExecuteKernelDialogBase::onRedirectChanged);
    connect(m_editMessage, &QToolButton::pressed, this, &ExecuteKernelDialogBase::onEditMessage);
}

void ExecuteKernelDialogBase::applyRedirectionRights()
{
    const KS::ActionConfigWithKernel* config = m_kernelAction->kernelConfig();
    // Without the right both ways of redirecting go, the global address and the address per row.
    // An action without a configuration keeps both.
    if (config && !config->AuthEMailRedirecting) {
        m_redirect->setChecked(false);
        m_redirect->setEnabled(false);
        m_redirectCombo->setEnabled(false);
        m_table->setColumnHidden(m_kernel->redirectionColumn(), true);
    }
}

void ExecuteKernelDialogBase::onRedirectChanged()
{
    const bool checked = m_redirect->isChecked();
    // The global address and the row addresses exclude each other: ticking the box opens the combo
    // and hides the column, unticking does the reverse. The hidden row addresses stay in the model
    // until storeRedirection() clears them, so unticking brings them back.
    m_redirectCombo->setEnabled(checked);
    if (m_kernel->redirectionColumn() >= 0)
        m_table->setColumnHidden(m_kernel->redirectionColumn(), checked);
}

void ExecuteKernelDialogBase::onEditMessage()
{
    // Without a prepared message there is nothing to edit.
    KS::CKsMessage* message = currentMessage();
    if (!message)
        return;
    // The editor works on a copy: a refresh that deletes the action, and its
    // messages with it, during the modal loop then finds nothing to write into.
    const int index = m_messages->currentIndex();
    // m_kernelAction is a plain pointer and would dangle after a refresh during the modal loop;
    // this guard is what tells, once the editor closes, whether the action and this dialog may
    // still be touched.
    const QPointer<KS::CKsAction> action(m_kernelAction);
    KS::CKsMessage edited;
    edited.assign(*message);
    MessageDialog dialog(nullptr);
    if (!dialog.edit(&edited, m_kernelAction->model(), m_kernelAction))
        return;
    // Gone with its action: this dialog was closed, the run is reported by its caller.
    if (!action)
        return;
    // The run's copy lives as long as the action: a preview may still send it.
    KS::CKsMessage* kept = m_messages->itemData(index).value<QPointer<KS::CKsMessage>>().data();
    // A message that already belongs to the action is overwritten in place; for one with another
    // parent, or one deleted meanwhile, a new message is made. The action becomes its parent and
    // deletes it. After a first edit made such a copy, the second edit finds the action as its
    // parent and reuses it.
    if (!kept || kept->parent() != action.data()) {
        kept = new KS::CKsMessage;
        kept->setParent(action.data());
    }
    kept->assign(edited);
    // The entry now points to the edited copy, so currentMessage(), and through it the checks and
    // storeMessage(), use the new content.
    m_messages->setItemData(index, QVariant::fromValue(QPointer<KS::CKsMessage>(kept)));
}

KS::CKsMessage* ExecuteKernelDialogBase::currentMessage() const
{
    // Guarded: a refresh of the action may delete its messages while the dialog is open.
    return m_messages && m_messages->count() > 0
               ? m_messages->currentData().value<QPointer<KS::CKsMessage>>().data()
               : nullptr;
}

void ExecuteKernelDialogBase::updateLabelCount()
{
    m_count->setText(text("%n selected entity(ies)", m_kernel->selectedCount()));
}

bool ExecuteKernelDialogBase::validateSelection()
{
    // The address counts only while the box is ticked; a text left in the disabled combo does not
    // block the run.
    if (m_redirect->isChecked()) {
        const QString address = m_redirectCombo->currentText();
        // Tested before the validator so that a missing address gets its own text instead of the
        // one for a malformed address.
        if (address.isEmpty()) {
            queueKernelRefusal(text("strKsNoGlobalRedirectAddr"));
            return false;
        }
        if (!accepts(m_validator, address)) {
            queueKernelRefusal(text("strKsInvalidRedirectAddr"));
            return false;
        }
    }
    // The model is asked, not the proxy: a ticked row that a filter hides still counts as
    // selected.
    if (!m_kernel->hasSelection()) {
        queueKernelRefusal(text("strKsKernelNoSelected"));
        return false;
    }
    const KS::CKsMessage* message = currentMessage();
    // No message is accepted here, in line with configurationWarnings(), which only warns about
    // it.
    if (message && !KS::isPublishUrlDelimited(*message)) {
        queueKernelRefusal(text("strKsSysVarNotDelimited %1").arg(KS::MessageVariable::PUBLISH_URL));
        return false;
    }
    return true;
}

void ExecuteKernelDialogBase::storeRedirection()
{
    if (m_redirect->isChecked()) {
        // Must come before the caller takes m_kernel->sets(), otherwise the row addresses would go
        // into the action beside the global one.
        m_kernel->clearRedirections();
        m_kernelAction->setGlobalRedirectionAddress(m_redirectCombo->currentText());
    } else {
        // The empty text removes a global address that the action may still hold from before.
        m_kernelAction->setGlobalRedirectionAddress(QString());
    }
}

void ExecuteKernelDialogBase::storeMessage()
{
    // Null when the action has no messages or the chosen one has been deleted.
    m_kernelAction->setSelectedMessage(currentMessage());
}

ExecuteActionWithKernelDialog::ExecuteActionWithKernelDialog(KS::CKsActionWithKernel* action, QWidget* parent)
    : ExecuteKernelDialogBase(action, parent)
{
    // Called here and not in the base constructor, where a virtual call would not reach this
    // class's createContentWidget().
    buildLayout();
}

QWidget* ExecuteActionWithKernelDialog::createContentWidget(QWidget* parent)
{
    auto* content = new QWidget(parent);
    auto* grid = new QGridLayout(content);
    setMinimumSize(800, 600);

    grid->addWidget(new QLabel(text("Statment Date"), content), 0, 0);
    m_date = new QDateEdit(content);
    m_date->setCalendarPopup(true);
    m_date->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    // A date prepared with the action is shown but locked; only without one does the user choose,
    // starting from today.
    const QDate prepared = m_kernelAction->statementDate();
    if (prepared.isValid()) {
        m_date->setDate(prepared);
        m_date->setEnabled(false);
    } else {
        m_date->setDate(QDate::currentDate());
    }
    grid->addWidget(m_date, 0, 1);
    grid->addWidget(new QLabel(text("Message"), content), 0, 2);
    createMessageWidgets(content);
    grid->addWidget(m_messages, 0, 3);
    grid->addWidget(m_editMessage, 0, 4);

    m_diagnostic = new QCheckBox(text("Diagnostic mode"), content);
    m_diagnostic->setChecked(m_kernelAction->diagMode());
    grid->addWidget(m_diagnostic, 1, 0, 1, 2);
    m_preview = new QCheckBox(text("Preview"), content);
    m_preview->setChecked(true);
    grid->addWidget(m_preview, 2, 0, 1, 2);
    m_encryption = new QCheckBox(text("Encryption"), content);
    // The box is shown only when the action reports a certificate.
    m_encryption->setVisible(m_kernelAction->certAvailable());
    grid->addWidget(m_encryption, 3, 0, 1, 2);
    m_redirect = new QCheckBox(text("Redirect email to the following"), content);
    grid->addWidget(m_redirect, 4, 0, 1, 2);
    createRedirectCombo(content);
    grid->addWidget(m_redirectCombo, 4, 2, 1, -1);

    createTable(content, true);
    openRowEditors(true, nullptr);
    grid->addWidget(new ResizeTableWrapperWidget(m_table, content), 5, 0, 1, -1);
    m_count = new QLabel(content);
    grid->addWidget(m_count, 6, 0);
    grid->setColumnStretch(3, 1);
    updateLabelCount();

    // The combo and the row editors already share m_addresses, so replacing its strings once
    // supplies them all.
    loadRedirectAddresses();
    applyRedirectionRights();
    connectCommon();
    connect(m_diagnostic, &QCheckBox::stateChanged, this,
            &ExecuteActionWithKernelDialog::onDiagnosticChanged);
    return content;
}

void ExecuteActionWithKernelDialog::showEvent(QShowEvent* event)
{
    // Gives the table the focus as the dialog appears, in place of the first widget in the tab
    // order.
    m_table->setFocus(Qt::OtherFocusReason);
    ExecuteKernelDialogBase::showEvent(event);
}

void ExecuteActionWithKernelDialog::onDiagnosticChanged()
{
    const bool diagnostic = m_diagnostic->isChecked();
    const KS::ActionConfigWithKernel* config = m_kernelAction->kernelConfig();
    // Leaving the diagnostic mode gives back only what the configuration allows.
    const bool redirecting = !config || config->AuthEMailRedirecting;
    // The encryption box is only disabled in diagnostic mode and keeps its tick, whereas preview
    // and redirection are unticked too. Leaving the mode enables them again but does not restore
    // their ticks.
    m_encryption->setVisible(m_kernelAction->certAvailable());
    m_encryption->setEnabled(!diagnostic);
    m_redirect->setEnabled(!diagnostic && redirecting);
    m_preview->setEnabled(!diagnostic);
    if (diagnostic) {
        m_preview->setChecked(false);
        m_redirect->setChecked(false);
    }
    // Has to follow the unticking above: that runs onRedirectChanged(), which shows the column
    // again, and this line then hides it for the diagnostic mode.
    if (m_kernel->redirectionColumn() >= 0)
        m_table->setColumnHidden(m_kernel->redirectionColumn(), diagnostic || !redirecting);
}

// Settles the text of a row editor when it is validated or loses the focus: complete it, add it to
// the shared list if new, or fall back to the empty entry.
void ExecuteActionWithKernelDialog::onTableComboTextValidatedOrFocusOut(QComboBox* editor)
{
    if (!editor || !editor->completer())
        return;
    QCompleter* completer = editor->completer();
    const QString current = editor->currentText();
    const QString prefix = completer->completionPrefix();
    const QString completion = completer->currentCompletion();
    // The completion is taken only if it was computed for the text now in the editor. With the
    // first letters of a listed address typed, prefix and text are equal and the whole address
    // replaces them. An empty text is left alone, or the first suggestion would fill it.
    if (editor->validator() && !current.isEmpty() && accepts(editor->validator(), completion) &&
        prefix == current)
        editor->setCurrentText(completion);
    const QString chosen = editor->currentText();
    if (accepts(editor->validator(), chosen)) {
        // A spelling that differs only in case is a new entry. addItem() returns no index, hence
        // the second search.
        int found = editor->findText(chosen, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (found < 0) {
            editor->addItem(chosen);
            found = editor->findText(chosen, Qt::MatchExactly | Qt::MatchCaseSensitive);
        }
        editor->setCurrentIndex(found);
    } else {
        // A text that is no complete address is discarded: index 0 is the empty entry, so the row
        // has no redirection.
        editor->setCurrentIndex(0);
    }
}

bool ExecuteActionWithKernelDialog::validateInput()
{
    if (!m_date->date().isValid()) {
        queueKernelRefusal(text("strKsKernelNoDateArreteSelected"));
        return false;
    }
    return validateSelection();
}

void ExecuteActionWithKernelDialog::storeToAction()
{
    // Signals are held back while the rows are stored, so clearing the redirections does not set
    // off updateLabelCount() or the view.
    const QSignalBlocker tableBlock(m_table);
    const QSignalBlocker modelBlock(m_kernel);
    // Only an address is worth remembering.
    const QString typed = m_redirectCombo->currentText();
    // Inserted in front, which makes it the most recent. With empty, A, B in the list and B typed,
    // the list becomes B, empty, A, B, and rememberedList() saves B, A.
    if (!typed.isEmpty() && accepts(m_validator, typed))
        m_redirectCombo->insertItem(0, typed);
    saveRedirectAddresses();
    m_kernelAction->setStatementDate(m_date->date());
    storeRedirection();
    m_kernelAction->kernel() = m_kernel->sets();
    m_kernelAction->setPreview(m_preview->isChecked());
    m_kernelAction->setDiagMode(m_diagnostic->isChecked());
    m_kernelAction->setDoCryptAnswer(m_encryption->isChecked());
    // Diagnostic mode disables the box without unticking it, so signing also requires the box to
    // be enabled.
    m_kernelAction->setDoSign(m_encryption->isChecked() && m_encryption->isEnabled());
    storeMessage();
}

void ExecuteActionWithKernelDialog::loadRedirectAddresses()
{
    QSettings& settings = KS::appSettings();
    // The settings object is shared by the application: a group left open would put later keys
    // under this one.
    settings.beginGroup(kSettingsGroup);
    const QStringList stored = settings.value(kAddressesKey).toStringList();
    settings.endGroup();
    QStringList valid;
    // Stored texts are checked again, so an entry the validator refuses is never offered.
    for (const QString& address : stored) {
        if (accepts(m_validator, address))
            valid << address;
    }
    // rememberedList() removes empty texts, so the empty entry is put back in front, at index 0.
    m_addresses->setStringList(QStringList{QString()} + rememberedList(valid));
}

void ExecuteActionWithKernelDialog::saveRedirectAddresses()
{
    QSettings& settings = KS::appSettings();
    settings.beginGroup(kSettingsGroup);
    // The list also holds the addresses added in row editors, so these are remembered as well as
    // the global one.
    settings.setValue(kAddressesKey, rememberedList(m_addresses->stringList()));
    settings.endGroup();
}

ExecuteXLFrlSimpleDialog::ExecuteXLFrlSimpleDialog(KS::CKsActionWithKernel* action, QWidget* parent)
    : ExecuteKernelDialogBase(action, parent)
{
    buildLayout();
    // The content has a minimum of its own: the window never shrinks over the buttons.
    setMinimumSize(minimumSize().expandedTo(layout()->minimumSize()));
}

// Has no statement date and neither loads nor saves addresses: the choices start with the single
// empty entry of createRedirectCombo().
QWidget* ExecuteXLFrlSimpleDialog::createContentWidget(QWidget* parent)
{
    auto* content = new QWidget(parent);
    content->setMinimumSize(KS::scaleFrom96Dpi(800), KS::scaleFrom96Dpi(600));
    auto* grid = new QGridLayout(content);
    grid->addWidget(new QLabel(text("Message"), content), 0, 0);
    createMessageWidgets(content);
    grid->addWidget(m_messages, 0, 1);
    grid->addWidget(m_editMessage, 0, 3);
    grid->setColumnStretch(4, 1);

    m_preview = new QCheckBox(text("Preview"), content);
    m_preview->setChecked(true);
    grid->addWidget(m_preview, 2, 0, 1, 2);
    m_redirect = new QCheckBox(text("Redirect email to the following"), content);
    grid->addWidget(m_redirect, 3, 0, 1, 2);
    createRedirectCombo(content);
    // The same filter is handed to the row editors below, so an emptied editor behaves alike in
    // both places.
    m_redirectCombo->installEventFilter(this);
    grid->addWidget(m_redirectCombo, 3, 2, 1, -1);

    // Without sorting, the rows keep the order of the model.
    createTable(content, false);
    openRowEditors(false, this);
    grid->addWidget(new ResizeTableWrapperWidget(m_table, content), 5, 0, 1, -1);
    m_count = new QLabel(content);
    grid->addWidget(m_count, 6, 0, 1, 2);
    updateLabelCount();

    applyRedirectionRights();
    connectCommon();
    return content;
}

// Watches the global combo and the row editors for Return or the loss of focus. An empty text then
// selects the empty entry and gives up the focus; other text is left as it is.
bool ExecuteXLFrlSimpleDialog::eventFilter(QObject* object, QEvent* event)
{
    auto* combo = qobject_cast<QComboBox*>(object);
    const bool leaving =
        event->type() == QEvent::FocusOut ||
        (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Return);
    if (combo && leaving) {
        if (combo->currentText().isEmpty()) {
            combo->setCurrentIndex(0);
            if (combo->lineEdit())
                combo->lineEdit()->clearFocus();
            combo->clearFocus();
        }
        // False lets the event go on to the combo, which still needs it for its own handling.
        return false;
    }
    return ExecuteKernelDialogBase::eventFilter(object, event);
}

bool ExecuteXLFrlSimpleDialog::validateInput()
{
    return validateSelection();
}

void ExecuteXLFrlSimpleDialog::storeToAction()
{
    // First, because it may clear the row addresses that sets() hands over next.
    storeRedirection();
    m_kernelAction->kernel() = m_kernel->sets();
    m_kernelAction->setPreview(m_preview->isChecked());
    storeMessage();
}

} // namespace KSUI
