#pragma once

#include "qst/package/qst_reader.h"

#include <QSet>

#include <memory>

namespace KS {

class CQstSheet;
class CHeaderModel;
class CFormula;
struct Cell;
struct DrawingAnchor;

using QstSheetReaderState = int;

// "sheets/sheet%1.xml" in definitions mode, "answers/sheets/sheet%1.xml" in
// answers mode (the view and conditional formats only).
class CSAXQstSheetReader : public CQstPartParser<QstSheetReaderState>
{
public:
    CSAXQstSheetReader(CQstSheet* sheet, CQstReader* reader, bool answersMode);

    // Reads the bytes into the sheet; a load result (4 for malformed XML), which
    // the package reader does not look at.
    static int readSheet(CQstSheet* sheet, CQstReader* reader, const QByteArray& bytes, bool answersMode);
    // "a..b" or "a" (0-based); false when neither.
    static bool parseSpan(const QString& text, int& first, int& last);

protected:
    void startElement(CSAXElement& element, bool& collect) override;
    void endElement(CSAXElement& element) override;

private:
    void readView(const CSAXElement& element);
    void readHeader(const CSAXElement& element, CHeaderModel& header, bool allowResize, int lastIndex);
    void readRow(const CSAXElement& element);
    void readCell(const CSAXElement& element, int row);
    void readMerges(const CSAXElement& element);
    void readHyperlink(const CSAXElement& element);
    void readConstraint(const CSAXElement& element);
    void readDataSource(const CSAXElement& element);
    void readConditionings(const CSAXElement& conds, const Cell& cell);
    // The anchor cell named by "c"; false when it is no cell reference.
    bool anchorCell(const CSAXElement& element, Cell& cell) const;
    std::unique_ptr<CFormula> compileLoose(const QString& text) const;
    void readConditionalFormatting(const CSAXElement& element, bool x14);
    void readPictures(const CSAXElement& element);
    void readCharts(const CSAXElement& element);
    void readPivotTables(const CSAXElement& element);
    // False, with a WARN line, when the element is missing or places nothing inside the grid.
    bool readAnchor(const CSAXElement* element, DrawingAnchor& anchor);
    void closeSheet();
    QString partName() const;

    CQstSheet* m_sheet;
    CQstReader* m_reader;
    bool m_answersMode;
    bool m_cellRulesSeen = false;
};

} // namespace KS
