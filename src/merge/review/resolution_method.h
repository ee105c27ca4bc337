#pragma once

#include <QMetaType>
#include <QString>

namespace KS {

namespace ResolutionMethod {
// How a reviewed pattern's undecided lines are settled.
enum Method : qint32
{
    Customize = 0,
    AcceptLocal = 1,
    AcceptRemote = 2,
    AcceptNewResolveLocal = 3,
    AcceptNewResolveRemote = 4,
    Ignore = 5,
};
} // namespace ResolutionMethod

QString resolutionMethodText(ResolutionMethod::Method method);
// The method whose text this is; Customize for any other text.
ResolutionMethod::Method resolutionMethodFromText(const QString& text);
// Registers the method type under its qualified name so that it travels in a QVariant.
void registerResolutionMethodType();

} // namespace KS

Q_DECLARE_METATYPE(KS::ResolutionMethod::Method)
