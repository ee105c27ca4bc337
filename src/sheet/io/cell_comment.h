#pragma once

#include <QByteArray>
#include <QColor>
#include <QRect>
#include <QString>

#include <memory>
#include <unordered_set>
#include <vector>

namespace KS {

class CSAXElement;

// One formatted piece of comment text.
struct CommentRun
{
    enum Flag
    {
        Bold = 0x1,
        Italic = 0x2,
        Underline = 0x4,
        StrikeOut = 0x8,
    };

    QString text;
    int flags = 0;
    QString fontFamily;  // empty: the run names no font
    double fontSize = 0; // points; 0: none given
    QColor color;        // invalid: none given

    // The HTML of the run showing `text`; text and font name are escaped.
    QString toHtml(const QString& text) const;
};

// The box of a comment, in hundredths of a point; alignment as Qt flags.
struct CommentShape
{
    QRect rect;
    QRect inset; // null: none
    QColor fillColor;
    int alignment = 0;
};

// The comment of one or more cells. Records are pooled by the workbook and
// never changed once pooled.
struct CellComment
{
    QRect rect;
    QRect inset;
    QColor fillColor;
    int alignment = 0;
    QString html;
    std::vector<CommentRun> runs;

    // Rebuilds `html` from the runs and the alignment.
    void buildHtml();
    QString popupStyleSheet() const;
    // The box's size in screen pixels, at (0, 0).
    QRect pixelSize() const;

    // A comment of a questionnaire package: the element's colour, alpha and boxes
    // ("r", "m" in pixels at `packageDpi`) and the RTF document's runs.
    static CellComment readFromPackage(const CSAXElement& element, const QByteArray& rtf, int packageDpi);

    bool operator==(const CellComment& other) const;
};

uint qHash(const CellComment& comment, uint seed = 0);

// The workbook's shared comment records: equal records (same HTML, boxes and
// colour) are stored once.
class CommentPool
{
public:
    CommentPool();
    CommentPool(const CommentPool&) = delete;
    CommentPool& operator=(const CommentPool&) = delete;

    // Takes the record's html and runs; gives the pooled equal record.
    const CellComment* intern(CellComment&& comment);
    void clear() { m_records.clear(); }
    int size() const { return int(m_records.size()); }

private:
    struct Hash
    {
        size_t operator()(const std::unique_ptr<CellComment>& c) const { return qHash(*c, 0); }
    };
    struct Equal
    {
        bool operator()(const std::unique_ptr<CellComment>& a, const std::unique_ptr<CellComment>& b) const
        {
            return *a == *b;
        }
    };
    std::unordered_set<std::unique_ptr<CellComment>, Hash, Equal> m_records;
};

} // namespace KS
