#pragma once

class QString;
class QWidget;

namespace KSUI {

// Modal warning box with the product title, the text and an Ok button, under
// the arrow cursor; returns the dialog result.
int showWarningBox(QWidget* parent, const QString& text);

} // namespace KSUI
