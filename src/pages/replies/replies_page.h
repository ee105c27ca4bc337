#pragma once

#include "app/shell/shell_pages.h"
#include "model/publication/ks_publication.h"
#include "model/reply/answer_list.h"
#include "pages/publications/publication_panel_commands.h"
#include "pages/replies/replies_commands.h"

#include <QMap>
#include <QPointer>
#include <QSet>
#include <QVariantList>

#include <functional>
#include <memory>
#include <vector>

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QModelIndex;

namespace KSUI {

class ConversationPopupFrame;
class CursorAwareTableView;
class FilterableHeaderView;
class HorizontalPaddingComboBox;
class PublicationRightPanel;
class RepliesProxyTableModel;
class RepliesTableModel;
class ResizeTableWrapperWidget;

// The replies of one publication: the filterable table of its entities, the
// statement dates of the model, the publication's side panel and the
// conversation of one entity. Reloading first runs the collection of incoming
// replies when the server asks for it. Its commands are RepliesCommands and,
// from the side panel, PublicationPanelCommands.
class RepliesPage : public RepliesPageBase
{
    Q_OBJECT
public:
    explicit RepliesPage(QWidget* parent = nullptr);

    void setPublication(KS::CKsPublication* publication) override;
    void updateCaption() override;
    void hideConversation() override;
    void refresh(bool force) override;
    // The reload's last step: shows a reply list read for the shown publication,
    // sorted by its first axis column, with the publication's saved filters.
    void showAnswers(KS::CKsAnswerList list);

    KS::CKsPublication* shownPublication() const { return m_publication; }
    RepliesTableModel* tableModel() const { return m_model; }
    RepliesProxyTableModel* proxy() const { return m_proxy; }
    CursorAwareTableView* table() const { return m_table; }
    FilterableHeaderView* header() const { return m_header; }
    PublicationRightPanel* rightPanel() const { return m_panel; }
    HorizontalPaddingComboBox* topCombo() const { return m_topCombo; }
    HorizontalPaddingComboBox* rightCombo() const { return m_rightCombo; }
    QFrame* topFrame() const { return m_topFrame; }
    QFrame* rightFrame() const { return m_rightFrame; }
    QMenu* contextMenu() const { return m_contextMenu; }
    ConversationPopupFrame* conversation() const { return m_conversation; }
    const QSet<int>& filteredColumns() const { return m_filteredColumns; }
    const QMap<int, QVariantList>& savedFilters() const { return m_savedFilters; }

public slots:
    void doPolling(bool showLog);
    void doPolling() { doPolling(true); }
    void showMenu(QMenu* menu, QPoint globalPos, std::function<void(QString)> slot);
    void onIntegrateReplies();
    void onFollowUp();
    void onValidate();
    void onClearValidations();
    void executeCampaignStatusChange(bool checked);
    void executeDelete();
    void onSelectAllFiltersChanged(int column, Qt::CheckState state);
    void onFilterUpdated(std::vector<QVariantList>* filters, std::vector<bool>* filterable);
    void onFilterUpdated(std::vector<QVariantList>* filters) { onFilterUpdated(filters, nullptr); }
    void onSortColumn(int section);
    void onStatementDateActivated(int index);
    void onPublicationAboutToBeDeleted();
    void onRowDoubleClicked(const QModelIndex& proxyIndex);
    void onConversationRefreshRequested();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void updateRightPanel(const std::vector<KS::ReplyRecord>& records);
    void updateLayoutForRights();
    void fillStatementDates(KS::CKsModel* model);
    // After a failed reload: rows read for another campaign go, so the page
    // never shows them under this one's dates.
    void dropRowsOfOtherCampaign();
    void connectFilterSignal();
    void disconnectFilterSignal();
    void reloadNow();
    // A read of the shown campaign's replies failed: no row shows, and the page
    // says why (text; empty: that they could not be read).
    void showUnread(const QString& text);
    void updateUnreadLabel();
    // The spinner of a reload; the panel waits while it turns and as long as
    // the shown publication's replies were not read.
    void setLoading(bool loading);
    void fitFixedColumns();
    void openConversation(const KS::ReplyEntity& entity, bool canValidate);
    void follow(RepliesCommands::Then then);
    void follow(PublicationPanelCommands::Then then);

    QPointer<KS::CKsPublication> m_publication;
    QFrame* m_topFrame = nullptr;
    HorizontalPaddingComboBox* m_topCombo = nullptr;
    RepliesTableModel* m_model = nullptr;
    RepliesProxyTableModel* m_proxy = nullptr;
    CursorAwareTableView* m_table = nullptr;
    ResizeTableWrapperWidget* m_wrapper = nullptr;
    FilterableHeaderView* m_header = nullptr;
    QFrame* m_rightFrame = nullptr;
    HorizontalPaddingComboBox* m_rightCombo = nullptr;
    PublicationRightPanel* m_panel = nullptr;
    std::unique_ptr<RepliesCommands> m_commands;
    std::unique_ptr<PublicationPanelCommands> m_panelCommands;
    ConversationPopupFrame* m_conversation = nullptr;
    KS::KsPublicationId m_currentId{-1, QDate()};
    // The campaign whose replies the table shows.
    KS::KsPublicationId m_rowsId{-1, QDate()};
    // The campaign whose replies were last read from the server, and its last integration date.
    KS::KsPublicationId m_readId{-1, QDate()};
    QString m_integrationText;
    // The campaign whose last read failed, and what the page says of it.
    KS::KsPublicationId m_unreadId{-1, QDate()};
    QString m_unreadText;
    QLabel* m_unreadLabel = nullptr;
    int m_loads = 0;
    QSet<int> m_filteredColumns;
    QMap<int, QVariantList> m_savedFilters;
    // Per column, whether its accepted values leave out one it holds; the proxy
    // reads it by address and passes over the others.
    std::vector<bool> m_narrowingFilters;
    QMenu* m_contextMenu = nullptr;
    QAction* m_clearValidations = nullptr;
    QMetaObject::Connection m_filterConnection;
};

} // namespace KSUI
