/*
 * Shows the cards of one template in a filterable list above a create button, and builds the parts
 * such cards are made of. setProjectModel picks what is shown and follows its deletion.
 * refreshCards checks the session, then either rebuilds from items the model already has or starts
 * a pull, whose failure comes back through onPullFailed. rebuildCards clears the list, has
 * addCards fill it through addCard and applies the filter again. Along the way the list's spinner,
 * placeholder and unread flags are updated, so that waiting, nothing chosen and not read stay
 * distinct.
 */
#include "admin/templates/model_card_pane.h"

#include "app/ks_application.h"
#include "model/model/ks_model.h"
#include "model/project/ks_project.h"
#include "model/vault/data_vault.h"
#include "protocol/command/error_queue.h"
#include "protocol/session/session_manager.h"
#include "protocol/user/ks_user.h"
#include "ui/kit/widgets/card_list_fill.h"
#include "ui/kit/widgets/empty_aware_list_widget.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScroller>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace KSUI {

namespace {

const char kCreateIcon[] = ":/svgicons/create-new-project-white";
// How often a list left waiting by another page's refresh asks again.
constexpr int kBusyRetryMs = 100;

// The widgets belong to the card through their parents; the returned stamp just points at them, so
// it must not be used after the card is gone.
CardBody::Stamp newCardStamp(const QString& icon, int topMargin, QWidget* card)
{
    CardBody::Stamp stamp;
    // A row in a widget of its own: an empty layout would cap the column's width.
    stamp.row = new QWidget(card);
    auto* layout = new QHBoxLayout(stamp.row);
    layout->setContentsMargins(0, topMargin, 0, 0);
    stamp.icon = new QLabel(stamp.row);
    stamp.icon->setPixmap(QIcon(icon).pixmap(15, 15));
    stamp.text = new QLabel(stamp.row);
    stamp.text->setStyleSheet(QStringLiteral("font-size: 15px; color: #676767;"));
    stamp.text->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The text is read as HTML, so names put into it must be escaped first, as stampText does with
    // the login.
    stamp.text->setTextFormat(Qt::RichText);
    layout->addWidget(stamp.icon);
    layout->addWidget(stamp.text, 1);
    return stamp;
}

// The widest word of the names: the type column wraps between words, never inside one.
int widestWord(const QStringList& names, const QFont& font)
{
    const QFontMetrics metrics(font);
    int widest = 0;
    for (const QString& name : names) {
        // Splitting at spaces gives the pieces word wrap can put on separate lines; the longest of
        // them sets the least usable width.
        for (const QString& word : name.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            widest = std::max(widest, metrics.horizontalAdvance(word));
    }
    return widest;
}

} // namespace

void CardBody::Stamp::setText(const QString& value) const
{
    // Hiding the row along with its labels lets the layout give its height back to the card.
    if (value.isEmpty()) {
        icon->hide();
        text->hide();
        row->hide();
    } else {
        text->setText(value);
    }
}

// Fills the given layout with a fixed-width type column and a stretching column of name,
// description and two stamps. The type label and both stamps are left without text for the caller
// to set.
CardBody::CardBody(QFrame* card, QHBoxLayout* layout, int minWidth, const QStringList& typeNames,
                   const QIcon& typeIcon, const QString& name, const QString& description)
{
    auto* left = new QFrame(card);
    left->setObjectName(QStringLiteral("LeftWidget"));
    left->setStyleSheet(QStringLiteral("QFrame#LeftWidget { background: #F3F3F3; }"));
    auto* leftLayout = new QVBoxLayout(left);
    auto* icon = new QLabel(left);
    icon->setFixedSize(50, 50);
    // A null icon leaves the 50 by 50 space blank, so the type name stays at the same height on
    // each card.
    icon->setPixmap(typeIcon.isNull() ? QPixmap() : typeIcon.pixmap(icon->size()));
    leftLayout->addWidget(icon, 0, Qt::AlignCenter);
    typeName = new QLabel(left);
    typeName->setStyleSheet(QStringLiteral("font-weight: bold; color: #4e4e4e;"));
    typeName->setAlignment(Qt::AlignCenter);
    typeName->setWordWrap(true);
    typeName->setTextFormat(Qt::PlainText);
    leftLayout->addWidget(typeName);
    leftLayout->addStretch();
    // Measured in bold because the style sheet draws the label so; the regular font would come out
    // too narrow.
    QFont bold = typeName->font();
    bold.setBold(true);
    // All type names are measured, not just this card's, so cards given the same list and minimum
    // get equal columns. A widest word of 80 with margins of 9 and 9 needs 80 + 18 + 1 = 99; a
    // minimum of 120 would win over that.
    const QMargins margins = leftLayout->contentsMargins();
    // One pixel of slack: a word exactly as wide as the label would still wrap.
    left->setFixedWidth(
        std::max(minWidth, widestWord(typeNames, bold) + margins.left() + margins.right() + 1));
    layout->addWidget(left);

    auto* middle = new QVBoxLayout;
    middle->setContentsMargins(10, 10, 10, 10);
    auto* nameLabel = new QLabel(name, card);
    nameLabel->setTextFormat(Qt::PlainText);
    nameLabel->setWordWrap(true);
    nameLabel->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 16px; color: #4e4e4e;"));
    middle->addWidget(nameLabel);
    auto* descriptionLabel = new QLabel(description, card);
    descriptionLabel->setTextFormat(Qt::PlainText);
    descriptionLabel->setWordWrap(true);
    descriptionLabel->setStyleSheet(QStringLiteral(
        "background: white; border-bottom: 1px solid lightgrey; padding-bottom: 10px; color: #676767;"));
    middle->addWidget(descriptionLabel, 1);
    edit = newCardStamp(QStringLiteral(":/svgicons/last-edit-icon"), 10, card);
    middle->addWidget(edit.row);
    exec = newCardStamp(QStringLiteral(":/svgicons/last-publication-date"), 0, card);
    middle->addWidget(exec.row);
    layout->addLayout(middle, 1);
}

// ---------------------------------------------------------------------------

ModelCardPane::ModelCardPane(const Texts& texts, QWidget* parent) : QFrame(parent), m_createText(texts.create)
{
    setMinimumWidth(500);
    grabGesture(Qt::TapAndHoldGesture);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_filter = new QLineEdit(this);
    m_filter->setPlaceholderText(texts.filter);
    m_filter->setStyleSheet(listFilterStyle());
    // textEdited is sent for typing and not for setText, which is why clearFilter calls onFilter
    // itself.
    connect(m_filter, &QLineEdit::textEdited, this, &ModelCardPane::onFilter);
    layout->addWidget(m_filter);

    m_list = new EmptyAwareListWidget(texts.empty, texts.noModel, this);
    setUpCardList(m_list, QStringLiteral("QListWidget { border: none; } QListWidget::item:selected { "
                                         "background: #1a8faa; } "));
    layout->addWidget(m_list, 1);

    m_bottom = new QHBoxLayout;
    m_bottom->setContentsMargins(0, 0, 0, 0);
    m_create = new QPushButton(this);
    m_create->setCursor(Qt::PointingHandCursor);
    m_create->setFixedHeight(60);
    m_create->setText(m_createText);
    // Faded while off, as the messages pane's: an item can only be created in a model.
    m_create->setStyleSheet(QStringLiteral(
        "QPushButton { background: #20afd0; color: white; font-size: 20px; qproperty-iconSize: "
        "20px; border: none; } QPushButton:disabled { background: #a6d9e6; }"));
    m_create->setIcon(QIcon(QString::fromLatin1(kCreateIcon)));
    m_bottom->addWidget(m_create, 1);
    layout->addLayout(m_bottom);
    // No template is set yet, so the list starts with its placeholder.
    m_list->placeholderShown = true;
    updateCreateButton();
}

KS::CKsProject* ModelCardPane::project() const
{
    return m_project;
}

KS::CKsModel* ModelCardPane::model() const
{
    return m_model;
}

QWidget* ModelCardPane::cardWidget(int row) const
{
    QListWidgetItem* item = m_list->item(row);
    return CardListFill::cardOf(m_list, item);
}

void ModelCardPane::showEvent(QShowEvent* event)
{
    // The privilege is read again at each showing, as the user may have changed while the pane was
    // hidden.
    updateCreateButton();
    QFrame::showEvent(event);
}

void ModelCardPane::updateCreateButton()
{
    // Only a manager creates; the others see a blank bar.
    const bool manager = currentPrivilege() > 2;
    // Levels from 3 up count as manager. Without a user currentPrivilege gives -1, which also
    // leaves the bar blank.
    m_create->setIcon(manager ? QIcon(QString::fromLatin1(kCreateIcon)) : QIcon());
    m_create->setText(manager ? m_createText : QString());
    m_create->setEnabled(manager && m_model);
}

void ModelCardPane::clearList()
{
    clearCardList(m_list);
    // A card that went during its run (its launch went to the replies page)
    // never said it finished: the list is usable again with the new cards.
    m_list->setEnabled(true);
}

void ModelCardPane::clearFilter()
{
    m_filter->setText(QString());
    onFilter(QString());
}

void ModelCardPane::onFilter(const QString& text)
{
    // Hides all rows first, then shows the matches; an empty text shows everything. The match
    // ignores case and looks at the item text given to addCard, not at the labels on the card.
    for (int row = 0; row < m_list->count(); ++row)
        m_list->item(row)->setHidden(!text.isEmpty());
    if (!text.isEmpty()) {
        for (QListWidgetItem* item : m_list->findItems(text, Qt::MatchContains))
            item->setHidden(false);
    }
}

void ModelCardPane::disconnectSources()
{
    // Works on the current pointers, so it must run before they are replaced and while both
    // objects still exist.
    if (m_project)
        disconnect(m_project, nullptr, this, nullptr);
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
}

void ModelCardPane::setProjectModel(KS::CKsProject* project, KS::CKsModel* model)
{
    disconnectSources();
    // Kept for comparison alone and never dereferenced.
    const KS::CKsModel* shown = m_model;
    m_project = project;
    // A model without a project is not accepted: both are needed for the pane to show cards.
    m_model = project ? model : nullptr;
    if (m_model) {
        // Direct connections make the slots run while the object still exists; a queued call would
        // come after its deletion.
        connect(m_project, &KS::CKsProject::aboutToBeDeleted, this, &ModelCardPane::onProjectAboutToBeDeleted,
                Qt::DirectConnection);
        connect(m_model, &KS::CKsModel::aboutToBeDeleted, this, &ModelCardPane::onModelAboutToBeDeleted,
                Qt::DirectConnection);
        watchModel(m_model);
    }
    // Another template's cards never stay under this one's title, not even for
    // the session check before its own are read: the list waits for them.
    if (m_model != shown) {
        clearList();
        // The unread mark belonged to the previous template. Setting the same model again skips
        // this block and keeps its cards.
        m_list->unread = false;
        if (m_model)
            m_list->startSpinner();
        else
            m_list->stopSpinner();
    }
    m_list->placeholderShown = !m_model;
    // Setting the flag does not repaint by itself.
    m_list->viewport()->update();
    updateCreateButton();
}

void ModelCardPane::onProjectAboutToBeDeleted()
{
    // Disconnects while the pointers are still valid; they are null before the list and button are
    // updated.
    disconnectSources();
    m_project = nullptr;
    m_model = nullptr;
    m_list->placeholderShown = true;
    m_list->stopSpinner();
    clearList();
    updateCreateButton();
}

void ModelCardPane::onModelAboutToBeDeleted()
{
    setProjectModel(m_project, nullptr);
    clearList();
}

// Brings the cards up to date. With force the items are pulled even if the model has some;
// otherwise those are shown at once. evenIfBusy goes ahead although another page's refresh is
// running. Without it, cards already shown stay as they are and an empty list tries again later.
void ModelCardPane::refreshCards(bool force, bool evenIfBusy)
{
    KS::KsApplication* app = KS::KsApplication::instance();
    KS::DataVault* vault = app ? app->dataVault() : nullptr;
    if (!vault)
        return;
    // A template whose cards are not shown yet waits under the spinner, from
    // the session check (a round trip of its own) until they are read.
    const bool waiting = m_model && m_list->count() == 0;
    if (app->pageRefreshRunning && !evenIfBusy) {
        // Another page's refresh is running: the template waiting here is
        // read once it has ended, rather than said to have nothing.
        if (waiting) {
            m_list->startSpinner();
            // The model may be deleted or exchanged before the timer fires, so it is held weakly
            // and compared again. The retry passes false for evenIfBusy, so it keeps asking until
            // the other refresh has ended.
            const QPointer<KS::CKsModel> model = m_model;
            QTimer::singleShot(kBusyRetryMs, this, [this, model, force] {
                if (model && m_model == model && m_list->count() == 0)
                    refreshCards(force, false);
            });
        }
        return;
    }
    if (waiting) {
        m_list->unread = false;
        m_list->startSpinner();
    }
    QString unreadText;
    // A failed check leaves cards already shown in place; the reason is written only into a list
    // that was waiting.
    if (!vault->hasSession(&unreadText)) {
        if (waiting)
            sayUnread(unreadText);
        return;
    }
    // Cleared after the session check, so that its failure does not cost the user the current
    // cards.
    clearList();
    if (!m_project || !m_model) {
        m_list->placeholderShown = true;
        m_list->stopSpinner();
        return;
    }
    if (!force && hasItems(*m_model)) {
        rebuildCards();
        return;
    }
    m_list->unread = false;
    // The unique connection keeps repeated refreshes from reporting one failure several times.
    connect(vault, &KS::DataVault::pullFailed, this, &ModelCardPane::onPullFailed, Qt::UniqueConnection);
    m_list->startSpinner();
    pullItems(*vault, m_model, force);
}

void ModelCardPane::onPullFailed(KS::PulledList list, QObject* parent, const QString& unreadText)
{
    // The signal covers other lists and models too. The separate null test matters because a null
    // parent would equal m_model when no model is set.
    if (list != pulledList() || !parent || parent != m_model)
        return;
    sayUnread(unreadText);
}

void ModelCardPane::sayUnread(const QString& unreadText)
{
    // A list never read is not said to be empty.
    m_list->unread = true;
    m_list->unreadText = unreadText;
    m_list->stopSpinner();
    m_list->viewport()->update();
}

void ModelCardPane::rebuildCards()
{
    clearList();
    if (m_model) {
        // addCard hands its rows to this local object while m_fill is set. The pointer is reset
        // before the object goes out of scope, so later calls add their rows directly.
        CardListFill fill(m_list);
        fill.makeCardsWhenShown();
        m_fill = &fill;
        addCards(*m_model);
        m_fill = nullptr;
    }
    // New rows start visible, so the text still in the filter has to be applied to them.
    onFilter(m_filter->text());
    m_list->stopSpinner();
}

// Adds a row whose card is built by make. During a rebuild the maker is passed to the fill;
// otherwise the card is made at once. The list owns the returned item, and the text is what the
// filter searches.
QListWidgetItem* ModelCardPane::addCard(const QString& text, std::function<QWidget*()> make)
{
    auto* item = new QListWidgetItem;
    item->setText(text);
    auto maker = [make = std::move(make)](QListWidgetItem* row) -> QWidget* {
        QWidget* card = make();
        // The row takes the card's height, while width 0 keeps the card's own width out of the
        // hint. A null card leaves the row without a widget.
        if (card)
            row->setSizeHint(QSize(0, card->sizeHint().height()));
        return card;
    };
    if (m_fill) {
        m_fill->add(item, std::move(maker));
        return item;
    }
    // The item must be in the list before a widget can be set on it.
    m_list->addItem(item);
    if (QWidget* card = maker(item))
        m_list->setItemWidget(item, card);
    return item;
}

void ModelCardPane::onRefreshRequestedFromAction()
{
    // Asks for the model's own details first, then forces a new pull of its items.
    if (m_model && KS::hasDataVault())
        KS::dataVault().pullModelDetails(m_model, true, false);
    refreshCards(true, false);
}

// ---------------------------------------------------------------------------

QString listFilterStyle()
{
    return QStringLiteral("background: ") + QStringLiteral("#F3F3F3") +
           QStringLiteral(
               "; border: none; border-top: 1px solid lightgrey; margin: 0px 25px 0px 10px; padding: "
               "5px;");
}

void setUpCardList(EmptyAwareListWidget* list, const QString& style)
{
    list->textColor = QColor(QStringLiteral("#676767"));
    // Dragging with the left button scrolls the list; scrolling per pixel below lets it follow the
    // drag smoothly instead of jumping by whole cards.
    QScroller::grabGesture(list->viewport(), QScroller::LeftMouseButtonGesture);
    list->viewport()->setAutoFillBackground(false);
    list->setStyleSheet(style);
    list->setAutoScroll(false);
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setSpacing(5);
}

void clearCardList(EmptyAwareListWidget* list)
{
    for (int row = 0; row < list->count(); ++row) {
        if (QWidget* card = list->itemWidget(list->item(row))) {
            // Cards are hidden and detached at once but deleted from the event loop, so a card
            // whose own signal led here is not destroyed inside its handler.
            card->hide();
            card->setParent(nullptr);
            card->deleteLater();
        }
    }
    list->clear();
}

QString stampText(const QString& pattern, const QString& login, const QDateTime& utc)
{
    const QString who = login.isEmpty() ? QStringLiteral("Answer") : login.toHtmlEscaped();
    // The pattern takes the name as %1 and the local time as %2. Both are filled in one pass, so a
    // "%2" inside a login stays as it is.
    return pattern.arg(who, utc.toLocalTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")));
}

int currentPrivilege()
{
    const KS::CKsUser* user = CSessionManager::instance()->currentUser();
    // -1 means nobody is logged in and fails a test such as the create button's "> 2".
    return user ? user->privilege() : -1;
}

} // namespace KSUI
