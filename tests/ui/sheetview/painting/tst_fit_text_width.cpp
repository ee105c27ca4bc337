// The summed glyph widths used to skip texts in a column auto-fit agree with
// Qt's own layout wherever they answer, and the auto-fit over many rows ends
// at the width that laying out every text gives.

#include "sheet/style/cell_brushes.h"
#include "ui/sheetview/grid_fixture.h"
#include "ui/sheetview/painting/fit_text_width.h"

#include <QApplication>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>

using namespace GridTest;

namespace {

// The fonts of cell styles: the default cell font's stand-in, the desktop's
// sans and serif faces, bold and italic, at 75 %, 100 % and 150 % zoom.
QList<QFont> cellFonts()
{
    // Four families, three sizes and four shapes make 48 fonts. Both width tests run their texts
    // through each one, so another family adds twelve more rounds to both.
    QList<QFont> fonts;
    for (const char* family : {"Carlito", "DejaVu Sans", "DejaVu Serif", "Lato"}) {
        for (double points : {8.25, 11.0, 16.5}) {
            // The two low bits of the counter choose the shape: 0 is plain, 1 bold, 2 italic and 3
            // both.
            for (int shape = 0; shape < 4; ++shape) {
                QFont font(QString::fromLatin1(family));
                font.setPointSizeF(points);
                font.setBold(shape & 1);
                font.setItalic(shape & 2);
                fonts << font;
            }
        }
    }
    return fonts;
}

// Names the failing case. The brackets make leading and trailing spaces visible, and the text is
// filled in last so that a "%1" within a random text is not taken for a place marker.
QString describe(const QFont& font, const QString& text)
{
    return QStringLiteral("%1 %2pt bold %3 italic %4: [%5]")
        .arg(font.family())
        .arg(font.pointSizeF())
        .arg(font.bold())
        .arg(font.italic())
        .arg(text);
}

} // namespace

// The tests go from single texts to a whole column. A quick width of -1 means "no answer, lay it
// out" and passes the comparisons, so the random test also counts the answers: a table that
// answered nothing would otherwise go unnoticed.
class TestFitTextWidth : public QObject
{
    Q_OBJECT

private slots:
    void sumsEqualLayout_data()
    {
        QTest::addColumn<QString>("text");
        // False marks texts holding a character that must be refused with -1. True demands no
        // answer, only that an answer, if given, is right.
        QTest::addColumn<bool>("table");
        // clang-format off
        QTest::newRow("ascii")              << "Total of the year 2024"         << true;
        QTest::newRow("accents")            << "Zoë naïve café Straße Ångström" << true;
        QTest::newRow("kerning pairs")      << "AVATAR Tw To Yo LT"             << true;
        QTest::newRow("ligature pairs")     << "office fjord flow affine"       << true;
        QTest::newRow("ligature triples")   << "baffle ffl ffi shuffling"       << true;
        QTest::newRow("leading spaces")     << "   indented"                    << true;
        QTest::newRow("trailing spaces")    << "trailing   "                    << true;
        QTest::newRow("only spaces")        << "    "                           << true;
        QTest::newRow("one character")      << "W"                              << true;
        QTest::newRow("digits and signs")   << "-1,234,567.89 € (12 %)"         << false;
        QTest::newRow("latin-1 signs")      << "±¼½¾ §¶ ©® «»"                  << true;
        QTest::newRow("no-break space")     << "12\u00a0345"                    << true;
        // The escape takes exactly four hex digits, so the soft hyphen ends at "ad" and the text
        // goes on with "ated". The character lies inside the Latin-1 range, which is why the
        // pattern in the test names it separately.
        QTest::newRow("soft hyphen")        << "hyphen\u00adated"               << false;
        QTest::newRow("micro sign")         << "5 \u00b5m"                      << true;
        QTest::newRow("tab")                << "left\tright"                    << false;
        QTest::newRow("cjk")                << "\u8868\u8a08\u7b97 sheet"       << false;
        QTest::newRow("hebrew")             << "\u05e9\u05dc\u05d5\u05dd"       << false;
        QTest::newRow("arabic and latin")   << "abc \u0645\u0631\u062d\u0628\u0627" << false;
        QTest::newRow("combining accent")   << "e\u0301te\u0301"                << false;
        // clang-format on
    }
    void sumsEqualLayout()
    {
        QFETCH(QString, text);
        QFETCH(bool, table);
        for (const QFont& font : cellFonts()) {
            FitTextWidth widths(font);
            const int quick = widths.quickWidth(text);
            // The reference is the width of the bounding rectangle, not the advance, so the
            // overhang of the outer glyphs counts, as with an italic last letter.
            const int exact = QFontMetrics(font).boundingRect(text).width();
            QVERIFY2(quick == -1 || quick == exact,
                     qPrintable(describe(font, text) +
                                QStringLiteral(" sum %1, layout %2").arg(quick).arg(exact)));
            // Characters outside the table are always laid out.
            if (!table &&
                text.contains(QRegularExpression(QStringLiteral("[^\\x20-\\x7e\\xa0-\\xff]|\\xad"))))
                QCOMPARE(quick, -1);
        }
    }

