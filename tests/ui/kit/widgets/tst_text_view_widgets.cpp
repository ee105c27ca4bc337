// The small text, button, label and view widgets of the kit, each through the
// behaviour it adds to its Qt base.

#include "support/hostile_images.h"
#include "support/plain_bodies.h"
#include "ui/kit/widgets/copy_paste_combo_box.h"
#include "ui/kit/widgets/ctrl_aware_push_button.h"
#include "ui/kit/widgets/cursor_aware_table_view.h"
#include "ui/kit/widgets/dragable_items_tree_view.h"
#include "ui/kit/widgets/drop_shadow_effect.h"
#include "ui/kit/widgets/elided_label.h"
#include "ui/kit/widgets/empty_aware_list_widget.h"
#include "ui/kit/widgets/extended_label.h"
#include "ui/kit/widgets/kpi_list_widget.h"
#include "ui/kit/widgets/model_name_line_edit.h"
#include "ui/kit/widgets/plain_text_label.h"
#include "ui/kit/widgets/tree_widget.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QImage>
#include <QPlainTextDocumentLayout>
#include <QTextBlock>
#include <QTextLayout>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>

using namespace KSUI;

namespace {

// Qt's plain-text layout, counting the characters of the blocks it lays out.
class CountingLayout : public QPlainTextDocumentLayout
{
public:
    using QPlainTextDocumentLayout::QPlainTextDocumentLayout;
    // A block without lines has not been laid out, and the base class lays it out during this
    // call. Counting just those blocks leaves out repeated questions about finished ones, while a
    // block whose lines were cleared counts again. That is how a second layout shows up in the
    // total.
    QRectF blockBoundingRect(const QTextBlock& block) const override
    {
        if (block.isValid() && block.layout()->lineCount() == 0)
            laidOut += block.length();
        return QPlainTextDocumentLayout::blockBoundingRect(block);
    }
    // Mutable because the overridden function is const. The sum includes each block's separator,
    // as length() does.
    mutable qint64 laidOut = 0;
};

// The characters of the blocks of a label's text that fill what it shows.
int charactersShown(PlainTextLabel& label)
{
    // Adds up block heights from the start of the document until the viewport is full, so the
    // label must be scrolled to its top. The block that crosses the lower edge counts whole.
    qreal height = 0;
    int characters = 0;
    for (QTextBlock block = label.document()->begin(); block.isValid() && height < label.viewport()->height();
         block = block.next()) {
        height += label.document()->documentLayout()->blockBoundingRect(block).height();
        characters += block.length();
    }
    return characters;
}

} // namespace

