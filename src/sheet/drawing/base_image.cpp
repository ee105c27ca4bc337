#include "sheet/drawing/base_image.h"

#include "sheet/workbook/sheet.h"
#include "sheet/workbook/workbook.h"

#include <QSvgRenderer>

namespace KS {

CBaseImage::~CBaseImage() = default;

CBaseImage* CBaseImage::cloneTo(CSheet* target) const
{
    CBaseImage* copy = target->createDrawing();
    copyContentTo(*copy);
    return copy;
}

void CBaseImage::copyContentTo(CBaseImage& target) const
{
    target.m_data = m_data;
    target.m_format = m_format;
    target.m_vector = m_vector;
    target.m_renderer = m_renderer;
}

bool CBaseImage::setImageData(const QByteArray& bytes)
{
    m_data = bytes;
    QByteArray svg;
    const auto& convert = CWorkbook::services().emfToSvg;
    if (convert && convert(bytes, &svg)) {
        auto renderer = std::make_shared<QSvgRenderer>();
        if (renderer->load(svg)) {
            m_renderer = std::move(renderer);
            m_format = QStringLiteral("emf");
            m_vector = true;
            return true;
        }
    }
    m_data.clear();
    m_renderer.reset();
    m_vector = false;
    return false;
}

} // namespace KS
