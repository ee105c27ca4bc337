#pragma once

#include "ui/kit/base_page.h"

#include <QMap>

class QScrollArea;
class QTreeWidget;
class QTreeWidgetItem;

namespace KSUI {

class TreeWidget;

// The legend of the icons used across the client, in two trees side by side.
class IconIndexPage : public BasePage
{
    Q_OBJECT
public:
    explicit IconIndexPage(QWidget* parent = nullptr);

    void refresh(bool force) override;

    TreeWidget* leftTree() const { return m_left; }
    TreeWidget* rightTree() const { return m_right; }
    QWidget* container() const { return m_container; }
    QScrollArea* scrollArea() const { return m_scroll; }
    static int treeHeight(QTreeWidget* tree);

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void setupTree(TreeWidget* tree);
    void fillLeftTree();
    void fillRightTree();
    QTreeWidgetItem* addGroupItem(QTreeWidget* tree, const QString& text, const QString& icon);
    void addLegendItem(QTreeWidgetItem* group, const QString& text, const QIcon& icon);
    // The rows of one group, sorted by their translated text.
    void addLegendItems(QTreeWidgetItem* group, const QMap<QString, QIcon>& rows);
    void layoutTrees();

    QScrollArea* m_scroll = nullptr;
    QWidget* m_container = nullptr;
    TreeWidget* m_left = nullptr;
    TreeWidget* m_right = nullptr;
};

} // namespace KSUI
