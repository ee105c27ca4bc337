#include "admin/templates/template_preview.h"

#include <QBuffer>
#include <QByteArray>

namespace KS {

namespace {
TemplatePreviewRenderer& renderer()
{
    static TemplatePreviewRenderer installed;
    return installed;
}
} // namespace

void setTemplatePreviewRenderer(TemplatePreviewRenderer renderer_)
{
    renderer() = std::move(renderer_);
}

QByteArray renderTemplatePreview(const QString& path, const QSize& size, QWidget* parent)
{
    if (path.isEmpty() || !renderer())
        return QByteArray();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly))
        return QByteArray();
    // A renderer that failed may have written part of a picture: send none.
    if (!renderer()(&buffer, "JPG", path, size, parent))
        return QByteArray();
    return bytes;
}

} // namespace KS
