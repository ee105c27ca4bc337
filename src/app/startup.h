#pragma once

#include <QFont>

class QApplication;

namespace KS {

// Process-wide registrations made before the application object exists: the
// names and attributes, and the stream operators of the types kept in settings.
void prepareProcess();
void registerStreamTypes();

// The application font: Raleway at the platform's size plus two points, regular weight.
QFont applicationFont(const QFont& platformFont);
// Fusion style, the bundled Raleway faces and the application font.
void applyStyleAndFonts(QApplication& app);

} // namespace KS
