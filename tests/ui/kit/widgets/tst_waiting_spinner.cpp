/*
 * Drives a waiting spinner through real windows, input events and timer ticks, and checks what a
 * user or a page would notice. Pure arithmetic, the alpha of each trail line, is checked from a
 * data table. The other tests build a spinner on a parent, call start(), read its state, geometry
 * or pixels, and call stop(). Anything that depends on timers or layout is polled with a timeout,
 * because it settles only once events run. The last tests reach the spinner through a page, where
 * the refresh notifications start and stop it.
 */
#include "ui/kit/base_page.h"
#include "ui/kit/widgets/waiting_spinner_widget.h"

#include <QAction>
#include <QCloseEvent>
#include <QDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QVBoxLayout>
#include <QtTest>

using KSUI::WaitingSpinnerWidget;

namespace {
// The home page's lists: a margin each side and a line on top.
const char kHomeListStyle[] =
    "QTableView { border: none; border-top: 1px solid lightgrey; margin: 0px 10px 0px 10px; }";
} // namespace

// Each test builds its own widgets on the stack, parent before spinner. Locals are destroyed in
// reverse order, so the spinner leaves its parent first and the parent never tries to delete a
// stack object.
class TestWaitingSpinner : public QObject
{
    Q_OBJECT
private slots:
    void trailAlphas_data()
    {
        // Distance counts lines behind the primary one, which is distance 0. Fade and minimum are
        // percentages, while the two alphas run from 0 to 1.
        QTest::addColumn<int>("lines");
        QTest::addColumn<double>("fade");
        QTest::addColumn<double>("minimum");
        QTest::addColumn<double>("colorAlpha");
        QTest::addColumn<int>("distance");
        QTest::addColumn<double>("alpha");
        // clang-format off
        QTest::newRow("preset primary")        << 12 << 70.0 << 15.0 << 1.0 << 0  << 1.0;
        // With 12 lines and a 70 percent fade the alpha drops by 0.85 / 9 = 0.0944 a line, 0.85
        // being the span from 1.0 down to the 0.15 minimum. Distance 1 gives 1 - 0.0944 = 0.9056
        // and distance 4 gives 1 - 0.3778 = 0.6222.
        QTest::newRow("preset d1")             << 12 << 70.0 << 15.0 << 1.0 << 1  << 0.9056;
        QTest::newRow("preset d4")             << 12 << 70.0 << 15.0 << 1.0 << 4  << 0.6222;
        // The last line on the slope: 1 - 8 * 0.0944 = 0.2444. The next one would reach the
        // minimum, and from there on the value stays flat.
        QTest::newRow("preset d8")             << 12 << 70.0 << 15.0 << 1.0 << 8  << 0.2444;
        QTest::newRow("preset d9 floor")       << 12 << 70.0 << 15.0 << 1.0 << 9  << 0.15;
        QTest::newRow("preset d11 floor")      << 12 << 70.0 << 15.0 << 1.0 << 11 << 0.15;
        QTest::newRow("general faintest")      << 20 << 80.0 << 3.141592653589793 << 1.0 << 19 << 0.0314;
        // The minimum holds for the trail only: the primary line keeps its colour's own alpha of
        // 0.1 even though that is under 0.15.
        QTest::newRow("primary below minimum") << 12 << 70.0 << 15.0 << 0.1 << 0  << 0.1;
        // clang-format on
    }
    void trailAlphas()
    {
        QFETCH(int, lines);
        QFETCH(double, fade);
        QFETCH(double, minimum);
        QFETCH(double, colorAlpha);
        QFETCH(int, distance);
        QFETCH(double, alpha);
        // The expected values are rounded to four decimals, hence a tolerance and not an exact
        // comparison.
        QVERIFY(qAbs(WaitingSpinnerWidget::lineAlpha(distance, lines, fade, minimum, colorAlpha) - alpha) <
                0.0001);
    }

