/*
 * Builds the card for one entry in the constructor, left to right: person, comment with dates and
 * tiles, then buttons, and last the context menu. What is offered depends on the record and the
 * logon as they stand at that moment. User actions run later through slots that share a pattern:
 * refuse if m_logon no longer allows sending, copy the ids and logon needed, run the dialog or
 * server command, and test a QPointer to the card before touching it again. Opening a file ends in
 * openStreamRequested, a changed status in refreshRequest, while an edited comment is updated in
 * place.
 */
#include "pages/conversation/answer_item_widget.h"

#include "app/dialogs/logon_dialogs.h"
#include "app/dialogs/message_dialogs.h"
#include "core/error/error_manager.h"
#include "core/number/units.h"
#include "pages/conversation/conversation_commands.h"
#include "pages/page_common.h"
#include "protocol/commands/answer_commands.h"
#include "protocol/commands/answer_status.h"
#include "protocol/commands/edit_commands.h"
#include "protocol/session/session_manager.h"
#include "protocol/user/ks_user.h"
#include "ui/kit/text/message_edits.h"
#include "ui/kit/text/rich_text_edit_dialog.h"
#include "ui/kit/text/safe_html.h"
#include "ui/kit/widgets/extended_label.h"
#include "ui/kit/widgets/kpi_list_widget.h"
#include "ui/kit/widgets/plain_text_label.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace KSUI {

namespace {

// Passed as a plain int to runReplyCommand, whose switch treats AcceptAnswer as its default
// branch.
enum ReplyCommand
{
    ClearValidation,
    DeleteAnswer,
    AcceptAnswer
};

// A bit mask tested against a column's usage: a usage of 12 contains it (12 & 8 is 8), a usage of
// 7 does not (7 & 8 is 0).
const int kTileUsage = 8;

// One matching column is enough. An empty column list gives false, which keeps the validate and
// invalidate buttons off the card.
bool hasTileColumn(const std::vector<KS::ReplyAxisColumn>& columns)
{
    for (const KS::ReplyAxisColumn& c : columns) {
        if (c.usage & kTileUsage)
            return true;
    }
    return false;
}

// Which draft to open when an older one is asked for.
enum class DraftChoice
{
    Latest,
    This,
    Cancel
};

// Both opening buttons carry AcceptRole, so the role cannot tell them apart and the clicked
// button's pointer is compared instead. Anything that is neither of the two, including closing the
// box, counts as Cancel.
DraftChoice askDraft()
{
    QMessageBox box;
    box.setIcon(QMessageBox::Question);
    box.setWindowTitle(AnswerItemWidget::tr("Draft opening"));
    box.setText(AnswerItemWidget::tr("You're about to open a draft which is not the last one created"));
    box.setStandardButtons(QMessageBox::NoButton);
    QPushButton* latest = box.addButton(AnswerItemWidget::tr("Open last draft"), QMessageBox::AcceptRole);
    QPushButton* current = box.addButton(AnswerItemWidget::tr("Open this draft"), QMessageBox::AcceptRole);
    box.addButton(AnswerItemWidget::tr("Cancel"), QMessageBox::RejectRole);
    box.exec();
    if (box.clickedButton() == latest)
        return DraftChoice::Latest;
    if (box.clickedButton() == current)
        return DraftChoice::This;
    return DraftChoice::Cancel;
}

} // namespace

