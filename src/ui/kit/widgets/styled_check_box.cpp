/*
 * Turns a check box into a switch purely through a style sheet, with one image for each mix of
 * checked and enabled. The images are Qt resources, so the kit's resources are initialised before
 * the sheet names them.
 */
#include "ui/kit/widgets/styled_check_box.h"

#include "ui/kit/kit_resources.h"

namespace KSUI {

StyledCheckBox::StyledCheckBox(bool fillIndicator, QWidget* parent) : QCheckBox(parent)
{
    initKitResources();
    setCursor(Qt::PointingHandCursor);
    // fillIndicator changes only the size rule; the image rules are shared. The disabled rules
    // name two states, which makes them more specific than the plain checked and unchecked ones,
    // so they win.
    setStyleSheet(QString::fromLatin1(fillIndicator ? "QCheckBox::indicator { height: 100%; width: 100%; }"
                                                    : "QCheckBox::indicator { height: 20px; width: 40px; }") +
                  QStringLiteral("QCheckBox::indicator:unchecked { image: url(:/svgicons/unchecked); }"
                                 "QCheckBox::indicator:checked { image: url(:/svgicons/checked); }"
                                 // Faded when it cannot be switched, or a click would seem lost.
                                 "QCheckBox::indicator:unchecked:disabled { image: "
                                 "url(:/svgicons/unchecked-disabled); }"
                                 "QCheckBox::indicator:checked:disabled { image: "
                                 "url(:/svgicons/checked-disabled); }"));
}

} // namespace KSUI
