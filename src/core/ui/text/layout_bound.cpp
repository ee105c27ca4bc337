#include "core/ui/text/layout_bound.h"

#include "core/ui/safe_text_document.h"
#include "core/ui/text/display_mark.h"
#include "core/ui/text/html_cost.h"
#include "core/ui/text/html_plain_text.h"

#include <QBrush>
#include <QHash>
#include <QSet>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <vector>

namespace KSUI {

using namespace LayoutBound;

namespace {

// What Qt gives each level of indent.
constexpr double kIndentWidth = 40;
// The widest a character is drawn, and the highest a line, in its font's size.
constexpr double kMaxAdvance = 2;
constexpr double kLineHeight = 1.5;
// A side given alone draws a picture at most this many times as long the other way.
constexpr double kPictureSide = SafeTextDocument::kMaxImageSide;
constexpr double kMaxDrawnSide = SafeTextDocument::kMaxDrawnSide;
// What one row of a table adds, whatever its cells say: Qt draws the table's
// border around every cell as well as its own, each cell padded on both sides,
// and the spacing between rows.
constexpr double kRowFrame = 2 * 2 * kMaxBorder + 2 * kMaxCellPadding + kMaxCellPadding;

enum class Outcome
{
    Kept,
    Bounded,
    Plain
};

// A document that loads nothing while it is bounded.
class ReadingDocument : public QTextDocument
{
protected:
    QVariant loadResource(int, const QUrl&) override { return QVariant(); }
};

QVariant clamped(const QVariant& value, double low, double high)
{
    const double v = value.toDouble();
    if (v >= low && v <= high)
        return value;
    return QVariant(!(v >= low) ? low : high);
}

QVariant clampedInt(const QVariant& value, int low, int high)
{
    const int v = value.toInt();
    return v >= low && v <= high ? value : QVariant(std::clamp(v, low, high));
}

// A brush the editor writes: one colour, or none.
QVariant colour(const QVariant& value)
{
    if (value.userType() != QMetaType::QBrush)
        return QVariant();
    const QBrush brush = value.value<QBrush>();
    if (brush.style() == Qt::NoBrush || brush.style() == Qt::SolidPattern)
        return value;
    return QVariant(QBrush(brush.color()));
}

// A width within the view: in per cent, or in pixels up to kMaxWidth.
QTextLength widthWithinView(const QTextLength& length)
{
    const double value = length.rawValue();
    switch (length.type()) {
    case QTextLength::VariableLength:
        return length;
    case QTextLength::PercentageLength:
        return QTextLength(length.type(), value >= 0 ? std::min(value, 100.0) : 0);
    case QTextLength::FixedLength:
        break;
    }
    return QTextLength(length.type(), value >= 0 ? std::min(value, kMaxWidth) : 0);
}

QVariant keptWidth(const QVariant& value)
{
    if (value.userType() != qMetaTypeId<QTextLength>())
        return QVariant();
    const QTextLength length = value.value<QTextLength>();
    const QTextLength kept = widthWithinView(length);
    return kept == length ? value : QVariant::fromValue(kept);
}

QString markerText(const QString& text)
{
    if (text.size() <= kMaxMarkerText)
        return text;
    // Never half of a pair of surrogates.
    const int cut = text.at(kMaxMarkerText - 1).isHighSurrogate() ? kMaxMarkerText - 1 : kMaxMarkerText;
    return text.left(cut);
}

// The value of `property` the bound keeps, at most the editor's range; an
// invalid value for a property it drops. Whatever is not named here is
// dropped: what is kept is what the height below counts.
QVariant keptValue(int property, const QVariant& value)
{
    switch (property) {
    // The document's structure: which list, table or picture a text belongs to.
    case QTextFormat::ObjectIndex:
    case QTextFormat::ObjectType:
    case QTextFormat::TableColumns:
    case QTextFormat::TableCellRowSpan:
    case QTextFormat::TableCellColumnSpan:
    case QTextFormat::TableHeaderRowCount:
        return value;
    // Drawn within what each character and line is counted at (twice its
    // font's size wide, half again as high), or taking no room at all.
    case QTextFormat::LayoutDirection:
    case QTextFormat::BlockAlignment:
    case QTextFormat::HeadingLevel:
    case QTextFormat::FontFamily:
    case QTextFormat::FontFamilies:
    case QTextFormat::FontFixedPitch:
    case QTextFormat::FontItalic:
    case QTextFormat::FontUnderline:
    case QTextFormat::TextUnderlineStyle:
    case QTextFormat::TextUnderlineColor:
    case QTextFormat::FontStrikeOut:
    case QTextFormat::IsAnchor:
    case QTextFormat::AnchorHref:
    case QTextFormat::AnchorName:
    case QTextFormat::FrameBorderStyle:
    case QTextFormat::TableBorderCollapse:
    case QTextFormat::TableCellTopBorderStyle:
    case QTextFormat::TableCellBottomBorderStyle:
    case QTextFormat::TableCellLeftBorderStyle:
    case QTextFormat::TableCellRightBorderStyle:
    case QTextFormat::ImageName:
    case QTextFormat::ImageWidth:
    case QTextFormat::ImageHeight:
    case QTextFormat::ImageTitle:
    case QTextFormat::ImageAltText:
    case QTextFormat::ImageQuality:
        return value;
    // Sub- and superscript, and where a picture or a cell sits in its line or
    // row: within the height of the largest font or picture there.
    case QTextFormat::TextVerticalAlignment:
        return value;
    case QTextFormat::FontWeight:
        return clampedInt(value, 0, 99);
    case QTextFormat::BackgroundBrush:
    case QTextFormat::ForegroundBrush:
    case QTextFormat::FrameBorderBrush:
    case QTextFormat::TableCellTopBorderBrush:
    case QTextFormat::TableCellBottomBorderBrush:
    case QTextFormat::TableCellLeftBorderBrush:
    case QTextFormat::TableCellRightBorderBrush:
        return colour(value);
    // Each line counted at its largest font, each step by name at 1.5 times.
    case QTextFormat::FontPointSize:
        return clamped(value, kMinFontPoints, kMaxFontPoints);
    case QTextFormat::FontPixelSize:
        return clampedInt(value, kMinFontPixels, kMaxFontPixels);
    case QTextFormat::FontSizeAdjustment:
        return clampedInt(value, kMinSizeAdjustment, kMaxSizeAdjustment);
    // Counted in full, never collapsed; across, they narrow the lines counted.
    case QTextFormat::BlockTopMargin:
    case QTextFormat::BlockBottomMargin:
    case QTextFormat::BlockLeftMargin:
    case QTextFormat::BlockRightMargin:
    case QTextFormat::TextIndent:
    case QTextFormat::FrameMargin:
    case QTextFormat::FrameTopMargin:
    case QTextFormat::FrameBottomMargin:
    case QTextFormat::FrameLeftMargin:
    case QTextFormat::FrameRightMargin:
        return clamped(value, 0, kMaxMargin);
    // Each level narrows the lines counted by what Qt gives it.
    case QTextFormat::BlockIndent:
    case QTextFormat::ListIndent:
        return clampedInt(value, 0, kMaxListDepth);
    case QTextFormat::ListStyle:
        return clampedInt(value, QTextListFormat::ListUpperRoman, QTextListFormat::ListStyleUndefined);
    // Drawn beside the item, in its indent: a few characters, as the editor's.
    case QTextFormat::ListNumberPrefix:
    case QTextFormat::ListNumberSuffix:
        return value.toString().size() <= kMaxMarkerText ? value : QVariant(markerText(value.toString()));
    // A table's border is drawn around every cell too: each row is counted
    // with kMaxBorder on both sides of it, twice.
    case QTextFormat::FrameBorder:
    case QTextFormat::TableCellTopBorder:
    case QTextFormat::TableCellBottomBorder:
    case QTextFormat::TableCellLeftBorder:
    case QTextFormat::TableCellRightBorder:
        return clamped(value, 0, kMaxBorder);
    // Each row counted with kMaxCellPadding above and below, and between rows.
    case QTextFormat::FramePadding:
    case QTextFormat::TableCellSpacing:
    case QTextFormat::TableCellPadding:
    case QTextFormat::TableCellTopPadding:
    case QTextFormat::TableCellBottomPadding:
    case QTextFormat::TableCellLeftPadding:
    case QTextFormat::TableCellRightPadding:
        return clamped(value, 0, kMaxCellPadding);
    // Widths decide only how lines wrap: in a table, a line is counted for
    // each character, however narrow its column.
    case QTextFormat::FrameWidth:
    case QTextFormat::BlockTrailingHorizontalRulerWidth:
        return keptWidth(value);
    case QTextFormat::TableColumnWidthConstraints: {
        const QVector<QTextLength> widths = value.value<QVector<QTextLength>>();
        QVector<QTextLength> kept = widths;
        for (QTextLength& width : kept)
            width = widthWithinView(width);
        return kept == widths ? value : QVariant::fromValue(kept);
    }
    // A frame's height is left to its content; a float, to the flow.
    case QTextFormat::FrameHeight:
        return value.value<QTextLength>().type() == QTextLength::VariableLength ? value : QVariant();
    case QTextFormat::CssFloat:
        return value.toInt() == QTextFrameFormat::InFlow ? value : QVariant();
    default:
        return QVariant();
    }
}

// The format with only what the bound keeps; `changed` when that is not all of it.
template <class Format> Format keptFormat(const Format& format, bool* changed)
{
    // A copy, so that a format's own defaults (a frame's border brush) are
    // not added where the text did not have them.
    Format kept = format;
    const QMap<int, QVariant> properties = format.properties();
    for (auto it = properties.cbegin(); it != properties.cend(); ++it) {
        if (it.key() == QTextFormat::LineHeight || it.key() == QTextFormat::LineHeightType)
            continue;
        const QVariant value = keptValue(it.key(), it.value());
        if (!value.isValid()) {
            kept.clearProperty(it.key());
            *changed = true;
        } else if (value.constData() != it.value().constData() && value != it.value()) {
            kept.setProperty(it.key(), value);
            *changed = true;
        }
    }
    // A line height in proportion to the font, or Qt's own; never in pixels,
    // never a minimum or a distance.
    const int type = format.intProperty(QTextFormat::LineHeightType);
    if (type == QTextBlockFormat::ProportionalHeight) {
        const QVariant height = format.property(QTextFormat::LineHeight);
        const QVariant bounded = clamped(height, kMinLineHeight, kMaxLineHeight);
        if (bounded != height) {
            kept.setProperty(QTextFormat::LineHeight, bounded);
            *changed = true;
        }
    } else if (type != QTextBlockFormat::SingleHeight) {
        kept.clearProperty(QTextFormat::LineHeight);
        kept.clearProperty(QTextFormat::LineHeightType);
        *changed = true;
    }
    return kept;
}

double pixelsOf(const QFont& font)
{
    if (font.pixelSize() > 0)
        return font.pixelSize();
    return font.pointSizeF() > 0 ? font.pointSizeF() * kPixelsPerPoint : 16;
}

class Bounder
{
public:
    // Without marks for an editor: what it reads back is what the user typed.
    explicit Bounder(QTextDocument& document, bool marks = true)
        : m_document(document), m_cursor(&document), m_marks(marks)
    {
    }

