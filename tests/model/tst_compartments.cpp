/*
 * Exercises the compartment model through small XML snippets: a tree is parsed, handed to the KS
 * read functions, and the resulting lists, the reported messages or the bytes written back are
 * compared with literals. The tests share one error manager, installed in the application context
 * for the whole run, so model code reports into it and a test drains it to see what was said.
 * Draining also resets it, which is why the order of reads and message checks inside a test
 * matters. Qt Test drives the slots, and a slot with a matching _data function runs once for each
 * row.
 */
#include "core/app_context.h"
#include "core/error/error_manager.h"
#include "core/localization/translations.h"
#include "core/xml/xml_writer.h"
#include "model/compartment/compartment.h"
#include "model/compartment/table_column_ref.h"
#include "model/database/table.h"
#include "model/database/view_table_data.h"
#include "support/xml_tree.h"

#include <QMutex>
#include <QTranslator>
#include <QtTest>

using KSTest::parseTree;

namespace {

// Wraps entries in the same root element that written() produces, so that one string can serve
// both as input and as the basis of the expected output.
QByteArray compartmentsXml(const QByteArray& inner)
{
    return "<Compartments>" + inner + "</Compartments>";
}

QByteArray written(const std::vector<KS::Compartment>& list)
{
    // writeCompartments emits just the entries, so the caller has to open and close the
    // surrounding element. The result includes the XML declaration and a final newline, which a
    // byte comparison must allow for.
    return KSTest::writtenXml([&](KS::CXmlWriter& writer) {
        writer.writeStartElement("Compartments");
        KS::writeCompartments(writer, list);
        writer.writeEndElement();
        writer.writeEndDocument();
    });
}

// The known tables that references are checked against: Sales with columns Amount and Day, VSales
// marked as Type 2, and Keys without columns. Names such as Gone, Tmp or NoKeys in the tests are
// deliberately absent here.
std::vector<KS::Table> clientTables()
{
    std::vector<KS::Table> tables;
    KS::readTables(tables, *parseTree("<L><T><Name>Sales</Name><Column Name=\"Amount\" Type=\"decimal\"/>"
                                      "<Column Name=\"Day\"/></T><T Type=\"2\"><Name>VSales</Name></T>"
                                      "<T><Name>Keys</Name></T></L>"));
    return tables;
}

} // namespace

class TestCompartments : public QObject
{
    Q_OBJECT

    KS::ErrorManager m_errors;
    // Installed by address together with m_errors. Both are members of the test object, so they
    // outlive the span between initTestCase and cleanupTestCase in which the context refers to
    // them.
    QMutex m_logMutex;

    // Empties the error manager and returns the message texts in the order they were reported.
    // Records with another kind or code are discarded too, so a second call sees just what was
    // reported in between.
    QStringList takeMessages()
    {
        QStringList out;
        for (const KS::ErrorRecord& r : m_errors.takeAll()) {
            if (r.kind == 1 && r.code == -1)
                out << r.message;
        }
        return out;
    }

private slots:
    void initTestCase() { KS::AppContext::install(&m_errors, &m_logMutex); }
    void cleanupTestCase() { KS::AppContext::uninstall(); }
    // Qt Test calls this before each test function and each data row, so messages left by one test
    // cannot show up in the next.
    void init() { m_errors.takeAll(); }

    void tableReading()
    {
        // The Index element between the two columns is skipped, and the repeated name "a" is kept
        // as a second column, with an empty type because its attribute is missing.
        KS::Table view;
        view.read(
            *parseTree("<T Type=\"2\"><Name>V</Name><Column Name=\"a\" Type=\"int\"/><Index Name=\"i\"/>"
                       "<Column Name=\"a\"/></T>"));
        QCOMPARE(view.type, KS::TableTypeView);
        QCOMPARE(view.columnNames(), (QStringList{"a", "a"}));
        QCOMPARE(view.columns[0].type, QString("int"));
        QVERIFY(view.columns[1].type.isEmpty());
        // The duplicate column collapses here: columns a, a against a, b give a single "a".
        QCOMPARE(KS::commonColumnNames(view, {"a", "b"}), QStringList{"a"});
        // Column lookup is case-sensitive; a miss is the end iterator, which must be tested before
        // dereferencing.
        QVERIFY(KS::findColumn(view.columns, "A") == view.columns.end());

        // Starting with one blank table shows that readTables replaces the list: the result is x,
        // "", y, not four entries. The element names A, B and C play no part, an element without a
        // name still yields a table, and an unrecognised Type becomes TableTypeUnknown.
        std::vector<KS::Table> tables(1);
        KS::readTables(tables,
                       *parseTree("<L><A><Name>x</Name></A><B/><C Type=\"z\"><Name>y</Name></C></L>"));
        QCOMPARE(KS::tableNames(tables), (QStringList{"x", "", "y"}));
        QVERIFY(tables[1].hasNoName());
        QCOMPARE(tables[2].type, KS::TableTypeUnknown);
        QVERIFY(KS::findTable(tables, "Y") == tables.end());
        QCOMPARE(KS::findTableByName(tables, "y") - tables.begin(), 2);
    }