    void constructorsGiveSizeAndInterval()
    {
        // Covers the three ways to construct a spinner: with explicit flags, with the parent
        // alone, which selects the larger preset, and with a modality. None of them shows the
        // spinner; that waits for start().
        QWidget parent;
        WaitingSpinnerWidget general(&parent, true, true);
        QCOMPARE(general.size(), QSize(40, 40));
        QCOMPARE(general.timerInterval(), 31);
        QVERIFY(general.isHidden());
        WaitingSpinnerWidget preset(&parent);
        QCOMPARE(preset.size(), QSize(120, 120));
        QCOMPARE(preset.timerInterval(), 41);
        QVERIFY(preset.testAttribute(Qt::WA_TranslucentBackground));
        WaitingSpinnerWidget overlay(Qt::ApplicationModal, &parent, true, true);
        // Even with a modality the spinner stays a child widget, so it is drawn inside its
        // parent's window.
        QVERIFY(!overlay.isWindow());
        QVERIFY(overlay.testAttribute(Qt::WA_TranslucentBackground));
        QCOMPARE(overlay.modality(), Qt::ApplicationModal);
        QVERIFY(overlay.isHidden());
    }

    // The modal form as a page uses it: an overlay over the page, centred on its
    // window, that keeps the user's clicks, keys, shortcuts and the close button
    // from the windows it waits over, steps aside for a modal window opened
    // during the wait and lets everything through once stopped.
    void modalOverlayHoldsInputWhileSpinning()
    {
        // The page fills only the part of the window below the button. A spinner centred on the
        // page would therefore sit lower than one centred on the window, and the test can tell the
        // two apart.
        QWidget window;
        window.setWindowTitle(QStringLiteral("Main"));
        window.resize(600, 400);
        auto* layout = new QVBoxLayout(&window);
        auto* bar = new QPushButton(QStringLiteral("Home"), &window);
        auto* page = new QWidget(&window);
        layout->addWidget(bar);
        layout->addWidget(page, 1);
        auto* refresh = new QAction(&window);
        refresh->setShortcut(Qt::Key_F5);
        window.addAction(refresh);
        // A second, unrelated window shows that an application modal spinner holds back input
        // outside its own window too.
        QWidget other;
        other.setWindowTitle(QStringLiteral("Other"));
        auto* otherButton = new QPushButton(QStringLiteral("Other"), &other);
        window.show();
        other.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(QTest::qWaitForWindowExposed(&other));
        QSignalSpy barClicks(bar, &QPushButton::clicked);
        QSignalSpy otherClicks(otherButton, &QPushButton::clicked);
        QSignalSpy refreshes(refresh, &QAction::triggered);

        WaitingSpinnerWidget spinner(Qt::ApplicationModal, page, true, true);
        // Thick lines make sure that the pixel sampled 15 to the right of the centre falls inside
        // the primary line and not on its soft edge.
        spinner.setLineWidth(8);
        spinner.start();
        QVERIFY(!spinner.isWindow());
        QVERIFY(spinner.isVisible());
        // Drawn in the window, over the page: the primary line points right of the centre.
        const QPoint centre = window.rect().center();
        // Grabbing the window, not the spinner, proves that the overlay is painted as part of the
        // window's own content. The grab comes right after start(), before any timer tick can turn
        // the primary line away from the right.
        QCOMPARE(window.grab().toImage().pixelColor(centre + QPoint(15, 0)), QColor(73, 73, 73));
        QVERIFY(!page->isEnabled());
        // Centred on the window, in the page's own coordinates.
        QCOMPARE(spinner.mapTo(&window, spinner.rect().center()), window.rect().center());
        const QStringList titles = [] {
            QStringList shown;
            for (const QWidget* top : QApplication::topLevelWidgets()) {
                if (top->isVisible())
                    shown << top->windowTitle();
            }
            return shown;
        }();
        // Only "Main" and "Other" are counted. A spinner that had become a window would make it
        // three.
        QCOMPARE(titles.size(), 2); // no window of its own

        // Shortcuts fire only in the active window. Without this step F5 would do nothing anyway,
        // and a count of zero would prove nothing about the spinner.
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTest::mouseClick(bar, Qt::LeftButton);
        QTest::mouseClick(otherButton, Qt::LeftButton);
        QTest::keyClick(bar, Qt::Key_F5);
        // The window manager's close button.
        QCloseEvent close;
        // A close from the window system is a spontaneous event. It goes straight to notify()
        // because sendEvent() would clear that mark again.
        QSpontaneKeyEvent::setSpontaneous(&close);
        qApp->notify(&window, &close);
        // A close event starts out accepted, so finding it not accepted means that it was refused
        // on the way.
        QVERIFY(!close.isAccepted());
        QCOMPARE(barClicks.count(), 0);
        QCOMPARE(otherClicks.count(), 0);
        QCOMPARE(refreshes.count(), 0);

        // A modal dialog opened during the wait is the user's, and the spinner is not under it.
        QDialog dialog;
        dialog.setWindowTitle(QStringLiteral("Groups"));
        auto* ok = new QPushButton(QStringLiteral("OK"), &dialog);
        QSignalSpy okClicks(ok, &QPushButton::clicked);
        dialog.setWindowModality(Qt::ApplicationModal);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // The overlay goes out of sight but the wait goes on, which is why it can come back when
        // the dialog is hidden, with no second start().
        QVERIFY(!spinner.isVisible());
        QTest::mouseClick(ok, Qt::LeftButton);
        QCOMPARE(okClicks.count(), 1);
        dialog.hide();
        QVERIFY(spinner.isVisible()); // still waiting once the dialog went

        spinner.stop();
        QVERIFY(!spinner.isVisible());
        QVERIFY(page->isEnabled());
        // The same input as during the wait now gets through. Counts of exactly 1 also show that
        // the earlier clicks and keys were dropped, not queued for later.
        QTest::mouseClick(bar, Qt::LeftButton);
        QTest::mouseClick(otherButton, Qt::LeftButton);
        // The dialog may have taken the activation, so the window needs it back before the
        // shortcut can work.
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTest::keyClick(bar, Qt::Key_F5);
        QCOMPARE(barClicks.count(), 1);
        QCOMPARE(otherClicks.count(), 1);
        QCOMPARE(refreshes.count(), 1);
    }

