// The answer page's Print command: the dialog's choices, then each area tiled onto pages.
#include "answer/page/answer_page.h"

#include "answer/page/answer_grid_frame.h"
#include "core/file/file_helpers.h"
#include "core/localization/localization.h"
#include "core/ui/message_box.h"
#include "qst/package/qst_document.h"
#include "qst/qst_workbook.h"
#include "sheet/workbook/sheet.h"
#include "sheet/workbook/workbook_host.h"
#include "ui/sheetview/print/dlg_print.h"

#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QPainter>
#include <QPrinter>

namespace KSUI {

// Runs the dialog, sets up the printer from printSettings and passes it to printOn. Leaving either
// the print dialog or the file dialog ends the command before a painter is opened.
void AnswerPage::print()
{
    if (!documentOpen())
        return;
    KS::CSheet* sheet = document->workbook()->activeSheet();
    bool selectionAllowed = false;
    if (sheet && !sheet->selection().ranges().empty()) {
        const auto& ranges = sheet->selection().ranges();
        // A single selected cell does not count as a selection to print; several ranges, or one
        // range whose two ends differ, do.
        selectionAllowed = ranges.size() > 1 || ranges.front().first != ranges.front().last;
    }
    ::DlgPrint dialog(&printSettings, selectionAllowed);
    if (dialog.exec() != QDialog::Accepted)
        return;
    QPrinter printer(QPrinter::ScreenResolution);
    if (!printSettings.toPdf && !printSettings.printer.isNull())
        printer.setPrinterName(printSettings.printer.printerName());
    printer.setPageOrientation(printSettings.orientation == 0 ? QPageLayout::Portrait
                                                              : QPageLayout::Landscape);
    printer.setPageSize(KS::printPageSize(printSettings));
    printer.setResolution(printSettings.dotsPerInch());
    // The settings hold centimetres, so 1.5 becomes 15 millimetres. The page size is set earlier
    // because Qt checks margins against the current page.
    printer.setPageMargins(QMarginsF(printSettings.marginLeft * 10, printSettings.marginTop * 10,
                                     printSettings.marginRight * 10, printSettings.marginBottom * 10),
                           QPageLayout::Millimeter);
    printer.setColorMode(printSettings.colorMode == 1 ? QPrinter::Color : QPrinter::GrayScale);
    if (printSettings.toPdf) {
        const QString proposed = KS::replaceExtension(filePath, QStringLiteral("pdf"));
        const QString path = QFileDialog::getSaveFileName(this, KS::loadStringWithoutEllipsis("strSaveAs"),
                                                          proposed, KS::loadString("strFilterPdf"));
        if (path.isEmpty())
            return;
        // An older file of that name goes first, so that the exists check after printing speaks
        // for this run and not for a leftover.
        QFile::remove(path);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
    }
    const int pages = printOn(printer);
    // A printer says when it is done; a PDF file is written without a sign.
    if (printSettings.toPdf && pages > 0 && QFileInfo::exists(printer.outputFileName()))
        showInformationBox(
            this,
            tr("The PDF file \"%1\" has been saved.").arg(QFileInfo(printer.outputFileName()).fileName()));
}

// Pixels before header entry index (the sum of entries 1 to index - 1).
static int pixelOffset(const KS::CHeaderModel& header, int index)
{
    return header.sizeBetween(1, index - 1);
}

// Prints the chosen area of the active sheet and returns the number of pages. newPageFirst tells
// that the job already holds pages, so this area must start on a fresh one.
int AnswerPage::printArea(QPainter& painter, QPrinter& printer, bool newPageFirst)
{
    KS::CSheet* sheet = document->workbook()->activeSheet();
    KS::CSheetView* grid = gridOf(workbookView);
    if (printSettings.area == KS::PrintSettings::AreaVisible) {
        if (!grid)
            return 0;
        // The visible area is a picture of the grid widget as it stands on screen, scaled like any
        // other image.
        return KS::printPicture(painter, printer, grid->grab().toImage(), printSettings, newPageFirst);
    }
    QRect area = KS::usedSheetRect(sheet);
    // usedSheetRect gives an empty rectangle for a null sheet, so testing the area first keeps the
    // sheet from being dereferenced.
    if (printSettings.area == KS::PrintSettings::AreaSelection && !area.isEmpty() &&
        !sheet->selection().ranges().empty()) {
        // The ranges are united into one bounding rectangle, so cells lying between separate
        // ranges are printed too.
        QRect cut;
        for (const KS::CellRange& range : sheet->selection().ranges()) {
            const int c1 = KS::cellColumn(range.first), c2 = KS::cellColumn(range.last);
            const int r1 = KS::cellRow(range.first), r2 = KS::cellRow(range.last);
            // QRect corners are inclusive, hence the minus one. With columns 64 pixels wide,
            // columns 2 to 3 run from pixel 64 to 191, a width of 128.
            cut |= QRect(
                QPoint(pixelOffset(sheet->columns(), c1), pixelOffset(sheet->rows(), r1)),
                QPoint(pixelOffset(sheet->columns(), c2 + 1) - 1, pixelOffset(sheet->rows(), r2 + 1) - 1));
        }
        // Cutting to the used area keeps a selection of whole columns from printing empty pages; a
        // selection wholly outside it leaves nothing and prints no page.
        area = cut.intersected(area);
    }
    // Each tile paints its own cells: the sheet is never drawn whole.
    return KS::printTiled(
        painter, printer, area,
        [sheet](QPainter& p, const QRect& part) { KS::paintSheetPart(p, sheet, part); }, printSettings,
        newPageFirst);
}

// One painter serves the whole job, so several sheets end up in a single print job or PDF. Returns
// 0 when the printer cannot be opened.
int AnswerPage::printOn(QPrinter& printer)
{
    QPainter painter;
    if (!painter.begin(&printer))
        return 0;
    int pages = 0;
    if (printSettings.area == KS::PrintSettings::AreaAllSheets) {
        KS::CWorkbook* workbook = document->workbook();
        const int active = workbook->activeSheetIndex();
        for (int i = 0; i < workbook->sheetCount(); ++i) {
            if (workbook->sheet(i)->isHidden())
                continue;
            // printArea works on the active sheet, so each visible sheet is made active in turn
            // and the user's own is restored after the loop.
            workbook->setActiveSheetIndex(i);
            // Passing pages > 0 instead of i > 0 avoids a blank first page when the leading sheets
            // are hidden or empty.
            pages += printArea(painter, printer, pages > 0);
        }
        workbook->setActiveSheetIndex(active);
        if (workbookView)
            workbookView->refresh();
    } else {
        pages = printArea(painter, printer, false);
    }
    painter.end();
    return pages;
}

} // namespace KSUI
