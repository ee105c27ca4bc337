/*
 * Runs an ErrorBox with the style's warning icon, pushing an arrow cursor around exec() so that an
 * override such as a wait cursor does not cover it.
 */
#include "core/ui/warning_box.h"

#include "core/ui/error_box.h"

#include <QApplication>
#include <QStyle>

namespace KSUI {

int showWarningBox(QWidget* parent, const QString& text)
{
    ErrorBox box(QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning),
                 QStringLiteral("KSAnswer"), text, QDialogButtonBox::Ok, parent);
    QApplication::setOverrideCursor(Qt::ArrowCursor);
    const int result = box.exec();
    QApplication::restoreOverrideCursor();
    return result;
}

} // namespace KSUI
