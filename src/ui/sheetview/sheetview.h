#pragma once

namespace KS {

// Makes the workbook frame every workbook's view, and lets the workbook fill
// the view's combos and show its warnings. Called once at start-up, and by
// tests that show workbooks.
void installSheetView();

} // namespace KS
