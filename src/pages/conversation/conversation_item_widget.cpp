/*
 * Builds the parts that conversation cards share: the rounded frame, the photo and name column,
 * the date line and the icon buttons. The constructor sets the object name that the selector in
 * setBubbleStyle() refers to, so the two strings have to stay equal. The helpers create or style
 * widgets but put none of them in the card's own layout.
 */
#include "pages/conversation/conversation_item_widget.h"

#include "app/shell/user_photo_widget.h"
#include "app/shell_resources.h"
#include "core/number/units.h"
#include "pages/page_common.h"
#include "protocol/user/ks_user.h"

#include <QAbstractButton>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace KSUI {

const QImage& respondentPicture()
{
    // Built on the first call and kept, since callers get a reference. The resources have to be
    // initialised before the icon path is looked up.
    static const QImage picture = [] {
        initShellResources();
        return QIcon(QStringLiteral(":/images/mail-respondent")).pixmap(120).toImage();
    }();
    return picture;
}

ConversationItemWidget::ConversationItemWidget(QWidget* parent) : QFrame(parent)
{
    // The id travels in queued connections and signal spies too.
    static const int registered = qRegisterMetaType<KS::KsId>("KS::KsId");
    Q_UNUSED(registered);
    setObjectName(QStringLiteral("ConversationItemWidget"));
}

void ConversationItemWidget::setBubbleStyle(const QString& border, const QString& background,
                                            const QString& margins)
{
    // The selector by name keeps the border off child frames such as the person column. `margins`
    // is inserted as whole declarations, so a non-empty value needs its own closing semicolon:
    // "margin-left: 8px;" gives "margin-left: 8px; border-radius: 10px; }".
    setStyleSheet(QStringLiteral("QFrame#ConversationItemWidget { border: ") + border +
                  QStringLiteral("; background: ") + background + QStringLiteral("; ") + margins +
                  QStringLiteral(" border-radius: 10px; }"));
}

QFrame* ConversationItemWidget::makePersonColumn(const KS::CKsUser* user, const QString& fallbackName)
{
    auto* column = new QFrame(this);
    auto* layout = new QVBoxLayout(column);
    layout->addWidget(new UserPhotoWidget(user ? user->photo() : respondentPicture(), 60, column), 0,
                      Qt::AlignHCenter | Qt::AlignTop);
    auto* name = new QLabel(user ? user->login() : fallbackName, column);
    name->setObjectName(QStringLiteral("personName"));
    // A login or fallback name containing markup characters is shown as it is.
    name->setTextFormat(Qt::PlainText);
    name->setStyleSheet(QStringLiteral("font-weight: bold; color: #4e4e4e;"));
    name->setAlignment(Qt::AlignCenter);
    name->setWordWrap(true);
    layout->addWidget(name, 0, Qt::AlignHCenter | Qt::AlignTop);
    layout->addStretch(1);
    return column;
}

QLabel* ConversationItemWidget::makeDateLabel(const QString& caption, const QDateTime& utc, QWidget* parent)
{
    // The caption is escaped because the label reads HTML. Nothing separates it from the date, so
    // a space has to come with the caption.
    auto* label = new QLabel(QStringLiteral("<b>") + caption.toHtmlEscaped() + QStringLiteral("</b>") +
                                 localDateTimeText(utc),
                             parent);
    label->setTextFormat(Qt::RichText);
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("color: #4e4e4e;"));
    return label;
}

void ConversationItemWidget::styleIconButton(QAbstractButton* button, const QString& icon)
{
    button->setIcon(sharedIcon(icon));
    button->setText(QString());
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("qproperty-iconSize: 35px;"));
    // QAbstractButton has no flat property, so other kinds of button skip this step.
    if (auto* push = qobject_cast<QPushButton*>(button))
        push->setFlat(true);
    button->setFixedSize(KS::scaleFrom96Dpi(40), KS::scaleFrom96Dpi(40));
}

} // namespace KSUI
