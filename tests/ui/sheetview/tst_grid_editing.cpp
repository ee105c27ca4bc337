// In-place editing of the grid: opening the right editor, commits accepted and
// vetoed by the workbook, invalid formulas, the editor keys, and in-cell
// controls answered by click and key.

#include "input_fixture.h"
#include "sheet/numfmt/number_format_table.h"
#include "sheet/value/localized_names.h"

#include <QCalendarWidget>
#include <QContextMenuEvent>
#include <QDate>
#include <QLineEdit>
#include <QTextCursor>

using namespace GridTest;

namespace {

// Compares a cell by its edit text rather than its stored value, so the number 60 matches "60" and
// a cleared cell matches QString(). Tests that care about the stored type look at cell().value()
// as well.
QString valueText(CSheet* sheet, int column, int row)
{
    return sheet->cellEditText(column, row);
}

// Asks the panes in turn and returns the first record found for the cell, or nullptr when no pane
// has one, so callers check the result before reading a rectangle from it. Tests that set up a
// control call rebuild() first, so that the record already carries its buttons and items.
const CellPaintRecord* recordOf(FrameFixture& f, int column, int row)
{
    for (const SheetPane& pane : f.view()->panes()) {
        if (const CellPaintRecord* r = pane.findCell(column, row))
            return r;
    }
    return nullptr;
}

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for the
// slot it is named after. The test functions build their own FrameFixture, so locks, controls and
// recorded calls do not carry over from one test or row to the next. Results are read from two
// sides: the cell itself, and the lists in f.book that record what the workbook was asked to do.
class TestGridEditing : public QObject
{
    Q_OBJECT

private slots:
    void typingOpensAndReturnCommits()
    {
        FrameFixture f;
        std::vector<bool> states;
        // The callback gets false when editing starts and true when it has ended, so one complete
        // edit leaves {false, true} in states. A second opening or a doubled commit would make the
        // list longer.
        f.book.editingStateCallback = [&states](bool done) { states.push_back(done); };
        f.view()->goToCell(2, 2);
        f.key(Qt::Key_H, Qt::NoModifier, "h");
        QVERIFY(f.view()->isEditorOpen());
        // QCOMPARE needs the same type on both sides. The cast turns the concrete editor into the
        // interface pointer that currentEditor() returns.
        QCOMPARE(f.view()->currentEditor(), static_cast<IInplaceEditInterface*>(f.view()->textEditor()));
        QCOMPARE(f.view()->textEditor()->text(), QString("h"));
        QTest::keyClicks(f.view()->textEditor(), "ello");
        f.key(Qt::Key_Return);
        QVERIFY(!f.view()->isEditorOpen());
        QCOMPARE(valueText(f.sheet, 2, 2), QString("hello"));
        QCOMPARE(f.selection(), QString("B2")); // Return stays on the cell
        QCOMPARE(states, (std::vector<bool>{false, true}));
        // The workbook is handed the finished text once. The single keys h, e, l, l, o leave no
        // entries of their own.
        QCOMPARE(f.book.typed, QStringList{"hello"});
    }

    void f2EditsAndEscapeKeepsOld()
    {
        FrameFixture f;
        f.sheet->setCellInput("old", 2, 2);
        f.view()->goToCell(2, 2);
        f.key(Qt::Key_F2);
        QCOMPARE(f.view()->textEditor()->text(), QString("old"));
        // With the cursor at the end the next keys make "older", a text that differs from the
        // cell's, so the check after Escape shows that the edit was dropped.
        f.view()->textEditor()->moveCursorToEnd();
        QTest::keyClicks(f.view()->textEditor(), "er");
        f.key(Qt::Key_Escape);
        QVERIFY(!f.view()->isEditorOpen());
        QCOMPARE(valueText(f.sheet, 2, 2), QString("old"));
        // Return and Space open an empty-text editor on the cell's own text.
        f.key(Qt::Key_Return);
        QCOMPARE(f.view()->textEditor()->text(), QString("old"));
        f.key(Qt::Key_Escape);
    }