    Outcome run()
    {
        frame(m_document.rootFrame(), kEstimateWidth, 0);
        if (m_tableCost > kMaxTableCost)
            return Outcome::Plain;
        m_cursor.beginEditBlock();
        for (QTextBlock block = m_document.begin(); block.isValid(); block = block.next()) {
            this->block(block);
            if (m_height - m_pictures > kMaxHeight || m_tableContent > kMaxTableContent)
                break;
        }
        if (m_tableContent > kMaxTableContent) {
            m_cursor.endEditBlock();
            return Outcome::Plain;
        }
        // Pictures alone past the bound are drawn smaller, all alike, keeping
        // their shapes: the text around them stays as it is.
        if (m_height > kMaxHeight && m_height - m_pictures <= kMaxHeight / 2)
            shrinkPictures((kMaxHeight / 2) / m_pictures);
        if (m_height <= kMaxHeight) {
            for (const CharChange& change : m_charChanges) {
                m_cursor.setPosition(change.from);
                m_cursor.setPosition(change.to, QTextCursor::KeepAnchor);
                m_cursor.setCharFormat(change.format);
            }
            insertMarks();
        }
        m_cursor.endEditBlock();
        if (m_height > kMaxHeight)
            return Outcome::Plain;
        return m_changed || !m_breaks.empty() ? Outcome::Bounded : Outcome::Kept;
    }

