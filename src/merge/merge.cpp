/*
 * Fills the answer page's service slots with lambdas, so that the page reaches synchronization and
 * the Excel import through plain function calls. Nothing runs at install time; each call works on
 * the document it is handed.
 */
#include "merge/merge.h"

#include "answer/page/answer_page_services.h"
#include "merge/sync/pattern_sync.h"
#include "merge/sync/synchronization_data.h"
#include "merge/view/merge_resources.h"
#include "merge/wizard/excel_import_wizard.h"
#include "merge/wizard/synchronization_wizard.h"

namespace KS {

void installMerge()
{
    initMergeResources();
    AnswerPageServices& services = AnswerPageServices::current();
    services.syncInertPatterns = [](CQst& document, QWidget*, QString& errorText) {
        // Built anew for every call, so no tables or rows of an earlier refill carry over.
        SynchronizationData data(&document);
        return syncInertPatterns(data, errorText);
    };
    // The page's command ignores the result; the send road goes on only when accepted.
    services.runSynchronizationWizard = [](CQst& document, QWidget* parent) {
        SynchronizationWizard wizard(&document, parent);
        return wizard.exec() == QDialog::Accepted;
    };
    services.runExcelImportWizard = [](const QString& path, CQst& document, QWidget*) {
        runExcelImportWizard(path, &document);
    };
}

} // namespace KS
