#include "core/localization/translations.h"

#include <QCoreApplication>
#include <QTranslator>

static void initTranslationResources()
{
    Q_INIT_RESOURCE(translations);
}

namespace KS {

namespace {
bool reload(QTranslator* translator, const QString& path)
{
    if (!translator)
        return false;
    QCoreApplication::removeTranslator(translator);
    if (!translator->load(path))
        return false;
    QCoreApplication::installTranslator(translator);
    return true;
}
} // namespace

bool installTranslations(const QString& code, QTranslator* app, QTranslator* qt)
{
    initTranslationResources();
    const bool loaded = reload(app, QStringLiteral(":/translations/app_%1.qm").arg(code));
    reload(qt, QStringLiteral(":/qt/qtbase_%1.qm").arg(code));
    return loaded;
}

} // namespace KS
