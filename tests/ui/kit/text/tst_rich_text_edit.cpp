/*
 * Drives the rich text editor, its dialog, the screenshot widget and the styled check box as a
 * user would, then checks the resulting documents, action states and grabbed pixels. The editor
 * tests put a text and a selection into a text area, trigger an action and read the formats back,
 * while a modal answerer replies to any question that would otherwise block the run. The dialog
 * tests run a real modal loop and compare the returned HTML with the given one. The last tests
 * render widgets to images and probe single pixels, so their coordinates depend on the sizes set
 * just before.
 */
#include "core/ui/text/layout_bound.h"
#include "support/widget_env.h"
#include "ui/kit/text/message_edits.h"
#include "ui/kit/text/rich_text_edit.h"
#include "ui/kit/text/rich_text_edit_dialog.h"
#include "ui/kit/widgets/screenshot_widget.h"
#include "ui/kit/widgets/styled_check_box.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextTable>
#include <QTimer>
#include <QTranslator>
#include <QtTest>

using namespace KSUI;

namespace {
// Answers the formatting question with the given button and counts the questions.
struct Answer
{
    // The lambda runs for the modal widget it is handed. A message box without the wanted button,
    // or any other dialog, is rejected instead, so that a blocking exec() still returns and the
    // test fails on its checks rather than hanging. Keep the object alive for as long as a
    // question may appear.
    explicit Answer(QMessageBox::StandardButton button)
        : answerer([button](QWidget* w) {
              auto* box = qobject_cast<QMessageBox*>(w);
              if (box && box->button(button))
                  box->button(button)->click();
              else if (auto* dialog = qobject_cast<QDialog*>(w))
                  dialog->reject();
          })
    {
    }
    KSTest::ModalAnswerer answerer;
};

// What of a document's formats lies outside the rich editor's own vocabulary.
QStringList outsideVocabulary(const QTextDocument& document)
{
    // An empty result means that nothing foreign was found. Comparing against an empty list,
    // rather than returning a bool, makes a failing test print what it met, such as "font of 1px".
    QStringList outside;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QTextBlockFormat format = block.blockFormat();
        if (format.lineHeightType() != QTextBlockFormat::SingleHeight &&
            format.lineHeightType() != QTextBlockFormat::ProportionalHeight)
            outside << QStringLiteral("line height type %1").arg(format.lineHeightType());
        // Character formats belong to fragments, not blocks, so one paragraph can hold several
        // font sizes. A fragment with no pixel size property is passed over, because intProperty()
        // would give 0 for it and 0 is below 8.
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat chars = it.fragment().charFormat();
            if (chars.hasProperty(QTextFormat::FontPixelSize) &&
                chars.intProperty(QTextFormat::FontPixelSize) < 8)
                outside << QStringLiteral("font of %1px").arg(chars.intProperty(QTextFormat::FontPixelSize));
        }
        // currentTable() gives the innermost table around the start of the block and null outside
        // tables. A table is thus met again for each block in its cells.
        if (QTextTable* table = QTextCursor(block).currentTable()) {
            const QTextTableFormat tableFormat = table->format();
            if (tableFormat.border() > LayoutBound::kMaxBorder)
                outside << QStringLiteral("border of %1").arg(tableFormat.border());
            if (tableFormat.height().type() != QTextLength::VariableLength)
                outside << QStringLiteral("table height");
        }
    }
    // A table with many cells, or a paragraph with several fragments, adds the same line
    // repeatedly; one of each is enough.
    outside.removeDuplicates();
    return outside;
}

// QTextCursor::charFormat() describes the character before the position, so pass the end of a
// range to read its last character. For "hello", position 5 reads the "o".
QTextCharFormat formatAt(const RichTextEdit& edit, int position)
{
    QTextCursor c(edit.textArea()->document());
    c.setPosition(position);
    return c.charFormat();
}
} // namespace

// QtTest runs the private slots as tests. A slot ending in _data runs before its namesake and
// fills the table from which QFETCH takes one row per run, so the column names and types in the
// two must agree.
class TestRichTextEdit : public QObject
{
    Q_OBJECT
private slots:
    // QtTest calls this once before the first test and cleanupTestCase() once after the last, so
    // the tests share one environment.
    void initTestCase() { m_env.reset(new KSTest::WidgetEnv); }
    void cleanupTestCase() { m_env.reset(); }