    void lockedCellsOpenNothing()
    {
        FrameFixture f;
        // B2 is a plain locked cell on which both ways of opening the editor are tried, F2 and a
        // typed letter. C3 also gets the attachment control, for the second half of the test.
        f.sheet->locked = {{2, 2}, {3, 3}};
        setControl(f.sheet, 3, 3, 6);
        f.view()->goToCell(2, 2);
        f.key(Qt::Key_F2);
        f.key(Qt::Key_X, Qt::NoModifier, "x");
        QVERIFY(!f.view()->isEditorOpen());
        // F2 on an unlocked attachment cell runs the attachment action instead.
        f.sheet->locked.clear();
        f.view()->goToCell(3, 3);
        f.key(Qt::Key_F2);
        QVERIFY(!f.view()->isEditorOpen());
        QCOMPARE(f.book.attachmentCalls.size(), size_t(1));
        // The second value of the pair tells how the attachment cell was answered. F2 gives 0
        // here; in attachmentHyperlinkAndDropDown a click on parts[1] gives 1 and Return gives 2.
        QCOMPARE(f.book.attachmentCalls[0].second, 0);
    }

    // A vetoed commit must lose nothing: the editor stays open with "no way", the cell keeps
    // "before", and the user can correct the text or leave with Escape.
    void refusedCommitKeepsTypedText()
    {
        FrameFixture f;
        ErrorBoxes boxes;
        f.sheet->setCellInput("before", 2, 2);
        f.view()->goToCell(2, 2);
        f.key(Qt::Key_N, Qt::NoModifier, "n");
        QTest::keyClicks(f.view()->textEditor(), "o way");
        f.key(Qt::Key_Return);
        // The error box need not be there when the key call returns, so the test polls for its
        // text for up to 5 seconds before it looks at the editor.
        QTRY_COMPARE_WITH_TIMEOUT(boxes.texts, QStringList{"Refused: B2"}, 5000);
        QVERIFY(f.view()->isEditorOpen());
        QCOMPARE(f.view()->textEditor()->text(), QString("no way"));
        QCOMPARE(valueText(f.sheet, 2, 2), QString("before"));
        // A refused Tab does not move either.
        f.key(Qt::Key_Tab);
        // The second refusal adds to the same list, so the wait is for the count to go from 1 to
        // 2. Waiting for the text alone would be satisfied by the first box.
        QTRY_COMPARE_WITH_TIMEOUT(boxes.texts.size(), 2, 5000);
        QCOMPARE(f.selection(), QString("B2"));
        f.key(Qt::Key_Escape);
        QCOMPARE(valueText(f.sheet, 2, 2), QString("before"));
    }

    void invalidFormulaRestoresOld_data()
    {
        QTest::addColumn<QString>("typed");
        // The expected position equals the length of the typed text in both rows, 8 for "=SUM(1,2"
        // and 5 for "=1+*2": after the message the cursor stands at the end, ready for more
        // typing.
        QTest::addColumn<int>("cursor");
        // clang-format off
        QTest::newRow("unbalanced parenthesis") << "=SUM(1,2"   << 8;
        QTest::newRow("stray operator")        << "=1+*2"      << 5;
        // clang-format on
    }
    // An invalid formula is turned down differently from a vetoed value: the message arrives in
    // f.book.invalidTexts before the key call returns, so no waiting is needed. As with a veto,
    // the cell keeps its 7 and the editor keeps the wrong text.
    void invalidFormulaRestoresOld()
    {
        QFETCH(QString, typed);
        FrameFixture f;
        f.sheet->setCellInput("7", 2, 2);
        f.view()->goToCell(2, 2);
        f.key(Qt::Key_F2);
        f.view()->textEditor()->setText(typed);
        f.key(Qt::Key_Return);
        QVERIFY(f.view()->isEditorOpen());
        QCOMPARE(valueText(f.sheet, 2, 2), QString("7"));
        QCOMPARE(f.book.invalidTexts, QStringList{"This formula is invalid"});
        QCOMPARE(f.view()->textEditor()->text(), typed);
        // QTEST compares with the column of that name in the current data row, so the expected
        // value needs no QFETCH.
        QTEST(f.view()->textEditor()->textCursor().position(), "cursor");
    }

