/*
 * Shorthand builders for tests that need comment records: the first fills a single text run, the
 * second collects runs into a whole record with a fixed box and fill and generates its HTML.
 */
#pragma once

// Comment records as the comment tests build them.
#include "sheet/io/cell_comment.h"

#include <QColor>
#include <QRect>
#include <QString>

#include <utility>
#include <vector>

namespace KSTest {

inline KS::CommentRun run(const QString& text, int flags = 0, const QString& font = QString(),
                          double size = 0, const QColor& colour = QColor())
{
    KS::CommentRun r;
    r.text = text;
    r.flags = flags;
    r.fontFamily = font;
    r.fontSize = size;
    r.color = colour;
    return r;
}

inline KS::CellComment comment(std::vector<KS::CommentRun> runs, int alignment = 0)
{
    KS::CellComment c;
    c.runs = std::move(runs);
    c.alignment = alignment;
    // Corners are inclusive, in hundredths of a point: 16724 - 5925 + 1 = 10800, so 108 points
    // wide, and 6074 - 150 + 1 = 5925, so 59.25 high.
    c.rect = QRect(QPoint(5925, 150), QPoint(16724, 6074));
    c.fillColor = QColor(QStringLiteral("#ffffe1"));
    // Comes last because the HTML depends on the runs and the alignment set above.
    c.buildHtml();
    return c;
}

} // namespace KSTest