    double height() const { return m_height; }

private:
    // A display mark, where it goes in the document as read.
    struct Mark
    {
        int at;
        QChar mark;
        // The characters after it shaped apart (kShapedApartProperty).
        int apart;
    };

    // Each mark in the format around it, marked as the display's (as Qt
    // inserts text, never as a picture); from the end, so that each position
    // still holds.
    void insertMarks()
    {
        QTextCharFormat apart;
        apart.setProperty(kShapedApartProperty, true);
        for (auto mark = m_breaks.rbegin(); mark != m_breaks.rend(); ++mark) {
            m_cursor.setPosition(mark->at);
            QTextCharFormat format = m_cursor.charFormat();
            format.clearProperty(QTextFormat::ObjectType);
            format.setProperty(kDisplayMarkProperty, true);
            if (mark->apart > 0)
                format.setProperty(kShapedApartProperty, true);
            m_cursor.insertText(QString(mark->mark), format);
            if (mark->apart > 0) {
                m_cursor.setPosition(mark->at + 1 + mark->apart, QTextCursor::KeepAnchor);
                m_cursor.mergeCharFormat(apart);
            }
        }
    }

    struct CharChange
    {
        int from;
        int to;
        QTextCharFormat format;
    };
    struct Picture
    {
        CharChange place;
        QSizeF drawn;
    };
    // A character format as kept, once for each format the text uses.
    struct KeptChar
    {
        QTextCharFormat format;
        bool changed = false;
        double pixels = 0;
    };

