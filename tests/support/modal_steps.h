#pragma once

#include "core/ui/error_box.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QStyle>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <functional>

namespace KSTest {

// Hands each new modal window or popup menu to the next step, in order; error
// boxes are closed and their "title: text" kept whatever the step. A window with
// no step left is rejected and its title noted.
class ModalSteps : public QObject
{
public:
    explicit ModalSteps(QList<std::function<void(QWidget*)>> steps) : m_steps(std::move(steps))
    {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            QWidget* modal = QApplication::activePopupWidget();
            if (!modal)
                modal = QApplication::activeModalWidget();
            // A window seen before is back on top once a nested one closed.
            if (!modal || std::any_of(m_seen.cbegin(), m_seen.cend(),
                                      [modal](const QPointer<QWidget>& seen) { return seen == modal; }))
                return;
            m_seen << modal;
            if (auto* box = qobject_cast<KSUI::ErrorBox*>(modal)) {
                boxes << box->windowTitle() + QStringLiteral(": ") + box->text();
                const QPixmap shown = box->iconLabel()->pixmap(Qt::ReturnByValue);
                const QPixmap critical = KSUI::iconPixmap(
                    QApplication::style()->standardIcon(QStyle::SP_MessageBoxCritical), shown.width());
                if (!shown.isNull() && shown.toImage() == critical.toImage())
                    ++criticalBoxes;
                box->accept();
                return;
            }
            if (m_steps.isEmpty()) {
                unexpected << (modal->windowTitle().isEmpty()
                                   ? QString::fromLatin1(modal->metaObject()->className())
                                   : modal->windowTitle());
                if (auto* dialog = qobject_cast<QDialog*>(modal))
                    dialog->reject();
                else
                    modal->close();
                return;
            }
            auto step = m_steps.takeFirst();
            // Later steps may open nested windows: run outside this slot.
            QTimer::singleShot(0, modal, [step, modal] { step(modal); });
        });
        m_timer.start(10);
    }
    bool done() const { return m_steps.isEmpty(); }
    // A window that was already handled may come back (a dialog shown again).
    void forget(QWidget* window) { m_seen.removeAll(QPointer<QWidget>(window)); }
    QStringList boxes;
    // Boxes shown with the critical icon (the shell's generic report uses it).
    int criticalBoxes = 0;
    QStringList unexpected;

private:
    QList<std::function<void(QWidget*)>> m_steps;
    QTimer m_timer;
    QList<QPointer<QWidget>> m_seen;
};

// Triggers the menu's action of that text, or closes the menu when none has it.
inline void chooseMenuAction(QWidget* popup, const QString& text)
{
    auto* menu = qobject_cast<QMenu*>(popup);
    if (!menu)
        return;
    for (QAction* action : menu->actions()) {
        if (action->text() == text) {
            // Return on the active action, so that exec() gives it back.
            menu->setActiveAction(action);
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QApplication::sendEvent(menu, &press);
            return;
        }
    }
    menu->close();
}

// Answers a Qt file dialog with a typed path, or cancels it for an empty one.
inline bool answerFileDialog(QWidget* modal, const QString& path)
{
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    if (!dialog)
        return false;
    if (path.isEmpty()) {
        dialog->reject();
        return true;
    }
    // The typed name: the folder view loads too late for selectFile.
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (!name)
        return false;
    name->setText(path);
    static_cast<QDialog*>(dialog)->accept();
    return !dialog->isVisible();
}

} // namespace KSTest
