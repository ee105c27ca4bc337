#include "answer/credentials_dialog.h"
#include "answer/page/answer_page.h"
#include "answer/page/answer_page_services.h"
#include "answer/transport/address_validation.h"
#include "answer/transport/qst_http.h"
#include "app/ks_application.h"
#include "app/shell/ks_main_window.h"
#include "app/startup.h"
#include "office/office.h"
#include "sheet/formula/function_registry.h"
#include "ui/sheetview/painting/cell_control_metrics.h"
#include "ui/sheetview/sheet_view.h"
#include "ui/sheetview/workbook_view.h"

int main(int argc, char* argv[])
{
    KS::prepareProcess();
    KS::installOfficeServices();
    KS::installSheetViewServices();

    int code = 0;
    {
        KS::KsApplication app(argc, argv);
        KS::installCredentialsDialog();
        KS::KsApplication::setTabKeyRoute(&KS::CSheetView::routeTabKey);
        KS::KsApplication::setValidationFileHandler(&KS::readValidationFile);
        KSUI::installAnswerPage();
        // The answer page checks packages against the session as the command line does.
        KS::AnswerPageServices::current().checkPackageFile = &KS::KsApplication::checkQuestionnaireFile;
        KS::AnswerPageServices::current().checkPackageData = &KS::KsApplication::checkQuestionnaireData;
        QObject::connect(&app, &QCoreApplication::aboutToQuit, &KS::releaseSharedNetworkAccessManager);
        KS::applyStyleAndFonts(app);
        KS::cellPaintStyle();

        const QStringList arguments = QCoreApplication::arguments();
        const QString target = arguments.value(1);
        // A second start hands its argument to the running process and ends.
        if (app.claimPrimary(target)) {
            auto* window = new KsMainWindow(nullptr);
            app.registerWindow(window);
            if (!target.isEmpty())
                app.openTarget(window, target);
            window->show();
            code = app.exec();
        }
        KS::CFunctionRegistry::destroy();
        KS::releaseCellPaintStyle();
    }
    return code;
}
