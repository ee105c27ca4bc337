#include "admin/messages/message_widget.h"

#include "admin/messages/message_dialog.h"
#include "admin/messages/messages_resources.h"
#include "app/shell_resources.h"
#include "core/app_context.h"
#include "core/error/error_manager.h"
#include "core/number/units.h"
#include "core/ui/message_box.h"
#include "core/ui/safe_text_document.h"
#include "core/ui/text/bounded_edit.h"
#include "core/ui/text/html_plain_text.h"
#include "model/model/ks_model.h"
#include "protocol/commands/edit_commands.h"
#include "protocol/session/session_manager.h"
#include "ui/kit/widgets/elided_label.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace KSUI {

namespace {
const char kTimeFormat[] = "dd/MM/yyyy HH:mm:ss";
const char kStampStyle[] = "font-size: 15px; color: #676767;";

QLabel* stampIcon(const QString& path, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setStyleSheet(QStringLiteral("background: white;"));
    const int side = KS::scaleFrom96Dpi(20);
    label->setPixmap(QIcon(path).pixmap(side, side));
    return label;
}

QLabel* stampLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    // Our own markup around escaped server text.
    label->setTextFormat(Qt::RichText);
    label->setStyleSheet(QLatin1String(kStampStyle));
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}
} // namespace

MessageWidget::MessageWidget(KS::CKsModel* model, const KS::CKsMessage& message, QWidget* parent)
    : QFrame(parent), m_model(model)
{
    static const bool resources = (initShellResources(), initMessageResources(), true);
    Q_UNUSED(resources);
    m_message.assign(message);

    auto* main = new QHBoxLayout(this);
    main->setContentsMargins(0, 0, 0, 0);
    main->setSpacing(0);

    auto* left = new QFrame(this);
    left->setObjectName(QStringLiteral("LeftWidget"));
    left->setFixedWidth(KS::scaleFrom96Dpi(120));
    left->setStyleSheet(QStringLiteral("QFrame#LeftWidget { background: #F3F3F3; }"));
    auto* leftLayout = new QVBoxLayout(left);
    // Narrow side margins so that the longer type names fit the fixed width.
    leftLayout->setContentsMargins(KS::scaleFrom96Dpi(4), KS::scaleFrom96Dpi(10), KS::scaleFrom96Dpi(4), 0);
    auto* icon = new QLabel(left);
    const int iconSide = KS::scaleFrom96Dpi(50);
    icon->setFixedSize(iconSide, iconSide);
    const QIcon typeIcon = m_message.icon();
    if (!typeIcon.isNull())
        icon->setPixmap(typeIcon.pixmap(icon->size()));
    icon->setAlignment(Qt::AlignCenter);
    leftLayout->addWidget(icon, 0, Qt::AlignHCenter);
    m_typeLabel = new QLabel(m_message.typeName(), left);
    m_typeLabel->setTextFormat(Qt::PlainText);
    m_typeLabel->setStyleSheet(QStringLiteral("font-weight: bold; color: #4e4e4e;"));
    m_typeLabel->setAlignment(Qt::AlignCenter);
    m_typeLabel->setWordWrap(true);
    leftLayout->addWidget(m_typeLabel);
    leftLayout->addStretch();
    main->addWidget(left);

    auto* right = new QVBoxLayout;
    const int margin = KS::scaleFrom96Dpi(10);
    right->setContentsMargins(margin, margin, margin, margin);
    m_nameLabel = new QLabel(m_message.name(), this);
    m_nameLabel->setTextFormat(Qt::PlainText);
    m_nameLabel->setWordWrap(true);
    m_nameLabel->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 16px; color: #4e4e4e;"));
    right->addWidget(m_nameLabel);
    m_bodyLabel = new ElidedLabel(this);
    m_bodyLabel->setWordWrap(true);
    // The body is HTML from the server: the card shows its text only, so no
    // markup, picture or link of the message reaches the label.
    m_bodyLabel->setTextFormat(Qt::PlainText);
    // A body written as plain text is shown as it stands, line breaks included;
    // an HTML one is read, within the bound, by a safe document, since a plain
    // one opens the files a table background names. Either is shown as far as
    // the plain road's bound allows: the label lays its whole text out.
    const QString raw = m_message.bodyText();
    QString body = raw;
    if (Qt::mightBeRichText(raw)) {
        KSUI::SafeTextDocument bodyDocument;
        setBoundedHtml(bodyDocument, raw);
        body = bodyDocument.toPlainText();
    }
    body.remove(QChar::ObjectReplacementCharacter); // where pictures stood
    m_bodyLabel->setFullText(boundedPlainText(body.trimmed()));
    m_bodyLabel->setStyleSheet(QStringLiteral(
        "background: white; border-bottom: 1px solid lightgrey; padding-bottom: 10px; color: #676767;"));
    right->addWidget(m_bodyLabel, 1);

    auto* created = new QHBoxLayout;
    created->setContentsMargins(0, margin, 0, 0);
    created->addWidget(stampIcon(QStringLiteral(":/svgicons/created-by"), this));
    m_creationLabel = stampLabel(
        stampLine(tr("<b>Created by:</b> %1 on %2"), m_message.creatorId(), m_message.creationTime()), this);
    created->addWidget(m_creationLabel, 1);
    right->addLayout(created);
    auto* edited = new QHBoxLayout;
    edited->addWidget(stampIcon(QStringLiteral(":/svgicons/last-edit-icon"), this));
    m_lastEditLabel = stampLabel(
        stampLine(tr("<b>Last edit by:</b> %1 on %2"), m_message.updaterId(), m_message.updateTime()), this);
    edited->addWidget(m_lastEditLabel, 1);
    right->addLayout(edited);
    main->addLayout(right, 1);

    setObjectName(QStringLiteral("MessageWidget"));
    setStyleSheet(QStringLiteral("QFrame#MessageWidget { background: white; margin: 5px; border: 1px solid "
                                 "lightgrey; border-radius: 5px; }"));
    grabGesture(Qt::TapAndHoldGesture);
}