    void randomTextsEqualLayout()
    {
        // Printable ASCII and upper Latin-1 give 95 + 96 = 191 characters; the control codes
        // between them are left out. The soft hyphen stays in, so some texts may be refused.
        QString pool;
        for (int c = 0x20; c <= 0xff; ++c) {
            if (c < 0x7f || c >= 0xa0)
                pool += QChar(c);
        }
        // The fixed seed gives the same texts in each run, so a failure can be repeated.
        QRandomGenerator random(2024);
        // A column of plain texts first, then random ones until the table stops
        // learning pairs.
        QStringList texts;
        // The factor varies the digits and their number: row 1 gives 337, row 296 gives 99752 and
        // row 297 wraps round to 89.
        for (int row = 1; row <= 300; ++row)
            texts << QStringLiteral("text of row %1").arg(row * 337 % 100000);
        for (int i = 0; i < 600; ++i) {
            QString text;
            const int length = 1 + random.bounded(24);
            for (int k = 0; k < length; ++k)
                text += pool.at(random.bounded(pool.size()));
            texts << text;
        }
        int plainAnswered = 0;
        for (const QFont& font : cellFonts()) {
            // One object takes all 900 texts of a font, so answers are also checked after many
            // earlier texts, while sumsEqualLayout starts afresh for each text.
            FitTextWidth widths(font);
            const QFontMetrics metrics(font);
            for (int i = 0; i < texts.size(); ++i) {
                const int quick = widths.quickWidth(texts.at(i));
                if (quick < 0)
                    continue;
                // The plain texts were added first, so the index alone tells them apart. This 300
                // must match the loop that makes them and the total below.
                if (i < 300)
                    ++plainAnswered;
                QVERIFY2(quick == metrics.boundingRect(texts.at(i)).width(),
                         qPrintable(describe(font, texts.at(i))));
            }
        }
        // The table must answer for plain texts, or it saves nothing.
        const int plainTotal = 300 * int(cellFonts().size());
        // Nine tenths must be answered: of 300 texts in 48 fonts, 14400 in all, at least 12960.
        QVERIFY2(plainAnswered * 10 >= plainTotal * 9, qPrintable(QString::number(plainAnswered)));
    }

