#pragma once

#include "sheet/value/cell_address.h"

#include <QString>

namespace KS {

class CCancelManager;

// The cell has a lock rule and it holds now.
bool isCellLockedByFormula(const Cell& cell);

// Whether the text may enter the cell as typed input, after the conversion its
// component applies; the refusal's reason goes to message. Changes nothing; an
// attachment cell refuses every text, as no file is ever read for an import.
bool checkTextForCell(const Cell& cell, const QString& text, QString& message);

// The server's text as typed input for the cell: the server sends data, so a
// text that reads as a formula gets the apostrophe that keeps it text, unless
// the questionnaire's cell holds a formula.
QString serverInput(const Cell& cell, const QString& text);

// True for a cell bound to an attachment component.
bool isAttachmentCell(const Cell& cell);

// One cell-input undo entry keeping the cell's content before a write.
void pushCellInputUndo(CCancelManager& history, const QString& label, const Cell& cell, bool custom,
                       bool grouped);

} // namespace KS
