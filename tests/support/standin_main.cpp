// ks-standin: serves a script of canned replies on 127.0.0.1 so that the
// application can be run against a local stand-in of the platform server.
#include "core/settings/settings.h"
#include "oidc_provider.h"
#include "protocol/instances/ks_instance.h"
#include "standin_script.h"
#include "standin_server.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>
#include <QTimer>

#include <cstdio>

// Chooses one of three modes, in this order: --register edits the settings and exits,
// --oidc-provider runs the identity provider, and otherwise a script is served. An earlier mode
// wins and ignores the options of the later ones. The exit code is 2 for input refused here, 1
// when a server cannot start, and otherwise that of the event loop or 0 after registering.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("ks-standin"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Loopback stand-in of the platform server."));
    parser.addHelpOption();
    parser.addOption(
        {QStringLiteral("script"), QStringLiteral("Script of canned replies."), QStringLiteral("file")});
    parser.addOption({QStringLiteral("tcp"), QStringLiteral("Length-prefixed TCP frames instead of HTTP.")});
    parser.addOption({QStringLiteral("cert"), QStringLiteral("Server certificate (PEM); enables TLS."),
                      QStringLiteral("file")});
    parser.addOption({QStringLiteral("key"), QStringLiteral("Private key of the certificate (PEM)."),
                      QStringLiteral("file")});
    parser.addOption({QStringLiteral("port"),
                      QStringLiteral("Port on 127.0.0.1 (1-65535; default: any free port)."),
                      QStringLiteral("port")});
    parser.addOption({QStringLiteral("lifetime"), QStringLiteral("Seconds before stopping (1-86400)."),
                      QStringLiteral("seconds"), QStringLiteral("3600")});
    parser.addOption({QStringLiteral("delay"),
                      QStringLiteral("Milliseconds before each answer, as a busy server takes (0-10000)."),
                      QStringLiteral("ms"), QStringLiteral("0")});
    parser.addOption({QStringLiteral("oidc-provider"),
                      QStringLiteral("Serve a stand-in identity provider instead of the server.")});
    parser.addOption({QStringLiteral("register"),
                      QStringLiteral("Add or update a server instance in the user's settings, then exit."),
                      QStringLiteral("name=url")});
    parser.addOption({QStringLiteral("prefer"),
                      QStringLiteral("With --register: mark this instance as the last one used, so that the "
                                     "login page offers it first."),
                      QStringLiteral("name")});
    // Ends the program by itself on --help or an unknown option, so the code below sees only
    // options that were declared.
    parser.process(app);

    QTextStream out(stdout);
    QTextStream err(stderr);
    if (parser.isSet(QStringLiteral("register"))) {
        // Qt derives the default place of the settings from this name, so it is set before the
        // list is loaded.
        QCoreApplication::setOrganizationName(QStringLiteral("Ferlon"));
        KS::registerInstanceMetaTypes();
        KS::KsInstanceList list;
        list.load();
        for (const QString& entry : parser.values(QStringLiteral("register"))) {
            const int eq = entry.indexOf(QLatin1Char('='));
            // Splits at the first equals sign, so the URL may contain more of them: "Test=u?a=b"
            // gives eq 4, the name "Test" and the URL "u?a=b". Both a missing sign (-1) and an
            // empty name (0) are refused.
            if (eq <= 0) {
                err << "ks-standin: --register takes name=url\n";
                return 2;
            }
            const QString name = entry.left(eq);
            KS::KsInstance* instance = nullptr;
            for (KS::KsInstance& i : list) {
                // The loop does not stop at a match, so with two instances of the same name the
                // last one is updated.
                if (i.name == name)
                    instance = &i;
            }
            if (!instance) {
                list.append(KS::KsInstance());
                // This pointer serves the current entry only, since a later append may move the
                // elements; each entry searches again.
                instance = &list.last();
                instance->name = name;
            }
            instance->url = entry.mid(eq + 1);
            instance->useHttp = true;
            out << "ks-standin: registered " << name << Qt::endl;
        }
        if (parser.isSet(QStringLiteral("prefer"))) {
            const QString preferred = parser.value(QStringLiteral("prefer"));
            // Checked after the registrations, so it may name an instance added by this same
            // command or one stored before.
            if (!list.contains(preferred)) {
                err << "ks-standin: --prefer names no registered instance\n";
                return 2;
            }
            list.touch(preferred);
        }
        // Reached only when every entry and --prefer were accepted; a refusal above returns
        // without saving.
        list.save();
        return 0;
    }
    bool lifetimeOk = false;
    const int providerLifetime = parser.value(QStringLiteral("lifetime")).toInt(&lifetimeOk);
    if (parser.isSet(QStringLiteral("oidc-provider"))) {
        // The upper bound also keeps the product in milliseconds within an int: 86400 * 1000 is
        // 86,400,000, well below the limit of about 2.1 billion.
        if (!lifetimeOk || providerLifetime < 1 || providerLifetime > 86400) {
            err << "ks-standin: --lifetime must be between 1 and 86400\n";
            return 2;
        }
        KSTest::OidcProvider provider;
        if (!provider.start()) {
            err << "ks-standin: the provider cannot listen\n";
            return 1;
        }
        out << "ks-standin: provider " << provider.authorizeUrl() << " " << provider.tokenUrl() << Qt::endl;
        QTimer::singleShot(providerLifetime * 1000, &app, &QCoreApplication::quit);
        return app.exec();
    }
    if (!parser.isSet(QStringLiteral("script"))) {
        err << "ks-standin: --script is required\n";
        return 2;
    }
    KSTest::StandInScript script;
    QString error;
    if (!script.load(parser.value(QStringLiteral("script")), &error)) {
        err << "ks-standin: " << error << "\n";
        return 2;
    }
    bool ok = false;
    const int lifetime = parser.value(QStringLiteral("lifetime")).toInt(&ok);
    if (!ok || lifetime < 1 || lifetime > 86400) {
        err << "ks-standin: --lifetime must be between 1 and 86400\n";
        return 2;
    }

    // 0 stands for any free port. It can only come from leaving the option out, as an explicit 0
    // fails the range check.
    int port = 0;
    if (parser.isSet(QStringLiteral("port"))) {
        port = parser.value(QStringLiteral("port")).toInt(&ok);
        if (!ok || port < 1 || port > 65535) {
            err << "ks-standin: --port must be between 1 and 65535\n";
            return 2;
        }
    }

    const int delay = parser.value(QStringLiteral("delay")).toInt(&ok);
    // The limit comes from the server's constant while the message spells out 10000, so the two
    // have to be changed together.
    if (!ok || delay < 0 || delay > KSTest::StandInServer::kMaxReplyDelayMs) {
        err << "ks-standin: --delay must be between 0 and 10000\n";
        return 2;
    }

    KSTest::StandInServer::Options options;
    options.http = !parser.isSet(QStringLiteral("tcp"));
    options.port = quint16(port);
    // The certificate alone decides on TLS; a key given without it does not turn TLS on.
    options.tls = parser.isSet(QStringLiteral("cert"));
    options.certFile = parser.value(QStringLiteral("cert"));
    options.keyFile = parser.value(QStringLiteral("key"));
    options.lifetimeMs = lifetime * 1000;
    // The server is declared after app and before poll, so on return the timer that reads it goes
    // first, then the server, then the application.
    const std::unique_ptr<KSTest::StandInServer> started = script.start(options, &error);
    if (!started) {
        err << "ks-standin: " << error << "\n";
        return 1;
    }
    KSTest::StandInServer& server = *started;
    server.setReplyDelay(delay);
    // Read back because the alias printed next was not set here but comes from the running server.
    options = server.options();
    // Qt::endl flushes, so a program reading this output through a pipe gets the address at once.
    if (options.http)
        out << "ks-standin: serving " << server.url() << " alias " << options.alias << Qt::endl;
    else
        out << "ks-standin: serving " << server.host() << ":" << server.port() << Qt::endl;

    // Number of requests already printed. With 3 printed and 5 in the log, the next tick prints
    // entries 3 and 4 and leaves 5 here.
    int printed = 0;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        const auto log = server.requests();
        for (; printed < log.size(); ++printed)
            out << "request " << log.at(printed).code << " (" << log.at(printed).fields.size() << " fields)"
                << Qt::endl;
    });
    poll.start(200);
    QTimer::singleShot(lifetime * 1000, &app, &QCoreApplication::quit);
    return app.exec();
}