    void editorKeys()
    {
        FrameFixture f;
        f.view()->goToCell(2, 2);
        // Alt+Return breaks the line; the text comes back with a line feed.
        f.key(Qt::Key_A, Qt::NoModifier, "a");
        f.key(Qt::Key_Return, Qt::AltModifier);
        QTest::keyClicks(f.view()->textEditor(), "b");
        QCOMPARE(f.view()->textEditor()->text(), QString("a\nb"));
        // Up on the second line moves the cursor; on the first line the grid takes it.
        f.key(Qt::Key_Up);
        QVERIFY(f.view()->isEditorOpen());
        // The first Up went from line "b" to line "a" inside the editor. This one finds no line
        // above, so the text is committed and the selection goes from B2 to B1.
        f.key(Qt::Key_Up);
        QVERIFY(!f.view()->isEditorOpen());
        QCOMPARE(valueText(f.sheet, 2, 2), QString("a\nb"));
        QCOMPARE(f.selection(), QString("B1"));

        // Right inside the text moves the cursor; at the end it commits and moves.
        f.view()->goToCell(2, 4);
        f.key(Qt::Key_X, Qt::NoModifier, "x");
        // Puts the cursor before the "x". The first Right then moves it from 0 to 1, the end of
        // the text, and the second has nowhere left to go, so it commits and moves from B4 to C4.
        f.view()->textEditor()->moveCursor(QTextCursor::Start);
        f.key(Qt::Key_Right);
        QVERIFY(f.view()->isEditorOpen());
        f.key(Qt::Key_Right);
        QVERIFY(!f.view()->isEditorOpen());
        QCOMPARE(f.selection(), QString("C4"));
        QCOMPARE(valueText(f.sheet, 2, 4), QString("x"));
        // Tab commits and moves right.
        f.key(Qt::Key_Y, Qt::NoModifier, "y");
        // The "y" was typed without a goToCell, because the Right key above had already moved to
        // C4. That is why the text is looked up in column 3 and the selection ends in D4.
        f.key(Qt::Key_Tab);
        QCOMPARE(valueText(f.sheet, 3, 4), QString("y"));
        QCOMPARE(f.selection(), QString("D4"));
    }

    void keypadPointOnCommaLocale()
    {
        FrameFixture f(QStringLiteral("fr-FR"));
        f.view()->goToCell(2, 2);
        f.key(Qt::Key_1, Qt::KeypadModifier, "1");
        // The key event carries a point, but with the keypad modifier the editor inserts the
        // decimal separator of the culture, here a comma.
        f.key(Qt::Key_Period, Qt::KeypadModifier, ".");
        f.key(Qt::Key_5, Qt::KeypadModifier, "5");
        QCOMPARE(f.view()->textEditor()->text(), QString("1,5"));
        f.key(Qt::Key_Enter, Qt::KeypadModifier);
        // Checking the type shows that "1,5" was read as a French number; the same characters
        // stored as text would fail here.
        QVERIFY(f.sheet->cell(2, 2).value().isNumber());
        QCOMPARE(f.sheet->cell(2, 2).value().number(), 1.5);

        // The counterpart with the fixture's default culture: the same keypad key keeps its point,
        // so the replacement depends on the culture and not on the key alone.
        FrameFixture english;
        english.view()->goToCell(2, 2);
        english.key(Qt::Key_1, Qt::KeypadModifier, "1");
        english.key(Qt::Key_Period, Qt::KeypadModifier, ".");
        QCOMPARE(english.view()->textEditor()->text(), QString("1."));
    }