    // A spinner started while a modal dialog is already up does not show under
    // it, nor keep the user from it.
    void modalOverlayStartedUnderADialogStaysHidden()
    {
        QWidget window;
        window.resize(400, 300);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QDialog dialog;
        auto* ok = new QPushButton(QStringLiteral("OK"), &dialog);
        QSignalSpy okClicks(ok, &QPushButton::clicked);
        dialog.setWindowModality(Qt::ApplicationModal);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        WaitingSpinnerWidget spinner(Qt::ApplicationModal, &window, true, true);
        spinner.start();
        // Spinning and being visible are separate states: start() takes effect at once, while
        // showing waits until the dialog is gone.
        QVERIFY(spinner.isSpinning());
        QVERIFY(!spinner.isVisible());
        QTest::mouseClick(ok, Qt::LeftButton);
        QCOMPARE(okClicks.count(), 1);
        dialog.hide();
        QVERIFY(spinner.isVisible());
        spinner.stop();
    }

    void settersClampAndRecompute()
    {
        WaitingSpinnerWidget spinner(nullptr, false, false);
        // Roundness is held between 0 and 100, whereas the minimum trail opacity is stored as
        // given, even above 100.
        spinner.setRoundness(150);
        QCOMPARE(spinner.roundness(), 100.0);
        spinner.setRoundness(-5);
        QCOMPARE(spinner.roundness(), 0.0);
        spinner.setMinimumTrailOpacity(250);
        QCOMPARE(spinner.minimumTrailOpacity(), 250.0);
        spinner.setInnerRadius(5);
        spinner.setLineLength(7);
        // The side is twice the inner radius plus the line length: 2 * (5 + 7) = 24.
        QCOMPARE(spinner.size(), QSize(24, 24));
        spinner.setNumberOfLines(0); // kept at one line
        QCOMPARE(spinner.numberOfLines(), 1);
        spinner.setRevolutionsPerSecond(0); // refused: the interval divides by it
        QCOMPARE(spinner.revolutionsPerSecond(), 1.5707963267948966);
        spinner.setRevolutionsPerSecond(4);
        // The interval is 1000 ms / (lines * revolutions per second). With the single line left
        // from above that is 1000 / (1 * 4) = 250.
        QCOMPARE(spinner.timerInterval(), 250);
    }

