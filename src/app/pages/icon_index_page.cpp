/*
 * Builds a two-column legend of icons and their translated names, made of two trees inside one
 * scroll area. The constructor creates the widgets and fills both trees, while their sizes are set
 * by layoutTrees(), which runs on each resize. Rows pass through a QMap keyed by text before they
 * become tree items, so the language decides their order. A language change therefore refills both
 * trees and lays them out again.
 */
#include "app/pages/icon_index_page.h"

#include "model/action/ks_action.h"
#include "model/message/ks_message.h"
#include "ui/kit/widgets/tree_widget.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace KSUI {

namespace {
// Every group and legend row gets this hint, and treeHeight() adds up the hints, so the 40 pixel
// height feeds directly into the fixed size of the trees.
const QSize kRowHint(200, 40);

// An icon that cannot supply an image yields a null pixmap, which leaves the row with its text
// only.
QPixmap iconPixmap(const QIcon& icon)
{
    return icon.pixmap(32, 32);
}
} // namespace

IconIndexPage::IconIndexPage(QWidget* parent) : BasePage(tr("Icon Index"), parent)
{
    auto* layout = new QVBoxLayout(this);
    m_scroll = new QScrollArea(this);
    m_scroll->setAutoFillBackground(false);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Created without a parent because setWidget() below hands it to the scroll area, which then
    // owns it. Its layout is installed before that call, as QScrollArea requires for the content
    // to show. The area is not set to resize its widget, so layoutTrees() has to size the
    // container by hand.
    m_container = new QWidget;
    m_container->setAutoFillBackground(false);
    auto* trees = new QHBoxLayout(m_container);
    m_left = new TreeWidget(m_container);
    m_right = new TreeWidget(m_container);
    trees->setContentsMargins(0, 0, 0, 0);
    trees->addWidget(m_left, 0, Qt::AlignTop);
    trees->addWidget(m_right, 0, Qt::AlignTop);
    m_scroll->setWidget(m_container);
    m_scroll->viewport()->setAutoFillBackground(false);
    layout->addWidget(m_scroll);
    setupTree(m_left);
    setupTree(m_right);
    fillLeftTree();
    fillRightTree();
}

// There is nothing to reload: the rows come from fixed lists and change only with the language,
// which changeEvent() handles.
void IconIndexPage::refresh(bool) {}

void IconIndexPage::setupTree(TreeWidget* tree)
{
    tree->setStyleSheet(QStringLiteral("QTreeWidget { border: none; }"));
    tree->viewport()->setAutoFillBackground(false);
    tree->setAutoScroll(false);
    tree->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tree->setSelectionMode(QAbstractItemView::NoSelection);
    tree->header()->hide();
    // A click already toggles the group through the handler below. With the built-in double-click
    // expansion left on, a double click would toggle it once more.
    tree->setExpandsOnDoubleClick(false);
    connect(tree, &QTreeWidget::itemClicked, tree,
            [](QTreeWidgetItem* item) { item->setExpanded(!item->isExpanded()); });
}

// Giving the tree as parent appends the item at top level and makes the tree its owner, so clear()
// in the fill methods deletes it along with its children. An empty icon path leaves the heading
// without a decoration.
QTreeWidgetItem* IconIndexPage::addGroupItem(QTreeWidget* tree, const QString& text, const QString& icon)
{
    auto* item = new QTreeWidgetItem(tree);
    item->setText(0, text);
    if (!icon.isEmpty())
        item->setData(0, Qt::DecorationRole, iconPixmap(QIcon(icon)));
    item->setBackground(0, QColor(QStringLiteral("lightgrey")));
    item->setSizeHint(0, kRowHint);
    return item;
}

void IconIndexPage::addLegendItem(QTreeWidgetItem* group, const QString& text, const QIcon& icon)
{
    auto* item = new QTreeWidgetItem(group);
    item->setText(0, text);
    item->setData(0, Qt::DecorationRole, iconPixmap(icon));
    item->setSizeHint(0, kRowHint);
}

void IconIndexPage::addLegendItems(QTreeWidgetItem* group, const QMap<QString, QIcon>& rows)
{
    // QMap orders by the character codes: each group reads alphabetically in the current language.
    for (auto it = rows.cbegin(); it != rows.cend(); ++it)
        addLegendItem(group, it.key(), it.value());
}

// Names are collected first as keys, then mapped to icons. Since a QMap holds one value per key,
// two types with the same translated name would give a single row: if types 3 and 7 shared a name,
// the icon of 7 would stay.
void IconIndexPage::fillLeftTree()
{
    m_left->clear();
    QMap<QString, int> actions;
    for (int type = 0; type <= 11; ++type)
        actions.insert(KS::actionTypeName(type), type);
    QMap<QString, QIcon> actionRows;
    for (auto it = actions.cbegin(); it != actions.cend(); ++it)
        actionRows.insert(it.key(), KS::actionTypeIcon(it.value()));
    addLegendItems(addGroupItem(m_left, tr("Actions"), QStringLiteral(":/legend/actions")), actionRows);

    QMap<QString, int> messages;
    for (int type = 0; type <= 11; ++type)
        messages.insert(KS::messageTypeName(type), type);
    QMap<QString, QIcon> messageRows;
    for (auto it = messages.cbegin(); it != messages.cend(); ++it)
        messageRows.insert(it.key(), KS::messageTypeIcon(it.value()));
    addLegendItems(addGroupItem(m_left, tr("Messages"), QStringLiteral(":/legend/messages")), messageRows);
    // New items start collapsed, so the expansion has to follow the filling, and it is needed
    // again after each refill.
    m_left->expandAll();
}

