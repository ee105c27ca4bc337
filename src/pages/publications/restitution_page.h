/*
 * Declares a page that pairs a table of sent documents with a panel of commands on their
 * publication. A caller gives it a publication through setPublication, then calls refresh, which
 * is what reads the rows. The accessors lend out the page's own widgets and models, which remain
 * owned through Qt's parent chain.
 */
#pragma once

#include "app/shell/shell_pages.h"
#include "model/publication/ks_publication.h"
#include "pages/publications/publication_panel_commands.h"

#include <QPointer>

#include <memory>
#include <vector>

class QTableView;

namespace KSUI {

class CGenericFilterProxyModel;
class FilterableHeaderView;
class HorizontalPaddingComboBox;
class PublicationRightPanel;
class ResizeTableWrapperWidget;
class RestitutionModel;

// The restitution documents the server sent for one restitution publication,
// with its right panel (chart, state, reopen, close, delete).
class RestitutionPage : public RestitutionPageBase
{
    Q_OBJECT
public:
    explicit RestitutionPage(QWidget* parent = nullptr);

    void setPublication(KS::CKsPublication* publication) override;
    void updateCaption() override;
    void refresh(bool force) override;

    KS::CKsPublication* shownPublication() const { return m_publication; }
    PublicationRightPanel* rightPanel() const { return m_panel; }
    RestitutionModel* tableModel() const { return m_model; }
    CGenericFilterProxyModel* proxy() const { return m_proxy; }
    QTableView* table() const { return m_table; }
    HorizontalPaddingComboBox* dateCombo() const { return m_dates; }

public slots:
    void onPublicationAboutToBeDeleted();
    void onDateActivated(int row);
    void onRowDoubleClicked(const QModelIndex& proxyIndex);
    void onStatusClicked(bool checked);
    void onDeleteClicked();

private:
    void updateView();
    void setColumnModes();
    void follow(PublicationPanelCommands::Then then);

    // Not owned. It turns null if the publication is deleted during a wait, so it needs testing
    // again after each exchange.
    QPointer<KS::CKsPublication> m_publication;
    PublicationRightPanel* m_panel = nullptr;
    // Works on m_panel, a child widget: members are destroyed before the QWidget base deletes its
    // children, so the panel outlives it.
    std::unique_ptr<PublicationPanelCommands> m_panelCommands;
    RestitutionModel* m_model = nullptr;
    CGenericFilterProxyModel* m_proxy = nullptr;
    FilterableHeaderView* m_header = nullptr;
    // The last list read with success, handed to the model by updateView.
    std::vector<KS::CKsSentRestitution> m_records;
    HorizontalPaddingComboBox* m_dates = nullptr;
    QTableView* m_table = nullptr;
    ResizeTableWrapperWidget* m_wrapper = nullptr;
};

} // namespace KSUI