QString MessageWidget::stampLine(const QString& pattern, qint64 userId, const QDateTime& stamp) const
{
    QString login;
    if (userId > 0)
        login = CSessionManager::instance()->loginOfUser(userId);
    if (login.isEmpty())
        login = tr("Answer");
    QDateTime when = stamp;
    if (when.isNull() && m_model)
        when = m_model->createTimeStamp();
    const QString time = when.isNull() ? QString() : when.toLocalTime().toString(QLatin1String(kTimeFormat));
    return pattern.arg(login.toHtmlEscaped(), time.toHtmlEscaped());
}

void MessageWidget::contextMenuEvent(QContextMenuEvent* event)
{
    // Parentless: a list answer may delete the card while the menu runs.
    QMenu menu;
    connect(menu.addAction(QIcon(QStringLiteral(":/svgicons/edit-message")), tr("Edit Message")),
            &QAction::triggered, this, &MessageWidget::onEdit);
    connect(menu.addAction(QIcon(QStringLiteral(":/svgicons/delete-message")), tr("Delete Message")),
            &QAction::triggered, this, &MessageWidget::onDelete);
    menu.exec(event->globalPos());
}

void MessageWidget::onEdit()
{
    if (!m_model)
        return;
    // The dialog waits in a local loop during which a rebuilt list deletes this
    // card: it edits a copy and belongs to the window, not to the card.
    QPointer<MessageWidget> self(this);
    KS::CKsMessage message;
    message.assign(m_message);
    MessageDialog dialog(window());
    if (dialog.edit(*m_model, &message) == 1 && self)
        emit refreshRequest();
}

void MessageWidget::onDelete()
{
    if (!m_logon.allowsSending())
        return;
    const KS::KsId id = m_message.id();
    QPointer<MessageWidget> self(this);
    KSUI::Question question;
    question.title = tr("Delete Message");
    question.text = tr("Are your sure about deleting message %1").arg(m_message.name());
    question.defaultNo = true;
    if (KSUI::ask(window(), question) != QMessageBox::Yes || !m_logon.allowsSending())
        return;
    KS::CKsCommandDeleteMessage command(id);
    const bool ran = command.exec(m_logon.session(), false, -1);
    if (!ran || !command.isOk()) {
        KS::AppContext::errorManager()->reportWarnings(tr("Error deleting template"), nullptr);
        return;
    }
    if (self)
        emit refreshRequest();
}

} // namespace KSUI
