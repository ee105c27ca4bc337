#pragma once

#include <QString>

class QWidget;

namespace KS {

class IMail;
struct MailAccount;
struct MailContent;

// Outcome of a mail routine.
enum MailSendResult
{
    MailSent = 0,
    MailFailed = 1,   // the error text says why
    MailCancelled = 2 // the user cancelled the password prompt
};

// Connect, log in (asking again for a refused password), send, disconnect.
int sendMailWith(IMail* sender, QWidget* parent, const MailContent& mail, QString& errorText);
// The same through the sender the settings configure.
int sendMailWithConfiguredSender(QWidget* parent, MailContent mail, QString& errorText);
// The same through the account the set-up wizard found, with its password.
int sendMailWithAccount(QWidget* parent, const MailAccount& account, const QString& password,
                        MailContent mail, QString& errorText);

} // namespace KS
