/*
 * Connects the workbook to this view layer by handing it three functions: one makes a view, one
 * fills a combo box, one shows a warning. The current services are fetched, changed and installed
 * again, so entries not set here keep their values.
 */
#include "ui/sheetview/sheetview.h"

#include "core/ui/message_box.h"
#include "sheet/workbook/workbook.h"
#include "ui/sheetview/workbook_view.h"

#include <QComboBox>

namespace KS {

void installSheetView()
{
    CWorkbook::Services services = CWorkbook::services();
    services.viewFactory = [](CWorkbook* workbook, QWidget* parent) -> IWorkbookView* {
        return new CWorkbookView(workbook, parent);
    };
    services.comboFiller = [](QObject* editor, const QStringList& items, int current) {
        auto* combo = qobject_cast<QComboBox*>(editor);
        if (!combo)
            return;
        combo->clear();
        // The view's combo ignores its own change signals while the program fills it.
        static const char* const internalChange = "internalChange";
        const QVariant previous = combo->property(internalChange);
        combo->setProperty(internalChange, true);
        combo->addItems(items);
        combo->setCurrentIndex(current);
        // Restoring the former value, not plain false, keeps the mark on when a caller had already
        // set it.
        combo->setProperty(internalChange, previous.isValid() ? previous : QVariant(false));
    };
    services.warningBox = [](IWorkbookView* view, const QString& text) {
        KSUI::showWarningBox(view ? view->widget() : nullptr, text);
    };
    CWorkbook::installServices(services);
}

} // namespace KS