// The layout must be installed before the build methods run, because they fetch it back with
// layout() and append to it. Their call order is therefore the left-to-right order of the columns.
// In this body, entry names the parameter, while the build methods read the member copied from it.
AnswerItemWidget::AnswerItemWidget(const ConversationEntry& entry, bool canValidate, QWidget* parent)
    : ConversationItemWidget(parent), entry(entry), canValidate(canValidate)
{
    const KS::ReplyRecord& record = entry.record;
    // Validations and replies get mirrored margins, 100 and 200 pixels swapped, so that the two
    // kinds sit towards opposite sides. A validation has two looks: whatever is not validated
    // turns red. A reply also has a dashed draft look and a blue one for the remaining statuses.
    if (entry.isValidation) {
        const QString margins = QStringLiteral("margin-left: 100px; margin-right: 200px;");
        if (record.validationStatus == KS::ValidationValidated)
            setBubbleStyle(QStringLiteral("2px solid #78C094"), QStringLiteral("#E1F5E9"), margins);
        else
            setBubbleStyle(QStringLiteral("2px solid red"), QStringLiteral("#E27170"), margins);
    } else {
        const QString margins = QStringLiteral("margin-right: 100px; margin-left: 200px;");
        switch (record.validationStatus) {
        case KS::ValidationValidated:
            setBubbleStyle(QStringLiteral("2px solid #78C094"), QStringLiteral("#E1F5E9"), margins);
            break;
        case KS::ValidationInvalidated:
            setBubbleStyle(QStringLiteral("2px solid red"), QStringLiteral("#E27170"), margins);
            break;
        case KS::ValidationDraft:
            setBubbleStyle(QStringLiteral("2px dashed #875425"), QStringLiteral("#EBC77D"), margins);
            break;
        default:
            setBubbleStyle(QStringLiteral("2px solid #63B7C8"), QStringLiteral("#D5F2F8"), margins);
            break;
        }
    }

    auto* mainLayout = new QHBoxLayout(this);
    mainLayout->setContentsMargins(0, 0, 0, 0);
    mainLayout->setSpacing(0);

    // The list is kept in a local so that it outlives the use of the pointer looked up from it. A
    // validation is matched by the validator's login, a reply by its address.
    const QVector<KS::CKsUser> users = CSessionManager::instance()->users();
    const KS::CKsUser* person = entry.isValidation ? KS::findUserByLogin(users, record.validator)
                                                   : KS::findUserByEmail(users, record.effectiveAddress);
    const QString fallback = entry.isValidation ? AnswerItemWidget::tr("UNKNOWN") : record.effectiveAddress;
    mainLayout->addWidget(makePersonColumn(person, fallback));
    buildMiddleColumn();
    buildRightColumn(hasTileColumn(entry.columns));
    buildContextMenu();
}

// Creates exactly one of commentLabel and plainCommentLabel, chosen by entry.isValidation, and
// leaves the other null. editComment makes the same choice before it writes to a label, so the two
// tests must stay in step.
void AnswerItemWidget::buildMiddleColumn()
{
    const KS::ReplyRecord& record = entry.record;
    auto* middle = new QWidget(this);
    auto* layout = new QVBoxLayout(middle);
    layout->setContentsMargins(0, 10, 0, 10);

    const QString commentStyle = QStringLiteral(
        "border: 1px solid grey; background: white; padding: 3px; border-radius: 10px; color: #676767;");
    const QString comment = entry.isValidation ? record.validationComment : record.comment;
    if (entry.isValidation) {
        commentLabel = new ExtendedLabel(middle);
        commentLabel->setStyleSheet(commentStyle);
        // The placeholder goes to the label alone. The record keeps its empty comment, so the
        // editor opens empty rather than with "No comment" as its text.
        if (comment.isEmpty())
            commentLabel->setPlainText(tr("No comment"));
        else
            setSafeRichText(commentLabel, comment); // written with the rich-text editor
        connect(commentLabel, &ExtendedLabel::resized, this, &ConversationItemWidget::resized);
        layout->addWidget(commentLabel);
    } else {
        // Typed by the respondent as plain text: laid out only as far as it is in view.
        plainCommentLabel = new PlainTextLabel(middle);
        plainCommentLabel->setStyleSheet(commentStyle);
        plainCommentLabel->setText(comment.isEmpty() ? tr("No comment") : comment);
        connect(plainCommentLabel, &PlainTextLabel::resized, this, &ConversationItemWidget::resized);
        layout->addWidget(plainCommentLabel);
    }

    // Only the author of a comment may change it.
    bool isAuthor = false;
    // The emptiness tests matter: without them a record with no validator would match a session
    // with an empty login, and likewise for addresses. Without a page user, a reply gets no edit
    // button.
    if (entry.isValidation) {
        isAuthor = !record.validator.isEmpty() && m_logon.session().login == record.validator;
    } else if (const KS::CKsUser* me = pageUser()) {
        isAuthor = !me->email().isEmpty() && me->email() == record.effectiveAddress;
    }
    if (isAuthor) {
        editButton = new QPushButton(sharedIcon(QStringLiteral(":/svgicons/edit-2")), tr("Edit..."), middle);
        editButton->setCursor(Qt::PointingHandCursor);
        editButton->setStyleSheet(QStringLiteral("font-weight: bold; color: #20afd0;"));
        editButton->setFlat(true);
        editButton->setFixedHeight(KS::scaleFrom96Dpi(30));
        editButton->setIconSize(QSize(KS::scaleFrom96Dpi(20), KS::scaleFrom96Dpi(20)));
        connect(editButton, &QPushButton::clicked, this, &AnswerItemWidget::editComment);
        layout->addWidget(editButton, 0, Qt::AlignRight | Qt::AlignVCenter);
    }

    layout->addWidget(makeDateLabel(tr("Received on "), entry.displayDate(), middle));
    if (!record.integrationDate.isNull())
        layout->addWidget(makeDateLabel(tr("Integrated on "), record.integrationDate, middle));

    // Usage is narrowed to quint8, which keeps the low eight bits, so the kTileUsage bit survives.
    QList<KpiListWidget::Column> columns;
    for (const KS::ReplyAxisColumn& c : entry.columns)
        columns.append({c.name, quint8(c.usage)});
    QStringList values;
    for (const KS::ReplyAxisValue& v : record.axisValues)
        values << v.text;
    // The widget itself decides how many tiles result, so it has to be built before its count can
    // be read. With none it is deleted at once, as it would otherwise remain a child of the column
    // outside its layout.
    auto* tiles = new KpiListWidget(columns, values, middle);
    if (tiles->count() > 0)
        layout->addWidget(tiles);
    else
        delete tiles;

    // The cast relies on the constructor having installed a QHBoxLayout. Stretch 1 gives the spare
    // width to this column, since the other two are added without a stretch.
    static_cast<QHBoxLayout*>(this->layout())->addWidget(middle, 1, Qt::AlignTop);
}

