/*
 * Builds the card of one project and keeps its table in step with publications that arrive piece
 * by piece. A model list, present at construction or announced later, makes onModelListUpdated()
 * put the models whose publications are still to come into m_awaited and request them. endWait()
 * takes them out one at a time, and the table is refilled when the set becomes empty. Expanding
 * the card changes the size hint of its list item, which gives the card its height. Button presses
 * and double clicks leave as signals; when the project is deleted, the card asks for its row to be
 * removed and then deletes itself.
 */
#include "pages/projects/expandable_project_widget.h"

#include "model/project/ks_project.h"
#include "model/vault/data_vault.h"
#include "pages/page_common.h"
#include "pages/projects/project_image_widget.h"
#include "pages/projects/project_table_model.h"
#include "ui/kit/widgets/resize_table_wrapper_widget.h"
#include "ui/kit/widgets/waiting_spinner_widget.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QScroller>
#include <QTableView>
#include <QVBoxLayout>

namespace KSUI {

namespace {
// Equals the height that ProjectListPage puts in a new item's size hint. Change both together, or
// a card that was expanded and collapsed would end at another height than it started with.
constexpr int kCollapsedHeight = 200;

QPushButton* navigationButton(const QString& text, const QString& icon, QWidget* parent)
{
    auto* button = new QPushButton(sharedIcon(icon), text, parent);
    button->setFlat(true);
    button->setFixedWidth(200);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("text-align: left; font-size: 16px; qproperty-iconSize: 48px;"));
    return button;
}
} // namespace

