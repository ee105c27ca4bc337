#pragma once

#include <QHash>
#include <QList>
#include <QPointer>
#include <QWidget>

class QAbstractItemModel;

class QTableView;
class QVBoxLayout;

namespace KSUI {

// Holds one table and shares the width among its stretchable columns.
class ResizeTableWrapperWidget : public QWidget
{
    Q_OBJECT
public:
    explicit ResizeTableWrapperWidget(QWidget* parent = nullptr);
    ResizeTableWrapperWidget(QTableView* table, QWidget* parent = nullptr);
    ~ResizeTableWrapperWidget() override;
    void setTable(QTableView* table);
    QTableView* table() const { return m_table; }
    void resetColumnWidths();
    bool isUserResized() const { return m_userResized; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void fitColumns(int oldWidth);
    void onSectionResized(int logicalIndex);
    void scheduleRefit();
    void watchModel();
    void measureValues();

    QTableView* m_table = nullptr;
    QVBoxLayout* m_layout = nullptr;
    QMetaObject::Connection m_sectionConnection;
    QList<QMetaObject::Connection> m_modelConnections;
    QPointer<QAbstractItemModel> m_watchedModel;
    // Widths of the shared columns' values, measured when rows change, not at every resize.
    QHash<int, int> m_valueWidths;
    bool m_userResized = false;
    bool m_refitPending = false;
};

} // namespace KSUI
