// Synchronizing a questionnaire with the server's tables: the automatic road
// that refills inert patterns, the full synchronization that sorts the reply
// for a review and applies the choices, over the real web transport to the
// loopback stand-in.
#include "qst/qst_test_document.h"

#include "answer/page/answer_page_services.h"
#include "answer/transport/qst_http.h"
#include "core/localization/localization.h"
#include "merge/diff/apply_diff.h"
#include "merge/merge.h"
#include "merge/sync/apply_sync.h"
#include "merge/sync/diffable_csv_column_list.h"
#include "merge/sync/pattern_sync.h"
#include "merge/sync/transpo_changes.h"
#include "qst/package/qst_reader.h"
#include "qst/patterns/pattern_builder.h"
#include "qst/qst_sheet.h"
#include "qst/qst_workbook.h"
#include "qst/undo/cancel_manager.h"
#include "sheet/value/a1_reference.h"
#include "support/package_builder.h"
#include "support/protocol_env.h"
#include "support/standin_server.h"

#include <QBuffer>
#include <QRegularExpression>
#include <QtTest>

using namespace KS;
using namespace KSTest;

namespace {
// Sheet1: A1 Head (edit) holding "old head", B1 Total (output-only control)
// holding 5; pattern Orders over A5:C5 of controls OName (at most 5
// characters), OQty and ONote (not synchronized) - inert; pattern Items over
// A20:B20 of edits Item and Amount (a number).
QstPackage syncPackage(bool withOrders = true)
{
    const QString orders = withOrders
                               ? QStringLiteral("<p s=\"0\" name=\"Orders\" range=\"A5:C5\" addline=\"1\" "
                                                "delline=\"1\"/>")
                               : QString();
    return QstPackage()
        .components("<c t=\"e\" h=\"Head\" c=\"1\"/><c t=\"o\" h=\"Total\" c=\"1\"/>"
                    "<c t=\"o\" h=\"OName\" c=\"1\" maxlength=\"5\"/><c t=\"o\" h=\"OQty\" c=\"1\"/>"
                    "<c t=\"o\" h=\"ONote\"/><c t=\"e\" h=\"Item\" c=\"1\"/>"
                    "<c t=\"e\" h=\"Amount\" c=\"1\"><constraint type=\"2\"/></c>")
        .sheet(0, "<rows><r r=\"1\"><c c=\"1\" q=\"0\"><v t=\"3\">old head</v></c><c c=\"2\" "
                  "q=\"1\"><v>5</v></c></r>"
                  "<r r=\"5\"><c c=\"1\" q=\"2\"/><c c=\"2\" q=\"3\"/><c c=\"3\" q=\"4\"/></r>"
                  "<r r=\"20\"><c c=\"1\" q=\"5\"/><c c=\"2\" q=\"6\"/></r></rows>")
        .containers("<patterns>" + orders +
                    "<p s=\"0\" name=\"Items\" range=\"A20:B20\" addline=\"1\" delline=\"1\"/></patterns>");
}

QByteArray zipOf(const QList<QPair<QString, QByteArray>>& entries)
{
    PackageBuilder zip;
    for (const auto& entry : entries)
        zip.append(entry.first, entry.second);
    return zip.bytes();
}

struct SyncFixture
{
    explicit SyncFixture(bool withOrders = true) : doc(QStringLiteral("en-US"))
    {
        ok = doc.load(syncPackage(withOrders)) == 0;
        if (!ok)
            return;
        sheet = static_cast<CQstSheet*>(doc.qst.workbook()->sheet(0));
        orders = sheet->findPattern(QStringLiteral("Orders"));
        items = sheet->findPattern(QStringLiteral("Items"));
        doc.qst.modified = false;
    }

    void serve(const StandInServer& server)
    {
        CKSServerSentQstInfo& info = doc.qst.serverInfo;
        info.urlPublication = server.url();
        info.instanceName = server.options().alias;
        info.repo = QStringLiteral("R1");
        info.csntId = 26;
        info.qsntId = 1000;
        info.newWebMode = true;
    }