// The item's list becomes the parent, so a card made without an item, or with an item outside a
// list, has no parent. A null project is accepted: the card then has an empty name, the default
// picture and no rows.
ExpandableProjectWidget::ExpandableProjectWidget(KS::DataVault* vault, KS::CKsProject* project,
                                                 QListWidgetItem* item)
    : QFrame(item && item->listWidget() ? item->listWidget() : nullptr), m_vault(vault), m_project(project),
      m_item(item)
{
    initPagesResources();
    m_mainLayout = new QHBoxLayout(this);
    m_mainLayout->setContentsMargins(0, 0, 0, 0);
    m_mainLayout->setSpacing(0);

    auto* left = new QFrame(this);
    left->setObjectName(QStringLiteral("LeftWidget"));
    // The id selector keeps this style on the one frame. A bare QFrame rule would also reach the
    // labels inside it, because QLabel is a QFrame and style sheets apply to descendants.
    left->setStyleSheet(
        QStringLiteral("QFrame#LeftWidget { background: white; border: none; border-radius: 5px; }"));
    auto* leftLayout = new QVBoxLayout(left);
    auto* image = new ProjectImageWidget(project, left);
    image->setFixedSize(240, 80);
    leftLayout->addWidget(image);
    auto* name = new QLabel(project ? project->name() : QString(), left);
    // A name that contains markup, such as <b>, is shown as typed and not rendered.
    name->setTextFormat(Qt::PlainText);
    name->setFixedWidth(240);
    name->setWordWrap(true);
    name->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    name->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 16px; color: #4e4e4e;"));
    leftLayout->addWidget(name);
    leftLayout->addStretch(1);
    m_mainLayout->addWidget(left, 0, Qt::AlignTop);

    m_centerLayout = new QVBoxLayout;
    m_table = new QTableView(this);
    // The model takes the publications already loaded as it is built; later ones show up after a
    // reset() from onModelListUpdated() or endWait().
    m_model = new ProjectTableModel(project, this);
    m_table->setModel(m_model);
    m_table->setObjectName(QStringLiteral("TableView"));
    m_table->setStyleSheet(
        QStringLiteral("QTableView#TableView { border: 1px solid lightgrey; border-top: none; }"));
    m_table->setAlternatingRowColors(true);
    m_table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Sideways only when the columns need it: an empty bar would take a row's room.
    m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_table->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    // Dates and counts keep their headers whole; the template and dimensions share the rest.
    m_table->horizontalHeader()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    m_table->horizontalHeader()->setSectionResizeMode(4, QHeaderView::ResizeToContents);
    m_table->verticalHeader()->hide();
    // Dragging with the left button scrolls the rows, and the per-pixel mode below lets them
    // follow the pointer instead of jumping a whole row.
    QScroller::grabGesture(m_table->viewport(), QScroller::LeftMouseButtonGesture);
    m_table->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_table->grabGesture(Qt::TapAndHoldGesture);
    m_table->horizontalHeader()->setObjectName(QStringLiteral("HeaderView"));
    m_table->horizontalHeader()->setStyleSheet(QStringLiteral(
        "QHeaderView#HeaderView { border: none; background: #F3F3F3; border-bottom: 1px solid lightgrey; }"));
    m_centerLayout->addWidget(new ResizeTableWrapperWidget(m_table, this), 0);
    m_expand = new QPushButton(tr("Show more"), this);
    m_expand->setObjectName(QStringLiteral("ExpandButton"));
    m_expand->setStyleSheet(
        QStringLiteral("QPushButton#ExpandButton { background: #F3F3F3; border: 1px solid "
                       "lightgrey; border-bottom: none; border-top: none; }"));
    m_expand->setFixedHeight(25);
    m_centerLayout->addWidget(m_expand, 1);
    m_mainLayout->addLayout(m_centerLayout, 1);

    auto* right = new QFrame(this);
    right->setObjectName(QStringLiteral("RightWidget"));
    right->setStyleSheet(
        QStringLiteral("QFrame#RightWidget { background: #F3F3F3; border: none; border-radius: 5px; }"));
    auto* rightLayout = new QVBoxLayout(right);
    m_messages = navigationButton(tr("Messages"), QStringLiteral(":/svgicons/messages"), right);
    m_actions = navigationButton(tr("Actions"), QStringLiteral(":/svgicons/actions"), right);
    m_templates = navigationButton(tr("Templates"), QStringLiteral(":/svgicons/template"), right);
    rightLayout->addWidget(m_messages, 0, Qt::AlignTop);
    rightLayout->addWidget(m_actions, 0, Qt::AlignTop);
    rightLayout->addWidget(m_templates, 0, Qt::AlignTop);
    rightLayout->addStretch(1);
    m_mainLayout->addWidget(right, 0);

    setObjectName(QStringLiteral("ProjectWidget"));
    setStyleSheet(QStringLiteral(
        "QFrame#ProjectWidget { background: white; border: 1px solid lightgrey; border-radius: 5px; }"));
    m_spinner = new WaitingSpinnerWidget(m_table);

    // Connected before the model list is looked at or requested below, so that an answer given
    // during that request is not missed.
    if (project) {
        connect(project, &KS::CKsProject::aboutToBeDeleted, this,
                &ExpandableProjectWidget::onProjectAboutToBeDeleted);
        connect(project, &KS::CKsProject::modelListUpdated, this,
                &ExpandableProjectWidget::onModelListUpdated);
    }
    if (m_vault)
        connect(m_vault, &KS::DataVault::pullFailed, this, &ExpandableProjectWidget::onPullFailed);
    connect(m_expand, &QPushButton::clicked, this, &ExpandableProjectWidget::expand);
    // The sideways bar shows or hides once its range changed (queued inside the
    // table too): the button is judged after it.
    connect(m_table->horizontalScrollBar(), &QScrollBar::rangeChanged, this,
            &ExpandableProjectWidget::updateExpandButton, Qt::QueuedConnection);
    connect(m_table, &QTableView::doubleClicked, this, &ExpandableProjectWidget::onTableDoubleClicked);
    // The lambdas test m_project on each click because it is a guarded pointer that becomes null
    // with the project. The model id sent along is 0 when no row is selected.
    connect(m_messages, &QPushButton::clicked, this, [this] {
        if (m_project)
            emit shouldGoToMessages(m_project, selectedModelId());
    });
    connect(m_actions, &QPushButton::clicked, this, [this] {
        if (m_project)
            emit shouldGoToActions(m_project, selectedModelId());
    });
    connect(m_templates, &QPushButton::clicked, this, [this] {
        if (m_project)
            emit shouldGoToTemplates(m_project);
    });

    // Models already there are handled as if their list had just arrived, and a null project takes
    // the same path, which merely stops the spinner. A project without models has them requested,
    // and modelListUpdated then continues the work.
    updateExpandButton();
    if (!project || !project->models().isEmpty())
        onModelListUpdated(false);
    else if (m_vault)
        m_vault->pullProjectModels(project, true);
}

