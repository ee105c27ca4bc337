#include "standin_script.h"

#include "demo_files.h"

#include "standin_catalogue.h"

#include <QFile>

namespace KSTest {

// Copies the text byte by byte and lets a backslash choose what the next byte becomes. An escape
// not in the switch yields the byte itself, which is how a double backslash gives one. A lone
// backslash at the very end is kept as it stands.
QByteArray StandInScript::unescape(const QByteArray& text)
{
    QByteArray out;
    out.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        const char ch = text.at(i);
        if (ch != '\\' || i + 1 == text.size()) {
            out += ch;
            continue;
        }
        const char next = text.at(++i);
        switch (next) {
        case 't':
            out += '\t';
            break;
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        default:
            out += next;
            break;
        }
    }
    return out;
}

// Directives add to what the object already holds. When a line fails, those before it stay stored
// and the error names the line, counted from one.
bool StandInScript::parse(const QByteArray& text, QString* error)
{
    const QList<QByteArray> lines = text.split('\n');
    for (int n = 0; n < lines.size(); ++n) {
        QByteArray line = lines.at(n);
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.trimmed().isEmpty() || line.trimmed().startsWith('#'))
            continue;
        const auto fail = [&](const QString& why) {
            if (error)
                *error = QStringLiteral("line %1: %2").arg(n + 1).arg(why);
            return false;
        };
        // Split off up to three words; the rest of the line is the text.
        QList<QByteArray> words;
        QByteArray rest = line;
        // Cuts one word off the front of rest, with the space as the only separator. For "reply
        // 110  OK" the words are "reply" and "110", and rest is then " OK": one space is consumed,
        // further ones belong to the text. Spaces at the end of the line are gone after the first
        // call, but an escaped tab there survives, as unescaping comes later.
        const auto takeWord = [&rest]() {
            rest = rest.trimmed();
            const int space = rest.indexOf(' ');
            const QByteArray word = space < 0 ? rest : rest.left(space);
            rest = space < 0 ? QByteArray() : rest.mid(space + 1);
            return word;
        };
        const QByteArray directive = takeWord();
        if (directive == "alias") {
            m_alias = QString::fromUtf8(rest.trimmed());
        } else if (directive == "path") {
            m_path = QString::fromUtf8(rest.trimmed());
        } else if (directive == "reply" || directive == "close" || directive == "hang") {
            bool ok = false;
            const int code = takeWord().toInt(&ok);
            if (!ok)
                return fail(QStringLiteral("a command code is expected"));
            // An "@" directly after the code marks a parameter, so "reply 110 @42 OK" is stored
            // under the pair 110 and "42". A text that must itself begin with "@" can be written
            // with a backslash before it, which unescape() drops.
            if (directive == "reply" && rest.trimmed().startsWith('@')) {
                const QByteArray parameter = takeWord().mid(1);
                if (parameter.isEmpty())
                    return fail(QStringLiteral("a parameter is expected after \"@\""));
                m_keyedReplies.append(
                    qMakePair(qMakePair(code, QString::fromUtf8(parameter)), unescape(rest)));
                continue;
            }
            CannedReply r = directive == "reply"   ? CannedReply::text(unescape(rest))
                            : directive == "close" ? CannedReply::close()
                                                   : CannedReply::hang();
            m_replies[code].append(r);
        } else if (directive == "account") {
            const QByteArray login = takeWord();
            const QByteArray password = takeWord();
            if (login.isEmpty() || password.isEmpty())
                return fail(QStringLiteral("account needs a login, a password and a reply"));
            // Login and password are unescaped after the split, so neither can contain a space,
            // while "\t" works in both.
            m_accounts.append(
                {QString::fromUtf8(unescape(login)), QString::fromUtf8(unescape(password)), unescape(rest)});
        } else if (directive == "privilege") {
            const QByteArray token = takeWord();
            bool ok = false;
            const int level = takeWord().toInt(&ok);
            if (token.isEmpty() || !ok)
                return fail(QStringLiteral("privilege needs a token and a level"));
            m_privileges.insert(QString::fromUtf8(token), level);
        } else if (directive == "loop") {
            bool ok = false;
            const int code = takeWord().toInt(&ok);
            if (!ok)
                return fail(QStringLiteral("a command code is expected"));
            const QByteArray parameter = takeWord();
            if (!parameter.isEmpty() && (!parameter.startsWith('@') || parameter.size() < 2))
                return fail(QStringLiteral("a parameter is written \"@<parameter>\""));
            // Without a parameter the pair holds an empty string, the key under which the server
            // looks up looping for the code's own replies.
            m_loops.append(qMakePair(code, QString::fromUtf8(parameter.mid(1))));
        } else if (directive == "catalogue") {
            m_catalogue = true;
        } else if (directive == "tables") {
            // Set even when no name follows: the server then checks table names against an empty
            // list and refuses them all. Several such lines add up.
            m_hasTables = true;
            for (const QByteArray& name : rest.simplified().split(' ')) {
                if (!name.isEmpty())
                    m_tables << QString::fromUtf8(name);
            }
        } else if (directive == "fallback") {
            m_hasFallback = true;
            m_fallback = unescape(rest);
        } else {
            return fail(QStringLiteral("unknown directive \"%1\"").arg(QString::fromUtf8(directive)));
        }
    }
    return true;
}