    void startsWithDefaultDocument()
    {
        // No text is set here, so these are the values of a fresh editor: an empty document at 12
        // points, with the size box and the bold button in agreement. html(true) must return the
        // markup without line breaks yet still complete to its closing tag.
        RichTextEdit edit;
        QVERIFY(edit.html().contains(QStringLiteral("-//W3C//DTD HTML 4.0//EN")));
        QVERIFY(edit.textArea()->toPlainText().isEmpty());
        QCOMPARE(edit.textArea()->font().pointSize(), 12);
        QCOMPARE(edit.sizeCombo()->currentText(), QStringLiteral("12"));
        QVERIFY(!edit.boldAction()->isChecked());
        QVERIFY(edit.html().contains(QLatin1Char('\n')));
        QVERIFY(!edit.html(true).contains(QLatin1Char('\n')));
        QVERIFY(edit.html(true).endsWith(QStringLiteral("</html>")));
    }

    void variableProtection_data()
    {
        // The columns start and end are cursor positions, yes is the reply to give, asked tells
        // whether a question is due, and bold is the expected outcome. Rows where nothing is asked
        // answer No, so bold text there proves that the change did not wait for a reply.
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("bold");
        // "Dear [[NAME]], hello": the variable spans 5..13.
        // clang-format off
        QTest::newRow("lone opening bracket, No")      << 5  << 6  << false << true  << false;
        // Positions 9 to 13 cover "ME]]", which cuts the variable in two. Positions 5 to 13 take
        // in all of "[[NAME]]" and need no question.
        QTest::newRow("name end and closing, No")      << 9  << 13 << false << true  << false;
        QTest::newRow("cursor between brackets, No")   << 8  << 8  << false << true  << false;
        QTest::newRow("inside the name, Yes")          << 7  << 11 << true  << true  << true;
        QTest::newRow("whole variable")                << 5  << 13 << false << false << true;
        QTest::newRow("plain word")                    << 15 << 20 << false << false << true;
        QTest::newRow("across two whole variables")    << 0  << 13 << false << false << true;
        // clang-format on
    }
    void variableProtection()
    {
        QFETCH(int, start);
        QFETCH(int, end);
        QFETCH(bool, yes);
        QFETCH(bool, asked);
        QFETCH(bool, bold);
        RichTextEdit edit;
        edit.textArea()->setPlainText(QStringLiteral("Dear [[NAME]], hello"));
        // textCursor() returns a copy. The selection reaches the editor only through
        // setTextCursor(), which must come before the action is triggered.
        QTextCursor c = edit.textArea()->textCursor();
        c.setPosition(start);
        c.setPosition(end, QTextCursor::KeepAnchor);
        edit.textArea()->setTextCursor(c);
        QCOMPARE(edit.selectionMayBreakVariable(), asked);
        Answer answer(yes ? QMessageBox::Yes : QMessageBox::No);
        edit.boldAction()->trigger();
        QCOMPARE(answer.answerer.count, asked ? 1 : 0);
        // With a selection, the last selected character is read back. Without one no character
        // changes, so the only trace of the action is the format that the next typed character
        // would get. 75 is the bold weight.
        if (start < end)
            QCOMPARE(formatAt(edit, end).fontWeight() == 75, bold);
        else
            QCOMPARE(edit.textArea()->currentCharFormat().fontWeight() == 75, bold);
        // A refused change leaves the button as the text is.
        QCOMPARE(edit.boldAction()->isChecked(), bold);
    }

