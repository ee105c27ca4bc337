/*
 * Connects the concrete pages and cards to the shell by handing over functions that make them,
 * each page filed under its base class. No page is built here: the functions do that when they are
 * called, with the parent they are given. Resources and meta types are registered first, so they
 * are in place before a page can be made.
 */
#include "pages/pages.h"

#include "admin/templates/template_preview.h"
#include "app/pages/home_lists.h"
#include "app/shell/page_factory.h"
#include "model/action/ks_action.h"
#include "model/project/ks_project.h"
#include "pages/history/history_page.h"
#include "pages/notifications/notification_widget.h"
#include "pages/page_common.h"
#include "pages/polling/polling_history_page.h"
#include "pages/preview/preview_page.h"
#include "pages/projects/project_list_page.h"
#include "pages/projects/project_widget.h"
#include "pages/publications/publications_page.h"
#include "pages/publications/restitution_page.h"
#include "pages/replies/replies_page.h"
#include "pages/statuses/actions_exec_statuses_page.h"
#include "pages/templates/template_widget.h"
#include "pages/templates/templates_page.h"

namespace KS {

void installPages()
{
    KSUI::initPagesResources();
    // Registered under the fully qualified spelling, because a queued connection finds its
    // argument types by the name written in the signal's signature.
    qRegisterMetaType<KS::KsPublicationId>("KS::KsPublicationId");
    // The pages' signals carry these pointers, also through queued connections.
    qRegisterMetaType<KS::CKsProject*>("KS::CKsProject*");
    qRegisterMetaType<KS::CKsPublication*>("KS::CKsPublication*");
    qRegisterMetaType<KS::CKsAction*>("KS::CKsAction*");
    KSUI::ProjectList::setCardMaker(
        [](KS::CKsProject* project, QWidget* parent) { return new KSUI::ProjectWidget(project, parent); });
    KSUI::setPageFactory<KSUI::ProjectListPageBase>(
        [](QWidget* parent) { return new KSUI::ProjectListPage(parent); });
    KSUI::setPageFactory<KSUI::PublicationsPageBase>(
        [](QWidget* parent) { return new KSUI::PublicationsPage(parent); });
    KSUI::setPageFactory<KSUI::RestitutionPageBase>(
        [](QWidget* parent) { return new KSUI::RestitutionPage(parent); });
    KSUI::setPageFactory<KSUI::RepliesPageBase>(
        [](QWidget* parent) { return new KSUI::RepliesPage(parent); });
    // Unlike the project card, this card is made without a parent, so whoever asks for it has to
    // take ownership.
    KSUI::NotificationList::setCardMaker(
        [](KS::CKsNotification* notification) { return new KSUI::NotificationWidget(notification); });
    // The model dialog's preview is the templates page's screenshot of the package.
    KS::setTemplatePreviewRenderer(
        [](QIODevice* device, const char* format, const QString& path, const QSize& size, QWidget* parent) {
            if (!device)
                return false;
            // Success is judged by whether the device moved: a position of 0 before and after
            // means that nothing was written, and the renderer answers false. This needs a
            // random-access device such as a QBuffer or a file, since a sequential one always
            // reports position 0.
            const qint64 before = device->pos();
            KS::TemplateScreenshot::saveThumbnail(device, format, path, size, parent);
            return device->pos() > before;
        });
    KSUI::setPageFactory<KSUI::TemplatesPageBase>(
        [](QWidget* parent) { return new KSUI::TemplatesPage(parent); });
    KSUI::setPageFactory<KSUI::ActionsExecStatusesPageBase>(
        [](QWidget* parent) { return new KSUI::ActionsExecStatusesPage(parent); });
    KSUI::setPageFactory<KSUI::HistoryPageBase>(
        [](QWidget* parent) { return new KSUI::HistoryPage(parent); });
    KSUI::setPageFactory<KSUI::PreviewPageBase>(
        [](QWidget* parent) { return new KSUI::PreviewPage(parent); });
    KSUI::setPageFactory<KSUI::PollingHistoryPageBase>(
        [](QWidget* parent) { return new KSUI::PollingHistoryPage(parent); });
}

} // namespace KS
