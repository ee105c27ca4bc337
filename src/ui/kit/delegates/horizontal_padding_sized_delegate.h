#pragma once

#include <QStyledItemDelegate>

namespace KSUI {

// Draws the cell text inset by a padding, with a fixed row height.
class HorizontalPaddingSizedDelegate : public QStyledItemDelegate
{
public:
    HorizontalPaddingSizedDelegate(int horizontalPadding, int rowHeight, QObject* parent = nullptr);
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    int horizontalPadding() const { return m_horizontalPadding; }
    int rowHeight() const { return m_rowHeight; }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    int m_horizontalPadding;
    int m_rowHeight;
};

} // namespace KSUI
