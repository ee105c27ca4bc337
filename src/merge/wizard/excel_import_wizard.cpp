/*
 * Builds the Excel import wizard around one importer and one document, registers a page under each
 * PageId and runs the whole as a modal dialog. The pages get the wizard as their argument and
 * reach the importer through it, so it has to outlive their work.
 */
#include "merge/wizard/excel_import_wizard.h"

#include "merge/wizard/excel_import_pages.h"
#include "merge/wizard/wizard_frame.h"

#include <QFileInfo>
#include <QIcon>

namespace KS {

ExcelImportWizard::ExcelImportWizard(const QString& filePath, CQst* document, QWidget* parent,
                                     Qt::WindowFlags flags)
    : QWizard(parent, flags), m_document(document), m_filePath(filePath), m_importer(document, filePath)
{
    setWindowTitle(tr("Import from Excel") + QStringLiteral(": ") + QFileInfo(filePath).fileName());
    setWindowIcon(QIcon(QStringLiteral(":/svgicons/import")));
    setUpImportWizard(this);
    setPage(InfoPageId, new ImportInfoPage(this));
    setPage(LoadFilePageId, new LoadFilePage(this));
    setPage(SheetSelectionPageId, new SheetSelectionPage(this));
    setPage(DualPatternPageId, new DualPatternPage(this));
    setPage(ApplyDataPageId, new ApplyDataPage(this));
    setPage(SummaryPageId, new SummaryPage(this));
    setPage(ImportErrorPageId, new ImportErrorPage(this));
    setStartId(InfoPageId);
    setButtonLayout(forwardButtonLayout());
}

ExcelImportWizard::~ExcelImportWizard()
{
    // The load has no point to stop at: the thread ends before its importer goes.
    if (m_importer.isRunning()) {
        m_importer.quit();
        // There is no time limit, so closing the wizard during a long load blocks the caller until
        // the thread has ended.
        m_importer.wait();
    }
}

void ExcelImportWizard::resetPreparation()
{
    if (auto* preparation = qobject_cast<DualPatternPage*>(page(DualPatternPageId)))
        preparation->resetProcessing();
}

void runExcelImportWizard(const QString& filePath, CQst* document)
{
    // The wizard lives on the stack: exec() returns once it is closed, and the importer is
    // destroyed with it.
    ExcelImportWizard wizard(filePath, document);
    wizard.exec();
}

} // namespace KS
