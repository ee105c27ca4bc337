/*
 * Drives a filterable table header with real mouse and key events and checks what reaches the
 * table. Ticks in the header's popup change the accepted values of a section, the header emits
 * filterUpdated, and the proxy hides or shows rows; a press on a header check box goes through
 * checkboxTriggered to the proxy in the same way. The proxy works on vectors that belong to the
 * header, so the tests also cover inserted and removed columns, model resets and the header being
 * deleted first. Sizing, hit areas, popup placement and a screenshot complete the set.
 */
#include "support/fit_check.h"
#include "support/widget_env.h"
#include "ui/kit/filters/filter_selection_popup.h"
#include "ui/kit/filters/filterable_header_view.h"
#include "ui/kit/filters/generic_filter_proxy_model.h"

#include <QAction>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QStandardItemModel>
#include <QStringListModel>
#include <QTableView>
#include <QtTest>

using namespace KSUI;

namespace {

// The caller passes the items on to appendRow(), which takes ownership of them.
QList<QStandardItem*> row(const QString& name, const QString& city, int count, Qt::CheckState sent)
{
    QList<QStandardItem*> items{new QStandardItem(name), new QStandardItem(city), new QStandardItem};
    items[2]->setData(count, Qt::DisplayRole);
    // An empty text is still a valid value. Clearing the display role makes the city invalid, so
    // it is not listed among the column's values.
    if (city.isEmpty())
        items[1]->setData(QVariant(), Qt::DisplayRole);
    auto* check = new QStandardItem;
    check->setCheckable(true);
    check->setCheckState(sent);
    items << check;
    return items;
}

// A filterable table as the pages build it: model, filtering proxy, header, view.
struct Table
{
    // Members are destroyed in reverse order, so the view goes first, then the proxy, then the
    // source it reads from.
    QStandardItemModel source;
    CGenericFilterProxyModel proxy;
    QTableView view;
    // Owned by the view once setHorizontalHeader() has been called, so this pointer dangles if the
    // view replaces its header.
    FilterableHeaderView* header = new FilterableHeaderView(Qt::Horizontal);
    bool exposed = false;

    Table()
    {
        source.setHorizontalHeaderLabels({"Name", "City", "Count", "Sent"});
        // A check state on the header value is what gives this section a check box.
        source.setHeaderData(3, Qt::Horizontal, Qt::Unchecked, Qt::CheckStateRole);
        source.appendRow(row("Ann", "Paris", 1, Qt::Checked));
        source.appendRow(row("Bob", "Lyon", 2, Qt::Unchecked));
        source.appendRow(row("Cid", "Paris", 3, Qt::Checked));
        source.appendRow(row("Dan", QString(), 2, Qt::Unchecked));
        proxy.setSourceModel(&source);
        proxy.setDynamicSortFilter(true);
        view.setHorizontalHeader(header);
        view.setModel(&proxy);
        // Whatever the header emits before these connections are made does not reach the proxy.
        QObject::connect(header, &FilterableHeaderView::filterUpdated, &proxy,
                         &CGenericFilterProxyModel::updateFilter);
        QObject::connect(header, &FilterableHeaderView::checkboxTriggered, &proxy,
                         &CGenericFilterProxyModel::updateGlobalCheckState);
        for (int c = 0; c < 4; ++c)
            header->setSectionResizeMode(c, QHeaderView::Interactive);
        view.resize(640, 260);
        // Four columns of 130 pixels take 520 of the 640, leaving empty header space to the right
        // for the hit test past the last section.
        for (int c = 0; c < 4; ++c)
            view.setColumnWidth(c, 130);
        view.show();
        // Stored instead of verified here, because a failing QVERIFY would only leave the
        // constructor and not the test.
        exposed = QTest::qWaitForWindowExposed(&view);
    }

