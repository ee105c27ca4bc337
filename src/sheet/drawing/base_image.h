#pragma once

#include "sheet/drawing/base_drawing.h"

#include <QByteArray>
#include <QString>

#include <memory>

class QSvgRenderer;

namespace KS {

// A picture of a sheet.
class CBaseImage : public CBaseDrawing
{
public:
    explicit CBaseImage(CSheet* sheet) : CBaseDrawing(sheet) {}
    ~CBaseImage() override;

    // A new picture made by the target sheet's createDrawing, carrying this one's content.
    CBaseImage* cloneTo(CSheet* target) const;

    virtual QString imageFormat() const { return m_format; }
    // Held as vector data (EMF shown through SVG).
    virtual bool isVector() const { return m_vector; }
    // The picture's bytes as given, written back unchanged.
    virtual QByteArray imageData() const { return m_data; }
    // Keeps EMF bytes and converts them for display through the workbook
    // services; false, with nothing kept, when they are refused.
    virtual bool setImageData(const QByteArray& bytes);
    const std::shared_ptr<QSvgRenderer>& svgRenderer() const { return m_renderer; }

protected:
    // Copies what the picture carries into a picture of another sheet.
    virtual void copyContentTo(CBaseImage& target) const;

private:
    QByteArray m_data;
    QString m_format;
    bool m_vector = false;
    std::shared_ptr<QSvgRenderer> m_renderer;
};

} // namespace KS