// The validation buttons are created on demand and their members stay null when not offered, so
// callers of the accessors must test them. openButton is created for each card.
void AnswerItemWidget::buildRightColumn(bool hasTile)
{
    const KS::ReplyRecord& record = entry.record;
    auto* right = new QFrame(this);
    auto* layout = new QVBoxLayout(right);

    if (record.hasValidationRight && !entry.isValidation && hasTile) {
        // Only a change of status is offered: status 0 gives both buttons, 1 gives only
        // invalidate, 2 gives only validate, and 3 gives neither.
        const bool offerValidate = record.validationStatus == 0 || record.validationStatus == 2;
        const bool offerInvalidate = record.validationStatus == 0 || record.validationStatus == 1;
        if (offerValidate) {
            validateButton = new QPushButton(right);
            styleIconButton(validateButton, QStringLiteral(":/svgicons/answer-validated"));
            validateButton->setToolTip(tr("Validate"));
            connect(validateButton, &QPushButton::clicked, this, [this] { changeValidation(true); });
            layout->addWidget(validateButton, 0, Qt::AlignHCenter | Qt::AlignTop);
        }
        if (offerInvalidate) {
            invalidateButton = new QPushButton(right);
            styleIconButton(invalidateButton, QStringLiteral(":/svgicons/answer-invalidated-1"));
            invalidateButton->setToolTip(tr("Invalidate"));
            connect(invalidateButton, &QPushButton::clicked, this, [this] { changeValidation(false); });
            layout->addWidget(invalidateButton, 0, Qt::AlignHCenter | Qt::AlignTop);
        }
    }
    // This does not depend on the tiles or on isValidation, so a validation card can show the
    // button too. A positive answerId is required because openQuestionnaire would otherwise fetch
    // the sent questionnaire and ignore the validation request.
    if (record.validationStatus != 3 && record.hasValidationRight && record.answerId >= 1) {
        openToValidateButton = new QPushButton(right);
        styleIconButton(openToValidateButton, QStringLiteral(":/svgicons/OpenToValidate"));
        openToValidateButton->setToolTip(tr("Open to validate"));
        connect(openToValidateButton, &QPushButton::clicked, this,
                [this] { openQuestionnaire(canValidate); });
        layout->addWidget(openToValidateButton, 0, Qt::AlignHCenter | Qt::AlignTop);
    }
    layout->addStretch(1);
    // A refused answer still shows the button, but only as an icon with a tooltip: no click is
    // connected. The stretch added before it pushes it to the bottom of the column.
    openButton = new QPushButton(right);
    if (record.refusalStatus != 0) {
        styleIconButton(openButton, QStringLiteral(":/svgicons/closed_document"));
        openButton->setToolTip(tr("Refused answer"));
    } else {
        const bool draft = record.validationStatus == 3;
        styleIconButton(openButton, draft ? QStringLiteral(":/svgicons/save-draft")
                                          : QStringLiteral(":/svgicons/OpenToEdit"));
        openButton->setToolTip(draft ? tr("Open draft") : tr("Open"));
        connect(openButton, &QPushButton::clicked, this, [this] { openQuestionnaire(false); });
    }
    layout->addWidget(openButton, 0, Qt::AlignHCenter | Qt::AlignBottom);
    static_cast<QHBoxLayout*>(this->layout())->addWidget(right);
}