    // On a percent cell a digit or a minus brings its own percent sign, and the cursor stays in
    // front of it at position 1. Typing 5 and then 2 therefore gives 52% and not 5%2. A letter
    // gets no sign, and neither does a digit in a cell without a percent format.
    void percentCells_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("cursor");
        // clang-format off
        QTest::newRow("digit on percent")  << "0%"   << "5" << "5%" << 1;
        QTest::newRow("minus on percent")  << "0.0%" << "-" << "-%" << 1;
        QTest::newRow("letter on percent") << "0%"   << "a" << "a"  << 1;
        QTest::newRow("digit on general")  << ""     << "5" << "5"  << 1;
        // clang-format on
    }
    void percentCells()
    {
        QFETCH(QString, format);
        QFETCH(QString, key);
        FrameFixture f;
        // The row with an empty format leaves the cell as the fixture made it, which stands for
        // the general format.
        if (!format.isEmpty())
            f.sheet->cell(2, 2).setNumberFormat(f.book.numberFormats().formatForCode(format));
        f.view()->goToCell(2, 2);
        // Turns the character into its key code, for instance "a" into Qt::Key_A, because the key
        // event needs the code as well as the text.
        const int code = QKeySequence(key)[0];
        f.key(code, Qt::NoModifier, key);
        QTEST(f.view()->textEditor()->text(), "text");
        QTEST(f.view()->textEditor()->textCursor().position(), "cursor");
    }

    void comboEditor()
    {
        FrameFixture f;
        setControl(f.sheet, 2, 2, 2);
        f.book.comboItems = QStringList{"red", "green", "blue"};
        f.view()->rebuild();
        f.view()->goToCell(2, 2);
        f.key(Qt::Key_Down, Qt::AltModifier);
        QVERIFY(f.view()->isEditorOpen());
        CInplaceCombo* combo = f.view()->comboEditor();
        QCOMPARE(f.view()->currentEditor(), static_cast<IInplaceEditInterface*>(combo));
        QCOMPARE(combo->count(), 3);
        // A programmatic change never commits; choosing an item does.
        combo->setText("green");
        QVERIFY(f.view()->isEditorOpen());
        // The list is closed and the signal sent by hand, which plays the user's choice without
        // depending on where the popup's items are on the screen.
        combo->hidePopup();
        emit combo->textActivated("blue");
        QVERIFY(!f.view()->isEditorOpen());
        // Emitting the signal does not by itself make "blue" the current item, so the cell is
        // compared with the text the combo really holds.
        QCOMPARE(valueText(f.sheet, 2, 2), combo->text());
    }