    void startTwiceKeepsStepStopReenablesParent()
    {
        QWidget parent;
        parent.resize(300, 200);
        WaitingSpinnerWidget spinner(&parent, false, true);
        spinner.start();
        QVERIFY(spinner.isSpinning());
        QVERIFY(!parent.isEnabled());
        // Waiting for step 2 gives a value that a restart from 0 could not match.
        QTRY_VERIFY_WITH_TIMEOUT(spinner.currentStep() >= 2, 5000);
        const int step = spinner.currentStep();
        // No events run between reading the step and the check below, so a second start() that
        // began again from 0 would be caught.
        spinner.start();
        QVERIFY(spinner.currentStep() >= step);
        spinner.stop();
        QVERIFY(parent.isEnabled());
        QCOMPARE(spinner.currentStep(), 0);
        QVERIFY(spinner.isHidden());
        // The parent is disabled here by the test itself. An idle stop() enables it all the same,
        // so callers cannot rely on a disabled state of their own surviving stop().
        parent.setEnabled(false);
        spinner.stop(); // idle: only hides and re-enables
        QVERIFY(parent.isEnabled());
    }

    // The large spinner stays whole in the middle of its list's view, whatever size
    // the list takes after it started (a page laid out after its first pull).
    void centredInTheView_data()
    {
        // A default QSize is invalid and stands for "do not resize"; the rows with a real size
        // change the window after the spinner has started.
        QTest::addColumn<QString>("styleSheet");
        QTest::addColumn<bool>("startedBeforeShown");
        QTest::addColumn<QSize>("resizedTo");
        // clang-format off
        QTest::newRow("table, shown first")               << QString()             << false << QSize();
        QTest::newRow("started before shown")             << QString()             << true  << QSize();
        QTest::newRow("resized while spinning")           << QString()             << false << QSize(520, 740);
        QTest::newRow("margins, started before shown")    << QString(kHomeListStyle) << true  << QSize();
        QTest::newRow("margins, resized while spinning")  << QString(kHomeListStyle) << false << QSize(700, 500);
        // clang-format on
    }
    void centredInTheView()
    {
        QFETCH(QString, styleSheet);
        QFETCH(bool, startedBeforeShown);
        QFETCH(QSize, resizedTo);
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* table = new QTableView(&window);
        table->setStyleSheet(styleSheet);
        layout->addWidget(table);
        // The parent is the table, not its viewport, so the spinner's geometry is in the table's
        // coordinates.
        WaitingSpinnerWidget spinner(table);
        window.resize(400, 300);
        if (startedBeforeShown)
            spinner.start();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        if (!startedBeforeShown)
            spinner.start();
        if (resizedTo.isValid())
            window.resize(resizedTo);
        // Layout and resize events arrive later, hence the polling. The viewport's geometry is
        // used and not its rect, because frames and margins move it away from the table's corner.
        // One pixel of difference is allowed since the centre of an even length is rounded.
        QTRY_VERIFY_WITH_TIMEOUT(
            (table->viewport()->geometry().center() - spinner.geometry().center()).manhattanLength() <= 1,
            5000);
        QVERIFY2(table->viewport()->geometry().contains(spinner.geometry()),
                 qPrintable(QStringLiteral("spinner %1,%2 %3x%4 outside the view")
                                .arg(spinner.x())
                                .arg(spinner.y())
                                .arg(spinner.width())
                                .arg(spinner.height())));
        spinner.stop();
    }

