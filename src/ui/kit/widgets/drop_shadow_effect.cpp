/*
 * Gives a widget a slight shadow; the widget owns the effect, which replaces any earlier one.
 */
#include "ui/kit/widgets/drop_shadow_effect.h"

namespace KSUI {

DropShadowEffect::DropShadowEffect(QObject* parent) : QGraphicsDropShadowEffect(parent)
{
    setBlurRadius(6.0);
    setOffset(1.0, 1.0);
}

void DropShadowEffect::applyTo(QWidget* widget)
{
    widget->setGraphicsEffect(new DropShadowEffect(widget));
}

} // namespace KSUI
