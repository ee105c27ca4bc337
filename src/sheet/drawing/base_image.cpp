/*
 * Keeps a sheet picture as a raster image or as EMF bytes and draws it. One converter, shared by
 * all pictures, turns EMF into SVG for a renderer to load. If either step fails the bytes remain,
 * and paint draws a crossed frame when there is no raster image to show.
 */
#include "sheet/drawing/base_image.h"

#include <QPainter>
#include <QSvgRenderer>

namespace KS {

namespace {

CBaseImage::EmfConverter& installedEmfConverter()
{
    // Created on the first call and empty until one is installed; setImageData tests for that,
    // since calling an empty std::function throws.
    static CBaseImage::EmfConverter convert;
    return convert;
}

} // namespace

CBaseImage::~CBaseImage() = default;

void CBaseImage::setEmfConverter(const EmfConverter& convert)
{
    installedEmfConverter() = convert;
}

void CBaseImage::copyContentTo(CBaseImage& target) const
{
    target.m_image = m_image;
    target.m_data = m_data;
    target.m_format = m_format;
    target.m_vector = m_vector;
    // Both pictures share one renderer. The setters swap the pointer and leave the renderer itself
    // alone, so changing one picture does not affect the other.
    target.m_renderer = m_renderer;
}

void CBaseImage::paint(QPainter* painter, const QRect& target)
{
    if (!painter)
        return;
    const bool smooth = painter->testRenderHint(QPainter::SmoothPixmapTransform);
    painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    if (m_renderer) {
        m_renderer->render(painter, QRectF(target));
    } else if (showsPlaceholder()) {
        // Bytes that could not be shown: a crossed frame marks where the picture is.
        painter->save();
        // Width 0 gives a cosmetic pen, one pixel wide whatever the painter's scale.
        painter->setPen(QPen(Qt::gray, 0));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(target);
        painter->drawLine(target.topLeft(), target.bottomRight());
        painter->drawLine(target.topRight(), target.bottomLeft());
        painter->restore();
    } else {
        const QImage& picture = image();
        painter->drawImage(target, picture, QRect(0, 0, picture.width(), picture.height()));
    }
    painter->setRenderHint(QPainter::SmoothPixmapTransform, smooth);
}

void CBaseImage::setImage(const QImage& image, const QString& format)
{
    m_image = image;
    m_format = format.toLower();
    // paint tries the renderer first, so one left over would be drawn instead of the new image.
    m_renderer.reset();
    m_vector = false;
}

bool CBaseImage::setImageData(const QByteArray& bytes)
{
    m_data = bytes;
    m_format = QStringLiteral("emf");
    QByteArray svg;
    const EmfConverter& convert = installedEmfConverter();
    if (convert && convert(bytes, &svg)) {
        auto renderer = std::make_shared<QSvgRenderer>();
        if (renderer->load(svg)) {
            m_renderer = std::move(renderer);
            m_vector = true;
            return true;
        }
    }
    // The bytes stay so that a save writes the picture back unchanged.
    m_renderer.reset();
    m_vector = false;
    return false;
}

} // namespace KS
