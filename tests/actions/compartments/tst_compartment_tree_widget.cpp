// The compartment tree as the action editors show it: hit zones on a fixed
// row, the table combo, the pointing-hand cursor, the context menu and its SQL
// script from the stand-in, the database check, and a screenshot.
#include "actions/compartments/compartment_tree_delegate.h"
#include "actions/compartments/compartment_tree_widget.h"
#include "admin/tables/table_data_dialog.h"
#include "app/dialogs/message_dialogs.h"
#include "model/vault/data_vault.h"
#include "protocol/session/ks_session.h"
#include "protocol/session/session_manager.h"
#include "support/modal_driver.h"
#include "support/protocol_env.h"
#include "support/standin_catalogue.h"
#include "support/standin_script.h"
#include "support/standin_server.h"
#include "support/widget_env.h"
#include "ui/kit/widgets/tap_and_hold_right_click_tree_view.h"

#include <QAbstractItemModelTester>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QNetworkAccessManager>
#include <QSpinBox>
#include <QTextEdit>
#include <QTimer>
#include <QtTest>

// QTest keeps column values in a QVariant, so the enum must be a known metatype before addColumn
// and QFETCH in hitZones can carry it.
Q_DECLARE_METATYPE(KSUI::CompartmentZone)

namespace {

// Reply in tab-separated fields: status, a number, then the XML. It names two tables, Sales (Id,
// City) and ShopView (Shop). The name "Gone", which the tests use for a missing table, must stay
// out of it, and databaseCheck depends on these exact columns.
const QByteArray kTables =
    "OK\t1\t<Tables>"
    "<Table Type=\"1\"><Name>Sales</Name><Column Name=\"Id\"/><Column Name=\"City\"/></Table>"
    "<Table Type=\"2\"><Name>ShopView</Name><Column Name=\"Shop\"/></Table>"
    "</Tables>";

KS::CompartmentTable table(const QString& name, int idx = 0)
{
    KS::CompartmentTable t;
    t.TableName = name;
    t.idx = idx;
    t.UseLastResponseAxes = true;
    return t;
}

// The tables are taken by value and moved in, so a caller may pass a temporary list or a braced
// one. A compartment gets the same two axes whatever its place in the tree.
KS::Compartment comp(const QString& mo, const QString& pb, const QString& tr,
                     std::vector<KS::CompartmentTable> tables, bool cannotHaveTable = false)
{
    KS::Compartment c;
    c.MO = mo;
    c.PB = pb;
    c.TR = tr;
    c.tables = std::move(tables);
    c.CannotHaveTable = cannotHaveTable;
    c.axes = QStringList{"City", "Other"};
    return c;
}

// The list becomes a tree: row 0 is the root with two tables, beneath it come Shops (row 0) and
// Visits (row 1), then Lines under Shops and Months under Lines. The tests reach rows by these
// positions, so a change of order here breaks their index() calls. "Gone" is the one table missing
// from the scripted database.
std::vector<KS::Compartment> sample()
{
    return {comp("", "", "", {table("Sales", 1), table("ShopView", 2)}),
            comp("Shops", "", "", {table("Gone", 0)}), comp("Shops", "Lines", "", {}),
            comp("Shops", "Lines", "Months", {}, true), comp("", "Visits", "", {table("Sales", 0)})};
}

// The rectangle is the row's place in the viewport, so it depends on the view's current layout and
// scroll position. Build a fresh option after anything that moves rows.
QStyleOptionViewItem optionFor(QTreeView* view, const QModelIndex& index)
{
    QStyleOptionViewItem option;
    option.initFrom(view->viewport());
    option.rect = view->visualRect(index);
    option.font = view->font();
    option.fontMetrics = view->fontMetrics();
    return option;
}

// Hands the event straight to the delegate instead of posting it to the viewport, so the effect is
// complete on return and the result is the delegate's own "handled" answer. The offset counts from
// the row's top left corner. A move carries no pressed button, which makes it a hover and not a
// drag.
bool send(KSUI::CompartmentTreeWidget& w, QEvent::Type type, const QModelIndex& index, QPoint offset,
          Qt::MouseButton button = Qt::LeftButton)
{
    const QStyleOptionViewItem option = optionFor(w.view(), index);
    const QPoint p = option.rect.topLeft() + offset;
    QMouseEvent event(type, p, w.view()->viewport()->mapToGlobal(p), button,
                      type == QEvent::MouseMove ? Qt::NoButton : button, Qt::NoModifier);
    return w.delegate()->editorEvent(&event, w.model(), option, index);
}

} // namespace