    void shrinkPictures(double scale)
    {
        for (Picture& picture : m_pictureUses) {
            picture.place.format.setProperty(QTextFormat::ImageWidth,
                                             std::max(1.0, std::floor(picture.drawn.width() * scale)));
            picture.place.format.setProperty(QTextFormat::ImageHeight,
                                             std::max(1.0, std::floor(picture.drawn.height() * scale)));
            m_charChanges.push_back(picture.place);
        }
        m_height -= m_pictures * (1 - scale);
        m_changed = true;
    }

    QSize pictureSize(const QTextImageFormat& image) const
    {
        QString name = image.name();
        if (name.startsWith(QLatin1String(":/")))
            name.prepend(QLatin1String("qrc"));
        return SafeTextDocument::pictureSize(m_document.baseUrl().resolved(QUrl(name)));
    }

    // The size an image is drawn at: the picture's own for a side not given.
    QSizeF drawnSize(const QTextImageFormat& image) const
    {
        const bool hasWidth = image.hasProperty(QTextFormat::ImageWidth);
        const bool hasHeight = image.hasProperty(QTextFormat::ImageHeight);
        if (hasWidth && hasHeight)
            return QSizeF(image.width(), image.height());
        QSizeF picture = pictureSize(image);
        // Not shown, a placeholder takes its place.
        if (picture.isEmpty())
            picture = QSizeF(16, 16);
        if (hasWidth)
            return QSizeF(image.width(), image.width() * picture.height() / picture.width());
        if (hasHeight)
            return QSizeF(image.height() * picture.width() / picture.height(), image.height());
        return picture;
    }

