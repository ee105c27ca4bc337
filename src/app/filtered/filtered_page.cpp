/*
 * Lays out a page with a project chooser, a tree and three navigation buttons, and keeps the
 * chooser, the current project and the tree in step. The derived page builds the rows in
 * fillForModel(), which takes no project argument, so m_project must be set before each call. A
 * user's choice reaches it through onProjectActivated(); refresh() pulls the projects, refills the
 * chooser, selects the earlier project again and then rebuilds the rows. setProject() and
 * selectProject() move the chooser only and leave the tree alone.
 */
#include "app/filtered/filtered_page.h"

#include "app/ks_application.h"
#include "model/project/ks_project.h"
#include "model/vault/data_vault.h"
#include "ui/kit/widgets/horizontal_padding_combo_box.h"
#include "ui/kit/widgets/tree_widget.h"

#include <QCursor>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QPushButton>
#include <QVBoxLayout>

namespace KSUI {

namespace {

// These rows must agree with the order in fillProjects(): row 0 is "Select project", row 1
// "[ALL]", and the projects start at row 2.
const int kFilteredAllRow = 1;
const int kFilteredFirstProjectRow = 2;

QPushButton* filteredNavigationButton(const QString& text, const QIcon& icon, QWidget* parent)
{
    auto* button = new QPushButton(icon, text, parent);
    button->setFlat(true);
    button->setFixedWidth(150);
    button->setStyleSheet(QStringLiteral("text-align: left; font-size: 16px; qproperty-iconSize: 25px;"));
    return button;
}

} // namespace

FilteredPage::FilteredPage(const QString& caption, QWidget* parent) : BasePage(caption, parent)
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* top = new QHBoxLayout;
    outer->addLayout(top);

    auto* chooser = new QHBoxLayout;
    chooser->setContentsMargins(15, 15, 15, 15);
    // No gap: the chooser has no right border and the button no left one, so the two look like a
    // single bar.
    chooser->setSpacing(0);
    m_combo = new HorizontalPaddingComboBox(20, 30, 30, this);
    m_combo->setStyleSheet(QStringLiteral(
        "QComboBox { background: white; border: 1px solid lightgrey; border-right: none; }"
        "QComboBox::drop-down { background: #20afd0; width: 30px; }"
        "QComboBox::down-arrow { image: url(:/icons/chevron_down_white); width: 16px; height: 16px; }"));
    chooser->addWidget(m_combo, 1);
    m_collapse = new QPushButton(tr("Collapse All"), this);
    m_collapse->setCursor(Qt::PointingHandCursor);
    m_collapse->setStyleSheet(QStringLiteral("background: grey; color: white; border: 1px solid lightgrey; "
                                             "border-left: none; font-weight: bold; padding: 2px;"));
    m_collapse->setFixedHeight(30);
    // The size hint reads the widget's font, not the style sheet's weight: a
    // bold font here keeps the bold text from being cut at the right.
    QFont bold = m_collapse->font();
    bold.setBold(true);
    m_collapse->setFont(bold);
    chooser->addWidget(m_collapse, 0);
    top->addLayout(chooser);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 15, 0);
    // Static, so the icons are created with the first page and shared by later ones, when the
    // application object already exists.
    static const QIcon messagesIcon(QStringLiteral(":/svgicons/messages"));
    static const QIcon actionsIcon(QStringLiteral(":/svgicons/actions"));
    static const QIcon templatesIcon(QStringLiteral(":/svgicons/template"));
    m_messages = filteredNavigationButton(tr("Messages"), messagesIcon, this);
    m_actions = filteredNavigationButton(tr("Actions"), actionsIcon, this);
    m_templates = filteredNavigationButton(tr("Templates"), templatesIcon, this);
    buttons->addWidget(m_messages);
    buttons->addWidget(m_actions);
    buttons->addWidget(m_templates);
    top->addLayout(buttons);

    m_tree = new TreeWidget(this);
    m_tree->setStyleSheet(QStringLiteral("QTreeWidget { border: none; }"));
    m_tree->viewport()->setAutoFillBackground(false);
    m_tree->setAutoScroll(false);
    m_tree->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_tree->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    m_tree->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_tree->setSelectionMode(QAbstractItemView::NoSelection);
    m_tree->setHeaderHidden(true);
    // Off, so that a double click does not toggle a row on top of the click handler connected
    // below.
    m_tree->setExpandsOnDoubleClick(false);
    outer->addWidget(m_tree, 1);

    // activated comes only from the user's choice, unlike currentIndexChanged. Clearing, refilling
    // or setting the chooser in code therefore does not rebuild the tree.
    connect(m_combo, QOverload<int>::of(&QComboBox::activated), this, &FilteredPage::onProjectActivated);
    connect(m_collapse, &QPushButton::clicked, m_tree, &QTreeWidget::collapseAll);
    connect(m_tree, &QTreeWidget::clicked, this,
            [this](const QModelIndex& index) { m_tree->setExpanded(index, !m_tree->isExpanded(index)); });
    // The project is read at the time of the click and may be null, when none is chosen or after
    // "[ALL]"; receivers must expect that.
    connect(m_messages, &QPushButton::clicked, this,
            [this] { emit shouldGoToMessages(currentProject(), 0); });
    connect(m_actions, &QPushButton::clicked, this, [this] { emit shouldGoToActions(currentProject(), 0); });
    connect(m_templates, &QPushButton::clicked, this, [this] { emit shouldGoToTemplates(currentProject()); });
}

