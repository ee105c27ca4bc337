#pragma once

#include "app/shell/shell_pages.h"
#include "model/vault/pulled_list.h"

#include <QList>
#include <QPointer>
#include <QSet>
#include <vector>

class QGridLayout;
class QMenu;
class QPushButton;
class QScrollArea;
class QSpacerItem;
class QStackedWidget;
class QTableView;
class QVBoxLayout;

namespace KS {
class CKsModel;
class DataVault;
} // namespace KS

namespace KSUI {

class CGenericFilterProxyModel;
class FilterableHeaderView;
class HorizontalPaddingComboBox;
class PublicationTableModel;
class PublicationWidget;
class ResizeTableWrapperWidget;

// The publications of one project: a mosaic of cards (one per model and kind)
// or a sortable, filterable list.
class PublicationsPage : public PublicationsPageBase
{
    Q_OBJECT
public:
    explicit PublicationsPage(QWidget* parent = nullptr);
    ~PublicationsPage() override;

    void setCurrentProject(KS::CKsProject* project) override;
    void refresh(bool force) override;

    KS::CKsProject* currentProject() const { return m_project; }
    // Columns the mosaic has at the scroll area's current width.
    int mosaicColumns() const;
    // The cards in mosaic order; null for one still waiting to come into view.
    const std::vector<PublicationWidget*>& cards() const { return m_cards; }
    QGridLayout* gridLayout() const { return m_grid; }
    HorizontalPaddingComboBox* projectCombo() const { return m_projectCombo; }
    QPushButton* mosaicButton() const { return m_mosaicButton; }
    QPushButton* listButton() const { return m_listButton; }
    QStackedWidget* stack() const { return m_stack; }
    QTableView* table() const { return m_table; }
    PublicationTableModel* tableModel() const { return m_tableModel; }
    CGenericFilterProxyModel* proxy() const { return m_proxy; }
    QScrollArea* scrollArea() const { return m_scroll; }
    // The table's menu for the row at a viewport position; null without a publication there.
    QMenu* createContextMenu(const QPoint& pos);
    bool isEmptyMessageShown() const;
    // The text drawn under the project chooser when no card shows: that there is
    // none, or why none could be read; empty while loading.
    QString shownText() const;
    // The last refresh could not reach the server: the page says so instead of "empty".
    bool isUnreachableMessageShown() const { return m_unreachable && !m_unreachableText.isEmpty(); }

public slots:
    void onProjectIndexChanged(int index);
    void onProjectListUpdated();
    void onModelListUpdated(bool pullModels);
    void onProjectAboutToBeDeleted();
    void onModelPublicationsLoaded();
    void onPullFailed(KS::PulledList list, QObject* parent, const QString& unreadText);
    void onPublicationTableDoubleClick(const QModelIndex& proxyIndex);
    void onPublicationContextMenu(const QPoint& pos);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void readUnread();
    void selectProjectInCombo(qint64 id);
    void fillListWidget();
    void layoutCards();
    void fitLastColumn();
    // Empties the grid, the cards and rooms kept.
    void takeGridItems();
    PublicationWidget* makeCard(KS::CKsModel* model, bool restitution);
    // Puts the card of mosaic place `index` where its room was.
    PublicationWidget* placeCard(int index, QSpacerItem* room, KS::CKsModel* model, bool restitution);
    void clearPublications();
    // The spinner, and no "empty" text while the publications are on their way.
    void setLoading(bool loading);
    void setListMode(bool list);
    void connectProject();
    void disconnectProject();
    KS::CKsPublication* publicationAtProxyIndex(const QModelIndex& proxyIndex) const;
    // The cache of the current login; a new login brings a new one.
    KS::DataVault* followVault();

    QPointer<KS::DataVault> m_vault;
    QPointer<KS::CKsProject> m_project;
    QSet<KS::CKsModel*> m_awaited;
    bool m_unreachable = false;
    bool m_loading = false;
    // A list the page waited for came without an answer: what it lacks is not "empty".
    bool m_unread = false;
    // Refreshes begun, and their count when the page was last shown.
    int m_reads = 0;
    int m_readsAtShow = 0;
    QString m_unreachableText;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_gridWidget = nullptr;
    QVBoxLayout* m_gridBox = nullptr;
    QGridLayout* m_grid = nullptr;
    std::vector<PublicationWidget*> m_cards;
    // The room each place waiting for its card holds in the grid; null once it has its card.
    std::vector<QSpacerItem*> m_rooms;
    HorizontalPaddingComboBox* m_projectCombo = nullptr;
    QPushButton* m_mosaicButton = nullptr;
    QPushButton* m_listButton = nullptr;
    QStackedWidget* m_stack = nullptr;
    QList<KS::CKsPublication*> m_publications;
    PublicationTableModel* m_tableModel = nullptr;
    CGenericFilterProxyModel* m_proxy = nullptr;
    QTableView* m_table = nullptr;
    ResizeTableWrapperWidget* m_wrapper = nullptr;
    FilterableHeaderView* m_header = nullptr;
};

} // namespace KSUI