    void modelCompartments()
    {
        // The first entry has no MO and so acts as the root; the second belongs to M. They share
        // the axis y, which lets the test see whether allAxes repeats it.
        const auto root =
            parseTree("<Compartments><C Sync=\"true\"><Axes><A Name=\"x\"/><A Name=\"y\"/></Axes></C>"
                      "<C Sync=\"1\"><MO>M</MO><CannotHaveTable>1</CannotHaveTable>"
                      "<Axes><A Name=\"y\"/><A Name=\"z\"/></Axes></C></Compartments>");
        std::vector<KS::ModelCompartment> list;
        for (const auto& c : root->children)
            list.push_back(KS::readModelCompartment(*c));
        QVERIFY(!list[0].Sync); // read as a number here
        QVERIFY(list[1].Sync);
        QVERIFY(list[1].CannotHaveTable);
        QCOMPARE(KS::rootModelCompartment(list).axes, (QStringList{"x", "y"}));
        // Sorted before comparing, so the test does not depend on the order in which allAxes
        // returns the names. The shared y must come out once.
        QStringList axes = KS::allAxes(list);
        axes.sort();
        QCOMPARE(axes, (QStringList{"x", "y", "z"}));
        // With no root entry in the list the result is an empty compartment, not a failure.
        QVERIFY(KS::rootModelCompartment({list[1]}).axes.isEmpty());
    }

    void readMergesAndRenumbers()
    {
        std::vector<KS::Compartment> list;
        // Entries with the same identity are merged: the two M entries become one compartment
        // holding tables A and B, so four entries give three compartments. The second entry
        // carries Sync 0 and axis q to prove that the settings of the first one win.
        KS::readCompartmentsUnchecked(
            *parseTree(compartmentsXml(
                "<Compartment idx=\"7\" Sync=\"true\"><MO>M</MO><TableName>A</TableName>"
                "<CannotHaveTable>1</CannotHaveTable><Axes><Axis Name=\"x\"/></Axes></Compartment>"
                "<Compartment idx=\"4\"><TableName></TableName></Compartment>"
                "<Compartment idx=\"3\" Sync=\"0\"><MO>M</MO><TableName>B</TableName><Axes><Axis "
                "Name=\"q\"/></Axes>"
                "</Compartment>"
                "<Compartment idx=\"5\"><MO>N</MO><TableName>C</TableName></Compartment>")),
            list);
        QCOMPARE(list.size(), size_t(3));
        const KS::Compartment& m = list[0];
        QCOMPARE(m.tables.size(), size_t(2));
        // Here "true" counts as true, unlike in readModelCompartment.
        QVERIFY(m.Sync);
        QVERIFY(m.CannotHaveTable);
        QCOMPARE(m.axes, QStringList{"x"});
        // Named tables are numbered across all compartments by ascending read idx, while their
        // position in the list stays as read. B had 3 and gets 1, C had 5 and gets 2, A had 7 and
        // gets 3; the unnamed table with idx 4 uses up no number.
        QCOMPARE(m.tables[0].idx, 3);
        QCOMPARE(m.tables[1].idx, 1);
        QCOMPARE(list[1].tables[0].idx, 4); // unnamed: keeps the idx it was read with
        QCOMPARE(list[2].tables[0].idx, 2);
        // The result points into the list itself, so it is valid only as long as the list is not
        // changed in a way that moves its elements.
        QVERIFY(KS::findRootCompartment(list) == &list[1]);
    }