    void variableQuestionText_data()
    {
        // The rows stream plain literals into QString columns; QtTest converts them from UTF-8,
        // which the accented French text relies on.
        QTest::addColumn<QString>("catalogue");
        QTest::addColumn<QString>("text");
        QTest::newRow("en")
            << "app_en"
            << "Your text selection appears to contain a system variable.\n"
               "If your formatting overlaps this variable, it may not be interpreted correctly.\n"
               "Are you sure ?";
        QTest::newRow("fr") << "app_fr"
                            << "Votre sélection de texte semble contenir une variable système.\n"
                               "Si votre mise en forme chevauche cette variable, elle risque de ne pas être "
                               "interprétée correctement.\n"
                               "Êtes-vous sûr ?";
    }
    void variableQuestionText()
    {
        QFETCH(QString, catalogue);
        QFETCH(QString, text);
        QTranslator translator;
        QVERIFY(translator.load(QStringLiteral(":/translations/%1.qm").arg(catalogue)));
        // The translator goes in before the editor is built, so that texts fetched at construction
        // and texts fetched when the question opens both come from this catalogue.
        QCoreApplication::installTranslator(&translator);
        RichTextEdit edit;
        edit.textArea()->setPlainText(QStringLiteral("Dear [[NAME]], hello"));
        QTextCursor c = edit.textArea()->textCursor();
        c.setPosition(5);
        c.setPosition(6, QTextCursor::KeepAnchor);
        edit.textArea()->setTextCursor(c);
        QStringList asked;
        // The text is recorded before the box is closed, and closing lets trigger() return.
        // Comparing the whole list with a single entry also proves that the question was asked
        // exactly once.
        KSTest::ModalAnswerer answerer([&asked](QWidget* w) {
            if (auto* box = qobject_cast<QMessageBox*>(w))
                asked << box->text();
            w->close();
        });
        edit.boldAction()->trigger();
        QCoreApplication::removeTranslator(&translator);
        QCOMPARE(asked, QStringList{text});
    }

    void refusedStylesGoBack()
    {
        RichTextEdit edit;
        // An opening pair of brackets without a closing one already counts as a variable at risk,
        // even when the selection covers the entire text.
        edit.textArea()->setPlainText(QStringLiteral("[[A"));
        edit.textArea()->selectAll();
        Answer no(QMessageBox::No);
        edit.italicAction()->trigger();
        QVERIFY(!edit.italicAction()->isChecked());
        edit.underlineAction()->trigger();
        QVERIFY(!edit.underlineAction()->isChecked());
        edit.textSize(QStringLiteral("20"));
        QCOMPARE(edit.sizeCombo()->currentText(), QStringLiteral("12"));
        // fontPointSize() is 0 when the format holds no size, so this shows that the refused 20
        // never reached the text. The three attempts, italic, underline and size, each asked once.
        QCOMPARE(formatAt(edit, 3).fontPointSize(), 0.0);
        QCOMPARE(no.answerer.count, 3);
    }

