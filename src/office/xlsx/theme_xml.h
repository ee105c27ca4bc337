#pragma once

#include "core/xml/sax_reader.h"

#include <QByteArray>
#include <QColor>
#include <QVector>

namespace KS {

class CWorkbook;

// Reads the colour scheme of a theme part: the twelve SpreadsheetML theme
// colours (lt1, dk1, lt2, dk2, accent1-6, hlink, folHlink) by position, and the
// workbook's sixteen DrawingML theme slots by name. Stops after themeElements.
class CSAXThemeReader : public CMixedSAXParser<int>
{
public:
    CSAXThemeReader(QVector<QColor>* colors, CWorkbook* workbook);

    void readColorScheme(const CSAXElement& themeElements);

protected:
    void startElement(CSAXElement& element, bool& collect) override;
    void endElement(CSAXElement& element) override;

private:
    QVector<QColor>* m_colors;
    CWorkbook* m_workbook;
};

// 0, or 3 for malformed XML. `themeColors` gets twelve entries, black until read.
int readThemeColors(QVector<QColor>& themeColors, const QByteArray& bytes, CWorkbook* workbook);

// The palette pass over a styles part: indexedColors entries 8 to 63 replace the
// palette's (entry k holds index k + 8). Stops after indexedColors.
class CSAXPaletteReader : public CMixedSAXParser<int>
{
public:
    CSAXPaletteReader(QVector<QColor>* palette, const QVector<QColor>* theme);

protected:
    void startElement(CSAXElement& element, bool& collect) override;
    void endElement(CSAXElement& element) override;

private:
    QVector<QColor>* m_palette;
    const QVector<QColor>* m_theme;
};

} // namespace KS
