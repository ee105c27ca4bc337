// ks-standin: serves a script of canned replies on 127.0.0.1 so that the
// application can be run against a local stand-in of the platform server.
#include "standin_script.h"
#include "standin_server.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>
#include <QTimer>

#include <cstdio>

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
    parser.addOption({QStringLiteral("lifetime"), QStringLiteral("Seconds before stopping (1-86400)."),
                      QStringLiteral("seconds"), QStringLiteral("3600")});
    parser.process(app);

    QTextStream out(stdout);
    QTextStream err(stderr);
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

    KSTest::StandInServer::Options options;
    options.http = !parser.isSet(QStringLiteral("tcp"));
    options.tls = parser.isSet(QStringLiteral("cert"));
    options.certFile = parser.value(QStringLiteral("cert"));
    options.keyFile = parser.value(QStringLiteral("key"));
    options.lifetimeMs = lifetime * 1000;
    script.applyOptions(&options);
    KSTest::StandInServer server(options);
    script.applyTo(server);
    if (!server.start(&error)) {
        err << "ks-standin: " << error << "\n";
        return 1;
    }
    if (options.http)
        out << "ks-standin: serving " << server.url() << " alias " << options.alias << Qt::endl;
    else
        out << "ks-standin: serving " << server.host() << ":" << server.port() << Qt::endl;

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
