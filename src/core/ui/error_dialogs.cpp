/*
 * Gives the error manager two callbacks, each of which builds a modal box on the stack and runs it
 * until it is closed. The lambdas capture nothing, so they remain valid after the installing
 * function returns.
 */
#include "core/ui/error_dialogs.h"

#include "core/error/error_manager.h"
#include "core/number/units.h"
#include "core/ui/error_box.h"
#include "core/ui/message_box.h"

#include <QApplication>
#include <QMessageBox>
#include <QStyle>

namespace KSUI {

void installErrorDialogs()
{
    KS::ErrorDialogs dialogs;
    dialogs.showErrors = [](QWidget* parent, const QString& title, const QString& text,
                            const QString& details, bool critical) {
        // Asked for at each call, so the icon follows the style in use at that moment.
        const QIcon icon = QApplication::style()->standardIcon(critical ? QStyle::SP_MessageBoxCritical
                                                                        : QStyle::SP_MessageBoxWarning);
        ErrorBox box(icon, title, text, QDialogButtonBox::Ok, parent, Qt::Dialog);
        // Set before exec, so the toggle button is there when the box opens.
        box.setDetailedText(details);
        box.exec();
    };
    dialogs.showInformation = [](QWidget* parent, const QString& title, const QString& text) {
        QMessageBox box(QMessageBox::Information,
                        title.isEmpty() ? QString::fromLatin1(kMessageBoxTitle) : title, text,
                        QMessageBox::Ok, parent, Qt::Dialog);
        // Markup in the text is shown as typed instead of being rendered.
        box.setTextFormat(Qt::PlainText);
        box.setBaseSize(KS::scaleSizeFrom96Dpi(300, 200));
        box.exec();
    };
    KS::ErrorManager::setDialogs(dialogs);
}

} // namespace KSUI