    void integrationSettingsRoundTrip()
    {
        // The four entries have different identities, so nothing merges, and their idx values
        // already run from 1 to 4, so renumbering leaves them alone. Between them they cover
        // Integration type 1, type 0 with and without UseLastResponseAxes, and the unhandled type
        // 7.
        const QByteArray xml = compartmentsXml(
            "<Compartment idx=\"1\" "
            "eef=\"3\"><eefString>e</eefString><MO>M</MO><TR>T</TR><TableName>A</TableName>"
            "<Sorting><Sort Direction=\"1\">Day</Sort><Sort Direction=\"0\">Amount</Sort></Sorting>"
            "<PurgeData>1</PurgeData><IntermediateTableName>I</IntermediateTableName>"
            "<IntermediateViewName></IntermediateViewName><KeyTableName>K</KeyTableName>"
            "<Integration type=\"1\"><AddDataForNonExistingKeys>1</AddDataForNonExistingKeys>"
            "<KeyAxes><Axis>b</Axis><Axis>A</Axis><Axis>c</Axis></KeyAxes><UpdateAxes><Axis>u</Axis></"
            "UpdateAxes>"
            "</Integration></Compartment>"
            "<Compartment idx=\"2\" eef=\"1\"><PB>P</PB><TableName>B</TableName><PurgeData>0</PurgeData>"
            "<IntermediateTableName></IntermediateTableName><IntermediateViewName></IntermediateViewName>"
            "<KeyTableName></KeyTableName><Integration "
            "type=\"0\"><UseLastResponseAxes>0</UseLastResponseAxes>"
            "<NewRecordsOnly>1</NewRecordsOnly><Axes><Axis>z</Axis><Axis></Axis><Axis>Y</Axis></Axes>"
            "</Integration></Compartment>"
            "<Compartment idx=\"3\" eef=\"0\"><TableName>C</TableName><PurgeData>0</PurgeData>"
            "<IntermediateTableName></IntermediateTableName><IntermediateViewName></IntermediateViewName>"
            "<KeyTableName></KeyTableName><Integration "
            "type=\"0\"><UseLastResponseAxes>1</UseLastResponseAxes>"
            "<NewRecordsOnly>0</NewRecordsOnly><Axes><Axis>ignored</Axis></Axes></Integration></Compartment>"
            "<Compartment idx=\"4\" eef=\"0\"><MO>X</MO><TableName>D</TableName><PurgeData>0</PurgeData>"
            "<IntermediateTableName></IntermediateTableName><IntermediateViewName></IntermediateViewName>"
            "<KeyTableName></KeyTableName><Integration type=\"7\"><Axes><Axis>kept out</Axis></Axes>"
            "</Integration></Compartment>");
        std::vector<KS::Compartment> list;
        KS::readCompartmentsUnchecked(*parseTree(xml), list);
        QCOMPARE(list.size(), size_t(4));
        const KS::CompartmentTable& a = list[0].tables[0];
        // Key axes are sorted on reading: b, A, c becomes A, b, c.
        QCOMPARE(a.KeyAxes, (QStringList{"A", "b", "c"}));
        QCOMPARE(a.sorting.size(), size_t(2));
        QVERIFY(a.sorting[0].direction && !a.sorting[1].direction);
        // The empty axis is dropped and the rest sorted, so z, "", Y becomes Y, z.
        QCOMPARE(list[1].tables[0].axes, (QStringList{"Y", "z"}));
        // UseLastResponseAxes is 1 in this entry, so the axis listed in the XML is not kept.
        QVERIFY(list[2].tables[0].axes.isEmpty());
        QVERIFY(KS::hasSorting(list[0]) && !KS::hasSorting(list[1]));

        // Written back as read, once the read orders are applied.
        QByteArray expected = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + xml + "\n";
        // Each replacement mirrors one change made by reading: sorted key axes, sorted axes
        // without the blank one, axes dropped for UseLastResponseAxes, and axes dropped for type
        // 7.
        expected.replace("<Axis>b</Axis><Axis>A</Axis>", "<Axis>A</Axis><Axis>b</Axis>");
        expected.replace("<Axis>z</Axis><Axis></Axis><Axis>Y</Axis>", "<Axis>Y</Axis><Axis>z</Axis>");
        expected.replace("<Axes><Axis>ignored</Axis></Axes>", "");
        expected.replace("<Integration type=\"7\"><Axes><Axis>kept out</Axis></Axes></Integration>",
                         "<Integration type=\"7\"></Integration>");
        // An Integration element without content is written self-closed, whereas empty text
        // elements such as KeyTableName keep their start and end tags. That is why this one form
        // is replaced separately.
        expected.replace("<Integration type=\"7\"></Integration>", "<Integration type=\"7\"/>");
        QCOMPARE(written(list), expected);
    }

