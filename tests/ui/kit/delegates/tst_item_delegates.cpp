/*
 * Tests the item delegates without a working view: each test builds a small model, hands made-up
 * events or paint calls straight to a delegate, and then looks at the model, the signals or the
 * painted pixels. Cell rectangles are passed in by hand through a bare style option, and click
 * positions come from the delegate's own geometry functions, so the hit tests follow the layout.
 * The geometry itself is checked against fixed numbers in a data-driven test. Cursor overrides are
 * state of the whole application, so the hover test has to leave none behind.
 */
#include "ui/kit/delegates/check_box_item_delegate.h"
#include "ui/kit/delegates/combo_box_item_delegate.h"
#include "ui/kit/delegates/horizontal_padding_sized_delegate.h"
#include "ui/kit/delegates/row_remove_delegate.h"
#include "ui/kit/delegates/tool_buttons_item_delegate.h"
#include "ui/kit/widgets/horizontal_padding_combo_box.h"

#include <QApplication>
#include <QComboBox>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QStandardItemModel>
#include <QTableView>
#include <QtTest>

using namespace KSUI;

namespace {
// Only the rectangle is set; the other fields keep the defaults of QStyleOptionViewItem.
QStyleOptionViewItem cellOption(const QRect& rect)
{
    QStyleOptionViewItem option;
    option.rect = rect;
    return option;
}

// The one button serves both as the button that caused the event and as the buttons held down, so
// a mouse move passes NoButton.
QMouseEvent mouse(QEvent::Type type, const QPoint& pos, Qt::MouseButton button = Qt::LeftButton)
{
    return QMouseEvent(type, pos, pos, button, button, Qt::NoModifier);
}
} // namespace

class TestItemDelegates : public QObject
{
    Q_OBJECT
private slots:
    void toolButtonGeometry_data()
    {
        QTest::addColumn<int>("buttons");
        QTest::addColumn<QRect>("cell");
        QTest::addColumn<int>("iconSize");
        QTest::addColumn<QList<int>>("lefts");
        QTest::addColumn<int>("top");
        // Side s + 2; gap = (right - left - n(s + 2) + 1) / (n + 1); left_i = left + i(s + 2) + gap(i + 1).
        // clang-format off
        QTest::newRow("one in 100x30")   << 1 << QRect(0, 0, 100, 30)  << 16 << QList<int>{41}          << 6;
        // With s = 16 a side is 18 and right is 99: gap = (99 - 0 - 54 + 1) / 4 = 11 in whole
        // numbers, so the lefts are 11, 18 + 22 = 40 and 36 + 33 = 69. The top is (30 - 18) / 2 =
        // 6.
        QTest::newRow("three in 100x30") << 3 << QRect(0, 0, 100, 30)  << 16 << QList<int>{11, 40, 69}  << 6;
        // The cell's own corner counts: gap = (89 - 10 - 36 + 1) / 3 = 14, which gives 10 + 14 =
        // 24 and 10 + 18 + 28 = 56, and the top is 20 + (24 - 18) / 2 = 23.
        QTest::newRow("two offset cell") << 2 << QRect(10, 20, 80, 24) << 16 << QList<int>{24, 56}      << 23;
        // clang-format on
    }
    void toolButtonGeometry()
    {
        QFETCH(int, buttons);
        QFETCH(QRect, cell);
        QFETCH(int, iconSize);
        QFETCH(QList<int>, lefts);
        QFETCH(int, top);
        // The expected numbers hold only for this icon size. A style with another size fails here,
        // where the reason is plain, and not in the rectangles below.
        QCOMPARE(QApplication::style()->pixelMetric(QStyle::PM_ButtonIconSize), iconSize);
        ToolButtonsItemDelegate delegate;
        for (int i = 0; i < buttons; ++i)
            delegate.addButton(QStringLiteral("b%1").arg(i));
        const QVector<QRect> rects = delegate.buttonRects(cell, QApplication::style());
        QCOMPARE(rects.size(), buttons);
        for (int i = 0; i < buttons; ++i) {
            QCOMPARE(rects.at(i).left(), lefts.at(i));
            QCOMPARE(rects.at(i).top(), top);
            QCOMPARE(rects.at(i).width(), iconSize + 2);
        }
    }