    QString text(const QString& a1) const
    {
        const CellAddress address = a1Address(a1);
        return sheet->cellEditText(cellColumn(address), cellRow(address));
    }

    // The text of Items' first line in column 1 or 2 (Orders' lines push Items down).
    QString itemText(int column) const { return sheet->cellEditText(column, cellRow(items->range().first)); }

    // The texts of column A of Orders, line by line.
    QStringList orderNames() const
    {
        QStringList names;
        for (int i = 0; i < orders->lineCount(); ++i)
            names << sheet->cellEditText(1, 5 + i);
        return names;
    }

    // Log lines without their timings.
    QStringList log() const
    {
        QStringList lines = doc.log();
        for (QString& line : lines)
            line.replace(QRegularExpression(QStringLiteral("\\d+ ms$")), QStringLiteral("N ms"));
        return lines;
    }

    // The INFO lines from the synchronization's first one on.
    QStringList syncLog() const
    {
        QStringList lines = log().filter(QRegularExpression(QStringLiteral("^INFO (?!Recalc)")));
        const int begin = lines.indexOf(QRegularExpression(QStringLiteral("INFO -+ BEGIN.*")));
        return begin < 0 ? QStringList() : lines.mid(begin);
    }

    // Applies a reply zip without the web call.
    bool apply(const QByteArray& zip, bool& modified, QString& error)
    {
        QBuffer buffer;
        buffer.setData(zip);
        buffer.open(QIODevice::ReadOnly);
        SynchronizationData data(&doc.qst);
        return applySyncReply(data, &buffer, modified, error);
    }

    LoggedQst doc;
    CQstSheet* sheet = nullptr;
    CQstPatternBuilder* orders = nullptr;
    CQstPatternBuilder* items = nullptr;
    bool ok = false;
};

StandInServer::Options webOptions()
{
    StandInServer::Options o;
    o.alias = QStringLiteral("inst");
    o.lifetimeMs = 60000;
    return o;
}

// The request file the client posted: the Base64 "Data" of the record's document.
QString postedRequestFile(const ReceivedRequest& request)
{
    const QString body = QString::fromUtf8(request.body);
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("<Data>([^<]*)</Data>")).match(body);
    return QString::fromUtf8(QByteArray::fromBase64(m.captured(1).toLatin1()));
}

// A zip of n empty stored entries named 0, 1, ..., written directly (a zip
// library takes seconds for that many), with the zip64 end record that
// counts past 65,535 entries.
QByteArray emptyEntriesZip(int n)
{
    const auto le = [](QByteArray& out, quint64 value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out.append(char((value >> (8 * i)) & 0xFF));
    };
    QByteArray local;
    QByteArray central;
    for (int i = 0; i < n; ++i) {
        const QByteArray name = QByteArray::number(i);
        const quint64 offset = quint64(local.size());
        le(local, 0x04034b50, 4);
        le(local, 10, 2);
        local.append(20, '\0'); // flags, method, time, date, CRC, sizes
        le(local, quint64(name.size()), 2);
        le(local, 0, 2);
        local += name;
        le(central, 0x02014b50, 4);
        le(central, 20, 2);
        le(central, 10, 2);
        central.append(20, '\0');
        le(central, quint64(name.size()), 2);
        central.append(12, '\0'); // extra, comment, disk, attributes
        le(central, offset, 4);
        central += name;
    }
    const quint64 zip64End = quint64(local.size() + central.size());
    QByteArray end;
    le(end, 0x06064b50, 4);
    le(end, 44, 8);
    le(end, 45, 2);
    le(end, 45, 2);
    le(end, 0, 8);
    le(end, quint64(n), 8);
    le(end, quint64(n), 8);
    le(end, quint64(central.size()), 8);
    le(end, quint64(local.size()), 8);
    le(end, 0x07064b50, 4);
    le(end, 0, 4);
    le(end, zip64End, 8);
    le(end, 1, 4);
    le(end, 0x06054b50, 4);
    le(end, 0, 4);
    le(end, 0xFFFF, 2);
    le(end, 0xFFFF, 2);
    le(end, quint64(central.size()), 4);
    le(end, quint64(local.size()), 4);
    le(end, 0, 2);
    return local + central + end;
}

