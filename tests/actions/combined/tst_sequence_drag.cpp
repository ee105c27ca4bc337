// A real mouse drag of a step from the entry tree onto the sequence table of
// the combined action editor, played through an X server with the XTest
// extension: the pointer moves, presses, travels and releases as a user's
// would, and Qt's own drag and drop carries the step. Offscreen a drag ends at
// once, so this runs under xvfb-run (its ctest variant) and skips elsewhere.
#include "../project_fixture.h"
#include "actions/combined/combined_edit_widget.h"
#include "actions/models/sequence_entry_model.h"
#include "model/action/combined_actions.h"
#include "support/action_editor_env.h"

#include <QCursor>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTableView>
#include <QTimer>
#include <QTreeView>

#include <dlfcn.h>

#include <functional>

using KSTest::sequenceStep;

namespace {

// The few Xlib and XTest calls the drag needs, loaded at run time: the test
// builds without the X development headers, and skips where the libraries are
// missing.
class XTestPointer
{
public:
    XTestPointer()
    {
        m_x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
        m_xtst = dlopen("libXtst.so.6", RTLD_NOW | RTLD_LOCAL);
        if (!m_x11 || !m_xtst)
            return;
        m_open = reinterpret_cast<OpenFn>(dlsym(m_x11, "XOpenDisplay"));
        m_close = reinterpret_cast<CloseFn>(dlsym(m_x11, "XCloseDisplay"));
        m_flush = reinterpret_cast<FlushFn>(dlsym(m_x11, "XFlush"));
        m_keycode = reinterpret_cast<KeycodeFn>(dlsym(m_x11, "XKeysymToKeycode"));
        m_query = reinterpret_cast<QueryFn>(dlsym(m_xtst, "XTestQueryExtension"));
        m_motion = reinterpret_cast<MotionFn>(dlsym(m_xtst, "XTestFakeMotionEvent"));
        m_button = reinterpret_cast<ButtonFn>(dlsym(m_xtst, "XTestFakeButtonEvent"));
        m_key = reinterpret_cast<KeyFn>(dlsym(m_xtst, "XTestFakeKeyEvent"));
        if (!m_open || !m_close || !m_flush || !m_keycode || !m_query || !m_motion || !m_button || !m_key)
            return;
        m_display = m_open(nullptr);
        int event = 0, error = 0, major = 0, minor = 0;
        if (m_display && !m_query(m_display, &event, &error, &major, &minor)) {
            m_close(m_display);
            m_display = nullptr;
        }
    }
    ~XTestPointer()
    {
        if (m_display)
            m_close(m_display);
        if (m_xtst)
            dlclose(m_xtst);
        if (m_x11)
            dlclose(m_x11);
    }
    bool isReady() const { return m_display != nullptr; }

    // Positions in the X screen's pixels.
    void moveTo(const QPoint& at)
    {
        m_motion(m_display, -1, at.x(), at.y(), 0);
        m_flush(m_display);
    }
    void button(bool press)
    {
        m_button(m_display, 1, press ? 1 : 0, 0);
        m_flush(m_display);
    }
    void escape()
    {
        const unsigned int code = m_keycode(m_display, 0xff1b); // XK_Escape
        m_key(m_display, code, 1, 0);
        m_key(m_display, code, 0, 0);
        m_flush(m_display);
    }

private:
    using OpenFn = void* (*)(const char*);
    using CloseFn = int (*)(void*);
    using FlushFn = int (*)(void*);
    using KeycodeFn = unsigned char (*)(void*, unsigned long);
    using QueryFn = int (*)(void*, int*, int*, int*, int*);
    using MotionFn = int (*)(void*, int, int, int, unsigned long);
    using ButtonFn = int (*)(void*, unsigned int, int, unsigned long);
    using KeyFn = int (*)(void*, unsigned int, int, unsigned long);

    void* m_x11 = nullptr;
    void* m_xtst = nullptr;
    void* m_display = nullptr;
    OpenFn m_open = nullptr;
    CloseFn m_close = nullptr;
    FlushFn m_flush = nullptr;
    KeycodeFn m_keycode = nullptr;
    QueryFn m_query = nullptr;
    MotionFn m_motion = nullptr;
    ButtonFn m_button = nullptr;
    KeyFn m_key = nullptr;
};

// Notes the drag events a widget receives.
class DragWatch : public QObject
{
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::DragMove)
            moved = true;
        else if (event->type() == QEvent::Drop)
            dropped = true;
        return false;
    }
    bool moved = false;
    bool dropped = false;
};