    // A card further down a list, or any plain widget away from its window's
    // corner: the spinner sits in the middle of the widget, not at its place in
    // the widget around it.
    void centredInAPlainParent_data()
    {
        QTest::addColumn<QPoint>("at");
        // At the corner the card's position is (0, 0), so a mix-up of coordinates would not show
        // there; the second row exists to reveal it.
        QTest::newRow("at the corner") << QPoint(0, 0);
        QTest::newRow("further down") << QPoint(40, 260);
    }
    void centredInAPlainParent()
    {
        QFETCH(QPoint, at);
        QWidget window;
        window.resize(500, 600);
        auto* card = new QWidget(&window);
        card->setGeometry(QRect(at, QSize(300, 220)));
        WaitingSpinnerWidget spinner(card);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        spinner.start();
        // The 300 x 220 card has its centre at (149, 109) in its own coordinates. Adding the
        // card's place (40, 260) by mistake would give (189, 369), well below the card.
        QTRY_VERIFY_WITH_TIMEOUT((card->rect().center() - spinner.geometry().center()).manhattanLength() <= 1,
                                 5000);
        QVERIFY(card->rect().contains(spinner.geometry()));
        // Moving and resizing together checks that the spinner follows the new size, with its
        // centre now near (159, 119), and ignores the new position.
        card->move(at + QPoint(10, 30));
        card->resize(320, 240);
        QTRY_VERIFY_WITH_TIMEOUT((card->rect().center() - spinner.geometry().center()).manhattanLength() <= 1,
                                 5000);
        spinner.stop();
    }

    void lowerLineCountResetsStep()
    {
        WaitingSpinnerWidget spinner(nullptr, false, false);
        spinner.start();
        QTRY_VERIFY_WITH_TIMEOUT(spinner.currentStep() > 0, 5000);
        // A step reached with more lines could lie beyond the last of three, so changing the count
        // starts again from 0.
        spinner.setNumberOfLines(3);
        QCOMPARE(spinner.currentStep(), 0);
        spinner.stop();
    }

    void pageRefreshGuard()
    {
        KSUI::BasePage page(QStringLiteral("Projects"));
        QSignalSpy started(&page, &KSUI::BasePage::startRefresh);
        QSignalSpy finished(&page, &KSUI::BasePage::finishRefresh);
        // Notifications work in pairs around the refreshing state: a finish with no start before
        // it emits nothing, and a second start during a refresh emits nothing either.
        page.notifyRefreshFinished();
        QCOMPARE(finished.count(), 0);
        page.notifyRefreshStarted();
        page.notifyRefreshStarted();
        QCOMPARE(started.count(), 1);
        QVERIFY(page.isRefreshing());
        QVERIFY(page.spinner()->isSpinning());
        QVERIFY(!page.isEnabled()); // the spinner disables its page
        page.refresh(true);         // the base does nothing
        page.notifyRefreshFinished();
        QCOMPARE(finished.count(), 1);
        QVERIFY(!page.spinner()->isSpinning());
        QVERIFY(page.isEnabled());
    }

    void pageSpinnerAndBackground()
    {
        // The dark palette has to be set before the page is built. The page must still paint a
        // white background, whatever the application's window colour.
        QPalette dark;
        dark.setColor(QPalette::Window, Qt::black);
        QApplication::setPalette(dark);
        KSUI::BasePage page(QStringLiteral("Home"));
        page.resize(200, 200);
        const WaitingSpinnerWidget* spinner = page.spinner();
        QCOMPARE(spinner->size(), QSize(120, 120));
        QCOMPARE(spinner->timerInterval(), 41);
        QCOMPARE(spinner->numberOfLines(), 12);
        QCOMPARE(spinner->roundness(), 70.0);
        // The pixel lies near the corner, outside the 120 x 120 area a centred spinner would take
        // in the 200 x 200 page.
        QCOMPARE(page.grab().toImage().pixelColor(5, 5), QColor(Qt::white));
        // The palette belongs to the whole application, so it is put back for whatever runs next.
        QApplication::setPalette(QPalette());
    }
};

// The test class is declared in a source file, so its generated meta-object code has to be
// included here, after the class.
QTEST_MAIN(TestWaitingSpinner)
#include "tst_waiting_spinner.moc"
