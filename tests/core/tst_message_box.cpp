/*
 * Opens the program's message boxes for real and checks what they show and return. The boxes block
 * until they are answered, so each test first arms answerNextBox(), whose timer fires inside the
 * box's own event loop, records the box in a Seen and then clicks or closes it. A test therefore
 * arms one answer for each box, before the call that opens it. The remaining tests cover the width
 * of a box, the guards for cursor and widget, and the touch screen check. Texts are compared in
 * English, so a test that changes the language has to set it back.
 */
#include "core/localization/localization.h"
#include "core/ui/disable_widget_guard.h"
#include "core/ui/error_box.h"
#include "core/ui/message_box.h"
#include "core/ui/override_cursor_guard.h"
#include "core/ui/touch_screen.h"
#include "support/hostile_images.h"

#include <QtTest>
#include <QtWidgets>

#include <functional>

namespace {

// Close stands for closing the window without a button; the other values name the button to click.
enum class Answer
{
    Yes,
    No,
    Cancel,
    Ok,
    Close
};

// What the box showed while it was open.
struct Seen
{
    // Stays false if no box came up, which tells a missing box from one with empty texts.
    bool found = false;
    QString title;
    QString text;
    QStringList buttonTexts;
    // Starts as a shape that no test expects, so a box opened without an override cursor cannot
    // pass for one that showed the arrow.
    Qt::CursorShape cursor = Qt::BlankCursor;
    Qt::WindowFlags flags;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
};

// Polls for the next modal box, records it and answers it. Gives up after a
// bounded number of tries, so a box that never opens cannot hang the test.
void answerNextBox(Answer answer, Seen* seen)
{
    auto* timer = new QTimer;
    // The lambda captures by value and its copies are const, so the counter is held through a
    // pointer to be able to change.
    auto tries = std::make_shared<int>(0);
    // The timer is also the context object, so the connection goes with it. seen is kept as a bare
    // pointer and has to live until the box is answered or the timer gives up.
    QObject::connect(timer, &QTimer::timeout, timer, [=] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal) {
            // The 2001st tick without a modal window ends the polling: at 5 ms a tick that is
            // about ten seconds.
            if (++*tries > 2000)
                timer->deleteLater();
            return;
        }
        // deleteLater() takes effect only later, so the timer is stopped first; another tick could
        // otherwise answer a second box. Everything is recorded before the answer, because the
        // answer ends the box.
        timer->stop();
        timer->deleteLater();
        seen->found = true;
        seen->title = modal->windowTitle();
        seen->flags = modal->windowFlags();
        if (const QCursor* c = QGuiApplication::overrideCursor())
            seen->cursor = c->shape();
        const auto buttons = modal->findChildren<QAbstractButton*>();
        for (QAbstractButton* b : buttons)
            seen->buttonTexts << b->text();
        // The order of the buttons depends on the platform's style, so they are sorted and the
        // tests compare sorted lists.
        seen->buttonTexts.sort();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            seen->text = box->text();
            seen->icon = box->icon();
            // Close also ends up as Ok here, but the branch below closes the box without using it.
            // Any other answer must name a button the box has, as button() gives null for one it
            // lacks.
            const QMessageBox::StandardButton which = answer == Answer::Yes      ? QMessageBox::Yes
                                                      : answer == Answer::No     ? QMessageBox::No
                                                      : answer == Answer::Cancel ? QMessageBox::Cancel
                                                                                 : QMessageBox::Ok;
            if (answer == Answer::Close)
                box->close();
            else
                box->button(which)->click();
        } else if (auto* box = qobject_cast<KSUI::ErrorBox*>(modal)) {
            seen->text = box->text();
            if (answer == Answer::Close)
                box->close();
            else
                box->buttonBox()->button(QDialogButtonBox::Ok)->click();
        } else {
            // A modal window of another kind is closed so that the caller's loop returns; its text
            // stays empty in seen.
            modal->close();
        }
    });
    timer->start(5);
}

} // namespace