const QByteArray kOrders = "OName;OQty;ONote;Bogus\r\nAnne;1,5;x;y\r\nBob;2;;\r\nCarl;3;;\r\n";
} // namespace

class TestPatternSync : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_env = std::make_unique<ProtocolEnv>();
        CLocalization::instance().setLanguageExact(QStringLiteral("en"));
        qunsetenv("http_proxy");
        qunsetenv("https_proxy");
        appSettings().setValue(QStringLiteral("ProxyMode"), 0);
    }

    void cleanupTestCase()
    {
        releaseSharedNetworkAccessManager();
        m_env.reset();
    }

    void automaticWithoutInertPattern()
    {
        SyncFixture f(false);
        QVERIFY(f.ok);
        StandInServer server(webOptions());
        QVERIFY(server.start());
        f.serve(server);
        SynchronizationData data(&f.doc.qst);
        QString error;
        QVERIFY(syncInertPatterns(data, error));
        QCOMPARE(server.requestCount(), 0);
        QCOMPARE(f.syncLog(), (QStringList{"INFO ---------------------- BEGIN: synchronization...",
                                           "INFO Nothing to synchronize"}));
    }

    // The inert pattern is requested by name and refilled without a question:
    // three lines, numbers read the French way, the column it does not
    // synchronize left alone, nothing recorded for undo, the document modified.
    void automaticRefillsInertPattern_data()
    {
        QTest::addColumn<bool>("newWebMode");
        QTest::newRow("new web mode") << true;
        QTest::newRow("old web mode") << false;
    }

    void automaticRefillsInertPattern()
    {
        QFETCH(bool, newWebMode);
        SyncFixture f;
        QVERIFY(f.ok);
        StandInServer server(webOptions());
        QVERIFY(server.start());
        const QByteArray reply = zipOf({{"patterns/Orders", kOrders}});
        if (newWebMode)
            server.script(18, {CannedReply::payload(reply)});
        else
            server.scriptPage(QStringLiteral("pubsyncdesc"), {CannedReply::text(reply)});
        f.serve(server);
        f.doc.qst.serverInfo.newWebMode = newWebMode;
        SynchronizationData data(&f.doc.qst);
        QString error;
        QVERIFY2(syncInertPatterns(data, error), qPrintable(error));

        QCOMPARE(server.requestCount(), 1);
        // The old web mode posts the request file as a form's file part.
        const QString request = newWebMode ? postedRequestFile(server.requestsOf(18).first())
                                           : QString::fromUtf8(server.requests().first().formBytes);
        QVERIFY2(request.contains("<root><items><item>Orders</item></items></root>"), qPrintable(request));
        QCOMPARE(f.orderNames(), (QStringList{"Anne", "Bob", "Carl"}));
        QCOMPARE(f.sheet->cell(2, 5).value().number(), 1.5);
        QCOMPARE(f.text("C5"), QString());
        QCOMPARE(f.doc.qst.cancelManager().undoCount(), 0);
        QVERIFY(f.doc.qst.modified);
        QCOMPARE(f.syncLog(), (QStringList{"INFO ---------------------- BEGIN: synchronization...",
                                           "INFO BEGIN: Sync pattern \"patterns/Orders\"", "INFO Modified",
                                           "INFO END: Sync pattern \"Orders\": N ms",
                                           "INFO ---------------------- END: synchronization OK"}));
    }

    // The application installs the refill as the answer page's synchronization
    // command, which then reaches the server's tables.
    void installedAsTheAnswerPagesCommand()
    {
        SyncFixture f;
        QVERIFY(f.ok);
        StandInServer server(webOptions());
        QVERIFY(server.start());
        server.script(18, {CannedReply::payload(zipOf({{"patterns/Orders", kOrders}}))});
        f.serve(server);
        AnswerPageServices::install(AnswerPageServices());
        QVERIFY(!AnswerPageServices::current().syncInertPatterns);
        installMerge();
        const auto sync = AnswerPageServices::current().syncInertPatterns;
        AnswerPageServices::install(AnswerPageServices());
        QVERIFY(sync);
        QString error;
        QVERIFY2(sync(f.doc.qst, nullptr, error), qPrintable(error));
        QCOMPARE(server.requestsOf(18).size(), 1);
        QCOMPARE(f.orderNames(), (QStringList{"Anne", "Bob", "Carl"}));
    }

    // Failures of both roads: the transport's text or the not-a-zip text,
    // nothing written, the end line logged.
    void replyErrors_data()
    {
        QTest::addColumn<bool>("full");
        QTest::addColumn<int>("httpStatus");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("logLine");
        const QByteArray notZip = "OK\t" + QByteArray("plain text, no zip").toBase64();
        const QString notZipText = QStringLiteral("Synchronization error : file is not a zip archive");
        // clang-format off
        QTest::newRow("auto, refused")   << false << 200 << QByteArray("ERR\t7\tlocked") << "locked"    << "INFO ---------------------- END: synchronization ERROR HTTP: -1";
        QTest::newRow("auto, not a zip") << false << 200 << notZip                       << notZipText  << "INFO ---------------------- END: synchronization ERROR applyData: " + notZipText;
        QTest::newRow("auto, HTTP 500")  << false << 500 << QByteArray("ERR")            << "Error n°401:" << "INFO ---------------------- END: synchronization ERROR HTTP: -1";
        QTest::newRow("full, refused")   << true  << 200 << QByteArray("ERR\t7\tlocked") << "locked"    << "INFO ---------------------- END: full synchronization ERROR HTTP: -1";
        QTest::newRow("full, not a zip") << true  << 200 << notZip                       << notZipText  << "INFO ---------------------- END: full synchronization ERROR applyData: " + notZipText;
        // clang-format on
    }

    void replyErrors()
    {
        QFETCH(bool, full);
        QFETCH(int, httpStatus);
        QFETCH(QByteArray, reply);
        QFETCH(QString, error);
        QFETCH(QString, logLine);
        SyncFixture f;
        QVERIFY(f.ok);
        StandInServer server(webOptions());
        QVERIFY(server.start());
        const CannedReply canned =
            httpStatus == 200 ? CannedReply::text(reply) : CannedReply::status(httpStatus, reply);
        server.script(full ? 20 : 18, {canned});
        f.serve(server);
        SynchronizationData data(&f.doc.qst);
        QString text;
        QVERIFY(!(full ? fullSynchronize(data, text) : syncInertPatterns(data, text)));
        QVERIFY2(text.startsWith(error), qPrintable(text));
        QCOMPARE(f.log().last(), logLine);
        QCOMPARE(f.orderNames(), QStringList{QString()});
        QVERIFY(data.patternTables().empty());
        QVERIFY(!f.doc.qst.modified);
    }

    void lineCounts_data()
    {
        QTest::addColumn<int>("lines");
        QTest::addColumn<QByteArray>("table");
        QTest::addColumn<QStringList>("names");
        // clang-format off
        QTest::newRow("five lines, three records") << 5 << QByteArray("OName\na\nb\nc\n")    << QStringList{"a", "b", "c"};
        QTest::newRow("one line, four records")    << 1 << QByteArray("OName\na\nb\nc\nd\n") << QStringList{"a", "b", "c", "d"};
        // clang-format on
    }

    void lineCounts()
    {
        QFETCH(int, lines);
        QFETCH(QByteArray, table);
        QFETCH(QStringList, names);
        SyncFixture f;
        QVERIFY(f.ok);
        if (lines > 1)
            f.orders->appendLines(lines - 1, true);
        bool modified = false;
        QString error;
        QVERIFY(f.apply(zipOf({{"patterns/Orders", table}}), modified, error));
        QVERIFY(modified);
        QCOMPARE(f.orderNames(), names);
    }

    // Each problem skips its pattern (or value) with its log line; the other
    // entries are still written.
    void patternProblems_data()
    {
        QTest::addColumn<QByteArray>("table");
        QTest::addColumn<bool>("modified");
        QTest::addColumn<QString>("logLine");
        QTest::addColumn<QStringList>("names");
        // clang-format off
        QTest::newRow("empty entry")        << QByteArray()                        << false << "DBG Pattern Orders: empty CSV"                                 << QStringList{""};
        QTest::newRow("no control column")  << QByteArray("Bogus;ONote\n1;2\n")   << false << "DBG Pattern Orders: no customizable controls found in pattern" << QStringList{""};
        QTest::newRow("header only")        << QByteArray("OName\n")               << false << "INFO Pattern Orders: no data found in csv"                     << QStringList{""};
        QTest::newRow("refused value")      << QByteArray("oname\nAnne\nTooLong\n") << true << "WARN Incorrect value \"TooLong\" for \"OName\": \"TooLong\" exceeds 5 characters."                                            << QStringList{"Anne", ""};
        // clang-format on
    }

    void patternProblems()
    {
        QFETCH(QByteArray, table);
        QFETCH(bool, modified);
        QFETCH(QString, logLine);
        QFETCH(QStringList, names);
        SyncFixture f;
        QVERIFY(f.ok);
        bool changed = !modified;
        QString error;
        QVERIFY(f.apply(zipOf({{"patterns/Nope", "X\n1\n"}, {"patterns/Orders", table}}), changed, error));
        QCOMPARE(changed, modified);
        const QStringList log = f.log();
        QVERIFY2(log.contains("DBG Pattern Nope: no found in QST"), qPrintable(log.join('\n')));
        QVERIFY2(log.contains(logLine), qPrintable(log.join('\n')));
        QCOMPARE(f.orderNames(), names);
    }

    // A cell near the last row leaves Orders room for six lines in all (rows
    // 5 to 10, the cell pushed to the last row). A table of more records is
    // refused before anything changes, also when another table of the reply,
    // written first, would fit.
    void tableThatDoesNotFitIsRefused_data()
    {
        QTest::addColumn<int>("records");
        QTest::addColumn<bool>("itemsFirst");
        QTest::addColumn<QString>("error");
        // clang-format off
        QTest::newRow("six records fit")                 << 6 << false << "";
        QTest::newRow("seven records refused")           << 7 << false << "Pattern Orders: the table holds 7 lines, but only 6 fit in the sheet";
        QTest::newRow("refused after a table that fits") << 7 << true  << "Pattern Orders: the table holds 7 lines, but only 6 fit in the sheet";
        // clang-format on
    }
    void tableThatDoesNotFitIsRefused()
    {
        QFETCH(int, records);
        QFETCH(bool, itemsFirst);
        QFETCH(QString, error);
        SyncFixture f;
        QVERIFY(f.ok);
        f.sheet->cell(1, 1048570).setValue(CValue(QStringLiteral("bottom")));
        QByteArray orders = "OName;OQty\n";
        for (int i = 1; i <= records; ++i)
            orders += "n" + QByteArray::number(i) + ";" + QByteArray::number(i) + "\n";
        QList<QPair<QString, QByteArray>> entries{{"patterns/Orders", orders}};
        if (itemsFirst)
            entries.prepend({"patterns/Items", "Item;Amount\nnut;2\n"});
        bool modified = false;
        QString message;
        const bool applied = f.apply(zipOf(entries), modified, message);
        QCOMPARE(message, error);
        QCOMPARE(applied, error.isEmpty());
        QCOMPARE(modified, error.isEmpty());
        if (error.isEmpty()) {
            QCOMPARE(f.orderNames(), (QStringList{"n1", "n2", "n3", "n4", "n5", "n6"}));
            QCOMPARE(f.sheet->cellEditText(1, 1048575), QString("bottom"));
            return;
        }
        QVERIFY2(f.log().contains("ERR " + error), qPrintable(f.log().join('\n')));
        QCOMPARE(f.orderNames(), QStringList{QString()});
        QCOMPARE(f.sheet->cellEditText(1, 1048570), QString("bottom"));
        QCOMPARE(f.sheet->cellEditText(1, 6), QString());
        QCOMPARE(f.items->lineCount(), 1);
        QCOMPARE(f.itemText(1), QString());
        QCOMPARE(f.text("A1"), QString("old head"));
    }

    // The reply of 1,048,574 records for Orders kept from the report: refused,
    // where it once ran through Items and wrapped onto A1 and B1.
    void replyPastTheLastRowLeavesDocumentAsItWas()
    {
        SyncFixture f;
        QVERIFY(f.ok);
        QFile file(QStringLiteral(KS_TEST_SUPPORT_DIR "/../fixtures/sync/oversized_reply.zip"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        bool modified = true;
        QString error;
        QVERIFY(!f.apply(file.readAll(), modified, error));
        QCOMPARE(error,
                 QString("Pattern Orders: the table holds 1048574 lines, but only 1048556 fit in the sheet"));
        QVERIFY(!modified);
        QCOMPARE(f.text("A1"), QString("old head"));
        QCOMPARE(f.text("B1"), QString("5"));
        QCOMPARE(f.orders->lineCount(), 1);
        QCOMPARE(f.text("A5"), QString());
        QCOMPARE(f.text("A6"), QString());
        QCOMPARE(cellRow(f.items->range().first), 20);
        QVERIFY(f.sheet->cell(1, 20).cellInfo());
        QCOMPARE(f.sheet->maxUsedRow(), 20);
    }

    // The full synchronization writes inert tables at once: one that does not
    // fit fails the road with the same error, before anything is written.
    void fullSynchronizationRefusesTableThatDoesNotFit()
    {
        SyncFixture f;
        QVERIFY(f.ok);
        f.sheet->cell(1, 1048570).setValue(CValue(QStringLiteral("bottom")));
        StandInServer server(webOptions());
        QVERIFY(server.start());
        server.script(20,
                      {CannedReply::payload(zipOf({{"patterns/Items", "Item\nnut\n"},
                                                   {"patterns/Orders", "OName\na\nb\nc\nd\ne\nf\ng\n"}}))});
        f.serve(server);
        SynchronizationData data(&f.doc.qst);
        QString error;
        QVERIFY(!fullSynchronize(data, error));
        QCOMPARE(error, QString("Pattern Orders: the table holds 7 lines, but only 6 fit in the sheet"));
        QCOMPARE(f.orderNames(), QStringList{QString()});
        QCOMPARE(f.sheet->cellEditText(1, 1048570), QString("bottom"));
        QVERIFY(f.log().contains("INFO ---------------------- END: full synchronization ERROR applyData: " +
                                 error));
    }

    // An entry that inflates past its bound is refused unread, as an empty table.
    void inflationIsBounded()
    {
        SyncFixture f;
        QVERIFY(f.ok);
        const QByteArray huge = "OName\n" + QByteArray(64 * 1024 * 1024, 'a') + "\n";
        bool modified = true;
        QString error;
        QVERIFY(f.apply(zipOf({{"patterns/Orders", huge}}), modified, error));
        QVERIFY(!modified);
        const QStringList log = f.log();
        QVERIFY(log.contains(
            "ERR Cannot load temporary: File patterns/Orders: the reply inflates beyond its limit"));
        QVERIFY(log.contains("DBG Pattern Orders: empty CSV"));
        QCOMPARE(f.orderNames(), QStringList{QString()});
    }

    // A reply of more files than any package may hold is refused before
    // any of them is read.
    void entryCountIsBounded()
    {
        SyncFixture f;
        QVERIFY(f.ok);
        bool modified = true;
        QString error;
        QVERIFY(!f.apply(emptyEntriesZip(CQstReader::kMaxEntries + 1), modified, error));
        QCOMPARE(error, QString("The synchronization reply holds more than 65536 files"));
        QVERIFY(!modified);
        QCOMPARE(f.orderNames(), QStringList{QString()});
    }

    // Writing what the cells already hold is no modification.
    void sameValuesAreNoChange()
    {
        SyncFixture f;
        QVERIFY(f.ok);
        bool modified = false;
        QString error;
        const QByteArray zip = zipOf({{"patterns/Orders", "OName;OQty\nAnne;1\n;\n"}});
        QVERIFY(f.apply(zip, modified, error));
        QVERIFY(modified);
        QVERIFY(f.apply(zip, modified, error));
        QVERIFY(!modified);
        QCOMPARE(f.orderNames(), (QStringList{"Anne", ""}));
    }

    // One reply: the inert pattern written at once, the other pattern table
    // kept for review, the transposed tables named; their first record gives
    // the changed single cells (never a pattern cell); the review's choices
    // are applied as one undo step.
    void fullSynchronization()
    {
        SyncFixture f;
        QVERIFY(f.ok);
        StandInServer server(webOptions());
        QVERIFY(server.start());
        const QByteArray zip = zipOf({{"patterns/Orders", kOrders},
                                      {"patterns/Items", "Item;Amount\nnut;2\n"},
                                      {"transpos/Head.csv", "Head;OName;Nope\nnew head;Zed;1\nsecond;x;2\n"},
                                      {"root.csv", "Total;Head\n7;\n"},
                                      {"other/x.csv", "Head\nignored\n"}});
        server.script(20, {CannedReply::payload(zip)});
        f.serve(server);
        SynchronizationData data(&f.doc.qst);
        QString error;
        QVERIFY2(fullSynchronize(data, error), qPrintable(error));

        QCOMPARE(server.requestsOf(20).size(), 1);
        QVERIFY(postedRequestFile(server.requestsOf(20).first()).contains("<root><items/></root>") ||
                postedRequestFile(server.requestsOf(20).first()).contains("<root><items></items></root>"));
        QCOMPARE(f.orderNames(), (QStringList{"Anne", "Bob", "Carl"}));
        QVERIFY(f.log().contains("INFO Orders is an inert patern"));
        QCOMPARE(data.patternTables().size(), size_t(1));
        QCOMPARE(data.patternTables()[0].name, QString("Items"));
        QCOMPARE(data.transpoTables().size(), size_t(2));
        QCOMPARE(data.transpoTables()[0].name, QString("Head"));
        QCOMPARE(data.transpoTables()[1].name, QString("root"));
        QCOMPARE(f.itemText(1), QString());

        QVERIFY(collectTranspoChanges(data));
        QStringList changes;
        for (const ChangedCell& cell : data.changedCells())
            changes << QStringLiteral("%1:%2>%3:%4")
                           .arg(cellAddressText(cell.address, false, false), cell.currentText, cell.newText)
                           .arg(cell.outputOnly);
        // Head's second record is never used; root's empty Head clears the cell.
        QCOMPARE(changes, (QStringList{"A1:old head>new head:0", "A1:old head>:0", "B1:5>7:1"}));
        QCOMPARE(f.text("A1"), QString("old head"));

        // The review: the Items table resolved, the emptying of A1 unticked and dropped.
        DiffableCsvColumnList items(data.patternTables()[0].columns, f.items);
        data.resolvedRows()[f.items] = {items.row(0)};
        data.changedCells().erase(data.changedCells().begin() + 1);
        const int before = f.doc.qst.cancelManager().undoCount();
        applySynchronization(data);
        QCOMPARE(data.patternCount(), 1);
        QCOMPARE(data.rowCount(), 1);
        QCOMPARE(f.text("A1"), QString("new head"));
        QCOMPARE(f.text("B1"), QString("7"));
        QCOMPARE(f.itemText(1), QString("nut"));
        QCOMPARE(f.itemText(2), QString("2"));

        QVERIFY(f.doc.qst.cancelManager().undoCount() > before);
        f.doc.qst.cancelManager().undo();
        QCOMPARE(f.text("A1"), QString("old head"));
        QCOMPARE(f.text("B1"), QString("5"));
        QCOMPARE(f.itemText(1), QString());
        QCOMPARE(f.doc.qst.cancelManager().undoCount(), before);
    }

    // The review reads the server's texts in the questionnaire's own culture,
    // so that they compare with the pattern's.
    void diffableTable()
    {
        SyncFixture f;
        QVERIFY(f.ok);
        const CsvColumnList columns{{"Item", QStringList{"nut", "bolt"}},
                                    {"Amount", QStringList{"1.5", "2"}},
                                    {"Other", QStringList{"a", "b"}}};
        DiffableCsvColumnList table(columns, f.items);
        QCOMPARE(table.rowCount(), 2);
        QCOMPARE(table.columnCount(), 3);
        QCOMPARE(table.columnNames(), (std::vector<QString>{"Item", "Amount", "Other"}));
        QVERIFY(table.keyColumns().empty());
        QCOMPARE(table.row(0), (RowValues{{"Item", "nut"}, {"Amount", "1.5"}}));
        QCOMPARE(table.row(1), (RowValues{{"Item", "bolt"}, {"Amount", "2"}}));
        QCOMPARE(DiffableCsvColumnList(CsvColumnList(), f.items).rowCount(), 0);
    }

    // The server's texts are data: one that reads as a formula stays text on
    // every road, unless the questionnaire's cell is a formula cell.
    void serverTextIsData()
    {
        SyncFixture f;
        QVERIFY(f.ok);
        f.sheet->setCellInput(QStringLiteral("=1"), 2, 5);
        bool modified = false;
        QString error;
        QVERIFY2(f.apply(zipOf({{"patterns/Orders", "OName;OQty\r\n=1+1;=2+3\r\n"}}), modified, error),
                 qPrintable(error));
        QVERIFY(!f.sheet->cell(1, 5).hasFormula());
        QCOMPARE(f.text("A5"), QString("'=1+1"));
        QVERIFY(f.sheet->cell(2, 5).hasFormula());
        QCOMPARE(f.sheet->cell(2, 5).value().number(), 5.0);

        // The review shows the text, and applying its rows writes text.
        const CsvColumnList columns{{"Item", QStringList{"=SUM(1;2)"}}, {"Amount", QStringList{"=1+1"}}};
        const RowValues row = DiffableCsvColumnList(columns, f.items).row(0);
        QCOMPARE(row.value("Item"), QString("=SUM(1;2)"));
        applyDiff(f.items, {row}, true);
        QVERIFY(!f.sheet->cell(1, cellRow(f.items->range().first)).hasFormula());
        QCOMPARE(f.itemText(1), QString("'=SUM(1;2)"));

        // A changed single cell keeps the text too.
        SynchronizationData data(&f.doc.qst);
        data.changedCells().push_back(ChangedCell{f.sheet, a1Address("A1"), "old head", "=A5", false, true});
        applyChangedCells(data);
        QVERIFY(!f.sheet->cell(1, 1).hasFormula());
        QCOMPARE(f.text("A1"), QString("'=A5"));
    }

    void requestFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("data.xml");
        writeSyncRequestFile({"Orders", "A&B"}, path);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        QVERIFY2(text.startsWith("<?xml"), qPrintable(text));
        QVERIFY2(text.contains("<root><items><item>Orders</item><item>A&amp;B</item></items></root>"),
                 qPrintable(text));
        writeSyncRequestFile({"x"}, dir.filePath("missing/data.xml"));
        QVERIFY(!QFile::exists(dir.filePath("missing/data.xml")));
    }

private:
    std::unique_ptr<ProtocolEnv> m_env;
};

QTEST_MAIN(TestPatternSync)
#include "tst_pattern_sync.moc"
