#pragma once

#include "core/xml/sax_reader.h"
#include "sheet/io/cell_comment.h"
#include "sheet/value/cell_address.h"

#include <QByteArray>
#include <QHash>
#include <QVector>

#include <vector>

class QuaZip;

namespace KS {

class CXmlWriter;

using CommentTexts = QHash<CellAddress, std::vector<CommentRun>>;
using CommentShapes = QHash<CellAddress, CommentShape>;

// Reads the "comment" elements of a worksheet's comments part into runs by cell.
class CSAXCommentTextReader : public CMixedSAXParser<int>
{
public:
    CSAXCommentTextReader(CommentTexts* result, const QVector<QColor>* palette, const QVector<QColor>* theme);

protected:
    void startElement(CSAXElement& element, bool& collect) override;
    void endElement(CSAXElement& element) override;

private:
    CommentRun readProperties(const CSAXElement& rPr) const;

    CommentTexts* m_result;
    const QVector<QColor>* m_palette;
    const QVector<QColor>* m_theme;
};

// Reads the note shapes of a worksheet's VML drawing: box, colour, alignment by cell.
class CSAXCommentShapeReader : public CMixedSAXParser<int>
{
public:
    CSAXCommentShapeReader(CommentShapes* result, const QVector<QColor>* palette);

protected:
    void startElement(CSAXElement& element, bool& collect) override;
    void endElement(CSAXElement& element) override;

private:
    CommentShapes* m_result;
    const QVector<QColor>* m_palette;
};

// 0, or the parse code: 1 absent, 2 cannot be opened, 3 malformed.
int readCommentTexts(QuaZip* zip, const QString& partName, CommentTexts& result,
                     const QVector<QColor>& palette, const QVector<QColor>& theme);
// Always 0: a missing or broken drawing gives fewer shapes.
int readCommentShapes(QuaZip* zip, const QString& partName, CommentShapes& result,
                      const QVector<QColor>& palette);

// The "text" element of a comment, run by run.
void writeCommentText(CXmlWriter& writer, const CellComment& comment);

class CSheet;

// The comments part and the VML drawing of a sheet's comments, as the writer
// stores them ("xl/comments%1.xml", "xl/drawings/vmlDrawing%1.vml"); shapes are
// numbered from 1025, comments go column by column. False when the sheet has none.
bool writeSheetComments(const CSheet& sheet, QByteArray& commentsPart, QByteArray& drawingPart);

// The legacy VML drawing of a sheet's comments, built shape by shape.
class CVmlCommentDrawing
{
public:
    CVmlCommentDrawing();
    void appendShape(int number, CellAddress address, const CellComment& comment);
    // Closes the document once; later calls give the same bytes.
    QByteArray finish();

    QByteArray data;
    bool open = true;
};

} // namespace KS
