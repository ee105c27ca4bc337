#pragma once

#include "ui/kit/filters/variant_set.h"

#include <QHash>
#include <QHeaderView>
#include <QMap>
#include <QPointer>
#include <QVariantList>

#include <vector>

namespace KSUI {

class CFilterSelectionPopup;

// Horizontal table header with a filter button per column (opening a check list
// of the column's values), an optional check box per column and its own look.
// It owns the accepted-value lists and hands them to the filtering proxy by
// address with filterUpdated: the vectors are members and never move.
class FilterableHeaderView : public QHeaderView
{
    Q_OBJECT
public:
    enum Area
    {
        BodyArea = 0,
        ButtonArea = 1,
        CheckBoxArea = 2,
        NoArea = 3
    };

    explicit FilterableHeaderView(Qt::Orientation orientation, QWidget* parent = nullptr);
    ~FilterableHeaderView() override;

    void setFilterEnabled(int section, bool enabled);
    bool isFilterEnabled(int section) const;
    void setSectionFilter(int section, const QVariantList& values);
    void setSectionFilters(const QMap<int, QVariantList>& filters);
    QVariantList sectionFilter(int section) const;
    // Every column's list becomes all its values; selectAllChanged is emitted per column first.
    void clearAllFiltersSelectingAll();

    // The distinct valid values of a column over every row of the value model.
    QVariantList columnValues(int column) const;
    // Values still accepted by a column but hidden by the other columns' filters.
    QVariantList unavailableValues(int section) const;
    Area areaAt(const QPoint& pos, int* section = nullptr) const;
    // Where a popup of the given size opens below a header point, kept on the screen.
    static QPoint popupPosition(const QPoint& global, const QSize& popup, int headerHeight,
                                const QRect& screen);
    void openFilterPopup(int section);
    CFilterSelectionPopup* openPopup() const;

    void setModel(QAbstractItemModel* model) override;
    void reset() override;

    int valueRole = Qt::DisplayRole;

signals:
    void filterUpdated(std::vector<QVariantList>* filter, std::vector<bool>* filterable = nullptr);
    void checkboxTriggered(int section);
    void selectAllChanged(int logicalHeaderIndex, Qt::CheckState state);

public slots:
    void clearAllFilter();
    void emitFilterUpdated();

protected slots:
    void sectionsInserted(const QModelIndex& parent, int logicalFirst, int logicalLast);
    void sectionsAboutToBeRemoved(const QModelIndex& parent, int logicalFirst, int logicalLast);
    void modelDataChanged(const QModelIndex& left, const QModelIndex& right);

private slots:
    void dropValueCache();

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    // Room for what paintSection draws: check box, icon, text and filter mark.
    QSize sectionSizeFromContents(int logicalIndex) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void resetFilters();
    QAbstractItemModel* valuesSource() const;
    // The column's values in the value list's order (by case-folded text) and
    // where each stands, kept with the values: a popup opened again over the
    // same data sorts nothing.
    struct PopupValues
    {
        QVariantList values;
        VariantPositions positions;
    };
    const PopupValues& popupValues(int column) const;
    QRect checkBoxRect(int section, const QRect& sectionRect, bool forPainting) const;
    bool hasText(int section) const;

    std::vector<bool> m_filterable;
    std::vector<QVariantList> m_filters;
    mutable QPointer<QAbstractItemModel> m_valueModel;
    bool m_anyFilterable = true;
    mutable bool m_valueModelKnown = false;
    int m_hoveredSection = -1;
    int m_pressedSection = -1;
    int m_hoverArea = NoArea;
    // Distinct values per column, dropped whenever the value model's data or rows change.
    mutable QHash<int, QVariantList> m_valueCache;
    mutable QHash<int, PopupValues> m_popupCache;
    QList<QMetaObject::Connection> m_modelConnections;
    QPointer<CFilterSelectionPopup> m_popup;
};

} // namespace KSUI