    void checkReportsAndDrops()
    {
        const std::vector<KS::Table> tables = clientTables();
        std::vector<KS::Compartment> list;
        // First table unknown; the second moves up and is checked in full.
        KS::readCompartments(
            *parseTree(compartmentsXml("<Compartment idx=\"1\"><TableName>Gone</TableName></Compartment>"
                                       "<Compartment idx=\"2\"><TableName>Sales</TableName>"
                                       "<Sorting><Sort>Nope</Sort><Sort>Day</Sort></Sorting>"
                                       "<IntermediateViewName>VSales</IntermediateViewName>"
                                       "<IntermediateTableName>Tmp</IntermediateTableName></Compartment>")),
            list, tables, true);
        QCOMPARE(list[0].tables.size(), size_t(1));
        const KS::CompartmentTable& t = list[0].tables[0];
        QCOMPARE(t.TableName, QString("Sales"));
        // Read as 2, it becomes 1 because the dropped table no longer counts.
        QCOMPARE(t.idx, 1);
        QCOMPARE(t.sorting.size(), size_t(1));
        QCOMPARE(t.sorting[0].column, QString("Day"));
        QCOMPARE(t.IntermediateViewName, QString("VSales"));
        // An unknown intermediate table is reported and its name cleared, but the table that
        // refers to it stays.
        QVERIFY(t.IntermediateTableName.isEmpty());
        // No translator is installed here, so the texts are message keys followed by their
        // arguments. This call also empties the list for the check at the end of the test.
        QCOMPARE(takeMessages(), (QStringList{"strKsCannotFindTable Gone", "strKsCannotFindColumn Sales Nope",
                                              "strKsCannotFindTable Tmp"}));

        // Without the sort check, unknown sort columns stay.
        list.clear();
        KS::readCompartments(
            *parseTree(compartmentsXml("<Compartment><TableName>Sales</TableName>"
                                       "<Sorting><Sort>Nope</Sort></Sorting></Compartment>")),
            list, tables, false);
        QCOMPARE(list[0].tables[0].sorting.size(), size_t(1));
        // Without client tables nothing is checked.
        list.clear();
        // An empty table list switches the check off even though the last argument asks for sort
        // checking; otherwise Gone would be removed. The final check of the messages covers this
        // read and the one before it.
        KS::readCompartments(
            *parseTree(compartmentsXml("<Compartment><TableName>Gone</TableName></Compartment>")), list, {},
            true);
        QCOMPARE(list[0].tables.size(), size_t(1));
        QVERIFY(takeMessages().isEmpty());
    }

    void missingKeyTableStopsTheCheck()
    {
        std::vector<KS::Compartment> list;
        // The missing key table is reported and its name cleared, then checking ends. Gone in the
        // third entry proves it: that table is unknown as well, yet it stays and causes no
        // message.
        KS::readCompartments(
            *parseTree(
                compartmentsXml("<Compartment><TableName>Sales</TableName><KeyTableName>NoKeys</KeyTableName>"
                                "</Compartment><Compartment><TableName>Keys</TableName></Compartment>"
                                "<Compartment><TableName>Gone</TableName></Compartment>")),
            list, clientTables(), true);
        QCOMPARE(list[0].tables.size(), size_t(3));
        QVERIFY(list[0].tables[0].KeyTableName.isEmpty());
        QCOMPARE(list[0].tables[2].TableName, QString("Gone"));
        QCOMPARE(takeMessages(), QStringList{"strKsCannotFindTable NoKeys"});
    }

    void translatedMessages_data()
    {
        QTest::addColumn<bool>("french");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("root");
        // The expected messages follow the order of the calls in the test: two from reading
        // compartments, then two from checkColumnRef. A sort column is reported with its table, a
        // column reference with the column alone.
        QTest::newRow("en") << false
                            << QStringList{"Cannot find table Gone.", "Cannot find column Sales Nope",
                                           "Cannot find table X.", "Cannot find column Nope"}
                            << "Root";
        QTest::newRow("fr") << true
                            << QStringList{"Table Gone introuvable",
                                           "Impossible de trouver la colonne Sales Nope",
                                           "Table X introuvable", "Impossible de trouver la colonne Nope"}
                            << "Racine";
    }