void IconIndexPage::fillRightTree()
{
    m_right->clear();
    // Turns a list of text and resource path pairs into a sorted map. The order in which the pairs
    // are written below has no effect on the display, and texts must differ within a group or the
    // later pair replaces the earlier one.
    const auto rows = [](std::initializer_list<std::pair<QString, const char*>> list) {
        QMap<QString, QIcon> map;
        for (const auto& row : list)
            map.insert(row.first, QIcon(QLatin1String(row.second)));
        return map;
    };
    addLegendItems(addGroupItem(m_right, tr("Action status"), QString()),
                   rows({{tr("Action success"), ":/svgicons/action_success"},
                         {tr("Action failed"), ":/svgicons/action_error"},
                         {tr("Action has warning"), ":/svgicons/action_warning"},
                         {tr("Action not executed"), ":/svgicons/action_not_executed"},
                         {tr("Action partialy executed"), ":/svgicons/action_partial"},
                         {tr("Action pending"), ":/svgicons/action_pending"},
                         {tr("Action in progress"), ":/svgicons/action_in_progress"},
                         {tr("Action prepared"), ":/svgicons/action_prepared"},
                         {tr("Action executed in diagnostic mode"), ":/svgicons/action_diagnostic"}}));
    addLegendItems(addGroupItem(m_right, tr("Conversation"), QString()),
                   rows({{tr("Respondant without account"), ":/images/mail-respondent"},
                         {tr("Open the document"), ":/legend/document-blue"},
                         {tr("Edit commnent"), ":/svgicons/edit-2"},
                         {tr("Validate the document"), ":/svgicons/answer-validated"},
                         {tr("Invalidate the document"), ":/svgicons/answer-invalidated-1"},
                         {tr("Open the document for validatation"), ":/svgicons/OpenToValidate"},
                         {tr("Open the document for edition"), ":/svgicons/OpenToEdit"},
                         {tr("Show entity users"), ":/svgicons/show_entity_users"}}));
    addLegendItems(addGroupItem(m_right, tr("Others"), QString()),
                   rows({{tr("Open/Save the document as draft"), ":/svgicons/save-draft"},
                         {tr("Send follow-up/document"), ":/svgicons/send"},
                         {tr("Clear instance cache"), ":/icons/broom"},
                         {tr("Group rights"), ":/svgicons/group_rights"},
                         {tr("Model filters"), ":/svgicons/model_filters"},
                         {tr("Show"), ":/legend/show"},
                         {tr("Hide"), ":/svgicons/campaign-is-closed"}}));
    m_right->expandAll();
}

// Adds the height hints of all groups and their children plus a margin of 40, whether a group is
// expanded or not, so collapsing one leaves the tree's size unchanged. The right tree has 3 groups
// and 24 rows when the texts differ: 27 * 40 + 40 = 1120. Each item needs an explicit size hint
// for the sum to hold.
int IconIndexPage::treeHeight(QTreeWidget* tree)
{
    int height = 0;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* group = tree->topLevelItem(i);
        height += group->sizeHint(0).height();
        for (int j = 0; j < group->childCount(); ++j)
            height += group->child(j)->sizeHint(0).height();
    }
    return height + 40;
}

void IconIndexPage::layoutTrees()
{
    // The width has to be set first because the tree widths are derived from it; the height
    // follows once both trees are measured. With a scroll area 830 wide the container becomes 800
    // and each tree 800 / 2 - 5 = 395.
    m_container->resize(m_scroll->width() - 30, m_container->height());
    const int width = m_container->width() / 2 - 5;
    const int leftHeight = treeHeight(m_left);
    const int rightHeight = treeHeight(m_right);
    // The trees never scroll themselves: the page scrolls them as a whole.
    m_left->setFixedSize(width, leftHeight);
    m_right->setFixedSize(width, rightHeight);
    m_container->resize(m_scroll->width() - 30, qMax(leftHeight, rightHeight));
}

void IconIndexPage::resizeEvent(QResizeEvent* event)
{
    BasePage::resizeEvent(event);
    layoutTrees();
}

void IconIndexPage::changeEvent(QEvent* event)
{
    // The fill methods use the trees without a check, so nothing is rebuilt before they exist. The
    // layout is repeated because the row count, and with it the height, can change when translated
    // names coincide.
    if (event->type() == QEvent::LanguageChange && m_left) {
        setCaption(tr("Icon Index"));
        fillLeftTree();
        fillRightTree();
        layoutTrees();
    }
    BasePage::changeEvent(event);
}

} // namespace KSUI