class TestCompartmentTreeWidget : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        m_env = std::make_unique<KSTest::WidgetEnv>();
        // The warnings of the database check and the SQL script are modal: they are read and closed.
        m_driver = std::make_unique<ModalDriver>([this](QWidget* dialog) {
            // The two dialogs whose content matters are recognised by type, and whatever else
            // opens counts as a warning, the integration dialogs included. For the table data the
            // title, the line count, the parent and the cursor are noted while the dialog is still
            // open, since none of it can be read afterwards.
            if (auto* sql = qobject_cast<KSUI::SqlCreationDialog*>(dialog))
                m_sqlShown = sql->textEdit()->toPlainText();
            else if (auto* data = qobject_cast<KSUI::TableDataDialog*>(dialog))
                m_dataShown << QStringLiteral("%1 %2 %3, %4")
                                   .arg(data->windowTitle())
                                   .arg(data->lineCount()->value())
                                   .arg(data->parentWidget() ? "parent" : "no parent")
                                   .arg(QApplication::overrideCursor() ? "hand" : "arrow");
            else
                ++m_warnings;
            // Recorded for every dialog, warnings too, so a widget built from sample() already
            // leaves an entry here. Tests that compare m_opened clear it after building the
            // widget.
            m_opened << QString::fromLatin1(dialog->metaObject()->className());
            dialog->close();
        });
        QVERIFY(m_server.start());
        m_session = KS::CKsSession(QStringLiteral("jdoe"), KSTest::ProtocolEnv::httpInstance(m_server));
        m_session.token = QStringLiteral("tok");
        // The session has to be in the manager before the vault is created, because the vault is
        // given the manager's session and not m_session.
        CSessionManager::instance()->setSession(m_session);
        KS::createDataVault(CSessionManager::instance()->session(), &m_manager);
        // The stand-in's own replies, the table list replaced by a richer one.
        for (const auto& reply : KSTest::replyCatalogue())
            m_server.script(reply.first, reply.second);
        m_server.script(1135, kTables);
        // Loads the two tables into the vault before any widget is built, so that checks against
        // the database have a list to compare with. The cast to int gives QCOMPARE the same type
        // on both sides.
        QCOMPARE(int(KS::dataVault().dbTables(true).tables.size()), 2);
    }
    void cleanupTestCase()
    {
        // Undone in reverse: the driver first, so that it no longer reacts to dialogs, then the
        // vault while the server and the network manager still exist, and the widget environment
        // last.
        m_driver.reset();
        KS::destroyDataVault();
        CSessionManager::instance()->setSession(KS::CKsSession());
        m_server.stop();
        m_env.reset();
    }

    void hitZones_data()
    {
        // Item rectangle (0, 0, 800, 120) at 96 DPI: frame from x 40 to 639, y 20;
        // a root row with two destination tables, lines at y 20-49 and 50-79.
        QTest::addColumn<bool>("integration");
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<KSUI::CompartmentZone>("zone");
        QTest::addColumn<int>("line");
        using Z = KSUI::CompartmentZone;
        QTest::newRow("outside the frame") << false << QPoint(10, 10) << Z::None << 0;
        QTest::newRow("sync column") << false << QPoint(45, 30) << Z::Sync << 0;
        QTest::newRow("name column") << false << QPoint(100, 30) << Z::Name << 0;
        QTest::newRow("table cell") << false << QPoint(300, 30) << Z::TableName << 0;
        QTest::newRow("table cell, second line") << false << QPoint(300, 60) << Z::TableName << 1;
        QTest::newRow("search cell") << false << QPoint(530, 30) << Z::Search << 0;
        QTest::newRow("axes cell") << false << QPoint(560, 65) << Z::Axes << 1;
        QTest::newRow("sort cell") << false << QPoint(630, 30) << Z::OrderOrSort << 0;
        QTest::newRow("search wins on its edge with axes") << false << QPoint(539, 30) << Z::Search << 0;
        QTest::newRow("below the frame") << false << QPoint(300, 85) << Z::None << 0;
        // The same point is the sync column when integration is off: with integration on, the name
        // column begins at the frame's edge. The cells to the right move as well, so x 560 is axes
        // in one mode and the integration type in the other.
        QTest::newRow("integration: name from the frame's edge") << true << QPoint(45, 30) << Z::Name << 0;
        QTest::newRow("integration: table cell") << true << QPoint(300, 30) << Z::TableName << 0;
        QTest::newRow("integration: search cell") << true << QPoint(420, 30) << Z::Search << 0;
        QTest::newRow("integration: axes cell") << true << QPoint(450, 30) << Z::Axes << 0;
        QTest::newRow("integration: type cell") << true << QPoint(560, 60) << Z::IntegrationType << 1;
        QTest::newRow("integration: order cell") << true << QPoint(630, 30) << Z::OrderOrSort << 0;
    }
    void hitZones()
    {
        QFETCH(bool, integration);
        QFETCH(QPoint, point);
        KSUI::CompartmentTreeWidget w(3, {comp("", "", "", {table("Sales"), table("ShopView")})}, nullptr,
                                      integration);
        QStyleOptionViewItem option = optionFor(w.view(), w.model()->index(0, 0));
        // Replaces the rectangle the view computed, so the points of the data table do not depend
        // on the size of a widget that is never shown.
        option.rect = QRect(0, 0, 800, 120);
        const KSUI::CompartmentHit hit = w.delegate()->hitTest(point, option, w.model()->index(0, 0));
        QFETCH(KSUI::CompartmentZone, zone);
        QCOMPARE(hit.zone, zone);
        // QTEST fetches the "line" column itself and compares it, so no QFETCH is needed for it.
        QTEST(hit.line, "line");
    }

    void sizesAndNameColumn()
    {
        // A table missing from the database is reported as the widget is built.
        const int warned = m_warnings;
        // Of the table names in sample(), Sales and ShopView are in the database and "Gone" is
        // not, so building the widget raises exactly one warning. The counter keeps running over
        // all slots, hence the comparison with the value taken before.
        KSUI::CompartmentTreeWidget w(3, sample(), nullptr, false);
        QCOMPARE(m_warnings, warned + 1);
        // While it is in scope, the tester checks the model's indexes, parents and row counts, and
        // reports a broken rule as a failure of this test.
        QAbstractItemModelTester tester(w.model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        const QModelIndex root = w.model()->index(0, 0);
        // With the line bands given for hitZones, two 30-pixel lines from y 20 end at 79, which
        // leaves 20 of the 100 pixels below them.
        QCOMPARE(w.delegate()->sizeHint(optionFor(w.view(), root), root), QSize(600, 100));
        const QModelIndex shops = w.model()->index(0, 0, root);
        const QModelIndex visits = w.model()->index(1, 0, root);
        QCOMPARE(visits.data().toString(), QStringLiteral("Visits"));
        // Siblings share one name column: "Shops" and "Visits" differ in length, yet their columns
        // must be equally wide for the tables beside them to line up. The width also has a floor
        // of 150.
        const int a = w.delegate()->rowLayout(optionFor(w.view(), shops), shops).name.width();
        const int b = w.delegate()->rowLayout(optionFor(w.view(), visits), visits).name.width();
        QCOMPARE(a, b);
        QVERIFY(a >= 150);
        QCOMPARE(w.delegate()->rowLayout(optionFor(w.view(), shops), shops).kind, QColor(0xfabf8f));
    }

    void comboAndCursor()
    {
        QApplication::restoreOverrideCursor(); // nothing of ours is set
        // Held by pointer because the end of the test destroys the widget while the hand cursor is
        // set.
        auto w = std::make_unique<KSUI::CompartmentTreeWidget>(3, sample(), nullptr, false);
        w->resize(900, 700);
        w->show();
        // The offsets used below rely on visualRect, which is dependable only after the shown
        // window has been laid out.
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        const QModelIndex root = w->model()->index(0, 0);
        // Walks root, Shops, Lines, Months. Months is the compartment built with cannotHaveTable.
        const QModelIndex months =
            w->model()->index(0, 0, w->model()->index(0, 0, w->model()->index(0, 0, root)));
        QCOMPARE(months.data().toString(), QStringLiteral("Months"));
        KSUI::NoWheelComboBox* combo = w->delegate()->editorCombo();
        // A table cell of a compartment that cannot have tables never shows the combo.
        send(*w, QEvent::MouseMove, months, QPoint(300, 30));
        QVERIFY(!combo->isVisible());
        send(*w, QEvent::MouseButtonPress, months, QPoint(300, 30));
        QVERIFY(!combo->isVisible());
        // Elsewhere it covers the line's table cell and shows its table.
        send(*w, QEvent::MouseMove, root, QPoint(300, 60));
        QVERIFY(combo->isVisible());
        // y 60 is in the second line's band, so the combo shows tables[1].
        QCOMPARE(combo->currentText(), QStringLiteral("ShopView"));
        // The hover point goes from row offset to viewport and then to view coordinates, because
        // the combo's geometry is compared in the view's own system.
        QVERIFY(combo->geometry().contains(w->view()->viewport()->mapTo(
            w->view(), QPoint(300, 60) + w->view()->visualRect(root).topLeft())));
        // A right-click on the open slot gives the compartment's menu, not the line edit's.
        QStringList menuEntries;
        // Queued before the right-click is sent, since the menu runs its own event loop and keeps
        // sendEvent from returning. The timer fires inside that loop, waits up to five seconds for
        // the popup, copies the entries and closes it, which lets the test go on.
        QTimer::singleShot(0, [&menuEntries] {
            (void)QTest::qWaitFor([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); },
                                  5000);
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                for (QAction* a : menu->actions())
                    menuEntries << a->text();
                menu->close();
            }
        });
        QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(5, 5),
                                combo->lineEdit()->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(combo->lineEdit(), &click);
        // value(0) gives an empty string when no menu came up, so the comparison fails instead of
        // reading past the end of the list.
        QCOMPARE(menuEntries.value(0), QStringLiteral("Compartment SQL script"));
        // A right press on the table cell opens the combo, not the menu.
        QVERIFY(send(*w, QEvent::MouseButtonPress, root, QPoint(300, 30), Qt::RightButton));
        // The popup may appear after the press has returned, hence the wait. The press was at y
        // 30, the first line, so the combo must have moved from ShopView to Sales.
        QTRY_VERIFY_WITH_TIMEOUT(combo->view()->isVisible(), 5000);
        QCOMPARE(combo->currentText(), QStringLiteral("Sales"));
        combo->hidePopup();
        // Picking an entry writes the table name.
        const int empty = combo->findText(QString());
        combo->setCurrentIndex(empty);
        // setCurrentIndex does not emit activated, which QComboBox reserves for a choice by the
        // user, so the signal is emitted by hand to imitate the pick.
        emit combo->activated(empty);
        QVERIFY(!combo->isVisible());
        QVERIFY(root.data().value<KS::Compartment>().tables[0].TableName.isEmpty());
        // Wheel events over the combo change nothing.
        combo->setCurrentIndex(1);
        // An angle of -120 is one notch downwards, on which an ordinary QComboBox can step to its
        // next entry and so change a table by accident.
        QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(combo, &wheel);
        QCOMPARE(combo->currentIndex(), 1);

        // The pointing hand over an actionable cell with a table, restored on every move.
        send(*w, QEvent::MouseMove, root, QPoint(530, 60));
        // The second line is hovered on purpose: the first line's table name was emptied by the
        // pick above, and the hand is for cells that have a table.
        QVERIFY(QApplication::overrideCursor());
        QCOMPARE(QApplication::overrideCursor()->shape(), Qt::PointingHandCursor);
        // Override cursors form an application-wide stack. If the second move pushed another hand,
        // the single restore on the way to the name column would leave one behind and the next
        // check would fail.
        send(*w, QEvent::MouseMove, root, QPoint(530, 60)); // set once, however many moves
        send(*w, QEvent::MouseMove, root, QPoint(100, 30));
        QVERIFY(!QApplication::overrideCursor());
        // Leaving the widget restores it; so does destroying the widget while it is set.
        send(*w, QEvent::MouseMove, root, QPoint(530, 60));
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(w.get(), &leave);
        QVERIFY(!QApplication::overrideCursor());
        send(*w, QEvent::MouseMove, root, QPoint(630, 60));
        QVERIFY(QApplication::overrideCursor());
        // The cursor belongs to the application and not to the widget, so it would outlive the
        // widget if the destruction did not restore it.
        w.reset();
        QVERIFY(!QApplication::overrideCursor());
    }

    void searchOpensTheTableData()
    {
        m_server.script(1049,
                        "OK\t40\t<R><Table><Column Name=\"Id\"/></Table><Lines><L><C>1</C></L></Lines></R>");
        m_dataShown.clear();
        KSUI::CompartmentTreeWidget w(3, sample(), nullptr, false);
        w.resize(900, 700);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const QModelIndex root = w.model()->index(0, 0);
        // The pointing hand is given back before the dialog opens.
        send(w, QEvent::MouseMove, root, QPoint(530, 60));
        QVERIFY(QApplication::overrideCursor());
        send(w, QEvent::MouseButtonPress, root, QPoint(530, 60));
        // "1/40" sets the one line in the reply against its second field, 40. 100 is the dialog's
        // line count, and the same 100 goes out in the request. "arrow" shows that the override
        // cursor was gone while the dialog was open.
        QCOMPARE(m_dataShown, QStringList{"ShopView 1/40 100 no parent, arrow"});
        QCOMPARE(m_server.requestsOf(1049).last().fields.mid(2), (QStringList{"100", "ShopView"}));
        // A table the database no longer has opens nothing and asks nothing.
        const QModelIndex shops = w.model()->index(0, 0, root);
        QCOMPARE(shops.data().value<KS::Compartment>().tables[0].TableName, QStringLiteral("Gone"));
        const int asked = m_server.requestsOf(1049).size();
        // Building the widget already recorded the warning about "Gone", so the list is emptied
        // before the press that must open nothing.
        m_opened.clear();
        const QStyleOptionViewItem option = optionFor(w.view(), shops);
        // Shops is a nested row, so its search cell is taken from the delegate's layout and not
        // from the root's fixed offsets. The row's corner is subtracted because send adds it
        // again.
        const KSUI::CompartmentRowLayout l = w.delegate()->rowLayout(option, shops);
        const QPoint search = l.line(l.search, 0).center() - option.rect.topLeft();
        // Makes sure the point really is on the search cell. Without this, a press that missed the
        // cell would open nothing as well and the test would pass for the wrong reason.
        QCOMPARE(w.delegate()->hitTest(option.rect.topLeft() + search, option, shops).zone,
                 KSUI::CompartmentZone::Search);
        send(w, QEvent::MouseButtonPress, shops, search);
        // Gives a dialog opened with a delay the chance to appear and be recorded.
        QCoreApplication::processEvents();
        QCOMPARE(m_opened, QStringList());
        QCOMPARE(m_server.requestsOf(1049).size(), asked);
        QApplication::restoreOverrideCursor();
    }

    void zonesOpenTheIntegrationDialogs_data()
    {
        QTest::addColumn<bool>("integration");
        QTest::addColumn<int>("zone");
        QTest::addColumn<QString>("dialog");
        // clang-format off
        QTest::newRow("axes") << false << int(KSUI::CompartmentZone::Axes) << "KSUI::AxesColumnMatchDialog";
        QTest::newRow("sort") << false << int(KSUI::CompartmentZone::OrderOrSort) << "KSUI::SortInfoEditDialog";
        QTest::newRow("integration settings") << true << int(KSUI::CompartmentZone::IntegrationType) << "KSUI::TableIntegrationDialog";
        QTest::newRow("axes, integration") << true << int(KSUI::CompartmentZone::Axes) << "KSUI::AxesColumnMatchDialog";
        // clang-format on
    }
    void zonesOpenTheIntegrationDialogs()
    {
        QFETCH(bool, integration);
        QFETCH(int, zone);
        QFETCH(QString, dialog);
        KSUI::CompartmentTreeWidget w(3, sample(), nullptr, integration);
        w.resize(900, 700);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const QModelIndex root = w.model()->index(0, 0);
        const QStyleOptionViewItem option = optionFor(w.view(), root);
        const KSUI::CompartmentRowLayout l = w.delegate()->rowLayout(option, root);
        // Picks the column for the zone, and line() then narrows it to the first table's band. The
        // type cell is used by the integration row alone.
        const QRect cell = zone == int(KSUI::CompartmentZone::Axes)          ? l.axes
                           : zone == int(KSUI::CompartmentZone::OrderOrSort) ? l.orderOrSort
                                                                             : l.type;
        const QPoint at = l.line(cell, 0).center() - option.rect.topLeft();
        QCOMPARE(int(w.delegate()->hitTest(option.rect.topLeft() + at, option, root).zone), zone);
        m_opened.clear();
        QVERIFY(send(w, QEvent::MouseButtonPress, root, at));
        QCOMPARE(m_opened, QStringList{dialog});
    }

    void contextMenuAndSql()
    {
        KSUI::CompartmentTreeWidget w(42, sample(), nullptr, true);
        const QModelIndex root = w.model()->index(0, 0);
        const QModelIndex shops = w.model()->index(0, 0, root);
        // Builds a new menu on every call, because the entries depend on the model's state at that
        // moment. Separators are left out and a disabled entry gets " (off)", so that one list
        // comparison covers order, text and state.
        auto entries = [&](const QModelIndex& index) {
            std::unique_ptr<QMenu> menu(
                w.delegate()->buildContextMenu(&w, w.model(), index, {KSUI::CompartmentZone::Name, 0}));
            QStringList out;
            for (QAction* a : menu->actions()) {
                if (!a->isSeparator())
                    out << a->text() + (a->isEnabled() ? "" : " (off)");
            }
            return out;
        };
        QCOMPARE(entries(root), QStringList({"Compartment SQL script", "Add a destination table",
                                             "Delete a destination table", "Edit table integration order"}));
        // One table: it cannot be deleted.
        QCOMPARE(entries(shops).at(2), QStringLiteral("Delete a destination table (off)"));
        // While the order is being edited the first three entries are disabled and the fourth
        // becomes the way out.
        w.model()->setEditingIntegrationOrder(true);
        QCOMPARE(entries(root),
                 QStringList({"Compartment SQL script (off)", "Add a destination table (off)",
                              "Delete a destination table (off)", "Cancel table integration order editing"}));
        // Escape leaves the editing state.
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QVERIFY(w.delegate()->editorEvent(&escape, w.model(), optionFor(w.view(), root), root));
        QVERIFY(!w.model()->isEditingIntegrationOrder());

        // The SQL script of the compartment, from the server.
        m_server.clearLog();
        m_sqlShown.clear();
        std::unique_ptr<QMenu> menu(w.delegate()->buildContextMenu(&w, w.model(), shops, {}));
        // The trigger returns after the driver has read and closed the script dialog, so
        // m_sqlShown can be compared at once. It was cleared before, so that an older script
        // cannot satisfy the check.
        menu->actions().first()->trigger();
        QCOMPARE(m_sqlShown, QStringLiteral("SELECT 1"));
        QCOMPARE(m_server.requests().last().code, 1048);
        QVERIFY(m_server.requests().last().fields.at(2).contains(
            QStringLiteral("<MId>42</MId><MO>Shops</MO><PB></PB><TR></TR>")));

        // A model id beyond 32 bits reaches the server whole.
        KSUI::CompartmentTreeWidget large(Q_INT64_C(2147483653), sample(), nullptr, true);
        std::unique_ptr<QMenu> largeMenu(
            large.delegate()->buildContextMenu(&large, large.model(), large.model()->index(0, 0), {}));
        m_sqlShown.clear();
        largeMenu->actions().first()->trigger();
        QCOMPARE(m_sqlShown, QStringLiteral("SELECT 1"));
        QCOMPARE(m_server.requests().last().code, 1048);
        // 2147483653 is 6 above the largest signed 32-bit value. Passed through an int on the way,
        // it would typically arrive as -2147483643. The whole field is printed on failure to show
        // what was sent.
        QVERIFY2(m_server.requests().last().fields.at(2).contains(QStringLiteral("<MId>2147483653</MId>")),
                 qPrintable(m_server.requests().last().fields.at(2)));
    }

    void menuEditsTables()
    {
        KSUI::CompartmentTreeWidget w(42, sample(), nullptr, true);
        const QModelIndex shops = w.model()->index(0, 0, w.model()->index(0, 0));
        std::unique_ptr<QMenu> menu(w.delegate()->buildContextMenu(&w, w.model(), shops, {}));
        // This index counts separators too: adding is entry 1 in the filtered list of
        // contextMenuAndSql but action 2 here.
        menu->actions().at(2)->trigger(); // add
        QCOMPARE(shops.data().value<KS::Compartment>().tables.size(), size_t(2));
        // The menu is built again for two reasons: deletion was disabled while there was one
        // table, and the hit now has to name the line to delete.
        menu.reset(
            w.delegate()->buildContextMenu(&w, w.model(), shops, {KSUI::CompartmentZone::TableName, 0}));
        menu->actions().at(3)->trigger(); // delete line 0
        QCOMPARE(shops.data().value<KS::Compartment>().tables.size(), size_t(1));
        QVERIFY(shops.data().value<KS::Compartment>().tables[0].TableName.isEmpty());
    }

    void databaseCheck()
    {
        const std::vector<KS::Table> tables = KS::dataVault().dbTables(false).tables;
        KS::CompartmentTable keys = table("Sales");
        keys.integrationType = 1;
        // Sales has Id but neither Code nor Zip, so a single message must name just those two. The
        // update axis City exists and adds nothing.
        keys.KeyAxes = QStringList{"Id", "Code", "Zip"};
        keys.UpdateAxes = QStringList{"City"};
        KS::CompartmentTable pivot = table("ShopView");
        pivot.axes = QStringList{"Shop", "Month"};
        // Three complaints are expected from four tables: the missing key axes, the unknown table
        // and the unknown custom axis. The table with an empty name is passed over in silence.
        const std::vector<KS::Compartment> list{comp("Shops", "", "", {keys, table("Gone"), table("")}),
                                                comp("", "Visits", "", {pivot})};
        m_env->errors.clear();
        QVERIFY(!KSUI::checkCompartmentTables(list, true, tables));
        QStringList texts;
        // takeAll also empties the queue, so the count after the second check starts from zero.
        for (const KS::ErrorRecord& r : m_env->errors.takeAll())
            texts << r.message;
        // The sign that stands for an empty part of the compartment's name in the messages.
        const QString none = QString(QChar(0x00D8));
        QCOMPARE(texts,
                 QStringList({"In Compartment \"Shops | " + none + " | " + none +
                                  "\" table \"Sales\" the folowing key axes does not exist : Code, Zip",
                              "In Compartment \"Shops | " + none + " | " + none +
                                  "\" table \"Gone\" does not exist in database",
                              "In Compartment \"" + none + " | Visits | " + none +
                                  "\" table \"ShopView\" the folowing custom axes does not exist : Month"}));
        // Outside integration only the tables themselves are checked.
        QVERIFY(!KSUI::checkCompartmentTables(list, false, tables));
        // Of the three complaints just "Gone" is left. The keys table alone then passes although
        // Code and Zip are still missing, because Sales itself exists.
        QCOMPARE(m_env->errors.takeAll().size(), 1);
        QVERIFY(KSUI::checkCompartmentTables({comp("", "", "", {keys})}, false, tables));
    }

    void screenshot()
    {
        for (bool integration : {false, true}) {
            std::vector<KS::Compartment> list = sample();
            // Sync is set on the root and on Shops alone, so the picture has rows with the mark
            // set beside rows left as sample() made them.
            list[0].Sync = true;
            list[1].Sync = true;
            KSUI::CompartmentTreeWidget w(3, list, nullptr, integration);
            w.resize(900, 720);
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            // Without the build directory in the environment the pictures go to the temporary
            // folder. A picture that cannot be written makes save return false and fails the test.
            const QString dir = qEnvironmentVariable("KS_TEST_BUILD_DIR", QDir::tempPath()) + "/screenshots";
            QDir().mkpath(dir);
            const QString name = integration ? "compartment_tree_integration.png" : "compartment_tree.png";
            QVERIFY(w.grab().save(dir + "/" + name));
        }
    }

private:
    std::unique_ptr<KSTest::WidgetEnv> m_env;
    std::unique_ptr<ModalDriver> m_driver;
    QString m_sqlShown;
    QStringList m_dataShown;
    int m_warnings = 0;
    QStringList m_opened;
    KSTest::StandInServer m_server;
    KS::CKsSession m_session;
    // The vault gets this object's address, so it must outlive the vault. cleanupTestCase destroys
    // the vault while the member still exists.
    QNetworkAccessManager m_manager;
};

// Creates the application object and runs the slots in the order they are declared. The moc file
// has to be included because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestCompartmentTreeWidget)
#include "tst_compartment_tree_widget.moc"