    void translatedMessages()
    {
        QFETCH(bool, french);
        QFETCH(QStringList, messages);
        QFETCH(QString, root);
        QTranslator translator;
        QVERIFY(KS::installTranslations(french ? "fr" : "en", &translator, nullptr));
        std::vector<KS::Compartment> list;
        KS::readCompartments(
            *parseTree(compartmentsXml("<Compartment><TableName>Gone</TableName></Compartment>"
                                       "<Compartment><TableName>Sales</TableName>"
                                       "<Sorting><Sort>Nope</Sort></Sorting></Compartment>")),
            list, clientTables(), true);
        // With an unknown table the check stops at the table, so Day gives no second message.
        QVERIFY(!KS::checkColumnRef({"X", "Day"}, clientTables()));
        QVERIFY(!KS::checkColumnRef({"Sales", "Nope"}, clientTables()));
        // A default compartment has no MO, PB or TR, and its name is looked up at call time, so
        // this must run while the translator is installed.
        QCOMPARE(KS::displayName(KS::Compartment(), false), root);
        QCoreApplication::removeTranslator(&translator);
        // Compared after the translator is removed, which works because the text is translated
        // when the error is reported, not when it is taken.
        QCOMPARE(takeMessages(), messages);
    }

    void columnRef()
    {
        const auto tables = clientTables();
        KS::TableColumnRef ref;
        QVERIFY(ref.isEmpty());
        KS::readColumnRef(ref, *parseTree("<DateArrete Table=\"Sales\"/>"));
        QVERIFY(!ref.isEmpty());
        QVERIFY(KS::checkColumnRef(ref, tables)); // a missing column passes unchecked
        ref.Column = "Day";
        QVERIFY(KS::checkColumnRef(ref, tables));
        // Column names are compared with case, so "day" does not match Day.
        ref.Column = "day";
        QVERIFY(!KS::checkColumnRef(ref, tables));
        QCOMPARE(takeMessages(), QStringList{"strKsCannotFindColumn day"});

        // writeColumnRef adds attributes to the element that is currently open, so the caller must
        // start it first and write no content before the call.
        const QByteArray out = KSTest::writtenXml([&](KS::CXmlWriter& writer) {
            writer.writeStartElement("DateArrete");
            KS::writeColumnRef(ref, writer);
            writer.writeEndDocument();
        });
        QVERIFY(out.endsWith("<DateArrete Table=\"Sales\" Column=\"day\"/>\n"));
        KS::clearColumnRef(ref);
        QVERIFY(ref.isEmpty());
    }

    void displayNames_data()
    {
        QTest::addColumn<QString>("mo");
        QTest::addColumn<QString>("pb");
        QTest::addColumn<QString>("tr");
        QTest::addColumn<QString>("shortName");
        QTest::addColumn<QString>("fullName");
        // The short name is the first non-empty value in the order TR, PB, MO. The full name shows
        // the three parts as MO, PB, TR with Ø for a blank one, but when all are blank both forms
        // are just Root.
        QTest::newRow("MO and TR") << "M"
                                   << ""
                                   << "T"
                                   << "T" << QString::fromUtf8("M | Ø | T");
        QTest::newRow("PB and TR") << ""
                                   << "P"
                                   << "T"
                                   << "T" << QString::fromUtf8("Ø | P | T");
        QTest::newRow("MO and PB") << "M"
                                   << "P"
                                   << ""
                                   << "P" << QString::fromUtf8("M | P | Ø");
        QTest::newRow("MO only") << "M"
                                 << ""
                                 << ""
                                 << "M" << QString::fromUtf8("M | Ø | Ø");
        QTest::newRow("root") << ""
                              << ""
                              << ""
                              << "Root"
                              << "Root";
    }

    void displayNames()
    {
        QFETCH(QString, mo);
        QFETCH(QString, pb);
        QFETCH(QString, tr);
        QFETCH(QString, shortName);
        QFETCH(QString, fullName);
        KS::Compartment c;
        c.MO = mo;
        c.PB = pb;
        c.TR = tr;
        QCOMPARE(KS::displayName(c, false), shortName);
        QCOMPARE(KS::displayName(c, true), fullName);
    }

