#pragma once

#include <QDialog>

class QLineEdit;

namespace KS {

// Modal user-name and password dialog shown when a server asks for authentication.
class CDlgCredentialsDialog : public QDialog
{
    Q_OBJECT
public:
    CDlgCredentialsDialog(const QString& askedFor, QWidget* parent = nullptr,
                          Qt::WindowFlags flags = Qt::WindowFlags());

    QString userName() const;
    QString password() const;

private:
    QLineEdit* m_user = nullptr;
    QLineEdit* m_password = nullptr;
};

// Makes the HTTP transport ask through this dialog.
void installCredentialsDialog();

} // namespace KS
