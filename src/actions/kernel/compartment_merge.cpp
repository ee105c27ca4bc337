/*
 * Merges the configured compartments into those of the action's model and shows the user a warning
 * that names the ones dropped on the way.
 */
#include "actions/kernel/compartment_merge.h"

#include "model/action/ks_action.h"
#include "model/model/ks_model.h"

#include <QCoreApplication>
#include <QMessageBox>

namespace KSUI {

std::vector<KS::Compartment> mergeConfiguredCompartments(const KS::CKsAction* action,
                                                         const std::vector<KS::Compartment>& configured,
                                                         QWidget* parent)
{
    const KS::CKsModel* model = action ? action->model() : nullptr;
    // Without an action or a model the merge starts from an empty list.
    const std::vector<KS::Compartment> base = model ? model->compartments() : std::vector<KS::Compartment>();
    std::vector<KS::Compartment> removed;
    std::vector<KS::Compartment> merged = KS::mergeCompartments(base, configured, removed);
    if (!removed.empty()) {
        QString text = QCoreApplication::translate("KSUI::CompartmentMerge",
                                                   "The following compartments have been removed :\n");
        for (const KS::Compartment& c : removed)
            text += KS::displayName(c, false) + QLatin1Char('\n');
        QMessageBox box(QMessageBox::Warning,
                        QCoreApplication::translate("KSUI::CompartmentMerge", "Compartments removed"), text,
                        QMessageBox::Ok, parent);
        // With automatic detection, a display name that looks like markup could turn the text into
        // rich text and lose the line breaks.
        box.setTextFormat(Qt::PlainText);
        // Blocks until the user closes the box, so the caller gets the result only afterwards.
        box.exec();
    }
    return merged;
}

} // namespace KSUI
