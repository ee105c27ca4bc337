#include "core/ui/safe_text_document.h"

#include <QTextEdit>
#include <QUrl>

namespace KSUI {

bool SafeTextDocument::isAllowed(const QUrl& name)
{
    const QString scheme = name.scheme().toLower();
    if (scheme == QLatin1String("qrc") || scheme == QLatin1String("data"))
        return true;
    return scheme.isEmpty() && name.path().startsWith(QLatin1String(":/"));
}

QVariant SafeTextDocument::loadResource(int type, const QUrl& name)
{
    if (!isAllowed(name))
        return QVariant();
    return QTextDocument::loadResource(type, name);
}

void useSafeDocument(QTextEdit* edit)
{
    auto* document = new SafeTextDocument(edit);
    document->setDefaultFont(edit->font());
    edit->setDocument(document);
}

} // namespace KSUI
