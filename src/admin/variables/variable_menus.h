#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QMenu;

namespace KS {
class ActionConfigWithKernel;
class ActionLaunchPublicationConfig;
class CKsModel;
} // namespace KS

// Builders of the context-menu sections that insert template variables into a
// text. They only add entries to a menu the caller made and shows; every entry
// calls the caller's callback with the bare variable (or column) name.
namespace WidgetUtils {

using InsertCallback = std::function<void(const QString&)>;

void addSectionHeader(QMenu* menu, const QString& text);
// The model-level variables; `context` is a message type, or -1 for all of them.
void addSystemVariablesMenu(QMenu* menu, const InsertCallback& insert, int context);
// The answer and user variables of a message type; continues the system section.
void addAnswerVariablesMenu(QMenu* menu, int context, const InsertCallback& insert);
// The axes of the model's root compartment.
void addRootColumnsMenu(QMenu* menu, const KS::CKsModel* model, const InsertCallback& insert);
// The columns of the kernel table, and the additional validation axes, that are
// also root axes.
void addKernelColumnsMenu(QMenu* menu, const KS::CKsModel* model,
                          const KS::ActionLaunchPublicationConfig* config, const InsertCallback& insert);
// The columns of the kernel table that are also root axes.
void addRestitutionKernelColumnsMenu(QMenu* menu, const KS::CKsModel* model,
                                     const KS::ActionConfigWithKernel* config, const InsertCallback& insert);
// The configuration's diffusion axes; the model is not needed.
void addDiffusionAxesMenu(QMenu* menu, const KS::CKsModel* model, const KS::ActionConfigWithKernel* config,
                          const InsertCallback& insert);
// One entry per name, in list order.
void addNameEntries(QMenu* menu, const QStringList& names, const InsertCallback& insert);

} // namespace WidgetUtils