// The menu is filled once, from the rights and status of the record at construction, and may end
// up empty. It follows a change on the server only when the card is built again.
void AnswerItemWidget::buildContextMenu()
{
    using namespace ConversationCommands;
    const KS::ReplyRecord& record = entry.record;
    contextMenu = new QMenu(this);
    // These commands address an answer by its id, so an entry without one gets none of them. The
    // questionnaire operations further down use questionnaireId and do not need an answer.
    if (record.answerId > 0) {
        if (record.hasValidationRight && (record.validationStatus == 1 || record.validationStatus == 2))
            connect(contextMenu->addAction(tr("Clear validation status")), &QAction::triggered, this,
                    [this] { runReplyCommand(ClearValidation); });
        if (m_logon.session().profile == 4)
            connect(contextMenu->addAction(tr("Delete answer")), &QAction::triggered, this,
                    [this] { runReplyCommand(DeleteAnswer); });
        if (record.hasAcceptRefusedRight && record.refusalStatus != 0)
            connect(contextMenu->addAction(tr("Accept answer")), &QAction::triggered, this,
                    [this] { runReplyCommand(AcceptAnswer); });
    }
    if (record.hasCloseQuestionnaireRight) {
        const KS::KsId questionnaireId = record.questionnaireId;
        QPointer<AnswerItemWidget> self(this);
        // The helper captures by reference because it is used only inside this method. The inner
        // lambda outlives it and so captures by value. There the operation runs first and self is
        // tested second, so that a card destroyed meanwhile emits nothing.
        auto add = [&](const QString& text, QuestionnaireOperation operation) {
            connect(contextMenu->addAction(text), &QAction::triggered, this,
                    [this, self, operation, questionnaireId] {
                        if (!m_logon.allowsSending())
                            return;
                        if (runQuestionnaireOperation(m_logon.session(), operation, questionnaireId) && self)
                            emit self->refreshRequest();
                    });
        };
        if (record.questionnaireClosed) {
            add(tr("Open qstx"), QuestionnaireOperation::Open);
            add(tr("Open qstx and its answers"), QuestionnaireOperation::OpenWithAnswers);
        } else {
            add(tr("Close qstx"), QuestionnaireOperation::Close);
            add(tr("Close qstx and its answers"), QuestionnaireOperation::CloseWithAnswers);
        }
    }
}

void AnswerItemWidget::contextMenuEvent(QContextMenuEvent* event)
{
    if (!contextMenu->isEmpty())
        contextMenu->exec(event->globalPos());
}

