// The comment popup beside its cell and the command bubble of cells with actions.

#include "support/hostile_images.h"
#include "support/shown_tooltip.h"
#include "support/widget_env.h"
#include "ui/sheetview/grid_fixture.h"

#include "core/ui/safe_text_document.h"
#include "sheet/io/cell_comment.h"
#include "ui/sheetview/editors/command_control.h"
#include "ui/sheetview/editors/comment_view.h"

#include <QMenu>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <QtTest>

using namespace KS;
using namespace GridTest;

namespace {

using PopupFixture = GridFixture;

QSet<QPair<int, int>>& actions(PopupFixture& f)
{
    return static_cast<ActionSheet*>(f.sheet)->actions;
}

// Closes the next popup menu once it is shown; bounded by the timer count.
void closeMenuSoon(int attempts = 50)
{
    QTimer::singleShot(20, [attempts] {
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        else if (attempts > 0)
            closeMenuSoon(attempts - 1);
    });
}

} // namespace

class TestSheetPopups : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { setLogicalDpiOverride(96); }

    void commentGeometryAndText()
    {
        PopupFixture f;
        CellComment comment;
        comment.rect = QRect(0, 0, 10000, 5000); // 100 x 50 points
        comment.html = "<p>Some <b>bold</b> words</p>";
        comment.fillColor = QColor(255, 255, 225, 200);
        CCommentView* popup = f.view->commentPopup();
        QVERIFY(popup->isHidden());
        popup->showComment(comment, QRect(130, 40, 85, 20));
        QVERIFY(popup->isVisible());
        QCOMPARE(popup->offsetX(), 15);
        QCOMPARE(popup->offsetY(), 15);
        QCOMPARE(popup->geometry(), QRect(215, 25, 15 + 133, 67));
        QCOMPARE(popup->textBox()->geometry(), QRect(15, 0, 133, 67));
        QVERIFY(popup->textBox()->toHtml().contains("bold"));
        QCOMPARE(popup->textBox()->styleSheet(), QString("background-color: rgba(255, 255, 225, 200);"));
        QCOMPARE(popup->textBox()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        // The connector reaches the cell's top-right corner at (0, 15).
        const QImage image = popup->grab().toImage();
        int black = 0;
        for (int y = 10; y < 20; ++y) {
            for (int x = 0; x < 6; ++x)
                black += qGray(image.pixel(x, y)) < 60 ? 1 : 0;
        }
        QVERIFY(black > 3);
        f.view->hidePopups();
        QVERIFY(popup->isHidden());
    }

    // Comment text comes with the file: the pictures it names are placeholders
    // and nothing is opened.
    void commentOpensNothing()
    {
        PopupFixture f;
        KSTest::HostileImages probes;
        QVERIFY(probes.isReady());
        CellComment comment;
        comment.rect = QRect(0, 0, 10000, 5000);
        comment.html = probes.html();
        CCommentView* popup = f.view->commentPopup();
        popup->showComment(comment, QRect(130, 40, 85, 20));
        popup->grab();
        QCOMPARE(probes.touched(), QStringList());
        QVERIFY(popup->textBox()->toPlainText().contains("after them"));
    }

    // A comment longer than its box wraps at the box's width, keeps its own
    // line breaks, and the box grows so that no line is cut off.
    void longCommentWraps_data()
    {
        QTest::addColumn<QString>("font");
        // clang-format off
        QTest::newRow("run without font") << "";
        QTest::newRow("run with font")    << "Arial";
        // clang-format on
    }

    void longCommentWraps()
    {
        QFETCH(QString, font);
        PopupFixture f;
        CommentRun run;
        run.fontFamily = font;
        run.fontSize = font.isEmpty() ? 0 : 9;
        run.text = "This comment says far more than its little box was drawn for, so it has to wrap "
                   "over several lines.\nSecond paragraph.";
        CellComment comment;
        comment.rect = QRect(0, 0, 9000, 2000); // 90 x 20 points
        comment.runs = {run};
        comment.buildHtml();
        CCommentView* popup = f.view->commentPopup();
        popup->showComment(comment, QRect(130, 40, 85, 20));
        QTextEdit* box = popup->textBox();
        QCOMPARE(box->width(), 120);
        QTextDocument* document = box->document();
        QVERIFY2(document->idealWidth() <= box->width(), qPrintable(QString::number(document->idealWidth())));
        QVERIFY(document->size().height() <= box->height());
        QVERIFY(box->height() > 27); // grown past the drawn 20 points
        QVERIFY(box->toPlainText().contains("Second paragraph."));
        QVERIFY(KSTest::saveScreenshot(popup, QStringLiteral("comment_long_wrapped")));
    }

    // A cell's text cut off by its neighbour is shown whole in a tip: text
    // that looks like markup stays text, and the pictures it names are not opened.
    void cutOffTextTipOpensNothing()
    {
        PopupFixture f;
        KSTest::HostileImages probes;
        QVERIFY(probes.isReady());
        setText(f.sheet, 2, 9, probes.html());
        setText(f.sheet, 3, 9, "x");
        f.view->refresh();
        QVERIFY(f.pane().isTextCutOff(2, 9));
        QTest::mouseMove(f.view.get(), f.raw(2, 9).cellRect.center());
        QTRY_VERIFY_WITH_TIMEOUT(!f.view->toolTip().isEmpty(), 10000);
        const QString tip = f.view->toolTip();
        QVERIFY(
            KSTest::showTooltipOnce(f.view->mapToGlobal(f.raw(2, 9).cellRect.center()), tip, f.view.get()));
        QCOMPARE(probes.touched(), QStringList());
        QTextDocument shown;
        shown.setHtml(tip);
        QCOMPARE(shown.toPlainText(), probes.html());
    }

    void commentLoadsOnlyEmbeddedResources_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("loads");
        // clang-format off
        QTest::newRow("qrc")     << "qrc:/images/PivotCombo17" << true;
        QTest::newRow("colon")   << ":/images/PivotCombo17"    << true;
        QTest::newRow("data")    << "data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==" << true;
        QTest::newRow("file")    << "file:///etc/hostname"     << false;
        QTest::newRow("path")    << "/etc/hostname"            << false;
        QTest::newRow("http")    << "http://127.0.0.1:9/x.png" << false;
        // clang-format on
    }

    void commentLoadsOnlyEmbeddedResources()
    {
        QFETCH(QString, url);
        QFETCH(bool, loads);
        PopupFixture f;
        QTextDocument* document = f.view->commentPopup()->textBox()->document();
        const QImage image =
            qvariant_cast<QImage>(document->resource(QTextDocument::ImageResource, QUrl(url)));
        QVERIFY(!image.isNull()); // what is not loaded is the placeholder
        QCOMPARE(image != KSUI::SafeTextDocument::placeholderImage(), loads);
    }

    // Hovering a commented cell opens its comment beside the cell; moving on to
    // a cell without one closes it, and the next commented cell gets its own.
    void hoverShowsAndHidesTheComment()
    {
        PopupFixture f;
        CellComment first;
        first.rect = QRect(0, 0, 10000, 5000);
        first.html = "<p>first note</p>";
        first.fillColor = QColor(255, 255, 225);
        CellComment second = first;
        second.html = "<p>second note</p>";
        f.sheet->cell(2, 3).setComment(f.book.commentPool().intern(std::move(first)));
        f.sheet->cell(4, 6).setComment(f.book.commentPool().intern(std::move(second)));
        f.view->refresh();
        CCommentView* popup = f.view->commentPopup();
        QVERIFY(popup->isHidden());

        const QRect b3 = f.raw(2, 3).cellRect;
        QVERIFY(b3.isValid());
        QTest::mouseMove(f.view.get(), b3.center());
        QTRY_VERIFY_WITH_TIMEOUT(popup->isVisible(), 10000);
        QVERIFY(popup->textBox()->toPlainText().contains("first note"));
        QCOMPARE(popup->geometry().left(), b3.right() + 1);
        QCOMPARE(popup->geometry().top(), b3.top() - popup->offsetY());
        QVERIFY(f.view->toolTip().isEmpty());
        QVERIFY(KSTest::saveScreenshot(f.view.get(), QStringLiteral("grid_comment_hover")));

        // A move inside the same cell keeps it; a plain cell hides it.
        QTest::mouseMove(f.view.get(), b3.center() + QPoint(3, 1));
        QVERIFY(popup->isVisible());
        QTest::mouseMove(f.view.get(), f.raw(2, 8).cellRect.center());
        QTRY_VERIFY_WITH_TIMEOUT(popup->isHidden(), 10000);

        const QRect d6 = f.raw(4, 6).cellRect;
        QTest::mouseMove(f.view.get(), d6.center());
        QTRY_VERIFY_WITH_TIMEOUT(popup->isVisible(), 10000);
        QVERIFY(popup->textBox()->toPlainText().contains("second note"));
        QCOMPARE(popup->geometry().left(), d6.right() + 1);

        // A press hides it as well.
        QTest::mousePress(f.view.get(), Qt::LeftButton, {}, d6.center());
        QVERIFY(popup->isHidden());
        QTest::mouseRelease(f.view.get(), Qt::LeftButton, {}, d6.center());
    }

    void clicksPassThroughTheComment()
    {
        PopupFixture f;
        CellComment comment;
        comment.rect = QRect(0, 0, 10000, 5000);
        comment.html = "note";
        f.view->commentPopup()->showComment(comment, QRect(130, 40, 85, 20));
        const QPoint inside = f.view->commentPopup()->geometry().center();
        // No child takes the point: presses reach the grid itself.
        QCOMPARE(f.view->childAt(inside), nullptr);
        QVERIFY(f.view->commentPopup()->testAttribute(Qt::WA_TransparentForMouseEvents));
        QVERIFY(f.view->commentPopup()->textBox()->testAttribute(Qt::WA_TransparentForMouseEvents));
    }

    void bubbleFollowsTheCurrentCell()
    {
        PopupFixture f;
        actions(f).insert({3, 4});
        f.view->setSelection(3, 4, 3, 4, false, true, false, false);
        CCommandControl* bubble = f.view->commandBubble();
        QVERIFY(bubble);
        QVERIFY(bubble->isVisible());
        // C4: x 215-299, y 80-99; 20 pt = 27 px, side 28.
        QCOMPARE(bubble->geometry(), QRect(300, 80 - 27, 28, 28));
        QCOMPARE(bubble->cell().address, makeCellAddress(3, 4));
        f.view->setSelection(5, 5, 5, 5, false, true, false, false);
        QVERIFY(bubble->isHidden());
        f.view->setSelection(3, 4, 3, 4, false, true, false, false);
        QVERIFY(bubble->isVisible());
        // Scrolled out of the laid-out area: hidden.
        QVERIFY(f.view->scrollRows(200));
        QVERIFY(bubble->isHidden());
    }

    void bubbleHoverAndMenu()
    {
        PopupFixture f;
        actions(f).insert({2, 2});
        f.view->setSelection(2, 2, 2, 2, false, true, false, false);
        CCommandControl* bubble = f.view->commandBubble();
        QVERIFY(!bubble->isHovered());
        QHoverEvent enter(QEvent::HoverEnter, QPointF(3, 3), QPointF(-1, -1));
        QApplication::sendEvent(bubble, &enter);
        QVERIFY(bubble->isHovered());
        QHoverEvent leave(QEvent::HoverLeave, QPointF(-1, -1), QPointF(3, 3));
        QApplication::sendEvent(bubble, &leave);
        QVERIFY(!bubble->isHovered());

        // Without a callback the menu opens as it is.
        closeMenuSoon();
        QTest::mouseClick(bubble, Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(bubble->menu()->actions().isEmpty());

        Cell asked;
        f.book.commandMenuCallback = [&](const Cell& cell, QMenu* menu) {
            asked = cell;
            menu->clear();
            menu->addAction("Run");
        };
        QApplication::sendEvent(bubble, &enter);
        closeMenuSoon();
        QTest::mouseClick(bubble, Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(asked.address, makeCellAddress(2, 2));
        QCOMPARE(asked.sheet, f.sheet);
        QCOMPARE(bubble->menu()->actions().size(), 1);
        QVERIFY(!bubble->isHovered());
    }
};

QTEST_MAIN(TestSheetPopups)
#include "tst_sheet_popups.moc"
