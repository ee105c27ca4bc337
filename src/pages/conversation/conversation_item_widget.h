#pragma once

#include "app/dialogs/logon_dialogs.h"
#include "model/reply/answer_list.h"

#include <QByteArray>
#include <QDateTime>
#include <QFrame>

#include <vector>

class QAbstractButton;
class QLabel;
class QVBoxLayout;

namespace KS {
class CKsUser;
}

namespace KSUI {

// One reply of an entity, or the validation of that reply, as the
// conversation shows it.
struct ConversationEntry
{
    KS::ReplyRecord record;
    bool isValidation = false;
    // The axis columns, in the order of the record's axis values; usage 8 marks
    // a value shown as a tile.
    std::vector<KS::ReplyAxisColumn> columns;

    // When the validation was made, or when the reply came in.
    QDateTime displayDate() const { return isValidation ? record.validationTime : record.answerSentDate; }
};

// Base of the rounded cards of a conversation.
class ConversationItemWidget : public QFrame
{
    Q_OBJECT
public:
    explicit ConversationItemWidget(QWidget* parent = nullptr);

signals:
    // A server command of the card succeeded: the conversation is to be reloaded.
    void refreshRequest();
    // A questionnaire file was fetched for the answer page.
    void openStreamRequested(QString blobName, QByteArray& stream, KS::KsId answerId, bool hasRights,
                             bool showValidation, bool showDraft);
    void resized();

protected:
    // "QFrame#ConversationItemWidget { ... }" with the bubble's colours and side.
    void setBubbleStyle(const QString& border, const QString& background, const QString& margins);
    // The photo and name column; with nobody, the respondent picture and the fallback name.
    QFrame* makePersonColumn(const KS::CKsUser* user, const QString& fallbackName);
    // The bold date line under the text.
    static QLabel* makeDateLabel(const QString& caption, const QDateTime& utc, QWidget* parent);
    // A flat 40 x 40 icon button.
    static void styleIconButton(QAbstractButton* button, const QString& icon);

    // The logon the card was read under: its commands go with it, and none once it has gone.
    const LogonScope m_logon;
};

// The picture of a respondent unknown to the session.
const QImage& respondentPicture();

} // namespace KSUI
