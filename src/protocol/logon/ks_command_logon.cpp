/*
 * Builds the tab-separated requests used before a session exists and reads their replies. Each run
 * goes through exec with a temporary session made from the instance and, at most, a login. The two
 * logons then cut the reply into fields and build the real session from them, returning a default
 * CKsSession when the exchange fails, fields are missing or the token is refused.
 */
#include "protocol/logon/ks_command_logon.h"

#include "core/settings/settings.h"
#include "protocol/command/error_queue.h"

#include <QCoreApplication>

namespace KS {

namespace {
QStringList replyFields(const QString& text)
{
    // Empty fields are kept because replies are read by position: "a\t\tb" has to give three
    // fields.
    return text.split(QLatin1Char('\t'), Qt::KeepEmptyParts);
}

// Every later request carries the token as a plain field.
bool acceptToken(const QString& token, bool notify)
{
    if (CKsCommand::isPlainField(token))
        return true;
    queueMessage(QCoreApplication::translate(
                     "KS::CKsCommand", "The server sent an unusable session token; the logon was ended."),
                 1, notify);
    return false;
}
} // namespace

QString CKsCommandLogon::buildRequest(const CKsSession& session)
{
    Q_UNUSED(session);
    // The cipher output starts with its 16-byte IV; the server gets both halves apart.
    const QByteArray enciphered = encryptSettingString(m_password);
    const QString cipherText = QString::fromLatin1(enciphered.mid(16).toBase64());
    const QString iv = QString::fromLatin1(enciphered.left(16).toBase64());
    // The three texts are filled in by a single arg() call, so a login holding "%1" is not
    // expanded again. The fields are code, level, login, cipher text, IV and flag.
    return QStringLiteral("%1\t%2\t%3\t")
               .arg(QString::number(code()), QString::number(protocolLevel), m_login) +
           cipherText + QLatin1Char('\t') + iv + QStringLiteral("\t%1").arg(m_flag);
}

bool CKsCommandLogon::runExchange(const KsInstanceParams& instance)
{
    const CKsSession temporary(m_login, instance);
    exec(temporary, m_notifyErrors, -1);
    return status() == ResponseStatus::OK;
}

CKsSession CKsCommandLogon::runLogon(const KsInstanceParams& instance)
{
    if (!runExchange(instance))
        return CKsSession();
    const QStringList f = replyFields(responseText());
    // The first four fields are token, profile, server time and password-change mark; with fewer
    // there is no session.
    if (f.size() < 4)
        return CKsSession();
    const int profile = f.at(1).toInt();
    m_serverDateTime = QDateTime::fromString(f.at(2), Qt::ISODate);
    m_mustChangePassword = f.at(3).toInt() != 0;
    QString login = m_login;
    QString rights;
    // With "T, 2, time, 0, R, bob" the rights are "R" and the login is "bob"; with profile 3 the
    // login is still "bob", the last field, but the rights stay empty. Shorter replies keep the
    // typed login.
    if (f.size() >= 6) {
        if (profile <= 2) {
            rights = f.at(4);
            login = f.at(5);
        } else {
            login = f.last();
        }
    }
    if (!acceptToken(f.at(0), m_notifyErrors))
        return CKsSession();
    return CKsSession(f.at(0), login, instance, rights, profile);
}

QString CKsCommandLogonOAuth::buildRequest(const CKsSession& session)
{
    Q_UNUSED(session);
    return QStringLiteral("%1\t%2\t%3\t%4")
        .arg(QString::number(code()), QString::number(protocolLevel), m_oauthToken, QString::number(m_flag));
}

CKsSession CKsCommandLogonOAuth::runLogon(const KsInstanceParams& instance)
{
    if (!runExchange(instance))
        return CKsSession();
    const QStringList f = replyFields(responseText());
    if (f.size() < 5)
        return CKsSession();
    // The login comes from the reply here, which shifts the profile and what follows by one place
    // compared with the password logon.
    m_login = f.at(1);
    const int profile = f.at(2).toInt();
    m_serverDateTime = QDateTime::fromString(f.at(3), Qt::ISODate);
    m_mustChangePassword = f.at(4).toInt() != 0;
    const QString rights = f.size() >= 6 ? f.at(5) : QString();
    if (!acceptToken(f.at(0), m_notifyErrors))
        return CKsSession();
    return CKsSession(f.at(0), m_login, instance, rights, profile);
}

QString CKsCommandLogonGetInfo::buildRequest(const CKsSession& session)
{
    Q_UNUSED(session);
    return QString::number(code());
}

QStringList CKsCommandLogonGetInfo::run(const KsInstanceParams& instance)
{
    const CKsSession temporary(QString(), instance);
    exec(temporary, false, 1000);
    if (status() != ResponseStatus::OK)
        return QStringList();
    QStringList f = replyFields(responseText());
    // Pads a short reply so that indexes 0 to 8 can be read. A failed run returns an empty list
    // instead, so callers have to test for that first.
    while (f.size() < 9)
        f << QString();
    return f;
}

void CKsCommandForgotPassword::prepareParams()
{
    mutableParams() << login << email;
}

QString CKsCommandForgotPassword::buildRequest(const CKsSession& session)
{
    Q_UNUSED(session);
    // Sends the code and then the login and email, which prepareParams must have added beforehand.
    return (QStringList{QString::number(code())} + params()).join(QLatin1Char('\t'));
}

bool CKsCommandForgotPassword::run(bool notify)
{
    const CKsSession temporary(QString(), instance);
    exec(temporary, notify, -1);
    return status() == ResponseStatus::OK;
}

} // namespace KS
