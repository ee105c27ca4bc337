#pragma once

#include <QPersistentModelIndex>
#include <QTableView>

namespace KSUI {

// The mouse cursor of each cell comes from the model's cursor role.
class CursorAwareTableView : public QTableView
{
public:
    explicit CursorAwareTableView(QWidget* parent = nullptr);
    void setCursorRole(int role) { m_cursorRole = role; }
    int cursorRole() const { return m_cursorRole; }

protected:
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    int m_cursorRole = Qt::UserRole;
    QPersistentModelIndex m_hoveredIndex;
    int m_hoveredRow = -1;
    int m_hoveredColumn = -1;
    quintptr m_hoveredId = 0;
    const QAbstractItemModel* m_hoveredModel = nullptr;
};

} // namespace KSUI