    int left(int section) const { return header->sectionViewportPosition(section); }
    // The last pixel inside the section. A first section of 130 pixels runs from 0 to 129.
    int right(int section) const { return left(section) + header->sectionSize(section) - 1; }
    int mark() const { return header->style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, header); }
    QStringList names() const
    {
        QStringList out;
        for (int r = 0; r < proxy.rowCount(); ++r)
            out << proxy.index(r, 0).data().toString();
        return out;
    }
    // A header view gets its mouse events through its viewport, so that is where they are sent,
    // and the position is in viewport coordinates.
    void press(const QPoint& at)
    {
        QTest::mousePress(header->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseRelease(header->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    }
    // Presses half a mark width in from the right edge: within the filter button, but off the edge
    // pixel where a press starts a resize. The result is null if no popup opened.
    CFilterSelectionPopup* openPopup(int section)
    {
        press(QPoint(right(section) - mark() / 2, header->height() / 2));
        return header->openPopup();
    }
};

// The popup deletes itself later, through a posted event. No event loop is running here, so that
// event is delivered by hand, and the guarded pointer then shows that the popup is gone.
void closePopup(CFilterSelectionPopup* popup)
{
    QPointer<CFilterSelectionPopup> guard(popup);
    popup->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!guard);
}

// Works on the popup's top model, so row 0 of the result is the select-all text.
QStringList listed(const QAbstractItemModel* m)
{
    QStringList out;
    for (int r = 0; r < m->rowCount(); ++r)
        out << m->index(r, 0).data().toString();
    return out;
}

} // namespace

