/*
 * Checks the kit's widgets that compute sizes, insert text or animate: a label that scales its
 * font, two message editors, a sliding panel and a table wrapper that shares out column widths.
 * Each test builds its widgets on the stack, drives them through public calls and compares the
 * resulting numbers. Expected sizes are derived from measured fonts and viewports where these vary
 * by platform, and are fixed where the test sets the host's size itself. The wrapper tests depend
 * on order: a column edge is moved only after the widths have been shared out, since that move
 * switches the wrapper to the user's widths.
 */
#include "ui/kit/text/message_edits.h"
#include "ui/kit/widgets/font_auto_resize_label.h"
#include "ui/kit/widgets/popup_frame.h"
#include "ui/kit/widgets/resize_table_wrapper_widget.h"

#include <QHeaderView>
#include <QPropertyAnimation>
#include <QStandardItemModel>
#include <QTableView>
#include <QtTest>

using namespace KSUI;

class TestKitWidgets : public QObject
{
    Q_OBJECT
private slots:
    void labelFitsFont()
    {
        FontAutoResizeLabel label;
        label.setWordWrap(false);
        label.setText(QStringLiteral("Publications"));
        QCOMPARE(label.font().pointSize(), 30);
        // Measured at the starting 30 points; the label is then sized relative to this, so the
        // results do not hang on the installed font.
        const QRect text = QFontMetrics(label.font()).boundingRect(label.text());
        // Text already filling 97 % of the width and fitting the height: unchanged.
        label.resize(text.width() * 100 / 97, text.height() * 2);
        label.fitFont();
        QCOMPARE(label.font().pointSize(), 30);
        // Text 10 % wider than the label: 30 x 1/1.1 gives 27 points.
        label.resize(text.width() * 10 / 11, text.height() * 2);
        label.fitFont();
        QCOMPARE(label.font().pointSize(), 27);
        label.setText(QString());
        label.resize(10, 10);
        label.fitFont();
        // An empty text has no width to scale by, so the font keeps its last size even in a tiny
        // label.
        QCOMPARE(label.font().pointSize(), 27);
    }

    void insertVariableReplacesSelection()
    {
        MessageLineEdit line;
        line.setText(QStringLiteral("Dear NAME,"));
        // Position 5 is just after "Dear " and the four characters are NAME, so the comma has to
        // survive the insertion.
        line.setSelection(5, 4);
        line.insertVariable(QStringLiteral("LASTNAME"));
        QCOMPARE(line.text(), QStringLiteral("Dear [[LASTNAME]],"));
        MessageTextEdit text;
        text.setPlainText(QStringLiteral("Hi "));
        // Setting the text leaves the cursor at the start; without this move the variable would
        // land before "Hi ".
        text.moveCursor(QTextCursor::End);
        text.insertVariable(QStringLiteral("FIRSTNAME"));
        QCOMPARE(text.toPlainText(), QStringLiteral("Hi [[FIRSTNAME]]"));
    }

    void popupHidesBelowHost()
    {
        PopupFrame orphan;
        QSignalSpy ignored(&orphan, &PopupFrame::popupAboutToBeHide);
        // With no host there is nothing to slide out of, so the call must do nothing and emit
        // nothing.
        orphan.hidePopup(true);
        QCOMPARE(ignored.count(), 0);

        QWidget host;
        host.resize(400, 300);
        PopupFrame frame;
        QSignalSpy shown(&frame, &PopupFrame::popupAboutToBeShow);
        frame.showPopup(&host);
        QCOMPARE(shown.count(), 1);
        QVERIFY(frame.isPopupVisible());
        QSignalSpy hidden(&frame, &PopupFrame::popupAboutToBeHide);
        frame.hidePopup(true);
        QCOMPARE(hidden.count(), 1);
        QVERIFY(!frame.isPopupVisible());
        // QRect takes inclusive corners. Shown, the panel keeps 10 pixels from each side of the
        // 400 x 300 host, from (10, 10) to (389, 289). Hidden, it has moved down by 290, so its
        // top is at 300, just below the host.
        QCOMPARE(frame.geometry(), QRect(QPoint(10, 300), QPoint(389, 579)));
        frame.setParent(nullptr);
    }

