/*
 * Maps the resolution methods to translated texts and back, and registers the enum with Qt's
 * meta-type system. The way back compares translated texts, so a text is recognised only while the
 * language it was made in is still active.
 */
#include "merge/review/resolution_method.h"

#include <QCoreApplication>

namespace KS {

QString resolutionMethodText(ResolutionMethod::Method method)
{
    // Customize's text is also the start value, so a number outside the enum reads as Customize.
    // The macro only marks the literals for translation; the lookup happens in translate() at the
    // end.
    const char* text = QT_TRANSLATE_NOOP("KS::ResolutionMethod", "Customize");
    switch (method) {
    case ResolutionMethod::Customize:
        break;
    case ResolutionMethod::AcceptLocal:
        text = QT_TRANSLATE_NOOP("KS::ResolutionMethod", "Accept local data");
        break;
    case ResolutionMethod::AcceptRemote:
        text = QT_TRANSLATE_NOOP("KS::ResolutionMethod", "Accept incoming data");
        break;
    case ResolutionMethod::AcceptNewResolveLocal:
        text = QT_TRANSLATE_NOOP("KS::ResolutionMethod",
                                 "Accept all new data, resolve conflicts using local data");
        break;
    case ResolutionMethod::AcceptNewResolveRemote:
        text = QT_TRANSLATE_NOOP("KS::ResolutionMethod",
                                 "Accept all new data, resolve conflicts using incoming data");
        break;
    case ResolutionMethod::Ignore:
        text = QT_TRANSLATE_NOOP("KS::ResolutionMethod", "Ignore");
        break;
    }
    return QCoreApplication::translate("KS::ResolutionMethod", text);
}

ResolutionMethod::Method resolutionMethodFromText(const QString& text)
{
    // Customize is not in the list because the fallback below returns it anyway.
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
    // The static runs the registration once, however many models are built.
    static const int id = qRegisterMetaType<ResolutionMethod::Method>("KS::ResolutionMethod::Method");
    Q_UNUSED(id);
}

} // namespace KS
