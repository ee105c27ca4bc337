// The composition root: the one file that sees every layer. Each library plugs
// itself into the layers below it through its install function.
#include "actions/actions.h"
#include "admin/admin.h"
#include "answer/answer.h"
#include "app/ks_application.h"
#include "app/shell/ks_main_window.h"
#include "app/startup.h"
#include "merge/merge.h"
#include "office/office.h"
#include "pages/pages.h"
#include "sheet/formula/function_registry.h"
#include "ui/sheetview/painting/cell_control_metrics.h"
#include "ui/sheetview/sheetview.h"

#include <QScopeGuard>

int main(int argc, char* argv[])
{
    KS::prepareProcess();
    KS::installOfficeServices();
    KS::installSheetView();

    int code = 0;
    {
        KS::KsApplication app(argc, argv);
        KS::installAnswer();
        KS::installMerge();
        KS::installAdmin();
        KS::installActions();
        KS::installPages();
        KS::applyStyleAndFonts(app);
        KS::cellPaintStyle();

        const QStringList arguments = QCoreApplication::arguments();
        // Made absolute here: the running program reads it from another folder.
        const QString target = KS::KsApplication::absoluteTarget(arguments.value(1));
        // A second start hands its argument to the running process and ends.
        if (app.claimPrimary(target)) {
            {
                // A file handed over while this start makes its window waits for it.
                app.holdHandedOverFiles(true);
                const auto release = qScopeGuard([&app] { app.holdHandedOverFiles(false); });
                auto* window = new KsMainWindow(nullptr);
                app.registerWindow(window);
                if (!target.isEmpty())
                    app.openTarget(window, target);
                window->showAsSaved();
            }
            code = app.exec();
        } else if (!app.handedOver()) {
            // Nothing was started and nothing was taken: the caller must know.
            code = 1;
        }
        KS::CFunctionRegistry::destroy();
        KS::releaseCellPaintStyle();
    }
    return code;
}
