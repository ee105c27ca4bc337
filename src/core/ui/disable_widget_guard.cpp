/*
 * Disables a widget on construction and enables it again on destruction.
 */
#include "core/ui/disable_widget_guard.h"

namespace KSUI {

CDisableWidgetGuard::CDisableWidgetGuard(QWidget* widget) : m_widget(widget)
{
    if (m_widget)
        m_widget->setEnabled(false);
}

CDisableWidgetGuard::~CDisableWidgetGuard()
{
    // The QPointer is null by now if the widget was deleted while the guard lived.
    if (m_widget)
        m_widget->setEnabled(true);
}

} // namespace KSUI