    void frame(QTextFrame* frame, double outer, int tableDepth)
    {
        auto* table = qobject_cast<QTextTable*>(frame);
        const double rows = table ? table->rows() : 0;
        const double columns = table ? std::max(1, table->columns()) : 1;
        const int depth = table ? tableDepth + 1 : tableDepth;
        if (table) {
            // Qt lays a table out again for every table around it.
            m_tableCost += std::ldexp(rows * columns, depth);
            if (m_tableCost > kMaxTableCost)
                return;
        }
        bool changed = false;
        const QTextFrameFormat format = keptFormat(frame->frameFormat(), &changed);
        if (changed) {
            frame->setFrameFormat(format);
            m_changed = true;
        }
        // Margins, padding and border as kept; a height, never: the frame is
        // as high as what it holds, counted block by block.
        const double inset =
            format.leftMargin() + format.rightMargin() + 2 * (format.padding() + format.border());
        double vertical =
            format.topMargin() + format.bottomMargin() + 2 * (format.padding() + format.border());
        double width = outer - inset;
        if (table) {
            // Each row at the most its cells may take; the content of a row's
            // cells, all of them, where Qt takes the highest cell's only.
            vertical += kMaxCellPadding + rows * kRowFrame;
            width = width / columns;
        }
        m_height += vertical;
        m_widths.insert(frame, std::max(width, 1.0));
        m_tableDepths.insert(frame, depth);
        for (QTextFrame* child : frame->childFrames())
            this->frame(child, std::max(width, 1.0), depth);
    }

    const KeptChar& keptChar(const QTextCharFormat& format, int index)
    {
        auto found = m_keptChars.constFind(index);
        if (found != m_keptChars.cend())
            return *found;
        KeptChar kept;
        kept.format = keptFormat(format, &kept.changed);
        if (kept.format.isImageFormat())
            kept.changed = boundImage(kept.format) || kept.changed;
        // The kept sizes, each step of a size by name half again as large.
        kept.pixels = pixelsOf(kept.format.font().resolve(m_document.defaultFont())) *
                      std::pow(1.5, kept.format.intProperty(QTextFormat::FontSizeAdjustment));
        return *m_keptChars.insert(index, kept);
    }

    // An image's drawn size: what Qt cannot draw at goes; past the bound, both
    // sides are bounded keeping the shape, the picture's own when one side is given.
    bool boundImage(QTextCharFormat& format)
    {
        bool changed = false;
        const auto side = [&](int property) {
            if (!format.hasProperty(property))
                return -1.0;
            const double value = format.doubleProperty(property);
            if (!(value > 0) || !std::isfinite(value)) {
                format.clearProperty(property);
                changed = true;
                return -1.0;
            }
            return value;
        };
        double width = side(QTextFormat::ImageWidth);
        double height = side(QTextFormat::ImageHeight);
        if ((width > 0) != (height > 0) && std::max(width, height) * kPictureSide > kMaxDrawnSide) {
            const QSize picture = pictureSize(format.toImageFormat());
            if (!picture.isEmpty()) {
                if (width > 0)
                    height = width * picture.height() / picture.width();
                else
                    width = height * picture.width() / picture.height();
            }
        }
        const double largest = std::max(width, height);
        if (largest > kMaxDrawnSide) {
            const double scale = kMaxDrawnSide / largest;
            if (width > 0)
                format.setProperty(QTextFormat::ImageWidth, std::max(1.0, std::round(width * scale)));
            if (height > 0)
                format.setProperty(QTextFormat::ImageHeight, std::max(1.0, std::round(height * scale)));
            changed = true;
        }
        return changed;
    }

