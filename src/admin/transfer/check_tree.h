#pragma once

#include <QTreeWidget>

#include <vector>

namespace KSUI {

// A two-level tree of projects and their models with check boxes: a project
// passes its state to its models, a model's state decides its project's.
class CheckTree : public QTreeWidget
{
    Q_OBJECT
public:
    static constexpr int IdRole = Qt::UserRole;

    explicit CheckTree(QWidget* parent = nullptr);

    QTreeWidgetItem* addProject(const QString& name, qint64 id);
    QTreeWidgetItem* addModel(QTreeWidgetItem* project, const QString& name, qint64 id);
    // The ids of the checked models, project by project in tree order.
    std::vector<qint64> checkedModelIds() const;

private:
    void propagate(QTreeWidgetItem* item);
};

} // namespace KSUI
