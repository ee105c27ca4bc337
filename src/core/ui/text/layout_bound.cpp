#include "core/ui/text/layout_bound.h"

#include "core/ui/safe_text_document.h"
#include "core/ui/text/html_cost.h"
#include "core/ui/text/html_plain_text.h"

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

// The width lines are estimated at: narrower than any label showing such text,
// so that the estimate is never below what is laid out.
constexpr double kEstimateWidth = 300;
// What Qt gives each level of indent.
constexpr double kIndentWidth = 40;
// Letter and word spacing, in pixels or per cent of the font's.
constexpr double kMaxSpacing = 100;
constexpr double kMaxSpacingPercent = 1000;
// The widest a character is drawn, and the highest a line, in its font's size.
constexpr double kMaxAdvance = 2;
constexpr double kLineHeight = 1.5;
// A side given alone draws a picture at most this many times as long the other way.
constexpr double kPictureSide = SafeTextDocument::kMaxImageSide;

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

// Bounds a length property: negative or not a number goes, past `max` is bounded.
void boundLength(QTextFormat& format, int property, double max, bool* changed)
{
    if (!format.hasProperty(property))
        return;
    const double value = format.doubleProperty(property);
    if (!(value >= 0)) {
        format.clearProperty(property);
        *changed = true;
    } else if (value > max) {
        format.setProperty(property, max);
        *changed = true;
    }
}

QTextLength boundedLength(const QTextLength& length, bool* changed)
{
    const double value = length.rawValue();
    const double max = length.type() == QTextLength::PercentageLength ? 100 : kMaxLength;
    if (length.type() == QTextLength::VariableLength)
        return length;
    if (!(value >= 0)) {
        *changed = true;
        return QTextLength();
    }
    if (value > max) {
        *changed = true;
        return QTextLength(length.type(), max);
    }
    return length;
}

void boundLengthProperty(QTextFormat& format, int property, bool* changed)
{
    if (!format.hasProperty(property))
        return;
    const QTextLength length = boundedLength(format.lengthProperty(property), changed);
    if (length.type() == QTextLength::VariableLength)
        format.clearProperty(property);
    else
        format.setProperty(property, length);
}

struct Estimate
{
    double height = 0;
    double tableCost = 0;
    // Characters inside tables, each table around them doubling their cost.
    double tableContent = 0;
    // The width a block directly in the frame (in a cell, for a table) has.
    QHash<QTextFrame*, double> widths;
};

double pixelsOf(const QFont& font)
{
    if (font.pixelSize() > 0)
        return font.pixelSize();
    return font.pointSizeF() > 0 ? font.pointSizeF() * kPixelsPerPoint : 16;
}

class Bounder
{
public:
    explicit Bounder(QTextDocument& document) : m_document(document), m_cursor(&document) {}

    Outcome run()
    {
        frame(m_document.rootFrame(), kEstimateWidth, 0);
        if (m_estimate.tableCost > kMaxTableCost)
            return Outcome::Plain;
        m_cursor.beginEditBlock();
        for (QTextBlock block = m_document.begin(); block.isValid(); block = block.next()) {
            this->block(block);
            if (m_estimate.height - m_pictures > kMaxHeight || m_estimate.tableContent > kMaxTableContent)
                break;
        }
        if (m_estimate.tableContent > kMaxTableContent) {
            m_cursor.endEditBlock();
            return Outcome::Plain;
        }
        // Pictures alone past the bound are drawn smaller, all alike, keeping
        // their shapes: the text around them stays as it is.
        if (m_estimate.height > kMaxHeight && m_estimate.height - m_pictures <= kMaxHeight / 2)
            shrinkPictures((kMaxHeight / 2) / m_pictures);
        if (m_estimate.height <= kMaxHeight) {
            for (const CharChange& change : m_charChanges) {
                m_cursor.setPosition(change.from);
                m_cursor.setPosition(change.to, QTextCursor::KeepAnchor);
                m_cursor.setCharFormat(change.format);
            }
            // From the end, so that each position still holds.
            for (auto mark = m_breaks.rbegin(); mark != m_breaks.rend(); ++mark) {
                m_cursor.setPosition(mark->first);
                m_cursor.insertText(QString(mark->second));
            }
        }
        m_cursor.endEditBlock();
        if (m_estimate.height > kMaxHeight)
            return Outcome::Plain;
        return m_changed || !m_breaks.empty() ? Outcome::Bounded : Outcome::Kept;
    }

private:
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

