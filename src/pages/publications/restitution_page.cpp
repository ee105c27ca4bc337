/*
 * Shows the restitution documents of one publication in a sortable, filterable table beside the
 * publication's panel, with a combo box to move between the model's restitution dates.
 * setPublication swaps only the publication and its panel; the rows change when refresh runs,
 * which pulls the publications, lists the sent documents into m_records and ends in updateView.
 * Picking a date, and a panel command that asks for a reload, both go through refresh(true)
 * between the started and finished notifications. The waits inside a refresh can replace
 * publication objects, so the publication is held in a QPointer and found again by its id.
 */
#include "pages/publications/restitution_page.h"

#include "core/error/error_manager.h"
#include "model/commands/model_view_commands.h"
#include "model/model/ks_model.h"
#include "model/vault/data_vault.h"
#include "pages/page_common.h"
#include "pages/publications/publication_right_panel.h"
#include "pages/publications/restitution_model.h"
#include "protocol/commands/file_commands.h"
#include "protocol/commands/list_commands.h"
#include "protocol/user/ks_user.h"
#include "ui/kit/filters/filterable_header_view.h"
#include "ui/kit/filters/generic_filter_proxy_model.h"
#include "ui/kit/widgets/horizontal_padding_combo_box.h"
#include "ui/kit/widgets/resize_table_wrapper_widget.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QTableView>
#include <QVBoxLayout>

