#include "answer/credentials_dialog.h"
#include "app/ks_application.h"
#include "app/ks_main_window.h"
#include "office/office.h"
#include "protocol/instances/ks_instance.h"

#include <QStyleFactory>

int main(int argc, char* argv[])
{
    QCoreApplication::setOrganizationName(QStringLiteral("Ferlon"));
    QCoreApplication::setOrganizationDomain(QStringLiteral("ferlon.com"));
    QCoreApplication::setApplicationName(QStringLiteral("ksanswer"));
    QCoreApplication::setAttribute(Qt::AA_DisableWindowContextHelpButton);
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);

    KS::registerInstanceMetaTypes();
    KS::installOfficeServices();

    KS::KsApplication app(argc, argv);
    KS::installCredentialsDialog();
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("fusion")));

    KsMainWindow window(app.errorManager());
    window.show();
    return app.exec();
}
