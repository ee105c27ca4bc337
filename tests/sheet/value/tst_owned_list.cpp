/*
 * Checks who owns the objects that sheets and workbooks hold in their lists. The lists read like
 * vectors of plain pointers, yet they delete their elements when these are popped, cleared or
 * destroyed with their owner. NotedImage writes its name to a string list as it is destroyed,
 * which makes the moment and the order of deletion visible. The last two tests cover charts, which
 * also count as drawings of their sheet, and sheets removed from a workbook.
 */
#include "sheet/chart/chart.h"
#include "sheet/drawing/base_image.h"
#include "sheet/value/owned_list.h"
#include "sheet/workbook/sheet.h"
#include "sheet/workbook/workbook.h"

#include <QtTest>

#include <algorithm>

using namespace KS;

namespace {

// A picture that notes when it goes.
class NotedImage : public CBaseImage
{
public:
    NotedImage(CSheet* sheet, QStringList* gone, const QString& name) : CBaseImage(sheet), m_gone(gone)
    {
        setName(name);
    }
    // The base part is still alive at this point, so name() can be read. The string list must
    // outlive the picture.
    ~NotedImage() override { *m_gone << name(); }

private:
    QStringList* m_gone;
};

} // namespace

class TestOwnedList : public QObject
{
    Q_OBJECT

private slots:
    void readsAsAListOfPointers()
    {
        // Declared before the workbook, and so destroyed after it: the pictures still write here
        // while the workbook goes.
        QStringList gone;
        CWorkbook book(QStringLiteral("en-US"));
        CSheet* s = book.insertSheet(QStringLiteral("S"), -1);
        auto* a = new NotedImage(s, &gone, QStringLiteral("a"));
        s->pictures().push_back(a);
        // The list takes over a plain pointer or a unique_ptr alike; neither may be deleted by the
        // caller afterwards.
        s->pictures().push_back(std::make_unique<NotedImage>(s, &gone, QStringLiteral("b")));
        const CSheet* shown = s;
        QCOMPARE(shown->pictures().size(), size_t(2));
        QCOMPARE(shown->pictures()[0], a);
        QCOMPARE(shown->pictures().front(), a);
        QCOMPARE(shown->pictures().back()->name(), QStringLiteral("b"));
        QStringList walked;
        for (const CBaseImage* p : shown->pictures())
            walked << p->name();
        QCOMPARE(walked, (QStringList{"a", "b"}));
        // The copy holds the same pointers without owning them. Making it must delete nothing,
        // which the last check confirms.
        const std::vector<CBaseImage*> copy = s->pictures();
        QCOMPARE(copy.size(), size_t(2));
        QCOMPARE(copy[0], a);
        QVERIFY(std::find(s->pictures().begin(), s->pictures().end(), a) == s->pictures().begin());
        QVERIFY(gone.isEmpty());
    }

    void objectsGoLastFirst()
    {
        QStringList gone;
        {
            CWorkbook book(QStringLiteral("en-US"));
            CSheet* s = book.insertSheet(QStringLiteral("S"), -1);
            for (const char* name : {"a", "b", "c"})
                s->pictures().push_back(new NotedImage(s, &gone, QString::fromLatin1(name)));
            s->pictures().pop_back();
            QCOMPARE(gone, QStringList{"c"});
            s->pictures().clear();
            // The list runs on from the pop: c went first, then clear removes b before a.
            QCOMPARE(gone, (QStringList{"c", "b", "a"}));
            gone.clear();
            for (const char* name : {"d", "e"})
                s->pictures().push_back(new NotedImage(s, &gone, QString::fromLatin1(name)));
            s->clear();
            QCOMPARE(gone, (QStringList{"e", "d"}));
            gone.clear();
            for (const char* name : {"f", "g"})
                s->pictures().push_back(new NotedImage(s, &gone, QString::fromLatin1(name)));
        }
        // The workbook's sheets take their pictures with them.
        QCOMPARE(gone, (QStringList{"g", "f"}));
    }

    void chartsKeptAsDrawings()
    {
        CWorkbook book(QStringLiteral("en-US"));
        CSheet* s = book.insertSheet(QStringLiteral("S"), -1);
        s->pictures().push_back(s->createDrawing());
        auto* chart = new CChart(s);
        s->charts().push_back(chart);
        QCOMPARE(s->charts()[0], chart);
        QCOMPARE(s->chartDrawings()[0], static_cast<CBaseDrawing*>(chart));
        // Drawings are numbered with pictures first and charts after them: the one picture is 0,
        // so the chart is 1.
        QCOMPARE(s->drawingAt(1), static_cast<CBaseDrawing*>(chart));
        // A copied sheet carries a copy of the chart, not the chart itself.
        CSheet* copy = book.insertSheet(QStringLiteral("T"), -1);
        copy->copyFrom(*s, nullptr, false);
        QCOMPARE(copy->charts().size(), size_t(1));
        QVERIFY(copy->charts()[0] != chart);
        // The copied chart must point to its new sheet, not back to the one it was copied from.
        QCOMPARE(copy->charts()[0]->sheet(), copy);
        QCOMPARE(copy->pictures().size(), size_t(1));
    }

    void removedSheetsStayOwned()
    {
        CWorkbook book(QStringLiteral("en-US"));
        book.insertSheet(QStringLiteral("A"), -1);
        CSheet* b = book.insertSheet(QStringLiteral("B"), -1);
        CSheet* c = book.insertSheet(QStringLiteral("C"), -1);
        // With 1 the workbook keeps the sheet among its removed sheets, so b stays valid and is
        // read below. With 0 the sheet is not listed there, and c is not used again.
        book.removeSheet(b, 1);
        book.removeSheet(c, 0);
        QCOMPARE(book.sheetCount(), 1);
        QCOMPARE(book.removedSheets().size(), size_t(1));
        QCOMPARE(book.removedSheets()[0], b);
        QCOMPARE(b->name(), QStringLiteral("B"));
    }
};

QTEST_MAIN(TestOwnedList)
#include "tst_owned_list.moc"