    // The block's own format and the format of the mark that starts it (a
    // cell's format for a cell's first block), as kept.
    QTextBlockFormat keptBlock(const QTextBlock& block, double* pixels)
    {
        bool changed = false;
        QTextBlockFormat format = keptFormat(block.blockFormat(), &changed);
        if (format.nonBreakableLines() && block.length() > kMaxRun) {
            format.setNonBreakableLines(false);
            changed = true;
        }
        if (changed) {
            m_cursor.setPosition(block.position());
            m_cursor.setBlockFormat(format);
            m_changed = true;
        }
        const KeptChar& mark = keptChar(block.charFormat(), block.charFormatIndex());
        if (mark.changed) {
            const QTextTableCell cell = cellStartedBy(block);
            if (cell.isValid()) {
                QTextTableCell(cell).setFormat(mark.format);
            } else {
                m_cursor.setPosition(block.position());
                m_cursor.setBlockCharFormat(mark.format);
            }
            m_changed = true;
        }
        *pixels = mark.pixels;
        if (QTextList* list = block.textList()) {
            if (!m_lists.contains(list)) {
                m_lists.insert(list);
                bool listChanged = false;
                const QTextListFormat listFormat = keptFormat(list->format(), &listChanged);
                if (listChanged) {
                    list->setFormat(listFormat);
                    m_changed = true;
                }
            }
        }
        return format;
    }

    QTextTableCell cellStartedBy(const QTextBlock& block) const
    {
        auto* table = qobject_cast<QTextTable*>(QTextCursor(block).currentFrame());
        if (!table)
            return QTextTableCell();
        const QTextTableCell cell = table->cellAt(block.position());
        return cell.isValid() && cell.firstPosition() == block.position() ? cell : QTextTableCell();
    }

    void block(const QTextBlock& block)
    {
        double font = 0;
        const QTextBlockFormat format = keptBlock(block, &font);
        double listIndent = 0;
        if (QTextList* list = block.textList())
            listIndent = list->format().indent() * kIndentWidth;
        double units = 0;
        double pictures = 0;
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const KeptChar& kept = keptChar(fragment.charFormat(), fragment.charFormatIndex());
            if (kept.changed) {
                m_charChanges.push_back(
                    CharChange{fragment.position(), fragment.position() + fragment.length(), kept.format});
                m_changed = true;
            }
            const double pixels = kept.pixels;
            // The line as high as its largest font, the mark's included; no
            // font of the editor's (its families, weights, slants, lines
            // under or through, sub- and superscripts) draws a line higher
            // than half as much again as its size.
            font = std::max(font, pixels);
            // A character at twice its font's size at the most; a tab up to
            // the next stop, which at a small font is many times that.
            const QString text = fragment.text();
            const int tabs = text.count(QLatin1Char('\t'));
            units += (fragment.length() - tabs) * pixels * kMaxAdvance +
                     tabs * std::max(kTabStop, pixels * kMaxAdvance);
            // A picture: its whole height on top of the line, wherever it sits in it.
            if (kept.format.isImageFormat()) {
                const QSizeF drawn = drawnSize(kept.format.toImageFormat());
                units += drawn.width() * fragment.length();
                pictures += drawn.height() * fragment.length();
                m_pictureUses.push_back(Picture{
                    CharChange{fragment.position(), fragment.position() + fragment.length(), kept.format},
                    drawn});
            }
        }
        // A line in proportion to its font, at most kMaxLineHeight per cent.
        double line = font * kLineHeight;
        if (format.lineHeightType() == QTextBlockFormat::ProportionalHeight)
            line *= format.lineHeight() / 100;
        QTextFrame* frame = QTextCursor(block).currentFrame();
        // Margins, indents and the text indent narrow the lines, each as kept.
        const double width = m_widths.value(frame, kEstimateWidth) - format.leftMargin() -
                             format.rightMargin() - format.indent() * kIndentWidth - listIndent -
                             format.textIndent();
        const QString text = block.text();
        int segments = 1;
        for (const QChar c : text)
            segments += c == QChar::LineSeparator || c == QLatin1Char('\n') || c == QChar::ParagraphSeparator;
        const double characters = std::max(1, block.length() - 1);
        const int tables = m_tableDepths.value(frame, 0);
        // Each forced break starts a line; between two, each two lines hold at
        // least a line's width, so the lines can only be fewer than counted.
        // In a table a column may be as narrow as one character, whatever its
        // share of the width: a line for each character.
        const double wrapped =
            tables > 0 ? characters
                       : std::min(characters, 2 * (std::ceil(units / std::max(width, 1.0)) + segments));
        // Margins as kept, never collapsed into each other.
        m_height += format.topMargin() + format.bottomMargin() + (segments + wrapped) * line + pictures;
        if (tables > 0)
            m_tableContent += std::ldexp(double(block.length()), tables);
        m_pictures += pictures;
        runs(block);
    }