    void shrinkPictures(double scale)
    {
        for (Picture& picture : m_pictureUses) {
            picture.place.format.setProperty(QTextFormat::ImageWidth,
                                             std::max(1.0, std::floor(picture.drawn.width() * scale)));
            picture.place.format.setProperty(QTextFormat::ImageHeight,
                                             std::max(1.0, std::floor(picture.drawn.height() * scale)));
            m_charChanges.push_back(picture.place);
        }
        m_estimate.height -= m_pictures * (1 - scale);
        m_changed = true;
    }

    // The size an image is drawn at: the picture's own for a side not given.
    QSizeF drawnSize(const QTextImageFormat& image)
    {
        const bool hasWidth = image.hasProperty(QTextFormat::ImageWidth);
        const bool hasHeight = image.hasProperty(QTextFormat::ImageHeight);
        if (hasWidth && hasHeight)
            return QSizeF(image.width(), image.height());
        QString name = image.name();
        if (name.startsWith(QLatin1String(":/")))
            name.prepend(QLatin1String("qrc"));
        QSizeF picture = SafeTextDocument::pictureSize(m_document.baseUrl().resolved(QUrl(name)));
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
        QTextFrameFormat format = frame->frameFormat();
        bool changed = false;
        for (const int property :
             {QTextFormat::FrameBorder, QTextFormat::FramePadding, QTextFormat::FrameMargin,
              QTextFormat::FrameTopMargin, QTextFormat::FrameBottomMargin, QTextFormat::FrameLeftMargin,
              QTextFormat::FrameRightMargin, QTextFormat::TableCellSpacing, QTextFormat::TableCellPadding})
            boundLength(format, property, kMaxLength, &changed);
        boundLengthProperty(format, QTextFormat::FrameWidth, &changed);
        boundLengthProperty(format, QTextFormat::FrameHeight, &changed);
        if (format.hasProperty(QTextFormat::TableColumnWidthConstraints)) {
            QVector<QTextLength> widths =
                format.lengthVectorProperty(QTextFormat::TableColumnWidthConstraints);
            for (QTextLength& width : widths)
                width = boundedLength(width, &changed);
            format.setProperty(QTextFormat::TableColumnWidthConstraints, widths);
        }
        auto* table = qobject_cast<QTextTable*>(frame);
        const double rows = table ? table->rows() : 0;
        const double columns = table ? std::max(1, table->columns()) : 1;
        const int depth = table ? tableDepth + 1 : tableDepth;
        if (table) {
            // Qt lays a table out again for every table around it.
            m_estimate.tableCost += std::ldexp(rows * columns, depth);
            if (m_estimate.tableCost > kMaxTableCost)
                return;
        }
        if (changed) {
            frame->setFrameFormat(format);
            m_changed = true;
        }
        const double inset =
            format.leftMargin() + format.rightMargin() + 2 * (format.padding() + format.border());
        double vertical =
            format.topMargin() + format.bottomMargin() + 2 * (format.padding() + format.border());
        double width = outer - inset;
        if (table) {
            const double spacing = format.doubleProperty(QTextFormat::TableCellSpacing);
            const double padding = format.doubleProperty(QTextFormat::TableCellPadding);
            width = (width - (columns + 1) * spacing - 2 * columns * padding) / columns;
            vertical += (rows + 1) * spacing + 2 * rows * padding + cells(table);
        }
        if (frame != m_document.rootFrame())
            m_estimate.height += vertical;
        m_estimate.widths.insert(frame, std::max(width, 1.0));
        m_tableDepths.insert(frame, depth);
        for (QTextFrame* child : frame->childFrames())
            this->frame(child, std::max(width, 1.0), depth);
    }

    // Bounds the cells' paddings; gives what they add to the table's height.
    double cells(QTextTable* table)
    {
        double vertical = 0;
        for (int row = 0; row < table->rows(); ++row) {
            for (int column = 0; column < table->columns(); ++column) {
                QTextTableCell cell = table->cellAt(row, column);
                if (cell.row() != row || cell.column() != column)
                    continue;
                QTextCharFormat format = cell.format();
                bool changed = false;
                for (const int property :
                     {QTextFormat::TableCellTopPadding, QTextFormat::TableCellBottomPadding,
                      QTextFormat::TableCellLeftPadding, QTextFormat::TableCellRightPadding})
                    boundLength(format, property, kMaxLength, &changed);
                if (changed) {
                    cell.setFormat(format);
                    m_changed = true;
                }
                vertical += format.doubleProperty(QTextFormat::TableCellTopPadding) +
                            format.doubleProperty(QTextFormat::TableCellBottomPadding);
            }
        }
        return vertical;
    }

