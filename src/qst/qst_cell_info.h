#pragma once

#include "sheet/store/custom_cell_info.h"

#include <QImage>

namespace KS {

class CQstComponentDefinition;
class CQstPatternBuilder;

// What a questionnaire cell carries besides its content: the component it is
// bound to, the pattern whose lines hold it and the bytes of an attached file.
// The document owns the component and the sheet the pattern; the cell only
// points to them.
class CQstCellInfo : public CCustomCellInfo
{
public:
    CQstCellInfo() = default;
    explicit CQstCellInfo(CQstComponentDefinition* component) : m_component(component) {}

    int controlKind() const override;
    CCustomCellInfo* clone() const override;
    bool isAnswerCell() const override;
    bool defaultValue(CValue& value) const override;
    // Protected unless the component takes typing; without component as well.
    bool isLocked() const override;
    bool isExportable() const override;
    // A hyperlink cell leaves as a HYPERLINK formula to where its link leads.
    bool exportFormula(const CXLSXWriter* writer, const Cell& cell, QString& text) const override;
    // New bytes make the picture load again.
    void setData(const QByteArray& bytes) override;

    CQstComponentDefinition* component() const { return m_component; }
    void setComponent(CQstComponentDefinition* component) { m_component = component; }
    CQstPatternBuilder* pattern() const { return m_pattern; }
    void setPattern(CQstPatternBuilder* pattern) { m_pattern = pattern; }

    // The attached bytes decoded with the file name's suffix, once; stays null
    // when they do not decode.
    const QImage& loadImage(const QString& fileName);
    const QImage& picture() const { return m_picture; }

private:
    CQstComponentDefinition* m_component = nullptr;
    CQstPatternBuilder* m_pattern = nullptr;
    QImage m_picture;
};

} // namespace KS