// The test tables hold these types as columns, which needs them known to the meta type system. The
// declaration has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Answer)
Q_DECLARE_METATYPE(QMessageBox::StandardButton)

class TestMessageBox : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Sends the standard paths to test locations, so that the user's own files are left alone.
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(KS::CLocalization::instance().setLanguage("en"));
    }

    void askYesNo_data()
    {
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<bool>("expected");
        // clang-format off
        QTest::newRow("yes")    << Answer::Yes << true;
        QTest::newRow("no")     << Answer::No << false;
        // Closing the question without a button counts as no.
        QTest::newRow("closed") << Answer::Close << false;
        // clang-format on
    }
    void askYesNo()
    {
        QFETCH(Answer, answer);
        QFETCH(bool, expected);
        Seen seen;
        // Armed before the question, since askYesNo() does not return until the box is closed.
        answerNextBox(answer, &seen);
        QCOMPARE(KSUI::askYesNo(nullptr, "Delete it?"), expected);
        QVERIFY(seen.found);
        QCOMPARE(seen.title, QStringLiteral("KSAnswer"));
        QCOMPARE(seen.text, QStringLiteral("Delete it?"));
        QCOMPARE(seen.icon, QMessageBox::Question);
        QCOMPARE(seen.buttonTexts, (QStringList{"No", "Yes"}));
        QVERIFY(seen.flags.testFlag(Qt::MSWindowsFixedSizeDialogHint));
    }

    void askYesNoCancel_data()
    {
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<QMessageBox::StandardButton>("expected");
        // clang-format off
        QTest::newRow("yes")    << Answer::Yes << QMessageBox::Yes;
        QTest::newRow("no")     << Answer::No << QMessageBox::No;
        QTest::newRow("cancel") << Answer::Cancel << QMessageBox::Cancel;
        // Closing the window gives Cancel, not No, so a caller can tell "do not save" from "do not
        // go on".
        QTest::newRow("closed") << Answer::Close << QMessageBox::Cancel;
        // clang-format on
    }
    void askYesNoCancel()
    {
        QFETCH(Answer, answer);
        QFETCH(QMessageBox::StandardButton, expected);
        Seen seen;
        answerNextBox(answer, &seen);
        QCOMPARE(KSUI::askYesNoCancel(nullptr, "Save changes?"), expected);
        QVERIFY(seen.found);
        QCOMPARE(seen.buttonTexts, (QStringList{"Cancel", "No", "Yes"}));
    }

    // Server text reaches these boxes (names, errors): it is shown as written, and
    // the pictures its markup names are neither read nor fetched.
    void serverMarkupOpensNothing_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("information") << 0;
        QTest::newRow("yes or no") << 1;
        QTest::newRow("yes, no or cancel") << 2;
    }
    void serverMarkupOpensNothing()
    {
        QFETCH(int, kind);
        KSTest::HostileImages probes;
        QVERIFY(probes.isReady());
        const QString text = QStringLiteral("Template ") + probes.html();
        Seen seen;
        // The information box has no No button, so it is answered with Ok; both questions have No.
        answerNextBox(kind == 0 ? Answer::Ok : Answer::No, &seen);
        if (kind == 0)
            KSUI::showInformationBox(nullptr, text);
        else if (kind == 1)
            KSUI::askYesNo(nullptr, text);
        else
            KSUI::askYesNoCancel(nullptr, text);
        QVERIFY(seen.found);
        // Looked at after the box has been open and laid out its text, when a picture that was
        // going to be loaded would have been asked for.
        QCOMPARE(probes.touched(), QStringList());
    }

    void buttonTextsFollowTheLanguage()
    {
        QVERIFY(KS::CLocalization::instance().setLanguage("fr"));
        Seen seen;
        answerNextBox(Answer::Cancel, &seen);
        KSUI::askYesNoCancel(nullptr, "?");
        Seen info;
        answerNextBox(Answer::Ok, &info);
        KSUI::showInformationBox(nullptr, "!");
        // English is set again before the comparisons: a failed one leaves the slot at once and
        // would otherwise hand French on to the later tests.
        QVERIFY(KS::CLocalization::instance().setLanguage("en"));
        QCOMPARE(seen.buttonTexts, (QStringList{"Annuler", "Non", "Oui"}));
        QCOMPARE(info.buttonTexts, QStringList{"OK"});
    }

    void informationBox()
    {
        Seen seen;
        answerNextBox(Answer::Ok, &seen);
        QCOMPARE(KSUI::showInformationBox(nullptr, "Done"), QMessageBox::Ok);
        QCOMPARE(seen.title, QStringLiteral("KSAnswer"));
        QCOMPARE(seen.icon, QMessageBox::Information);
        QCOMPARE(seen.text, QStringLiteral("Done"));
    }

    // Both functions return the dialog's code, not a message box button: Ok gives Accepted, and
    // closing the window gives Rejected.
    void errorAndWarningBoxes_data()
    {
        QTest::addColumn<bool>("warning");
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<int>("expected");
        // clang-format off
        QTest::newRow("error ok")       << false << Answer::Ok << int(QDialog::Accepted);
        QTest::newRow("error closed")   << false << Answer::Close << int(QDialog::Rejected);
        QTest::newRow("warning ok")     << true << Answer::Ok << int(QDialog::Accepted);
        QTest::newRow("warning closed") << true << Answer::Close << int(QDialog::Rejected);
        // clang-format on
    }
    void errorAndWarningBoxes()
    {
        QFETCH(bool, warning);
        QFETCH(Answer, answer);
        QFETCH(int, expected);
        QWidget parent;
        Seen seen;
        answerNextBox(answer, &seen);
        const int result =
            warning ? KSUI::showWarningBox(&parent, "Careful") : KSUI::showErrorBox(&parent, "Broken");
        QCOMPARE(result, expected);
        QVERIFY(seen.found);
        QCOMPARE(seen.title, QStringLiteral("KSAnswer"));
        QCOMPARE(seen.text, warning ? QStringLiteral("Careful") : QStringLiteral("Broken"));
    }

    // A box opened under a wait cursor shows the arrow, and the wait cursor is
    // back once it closes.
    void boxesShowTheArrowOverAWaitCursor()
    {
        QVERIFY(!QGuiApplication::overrideCursor());
        {
            KSUI::COverrideCursorGuard wait(Qt::WaitCursor);
            Seen yesNo;
            answerNextBox(Answer::Yes, &yesNo);
            KSUI::askYesNo(nullptr, "?");
            Seen error;
            answerNextBox(Answer::Ok, &error);
            KSUI::showErrorBox(nullptr, "!");
            // Both kinds of box are checked, as the arrow has to be set for each. The cursor was
            // recorded while the box was open; the checks after these look at what is left once it
            // has closed.
            QCOMPARE(yesNo.cursor, Qt::ArrowCursor);
            QCOMPARE(error.cursor, Qt::ArrowCursor);
            QVERIFY(QGuiApplication::overrideCursor());
            QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
            {
                // The guards nest: the inner one's end brings back the wait cursor, and the outer
                // one's end leaves no override cursor at all.
                KSUI::COverrideCursorGuard busy(Qt::BusyCursor);
                QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::BusyCursor);
            }
            QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        }
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    // Three lines, the middle one the longest: the label is as wide as that line
    // plus the icon.
    void fitWidthToTheLongestLine()
    {
        const QString text = "short\na much longer middle line of text\nmid";
        QMessageBox box(QMessageBox::Question, "KS", text, QMessageBox::Yes);
        // The icon at column 0 and the text at column 2 are QMessageBox's inner layout, not
        // something it promises. The checks on the grid and its widgets fail first if that layout
        // changes.
        auto* grid = qobject_cast<QGridLayout*>(box.layout());
        QVERIFY(grid);
        QWidget* icon = grid->itemAtPosition(0, 0)->widget();
        QWidget* label = grid->itemAtPosition(0, 2)->widget();
        QVERIFY(icon && label);
        // Read before the call, so that the expected width does not depend on what the call does
        // to the layout.
        const int iconWidth = icon->width();
        KSUI::fitMessageBoxWidth(&box, text);
        const int expected =
            box.fontMetrics().boundingRect("a much longer middle line of text").width() + iconWidth;
        // Minimum and maximum are equal, which pins the label to that width.
        QCOMPARE(label->minimumWidth(), expected);
        QCOMPARE(label->maximumWidth(), expected);
        QCOMPARE(box.sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
        QCOMPARE(box.sizePolicy().verticalPolicy(), QSizePolicy::Expanding);

        QMessageBox empty(QMessageBox::Question, "KS", QString(), QMessageBox::Yes);
        const QSizePolicy before = empty.sizePolicy();
        // A text of line breaks alone has no line to measure, so the box is left as it was: the
        // same size policy and no upper limit on the label.
        KSUI::fitMessageBoxWidth(&empty, "\n\n");
        QCOMPARE(empty.sizePolicy(), before);
        QCOMPARE(qobject_cast<QGridLayout*>(empty.layout())->itemAtPosition(0, 2)->widget()->maximumWidth(),
                 QWIDGETSIZE_MAX);
    }

    // A line longer than the screen is wide wraps within two thirds of the
    // screen: the whole box stays on the screen.
    void longLineWrapsWithinTheScreen()
    {
        // 49 characters repeated 8 times give a line of 392.
        const QString line = QString("an unencrypted connection can be read on the way ").repeated(8);
        QMessageBox box(QMessageBox::Warning, "KS", line + "\nContinue?", QMessageBox::Yes | QMessageBox::No);
        KSUI::fitMessageBoxWidth(&box, box.text());
        auto* label =
            qobject_cast<QLabel*>(qobject_cast<QGridLayout*>(box.layout())->itemAtPosition(0, 2)->widget());
        QVERIFY(label);
        const int screenWidth = QGuiApplication::primaryScreen()->availableGeometry().width();
        // Makes sure of the premise: on a screen wider than this line nothing would have to wrap,
        // and the checks below would prove nothing.
        QVERIFY(box.fontMetrics().boundingRect(line).width() > screenWidth);
        QVERIFY(label->wordWrap());
        // Whole-number arithmetic, multiplied before it is divided: a screen 800 wide gives 1600 /
        // 3 = 533.
        QCOMPARE(label->maximumWidth(), screenWidth * 2 / 3);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        // The frame belongs to the width that has to fit, and it is known only once the window is
        // on the screen, hence the wait above.
        QVERIFY2(box.frameGeometry().width() <= screenWidth,
                 qPrintable(QString("%1 > %2").arg(box.frameGeometry().width()).arg(screenWidth)));
        // Unwrapped, the text would be two lines high: the long one and "Continue?". More than
        // that shows that the long line was really broken.
        QVERIFY(label->height() > 2 * box.fontMetrics().height());
    }

    void disableWidgetGuard()
    {
        QPushButton button;
        {
            KSUI::CDisableWidgetGuard guard(&button);
            QVERIFY(!button.isEnabled());
        }
        QVERIFY(button.isEnabled());
        {
            // A null widget is accepted, both when the guard is made and when it ends.
            KSUI::CDisableWidgetGuard none(nullptr);
        }

        // The widget may go away while the guarded command runs.
        auto* doomed = new QPushButton;
        {
            KSUI::CDisableWidgetGuard guard(doomed);
            // The guard ends after its widget is gone, so its destructor must notice that and not
            // enable a deleted object.
            delete doomed;
        }
    }

    void touchScreenIsFoundAndRemembered()
    {
        // The touch pad is registered as well, so the search meets a touch device that is not a
        // screen. The second call below covers the remembered answer.
        QTest::createTouchDevice(QTouchDevice::TouchPad);
        QTest::createTouchDevice(QTouchDevice::TouchScreen);
        QVERIFY(KSUI::hasTouchScreen());
        QVERIFY(KSUI::hasTouchScreen());
    }
};

// Widgets need a full QApplication, which this main function creates.
QTEST_MAIN(TestMessageBox)
#include "tst_message_box.moc"
