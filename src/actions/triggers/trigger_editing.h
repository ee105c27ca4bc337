#pragma once

class QWidget;

namespace KS {
class CKsModel;
class CKsTrigger;
} // namespace KS

namespace KSUI {

// The roads of the trigger lists and cards: each runs the trigger editor until
// the server accepts the save or the user cancels, showing each refusal.

// Asks for a type, then edits and inserts a new trigger of the model. True when
// the server accepted it (the model's trigger list is then pulled again).
bool addTrigger(KS::CKsModel* model, QWidget* parent);

// Edits a copy of the cached trigger and sends it; the cached trigger takes the
// copy only when the server accepted it.
bool editTrigger(KS::CKsTrigger* trigger, QWidget* parent);

// Every field the editor and the server commands use.
void copyTrigger(const KS::CKsTrigger& from, KS::CKsTrigger& to);

} // namespace KSUI
