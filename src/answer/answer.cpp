/*
 * Registers the answering side's dialog, page and handlers with the application, and ties the
 * release of the shared network manager to application exit.
 */
#include "answer/answer.h"

#include "answer/credentials_dialog.h"
#include "answer/page/answer_page.h"
#include "answer/transport/address_validation.h"
#include "answer/transport/qst_http.h"
#include "app/ks_application.h"
#include "ui/sheetview/sheet_view.h"

#include <QCoreApplication>

namespace KS {

void installAnswer()
{
    installCredentialsDialog();
    KSUI::installAnswerPage();
    KsApplication::setTabKeyRoute(&CSheetView::routeTabKey);
    KsApplication::setValidationFileHandler(&readValidationFile);
    // Without an application object the release is not connected.
    if (QCoreApplication* app = QCoreApplication::instance())
        QObject::connect(app, &QCoreApplication::aboutToQuit, &releaseSharedNetworkAccessManager);
}

} // namespace KS
