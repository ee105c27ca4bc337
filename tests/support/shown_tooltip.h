#pragma once

#include <QPoint>
#include <QString>
#include <QTest>
#include <QToolTip>
#include <QWidget>

namespace KSTest {

// Shows tip over widget at pos (global) as a hovering user sees it, so its
// markup is laid out, then hides it again; false when it never showed or never
// went within ten seconds each.
inline bool showTooltipOnce(const QPoint& pos, const QString& tip, QWidget* widget)
{
    QToolTip::showText(pos, tip, widget);
    if (!QTest::qWaitFor([] { return QToolTip::isVisible(); }, 10000))
        return false;
    QToolTip::hideText();
    return QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 10000);
}

} // namespace KSTest