// Plays the gesture step by step from a timer, so that it goes on inside the
// event loop the drag runs while the button is down. Each step waits for the
// X server or Qt to show the previous one; every wait is bounded.
class Gesture : public QObject
{
public:
    Gesture(XTestPointer* pointer, const QPoint& from, const QPoint& to, DragWatch* watch, qreal ratio)
        : m_pointer(pointer), m_from(from), m_to(to), m_watch(watch), m_ratio(ratio)
    {
        connect(&m_timer, &QTimer::timeout, this, [this] { step(); });
        m_clock.start();
        m_timer.start(25);
    }
    bool done = false;
    QString failure;

private:
    QPoint native(const QPoint& logical) const { return logical * m_ratio; }
    bool pointerAt(const QPoint& logical) const { return (QCursor::pos() - logical).manhattanLength() <= 1; }
    void fail(const QString& why)
    {
        failure = why;
        // A drag left running would hold the pointer: release and escape.
        m_pointer->button(false);
        m_pointer->escape();
        finish();
    }
    void finish()
    {
        m_timer.stop();
        done = true;
    }
    void step()
    {
        if (done)
            return;
        if (m_clock.elapsed() > 20000) {
            fail(QStringLiteral("the gesture did not end at step %1").arg(m_state));
            return;
        }
        switch (m_state) {
        case 0: // onto the step in the tree
            m_pointer->moveTo(native(m_from));
            m_state = 1;
            break;
        case 1:
            if (pointerAt(m_from)) {
                m_pointer->button(true);
                m_state = 2;
            }
            break;
        default: {
            // Eight moves to the target, each one after the pointer got there.
            const int move = m_state - 2;
            if (move < 8) {
                const QPoint at = m_from + (m_to - m_from) * (move + 1) / 8;
                if (move == 0 || pointerAt(m_from + (m_to - m_from) * move / 8)) {
                    m_pointer->moveTo(native(at));
                    ++m_state;
                }
                break;
            }
            // Released once the table saw the drag over it.
            if (m_watch->moved && pointerAt(m_to)) {
                m_pointer->button(false);
                finish();
            } else if (m_clock.elapsed() > 10000 && !m_watch->moved) {
                fail(QStringLiteral("the table saw no drag over it"));
            }
            break;
        }
        }
    }

    XTestPointer* m_pointer;
    QPoint m_from;
    QPoint m_to;
    DragWatch* m_watch;
    qreal m_ratio;
    QTimer m_timer;
    QElapsedTimer m_clock;
    int m_state = 0;
};

} // namespace

class TestSequenceDrag : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("a real drag needs an X server: the xvfb-run variant of this test plays it");
        m_env = std::make_unique<KSTest::ActionEditorEnv>();
    }
    void cleanupTestCase() { m_env.reset(); }

    void mouseDragFromTreeToTable()
    {
        XTestPointer pointer;
        // Under the xvfb-run variant the X libraries are part of the set-up:
        // missing, they fail the test rather than skip it.
        if (!pointer.isReady()) {
            if (qEnvironmentVariableIsSet("KS_XVFB"))
                QFAIL("libX11 or libXtst (XTest) is not available on this X server");
            QSKIP("libX11 or libXtst (XTest) is not available");
        }
        auto* created = static_cast<KS::CKsActionCombined*>(KS::CKsAction::create(KS::Combined, 0));
        std::unique_ptr<KS::CKsActionCombined> action(created);
        action->setModel(m_fixture.sales);
        dynamic_cast<KS::ActionCombinedConfig*>(action->config())->sequence = {sequenceStep(12, 1, 1),
                                                                               sequenceStep(15, 5, 2)};
        KSUI::CombinedEditWidget editor(action.get());
        editor.setGeometry(40, 40, 900, 500);
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        QTreeView* tree = editor.entryTree();
        const QModelIndex salesNode = tree->model()->index(1, 0);
        QCOMPARE(salesNode.data().toString(), QStringLiteral("Sales"));
        tree->expand(salesNode);
        QModelIndex remind;
        for (int r = 0; r < tree->model()->rowCount(salesNode); ++r) {
            if (tree->model()->index(r, 0, salesNode).data().toString() == QStringLiteral("Remind"))
                remind = tree->model()->index(r, 0, salesNode);
        }
        QVERIFY(remind.isValid());
        tree->scrollTo(remind);
        QCoreApplication::processEvents();

        QTableView* table = editor.sequenceView();
        const QRect second = table->visualRect(editor.sequenceModel()->index(1, 0));
        const QPoint from = tree->viewport()->mapToGlobal(tree->visualRect(remind).center());
        // The upper half of the second row: the step goes before it.
        const QPoint to = table->viewport()->mapToGlobal(QPoint(second.center().x(), second.top() + 3));
        DragWatch watch;
        table->viewport()->installEventFilter(&watch);
        Gesture gesture(&pointer, from, to, &watch, editor.devicePixelRatioF());
        QTRY_VERIFY_WITH_TIMEOUT(gesture.done, 30000);
        QVERIFY2(gesture.failure.isEmpty(), qPrintable(gesture.failure));
        QTRY_VERIFY_WITH_TIMEOUT(watch.dropped, 10000);

        QCOMPARE(editor.sequenceModel()->rowCount(), 3);
        const std::vector<KS::SequenceEntry> steps = editor.sequenceModel()->entries();
        QCOMPARE(steps[0].AId, qint64(12));
        QCOMPARE(steps[1].AId, qint64(13));
        QCOMPARE(steps[1].ActType, qint16(3));
        QCOMPARE(steps[1].Idx, 2);
        QCOMPARE(steps[2].AId, qint64(15));
        QCOMPARE(steps[2].Idx, 3);
        table->viewport()->removeEventFilter(&watch);
    }

private:
    std::unique_ptr<KSTest::ActionEditorEnv> m_env;
    KSTest::ProjectFixture m_fixture;
};

QTEST_MAIN(TestSequenceDrag)
#include "tst_sequence_drag.moc"
