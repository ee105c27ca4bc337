#pragma once

#include "ui/kit/delegates/own_cursor.h"

#include <QStyledItemDelegate>

namespace KSUI {

// A centred check box in check-only cells; a release on it toggles the state.
class CheckBoxItemDelegate : public QStyledItemDelegate
{
public:
    explicit CheckBoxItemDelegate(QObject* parent = nullptr) : QStyledItemDelegate(parent) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

    static bool isCheckOnly(const QModelIndex& index);
    static QRect checkBoxRect(const QRect& cell);

private:
    OwnCursor m_cursor;
};

} // namespace KSUI
