/*
 * Shows the vault's projects as a list of cards under a name filter, with a button to create
 * another. refresh() either asks the vault for the list or reuses the one it holds, and both ways
 * lead to onProjectListUpdated(), which discards the old cards and refills the list. CardListFill
 * gets a callback that makes the card of a row, and the cards' navigation signals go out again as
 * the page's own. The vault may be missing when the page is built, so it is connected either in
 * the constructor or by a later refresh().
 */
#include "pages/projects/project_list_page.h"

#include "admin/projects/project_dialog.h"
#include "model/vault/data_vault.h"
#include "pages/page_common.h"
#include "pages/projects/expandable_project_widget.h"
#include "ui/kit/widgets/card_list_fill.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScroller>
#include <QVBoxLayout>

namespace KSUI {

ProjectListPage::ProjectListPage(QWidget* parent) : ProjectListPageBase(parent), m_vault(pageVault())
{
    initPagesResources();
    setCaption(QStringLiteral("Projects"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* filterRow = new QHBoxLayout;
    filterRow->setContentsMargins(10, 10, 10, 10);
    filterRow->setSpacing(10);
    m_filterLabel = new QLabel(tr("Filter:"), this);
    m_filter = new QLineEdit(this);
    filterRow->addWidget(m_filterLabel);
    filterRow->addWidget(m_filter);
    layout->addLayout(filterRow, 0);

    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("ProjectListView"));
    m_list->setStyleSheet(QStringLiteral("QListWidget#ProjectListView { border: none; }"));
    QScroller::grabGesture(m_list->viewport(), QScroller::LeftMouseButtonGesture);
    m_list->setAutoScroll(false);
    m_list->viewport()->setAutoFillBackground(false);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setSpacing(10);
    layout->addWidget(m_list, 1);

    m_create = new QPushButton(sharedIcon(QStringLiteral(":/svgicons/create-new-project-white")),
                               tr("Create New Project"), this);
    m_create->setCursor(Qt::PointingHandCursor);
    m_create->setMinimumHeight(60);
    m_create->setStyleSheet(QStringLiteral(
        "background: #20afd0; color: white; font-size: 20px; qproperty-iconSize: 20px; border: none;"));
    layout->addWidget(m_create, 0);

    // textEdited is not sent for setText(), so code that sets the filter itself must call
    // filterCards() as well.
    connect(m_filter, &QLineEdit::textEdited, this, &ProjectListPage::filterCards);
    connect(m_create, &QPushButton::clicked, this, &ProjectListPage::createProject);
    if (m_vault)
        connect(m_vault, &KS::DataVault::projectListUpdated, this, &ProjectListPage::onProjectListUpdated);
}

// Null when the row has no card or holds a widget of another class, so the result must be checked.
ExpandableProjectWidget* ProjectListPage::cardAt(int row) const
{
    QListWidgetItem* item = m_list->item(row);
    return qobject_cast<ExpandableProjectWidget*>(CardListFill::cardOf(m_list, item));
}

void ProjectListPage::createProject()
{
    KS::ProjectDialog dialog(this);
    if (!dialog.insert())
        return;
    notifyRefreshStarted();
    // The forced pull is needed because refresh(false) would show the list the vault already
    // holds.
    refresh(true);
    notifyRefreshFinished();
}

// Matches any part of the project name, ignoring case: "fin" keeps "Finance plan", and an empty
// text brings all rows back. Rows are hidden and not removed, so a card keeps its expanded state
// and its loaded table.
void ProjectListPage::filterCards(const QString& text)
{
    for (int i = 0; i < m_list->count(); ++i) {
        QListWidgetItem* item = m_list->item(i);
        item->setHidden(!text.isEmpty() && !item->text().contains(text, Qt::CaseInsensitive));
    }
}

void ProjectListPage::removeAllCards()
{
    // Deferred: a card may be inside one of its handlers when a list answer arrives.
    for (int i = 0; i < m_list->count(); ++i) {
        // Cards are reached through their items, so this must come before clear() deletes those. A
        // row whose card has not been made yet gives null.
        if (QWidget* card = m_list->itemWidget(m_list->item(i))) {
            // Hidden at once, since deleteLater() leaves the card alive until the event loop runs
            // again.
            card->hide();
            card->deleteLater();
        }
    }
    m_list->clear();
}

void ProjectListPage::onProjectListUpdated()
{
    removeAllCards();
    if (!m_vault)
        return;
    CardListFill fill(m_list);
    fill.makeCardsWhenShown();
    for (KS::CKsProject* project : m_vault->projects().values()) {
        // The item's text is what sorting and filterCards() work on; the card draws its own name
        // label.
        auto* item = new QListWidgetItem(project->name());
        item->setSizeHint(QSize(0, 200));
        fill.add(item, [this, project](QListWidgetItem* row) { return makeCard(project, row); });
    }
    fill.finish();
    m_list->sortItems(Qt::AscendingOrder);
    // New items start out visible, so the text still in the filter field is applied again.
    filterCards(m_filter->text());
    stopSpinner();
}

// Links signal to signal, so the page adds nothing to a card's navigation requests. Removal is the
// exception: it ends in a slot here, because the page owns the list.
ExpandableProjectWidget* ProjectListPage::makeCard(KS::CKsProject* project, QListWidgetItem* item)
{
    auto* card = new ExpandableProjectWidget(m_vault, project, item);
    connect(card, &ExpandableProjectWidget::shouldGoToActions, this, &ProjectListPage::shouldGoToActions);
    connect(card, &ExpandableProjectWidget::shouldGoToMessages, this, &ProjectListPage::shouldGoToMessages);
    connect(card, &ExpandableProjectWidget::shouldGoToTemplates, this, &ProjectListPage::shouldGoToTemplates);
    connect(card, &ExpandableProjectWidget::shouldGoToReplies, this, &ProjectListPage::shouldGoToReplies);
    connect(card, &ExpandableProjectWidget::shouldGoToRestitution, this,
            &ProjectListPage::shouldGoToRestitution);
    connect(card, &ExpandableProjectWidget::removeProjectFromList, this,
            &ProjectListPage::onRemoveProjectFromList);
    return card;
}

// An item no longer in the list gives row -1 and is left alone. The widget is detached while the
// item is still in the list; takeItem() then hands the item over to the caller, hence the delete.
void ProjectListPage::onRemoveProjectFromList(QListWidgetItem* item)
{
    const int row = item ? m_list->row(item) : -1;
    if (row < 0)
        return;
    m_list->removeItemWidget(item);
    delete m_list->takeItem(row);
}

void ProjectListPage::refresh(bool fromServer)
{
    // The guarded pointer is null when no vault existed earlier or when it has been destroyed, so
    // it is looked up and connected again.
    if (!m_vault) {
        m_vault = pageVault();
        if (m_vault)
            connect(m_vault, &KS::DataVault::projectListUpdated, this,
                    &ProjectListPage::onProjectListUpdated);
    }
    // Without a session the cards on show stay as they are.
    if (!m_vault || !m_vault->hasSession())
        return;
    removeAllCards();
    if (!fromServer && !m_vault->projects().isEmpty()) {
        onProjectListUpdated();
        return;
    }
    startSpinner();
    m_vault->pullProjects();
}

} // namespace KSUI
