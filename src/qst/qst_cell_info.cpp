/*
 * Answers the questions asked of a cell from its component, with fixed answers when there is none:
 * kind 0, no answer cell, no default, locked, exported.
 */
#include "qst/qst_cell_info.h"

#include "qst/components/component_definition.h"
#include "qst/images/image_decode.h"

#include <QFileInfo>

namespace KS {

int CQstCellInfo::controlKind() const
{
    return m_component ? m_component->kind() : 0;
}

CCustomCellInfo* CQstCellInfo::clone() const
{
    // The copy shares the component and pattern pointers and takes the bytes, but not the decoded
    // picture, which it loads itself when asked.
    auto* copy = new CQstCellInfo(m_component);
    copy->m_pattern = m_pattern;
    copy->CCustomCellInfo::setData(data());
    return copy;
}

bool CQstCellInfo::isAnswerCell() const
{
    return m_component && !m_component->isOutputOnly();
}

bool CQstCellInfo::defaultValue(CValue& value) const
{
    const CValue* v = m_component ? m_component->defaultValue() : nullptr;
    if (!v)
        return false;
    value = *v;
    return true;
}

bool CQstCellInfo::isLocked() const
{
    return !m_component || !m_component->isEditable();
}

bool CQstCellInfo::isExportable() const
{
    return !m_component || !m_component->isNotExported();
}

void CQstCellInfo::setData(const QByteArray& bytes)
{
    CCustomCellInfo::setData(bytes);
    // loadImage hands back a picture it already holds, so the old one must go along with the old
    // bytes.
    m_picture = QImage();
}

const QImage& CQstCellInfo::loadImage(const QString& fileName)
{
    if (!m_picture.isNull() || data().isEmpty() || fileName.isEmpty())
        return m_picture;
    const QByteArray format = QFileInfo(fileName).suffix().toLocal8Bit();
    decodeImageChecked(data(), format, m_picture);
    return m_picture;
}

} // namespace KS