    // One click on a list cell's button opens its list, and the list stays open
    // when that click ends. The press goes through the window, as the mouse's
    // does; the list opens during it and grabs the pointer, so the release
    // reaches the list's own window, as the display server delivers it. Qt lets
    // a release close a list once the double-click interval has passed since it
    // opened, as on a first, slow opening; an interval of 0 plays that at once.
    void comboListOpensOnOneClick()
    {
        FrameFixture f;
        setControl(f.sheet, 2, 2, 2);
        f.book.comboItems = QStringList{"red", "green", "blue"};
        f.view()->rebuild();
        const CellPaintRecord* drop = recordOf(f, 2, 2);
        QVERIFY(drop);
        // A point 3 px inside the right edge at half height. The hit test below confirms that it
        // lies on the drop-down button, so a later failure is not due to a missed click.
        const QPoint button(drop->cellRect.right() - 3, drop->cellRect.center().y());
        HitTestResult hit;
        QVERIFY(f.view()->hitTest(button.x(), button.y(), hit) & HitTestResult::HitDropDown);
        QWindow* window = f.frame->windowHandle();
        QVERIFY(window);
        // The press is sent to the frame's window, so the point is converted from the view's
        // coordinates to the frame's.
        const QPoint at = f.view()->mapTo(f.frame, button);
        // The interval belongs to the whole application, so the old value is kept and put back
        // before the outcome is checked.
        const int interval = QApplication::doubleClickInterval();
        QApplication::setDoubleClickInterval(0);
        QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, at);
        CInplaceCombo* combo = f.view()->comboEditor();
        QCOMPARE(f.view()->currentEditor(), static_cast<IInplaceEditInterface*>(combo));
        QWidget* list = QApplication::activePopupWidget();
        QVERIFY(list);
        QCOMPARE(list, combo->view()->parentWidget());
        QTest::mouseRelease(list->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                            list->mapFromGlobal(f.frame->mapToGlobal(at)));
        QCoreApplication::processEvents();
        // A failed QVERIFY leaves the function at once, so the result is stored here and checked
        // after the interval has been restored.
        const bool open = combo->view()->isVisible();
        // The list still answers: the item taken in it is the answer.
        if (open) {
            // Row 1 is the second item, "green", which the cell must hold at the end.
            combo->view()->setCurrentIndex(combo->model()->index(1, 0));
            QTest::keyClick(combo->view(), Qt::Key_Return);
        }
        QApplication::setDoubleClickInterval(interval);
        QVERIFY(open);
        QTRY_VERIFY_WITH_TIMEOUT(!f.view()->isEditorOpen(), 5000);
        QCOMPARE(valueText(f.sheet, 2, 2), QString("green"));
    }

    void dateAndTimeEditors()
    {
        FrameFixture f(QStringLiteral("en-US"));
        setControl(f.sheet, 2, 2, 3);
        setControl(f.sheet, 2, 4, 4);
        f.view()->rebuild();
        // Typing "5" on a date cell opens today's date with the 5 typed into it.
        f.view()->goToCell(2, 2);
        f.key(Qt::Key_5, Qt::NoModifier, "5");
        CInplaceDate* date = f.view()->dateEditor();
        QCOMPARE(f.view()->currentEditor(), static_cast<IInplaceEditInterface*>(date));
        // Milliseconds without typing after which the calendar takes a typed date as entered. Qt's
        // own default is 1500, which leaves less time to finish a date.
        QCOMPARE(date->calendarWidget()->dateEditAcceptDelay(), 5000);
        QVERIFY(date->isVisible());
        QVERIFY(date->findChild<QLineEdit*>()->text().contains(QLatin1Char('5')));
        f.key(Qt::Key_Escape);

        // The editor's own text (the culture's short date) reads back as the date.
        date->setDate(QDate(2024, 3, 5));
        const QString shown = date->text();
        // Unreadable text falls back to today. This also wipes out the date set before, so 5 March
        // 2024 can come back below only by reading the shown text.
        date->setText("not a date");
        QCOMPARE(date->date(), QDate::currentDate());
        date->setText(shown);
        QCOMPARE(shown, QString("3/5/2024"));
        QCOMPARE(date->date(), QDate(2024, 3, 5));

        CInplaceTime* time = f.view()->timeEditor();
        time->setText("12:34:56");
        QCOMPARE(time->time(), QTime(12, 34, 56));
        QCOMPARE(time->text(), QString("12:34:56"));
        // Unreadable text starts from the clock's minute, seconds at zero.
        time->setText("99:99:99");
        QCOMPARE(time->time().second(), 0);
        // The seconds are dropped, so the editor may lag behind the clock by up to 59 seconds: at
        // 12:34:59 it holds 12:34:00. The limit of 65 leaves a little time for the test itself.
        QVERIFY(qAbs(time->time().secsTo(QTime::currentTime())) < 65);

        f.view()->goToCell(2, 4);
        f.key(Qt::Key_F2);
        QCOMPARE(f.view()->currentEditor(), static_cast<IInplaceEditInterface*>(time));
        time->setTime(QTime(8, 30, 0));
        f.key(Qt::Key_Return);
        QVERIFY(f.sheet->cell(2, 4).value().isNumber());
        // A time is stored as a fraction of a day, so 8:30 is 8.5 / 24, about 0.354167. The
        // tolerance allows for rounding in the floating-point value.
        QVERIFY(qAbs(f.sheet->cell(2, 4).value().number() - 8.5 / 24) < 1e-9);
    }

    void textEditorGrows()
    {
        FrameFixture f;
        f.view()->goToCell(2, 2);
        f.key(Qt::Key_W, Qt::NoModifier, "w");
        CInplaceEdit* edit = f.view()->textEditor();
        // Taken after the first letter, as the size to grow from. Without wrapping, the longer
        // text may change the width but not the height.
        const QSize cell = edit->size();
        QTest::keyClicks(edit, "ide text that is much longer than one cell");
        QVERIFY(edit->width() > cell.width());
        QCOMPARE(edit->height(), cell.height());
        f.key(Qt::Key_Escape);

        // With wrapping the editor keeps the cell's width and grows downwards.
        f.view()->goToCell(2, 6);
        f.key(Qt::Key_W, Qt::NoModifier, "w");
        edit->setWrap(QTextEdit::WidgetWidth);
        // Measured after wrapping is switched on, so the comparison below shows the effect of the
        // typing alone.
        const QSize start = edit->size();
        QTest::keyClicks(edit, "ide text that is much longer than one cell and wraps");
        QCOMPARE(edit->width(), start.width());
        QVERIFY(edit->height() > start.height());
        f.key(Qt::Key_Escape);
    }

    void radioGroup()
    {
        FrameFixture f;
        ErrorBoxes boxes;
        setControl(f.sheet, 2, 2, 5);
        // The 2 is the zero-based current choice, "Three". Space goes on to the next and wraps
        // round to 0, which is the first entry in choices; the -1 after it is Escape clearing the
        // choice.
        f.book.radios[{2, 2}] = RadioGroupItems{{"One", "Two", "Three"}, 2};
        f.book.radioColumns[{2, 2}] = 3;
        f.sheet->rows().setSize(2, 40);
        f.sheet->columns().setSize(2, 240);
        f.view()->rebuild();
        const CellPaintRecord* r = recordOf(f, 2, 2);
        // Three choices give at least six rectangles, two for each. The clicks below use items[0]
        // for "One" and items[2] for "Two", so the indicator of choice n is at index 2n.
        QVERIFY(r && r->items.size() >= 6);
        // Space after the third of three items selects the first; Escape clears.
        f.view()->goToCell(2, 2);
        f.key(Qt::Key_Space);
        QCOMPARE(valueText(f.sheet, 2, 2), QString("One"));
        f.key(Qt::Key_Escape);
        QCOMPARE(valueText(f.sheet, 2, 2), QString());
        QCOMPARE(f.book.choices, (std::vector<int>{0, -1}));
        // A click on the second item's indicator.
        QTest::mouseClick(f.view(), Qt::LeftButton, Qt::NoModifier, r->items[2].center());
        QCOMPARE(valueText(f.sheet, 2, 2), QString("Two"));
        // Refused: an error box, the cell unchanged.
        f.book.refuseControls = true;
        QTest::mouseClick(f.view(), Qt::LeftButton, Qt::NoModifier, recordOf(f, 2, 2)->items[0].center());
        QTRY_COMPARE_WITH_TIMEOUT(boxes.texts, QStringList{"No choice here"}, 5000);
        QCOMPARE(valueText(f.sheet, 2, 2), QString("Two"));
        // A locked cell takes no radio click.
        f.book.refuseControls = false;
        f.sheet->locked = {{2, 2}};
        // The count is compared because a locked cell must stop the click before the workbook is
        // asked; an unchanged cell alone could also mean a refusal.
        const size_t calls = f.book.choices.size();
        QTest::mouseClick(f.view(), Qt::LeftButton, Qt::NoModifier, recordOf(f, 2, 2)->items[0].center());
        QCOMPARE(f.book.choices.size(), calls);
    }

    // The stored column is the value after one click, so it is the opposite of how the input
    // counts: 2 and TRUE count as ticked and become false, while 2.5, 0, an empty cell and text
    // count as not ticked and become true.
    void checkBox_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<bool>("stored");
        // clang-format off
        QTest::newRow("2 is ticked")       << "2"     << false;
        QTest::newRow("2.5 is not ticked") << "2.5"   << true;
        QTest::newRow("empty")             << ""      << true;
        QTest::newRow("true")              << "TRUE"  << false;
        QTest::newRow("zero")              << "0"     << true;
        QTest::newRow("text")              << "yes"   << true;
        // clang-format on
    }
    void checkBox()
    {
        QFETCH(QString, input);
        FrameFixture f;
        setControl(f.sheet, 2, 2, 7);
        f.book.checks[{2, 2}] = CheckBoxState{"Agree", 0};
        f.sheet->setCellInput(input, 2, 2);
        f.view()->rebuild();
        const CellPaintRecord* r = recordOf(f, 2, 2);
        QVERIFY(r && !r->items.empty());
        QTest::mouseClick(f.view(), Qt::LeftButton, Qt::NoModifier, r->items[0].center());
        const CValue& value = f.sheet->cell(2, 2).value();
        // Whatever the cell held before, number, text or nothing, the click replaces it with a
        // real boolean.
        QVERIFY(value.isBoolean());
        QTEST(value.boolean(), "stored");
    }

    void checkBoxWordsOfTheLanguage()
    {
        FrameFixture f;
        f.book.setLanguage(LanguageFR);
        setControl(f.sheet, 2, 2, 7);
        f.view()->rebuild();
        // Space flips the state the workbook reports (unchecked here).
        f.view()->goToCell(2, 2);
        f.key(Qt::Key_Space);
        // The expected word comes from boolLiteral, so the test follows the language table. The
        // next check shows that the cell holds a boolean and not just the French word as text.
        QCOMPARE(valueText(f.sheet, 2, 2), boolLiteral(true, LanguageFR));
        QVERIFY(f.sheet->cell(2, 2).value().isBoolean());
        QCOMPARE(f.book.checkStates, std::vector<int>{1});
    }

    void attachmentHyperlinkAndDropDown()
    {
        FrameFixture f;
        setControl(f.sheet, 2, 2, 6);
        setControl(f.sheet, 2, 4, 8);
        setText(f.sheet, 2, 4, "a link");
        setControl(f.sheet, 2, 6, 2);
        f.book.comboItems = QStringList{"x", "y"};
        // Locks the hyperlink cell and leaves the attachment and the list cell open, so one view
        // shows both cases.
        f.sheet->locked = {{2, 4}};
        f.view()->rebuild();
        const CellPaintRecord* attachment = recordOf(f, 2, 2);
        QVERIFY(attachment && attachment->parts.size() == 2);
        QTest::mouseClick(f.view(), Qt::LeftButton, Qt::NoModifier, attachment->parts[1].center());
        QCOMPARE(f.book.attachmentCalls.size(), size_t(1));
        QCOMPARE(f.book.attachmentCalls[0].second, 1);
        // Return on an attachment cell is part 2.
        f.key(Qt::Key_Return);
        QCOMPARE(f.book.attachmentCalls.back().second, 2);
        QVERIFY(!f.view()->isEditorOpen());

        // The hyperlink answers even on a locked cell.
        const CellPaintRecord* link = recordOf(f, 2, 4);
        QVERIFY(link);
        // The text rectangle may reach beyond the cell, so the click goes to the middle of the
        // part that lies inside both.
        QTest::mouseClick(f.view(), Qt::LeftButton, Qt::NoModifier,
                          link->textRect.intersected(link->cellRect).center());
        QCOMPARE(f.book.links, std::vector<CellAddress>{makeCellAddress(2, 4)});

        // The drop-down button opens the combo with its popup.
        const CellPaintRecord* drop = recordOf(f, 2, 6);
        QVERIFY(drop);
        HitTestResult hit;
        QPoint button(drop->cellRect.right() - 3, drop->cellRect.center().y());
        QVERIFY(f.view()->hitTest(button.x(), button.y(), hit) & HitTestResult::HitDropDown);
        QTest::mouseClick(f.view(), Qt::LeftButton, Qt::NoModifier, button);
        QVERIFY(f.view()->isEditorOpen());
        QCOMPARE(f.view()->currentEditor(), static_cast<IInplaceEditInterface*>(f.view()->comboEditor()));
        // The list is closed first so that the Escape after it goes to the editor and ends the
        // edit.
        f.view()->comboEditor()->hidePopup();
        f.key(Qt::Key_Escape);
    }

    void inCellScrollBar()
    {
        FrameFixture f;
        ErrorBoxes boxes;
        setControl(f.sheet, 2, 2, 9);
        // The bar stands at 50 with a step of 10, which is why + stores 60 further down.
        f.book.bars[{2, 2}] = ScrollBarState{0, 100, 50, 10, false};
        f.sheet->columns().setSize(2, 200);
        f.view()->rebuild();
        const CellPaintRecord* r = recordOf(f, 2, 2);
        QVERIFY(r && r->scrollBar);
        // A copy, so the coordinates stay usable even if the clicks renew the paint records.
        const ScrollBarGeometry g = *r->scrollBar;
        QTest::mouseClick(f.view(), Qt::LeftButton, Qt::NoModifier, g.secondButton.center());
        QTest::mouseClick(f.view(), Qt::LeftButton, Qt::NoModifier, g.firstButton.center());
        QCOMPARE(f.book.barCalls.size(), size_t(2));
        // The first value names the part used: 2 for the second button, 0 for the first, and 1 for
        // the thumb drag below.
        QCOMPARE(f.book.barCalls[0].first, 2);
        QCOMPARE(f.book.barCalls[1].first, 0);
        // The thumb drag reports the pointer's fraction of the free track.
        QMouseEvent press(QEvent::MouseButtonPress, g.thumb.center(), f.view()->mapToGlobal(g.thumb.center()),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(f.view(), &press);
        QCOMPARE(f.view()->mouseMode(), 0x040);
        const int t = g.thumb.width() + 1;
        const int e1 = g.firstButton.right(), s2 = g.secondButton.left();
        // The thumb width t cancels out, which leaves the point halfway between the buttons: with
        // e1 = 19 and s2 = 181 it is 100. Half of the free track must be reported as about 0.5,
        // and the tolerance of 0.05 covers whole-pixel positions.
        const QPoint middle((e1 + t + s2 - t) / 2, g.thumb.center().y());
        // During a move no button changes, so the button is NoButton while the held buttons still
        // include the left one. The release below has it the other way round.
        QMouseEvent move(QEvent::MouseMove, middle, f.view()->mapToGlobal(middle), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(f.view(), &move);
        QCOMPARE(f.book.barCalls.back().first, 1);
        QVERIFY(qAbs(f.book.barCalls.back().second - 0.5) < 0.05);
        QMouseEvent release(QEvent::MouseButtonRelease, middle, f.view()->mapToGlobal(middle), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(f.view(), &release);
        // + and - store the new value in the cell.
        f.key(Qt::Key_Plus, Qt::NoModifier, "+");
        QCOMPARE(valueText(f.sheet, 2, 2), QString("60"));
        f.book.refuseControls = true;
        // Accepted, this would store 50. The refusal brings up the box and leaves the 60.
        f.key(Qt::Key_Minus, Qt::NoModifier, "-");
        QTRY_COMPARE_WITH_TIMEOUT(boxes.texts, QStringList{"No scrolling here"}, 5000);
        QCOMPARE(valueText(f.sheet, 2, 2), QString("60"));
    }

    // The menu key applies to the current cell, so its position (0, 0) is ignored and B2 is
    // reported with the selection B2:C3. A right click applies to the cell under the pointer; E5
    // lies outside that selection, so the selection moves there as well.
    void contextMenu()
    {
        FrameFixture f;
        f.view()->setSelection(2, 2, 3, 3, false, true, true, true);
        QContextMenuEvent byKey(QContextMenuEvent::Keyboard, QPoint(0, 0));
        QApplication::sendEvent(f.view(), &byKey);
        const QPoint p = f.cellCentre(5, 5);
        QContextMenuEvent byMouse(QContextMenuEvent::Mouse, p, f.view()->mapToGlobal(p));
        QApplication::sendEvent(f.view(), &byMouse);
        QCOMPARE(f.book.menuCells, (std::vector<CellAddress>{makeCellAddress(2, 2), makeCellAddress(5, 5)}));
        QCOMPARE(f.selection(), QString("E5"));
    }
};

// Supplies main() with the application object that widgets need and runs the slots. The moc output
// is included after it because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(TestGridEditing)
#include "tst_grid_editing.moc"