namespace KSUI {

RestitutionPage::RestitutionPage(QWidget* parent) : RestitutionPageBase(parent)
{
    initPagesResources();
    setCaption(QStringLiteral("Restitution"));
    m_panel = new PublicationRightPanel(true, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* top = new QVBoxLayout;
    top->setContentsMargins(15, 15, 15, 15);
    m_dates = new HorizontalPaddingComboBox(20, 30, 30, this);
    m_dates->setStyleSheet(pageComboStyleSheet());
    connect(m_dates, QOverload<int>::of(&QComboBox::activated), this, &RestitutionPage::onDateActivated);
    top->addWidget(m_dates);
    layout->addLayout(top);
    auto* body = new QHBoxLayout;
    m_table = new QTableView(this);
    // The wrapper gives each shared column at least its title's width.
    m_wrapper = new ResizeTableWrapperWidget(m_table, this);
    body->addWidget(m_wrapper, 1);
    body->addWidget(m_panel, 0);
    layout->addLayout(body, 1);

    m_table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Sideways only when the columns are wider than the view: an empty bar moves nothing.
    m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Rows are not selectable: the row action here is the double click, whose signal carries the
    // index it needs.
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    m_table->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_table->setSortingEnabled(true);
    m_table->verticalHeader()->hide();
    m_table->setStyleSheet(QStringLiteral(
        "QTableView { border: none; border-top: 1px solid lightgrey; border-right: 1px solid lightgrey; }"));
    m_table->grabGesture(Qt::TapAndHoldGesture);

    m_model = new RestitutionModel(this);
    m_proxy = new CGenericFilterProxyModel(this);
    m_proxy->setSourceModel(m_model);
    m_proxy->setDynamicSortFilter(true);
    m_proxy->setFilterCaseSensitivity(Qt::CaseInsensitive);
    m_header = new FilterableHeaderView(Qt::Horizontal, m_table);
    connect(m_header, &FilterableHeaderView::filterUpdated, m_proxy, &CGenericFilterProxyModel::updateFilter);
    m_table->setModel(m_proxy);
    m_table->setHorizontalHeader(m_header);
    // One of the modes names section 1, so this waits until the header has been given the proxy
    // and has sections.
    setColumnModes();
    connect(m_table, &QTableView::doubleClicked, this, &RestitutionPage::onRowDoubleClicked);

    connect(m_panel, &PublicationRightPanel::actionsBtnClicked, this, [this] {
        if (m_publication && m_publication->model())
            emit shouldGoToActions(m_publication->model()->project(), m_publication->modelId);
    });
    connect(m_panel, &PublicationRightPanel::publicationsBtnClicked, this, [this] {
        if (m_publication && m_publication->model())
            emit shouldGoToPublications(m_publication->model()->project());
    });
    PublicationPanelCommands::Setup setup;
    setup.reopenTitle = tr("Publication reponening");
    setup.reopenText = tr("Are your sure about reopening the publication ?");
    setup.closeTitle = tr("Publication closing");
    setup.closeText = tr("Are you sure about closing the publication ?");
    setup.deleteTitle = tr("Delete publication");
    setup.deleteText = tr("Are your sure about deleting this publication ?");
    setup.historyTitle = tr("Delete history");
    setup.historyText = tr("Are your sure about deleting this publication's history ?");
    setup.yes = tr("Yes");
    setup.no = tr("No");
    m_panelCommands = std::make_unique<PublicationPanelCommands>(m_panel, setup);
    connect(m_panel, &PublicationRightPanel::statusCheckBoxClicked, this, &RestitutionPage::onStatusClicked);
    connect(m_panel, &PublicationRightPanel::deleteButtonClicked, this, &RestitutionPage::onDeleteClicked);
}

// Changes the publication without touching the rows: the table keeps the former ones until the
// next updateView. Null is accepted; the method then leaves the panel's content as it is.
void RestitutionPage::setPublication(KS::CKsPublication* publication)
{
    if (publication == m_publication) {
        // The same publication again: its data stay as they are.
        return;
    }
    // The slot clears whatever publication is shown, whoever sent the signal. Left connected, the
    // deletion of a former publication would blank the current one.
    if (m_publication)
        disconnect(m_publication, &KS::CKsPublication::aboutToBeDeleted, this,
                   &RestitutionPage::onPublicationAboutToBeDeleted);
    m_publication = publication;
    RestitutionPageBase::setPublication(publication);
    if (!publication)
        return;
    m_panel->setPublication(publication, QStringLiteral("N/A"));
    m_panel->show();
    connect(publication, &KS::CKsPublication::aboutToBeDeleted, this,
            &RestitutionPage::onPublicationAboutToBeDeleted);
}

// Passes null on to the base as well, which a QPointer emptying itself would not do.
void RestitutionPage::onPublicationAboutToBeDeleted()
{
    m_publication = nullptr;
    RestitutionPageBase::setPublication(nullptr);
}

void RestitutionPage::updateCaption()
{
    if (!m_publication)
        return;
    emit captionUpdated(tr("Restitution %1").arg(m_publication->modelName()));
}

// Rereads the dates and the documents of the shown publication. Without a session, a publication
// or a model it does nothing. When the list request fails, the dates have been refilled but
// m_records and the table keep the rows of the last successful read.
void RestitutionPage::refresh(bool /*force*/)
{
    KS::DataVault* vault = pageVault();
    if (!vault || !vault->hasSession() || !m_publication || !m_publication->model())
        return;
    PageRefreshGuard guard;
    if (!guard.taken())
        return;
    // Everything sent is taken now: the pull waits in a local loop and may
    // replace the publication objects.
    const KS::KsPublicationId id = m_publication->publicationId();
    QPointer<KS::CKsModel> model = m_publication->model();
    vault->pullPublications(model, true);
    // The model may have been deleted while the pull waited; the QPointer is then null.
    if (!model)
        return;
    // Neither clear nor setCurrentIndex makes a combo box emit activated, so refilling it here
    // cannot start another refresh.
    m_dates->clear();
    for (KS::CKsPublication* restitution : model->restitutions())
        m_dates->addItem(statementDateText(restitution->statementDate),
                         QVariant::fromValue(restitution->publicationId()));
    // Built from the id copied before the pull, as m_publication may be null or another object by
    // now.
    KS::CKsCommandListSentRestitutions command(id.modelId, id.statementDate);
    if (!command.exec(pageSession(), true, -1) || !command.isOk())
        return;
    m_records = KS::sentRestitutionsFromCommand(command).restitutions;
    // Found anew: the list may have been refilled with new objects.
    if (model) {
        if (KS::CKsPublication* current = model->findRestitution(id); current && current != m_publication)
            setPublication(current);
    }
    // A combo box filled from empty stands on its first item, so the date that was read is
    // selected again. With three dates and the second one read, the index goes from 0 to 1.
    for (int i = 0; i < m_dates->count(); ++i) {
        if (m_dates->itemData(i).value<KS::KsPublicationId>() == id) {
            m_dates->setCurrentIndex(i);
            break;
        }
    }
    updateView();
}

// Puts the last records read on screen. The key columns depend on the records, so the rows are set
// first, then the column modes, then the widths.
void RestitutionPage::updateView()
{
    // The publication may have been deleted during the waits of refresh, which calls this last.
    if (!m_publication)
        return;
    m_panel->setPublication(m_publication, QStringLiteral("N/A"));
    m_panel->refreshChart();
    m_model->setRestitutions(m_records);
    setColumnModes();
    m_wrapper->resetColumnWidths();
    updateCaption();
}

// The mode for all sections comes first because it overwrites each of them; in the other order
// column 1, the recipient, would lose its own mode.
void RestitutionPage::setColumnModes()
{
    // Addresses are read whole; the other columns share the rest.
    m_header->setSectionResizeMode(QHeaderView::Interactive);
    m_header->setSectionResizeMode(1, QHeaderView::ResizeToContents);
}

// Shows the restitution picked in the combo box. If its id is no longer in the model, the
// publication stays as it is and the reload runs for that one.
void RestitutionPage::onDateActivated(int row)
{
    if (!m_publication || !m_publication->model())
        return;
    const QVariant data = m_dates->itemData(row);
    const KS::KsPublicationId id =
        data.canConvert<KS::KsPublicationId>() ? data.value<KS::KsPublicationId>() : KS::KsPublicationId();
    if (KS::CKsPublication* restitution = m_publication->model()->findRestitution(id))
        setPublication(restitution);
    notifyRefreshStarted();
    refresh(true);
    notifyRefreshFinished();
}

// Fetches the document of the row and hands its bytes on through a signal; nothing is opened here.
void RestitutionPage::onRowDoubleClicked(const QModelIndex& proxyIndex)
{
    // The view's index belongs to the proxy, whose rows follow the sort and the filters. With
    // three records in reverse order, proxy row 0 is record 2.
    const KS::CKsSentRestitution* record = m_model->record(m_proxy->mapToSource(proxyIndex).row());
    if (!record)
        return;
    // Copied before the request: record points into the model's vector, which a refresh during the
    // wait can replace.
    const KS::KsId id = record->id;
    const QString recipients = record->email;
    KS::CKsCommandViewSentRestitution command(id);
    if (!command.exec(pageSession(), false, -1) || !command.isOk()) {
        pageErrors().reportWarnings(tr("Error getting sent restitution"), this);
        return;
    }
    QString fileName;
    QByteArray bytes = command.fileFromResponse(fileName);
    const KS::CKsUser* user = pageUser();
    // The user's address is looked for inside the recipient text, ignoring case, rather than
    // compared with the whole of it.
    const bool markAsRead = recipients.contains(user ? user->email() : QString(), Qt::CaseInsensitive);
    emit openRestitutionStreamRequested(fileName, bytes, id, markAsRead);
}

void RestitutionPage::onStatusClicked(bool checked)
{
    follow(m_panelCommands->changeState(m_publication, checked, this));
}

void RestitutionPage::onDeleteClicked()
{
    follow(m_panelCommands->remove(m_publication, this));
}

// Carries out what a panel command asks for. A value other than Reload or GoBack leaves the page
// as it is.
void RestitutionPage::follow(PublicationPanelCommands::Then then)
{
    if (then == PublicationPanelCommands::Then::Reload) {
        notifyRefreshStarted();
        refresh(true);
        notifyRefreshFinished();
    } else if (then == PublicationPanelCommands::Then::GoBack) {
        emit shouldGoToPrevious();
    }
}

} // namespace KSUI
