// A family registered with a class name that no row of the function table
// gives must stop the start-up loudly instead of leaving the function
// unsupported. The check runs the registration in a child process.
#include "sheet/calc/functions/math_functions.h"
#include "sheet/formula/function_registry.h"

#include <QCoreApplication>
#include <QProcess>
#include <cstdio>

using namespace KS;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (app.arguments().contains(QStringLiteral("--register"))) {
        CFunctionRegistry* registry = CFunctionRegistry::instance();
        registerFamily(*registry, 1, 1, {FamilyMember{"CFuncABSS", &makeTableFunction<CFuncABS>}});
        return 0;
    }
    QProcess child;
    child.start(app.applicationFilePath(), {QStringLiteral("--register")});
    if (!child.waitForFinished(600000))
        return 2;
    const QByteArray output = child.readAllStandardError();
    const bool loud = output.contains("No function class CFuncABS is registered for id 1");
    const bool stopped = child.exitStatus() == QProcess::CrashExit || child.exitCode() != 0;
    std::printf("%s", output.constData());
    return loud && stopped ? 0 : 1;
}
