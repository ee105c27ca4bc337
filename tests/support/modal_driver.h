#pragma once

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>

// Hands every new modal dialog to a callback once: tests answer the prompts a
// blocking call opens from inside its own event loop.
class ModalDriver : public QObject
{
public:
    explicit ModalDriver(std::function<void(QWidget*)> handle) : m_handle(std::move(handle))
    {
        m_timer.setInterval(20);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            QWidget* dialog = QApplication::activeModalWidget();
            if (!dialog || dialog == m_last)
                return;
            m_last = dialog;
            ++seen;
            m_handle(dialog);
        });
        m_timer.start();
    }

    int seen = 0;

private:
    std::function<void(QWidget*)> m_handle;
    QTimer m_timer;
    QPointer<QWidget> m_last;
};
