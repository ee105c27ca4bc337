#include "merge/review/resolution_method.h"

#include <QCoreApplication>

namespace KS {

QString resolutionMethodText(ResolutionMethod::Method method)
{
    const char* text = "Customize";
    switch (method) {
    case ResolutionMethod::Customize:
        break;
    case ResolutionMethod::AcceptLocal:
        text = "Accept local data";
        break;
    case ResolutionMethod::AcceptRemote:
        text = "Accept incoming data";
        break;
    case ResolutionMethod::AcceptNewResolveLocal:
        text = "Accept all new data, resolve conflicts using local data";
        break;
    case ResolutionMethod::AcceptNewResolveRemote:
        text = "Accept all new data, resolve conflicts using incoming data";
        break;
    case ResolutionMethod::Ignore:
        text = "Ignore";
        break;
    }
    return QCoreApplication::translate("KS::ResolutionMethod", text);
}

ResolutionMethod::Method resolutionMethodFromText(const QString& text)
{
    for (const auto method : {ResolutionMethod::AcceptLocal, ResolutionMethod::AcceptRemote,
                              ResolutionMethod::AcceptNewResolveLocal,
                              ResolutionMethod::AcceptNewResolveRemote, ResolutionMethod::Ignore}) {
        if (resolutionMethodText(method) == text)
            return method;
    }
    return ResolutionMethod::Customize;
}

void registerResolutionMethodType()
{
    static const int id = qRegisterMetaType<ResolutionMethod::Method>("KS::ResolutionMethod::Method");
    Q_UNUSED(id);
}

} // namespace KS
