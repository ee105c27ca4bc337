/*
 * Brings the program up and down: process preparation and service hooks come before the
 * application object, further hooks and the style after it. Only the primary instance opens a main
 * window and runs the event loop; another instance skips both and leaves with code 0.
 */
#include "answer/credentials_dialog.h"
#include "answer/page/answer_page.h"
#include "answer/transport/address_validation.h"
#include "answer/transport/qst_http.h"
#include "app/ks_application.h"
#include "app/ks_main_window.h"
#include "app/startup.h"
#include "office/office.h"
#include "sheet/formula/function_registry.h"
#include "sheet/store/cell_control_metrics.h"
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
        QObject::connect(&app, &QCoreApplication::aboutToQuit, &KS::releaseSharedNetworkAccessManager);
        KS::applyStyleAndFonts(app);
        KS::cellPaintStyle();

        if (app.isPrimaryInstance()) {
            auto* window = new KsMainWindow(nullptr);
            app.registerWindow(window);
            const QStringList arguments = QCoreApplication::arguments();
            // Element 0 is the program itself, so a target exists from a size of 2 on.
            if (arguments.size() > 1)
                app.openTarget(window, arguments.at(1));
            window->show();
            code = app.exec();
        }
        // Both releases stay inside the block: the application object is destroyed at its closing
        // brace, after them.
        KS::CFunctionRegistry::destroy();
        KS::releaseCellPaintStyle();
    }
    return code;
}
