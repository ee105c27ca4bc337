#pragma once

// Answers the modal windows a page's flow opens from inside its own event
// loops: question boxes get the given answers in turn, error boxes are
// accepted and recorded, log viewers closed and counted, wait dialogs counted
// and left to their worker unless `stopWaiting`.
#include "actions/wait/wait_finished_dialog.h"
#include "app/dialogs/message_dialogs.h"
#include "core/ui/error_box.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

namespace KSTest {

class PageFlowDriver : public QObject
{
public:
    explicit PageFlowDriver(QStringList answers = {}) : m_answers(std::move(answers))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
        m_timer.start(10);
        // A wait can end before the next poll when the server is quick.
        qApp->installEventFilter(this);
    }
    ~PageFlowDriver() override { qApp->removeEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && qobject_cast<KSUI::WaitFinishedDialog*>(watched))
            ++waits;
        return false;
    }

    QStringList questions; // "title: text"
    QStringList errors;    // "title: text"
    int logViewers = 0;
    int waits = 0;
    bool stopWaiting = false;

private:
    void poll()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || m_seen.contains(modal))
            return;
        m_seen << modal;
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            questions << box->windowTitle() + QStringLiteral(": ") + box->text();
            const QString answer = m_answers.isEmpty() ? QStringLiteral("No") : m_answers.takeFirst();
            for (QAbstractButton* button : box->buttons()) {
                if (button->text() == answer) {
                    QTimer::singleShot(0, button, &QAbstractButton::click);
                    return;
                }
            }
            QTimer::singleShot(0, box, &QDialog::reject);
        } else if (auto* error = qobject_cast<KSUI::ErrorBox*>(modal)) {
            errors << error->windowTitle() + QStringLiteral(": ") + error->text();
            QTimer::singleShot(0, error, &QDialog::accept);
        } else if (auto* logs = qobject_cast<KSUI::LogsViewDialog*>(modal)) {
            ++logViewers;
            QTimer::singleShot(0, logs, &QDialog::accept);
        } else if (auto* wait = qobject_cast<KSUI::WaitFinishedDialog*>(modal)) {
            if (stopWaiting)
                QTimer::singleShot(0, wait, &QDialog::reject);
            else
                m_seen.removeAll(modal); // looked at again, in case it is to be stopped later
        }
    }

    QStringList m_answers;
    QList<QPointer<QWidget>> m_seen;
    QTimer m_timer;
};

} // namespace KSTest

#include <QDir>

namespace KSTest {

// Saves a widget under <build>/screenshots/history/<name>.png.
inline bool saveHistoryScreenshot(QWidget* widget, const QString& name)
{
    const QString root = qEnvironmentVariable("KS_TEST_BUILD_DIR", QDir::tempPath());
    QDir dir(root + QStringLiteral("/screenshots/history"));
    dir.mkpath(QStringLiteral("."));
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    return widget->grab().save(dir.absoluteFilePath(name + QStringLiteral(".png")));
}

} // namespace KSTest
