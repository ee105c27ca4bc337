#include "core/ui/text/layout_bound.h"

#include <QTextDocument>

namespace KSUI {

QString layoutBoundedHtml(const QString& html)
{
    return html;
}

void boundLayout(QTextDocument& document)
{
    Q_UNUSED(document);
}

} // namespace KSUI
