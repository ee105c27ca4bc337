#pragma once

class QTableView;
class QWidget;

namespace KSUI {

// The width of the widest value the table shows in `column` (the rows in view).
int valuesWidth(const QTableView* table, int column);

// The width a table needs to show every visible column whole: each column's
// widest cell or header title, columns that share the rest (interactive ones)
// at least `sharedMinimum` pixels, plus the frame and a vertical scroll bar.
// Before the table is shown, the size hints read every row.
int naturalTableWidth(const QTableView* table, int sharedMinimum = 100);

// Widens `window` (never narrows it) so that a table that needs `tableWidth`
// pixels, plus `extra` around it, shows whole, within the screen it opens on.
void widenToFit(QWidget* window, int tableWidth, int extra);

} // namespace KSUI