class TestFilterableHeader : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Lets QSignalSpy record the check state carried by selectAllChanged.
        qRegisterMetaType<Qt::CheckState>();
        m_env.reset(new KSTest::WidgetEnv);
    }
    void cleanupTestCase() { m_env.reset(); }

    void everyColumnStartsFilterableWithAllValues()
    {
        Table t;
        for (int c = 0; c < 4; ++c)
            QVERIFY(t.header->isFilterEnabled(c));
        // An unfiltered section lists its distinct values: four names, but only Paris and Lyon as
        // cities.
        QCOMPARE(t.header->sectionFilter(0).size(), 4);
        QCOMPARE(t.header->sectionFilter(1).size(), 2); // Dan's city is invalid: never listed
        // There are sections 0 to 3, so section 4 does not exist and counts as not filterable.
        QVERIFY(!t.header->isFilterEnabled(4));
        t.header->setFilterEnabled(9, true); // out of range: ignored
        QCOMPARE(t.names(), (QStringList{"Ann", "Bob", "Cid", "Dan"}));
    }

    // A section sized to its title shows it whole and takes no room the header
    // does not draw into: the title is drawn in the header's own face, not in
    // bold, and the sort arrow above it, not beside it.
    void sectionsSizedToTheirTitlesFitThem_data()
    {
        QTest::addColumn<int>("section");
        QTest::addColumn<bool>("sorting");
        QTest::newRow("title") << 1 << false;
        QTest::newRow("title, sorted") << 1 << true;
        QTest::newRow("check box and title, sorted") << 3 << true;
    }
    void sectionsSizedToTheirTitlesFitThem()
    {
        QFETCH(int, section);
        QFETCH(bool, sorting);
        Table t;
        QVERIFY(t.exposed);
        // A title longer than the default width, with accents, so the section has to grow to fit
        // it.
        t.source.setHeaderData(section, Qt::Horizontal, QStringLiteral("Dernière intégration des réponses"));
        t.view.setSortingEnabled(sorting);
        t.header->setSortIndicator(section, Qt::AscendingOrder);
        // Switched on after title and sort indicator are set, so the computed width accounts for
        // both.
        t.header->setSectionResizeMode(section, QHeaderView::ResizeToContents);
        const int spare = KSTest::fit_detail::sectionTextRoom(t.header, section) -
                          KSTest::fit_detail::sectionTextWidth(t.header, section);
        const int margin = t.header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, t.header);
        // A negative remainder would mean a clipped title. More than one header margin would mean
        // room reserved for something that is not drawn.
        QVERIFY2(spare >= 0 && spare <= margin,
                 qPrintable(QStringLiteral("%1 px to spare beside the title").arg(spare)));
    }

    void hitAreas_data()
    {
        QTest::addColumn<int>("section");
        QTest::addColumn<int>("dx"); // from the section's left edge, or from its right edge when negative
        QTest::addColumn<bool>("top");
        QTest::addColumn<bool>("switchOff");
        QTest::addColumn<int>("area");
        // clang-format off
        QTest::newRow("body")                        << 0 << 30  << false << false << int(FilterableHeaderView::BodyArea);
        QTest::newRow("filter button")               << 1 << -3  << false << false << int(FilterableHeaderView::ButtonArea);
        // The same spot as in the case before, but without a filter there is no button and the
        // press belongs to the body.
        QTest::newRow("button of a switched-off col") << 1 << -3 << false << true  << int(FilterableHeaderView::BodyArea);
        QTest::newRow("check box, fourth section")   << 3 << 6   << false << false << int(FilterableHeaderView::CheckBoxArea);
        // The check box covers only part of the header's height, so one pixel from the top misses
        // it.
        QTest::newRow("above the check box")         << 3 << 6   << true  << false << int(FilterableHeaderView::BodyArea);
        // The Name header has no check state, so the offset that hits the box in the fourth
        // section is plain body here.
        QTest::newRow("no check box in Name")        << 0 << 6   << false << false << int(FilterableHeaderView::BodyArea);
        QTest::newRow("past the last section")       << 4 << 20  << false << false << int(FilterableHeaderView::NoArea);
        // clang-format on
    }
    void hitAreas()
    {
        QFETCH(int, section);
        QFETCH(int, dx);
        QFETCH(bool, top);
        QFETCH(bool, switchOff);
        QFETCH(int, area);
        Table t;
        if (switchOff)
            t.header->setFilterEnabled(section, false);
        // With 130-pixel columns, section 1 ends at pixel 259, so dx = -3 gives 257, the third
        // pixel from the right. Section 4 does not exist and is measured from the end of section
        // 3.
        const int x = section == 4 ? t.right(3) + dx
                      : dx >= 0    ? t.left(section) + dx
                                   : t.right(section) + dx + 1;
        const QPoint at(x, top ? 1 : t.header->height() / 2);
        // Starts as a number no section has, so the comparison below fails if areaAt() does not
        // fill it in.
        int hit = -2;
        QCOMPARE(int(t.header->areaAt(at, &hit)), area);
        if (area != FilterableHeaderView::NoArea)
            QCOMPARE(hit, section);
    }

    void pressOnCheckBoxChecksVisibleRows()
    {
        Table t;
        // Setting the filter reaches the proxy at once and leaves Ann, Cid and Dan visible.
        t.header->setSectionFilter(1, {"Paris"});
        QSignalSpy triggered(t.header, &FilterableHeaderView::checkboxTriggered);
        t.press(QPoint(t.left(3) + 6, t.header->height() / 2));
        QCOMPARE(triggered.count(), 1);
        QCOMPARE(triggered.at(0).at(0).toInt(), 3);
        // Dan was unchecked, so the state was partial and the press turns all visible rows on.
        QCOMPARE(t.proxy.columnCheckState(3), Qt::Checked);
        QCOMPARE(t.source.item(1, 3)->checkState(), Qt::Unchecked); // Bob is filtered out
        QVERIFY(!t.header->openPopup());
    }

    void pressNearTheRightEdgeResizes()
    {
        Table t;
        const int before = t.header->sectionSize(1);
        // The last pixel of the section, which also lies beside the filter button. Resizing has to
        // win here.
        const QPoint grip(t.right(1), t.header->height() / 2);
        QTest::mousePress(t.header->viewport(), Qt::LeftButton, Qt::NoModifier, grip);
        // Built by hand so that the event reports the left button as held, as it is during a drag.
        QMouseEvent move(QEvent::MouseMove, grip + QPoint(30, 0), Qt::LeftButton, Qt::LeftButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(t.header->viewport(), &move);
        QTest::mouseRelease(t.header->viewport(), Qt::LeftButton, Qt::NoModifier, grip + QPoint(30, 0));
        // The 30 pixels of the drag are added in full: 130 becomes 160.
        QCOMPARE(t.header->sectionSize(1), before + 30);
        QVERIFY(!t.header->openPopup());
    }

    void popupTicksApplyAtOnce()
    {
        Table t;
        CFilterSelectionPopup* popup = t.openPopup(1);
        QVERIFY(popup);
        QCOMPARE(popup->section(), 1);
        QCOMPARE(popup->valueList()->checkedValues().size(), 2);
        QCOMPARE(listed(popup->listView()->model()), (QStringList{"(Select all)", "Lyon", "Paris"}));
        FilterItemListModel* values = popup->valueList();
        // The value list has its own order, and only the view on top of it is sorted, so Lyon's
        // row is looked up.
        const int lyon = values->index(0).data().toString() == "Lyon" ? 0 : 1;
        values->setData(values->index(lyon), Qt::Unchecked, Qt::CheckStateRole);
        // Bob is the one from Lyon. Dan stays because his invalid city passes every list.
        QCOMPARE(t.names(), (QStringList{"Ann", "Cid", "Dan"}));
        // Unticking everything falls back to the selection at opening, also on closing.
        popup->selectAllProxy()->setData(popup->selectAllProxy()->index(0, 0), Qt::Unchecked,
                                         Qt::CheckStateRole);
        // An empty list would mean no restriction, so the header keeps a real selection: both
        // cities, as they were when the popup opened.
        QCOMPARE(t.header->sectionFilter(1).size(), 2);
        QCOMPARE(t.names(), (QStringList{"Ann", "Bob", "Cid", "Dan"}));
        closePopup(popup);
        QCOMPARE(t.header->sectionFilter(1).size(), 2);
    }

    void searchTextChangesSelectAll()
    {
        Table t;
        CFilterSelectionPopup* popup = t.openPopup(0);
        QSignalSpy announced(t.header, &FilterableHeaderView::selectAllChanged);
        // The search ignores case and matches anywhere in the text: "a" finds Ann and Dan.
        QTest::keyClicks(popup->searchField(), QStringLiteral("a"));
        QCOMPARE(popup->selectAllProxy()->index(0, 0).data().toString(),
                 QStringLiteral("(Select visible items)"));
        QCOMPARE(listed(popup->listView()->model()), (QStringList{"(Select visible items)", "Ann", "Dan"}));
        popup->selectAllProxy()->setData(popup->selectAllProxy()->index(0, 0), Qt::Unchecked,
                                         Qt::CheckStateRole);
        QCOMPARE(announced.count(), 1);
        QCOMPARE(announced.at(0).at(0).toInt(), 0);
        // The announced state covers the whole column, not just the matches. Ann and Dan are off
        // while Bob and Cid are still on.
        QCOMPARE(announced.at(0).at(1).value<Qt::CheckState>(), Qt::PartiallyChecked);
        QCOMPARE(t.names(), (QStringList{"Bob", "Cid"}));
        QTest::keyClick(popup->searchField(), Qt::Key_Backspace);
        QCOMPARE(popup->selectAllProxy()->index(0, 0).data().toString(), QStringLiteral("(SelectAll)"));
        closePopup(popup);
    }

    void clearActions()
    {
        Table t;
        t.header->setSectionFilter(0, {"Ann", "Bob"});
        t.header->setSectionFilter(1, {"Lyon"});
        // The names allow Ann and Bob, the city allows Bob and Dan, and only Bob passes both.
        QCOMPARE(t.names(), QStringList{"Bob"});
        CFilterSelectionPopup* popup = t.openPopup(1);
        QSignalSpy announced(t.header, &FilterableHeaderView::selectAllChanged);
        popup->clearThisAction()->trigger();
        // The action also closes the popup. Its deletion is posted, so it has to be delivered
        // before the popup can be expected to be gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!t.header->openPopup());
        QCOMPARE(announced.first().at(1).value<Qt::CheckState>(), Qt::Checked);
        // Only the city filter was dropped; the name filter still applies.
        QCOMPARE(t.names(), (QStringList{"Ann", "Bob"}));
        // Opened on a column without a filter of its own, to show that clearing all reaches the
        // other columns.
        popup = t.openPopup(2);
        popup->clearAllAction()->trigger();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(t.names(), (QStringList{"Ann", "Bob", "Cid", "Dan"}));
        QCOMPARE(t.header->sectionFilter(0).size(), 4);
    }

    void valuesHiddenByOtherColumnsAreDisabledAndLast()
    {
        Table t;
        t.header->setSectionFilter(1, {"Paris"});
        CFilterSelectionPopup* popup = t.openPopup(0);
        QAbstractItemModel* shown = popup->listView()->model();
        // The city filter hides Bob, so choosing his name could not show a row. He is listed after
        // the enabled names and disabled.
        QCOMPARE(listed(shown), (QStringList{"(Select all)", "Ann", "Cid", "Dan", "Bob"}));
        QVERIFY(shown->flags(shown->index(3, 0)) & Qt::ItemIsEnabled);
        QVERIFY(!(shown->flags(shown->index(4, 0)) & Qt::ItemIsEnabled));
        QCOMPARE(t.header->unavailableValues(0), QVariantList{"Bob"});
        closePopup(popup);
    }

    void editedValueJoinsItsColumn()
    {
        Table t;
        t.header->setSectionFilter(0, {"Ann", "Cid"});
        QCOMPARE(t.names(), (QStringList{"Ann", "Cid"}));
        t.source.item(0, 0)->setText(QStringLiteral("Abe"));
        // The old list held Ann and Cid. Without the new text joining it, the row would vanish as
        // soon as it was edited.
        QVERIFY(t.header->sectionFilter(0).contains(QStringLiteral("Abe")));
        // Tests every row against the extended list, whatever was decided while the edit was being
        // processed.
        t.proxy.invalidate();
        QCOMPARE(t.names(), (QStringList{"Abe", "Cid"}));
        // An edit to a value already accepted adds nothing.
        t.source.item(2, 0)->setText(QStringLiteral("Abe"));
        QCOMPARE(t.header->sectionFilter(0).count(QStringLiteral("Abe")), 1);
    }

    void columnsKeepTheirPairing()
    {
        Table t;
        t.header->setSectionFilter(1, {"Paris"});
        t.header->setFilterEnabled(2, false);
        // Three columns inserted at 1 move City from 1 to 4, Count from 2 to 5 and Sent from 3 to
        // 6. Each takes its filter and its switch along.
        t.source.insertColumns(1, 3);
        QCOMPARE(t.header->count(), 7);
        QCOMPARE(t.header->sectionFilter(4), QVariantList{"Paris"});
        // The inserted columns hold no values, so their lists are empty, and they start out
        // filterable.
        QVERIFY(t.header->sectionFilter(1).isEmpty());
        QVERIFY(t.header->isFilterEnabled(2));
        QVERIFY(!t.header->isFilterEnabled(5));
        // One of the inserted columns goes, so City moves to 3, Count to 4 and Sent to 5. Section
        // 6 no longer exists.
        t.source.removeColumns(2, 1);
        QCOMPARE(t.header->sectionFilter(3), QVariantList{"Paris"});
        QVERIFY(!t.header->isFilterEnabled(4));
        QVERIFY(t.header->isFilterEnabled(5));
        QVERIFY(!t.header->isFilterEnabled(6));
        // Announces the vectors again in their new layout, so that the proxy applies Paris to the
        // column where City now is.
        t.header->emitFilterUpdated();
        QCOMPARE(t.names(), (QStringList{"Ann", "Cid", "Dan"}));
    }

    void modelResetClearsFilters()
    {
        QStringListModel source({"a", "b"});
        CGenericFilterProxyModel proxy;
        proxy.setSourceModel(&source);
        FilterableHeaderView header(Qt::Horizontal);
        header.setModel(&proxy);
        QObject::connect(&header, &FilterableHeaderView::filterUpdated, &proxy,
                         &CGenericFilterProxyModel::updateFilter);
        header.setSectionFilter(0, {"b"});
        QCOMPARE(proxy.rowCount(), 1);
        // setStringList() resets the model, so the old filter on "b" must not survive: all three
        // new values are accepted.
        source.setStringList({"a", "b", "c"});
        QCOMPARE(header.sectionFilter(0).size(), 3);
        QCOMPARE(proxy.rowCount(), 3);
    }

    void proxyOutlivesHeader()
    {
        Table t;
        t.header->setSectionFilter(0, {"Ann"});
        QCOMPARE(t.names(), QStringList{"Ann"});
        // The vectors the proxy was using die with the old header.
        t.view.setHorizontalHeader(new QHeaderView(Qt::Horizontal)); // deletes the filterable header
        // The view deleted the object, so the pointer is cleared to keep the helpers from using
        // it.
        t.header = nullptr;
        // Makes the proxy filter again, which has to work without those vectors and show all four
        // rows.
        t.proxy.invalidate();
        QCOMPARE(t.proxy.rowCount(), 4);
    }

    void popupPlacement_data()
    {
        QTest::addColumn<QPoint>("global");
        QTest::addColumn<QPoint>("expected");
        // A 200 x 300 popup under a 30-pixel header on a 1920 x 1080 screen.
        // clang-format off
        QTest::newRow("room below and right") << QPoint(100, 100)  << QPoint(100, 100);
        // 900 + 300 passes the screen bottom, so the popup goes above the header: 900 - 300 - 30 =
        // 570.
        QTest::newRow("near the bottom")      << QPoint(100, 900)  << QPoint(100, 570);
        // The last screen row is 1079, and 779 + 300 reaches it exactly, which already counts as
        // no room: 779 - 330 = 449.
        QTest::newRow("bottom edge reached")  << QPoint(100, 779)  << QPoint(100, 449);
        QTest::newRow("just above it")        << QPoint(100, 778)  << QPoint(100, 778);
        // 1800 + 200 passes the last column, 1919, so the popup is moved left to 1919 - 200 =
        // 1719.
        QTest::newRow("near the right")       << QPoint(1800, 100) << QPoint(1719, 100);
        QTest::newRow("left of the screen")   << QPoint(-50, 100)  << QPoint(0, 100);
        QTest::newRow("bottom right corner")  << QPoint(1800, 900) << QPoint(1719, 570);
        // clang-format on
    }
    void popupPlacement()
    {
        QFETCH(QPoint, global);
        QFETCH(QPoint, expected);
        QCOMPARE(FilterableHeaderView::popupPosition(global, QSize(200, 300), 30, QRect(0, 0, 1920, 1080)),
                 expected);
    }

    void screenshotOfFilteredTable()
    {
        Table t;
        t.view.move(0, 0);
        t.header->setSectionFilter(1, {"Paris"});
        CFilterSelectionPopup* popup = t.openPopup(0);
        QVERIFY(popup->isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(popup));
        // Popup and table are separate windows: draw both on one picture.
        const QPoint offset = popup->mapToGlobal(QPoint()) - t.view.mapToGlobal(QPoint());
        // Large enough for the table and for whatever part of the popup reaches beyond its right
        // or bottom edge.
        QImage shot(QSize(qMax(t.view.width(), offset.x() + popup->width()),
                          qMax(t.view.height(), offset.y() + popup->height())),
                    QImage::Format_ARGB32);
        shot.fill(Qt::lightGray);
        QPainter painter(&shot);
        painter.drawPixmap(0, 0, t.view.grab());
        painter.drawPixmap(offset, popup->grab());
        painter.end();
        // Falls back to the temporary directory when the variable is not set.
        const QString dir = qEnvironmentVariable("KS_TEST_BUILD_DIR", QDir::tempPath()) + "/screenshots";
        QDir().mkpath(dir);
        QVERIFY(shot.save(dir + "/filtered_table_popup.png"));
        closePopup(popup);
    }

private:
    std::unique_ptr<KSTest::WidgetEnv> m_env;
};

QTEST_MAIN(TestFilterableHeader)
#include "tst_filterable_header.moc"
