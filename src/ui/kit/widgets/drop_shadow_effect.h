#pragma once

#include <QGraphicsDropShadowEffect>

namespace KSUI {

// A soft shadow of fixed blur and offset.
class DropShadowEffect : public QGraphicsDropShadowEffect
{
public:
    explicit DropShadowEffect(QObject* parent = nullptr);
    static void applyTo(QWidget* widget);
};

} // namespace KSUI
