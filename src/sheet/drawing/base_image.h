#pragma once

#include "sheet/drawing/base_drawing.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <functional>
#include <memory>

class QSvgRenderer;

namespace KS {

// A picture of a sheet: a raster image, or vector data (EMF shown through SVG).
class CBaseImage : public CBaseDrawing
{
public:
    explicit CBaseImage(CSheet* sheet) : CBaseDrawing(sheet) {}
    ~CBaseImage() override;

    void paint(QPainter* painter, const QRect& target) override;

    // Stores a raster image; the picture stops being vector data.
    virtual void setImage(const QImage& image, const QString& format);
    virtual const QImage& image() const { return m_image; }
    virtual const QString& imageFormat() const { return m_format; }
    virtual bool isVector() const { return m_vector; }
    // The picture's bytes as given, written back unchanged.
    virtual const QByteArray& imageData() const { return m_data; }
    // Keeps EMF bytes and converts them for display through the installed
    // converter. False when they cannot be shown: the bytes are still kept for
    // saving and a placeholder is painted.
    virtual bool setImageData(const QByteArray& bytes);

    // EMF bytes into an SVG document, false when refused; the workbook installs
    // the one of its services at start-up, none leaves EMF pictures unshown.
    using EmfConverter = std::function<bool(const QByteArray& emf, QByteArray* svg)>;
    static void setEmfConverter(const EmfConverter& convert);

    // A new picture made by the target sheet's createDrawing, carrying this one's content.
    CBaseImage* cloneTo(CSheet* target) const;
    CBaseImage* clone(CSheet* sheet) const override { return cloneTo(sheet); }
    const std::shared_ptr<QSvgRenderer>& svgRenderer() const { return m_renderer; }
    // Bytes are kept that could not be shown.
    bool showsPlaceholder() const { return !m_vector && m_image.isNull() && !m_data.isEmpty(); }

protected:
    // Copies what the picture carries into a picture of another sheet.
    virtual void copyContentTo(CBaseImage& target) const;

private:
    QImage m_image;
    std::shared_ptr<QSvgRenderer> m_renderer;
    QByteArray m_data;
    QString m_format;
    bool m_vector = false;
};

} // namespace KS
