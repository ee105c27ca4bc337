/*
 * Adds project and model items with check boxes and, after a click, brings the other level of the
 * tree into line with the clicked item. Each item keeps its id under IdRole, which
 * checkedModelIds() reads back for the ticked models.
 */
#include "admin/transfer/check_tree.h"

#include <QScrollBar>

namespace KSUI {

namespace {
QTreeWidgetItem* checkableItem(const QString& name, qint64 id)
{
    auto* item = new QTreeWidgetItem;
    item->setText(0, name);
    item->setData(0, CheckTree::IdRole, QVariant::fromValue<qint64>(id));
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(0, Qt::Unchecked);
    return item;
}
} // namespace

CheckTree::CheckTree(QWidget* parent) : QTreeWidget(parent)
{
    setAutoScroll(false);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setSelectionMode(QAbstractItemView::NoSelection);
    setHeaderHidden(true);
    setExpandsOnDoubleClick(false);
    // Tied to the click and not to itemChanged, so the setCheckState() calls in propagate() do not
    // start it again. A state set from code is therefore not passed on.
    connect(this, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { propagate(item); });
}

QTreeWidgetItem* CheckTree::addProject(const QString& name, qint64 id)
{
    QTreeWidgetItem* item = checkableItem(name, id);
    addTopLevelItem(item);
    return item;
}

QTreeWidgetItem* CheckTree::addModel(QTreeWidgetItem* project, const QString& name, qint64 id)
{
    QTreeWidgetItem* item = checkableItem(name, id);
    project->addChild(item);
    return item;
}

void CheckTree::propagate(QTreeWidgetItem* item)
{
    if (!item)
        return;
    QTreeWidgetItem* project = item->parent();
    if (!project) {
        for (int i = 0; i < item->childCount(); ++i)
            item->child(i)->setCheckState(0, item->checkState(0));
        return;
    }
    bool any = false;
    // One ticked model is enough: with three models and one ticked the project is ticked, and
    // unticking that one clears it.
    for (int i = 0; i < project->childCount() && !any; ++i)
        any = project->child(i)->checkState(0) == Qt::Checked;
    project->setCheckState(0, any ? Qt::Checked : Qt::Unchecked);
}

std::vector<qint64> CheckTree::checkedModelIds() const
{
    std::vector<qint64> ids;
    for (int p = 0; p < topLevelItemCount(); ++p) {
        const QTreeWidgetItem* project = topLevelItem(p);
        for (int m = 0; m < project->childCount(); ++m) {
            // The project's own box is not consulted, so a ticked project without models yields no
            // id.
            if (project->child(m)->checkState(0) == Qt::Checked)
                ids.push_back(project->child(m)->data(0, IdRole).toLongLong());
        }
    }
    return ids;
}

} // namespace KSUI
