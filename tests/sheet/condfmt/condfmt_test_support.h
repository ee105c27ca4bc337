#pragma once

#include "core/localization/localization.h"
#include "sheet/condfmt/mfc_color_scale.h"
#include "sheet/condfmt/mfc_icon_set.h"
#include "sheet/condfmt/sheet_conditional_formats.h"
#include "sheet/io/color_reference.h"
#include "sheet/workbook/sheet.h"
#include "sheet/workbook/workbook.h"

#include "sheet/a1_test_refs.h"
#include "support/xml_tree.h"

#include <QStringList>

namespace CondfmtTest {

inline void put(KS::CSheet* sheet, const QString& cell, const QString& input)
{
    const KS::CellAddress at = cellAt(cell);
    sheet->setCellInput(input, KS::cellColumn(at), KS::cellRow(at));
}

// Numbers down column A from A1.
inline void fillColumnA(KS::CSheet* sheet, const QList<double>& numbers)
{
    for (int i = 0; i < numbers.size(); ++i)
        sheet->setCellInput(QString::number(numbers[i]), 1, i + 1);
}

// One conditionalFormatting element read into the sheet; the reader's error
// text, empty when it was taken.
inline QString readBlock(KS::CSheet* sheet, const QByteArray& xml, bool x14 = false,
                         const std::vector<KS::CDifferentialStyle>& dxfs = {})
{
    std::unique_ptr<KS::CSAXElement> tree = KSTest::parseTree(xml);
    QString error;
    const bool ok = sheet->conditionalFormats().readConditionalFormatting(
        *tree, x14, dxfs, KS::defaultIndexedPalette(), {}, error);
    return ok ? QString() : (error.isEmpty() ? QStringLiteral("(refused)") : error);
}

inline KS::Cell cellOf(KS::CSheet* sheet, const QString& a1)
{
    return KS::Cell{sheet, cellAt(a1)};
}

// A dxf that sets the font colour, the fill colour, or both.
inline KS::CDifferentialStyle dxfWith(const QColor& font, const QColor& fill)
{
    KS::CDifferentialStyle dxf;
    if (font.isValid()) {
        dxf.fontColor = font;
        dxf.mask |= KS::DxfFontColor;
    }
    if (fill.isValid()) {
        dxf.fillColor = fill;
        dxf.mask |= KS::DxfFillColor;
    }
    return dxf;
}

} // namespace CondfmtTest