// Id and logon are copied to locals first, so that the rest does not depend on the card still
// existing. A command succeeds only if exec returns true and isOk agrees. A failure is reported
// under the title set by its branch and asks for no refresh.
void AnswerItemWidget::runReplyCommand(int kind)
{
    if (!m_logon.allowsSending())
        return;
    QPointer<AnswerItemWidget> self(this);
    const KS::KsId answerId = entry.record.answerId;
    const LogonScope logon = m_logon;
    bool ok = false;
    QString title;
    switch (kind) {
    case ClearValidation: {
        KS::CKsCommandDeleteValidationsForAnswer command(answerId);
        ok = command.exec(logon.session(), false, -1) && command.isOk();
        title = tr("Error clearing validation status");
        break;
    }
    case DeleteAnswer: {
        // Nothing brings a deleted answer back: ask first.
        QPointer<QMessageBox> box = new QMessageBox(QMessageBox::Question, tr("Delete answer"),
                                                    tr("Do you really want to delete this answer?"),
                                                    QMessageBox::Yes | QMessageBox::No, this);
        // With No as the default, pressing Enter straight away deletes nothing.
        box->setDefaultButton(QMessageBox::No);
        const int choice = box->exec();
        // The box is a child of the card and exec runs a nested event loop, so both may be
        // destroyed before it returns. Deleting the box is left to this code only while it still
        // exists.
        if (!self || !box)
            return;
        delete box;
        // The logon is checked again, through the local copy, because it may have changed while
        // the question was on screen.
        if (choice != QMessageBox::Yes || !logon.allowsSending())
            return;
        KS::CKsCommandDeleteAnswer command(answerId);
        ok = command.exec(logon.session(), false, -1) && command.isOk();
        title = tr("Error deleting answer");
        break;
    }
    // Every kind without its own case lands here and accepts a refused answer, so a new
    // ReplyCommand value needs a case of its own above.
    default: {
        KS::CKsCommandAcceptRefused command(answerId);
        ok = command.exec(logon.session(), false, -1) && command.isOk();
        title = tr("Error accepting answer");
        break;
    }
    }
    if (!ok) {
        pageErrors().reportWarnings(title, nullptr);
        return;
    }
    if (self)
        emit self->refreshRequest();
}

// Disables the parent widget for the duration, finds out whether the user belongs to the entity,
// fetches the file and emits openStreamRequested. Nothing is emitted when the fetch fails, the
// user cancels or the card has gone.
void AnswerItemWidget::openQuestionnaire(bool showValidation)
{
    using namespace ConversationCommands;
    QPointer<AnswerItemWidget> self(this);
    QPointer<QWidget> host(parentWidget());
    if (host)
        host->setEnabled(false);
    // Whatever the path, the list is usable again afterwards.
    struct Enable
    {
        // A reference to the QPointer, not a copy of the widget pointer, so the destructor sees
        // null if the parent was destroyed. It requires host to be declared before enable, since
        // locals are destroyed in reverse order.
        QPointer<QWidget>& host;
        ~Enable()
        {
            if (host)
                host->setEnabled(true);
        }
    } enable{host};

    if (!m_logon.allowsSending())
        return;
    const KS::ReplyRecord record = entry.record;
    const KS::CKsSession& session = m_logon.session();
    const Membership membership = userInEntity(session, record.questionnaireId);
    if (!self)
        return;
    // With no answer yet, the blank questionnaire is opened instead: the signal carries id 0, and
    // showValidation is not used.
    if (record.answerId <= 0) {
        const bool forModification = membership.inEntity || record.hasQuestionnaireViewRightForModif;
        FetchedFile file = fetchSentQuestionnaire(session, record.questionnaireId, forModification,
                                                  record.hasQuestionnaireViewRight);
        if (file.fetched && self)
            emit openStreamRequested(file.name, file.bytes, 0, true, false, membership.draftFlag);
        return;
    }
    KS::KsId id = record.answerId;
    // The question is asked only for a draft on which setLastDraftId has stored a non-zero id. For
    // example, with answerId 12 and lastDraftId 15, "Open last draft" fetches 15 and "Open this
    // draft" keeps 12.
    if (record.validationStatus == 3 && lastDraftId != 0) {
        const KS::KsId latest = lastDraftId;
        const DraftChoice choice = askDraft();
        if (!self || choice == DraftChoice::Cancel)
            return;
        if (choice == DraftChoice::Latest)
            id = latest;
    }
    // Either membership of the entity or the record's own right is enough to ask for a modifiable
    // copy.
    const bool forModification = membership.inEntity || record.hasAnswerViewRightForModif;
    FetchedFile file =
        fetchAnswer(session, id, forModification, !record.questionnaireClosed, record.hasAnswerViewRight);
    // The id sent is the one fetched, which may be the latest draft rather than this card's
    // answer. The draft flag is dropped when opening to validate: with showValidation true, the
    // last argument is false whatever the membership says.
    if (file.fetched && self)
        emit openStreamRequested(file.name, file.bytes, id, true, showValidation,
                                 !showValidation && membership.draftFlag);
}