    void toolButtonPressRunsCallbackOnlyWhenEnabled()
    {
        QStandardItemModel model(2, 1);
        // The flags are one bool per button, in the order the buttons were added. Row 0 gets none,
        // and its press is still accepted below: a row without flags has its buttons enabled.
        model.setData(model.index(1, 0), QVariant::fromValue(QVector<bool>{true}), Qt::UserRole);
        ToolButtonsItemDelegate delegate;
        // Starts out invalid, so the comparison with row 0 holds only if the callback ran.
        QModelIndex called;
        delegate.addButton(QStringLiteral("Edit"), [&](const QModelIndex& i) { called = i; });
        // Has no callback, so a press on it could show up only in the signal and the return value.
        delegate.addButton(QStringLiteral("Delete"));
        QSignalSpy triggered(&delegate,
                             qOverload<const QModelIndex&, int>(&ToolButtonsItemDelegate::actionTriggered));
        const QRect cell(0, 0, 100, 30);
        const QVector<QRect> rects = delegate.buttonRects(cell, QApplication::style());

        QMouseEvent press = mouse(QEvent::MouseButtonPress, rects.at(0).center());
        QVERIFY(delegate.editorEvent(&press, &model, cellOption(cell), model.index(0, 0)));
        QCOMPARE(called, model.index(0, 0));
        QCOMPARE(triggered.count(), 1);
        // The signal's second argument is the button's position in the order of adding, here 0 for
        // Edit.
        QCOMPARE(triggered.at(0).at(1).toInt(), 0);

        // Row 1 gives flags for one button only: the second one is disabled.
        QMouseEvent second = mouse(QEvent::MouseButtonPress, rects.at(1).center());
        QVERIFY(!delegate.editorEvent(&second, &model, cellOption(cell), model.index(1, 0)));
        // The same spot and row that worked before, so only the mouse button can be the cause of
        // the refusal.
        QMouseEvent right = mouse(QEvent::MouseButtonPress, rects.at(0).center(), Qt::RightButton);
        QVERIFY(!delegate.editorEvent(&right, &model, cellOption(cell), model.index(0, 0)));
        // Still the one signal of the first press: neither refused press has emitted anything.
        QCOMPARE(triggered.count(), 1);
    }

    void hoverCursorRestoresOnlyItsOwn()
    {
        QStandardItemModel model(1, 1);
        ToolButtonsItemDelegate delegate;
        delegate.addButton(QStringLiteral("Edit"));
        const QRect cell(0, 0, 100, 30);
        const QRect button = delegate.buttonRects(cell, QApplication::style()).at(0);
        QApplication::setOverrideCursor(Qt::WaitCursor); // someone else's
        // Qt keeps override cursors on a stack. Three moves over the button may push only one, or
        // a single leave would uncover another pointing hand instead of the wait cursor.
        for (int i = 0; i < 3; ++i) {
            QMouseEvent move = mouse(QEvent::MouseMove, button.center(), Qt::NoButton);
            delegate.editorEvent(&move, &model, cellOption(cell), model.index(0, 0));
        }
        QCOMPARE(QApplication::overrideCursor()->shape(), Qt::PointingHandCursor);
        QEvent leave(QEvent::Leave);
        delegate.editorEvent(&leave, &model, cellOption(cell), model.index(0, 0));
        // A second leave with nothing left to undo must not pop again, as that would take away the
        // wait cursor set above.
        delegate.editorEvent(&leave, &model, cellOption(cell), model.index(0, 0));
        QVERIFY(QApplication::overrideCursor());
        QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        // Removes the test's own cursor. An empty stack afterwards shows that the delegate left
        // none beneath it.
        QApplication::restoreOverrideCursor();
        QVERIFY(!QApplication::overrideCursor());
    }