    // Where the block's display marks go (displayMarks).
    void runs(const QTextBlock& block)
    {
        if (!m_marks)
            return;
        const QString text = block.text();
        const std::vector<DisplayMark> marks = displayMarks(text);
        for (size_t k = 0; k < marks.size(); ++k) {
            int apart = 0;
            if (marks[k].mark.unicode() == kJoinerMark) {
                m_cursor.setPosition(block.position() + marks[k].at + 1);
                const QFont font = m_cursor.charFormat().font().resolve(m_document.defaultFont());
                if (m_markRoom.takesRoom(font, text, marks[k].at)) {
                    // Left out, as on the plain road: its own format would
                    // split the run Qt shapes.
                    m_oddJoiner = false;
                    continue;
                }
                m_oddJoiner = !m_oddJoiner;
                if (m_oddJoiner)
                    apart = shapedApartEnd(marks, k, int(text.size())) - marks[k].at;
            }
            m_breaks.push_back({block.position() + marks[k].at, marks[k].mark, apart});
        }
    }

    QTextDocument& m_document;
    QTextCursor m_cursor;
    double m_height = 0;
    double m_tableCost = 0;
    // Characters inside tables, each table around them doubling their cost.
    double m_tableContent = 0;
    double m_pictures = 0;
    // The width a block directly in the frame (in a cell, for a table) has.
    QHash<QTextFrame*, double> m_widths;
    QHash<QTextFrame*, int> m_tableDepths;
    QHash<int, KeptChar> m_keptChars;
    QSet<QTextList*> m_lists;
    std::vector<CharChange> m_charChanges;
    std::vector<Mark> m_breaks;
    bool m_oddJoiner = false;
    MarkRoom m_markRoom;
    std::vector<Picture> m_pictureUses;
    bool m_changed = false;
    bool m_marks = true;
};

// The document's text, cut at the plain bound, without display marks.
QString cutTextOf(const QTextDocument& document)
{
    QString text = document.toPlainText();
    // Pictures are not shown as text.
    text.remove(QChar::ObjectReplacementCharacter);
    return cutPlainText(text);
}

QString plainHtml(const QString& text)
{
    return Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal);
}

} // namespace

QString layoutBoundedHtml(const QString& html)
{
    const HtmlCost cost = scanHtmlCost(html);
    if (cost.cheap)
        return html;
    if (cost.unreadable)
        return plainHtml(plainTextOfHtml(html));
    ReadingDocument document;
    document.setUndoRedoEnabled(false);
    document.setHtml(html);
    switch (Bounder(document).run()) {
    case Outcome::Kept:
        return html;
    case Outcome::Bounded:
        return document.toHtml();
    case Outcome::Plain:
        break;
    }
    return plainHtml(withBreakOpportunities(cutTextOf(document)));
}

double boundLayout(QTextDocument& document)
{
    const bool undo = document.isUndoRedoEnabled();
    document.setUndoRedoEnabled(false);
    Bounder bounder(document);
    double height = -1;
    if (bounder.run() == Outcome::Plain) {
        const QString text = inFewerBlocks(cutTextOf(document));
        document.setPlainText(QString());
        QTextCursor cursor(&document);
        cursor.beginEditBlock();
        insertShownText(cursor, text, QTextCharFormat());
        cursor.endEditBlock();
    } else
        height = bounder.height();
    document.setUndoRedoEnabled(undo);
    return height;
}

bool boundForEditing(QTextDocument& document)
{
    const bool undo = document.isUndoRedoEnabled();
    document.setUndoRedoEnabled(false);
    const bool kept = Bounder(document, false).run() != Outcome::Plain;
    document.setUndoRedoEnabled(undo);
    return kept;
}

} // namespace KSUI