    void listOperations()
    {
        auto make = [](const QString& mo, const QString& pb, const QString& tr, const QString& table) {
            KS::Compartment c;
            c.MO = mo;
            c.PB = pb;
            c.TR = tr;
            KS::CompartmentTable t;
            t.TableName = table;
            c.tables.push_back(t);
            return c;
        };
        // Compartments match on MO, PB and TR together. The override for A/x replaces the entry at
        // its position in the returned copy, base keeps A1, and z has no counterpart, so it goes
        // to others and not into the merged list.
        const std::vector<KS::Compartment> base{make("b", "", "", "B1"), make("A", "x", "", "A1")};
        std::vector<KS::Compartment> others;
        const auto merged =
            KS::mergeCompartments(base, {make("A", "x", "", "A2"), make("z", "", "", "Z")}, others);
        QCOMPARE(merged[1].tables[0].TableName, QString("A2"));
        QCOMPARE(base[1].tables[0].TableName, QString("A1"));
        QCOMPARE(others.size(), size_t(1));
        QCOMPARE(others[0].MO, QString("z"));

        // The sorted order is A/q/1, a/q/2, b/p: the names that differ only in case stay together
        // and TR decides between them.
        std::vector<KS::Compartment> list{make("b", "p", "", ""), make("a", "q", "2", ""),
                                          make("A", "q", "1", "")};
        KS::sortCompartments(list);
        QCOMPARE(list[0].TR, QString("1"));
        QCOMPARE(list[2].MO, QString("b"));
        // An empty filter value means no restriction, so "" with q finds both q entries. Filtering
        // respects case, and a result can be filtered again: "a" then picks one of the two.
        QCOMPARE(KS::filterCompartments(list, "", "q").size(), 2);
        QCOMPARE(KS::filterCompartments(list, "b", "").size(), 1);
        QCOMPARE(KS::filterCompartments(KS::filterCompartments(list, "", ""), "a", "q").size(), 1);

        std::vector<KS::CompartmentTable> tables(3);
        tables[1].TableName = "kept";
        KS::removeUnnamedTables(tables);
        QCOMPARE(tables.size(), size_t(1));
    }

    void tableData()
    {
        KS::ViewTableData data;
        // Set beforehand to show that readTableData leaves total as it is when the XML does not
        // supply one.
        data.total = 12;
        KS::readTableData(
            data, *parseTree("<R><Table><Column Name=\"d\" Type=\"System.DateTime\"/>"
                             "<Column Name=\"n\" Type=\"System.Decimal\"/><Other/>"
                             "<Column Name=\"s\" Type=\"System.String\"/></Table>"
                             "<Lines><L><C>2024-01-01</C><C N=\"1\">5</C><C N=\"0\">x</C></L></Lines></R>"));
        QCOMPARE(data.total, 12);
        QCOMPARE(data.columns.size(), size_t(3));
        // The flags come from the type name of the column: System.DateTime and System.Decimal each
        // set one, System.String sets neither. The Other element between the columns is skipped.
        QVERIFY(data.columns[0].isDateTime && !data.columns[0].isNumber);
        QVERIFY(data.columns[1].isNumber);
        QVERIFY(!data.columns[2].isNumber && !data.columns[2].isDateTime);
        QCOMPARE(data.lines.size(), size_t(1));
        // A cell marked N="1" is read as empty whatever its text, so 5 is lost, while N="0" keeps
        // x. The cell still takes its place, which keeps values aligned with their columns.
        QCOMPARE(data.lines[0], (QStringList{"2024-01-01", "", "x"}));

        KS::ViewTableData none;
        // Without a Table element there are no columns, and the lines are then not read either.
        KS::readTableData(none, *parseTree("<R><Lines><L><C>1</C></L></Lines></R>"));
        QVERIFY(none.columns.empty() && none.lines.empty());
    }
};

// Creates a QCoreApplication without a GUI, which installing translators relies on. The moc file
// has to be included below because the Q_OBJECT class is defined in this source file and not in a
// header.
QTEST_GUILESS_MAIN(TestCompartments)
#include "tst_compartments.moc"