    void checkBoxToggles()
    {
        QStandardItemModel model(1, 2);
        model.setData(model.index(0, 0), Qt::Checked, Qt::CheckStateRole);
        model.setData(model.index(0, 1), QStringLiteral("text"));
        // Check state and text together make the cell not check-only, unlike its neighbour, which
        // has the state alone.
        model.setData(model.index(0, 1), Qt::Checked, Qt::CheckStateRole);
        CheckBoxItemDelegate delegate;
        const QRect cell(0, 0, 80, 24);
        const QRect box = CheckBoxItemDelegate::checkBoxRect(cell);
        QVERIFY(CheckBoxItemDelegate::isCheckOnly(model.index(0, 0)));
        QVERIFY(!CheckBoxItemDelegate::isCheckOnly(model.index(0, 1)));

        QMouseEvent outside = mouse(QEvent::MouseButtonRelease, QPoint(1, 1));
        // A release inside the cell but off the box is still reported as handled, yet the state
        // must stay as it was.
        QVERIFY(delegate.editorEvent(&outside, &model, cellOption(cell), model.index(0, 0)));
        QCOMPARE(model.data(model.index(0, 0), Qt::CheckStateRole).toInt(), int(Qt::Checked));
        QMouseEvent inside = mouse(QEvent::MouseButtonRelease, box.center());
        delegate.editorEvent(&inside, &model, cellOption(cell), model.index(0, 0));
        QCOMPARE(model.data(model.index(0, 0), Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
        // The same event a second time has to bring the state back, so both directions of the
        // toggle are covered.
        delegate.editorEvent(&inside, &model, cellOption(cell), model.index(0, 0));
        QCOMPARE(model.data(model.index(0, 0), Qt::CheckStateRole).toInt(), int(Qt::Checked));
    }

    void comboEditorReadsAndWritesValueRole()
    {
        QStandardItemModel model(1, 1);
        model.setData(model.index(0, 0), QStringLiteral("beta"));
        // The choices come from the user role, while the current value is the cell's ordinary
        // text. They differ in case on purpose: "beta" has to find "Beta" at index 1.
        model.setData(model.index(0, 0), QStringList{QStringLiteral("Alpha"), QStringLiteral("Beta")},
                      Qt::UserRole);
        ComboBoxItemDelegate delegate;
        // Parent of both editors made below, which are deleted along with it.
        QWidget host;
        QWidget* editor = delegate.createEditor(&host, QStyleOptionViewItem(), model.index(0, 0));
        auto* combo = qobject_cast<QComboBox*>(editor);
        QVERIFY(combo);
        QCOMPARE(combo->count(), 2);
        QVERIFY(combo->isEnabled());
        delegate.setEditorData(combo, model.index(0, 0)); // case-insensitive whole match
        QCOMPARE(combo->currentIndex(), 1);
        model.setData(model.index(0, 0), QStringLiteral("gamma"));
        delegate.setEditorData(combo, model.index(0, 0)); // no match: selection kept
        QCOMPARE(combo->currentIndex(), 1);
        // Set up only now, so the count covers the choice made by hand and not the selection set
        // by setEditorData.
        QSignalSpy commits(&delegate, &QAbstractItemDelegate::commitData);
        combo->setCurrentIndex(0); // choosing commits and closes
        QCOMPARE(commits.count(), 1);
        // No view is connected to the commit signal, so the write that a view would ask for is
        // called directly.
        delegate.setModelData(combo, &model, model.index(0, 0));
        QCOMPARE(model.data(model.index(0, 0)).toString(), QStringLiteral("Alpha"));
        // An invalid index has no choices to offer: the editor is still created, but disabled.
        QWidget* orphan = delegate.createEditor(&host, QStyleOptionViewItem(), QModelIndex());
        QVERIFY(!orphan->isEnabled());
    }

    void comboEditorSignalsReturnAndFocusOut()
    {
        ComboBoxItemDelegate delegate;
        QComboBox combo;
        // As an event filter the delegate sees the events sent to the combo, so neither a view nor
        // real keyboard focus is needed.
        combo.installEventFilter(&delegate);
        QSignalSpy validated(&delegate, &ComboBoxItemDelegate::comboTextValidated);
        QSignalSpy focusOut(&delegate, &ComboBoxItemDelegate::comboTextFocusOut);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Enter, Qt::NoModifier);
        QApplication::sendEvent(&combo, &enter);
        QFocusEvent out(QEvent::FocusOut);
        QApplication::sendEvent(&combo, &out);
        QCOMPARE(validated.count(), 1);
        QCOMPARE(focusOut.count(), 1);
    }

    void rowRemoveAndPaddingDelegates()
    {
        QStandardItemModel model(3, 1);
        RowRemoveDelegate remove;
        QSignalSpy removed(&remove, &RowRemoveDelegate::removeRowSignal);
        QMouseEvent press = mouse(QEvent::MouseButtonPress, QPoint(3, 3));
        remove.editorEvent(&press, &model, cellOption(QRect(0, 0, 20, 20)), model.index(2, 0));
        QCOMPARE(removed.count(), 1);
        // The signal carries the index that was passed with the event, hence row 2.
        QCOMPARE(removed.at(0).at(0).value<QModelIndex>().row(), 2);
        QCOMPARE(remove.sizeHint(QStyleOptionViewItem(), model.index(0, 0)), QSize(16, 16));

        HorizontalPaddingComboBox combo(26, 35, 0);
        QCOMPARE(combo.height(), 35);
        // The combo box installs this delegate itself and gives it its own padding of 26 and
        // height of 35.
        auto* padding = dynamic_cast<HorizontalPaddingSizedDelegate*>(combo.itemDelegate());
        QVERIFY(padding);
        QCOMPARE(padding->horizontalPadding(), 26);
        // Without a valid index the width is 0, with no padding added, while the height stays
        // fixed.
        QCOMPARE(padding->sizeHint(QStyleOptionViewItem(), QModelIndex()), QSize(0, 35));
    }

    // A flag before the text (the language list): the text starts after the
    // picture, even where the padding is narrower than the picture.
    void paddedTextClearsItsPicture()
    {
        QStandardItemModel model(1, 1);
        QPixmap red(16, 16);
        red.fill(Qt::red);
        model.setItem(0, 0, new QStandardItem(QIcon(red), QStringLiteral("WWWWWW")));
        // A padding of 8 is less than the 16 pixels of the picture, so text placed by the padding
        // alone would start on top of it.
        HorizontalPaddingSizedDelegate delegate(8, 35);
        QListView view;
        QStyleOptionViewItem option;
        // Takes palette and font from a real widget, which an option built by hand lacks.
        option.initFrom(&view);
        option.widget = &view;
        option.rect = QRect(0, 0, 200, 35);
        option.decorationSize = QSize(16, 16);
        option.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
        option.state = QStyle::State_Enabled;
        QImage image(200, 35, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        delegate.paint(&painter, option, model.index(0, 0));
        painter.end();
        // Stays -1 when no red pixel is found, so a picture that was not painted fails the first
        // check below.
        int pictureRight = -1;
        int textLeft = image.width();
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                // Red has to be tested first: a darker red such as (210, 0, 0) has a lightness of
                // 105 and would otherwise count as text. The white background matches neither
                // test.
                if (c.red() > 200 && c.green() < 60 && c.blue() < 60)
                    pictureRight = qMax(pictureRight, x);
                else if (c.lightness() < 120)
                    textLeft = qMin(textLeft, x);
            }
        }
        QVERIFY(pictureRight >= 0);
        QVERIFY2(textLeft > pictureRight,
                 qPrintable(QStringLiteral("%1 %2").arg(textLeft).arg(pictureRight)));
    }
};

QTEST_MAIN(TestItemDelegates)
#include "tst_item_delegates.moc"