std::unique_ptr<StandInServer> StandInScript::startScripted(const QString& path, QString* error)
{
    StandInScript script;
    if (!script.load(path, error))
        return nullptr;
    return script.start(StandInServer::Options(), error);
}

std::unique_ptr<StandInServer> StandInScript::startDemo(QString* error)
{
    return startScripted(QStringLiteral(KS_TEST_SUPPORT_DIR "/../../examples/demo/password.standin"), error);
}

std::unique_ptr<StandInServer> StandInScript::start(StandInServer::Options options, QString* error) const
{
    applyOptions(&options);
    auto server = std::make_unique<StandInServer>(options);
    QString reason;
    if (!server->start(&reason)) {
        if (error)
            *error = reason.isEmpty() ? QStringLiteral("the stand-in did not start") : reason;
        return nullptr;
    }
    // If this fails, the unique_ptr destroys the server on return, and its destructor stops it.
    if (!applyTo(*server, error))
        return nullptr;
    return server;
}

bool StandInScript::load(const QString& path, QString* error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = f.errorString();
        return false;
    }
    // Scripts are small; anything larger is not a script.
    if (f.size() > 4 * 1024 * 1024) {
        if (error)
            *error = QStringLiteral("script too large");
        return false;
    }
    return parse(f.readAll(), error);
}

void StandInScript::applyOptions(StandInServer::Options* options) const
{
    if (!m_alias.isEmpty())
        options->alias = m_alias;
    if (!m_path.isEmpty())
        options->path = m_path;
}

bool StandInScript::applyTo(StandInServer& server, QString* error) const
{
    // Looks for file marks before anything is applied, so a refusal for want of a port leaves the
    // server unchanged.
    bool hasFiles = false;
    for (const auto& line : m_keyedReplies)
        hasFiles = hasFiles || line.second.contains("@FILE:");
    for (const QList<CannedReply>& replies : m_replies) {
        for (const CannedReply& r : replies)
            hasFiles = hasFiles || r.body.contains("@FILE:");
    }
    if (hasFiles && server.port() == 0) {
        if (error)
            *error = QStringLiteral("the files of the script need the port: start the stand-in first");
        return false;
    }
    // Files are built once, for the address the stand-in listens on.
    QMap<QByteArray, QByteArray> files;
    // Replaces the file marks in one text. In "@FILE:a@" the closing "@" is at 7, the kind is the
    // single byte at 6, and 8 bytes are replaced. The search resumes behind the inserted Base64,
    // and a mark without a closing "@" stays as it is.
    const auto withFiles = [&](QByteArray text) {
        static const QByteArray open = "@FILE:";
        for (int at = text.indexOf(open); at >= 0; at = text.indexOf(open, at)) {
            const int end = text.indexOf('@', at + open.size());
            if (end < 0)
                break;
            const QByteArray kind = text.mid(at + open.size(), end - at - open.size());
            if (!files.contains(kind))
                files.insert(
                    kind, demoFile(QString::fromUtf8(kind), server.url(), server.options().alias).toBase64());
            text.replace(at, end + 1 - at, files.value(kind));
            at += files.value(kind).size();
        }
        return text;
    };
    if (m_catalogue) {
        // The catalogue fills in codes without plain replies in the script. A code with only "@"
        // replies still gets its catalogue entry for requests that match none of them.
        for (const auto& entry : replyCatalogue()) {
            if (!m_replies.contains(entry.first))
                server.script(entry.first, entry.second);
        }
    }
    for (auto it = m_replies.constBegin(); it != m_replies.constEnd(); ++it) {
        QList<CannedReply> replies = it.value();
        for (CannedReply& r : replies)
            r.body = withFiles(r.body);
        server.script(it.key(), replies);
    }
    // Several lines for one object are its replies in order.
    QMap<QPair<int, QString>, QList<CannedReply>> keyed;
    // Grouped first because scriptFor() replaces the list of a key; passing the lines one by one
    // would keep just the last.
    for (const auto& line : m_keyedReplies)
        keyed[line.first].append(CannedReply::text(withFiles(line.second)));
    for (auto it = keyed.constBegin(); it != keyed.constEnd(); ++it)
        server.scriptFor(it.key().first, it.key().second, it.value());
    for (const Account& a : m_accounts)
        server.addAccount(a.login, a.password, a.reply);
    if (m_hasFallback)
        server.setFallback(CannedReply::text(m_fallback));
    for (auto it = m_privileges.constBegin(); it != m_privileges.constEnd(); ++it)
        server.setTokenPrivilege(it.key(), it.value());
    if (m_hasTables)
        server.setClientTables(m_tables);
    for (const auto& loop : m_loops)
        server.setLooping(loop.first, loop.second);
    return true;
}

} // namespace KSTest
