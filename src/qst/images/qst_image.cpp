/*
 * Turns a click on a sheet picture into a workbook action chosen by the picture's name, which is
 * looked up in a fixed table at click time. Page moves are made here through the workbook.
 * Transmission and Excel exchange go to callbacks of the questionnaire workbook; without a
 * callback, or without the document's permission for Excel exchange, the click has no effect.
 */
#include "qst/images/qst_image.h"

#include "qst/package/qst_document.h"
#include "qst/qst_workbook.h"

namespace KS {

CQstImage::~CQstImage() = default;

int CQstImage::actionOfName(const QString& name)
{
    // The keys must be lower case, because the name is lowered before the lookup.
    static const QHash<QString, int> actions = {
        {QStringLiteral("ksimageaction_nextpage"), ActionNextPage},
        {QStringLiteral("imageactionferlon_nextpage"), ActionNextPage},
        {QStringLiteral("ksimageaction_prevpage"), ActionPreviousPage},
        {QStringLiteral("imageactionferlon_prevpage"), ActionPreviousPage},
        {QStringLiteral("ksimageaction_transmit"), ActionTransmit},
        {QStringLiteral("imageactionferlon_transmit"), ActionTransmit},
        {QStringLiteral("ksimageaction_impexcel"), ActionImportExcel},
        {QStringLiteral("imageactionferlon_impexcel"), ActionImportExcel},
        {QStringLiteral("ksimageaction_expexcel"), ActionExportExcel},
        {QStringLiteral("imageactionferlon_expexcel"), ActionExportExcel},
    };
    return actions.value(name.toLower(), ActionNone);
}

namespace {
// The next sheet from `from` in the direction whose state bits 0 and 1 are clear.
CSheet* visibleSheetFrom(CWorkbook* book, int from, int step)
{
    for (int i = from; i >= 0 && i < book->sheetCount(); i += step) {
        if (!(book->sheet(i)->stateMask() & 0x3))
            return book->sheet(i);
    }
    return nullptr;
}
} // namespace

void CQstImage::clicked()
{
    CWorkbook* book = sheet() ? sheet()->workbook() : nullptr;
    if (!book)
        return;
    // A click while the workbook is busy would act on a half-made state.
    if (book->isViewEditing() || (book->flags() & CWorkbook::ViewUpdatesSuspended) || book->updateCount() > 0)
        return;
    // Null for a workbook of another class; page moves still work there, the other actions do
    // nothing.
    auto* qstBook = dynamic_cast<CQstWorkbook*>(book);
    switch (actionOfName(name())) {
    case ActionNextPage:
    case ActionPreviousPage: {
        const int index = book->sheetIndex(sheet());
        if (index < 0)
            return;
        const int step = actionOfName(name()) == ActionNextPage ? 1 : -1;
        // The search starts beside the current sheet. With sheet 1 hidden, Next on sheet 0 starts
        // at 1 and lands on 2; past either end the active sheet stays.
        if (CSheet* target = visibleSheetFrom(book, index + step, step))
            book->setActiveSheet(target);
        return;
    }
    case ActionTransmit:
        if (qstBook && qstBook->transmitCallback)
            qstBook->transmitCallback();
        return;
    case ActionImportExcel:
        if (qstBook && qstBook->importExcelCallback && qstBook->qst() &&
            qstBook->qst()->properties.allowExcelImport)
            qstBook->importExcelCallback();
        return;
    case ActionExportExcel:
        if (qstBook && qstBook->exportExcelCallback && qstBook->qst() &&
            qstBook->qst()->properties.allowExcelExport)
            qstBook->exportExcelCallback();
        return;
    default:
        return;
    }
}

} // namespace KS
