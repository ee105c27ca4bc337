#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QFormLayout;
class QWidget;

namespace KS {

// A mail handed to a sender.
struct MailContent
{
    QString senderAddress;
    QString senderName;
    QStringList to;
    QStringList cc;
    QStringList bcc;
    QString subject;
    QString body;
    QStringList attachments; // file paths
};

// An account found or tested by the set-up wizard. The configuration string is
// "host;address;address;login;security mode;port".
struct MailAccount
{
    QString displayName;
    QString address;
    QString config;
    int messageType = 0;
};

// A way of sending mail, so that callers never deal with a protocol.
class IMail
{
public:
    explicit IMail(const QString& logPath) : m_logPath(logPath) {}
    virtual ~IMail() = default;

    virtual int type() const = 0;
    virtual QString name() const = 0;
    virtual bool connect() = 0;
    virtual void disconnect() = 0;
    // 0 logged in, 1 cannot log in on this link (lastErrorText says why), 2 refused, 3 not connected.
    virtual int login() { return 0; }
    virtual bool requiresLogin() const { return false; }
    virtual bool send(const MailContent& mail) = 0;
    virtual bool loadSettings() = 0;
    virtual void saveSettings() = 0;
    virtual void setPassword(const QString& password) = 0;
    virtual QString password() const = 0;
    virtual void buildSettingsForm(QWidget* parent, QFormLayout* form, bool editable, int row);
    virtual void clearSettingsForm() {}
    virtual void applySettingsForm() {}
    virtual void reportError(int level, const QString& text);
    virtual std::vector<MailAccount> detectAccounts() = 0;
    virtual QString parseProviderConfig(const MailAccount& account) = 0;
    virtual bool extraFlag() const = 0;
    // Why the last step failed, when the sender knows more than its result.
    virtual QString lastErrorText() const { return QString(); }

    const QString& logPath() const { return m_logPath; }

private:
    QString m_logPath;
};

class IMailFactory
{
public:
    virtual ~IMailFactory() = default;
    virtual std::unique_ptr<IMail> createConfiguredMail() = 0;
    virtual std::unique_ptr<IMail> createMail(int type) = 0;
};

// The application's one factory.
IMailFactory* mailFactory();

} // namespace KS
