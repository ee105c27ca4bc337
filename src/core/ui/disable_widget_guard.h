#pragma once

#include <QPointer>
#include <QWidget>

namespace KSUI {

// Keeps a widget disabled for the guard's lifetime (e.g. the button that started
// a synchronous server command). A null widget is ignored.
class CDisableWidgetGuard
{
public:
    explicit CDisableWidgetGuard(QWidget* widget);
    ~CDisableWidgetGuard();
    CDisableWidgetGuard(const CDisableWidgetGuard&) = delete;
    CDisableWidgetGuard& operator=(const CDisableWidgetGuard&) = delete;

private:
    QPointer<QWidget> m_widget;
};

} // namespace KSUI
