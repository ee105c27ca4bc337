#pragma once

#include <QProgressDialog>

namespace KS {

// Frameless progress window of one web request; it has no cancel button and
// refuses to close while its request runs.
class CDlgProgressDialog : public QProgressDialog
{
    Q_OBJECT
public:
    CDlgProgressDialog(QWidget* parent, const QString& labelText);

    // Lets the window close again once its reply has finished.
    void setRunning(bool running) { m_running = running; }
    bool isRunning() const { return m_running; }

public slots:
    void networkReplyProgress(qint64 bytesReceived, qint64 bytesTotal);

public:
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    bool m_running = true;
};

} // namespace KS