    // An expected size of 0.0 means that no size was stored in the text, not a font of zero
    // points.
    void badSizesIgnored_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("size");
        // clang-format off
        QTest::newRow("zero")     << "0"    << 0.0;
        QTest::newRow("negative") << "-4"   << 0.0;
        QTest::newRow("word")     << "big"  << 0.0;
        QTest::newRow("valid")    << "18"   << 18.0;
        // clang-format on
    }
    void badSizesIgnored()
    {
        QFETCH(QString, typed);
        QFETCH(double, size);
        RichTextEdit edit;
        edit.textArea()->setPlainText(QStringLiteral("hello"));
        edit.textArea()->selectAll();
        // The text has no brackets, so a question here would be a mistake; the answerer keeps such
        // a mistake from blocking and lets the count reveal it.
        Answer any(QMessageBox::Yes);
        edit.textSize(typed);
        QCOMPARE(formatAt(edit, 5).fontPointSize(), size);
        QCOMPARE(any.answerer.count, 0);
    }

    // A text given to the dialog comes back as given when OK is pressed
    // untouched; an edit comes back as the area shows it, in the editor's own
    // vocabulary. A text past what the area edits in time even so is shown
    // bounded and takes no edit: it comes back as given.
    void untouchedTextComesBackAsGiven_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("locked");
        QTest::addColumn<QString>("edit");
        const QString sane = QStringLiteral("<p>Dear <b>[[NAME]]</b>,</p>\n<p align=\"center\">thanks</p>");
        const QString tall = QStringLiteral("<p style=\"line-height:16384px\">x</p>").repeated(520);
        const QString padded = QStringLiteral("<table cellpadding=\"1e30\"><tr><td>x</td></tr></table>");
        const QString cells = QStringLiteral("<table>") +
                              QStringLiteral("<tr><td>x</td></tr>").repeated(20000) +
                              QStringLiteral("</table>");
        // Each of the four texts is run untouched, typed into and realigned, which gives twelve
        // rows. Only the 20000-cell text is expected to be locked, whichever edit is tried.
        for (const QString& edit : {QString(), QStringLiteral("typed"), QStringLiteral("aligned")}) {
            const QByteArray suffix = edit.isEmpty() ? QByteArray(", untouched") : ", " + edit.toLatin1();
            QTest::newRow("sane" + suffix) << sane << false << edit;
            QTest::newRow("tall lines" + suffix) << tall << false << edit;
            QTest::newRow("huge cell padding" + suffix) << padded << false << edit;
            QTest::newRow("20000 cells" + suffix) << cells << true << edit;
        }
    }
    void untouchedTextComesBackAsGiven()
    {
        QFETCH(QString, text);
        QFETCH(bool, locked);
        QFETCH(QString, edit);
        RichTextEditDialog dialog(QStringLiteral("Validation comment"), QStringLiteral("Enter it"), text);
        QTextEdit* area = dialog.editor()->textArea();
        QString shown;
        bool typed = false;
        // exec() blocks, so the edit and the click on OK are queued beforehand and run inside the
        // dialog's own event loop. The locals captured by reference outlive the callback because
        // exec() returns only after the click.
        QTimer::singleShot(0, &dialog, [&] {
            if (edit == QLatin1String("typed")) {
                // Key events go through the area's own input handling, so a read-only area drops
                // the Z. Otherwise it lands at the very start, where the cursor stands in a
                // freshly opened dialog.
                QTest::keyClicks(area, QStringLiteral("Z"));
                typed = area->document()->toPlainText().startsWith(QLatin1Char('Z'));
            } else if (edit == QLatin1String("aligned")) {
                // Unlike a key press, setAlignment() changes the document even when the area is
                // read-only. The locked row therefore checks that the dialog returns the given
                // text although the displayed document was altered.
                area->setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
            }
            // Taken after the edit and before OK, this is the exact HTML that an edited, unlocked
            // text must come back as.
            shown = area->toHtml();
            dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        });
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
        QCOMPARE(area->isReadOnly(), locked);
        if (edit == QLatin1String("typed"))
            QCOMPARE(typed, !locked);
        if (edit.isEmpty() || locked) {
            QCOMPARE(dialog.html(), text);
        } else {
            QCOMPARE(dialog.html(), shown);
            QVERIFY(dialog.html() != text);
        }
        // Nothing the display adds reaches what the editor gives back.
        QVERIFY(!dialog.html().contains(QChar(0x200B)) && !dialog.html().contains(QChar(0x034F)));
    }

    // A text from outside is shown in the editor's own vocabulary, however
    // little of it there is, and comes back untouched as given.
    void textFromOutsideInTheEditorsVocabulary_data()
    {
        QTest::addColumn<QString>("text");
        // clang-format off
        QTest::newRow("fixed line height of none") << "<p style=\"-qt-line-height-type:fixed; line-height:0\">a<br>b<br>c</p>";
        QTest::newRow("font of 1px")               << "<p style=\"font-size:1px\">a\tb\tc</p>";
        QTest::newRow("table border 900")          << "<table border=\"900\"><tr><td>a</td></tr></table>";
        QTest::newRow("table height 500")          << "<table height=\"500\"><tr><td>a</td></tr></table>";
        // clang-format on
    }
    void textFromOutsideInTheEditorsVocabulary()
    {
        QFETCH(QString, text);
        RichTextEditDialog dialog(QStringLiteral("Validation comment"), QStringLiteral("Enter it"), text);
        // Both halves matter: the document on display is bounded, while html() still returns the
        // foreign markup because no edit was made.
        QCOMPARE(outsideVocabulary(*dialog.editor()->textArea()->document()), QStringList());
        QCOMPARE(dialog.html(), text);
    }

    void alignmentFollowsCursor()
    {
        RichTextEdit edit;
        edit.textArea()->setPlainText(QStringLiteral("one\ntwo"));
        QTextCursor c = edit.textArea()->textCursor();
        c.movePosition(QTextCursor::End);
        edit.textArea()->setTextCursor(c);
        // Only the block holding the cursor is aligned, so "one" keeps the default and "two" goes
        // right. Moving the cursor between them must then switch the checked action from index 2
        // to index 0 and back.
        edit.textAlign(edit.alignGroup()->actions().at(2)); // align right, on the last block
        c.movePosition(QTextCursor::Start);
        edit.textArea()->setTextCursor(c);
        QVERIFY(edit.alignGroup()->actions().at(0)->isChecked());
        c.movePosition(QTextCursor::End);
        edit.textArea()->setTextCursor(c);
        QVERIFY(edit.alignGroup()->actions().at(2)->isChecked());
        QCOMPARE(c.block().blockFormat().alignment(), Qt::AlignRight | Qt::AlignAbsolute);
    }

    void screenshotShowsTopLeftPart()
    {
        // A tall screenshot: its top 52 rows red, the rest blue.
        QImage image(100, 300, QImage::Format_RGB32);
        // The colours tell the scalings apart. Near the bottom of the widget, an unscaled image
        // would show a row around 95 and one squeezed to fit the height a row around 285, both
        // blue. Only an image stretched to the width, about twice its size, shows a row below 52
        // there, which is red.
        image.fill(Qt::blue);
        for (int y = 0; y < 52; ++y)
            for (int x = 0; x < 100; ++x)
                image.setPixelColor(x, y, Qt::red);
        ScreenshotWidget widget;
        widget.resize(210, 110);
        widget.setPixmap(QPixmap::fromImage(image));
        QImage shot = widget.grab().toImage();
        QCOMPARE(shot.pixelColor(105, 100), QColor(Qt::red)); // stretched part only
        QCOMPARE(shot.pixelColor(20, 20), QColor(Qt::red));
        QCOMPARE(shot.pixelColor(5, 5), QColor(Qt::black)); // outline of the contents
        widget.setLocked(true);
        // A grab is a snapshot, so the locked state needs a new one. The probes fall at (175, 35)
        // on the badge and (185, 46) just beneath it, both counted from the right edge of the 210
        // pixel width.
        shot = widget.grab().toImage();
        QCOMPARE(shot.pixelColor(210 - 45 + 10, 5 + 30), QColor(0xf7, 0x93, 0x1e)); // the badge
        QCOMPARE(shot.pixelColor(210 - 45 + 20, 5 + 41), QColor(Qt::red));          // below it
        QVERIFY(KSTest::saveScreenshot(&widget, QStringLiteral("screenshot_widget_locked")));
    }

    void switchCheckBox()
    {
        StyledCheckBox filled(true);
        QCOMPARE(filled.cursor().shape(), Qt::PointingHandCursor);
        // The switch's own rules first, then faded pictures for a switch that is off.
        QVERIFY(filled.styleSheet().startsWith(
            QStringLiteral("QCheckBox::indicator { height: 100%; width: 100%; }"
                           "QCheckBox::indicator:unchecked { image: url(:/svgicons/unchecked); }"
                           "QCheckBox::indicator:checked { image: url(:/svgicons/checked); }")));
        QVERIFY(filled.styleSheet().contains(QStringLiteral(
            "QCheckBox::indicator:checked:disabled { image: url(:/svgicons/checked-disabled); }")));
        // The constructor flag picks the indicator's size: true fills the widget, false fixes it
        // at 40 by 20 pixels. The 60 by 24 widget below leaves room for the fixed one.
        StyledCheckBox fixed(false);
        QVERIFY(fixed.styleSheet().startsWith(
            QStringLiteral("QCheckBox::indicator { height: 20px; width: 40px; }")));
        fixed.setChecked(true);
        fixed.resize(60, 24);
        // The checked switch image is drawn: its blue track shows.
        const QImage shot = fixed.grab().toImage();
        bool blue = false;
        // Scans the middle row and stops at the first exact match, so the test does not depend on
        // where along the row the track begins.
        for (int x = 0; x < shot.width() && !blue; ++x)
            blue = shot.pixelColor(x, shot.height() / 2) == QColor(0x20, 0xaf, 0xd0);
        QVERIFY(blue);
        QVERIFY(KSTest::saveScreenshot(&fixed, QStringLiteral("styled_check_box")));
    }

private:
    std::unique_ptr<KSTest::WidgetEnv> m_env;
};

// Creates the application object before the tests run, which widgets require. The moc include must
// follow because a Q_OBJECT class defined in a .cpp file needs its generated code compiled in the
// same unit.
QTEST_MAIN(TestRichTextEdit)
#include "tst_rich_text_edit.moc"