// Column 0 carries the id of the publication's model under Qt::UserRole. The result is 0 when
// nothing is selected, so receivers must take 0 as no particular model.
qint64 ExpandableProjectWidget::selectedModelId() const
{
    const QModelIndexList rows = m_table->selectionModel()->selectedRows(0);
    if (rows.isEmpty())
        return 0;
    return m_model->data(rows.first().siblingAtColumn(0), Qt::UserRole).toLongLong();
}

// Cuts every connection from the awaited models to this card, so that a late signal from an
// earlier round cannot end a wait of the next one. The pointers are used here, so a model must
// leave the set before it is gone; its aboutToBeDeleted signal sees to that through endWait().
void ExpandableProjectWidget::forgetAwaited()
{
    for (KS::CKsModel* model : qAsConst(m_awaited))
        disconnect(model, nullptr, this, nullptr);
    m_awaited.clear();
}

// Starts a new round of waiting and drops the previous one. The argument is ignored: the
// publications still lacking are requested either way.
void ExpandableProjectWidget::onModelListUpdated(bool /*pullModels*/)
{
    forgetAwaited();
    if (!m_project) {
        m_spinner->stop();
        return;
    }
    m_spinner->start();
    for (KS::CKsModel* model : m_project->models().values()) {
        // A model that reports publications but has an empty list has not had them loaded yet. Of
        // three models, one loaded, one without publications and one reporting some that are not
        // there, just the last is awaited.
        if (model->hasPublications() && model->publications().isEmpty()) {
            connect(model, &KS::CKsModel::publicationListUpdated, this,
                    &ExpandableProjectWidget::onModelPublicationsLoaded, Qt::UniqueConnection);
            // A model deleted by a newer model list is never awaited again.
            connect(model, &KS::CKsModel::aboutToBeDeleted, this,
                    &ExpandableProjectWidget::onModelPublicationsLoaded, Qt::UniqueConnection);
            m_awaited.insert(model);
        }
    }
    // The requests below walk a copy, because a pull that fails at once comes back through
    // onPullFailed() and removes its model from m_awaited during the loop. The set is also
    // complete before the first request, so an early failure cannot empty it while other models
    // are still to be asked for.
    const QList<KS::CKsModel*> awaited = m_awaited.values();
    // A pull refused before sending ends here, and shows the table when it was the last.
    if (awaited.isEmpty()) {
        m_model->reset();
        m_spinner->stop();
        updateExpandButton();
    }
    for (KS::CKsModel* model : awaited) {
        if (m_vault)
            m_vault->pullModelPublications(model, false);
    }
}

// Serves both publicationListUpdated and aboutToBeDeleted, so the model is found through sender().
// A direct call has no sender and does nothing.
void ExpandableProjectWidget::onModelPublicationsLoaded()
{
    if (auto* model = qobject_cast<KS::CKsModel*>(sender()))
        endWait(model);
}

// The vault reports failures of other lists and of other cards' models through this same signal,
// hence the three tests. A failed model ends its wait like a loaded one, so one failure does not
// keep the spinner turning.
void ExpandableProjectWidget::onPullFailed(KS::PulledList list, QObject* parent)
{
    auto* model = qobject_cast<KS::CKsModel*>(parent);
    if (list == KS::PulledList::Publications && model && m_awaited.contains(model))
        endWait(model);
}