    void autoFitEqualsLayingOutEveryText_data()
    {
        QTest::addColumn<QStringList>("texts");
        // The letters are matched to the texts by index, so each string needs at least as many
        // letters as its row has texts.
        QTest::addColumn<QString>("styles");
        // One style letter per text: n normal, b bold, i italic, l large, w wrapping.
        // clang-format off
        QTest::newRow("plain texts")        << QStringList{"short", "a little longer", "the longest text of all", "mid length"} << "nnnn";
        QTest::newRow("bold beats longer")  << QStringList{"WWWWWWWWWW", "iiiiiiiiiiiiiiiiiiii", "MMMMMMMMMM"}          << "nnb";
        QTest::newRow("ligatures widest")   << QStringList{"abc", "office affine ffi fl", "office affine ffi"}           << "nnn";
        QTest::newRow("spaces at the end")  << QStringList{"word", "word          ", "wordy"}                            << "nnn";
        QTest::newRow("large italic")       << QStringList{"Total", "Grand total", "Total"}                               << "nli";
        QTest::newRow("non-latin widest")   << QStringList{"abc", "\u8868\u8a08\u7b97\u8868\u8a08\u7b97\u8868", "\u05e9\u05dc\u05d5\u05dd \u05e9\u05dc\u05d5\u05dd"} << "nnn";
        QTest::newRow("wrapped cell")       << QStringList{"a wrapped text that is long enough to wrap", "plain"}       << "wn";
        // clang-format on
    }
    void autoFitEqualsLayingOutEveryText()
    {
        QFETCH(QStringList, texts);
        QFETCH(QString, styles);
        GridFixture f;
        const CellStyle base = f.book.styleCache().defaultStyle;
        QHash<QChar, const CellStyle*> interned;
        // Each style starts from the default and changes one property at most. A letter used in
        // the data but absent here would look up a null pointer, which the width loop below
        // dereferences.
        for (QChar letter : QStringLiteral("nbilw")) {
            CellStyle s = base;
            s.font.setBold(letter == 'b');
            s.font.setItalic(letter == 'i');
            if (letter == 'l')
                s.font.setPointSizeF(s.font.pointSizeF() * 1.5);
            s.wrapText = letter == 'w';
            interned.insert(letter, f.book.styleCache().cellStyles.intern(s));
        }
        // Every text many times, in an order that makes the widest come late.
        const int rows = 400;
        // Seven shares no factor with lists of two, three or four texts, so each text gets its
        // turn: with three, rows 1, 2 and 3 take texts 1, 2 and 0. A list of seven would place
        // only its first text.
        for (int row = 1; row <= rows; ++row) {
            const int i = (row * 7) % texts.size();
            setText(f.sheet, 2, row, texts.at(i));
            f.sheet->cell(2, row).setStyle(interned.value(styles.at(i)));
        }
        f.view->rebuild();
        // The width laying out every text gives.
        const int columnWidth = f.sheet->columns().pixelSize(2);
        int widest = 0;
        for (int i = 0; i < texts.size(); ++i) {
            const CellStyle& s = *interned.value(styles.at(i));
            const QFontMetrics metrics(zoomedFont(s.font, f.sheet->zoomPercent()));
            // A wrapped text is measured within the column width read before the fit changes it.
            // The height of 1 << 20 is simply far more than the lines need.
            const QRect bounds = s.wrapText ? metrics.boundingRect(QRect(0, 0, columnWidth, 1 << 20),
                                                                   Qt::TextWordWrap, texts.at(i))
                                            : metrics.boundingRect(texts.at(i));
            // The margin counts on both sides: at 96 DPI a text 100 px wide needs 106.
            widest = qMax(widest, bounds.width() + 2 * scaleFrom96Dpi(3));
        }
        QScreen* screen = QGuiApplication::primaryScreen();
        // The fit is expected to stop at half the primary screen's width, 960 on a screen 1920
        // wide, so the result depends on the machine for very wide texts.
        const int cap = screen ? screen->geometry().width() / 2 : 512;
        f.view->autoFitColumn(2);
        QCOMPARE(f.sheet->columns().entry(2).size, qMin(widest, cap));
    }
};

// Font metrics and the view need the application object that this macro creates before the tests
// run.
QTEST_MAIN(TestFitTextWidth)
#include "tst_fit_text_width.moc"
