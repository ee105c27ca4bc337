#pragma once

#include "standin_server.h"

#include <memory>

namespace KSTest {

// A script of canned replies for the stand-in, one directive a line:
//   alias <name>            instance name the HTTP requests must carry
//   path <web path>         path before "/index.php" (default "/ks")
//   reply <code> <text>     a reply; several for one code are served in order
//   reply <code> @<parameter> <text>   the reply when a parameter of the request is
//                           <parameter> (an object's id), before those of the code;
//                           several for one parameter are served in order
//   close <code>            close without answering
//   hang <code>             never answer
//   account <login> <password> <reply text>   logon reply for these credentials
//   fallback <text>         reply of codes without a script
//   privilege <token> <n>   privilege of a session token (developer lists need 3)
//   tables <name>...        the client tables the table-data command may name
//   catalogue               a reply for every command code of a manager's session
//   loop <code> [@<parameter>]   its replies start over once all were served
// In a reply, "@FILE:<kind>@" stands for the Base64 of a file built for this
// stand-in's address and alias (see demoFile()).
// Texts take \t, \n, \r and \\ escapes. Lines starting with '#' are comments.
class StandInScript
{
public:
    bool parse(const QByteArray& text, QString* error);
    bool load(const QString& path, QString* error);

    void applyOptions(StandInServer::Options* options) const;
    // The replies of a listening stand-in: the files they carry name the port
    // it listens on, so a stand-in that is not listening yet is refused.
    bool applyTo(StandInServer& server, QString* error = nullptr) const;

    // The one start of a scripted stand-in, for the tests and the ks-standin
    // program alike: options from the script over the given ones, listening,
    // then the replies; null, with the reason in error, when a step fails.
    std::unique_ptr<StandInServer> start(StandInServer::Options options, QString* error) const;

    static QByteArray unescape(const QByteArray& text);

    // A stand-in started with the script at path, its options and replies
    // applied; null, with the reason in error, when either step fails.
    static std::unique_ptr<StandInServer> startScripted(const QString& path, QString* error);

    // The stand-in of `scripts/run --demo`, scripted by examples/demo/password.standin.
    static std::unique_ptr<StandInServer> startDemo(QString* error);

private:
    struct Account
    {
        QString login;
        QString password;
        QByteArray reply;
    };
    QString m_alias;
    QString m_path;
    QMap<int, QList<CannedReply>> m_replies;
    QList<QPair<QPair<int, QString>, QByteArray>> m_keyedReplies;
    QList<QPair<int, QString>> m_loops;
    QList<Account> m_accounts;
    QMap<QString, int> m_privileges;
    bool m_catalogue = false;
    QStringList m_tables;
    bool m_hasTables = false;
    bool m_hasFallback = false;
    QByteArray m_fallback;
};

} // namespace KSTest