class TestTextViewWidgets : public QObject
{
    Q_OBJECT

private slots:
    void copyPasteCombo()
    {
        CopyPasteComboBox combo;
        QVERIFY(combo.isEditable());
        QCOMPARE(combo.insertPolicy(), QComboBox::NoInsert);
        combo.setCurrentText("alpha");
        // Nothing is selected by the test: the shortcut copies the combo's current text.
        QTest::keyClick(&combo, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), QString("alpha"));
        QSignalSpy activated(&combo, &QComboBox::textActivated);
        // Pasting the same text emits nothing; another text is taken and announced.
        QTest::keyClick(&combo, Qt::Key_V, Qt::ControlModifier);
        // The clipboard still holds "alpha" from the copy above, which is also the current text,
        // so there is no change to announce.
        QCOMPARE(activated.count(), 0);
        QApplication::clipboard()->setText("beta");
        QTest::keyClick(&combo, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(activated.count(), 1);
        QCOMPARE(combo.currentText(), QString("beta"));
        // Ctrl+Shift+C is the combo's own key.
        QApplication::clipboard()->setText("other");
        QTest::keyClick(&combo, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
        // Had the plain copy run, the clipboard would now read "beta".
        QCOMPARE(QApplication::clipboard()->text(), QString("other"));
    }

    void ctrlAwareButton()
    {
        CtrlAwarePushButton button;
        button.resize(80, 30);
        QSignalSpy ctrl(&button, &CtrlAwarePushButton::ctrlClicked);
        QSignalSpy clicked(&button, &QPushButton::clicked);
        QTest::mouseClick(&button, Qt::LeftButton, Qt::ControlModifier, QPoint(10, 10));
        QCOMPARE(ctrl.count(), 1);
        // The two signals exclude each other: a Ctrl click is reported through ctrlClicked alone,
        // so a handler of clicked does not run as well.
        QCOMPARE(clicked.count(), 0);
        QTest::mouseClick(&button, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
        QCOMPARE(clicked.count(), 1);
        QCOMPARE(ctrl.count(), 1);
    }

    void cursorAwareTable()
    {
        QStandardItemModel model(2, 2);
        // The model gives the cursor shape as an integer in the user role. The next cell holds
        // text that is no number, which must fall back to the arrow.
        model.setData(model.index(0, 0), int(Qt::PointingHandCursor), Qt::UserRole);
        model.setData(model.index(0, 1), QStringLiteral("not a cursor"), Qt::UserRole);
        // A window keeps its cursor attribute; the view sits inside one.
        QWidget window;
        CursorAwareTableView view(&window);
        view.setModel(&model);
        view.resize(300, 200);
        window.show();
        auto moveTo = [&](const QPoint& p) {
            // Sent straight to the viewport, so the result does not depend on where the real
            // pointer is.
            QMouseEvent move(QEvent::MouseMove, p, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(view.viewport(), &move);
        };
        moveTo(view.visualRect(model.index(0, 0)).center());
        QCOMPARE(view.cursor().shape(), Qt::PointingHandCursor);
        moveTo(view.visualRect(model.index(0, 1)).center());
        QCOMPARE(view.cursor().shape(), Qt::ArrowCursor);
        // Outside every cell the view's default cursor comes back.
        view.setCursor(Qt::PointingHandCursor);
        moveTo(QPoint(250, 150));
        // Confirms that the point really lies beyond the cells; otherwise the check below would
        // test something else.
        QVERIFY(!view.indexAt(QPoint(250, 150)).isValid());
        // The attribute is checked, not the shape: once the view's own cursor is unset, cursor()
        // reports the one inherited from the window.
        QVERIFY(!view.testAttribute(Qt::WA_SetCursor));
    }

    void dropShadow()
    {
        QWidget w;
        DropShadowEffect::applyTo(&w);
        auto* effect = qobject_cast<QGraphicsDropShadowEffect*>(w.graphicsEffect());
        QVERIFY(effect);
        QCOMPARE(effect->blurRadius(), 6.0);
        QCOMPARE(effect->offset(), QPointF(1.0, 1.0));
    }

    void elidedLabel()
    {
        ElidedLabel label;
        // A hidden widget gets its resize event when it is shown. Visible, it gets it inside
        // resize(), so the text can be read straight after.
        label.show();
        label.resize(200, label.height());
        label.setFullText("A short text.");
        // One pixel more makes this a real change of size, since resizing to the same width sends
        // no event.
        label.resize(201, label.height());
        QCOMPARE(label.text(), QString("A short text."));
        const QString longText = QString("word ").repeated(400);
        label.setFullText(longText);
        label.resize(200, label.height());
        // The character is the ellipsis. The text is 2000 characters long, far more than 200
        // pixels can hold.
        QVERIFY(label.text().endsWith(QChar(0x2026)));
        QVERIFY(label.fontMetrics().horizontalAdvance(label.text()) <= 200);
        // Eliding changes the shown text alone; the full one is kept, so a later resize can start
        // from it again.
        QCOMPARE(label.fullText(), longText);
    }

    void emptyAwareList()
    {
        EmptyAwareListWidget list("Nothing here", "Loading ...");
        list.resize(300, 200);
        // A distinct colour lets the scan below find the text by its pixels.
        list.textColor = QColor("#676767");
        QImage placeholder(list.size(), QImage::Format_ARGB32);
        placeholder.fill(Qt::white);
        list.render(&placeholder);
        list.placeholderShown = false;
        QImage empty(list.size(), QImage::Format_ARGB32);
        empty.fill(Qt::white);
        list.render(&empty);
        QVERIFY(placeholder != empty);
        // The text sits 20 pixels below the top, centred: nothing drawn above it.
        bool above = false, below = false;
        for (int y = 0; y < empty.height(); ++y) {
            // Looks for the exact colour, so the blended pixels at the edges of letters are passed
            // over and one fully covered pixel is enough.
            for (int x = 0; x < empty.width(); ++x) {
                if (empty.pixelColor(x, y) == QColor("#676767"))
                    (y < 20 ? above : below) = true;
            }
        }
        QVERIFY(!above);
        QVERIFY(below);
        // While the list loads it says nothing; once loaded empty, it says so.
        list.startSpinner();
        // An empty list that is still loading must not claim to have no entries.
        QCOMPARE(list.shownText(), QString());
        list.stopSpinner();
        QCOMPARE(list.shownText(), QString("Nothing here"));
    }

    void extendedLabelLinks_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("opens");
        // clang-format off
        QTest::newRow("https")      << "https://example.org/a" << true;
        QTest::newRow("http")       << "http://example.org"    << true;
        QTest::newRow("mailto")     << "mailto:a@example.org"  << true;
        QTest::newRow("file")       << "file:///etc/passwd"    << false;
        QTest::newRow("file, localhost")    << "file://localhost/bin/sh" << false;
        // QUrl turns the scheme into lower case, so the capitals make no difference, and a host
        // name does not make a file link openable.
        QTest::newRow("file, another host") << "FILE://server/bin/sh"    << false;
        QTest::newRow("javascript") << "javascript:alert(1)"   << false;
        // Without a scheme there is nothing to say what would open it, so it is refused.
        QTest::newRow("relative")   << "page.html"             << false;
        // clang-format on
    }
    void extendedLabelLinks()
    {
        QFETCH(QString, url);
        // QTEST compares with the named column of the current row, which is why "opens" is not
        // fetched.
        QTEST(ExtendedLabel::isOpenableLink(QUrl(url)), "opens");
    }

    void extendedLabelResourcesAndHeight()
    {
        ExtendedLabel label;
        KSTest::HostileImages probes;
        // Without this guard, probes that failed to set themselves up would give an empty list
        // below, and the test would pass without having tested anything.
        QVERIFY(probes.isReady());
        label.resize(200, 20);
        label.setHtml(probes.html());
        label.show();
        // Grabbing paints the label, so pictures that are looked up only when drawn have had their
        // chance to be requested.
        label.grab();
        QCOMPARE(probes.touched(), QStringList());
        QSignalSpy resized(&label, &ExtendedLabel::resized);
        label.show();
        label.resize(200, 20);
        label.setHtml("<p>one</p>");
        const int oneLine = label.height();
        label.setHtml("<p>one</p><p>two</p><p>three</p>");
        QVERIFY(label.height() > oneLine);
        QVERIFY(resized.count() >= 1);
    }

    // A text with a line that looks taller than the label shows gets the bar
    // before its layout; whatever the look, the label ends as one given the
    // text before it was shown: the same height, the bar only when the text
    // needs it, the text whole.
    void plainTextLabelFitsItsText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("scrolls");
        // Eleven characters, six of them controls that reverse or isolate the direction of the
        // text; repeated 10,000 times they make 110,000 characters without a line break.
        const QString bidi = QStringLiteral("a\u202Eb\u202Cc\u2067d\u2069\u200Fe\u200E");
        // clang-format off
        QTest::newRow("a line")                              << "one line of text"                     << false;
        QTest::newRow("bidi controls 100 KB")                << bidi.repeated(10000)                   << true;
        // Many short blocks instead of one long line: the height comes from the number of lines,
        // not from wrapping.
        QTest::newRow("131,072 short lines")                 << QString("x\n").repeated(131072)        << true;
        // Combining marks stack on their letter and take no width of their own, so 130,001
        // characters still fit on one line. A guess from the length alone would be wrong, and the
        // bar has to come off again. The next row does the same with spaces of no width.
        QTest::newRow("letter with 130,000 combining marks") << "a" + QString(130000, QChar(0x0301))   << false;
        QTest::newRow("130,000 zero-width spaces")           << "a" + QString(130000, QChar(0x200B)) + "b" << false;
        // clang-format on
    }
    // Two labels get the same text by different ways: one while visible, the other while hidden
    // and shown afterwards. The second is the reference for the first.
    void plainTextLabelFitsItsText()
    {
        QFETCH(QString, text);
        QFETCH(bool, scrolls);
        QWidget card;
        // Taller than the label may ever show itself, so the card does not cut the label's height
        // short.
        card.resize(300, ExtendedLabel::kMaxShownHeight + 100);
        PlainTextLabel shown(&card);
        shown.resize(300, 40);
        PlainTextLabel before(&card);
        before.resize(300, 40);
        before.move(0, 50);
        before.hide();
        card.show();
        QVERIFY(QTest::qWaitForWindowExposed(&card));
        QSignalSpy resized(&shown, &PlainTextLabel::resized);
        const int initial = shown.height();
        shown.setText(text);
        before.setText(text);
        before.show();
        QCOMPARE(shown.verticalScrollBar()->isVisible(), scrolls);
        QCOMPARE(before.verticalScrollBar()->isVisible(), scrolls);
        QCOMPARE(shown.height(), before.height());
        if (scrolls)
            QCOMPARE(shown.height(), ExtendedLabel::kMaxShownHeight);
        // Its card hears of every new height.
        QVERIFY(shown.height() == initial || !resized.isEmpty());
        // Whatever was estimated or put off for the layout, the text handed back is complete.
        QCOMPARE(shown.text(), text);
        // The bar put on early does not stay for a short text after.
        shown.setText(QStringLiteral("one line"));
        // Both labels are now visible and go from the long text back to one line, so a height or
        // bar left over from before would show.
        before.setText(QStringLiteral("one line"));
        QVERIFY(!shown.verticalScrollBar()->isVisible());
        QCOMPARE(shown.height(), before.height());
    }

    // A long text is laid out once, at the width it shows at, and only as far
    // as the label shows it: not again once its bar is on, not at its end to
    // size the bar. Scrolled to its end, the label's last view is full.
    void plainTextLabelLaysOutOnce_data()
    {
        QTest::addColumn<bool>("givenHidden");
        QTest::newRow("given shown") << false;
        QTest::newRow("given hidden, as a card") << true;
    }
    void plainTextLabelLaysOutOnce()
    {
        QFETCH(bool, givenHidden);
        const QString text = KSTest::plainWords(256 * 1024);
        // Declared before the card and the label, so it is destroyed after them and the label does
        // not lose its document while it lives.
        QTextDocument document;
        auto* counting = new CountingLayout(&document);
        // The layout must be in place before the label takes the document and any text arrives, or
        // the first layout would go uncounted.
        document.setDocumentLayout(counting);
        QWidget card;
        card.resize(600, ExtendedLabel::kMaxShownHeight + 100);
        PlainTextLabel label(&card);
        label.resize(600, 40);
        label.setDocument(&document);
        // A hidden label does not yet know its final width. Text given then must wait for show()
        // to be laid out, or it would be laid out twice.
        if (givenHidden) {
            label.setText(text);
            card.show();
        } else {
            card.show();
            label.setText(text);
        }
        QVERIFY(QTest::qWaitForWindowExposed(&card));
        // Forces a paint, so that all layout needed for the first view has happened before the
        // count is read.
        label.grab();
        QVERIFY(label.verticalScrollBar()->isVisible());
        const int shown = charactersShown(label);
        // Beside the shown blocks, only the empty ones the text goes in past.
        QVERIFY2(counting->laidOut <= shown + 8,
                 qPrintable(QStringLiteral("%1 characters laid out for %2 shown").arg(counting->laidOut).arg(shown)));
        // The last block has no lines: sizing the scroll bar did not reach as far as the end of
        // the text.
        QCOMPARE(document.lastBlock().layout()->lineCount(), 0);
        QCOMPARE(label.text(), text);

        // Its end, once reached, is at the bottom of a full view.
        QScrollBar* bar = label.verticalScrollBar();
        // Moving down lays out more blocks, which can change the maximum, so the end may take
        // several steps. The limit of eight keeps a bar that never settles from hanging the test.
        for (int step = 0; step < 8 && bar->value() < bar->maximum(); ++step)
            bar->setValue(bar->maximum());
        label.grab();
        QTextCursor end(&document);
        end.movePosition(QTextCursor::End);
        const QRect lastLine = label.cursorRect(end);
        const int height = label.viewport()->height();
        // The last line must end inside the view and less than two lines above its lower edge:
        // neither cut off nor followed by a blank stretch.
        QVERIFY2(lastLine.bottom() <= height && lastLine.bottom() > height - 2 * label.fontMetrics().lineSpacing(),
                 qPrintable(QStringLiteral("last line ends at %1 in a view of %2").arg(lastLine.bottom()).arg(height)));
    }

    // A text the label shows whole has nothing to scroll.
    void plainTextLabelShownWholeDoesNotScroll()
    {
        QWidget card;
        card.resize(600, 800);
        PlainTextLabel label(&card);
        label.resize(600, 40);
        card.show();
        QVERIFY(QTest::qWaitForWindowExposed(&card));
        label.setText(KSTest::plainWords(2000));
        label.grab();
        QVERIFY(!label.verticalScrollBar()->isVisible());
        QCOMPARE(label.verticalScrollBar()->maximum(), 0);
        // The angle of -120 is one notch of an ordinary mouse wheel, turned down.
        QWheelEvent wheel(QPointF(10, 10), label.mapToGlobal(QPoint(10, 10)), QPoint(), QPoint(0, -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(label.viewport(), &wheel);
        QCOMPARE(label.verticalScrollBar()->value(), 0);
        // Left unaccepted, the event goes on to the parent, so an area around the label can scroll
        // when the pointer is over it.
        QVERIFY(!wheel.isAccepted());
    }

    void dragableTreeCursor()
    {
        QStandardItemModel model;
        auto* drag = new QStandardItem("drag");
        drag->setDragEnabled(true);
        auto* fixed = new QStandardItem("fixed");
        fixed->setDragEnabled(false);
        model.appendRow(drag);
        model.appendRow(fixed);
        {
            // The inner scope destroys the view before the last check. It ends with the pointing
            // hand set, so there is an override left to clean up.
            DragableItemsTreeView tree;
            tree.setModel(&model);
            tree.resize(200, 200);
            tree.show();
            auto moveTo = [&](const QModelIndex& index) {
                QMouseEvent move(QEvent::MouseMove, tree.visualRect(index).center(), Qt::NoButton,
                                 Qt::NoButton, Qt::NoModifier);
                QApplication::sendEvent(tree.viewport(), &move);
            };
            moveTo(model.index(0, 0));
            // The override cursor belongs to the whole application and is a stack: one push for
            // each move without a matching pop would leave entries behind after the view is gone.
            QCOMPARE(QApplication::overrideCursor()->shape(), Qt::PointingHandCursor);
            moveTo(model.index(1, 0));
            QCOMPARE(QApplication::overrideCursor()->shape(), Qt::ArrowCursor);
            moveTo(model.index(0, 0));
        }
        // One level at most, and none left once the view is gone.
        QVERIFY(!QApplication::overrideCursor());
    }

    void kpiBoxes()
    {
        // A box is made for columns whose flags contain 8: "Total" has it alone, "Count" has it
        // together with 1, and 0 or 2 give none.
        const QList<KpiListWidget::Column> columns = {
            {"Name", 0}, {"Total", 8}, {"Count", 8 | 1}, {"Note", 2}};
        // Values match columns by position, so the skipped "Name" must not shift them: "42" still
        // goes with "Total".
        KpiListWidget list(columns, QStringList{"x", "42", "7", "n"});
        QCOMPARE(list.count(), 2);
        QStringList captions;
        for (int i = 0; i < list.count(); ++i) {
            const auto labels = list.itemWidget(list.item(i))->findChildren<QLabel*>();
            captions << labels[0]->text() + "=" + labels[1]->text();
        }
        QCOMPARE(captions, (QStringList{"Total=42", "Count=7"}));
    }

    void modelNameContextMenu()
    {
        ModelNameLineEdit edit;
        // The event carries a position in the widget, (2, 2), and one on the screen, (100, 200).
        // The handler is given the second, which is what opening a menu needs.
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2), QPoint(100, 200));
        QApplication::sendEvent(&edit, &event); // no handler: nothing happens
        QPoint seen;
        edit.setContextMenuHandler([&seen](const QPoint& p) { seen = p; });
        QApplication::sendEvent(&edit, &event);
        QCOMPARE(seen, QPoint(100, 200));
    }

    void treeGroupRows()
    {
        TreeWidget tree;
        tree.resize(300, 200);
        tree.setHeaderHidden(true);
        auto* group = new QTreeWidgetItem(&tree, QStringList{"Group"});
        new QTreeWidgetItem(group, QStringList{"child"});
        tree.expandItem(group);
        tree.show();
        QImage image(tree.viewport()->size(), QImage::Format_ARGB32);
        // The image starts black, so a row that was not painted cannot pass for the expected fill.
        image.fill(Qt::black);
        tree.viewport()->render(&image);
        const QRect row = tree.visualItemRect(group);
        // The expanded group row is the darker fill.
        QCOMPARE(image.pixelColor(row.left() + 20, row.center().y() - 4), QColor("#20afd0"));
    }
};

QTEST_MAIN(TestTextViewWidgets)
#include "tst_text_view_widgets.moc"