    QTextBlockFormat boundedBlockFormat(const QTextBlock& block, bool* changed)
    {
        QTextBlockFormat format = block.blockFormat();
        for (const int property :
             {QTextFormat::BlockTopMargin, QTextFormat::BlockBottomMargin, QTextFormat::BlockLeftMargin,
              QTextFormat::BlockRightMargin, QTextFormat::TextIndent})
            boundLength(format, property, kMaxLength, changed);
        if (format.indent() > kMaxListDepth || format.indent() < 0) {
            format.setIndent(std::clamp(format.indent(), 0, kMaxListDepth));
            *changed = true;
        }
        if (format.hasProperty(QTextFormat::LineHeight)) {
            // A line height in proportion is a multiplier, in per cent; the others are lengths.
            const bool proportional = format.lineHeightType() == QTextBlockFormat::ProportionalHeight;
            const double value = format.lineHeight();
            const double max = proportional ? kMaxLineFactor * 100 : kMaxLength;
            if (!(value >= 0)) {
                format.clearProperty(QTextFormat::LineHeight);
                format.clearProperty(QTextFormat::LineHeightType);
                *changed = true;
            } else if (value > max) {
                format.setLineHeight(max, format.lineHeightType());
                *changed = true;
            }
        }
        if (format.nonBreakableLines() && block.length() > kMaxRun) {
            format.setNonBreakableLines(false);
            *changed = true;
        }
        return format;
    }

    // Bounds a fragment's format; false when it needs no change.
    bool boundCharFormat(QTextCharFormat& format)
    {
        bool changed = false;
        boundLength(format, QTextFormat::FontPointSize, kMaxFontPixels / kPixelsPerPoint, &changed);
        if (format.hasProperty(QTextFormat::FontPointSize) && format.fontPointSize() == 0) {
            format.clearProperty(QTextFormat::FontPointSize);
            changed = true;
        }
        if (format.hasProperty(QTextFormat::FontPixelSize)) {
            const int pixels = format.intProperty(QTextFormat::FontPixelSize);
            if (pixels <= 0) {
                format.clearProperty(QTextFormat::FontPixelSize);
                changed = true;
            } else if (pixels > kMaxFontPixels) {
                format.setProperty(QTextFormat::FontPixelSize, int(kMaxFontPixels));
                changed = true;
            }
        }
        if (format.hasProperty(QTextFormat::FontSizeAdjustment)) {
            const int adjustment = format.intProperty(QTextFormat::FontSizeAdjustment);
            if (adjustment < -2 || adjustment > 4) {
                format.setProperty(QTextFormat::FontSizeAdjustment, std::clamp(adjustment, -2, 4));
                changed = true;
            }
        }
        const bool percent = format.fontLetterSpacingType() == QFont::PercentageSpacing;
        boundLength(format, QTextFormat::FontLetterSpacing, percent ? kMaxSpacingPercent : kMaxSpacing,
                    &changed);
        boundLength(format, QTextFormat::FontWordSpacing, kMaxSpacing, &changed);
        if (format.isImageFormat())
            changed = boundImage(format) || changed;
        return changed;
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
        if ((width > 0) != (height > 0) && std::max(width, height) * kPictureSide > kMaxLength) {
            QString name = format.toImageFormat().name();
            if (name.startsWith(QLatin1String(":/")))
                name.prepend(QLatin1String("qrc"));
            const QSize picture = SafeTextDocument::pictureSize(m_document.baseUrl().resolved(QUrl(name)));
            if (!picture.isEmpty()) {
                if (width > 0)
                    height = width * picture.height() / picture.width();
                else
                    width = height * picture.width() / picture.height();
            }
        }
        const double largest = std::max(width, height);
        if (largest > kMaxLength) {
            const double scale = kMaxLength / largest;
            if (width > 0)
                format.setProperty(QTextFormat::ImageWidth, std::max(1.0, std::round(width * scale)));
            if (height > 0)
                format.setProperty(QTextFormat::ImageHeight, std::max(1.0, std::round(height * scale)));
            changed = true;
        }
        return changed;
    }