void FilteredPage::setProject(KS::CKsProject* project)
{
    // The chooser may not be filled yet (a page shown for the first time): the
    // project is kept, and the next refresh finds its row.
    m_project = project;
    const int row = project ? m_combo->findData(QVariant::fromValue<qint64>(project->id())) : -1;
    // A missing row (-1) and the two fixed rows all lead to row 0. With projects 12, 7 and 30
    // listed in that order, id 7 is found at row 3 and kept.
    m_combo->setCurrentIndex(row >= kFilteredFirstProjectRow ? row : 0);
}

void FilteredPage::onProjectActivated(int index)
{
    KS::DataVault* cache = KS::currentDataVault();
    // With no projects the chooser has just its two fixed rows, 2 > 2 is false, and "[ALL]" is
    // handled below like an empty choice.
    if (index == kFilteredAllRow && m_combo->count() > kFilteredFirstProjectRow) {
        m_tree->clear();
        for (int row = kFilteredFirstProjectRow; row < m_combo->count(); ++row) {
            // The current project changes on each turn because fillForModel() works on it; passing
            // false for replace adds a group to the tree cleared above.
            m_project = cache ? cache->projectById(m_combo->itemData(row).toLongLong()) : nullptr;
            fillForModel(false, false);
        }
        // With all projects in the tree, no single one is current.
        m_project = nullptr;
        return;
    }
    const qint64 id = m_combo->itemData(index).toLongLong();
    // Both fixed rows carry 0 as data, so they give no project. fillForModel() is still called
    // then, and derived pages must cope with a null current project.
    m_project = cache && id > 0 ? cache->projectById(id) : nullptr;
    fillForModel(false, true);
}

void FilteredPage::fillProjects()
{
    m_combo->clear();
    if (KS::DataVault* cache = KS::currentDataVault()) {
        const QList<KS::CKsProject*> projects = cache->projects().values();
        for (const KS::CKsProject* project : projects)
            m_combo->addItem(project->name(), QVariant::fromValue<qint64>(project->id()));
    }
    // Sorted before the fixed rows go in, or they would be sorted among the project names. Each id
    // moves with its name, being data of the same item.
    m_combo->model()->sort(0, Qt::AscendingOrder);
    m_combo->insertItem(0, tr("Select project"), 0);
    m_combo->insertItem(kFilteredAllRow, tr("[ALL]"), 0);
}

void FilteredPage::selectProject(qint64 id)
{
    const int row = m_combo->findData(QVariant::fromValue<qint64>(id), Qt::UserRole, Qt::MatchExactly);
    KS::DataVault* cache = KS::currentDataVault();
    // Unlike setProject(), which keeps a project that has no row yet, this drops the current
    // project when the id is not listed or there is no vault.
    if (row < kFilteredFirstProjectRow || !cache) {
        m_combo->setCurrentIndex(0);
        m_project = nullptr;
        return;
    }
    m_combo->setCurrentIndex(row);
    m_project = cache->projectById(id);
}

void FilteredPage::refresh(bool force)
{
    KS::KsApplication* app = KS::KsApplication::instance();
    KS::DataVault* cache = KS::currentDataVault();
    // The flag belongs to the application, not to this page, so a refresh asked for while one is
    // running returns at once and is not queued.
    if (!app || !cache || !cache->hasSession() || app->pageRefreshRunning)
        return;
    app->pageRefreshRunning = true;
    // Cleared on every way out, exceptions included.
    struct Release
    {
        KS::KsApplication* app;
        ~Release() { app->pageRefreshRunning = false; }
    } release{app};
    // The id is taken before the pull, which may delete the project object and so clear m_project.
    // The number still finds the project afterwards, and -1 leads to "Select project".
    const qint64 id = m_project ? m_project->id() : -1;
    cache->pullProjects();
    fillProjects();
    selectProject(id);
    // Last, because the rows are built for the project that selectProject() has just set.
    fillForModel(force, true);
}

} // namespace KSUI
