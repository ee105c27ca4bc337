#pragma once

#include <QModelIndex>
#include <QTreeWidget>

namespace KSUI {

// Group rows painted as rounded bars with a chevron.
class TreeWidget : public QTreeWidget
{
public:
    explicit TreeWidget(QWidget* parent = nullptr);

protected:
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                 const QModelIndex& index) const override;

private:
    QIcon m_expandedIcon;
    QIcon m_collapsedIcon;
};

} // namespace KSUI