    void block(const QTextBlock& block)
    {
        bool changed = false;
        const QTextBlockFormat format = boundedBlockFormat(block, &changed);
        if (changed) {
            m_cursor.setPosition(block.position());
            m_cursor.setBlockFormat(format);
            m_changed = true;
        }
        double listIndent = 0;
        if (QTextList* list = block.textList()) {
            QTextListFormat listFormat = list->format();
            if (listFormat.indent() > kMaxListDepth) {
                listFormat.setIndent(kMaxListDepth);
                list->setFormat(listFormat);
                m_changed = true;
            }
            listIndent = list->format().indent() * kIndentWidth;
        }
        const QFont base = m_document.defaultFont();
        double font = 0;
        double units = 0;
        double pictures = 0;
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            QTextCharFormat charFormat = fragment.charFormat();
            if (boundCharFormat(charFormat)) {
                m_charChanges.push_back(
                    CharChange{fragment.position(), fragment.position() + fragment.length(), charFormat});
                m_changed = true;
            }
            double pixels = pixelsOf(charFormat.font().resolve(base));
            pixels *= std::pow(1.5, charFormat.intProperty(QTextFormat::FontSizeAdjustment));
            font = std::max(font, pixels);
            const double spacing = charFormat.fontLetterSpacingType() == QFont::PercentageSpacing
                                       ? pixels * std::max(0.0, charFormat.fontLetterSpacing() / 100 - 1)
                                       : charFormat.fontLetterSpacing();
            units += fragment.length() * (pixels * kMaxAdvance + spacing + charFormat.fontWordSpacing());
            if (charFormat.isImageFormat()) {
                const QSizeF drawn = drawnSize(charFormat.toImageFormat());
                units += drawn.width() * fragment.length();
                pictures += drawn.height() * fragment.length();
                m_pictureUses.push_back(Picture{
                    CharChange{fragment.position(), fragment.position() + fragment.length(), charFormat},
                    drawn});
            }
        }
        if (font == 0)
            font = pixelsOf(block.charFormat().font().resolve(base));
        double line = font * kLineHeight;
        switch (format.lineHeightType()) {
        case QTextBlockFormat::ProportionalHeight:
            line *= format.lineHeight() / 100;
            break;
        case QTextBlockFormat::FixedHeight:
            line = format.lineHeight();
            break;
        case QTextBlockFormat::MinimumHeight:
            line = std::max(line, format.lineHeight());
            break;
        case QTextBlockFormat::LineDistanceHeight:
            line += format.lineHeight();
            break;
        default:
            break;
        }
        QTextFrame* frame = QTextCursor(block).currentFrame();
        const double width = m_estimate.widths.value(frame, kEstimateWidth) - format.leftMargin() -
                             format.rightMargin() - format.indent() * kIndentWidth - listIndent -
                             std::fabs(format.textIndent());
        // Each forced break starts a line; between two, each two lines hold at
        // least a line's width, so the lines can only be fewer than counted.
        const QString text = block.text();
        int segments = 1;
        for (const QChar c : text)
            segments += c == QChar::LineSeparator || c == QLatin1Char('\n') || c == QChar::ParagraphSeparator;
        const double characters = std::max(1, block.length() - 1);
        const double wrapped = std::min(characters, 2 * (std::ceil(units / std::max(width, 1.0)) + segments));
        m_estimate.height +=
            format.topMargin() + format.bottomMargin() + (segments + wrapped) * line + pictures;
        const int tables = m_tableDepths.value(frame, 0);
        if (tables > 0)
            m_estimate.tableContent += std::ldexp(double(block.length()), tables);
        m_pictures += pictures;
        runs(block);
    }

    // Where the block's display marks go (displayMarks).
    void runs(const QTextBlock& block)
    {
        for (const DisplayMark& mark : displayMarks(block.text()))
            m_breaks.push_back({block.position() + mark.at, mark.mark});
    }

    QTextDocument& m_document;
    QTextCursor m_cursor;
    Estimate m_estimate;
    std::vector<CharChange> m_charChanges;
    std::vector<std::pair<int, QChar>> m_breaks;
    std::vector<Picture> m_pictureUses;
    QHash<QTextFrame*, int> m_tableDepths;
    double m_pictures = 0;
    bool m_changed = false;
};

QString plainTextOf(const QTextDocument& document)
{
    QString text = document.toPlainText();
    // Pictures are not shown as text.
    text.remove(QChar::ObjectReplacementCharacter);
    return boundedPlainText(text);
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
    return plainHtml(plainTextOf(document));
}

void boundLayout(QTextDocument& document)
{
    const bool undo = document.isUndoRedoEnabled();
    document.setUndoRedoEnabled(false);
    if (Bounder(document).run() == Outcome::Plain)
        document.setPlainText(plainTextOf(document));
    document.setUndoRedoEnabled(undo);
}

} // namespace KSUI
