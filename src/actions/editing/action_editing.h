#pragma once

class QWidget;

namespace KS {
class CKsAction;
class CKsModel;
} // namespace KS

namespace KSUI {

// The roads of the action lists and cards: each runs the editor dialog until
// the server accepts the save or the user cancels, showing each refusal.

// Asks for a type, then edits and inserts a new action of the model. True when
// the server accepted it (the model's action list is then pulled again).
bool addAction(KS::CKsModel* model, QWidget* parent);

// Edits a copy of the cached action and sends it; the cached action takes the
// copy only when the server accepted it, so Cancel or a refusal leaves it as it was.
bool editAction(KS::CKsAction* action, QWidget* parent);

} // namespace KSUI
