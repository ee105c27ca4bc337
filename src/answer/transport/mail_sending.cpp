/*
 * Takes one mail from connecting to disconnecting over an IMail sender. Two entry points obtain
 * that sender, one from the stored settings and one from a given account, set the sender name on
 * their own copy of the mail and pass both to a shared routine. The shared routine connects, logs
 * in if required, sends and disconnects, and the integer result together with the error text tells
 * the caller how it ended.
 */
#include "answer/transport/mail_sending.h"

#include "answer/mail/mail_sender.h"
#include "core/localization/localization.h"
#include "core/ui/message_box.h"
#include "core/ui/override_cursor_guard.h"

#include <QInputDialog>
#include <QLineEdit>

#include <optional>

namespace KS {

namespace {
const QString kProductName = QStringLiteral("Korvane");

// Puts the sender's last error on a second line below the localized message. The callers build the
// text before disconnect(), while the error still belongs to the step that failed.
QString withDetail(const char* key, const IMail& sender)
{
    const QString detail = sender.lastErrorText();
    return detail.isEmpty() ? loadString(key) : loadString(key) + QLatin1Char('\n') + detail;
}
} // namespace

int sendMailWith(IMail* sender, QWidget* parent, const MailContent& mail, QString& errorText)
{
    if (!sender->connect()) {
        errorText = withDetail("strConnectingFailed", *sender);
        return MailFailed;
    }
    if (sender->requiresLogin()) {
        // The guard lives until the end of this block, so the arrow covers the login and its
        // prompts but not the sending.
        std::optional<KSUI::COverrideCursorGuard> cursor;
        cursor.emplace(Qt::ArrowCursor);
        int r = sender->login();
        // Result 2 asks for another password, with no limit on the attempts; 1 gives up below.
        // With results 2, 2, 0 the user is asked twice, the settings are saved once and the mail
        // is sent.
        while (r == 2) {
            bool ok = false;
            const QString password =
                QInputDialog::getText(parent, QString::fromLatin1(KSUI::kMessageBoxTitle),
                                      loadString("strPassword"), QLineEdit::Password, QString(), &ok);
            if (!ok) {
                // Cancelling leaves the error text as it was, so callers must go by the result.
                sender->disconnect();
                return MailCancelled;
            }
            sender->setPassword(password);
            r = sender->login();
            if (r == 0)
                sender->saveSettings();
        }
        if (r == 1) {
            errorText = withDetail("strAuthentificationFailed", *sender);
            sender->disconnect();
            return MailFailed;
        }
    }
    if (sender->send(mail)) {
        sender->disconnect();
        return MailSent;
    }
    errorText = withDetail("strSendError", *sender);
    sender->disconnect();
    return MailFailed;
}

int sendMailWithConfiguredSender(QWidget* parent, MailContent mail, QString& errorText)
{
    mail.senderName = kProductName;
    IMailFactory* factory = mailFactory();
    if (!factory) {
        errorText = QStringLiteral("No defined mail factory !");
        return MailFailed;
    }
    std::unique_ptr<IMail> sender = factory->createConfiguredMail();
    if (!sender) {
        errorText = QStringLiteral("No defined mail class !");
        return MailFailed;
    }
    if (!sender->loadSettings()) {
        errorText = loadString("strUnableToLoadConnectionSettings").arg(sender->name());
        return MailFailed;
    }
    return sendMailWith(sender.get(), parent, mail, errorText);
}

int sendMailWithAccount(QWidget* parent, const MailAccount& account, const QString& password,
                        MailContent mail, QString& errorText)
{
    mail.senderName = kProductName;
    IMailFactory* factory = mailFactory();
    if (!factory) {
        errorText = QStringLiteral("No defined mail factory !");
        return MailFailed;
    }
    std::unique_ptr<IMail> sender = factory->createMail(account.messageType);
    if (!sender) {
        errorText = QStringLiteral("No defined mail class !");
        return MailFailed;
    }
    sender->parseProviderConfig(account);
    // Set after the account has been parsed, so the password passed in is the last one given
    // before the login.
    sender->setPassword(password);
    return sendMailWith(sender.get(), parent, mail, errorText);
}

} // namespace KS
