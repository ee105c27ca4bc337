/*
 * Translates between two pasteboard flavour names and the one MIME name for an embedded workbook.
 * mimeFor remembers the flavour it last recognised, and flavorFor answers with that one, or with
 * kEmbedSource before any was seen.
 */
#include "sheet/clipboard/excel_mime.h"

#include "sheet/clipboard/clipboard_formats.h"

namespace KS {

const QString CExcelMime::kEmbedSource = QStringLiteral("com.microsoft.Embed-Source");
const QString CExcelMime::kDynamicType =
    QStringLiteral("dyn.ah62d4qmxhk4d425try1g44pdsm11g55gsu1en5pcqzwc4y5tsz3gg3k");

bool CExcelMime::canConvert(const QString& mime, const QString& flavor)
{
    // Asking has an effect: a recognised flavour becomes the one flavorFor returns.
    return mimeFor(flavor) == mime;
}

QString CExcelMime::mimeFor(const QString& flavor)
{
    if (flavor == kEmbedSource) {
        m_flavor = 0;
        return mimeExcelEmbed;
    }
    if (flavor == kDynamicType) {
        m_flavor = 1;
        return mimeExcelEmbed;
    }
    return QString();
}

QString CExcelMime::flavorFor(const QString& mime) const
{
    if (mime != mimeExcelEmbed)
        return QString();
    return m_flavor == 1 ? kDynamicType : kEmbedSource;
}

QByteArray CExcelMime::convertToMime(const QString&, const QList<QByteArray>& data, const QString&) const
{
    QByteArray all;
    for (const QByteArray& chunk : data)
        all.append(chunk);
    return all;
}

QList<QByteArray> CExcelMime::convertFromMime(const QString&, const QByteArray&, const QString&) const
{
    // Conversion goes one way: nothing is offered back to the pasteboard.
    return {};
}

} // namespace KS