// Validation comments go through the rich-text editor and respondents' comments through a plain
// one, each with its own command. On success the record and label are changed directly, without
// refreshRequest, so a second edit starts from the text just saved.
void AnswerItemWidget::editComment()
{
    QPointer<AnswerItemWidget> self(this);
    // The edit goes with the logon the card was read under, or not at all: a card of an
    // earlier logon still shown refuses, its dialog is closed when the logon changes, and
    // an OK that came first sends nothing.
    if (!m_logon.allowsSending())
        return;
    const KS::KsId answerId = entry.record.answerId;
    const LogonScope logon = m_logon;
    // The editor starts from the comment as the server holds it, not from what the
    // label made of it: the label's cleaned document would go back as the comment.
    if (entry.isValidation) {
        const QString comment = entry.record.validationComment;
        // Tested before any dialog is built: a comment the editor does not accept ends the edit
        // here, with nothing sent.
        if (!MessageTextEdit::acceptsForEditing(comment, true))
            return;
        RichTextEditDialog dialog(tr("Edit comment"), QString(), comment, nullptr);
        // Must precede exec, which blocks until the dialog is closed.
        LogonDialogs::hold(&dialog, logon);
        if (dialog.exec() != QDialog::Accepted || !self || !logon.isCurrent())
            return;
        const QString html = dialog.html();
        // Pressing OK without a change costs no server call.
        if (html == comment)
            return;
        KS::CKsCommandEditValidationComment command(answerId, html);
        if (!command.exec(logon.session(), false, -1) || !command.isOk()) {
            pageErrors().reportWarnings(tr("Error editing validation comment"), nullptr);
            return;
        }
        // The card is tested again after the command, before the record and label are written. The
        // server already holds the new comment at this point, so leaving here loses nothing.
        if (!self)
            return;
        entry.record.validationComment = html;
        setSafeRichText(commentLabel, html);
        return;
    }
    const QString comment = entry.record.comment;
    // Tells a cancelled dialog from an accepted empty text: clearing a comment of "abc" gives
    // accepted true and an empty string, which differs from the old comment and is sent.
    bool accepted = false;
    // No parent: a dialog on the stack must not be owned by a card that may go meanwhile.
    const QString text = askComment(nullptr, tr("Edit comment"), QString(), comment, &accepted,
                                    [&logon](QDialog* dialog) { LogonDialogs::hold(dialog, logon); });
    if (!accepted || !self || text == comment || !logon.isCurrent())
        return;
    KS::CKsCommandEditAnswerComment command(answerId, text);
    if (!command.exec(logon.session(), false, -1) || !command.isOk()) {
        pageErrors().reportWarnings(tr("Error editing comment"), nullptr);
        return;
    }
    if (!self)
        return;
    entry.record.comment = text;
    plainCommentLabel->setText(text);
}

// Asks for a comment in a dialog, then sends either the validate or the invalidate command with
// it. Success asks for a refresh instead of patching the record, because bubble colours, buttons
// and menu are set up only during construction.
void AnswerItemWidget::changeValidation(bool validate)
{
    if (!m_logon.allowsSending())
        return;
    QPointer<AnswerItemWidget> self(this);
    const KS::KsId answerId = entry.record.answerId;
    const LogonScope logon = m_logon;
    // On the heap: should the card go while the dialog runs, the dialog goes with it.
    QPointer<ValidationDialog> dialog = new ValidationDialog(validate, this);
    LogonDialogs::hold(dialog, logon);
    const int result = dialog->exec();
    if (!self || !dialog)
        return;
    // The comment has to be read before the dialog is deleted. Deleting comes before the result is
    // examined, so cancelling frees the dialog as well.
    const QString comment = dialog->getComment();
    delete dialog;
    if (result != QDialog::Accepted || !logon.isCurrent())
        return;
    bool ok = false;
    if (validate) {
        KS::CKsCommandValidateAnswer command(answerId);
        command.setComment(comment);
        ok = command.exec(logon.session(), false, -1) && command.isOk();
    } else {
        KS::CKsCommandInvalidateAnswer command(answerId);
        command.setComment(comment);
        ok = command.exec(logon.session(), false, -1) && command.isOk();
    }
    if (!ok) {
        pageErrors().reportWarnings(validate ? tr("Error validating reply") : tr("Error invalidating reply"),
                                    nullptr);
        return;
    }
    if (self)
        emit refreshRequest();
}

} // namespace KSUI
