#pragma once

#include <QProgressDialog>

namespace KS {

// Frameless progress window of one web request. Its Cancel button, the Escape
// key and closing the window all emit canceled(), which ends the request.
class CDlgProgressDialog : public QProgressDialog
{
    Q_OBJECT
public:
    CDlgProgressDialog(QWidget* parent, const QString& labelText);

public slots:
    void networkReplyProgress(qint64 bytesReceived, qint64 bytesTotal);

public:
    void reject() override;
};

} // namespace KS