    // The panel slides in and out in under half a second, like every other window.
    void popupSlidesQuickly()
    {
        QWidget host;
        host.resize(400, 300);
        PopupFrame frame;
        frame.showPopup(&host);
        auto* slideIn = frame.findChild<QPropertyAnimation*>();
        QVERIFY(slideIn);
        QCOMPARE(slideIn->endValue().toRect(), QRect(QPoint(10, 10), QPoint(389, 289)));
        QVERIFY2(slideIn->totalDuration() < 500, qPrintable(QString::number(slideIn->totalDuration())));
        // The animation is a child of the frame and is gone once it has finished, so its absence
        // marks the end of the slide. Reading the geometry earlier would give a position on the
        // way.
        QTRY_VERIFY_WITH_TIMEOUT(!frame.findChild<QPropertyAnimation*>(), 5000);
        QCOMPARE(frame.geometry(), QRect(QPoint(10, 10), QPoint(389, 289)));
        frame.hidePopup();
        auto* slideOut = frame.findChild<QPropertyAnimation*>();
        QVERIFY(slideOut);
        QVERIFY2(slideOut->totalDuration() < 500, qPrintable(QString::number(slideOut->totalDuration())));
        frame.setParent(nullptr);
    }

    void wrapperSharesWidth()
    {
        QStandardItemModel model(2, 3);
        auto* table = new QTableView;
        table->setModel(&model);
        // A Fixed column stays out of the sharing: its 50 pixels come off before the other two
        // divide the rest.
        table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);
        table->setColumnWidth(0, 50);
        ResizeTableWrapperWidget wrapper(table);
        wrapper.resize(200, 200);
        wrapper.show();
        QVERIFY(QTest::qWaitForWindowExposed(&wrapper));
        QCOMPARE(table->columnWidth(0), 50);
        // (viewport - 50) / 2 is below 100 in a narrow wrapper: the floor holds.
        QCOMPARE(table->columnWidth(1), 100);
        wrapper.resize(700, 200);
        wrapper.resetColumnWidths();
        // Taken from the viewport, not from the 700 pixels of the wrapper, since frame and
        // vertical header use some of them.
        const int share = (table->viewport()->width() - 50) / 2;
        QVERIFY(share > 100);
        QCOMPARE(table->columnWidth(1), share);
        QCOMPARE(table->columnWidth(2), share);
        // Resizing a section in code sends the same header signal as a drag does.
        table->horizontalHeader()->resizeSection(1, 300); // the user drags an edge
        QVERIFY(wrapper.isUserResized());
        wrapper.resetColumnWidths();
        QVERIFY(!wrapper.isUserResized());
    }

    // A shared column is never narrower than its title; a column sized by its
    // contents that grows is not the user's doing; the user's widths keep their
    // proportions when the window grows or shrinks.
    void wrapperKeepsTitlesAndTheUsersProportions()
    {
        QStandardItemModel model(1, 4);
        model.setHorizontalHeaderLabels({QStringLiteral("Id"), QStringLiteral("Name"),
                                         QStringLiteral("A title far wider than a hundred pixels"),
                                         QStringLiteral("Note")});
        auto* table = new QTableView;
        table->setModel(&model);
        QHeaderView* header = table->horizontalHeader();
        header->setSectionResizeMode(0, QHeaderView::ResizeToContents);
        ResizeTableWrapperWidget wrapper(table);
        wrapper.resize(400, 200);
        wrapper.show();
        QVERIFY(QTest::qWaitForWindowExposed(&wrapper));
        const int title = QFontMetrics(header->font())
                              .horizontalAdvance(QStringLiteral("A title far wider than a hundred pixels"));
        QVERIFY(title > 100);
        // Strictly wider than the bare text, because the header also needs its margins around it.
        QVERIFY2(table->columnWidth(2) > title, qPrintable(QString::number(table->columnWidth(2))));

        model.setItem(0, 0, new QStandardItem(QStringLiteral("A much longer identifier than before")));
        // The header adapts the column later, through the event loop, hence the wait. That resize
        // sends the header's signal too and must not be taken for a drag.
        QTRY_VERIFY(table->columnWidth(0) > 150);
        QVERIFY(!wrapper.isUserResized());

        wrapper.resize(1000, 200);
        wrapper.resetColumnWidths();
        header->resizeSection(1, 300); // the user drags an edge
        QVERIFY(wrapper.isUserResized());
        // Read after the drag, so it is one of the widths to be preserved. Sharing the space out
        // afresh at 1001 pixels would lose the 300 set above.
        const int note = table->columnWidth(3);
        wrapper.resize(1001, 200);
        // One pixel more keeps every column (give or take the rounding).
        QVERIFY2(qAbs(table->columnWidth(1) - 300) <= 1, qPrintable(QString::number(table->columnWidth(1))));
        QVERIFY(qAbs(table->columnWidth(3) - note) <= 1);
    }
};

QTEST_MAIN(TestKitWidgets)
#include "tst_kit_widgets.moc"