// The test on remove() lets a model count once, whichever of its signals comes first. With two
// models awaited, the first leaves one in the set and nothing is redrawn; the second empties it,
// and the table is refilled a single time.
void ExpandableProjectWidget::endWait(KS::CKsModel* model)
{
    disconnect(model, nullptr, this, nullptr);
    if (m_awaited.remove(model) && m_awaited.isEmpty()) {
        m_model->reset();
        m_spinner->stop();
        updateExpandButton();
    }
}

// The waits and the model's pointers are dropped before the signal goes out. ProjectListPage
// deletes the item in answer to it, so m_item must not be used after the emit. The card itself
// goes by deleteLater() because it is still inside a handler of the project's signal.
void ExpandableProjectWidget::onProjectAboutToBeDeleted()
{
    forgetAwaited();
    m_project = nullptr;
    m_model->forgetProject();
    emit removeProjectFromList(m_item);
    deleteLater();
}

void ExpandableProjectWidget::expand()
{
    const bool wasExpanded = m_expanded;
    // Flipped before updateExpandButton() runs, since that method reads m_expanded to decide
    // whether the button stays on.
    m_expanded = !m_expanded;
    if (wasExpanded) {
        m_expand->setText(tr("Show more"));
        if (m_item)
            m_item->setSizeHint(QSize(0, kCollapsedHeight));
        updateExpandButton();
        return;
    }
    // Never lower than the collapsed card: rows needing 350 give 350, rows needing 150 give 200.
    const int height = qMax(rowsHeight(), kCollapsedHeight);
    m_expand->setText(tr("Show less"));
    updateExpandButton();
    if (!m_item)
        return;
    const int width = m_table->minimumWidth();
    m_item->setSizeHint(width < 0 || height < 0 ? QSize() : QSize(width, height));
}

// Adds up the parts of the centre column: ten rows of 30 pixels give 10 * 31 = 310, and the button
// brings 25 more, before header, sideways bar and spacing. A widget added to that column in the
// constructor must be added here too, or the expanded card would cut off its last rows.
int ExpandableProjectWidget::rowsHeight() const
{
    // Parts hidden with the card count as they will show: the card is measured
    // before it is first shown too.
    int height = 0;
    for (int row = 0; row < m_model->rowCount(); ++row) {
        if (!m_table->isRowHidden(row))
            height += m_table->rowHeight(row) + 1;
    }
    if (m_table->horizontalScrollBar()->isVisibleTo(m_table))
        height += m_table->horizontalScrollBar()->height();
    if (m_table->horizontalHeader()->isVisibleTo(m_table))
        height += m_table->horizontalHeader()->height();
    height += m_expand->height();
    height += m_centerLayout->spacing();
    height += 2 * (m_mainLayout->contentsMargins().top() + m_centerLayout->contentsMargins().top());
    return height;
}

void ExpandableProjectWidget::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    // Judged once the table inside has laid out its header and bars anew.
    QMetaObject::invokeMethod(this, &ExpandableProjectWidget::updateExpandButton, Qt::QueuedConnection);
}

// At a needed height of 200 or less a collapsed card has the button off; at 201 it is on. Run this
// again after anything that changes the rows, the sideways bar or m_expanded.
void ExpandableProjectWidget::updateExpandButton()
{
    // Rows that all show already leave nothing to show more: the button is off,
    // unless an expanded card still has its height to give back.
    const bool useful = m_expanded || rowsHeight() > kCollapsedHeight;
    m_expand->setEnabled(useful);
    m_expand->setCursor(useful ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void ExpandableProjectWidget::onTableDoubleClicked(const QModelIndex& index)
{
    if (!index.isValid() || !m_project)
        return;
    // The row's publication as the table holds it, guarded: a list answer
    // may have deleted it since the last reset.
    KS::CKsPublication* publication = m_model->publicationAt(index.row());
    if (!publication)
        return;
    // A restitution opens its own page, any other publication its replies.
    if (publication->restitution)
        emit shouldGoToRestitution(publication);
    else
        emit shouldGoToReplies(publication);
}

} // namespace KSUI
