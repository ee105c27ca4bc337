/*
 * Holds the parts that assistant pages share: an introduction page built from ready texts, and the
 * wiring of a sortable table with header filters. Data runs from the source model through the
 * proxy to the view, while filters typed in the header run back to the proxy.
 */
#include "merge/wizard/assistant_pages.h"

#include "merge/wizard/wizard_frame.h"
#include "ui/kit/filters/filterable_header_view.h"
#include "ui/kit/filters/generic_filter_proxy_model.h"

#include <QTableView>

namespace KS {

AssistantInfoPage::AssistantInfoPage(const QString& title, const QString& text, const QString& settingsKey,
                                     int next, QWidget* parent)
    : KSUI::InfoPage(parent), m_text(text), m_settingsKey(settingsKey), m_next(next)
{
    setTitle(importPageTitle(title));
}

KSUI::FilterableHeaderView* setUpFilteredTable(QTableView* view, KSUI::CGenericFilterProxyModel* proxy,
                                               QAbstractItemModel* source)
{
    proxy->setSourceModel(source);
    proxy->setDynamicSortFilter(true);
    proxy->setFilterCaseSensitivity(Qt::CaseInsensitive);
    auto* header = new KSUI::FilterableHeaderView(Qt::Horizontal, view);
    view->setHorizontalHeader(header);
    view->setModel(proxy);
    view->setSortingEnabled(true);
    view->sortByColumn(0, Qt::AscendingOrder);
    view->grabGesture(Qt::TapAndHoldGesture);
    // When the proxy resets, the header drops its filters too, so it does not go on showing
    // criteria set for the previous rows.
    QObject::connect(proxy, &QAbstractItemModel::modelReset, header,
                     &KSUI::FilterableHeaderView::clearAllFilter);
    QObject::connect(header, &KSUI::FilterableHeaderView::filterUpdated, proxy,
                     &KSUI::CGenericFilterProxyModel::updateFilter);
    return header;
}

} // namespace KS
