// The answer page's installation: its factory, the defaults of its services and
// the questionnaire's session provider.
#include "answer/page/answer_page.h"

#include "answer/page/answer_page_services.h"
#include "answer/transport/address_validation.h"
#include "app/shell/page_factory.h"
#include "protocol/session/session_manager.h"
#include "protocol/user/ks_user.h"
#include "qst/multitab_group.h"
#include "qst/package/qst_document.h"
#include "qst/package/qst_export.h"
#include "qst/patterns/pattern_builder.h"
#include "qst/qst_dump.h"
#include "qst/qst_sheet.h"
#include "qst/qst_workbook.h"
#include "sheet/workbook/sheet.h"
#include "ui/sheetview/print/dlg_print.h"
#include "ui/sheetview/print/print_settings.h"

#include <QDialog>

namespace KSUI {

void installAnswerPage()
{
    setPageFactory<AnswerPageBase>([](QWidget* parent) { return new AnswerPage(parent); });
    // The print dialog edits the page's settings through its own record.
    KS::AnswerPageServices services = KS::AnswerPageServices::current();
    if (!services.printDialog) {
        services.printDialog = [](KS::AnswerPrintSettings& page, bool selectionAllowed, QWidget*) {
            KS::PrintSettings record;
            record.colorMode = page.colour ? 1 : 0;
            record.orientation = page.orientation;
            record.toPdf = page.destination == 1 ? 1 : 0;
            record.scaleMode = page.scaleMode;
            record.setPageSize(page.standardSize ? page.pageSizeNumber : 0);
            record.customWidth = page.customWidthCm;
            record.customHeight = page.customHeightCm;
            record.marginLeft = page.marginLeftCm;
            record.marginRight = page.marginRightCm;
            record.marginTop = page.marginTopCm;
            record.marginBottom = page.marginBottomCm;
            record.area = page.area;
            record.resolution = page.resolutionIndex;
            record.scaleFactor = page.scaleFactor;
            record.copies = page.copies;
            record.keepAspectRatio = page.keepAspectRatio;
            ::DlgPrint dialog(&record, selectionAllowed);
            if (dialog.exec() != QDialog::Accepted)
                return false;
            page.colour = record.colorMode == 1;
            page.orientation = record.orientation;
            page.destination = record.toPdf ? 1 : 0;
            page.printerName = record.toPdf ? QString() : record.printer.printerName();
            page.scaleMode = record.scaleMode;
            page.standardSize = record.pageSizeEntry.index != 0;
            page.pageSizeNumber = record.pageSizeEntry.index;
            page.customWidthCm = record.customWidth;
            page.customHeightCm = record.customHeight;
            page.marginLeftCm = record.marginLeft;
            page.marginRightCm = record.marginRight;
            page.marginTopCm = record.marginTop;
            page.marginBottomCm = record.marginBottom;
            page.area = record.area;
            page.resolutionIndex = record.resolution;
            page.scaleFactor = record.scaleFactor;
            page.copies = record.copies;
            page.keepAspectRatio = record.keepAspectRatio;
            return true;
        };
        KS::AnswerPageServices::install(services);
    }
    // The questionnaire model's own operations behind the commands that no
    // other layer replaces.
    KS::AnswerPageServices& current = KS::AnswerPageServices::current();
    if (!current.exportXlsx)
        current.exportXlsx = [](KS::CQst& document, const QString& path, QStringList& warnings,
                                QString& error) {
            return KS::exportQuestionnaireToXlsx(&document, path, warnings, error);
        };
    if (!current.sortPattern)
        current.sortPattern = [](KS::CQstPatternBuilder& pattern, int column, int order, const QString& label,
                                 QString& error) {
            const KS::CellAddress at = KS::makeCellAddress(column, KS::cellRow(pattern.range().first));
            return pattern.sortLines(at, order, true, label, error);
        };
    if (!current.dumpWorkbook)
        current.dumpWorkbook = [](KS::CQst& document, const QString& folder, const QString& base,
                                  const QString& extension, int mask, QString& error) {
            KS::CQstWorkbook* workbook = document.workbook();
            KS::CQstDumpManager dump(workbook, workbook->invariantCulture(), 0, 0, false, false, false);
            return dump.dump(folder, base, extension, mask, error);
        };
    if (!current.multitabItems)
        current.multitabItems = [](KS::CQstMultitabGroup& group, QStringList& items, QString&) {
            KS::CQstSheet* sheet = nullptr;
            if (KS::CQst* document = group.qst())
                sheet = dynamic_cast<KS::CQstSheet*>(document->workbook()->activeSheet());
            return sheet && group.itemSourceValues(sheet, items);
        };
    if (!current.addMultitabItem)
        current.addMultitabItem = [](KS::CQstMultitabGroup& group, KS::CQstSheet* sheet, const QString& name,
                                     bool after, QString& error) {
            return group.addItem(sheet, name, after, true, error);
        };
    if (!current.deleteMultitabItem)
        current.deleteMultitabItem = [](KS::CQstMultitabGroup& group, KS::CQstSheet* sheet, QString& error) {
            return group.deleteItem(sheet->itemName(), error);
        };
    if (!current.renameMultitabItem)
        current.renameMultitabItem = [](KS::CQstMultitabGroup& group, KS::CQstSheet* sheet,
                                        const QString& name,
                                        QString& error) { return group.renameItem(sheet, name, error); };
    // The questionnaire's mail address and session checks read the logged-in user.
    KS::CQstWorkbook::sessionProvider = [] {
        KS::QstSessionInfo info;
        CSessionManager* manager = CSessionManager::instance();
        KS::CKsSession* session = manager->session();
        info.open = session && !session->token.isEmpty();
        if (info.open) {
            info.instanceName = session->instance.name;
            KS::CKsUser user;
            if (manager->currentUserCopy(&user))
                info.email = user.email();
        }
        QDateTime validatedAt;
        info.returnAddressValidated = KS::isAddressValidated(validatedAt);
        return info;
    };
}

} // namespace KSUI
