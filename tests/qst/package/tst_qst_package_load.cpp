// Loading whole packages: results and their texts, the log of a load, busy and
// untouched documents, preview triggers, kept entries, hostile packages and
// packages re-packed by other zip writers.
#include "qst/qst_test_document.h"

#include "core/localization/localization.h"
#include "qst/package/qst_reader.h"

#include <QBuffer>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>
#include <quazip/quazip.h>

using KSTest::PackageBuilder;
using KSTest::QstPackage;

namespace {
// Builds a document of exactly depth elements inside each other, the root included, so a depth
// limit can be tested on both sides.
QByteArray nested(int depth)
{
    QByteArray xml = "<?xml version=\"1.0\"?>";
    for (int i = 0; i < depth; ++i)
        xml += "<n>";
    for (int i = 0; i < depth; ++i)
        xml += "</n>";
    return xml;
}

// Lists the entry names in archive order, reading them as IBM 850. For bytes that are no archive
// it returns one marker text, so a comparison with the expected names fails visibly.
QStringList zipNames(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    QuaZip zip(&buffer);
    zip.setFileNameCodec("IBM 850");
    if (!zip.open(QuaZip::mdUnzip))
        return {QStringLiteral("<not a zip>")};
    return zip.getFileNameList();
}

// Gives every sheet a different name, so the number of sheets is the only thing unusual about the
// package.
QByteArray manySheets(int count)
{
    QStringList names;
    for (int i = 0; i < count; ++i)
        names.append(QStringLiteral("S%1").arg(i));
    QstPackage package;
    package.sheets(names);
    return package.bytes();
}
} // namespace

class TestQstPackageLoad : public QObject
{
    Q_OBJECT

private slots:
    // The expected error and result texts are the English ones.
    void initTestCase() { QVERIFY(KS::CLocalization::instance().setLanguageExact("en")); }

    // Each row is a package with one peculiarity, the result code it gives and the error text. The
    // broken archives are made with raw entries, whose size and CRC are written as given and need
    // not fit the data.
    void results_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("errorText");

        const QString notFound = QStringLiteral("load error : file not found");
        const QString parsing = QStringLiteral("load error : parsing error");
        const QString decompress = QStringLiteral("load error : decompress error");
        const QString unknown = QStringLiteral("load error : unknown error");
        const QByteArray props =
            QstPackage::document(QStringLiteral("props"), QString(), QStringLiteral("version=\"8\""));
        // The data and the size are right; only the CRC 0x1234 does not belong to them.
        const QByteArray crcBroken =
            QstPackage()
                .zip()
                .addRawDeflated(QStringLiteral("props.xml"), PackageBuilder::rawDeflate(props),
                                quint32(props.size()), 0x1234)
                .bytes();
        // Half of the compressed stream is cut off while the header keeps the size and CRC of the
        // full text, so inflating ends too early.
        QByteArray cut = PackageBuilder::rawDeflate(props);
        cut.chop(cut.size() / 2);
        const QByteArray truncated =
            QstPackage()
                .zip()
                .addRawDeflated(QStringLiteral("props.xml"), cut, quint32(props.size()),
                                PackageBuilder::crc32Of(props))
                .bytes();
        // The header declares 300 MiB, or 314,572,800 bytes, for a stream that inflates to one
        // byte.
        const QByteArray declaredHuge = QstPackage()
                                            .zip()
                                            .addRawDeflated(QStringLiteral("medias/big.bin"),
                                                            PackageBuilder::rawDeflate("x"), 300u << 20, 0)
                                            .bytes();

        // clang-format off
        QTest::newRow("minimal package")          << QstPackage().bytes() << 0 << QString();
        // Each of the parts removed in these rows is required, and its absence gives 3.
        QTest::newRow("props.xml missing")        << QstPackage().remove("props.xml").bytes() << 3 << notFound;
        QTest::newRow("workbook.xml missing")     << QstPackage().remove("workbook.xml").bytes() << 3 << notFound;
        QTest::newRow("tables.xml missing")       << QstPackage().remove("tables.xml").bytes() << 3 << notFound;
        QTest::newRow("containers.xml missing")   << QstPackage().remove("containers.xml").bytes() << 3 << notFound;
        QTest::newRow("third sheet part missing") << QstPackage().sheets({"A", "B", "C"}).remove("sheets/sheet2.xml").bytes() << 3 << notFound;
        // A name in the wrong letter case gives 2, not the 3 of a part that is absent, and the
        // error text names no entry.
        QTest::newRow("props.xml in capitals")    << QstPackage().remove("props.xml").part("PROPS.XML", props).bytes() << 2 << decompress;
        QTest::newRow("styles.xml malformed")     << QstPackage().part("styles.xml", "<styles><fonts></styles>").bytes() << 4 << parsing;
        QTest::newRow("components.xml malformed") << QstPackage().part("components.xml", "<qst").bytes() << 4 << parsing;
        QTest::newRow("containers.xml malformed") << QstPackage().part("containers.xml", "<a><b></a>").bytes() << 4 << parsing;
        // A malformed sheet part does not fail the load, while malformed styles, components or
        // containers give 4.
        QTest::newRow("first sheet part malformed") << QstPackage().part("sheets/sheet0.xml", "<sheet><rows>").bytes() << 0 << QString();
        // The document type declaration makes the load fail with 4, so its entity never becomes a
        // sheet name.
        QTest::newRow("DOCTYPE in workbook.xml")  << QstPackage().part("workbook.xml", "<!DOCTYPE w [<!ENTITY e \"x\">]><workbook><sheets><s name=\"&e;\"/></sheets></workbook>").bytes() << 4 << parsing;
        // These two rows mark the limit: 256 nested elements are accepted and 257 are a parsing
        // error.
        QTest::newRow("props nested 256 deep")    << QstPackage().part("props.xml", nested(256)).bytes() << 0 << QString();
        QTest::newRow("props nested 257 deep")    << QstPackage().part("props.xml", nested(257)).bytes() << 4 << parsing;
        // A version above 8 gives 8, while 0 or text that is no number gives 7. Without a version
        // attribute the package loads. Both codes share the "unknown error" text here;
        // resultTexts_data has the messages that tell them apart.
        QTest::newRow("version 9")                << QstPackage().props("version=\"9\"").bytes() << 8 << unknown;
        QTest::newRow("version 0")                << QstPackage().props("version=\"0\"").bytes() << 7 << unknown;
        QTest::newRow("version not a number")     << QstPackage().props("version=\"v2\"").bytes() << 7 << unknown;
        QTest::newRow("version absent")           << QstPackage().props(QString()).bytes() << 0 << QString();
        // When the bytes of an entry do not check out, the error text ends with the name of that
        // entry.
        QTest::newRow("CRC error")                << crcBroken << 2 << decompress + ": props.xml";
        QTest::newRow("truncated entry")          << truncated << 2 << decompress + ": props.xml";
        QTest::newRow("entry declared 300 MiB")   << declaredHuge << 2 << decompress + ": medias/big.bin";
        QTest::newRow("4096 sheets")              << manySheets(4096) << 0 << QString();
        // One sheet more than the row before, which loads, is refused as an invalid package.
        QTest::newRow("4097 sheets")              << manySheets(4097) << 5 << "load error : invalid package: more than 4096 sheets";
        // clang-format on
    }

    void results()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, result);
        QFETCH(QString, errorText);
        LoggedQst doc;
        QString error;
        QCOMPARE(doc.qst.loadFromData(bytes, error), result);
        QCOMPARE(error, errorText);
        // Apart from 0 and 2, each result has to leave the single default sheet and a log line
        // with its number.
        if (result != 0 && result != 2) {
            QCOMPARE(doc.sheetNames(), QStringList{"Feuil1"});
            QVERIFY(doc.logHas(QStringLiteral("ERR Load error: %1").arg(result)));
        }
        // The busy state has to end on every path out of a load, failed ones included, or the next
        // load would be refused with 6.
        QVERIFY(!doc.qst.isBusy());
    }

    // Only codes 1 and 3 put the file name into their text. Numbers above 10 have no text and give
    // an empty string.
    void resultTexts_data()
    {
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("text");
        // clang-format off
        QTest::newRow("0")  << 0  << "Ok";
        QTest::newRow("1")  << 1  << "Unable to open file: f.qstx\n\nPlease check that it is not used by another process.";
        QTest::newRow("2")  << 2  << "decompressError";
        QTest::newRow("3")  << 3  << "File \"f.qstx\" does not exist.";
        QTest::newRow("4")  << 4  << "parseError";
        QTest::newRow("5")  << 5  << "invalidQst";
        QTest::newRow("6")  << 6  << "Workbook locked";
        QTest::newRow("7")  << 7  << "This questionnaire has been done with a version of the Suite Ferlon obsolete and therefore can not be opened.";
        QTest::newRow("8")  << 8  << "This questionnaire has been done with a newer Suite Ferlon version than yours, and therefore can not be opened.";
        QTest::newRow("9")  << 9  << "ksserverInfo";
        QTest::newRow("10") << 10 << "Unknown error.";
        QTest::newRow("11") << 11 << "";
        // clang-format on
    }

    void resultTexts()
    {
        QFETCH(int, result);
        QFETCH(QString, text);
        QCOMPARE(KS::loadResultText(result, QStringLiteral("f.qstx")), text);
    }

    // Save codes are numbered apart from the load codes: a locked workbook is 3 here and 6 when
    // loading, so a code must go to the function it belongs to.
    void saveResultTexts_data()
    {
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("text");
        // clang-format off
        QTest::newRow("0") << 0 << "Ok";
        QTest::newRow("1") << 1 << "Unable to write file \"f.qstx\"\nMake sure it is not readonly or being used by another process and try again.";
        QTest::newRow("2") << 2 << "compressError";
        QTest::newRow("3") << 3 << "Workbook locked";
        // clang-format on
    }

    void saveResultTexts()
    {
        QFETCH(int, result);
        QFETCH(QString, text);
        QCOMPARE(KS::saveResultText(result, QStringLiteral("f.qstx")), text);
    }

    // Names that could escape a folder or confuse a later writer refuse the package
    // before anything of the open document changes.
    void hostileEntryNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("reason");
        // clang-format off
        QTest::newRow("parent segment")    << "medias/../../evil.png" << "entry name with a '..' segment 'medias/../../evil.png'";
        QTest::newRow("absolute")          << "/etc/evil.xml"         << "absolute entry name '/etc/evil.xml'";
        QTest::newRow("drive letter")      << "C:/evil.xml"           << "absolute entry name 'C:/evil.xml'";
        QTest::newRow("backslash")         << "medias\\evil.png"      << "entry name with a backslash 'medias\\evil.png'";
        // This reason does not quote the name, unlike the others in the table.
        QTest::newRow("control character") << "medias/a\x01.png"      << "entry name with a control character";
        // "medias/" and 250 letters make 257 characters. The message quotes the first 64 of them,
        // which are the 7 of the folder and 57 letters, and then an ellipsis.
        QTest::newRow("257 characters")    << "medias/" + QString(250, 'a') << "entry name longer than 256 characters 'medias/" + QString(57, 'a') + QChar(0x2026) + "'";
        // The package already holds props.xml, and names that differ only in case count as
        // duplicates.
        QTest::newRow("same but for case") << "Props.xml"             << "duplicate entry name 'Props.xml'";
        // clang-format on
    }

    // The name is added to an otherwise complete default package, so it alone causes the refusal.
    // The sheet "Kept" from the first load shows that the open questionnaire was left untouched.
    void hostileEntryNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, reason);
        LoggedQst doc;
        QCOMPARE(doc.load(QstPackage().sheets({"Kept"})), 0);
        QstPackage hostile;
        hostile.part(name, "x");
        QString error;
        QCOMPARE(doc.qst.loadFromData(hostile.bytes(), error), 5);
        QCOMPARE(error, "load error : invalid package: " + reason);
        QCOMPARE(doc.sheetNames(), QStringList{"Kept"});
    }

    // 65,536 entries are taken, one more refuses the package before anything is read.
    void entryCountLimit()
    {
        for (const int count : {65536, 65537}) {
            QstPackage package;
            // This is a copy of the builder, so the bytes to load must come from zip and not from
            // package. The loop starts at the number of default parts, so the total is exactly
            // count. Empty stored entries keep the archive small and quick to build.
            PackageBuilder zip = package.zip();
            // Names outside the parts the reader asks for: only the count matters.
            for (int i = int(zip.names().size()); i < count; ++i)
                zip.append(QStringLiteral("extra/%1").arg(i), QByteArray(), PackageBuilder::Stored);
            QCOMPARE(int(zip.names().size()), count);
            LoggedQst doc;
            QString error;
            const int result = doc.qst.loadFromData(zip.bytes(), error);
            if (count == 65536) {
                QCOMPARE(result, 0);
            } else {
                QCOMPARE(result, 5);
                QCOMPARE(error, QStringLiteral("load error : invalid package: more than 65536 entries"));
            }
        }
    }

    // Each entry stays under its own cap, but together they inflate past 1 GiB.
    void totalInflatedLimit()
    {
        // Each entry inflates to 220 MiB. Four of them make 880 MiB and the fifth makes 1,100,
        // which passes 1,024, so the error has to name zeros4, the fifth entry counted from 0.
        const QByteArray zeros(220 << 20, '\0');
        // Compressed once and used for all five entries; zeros shrink to a small fraction, so the
        // package itself stays small.
        const QByteArray deflated = PackageBuilder::rawDeflate(zeros);
        const quint32 crc = PackageBuilder::crc32Of(zeros);
        PackageBuilder zip = QstPackage().zip();
        for (int i = 0; i < 5; ++i)
            zip.addRawDeflated(QStringLiteral("medias/zeros%1.bin").arg(i), deflated, quint32(zeros.size()),
                               crc);
        LoggedQst doc;
        QString error;
        QCOMPARE(doc.qst.loadFromData(zip.bytes(), error), 2);
        QCOMPARE(error, QStringLiteral("load error : decompress error: medias/zeros4.bin"));
        QVERIFY(!doc.qst.isBusy());
    }

    // Every entry is checked, names and bytes, before the package replaces the
    // open questionnaire: one name limit (the archive library's 256 characters)
    // wherever the entry lies, and an entry that does not inflate is named.
    void checkedWholeBeforeReplacing_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("broken");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("errorText");
        const QString invalid = QStringLiteral("load error : invalid package: ");
        // Rebuilds the message the way the loader words it: the first 64 characters of the name,
        // then an ellipsis.
        const auto tooLong = [](const QString& name) {
            return "entry name longer than 256 characters '" + name.left(64) + QChar(0x2026) + "'";
        };
        // The folder prefix counts towards the length: 7 + 249 = 256 is accepted. The others come
        // to 7 + 250 = 257, 7 + 1,017 = 1,024, 6 + 251 = 257 and 8 + 249 = 257, and are refused.
        const QString media256 = "medias/" + QString(249, 'a');
        const QString media257 = "medias/" + QString(250, 'a');
        const QString media1024 = "medias/" + QString(1017, 'a');
        const QString other257 = "extra/" + QString(251, 'b');
        const QString answers257 = "answers/" + QString(249, 'c');
        // clang-format off
        QTest::newRow("256 characters")            << media256   << false << 0 << "";
        QTest::newRow("257 characters, media")     << media257   << false << 5 << invalid + tooLong(media257);
        QTest::newRow("1024 characters, media")    << media1024  << false << 5 << invalid + tooLong(media1024);
        QTest::newRow("257 characters, any entry") << other257   << false << 5 << invalid + tooLong(other257);
        QTest::newRow("257 characters, answers")   << answers257 << false << 5 << invalid + tooLong(answers257);
        // The error lies in a picture and in an answers entry, not in a required part, and still
        // refuses the whole package.
        QTest::newRow("media CRC error")           << "medias/a.png" << true << 2 << "load error : decompress error: medias/a.png";
        QTest::newRow("answers CRC error")         << "answers/medias/0" << true << 2 << "load error : decompress error: answers/medias/0";
        // clang-format on
    }

    void checkedWholeBeforeReplacing()
    {
        QFETCH(QString, name);
        QFETCH(bool, broken);
        QFETCH(int, result);
        QFETCH(QString, errorText);
        LoggedQst doc;
        QCOMPARE(doc.load(QstPackage().sheets({"Open", "Before"})), 0);
        QstPackage package;
        // The size 5 is right for "bytes", so the wrong CRC alone makes the entry broken.
        if (broken)
            package.zip().addRawDeflated(name, PackageBuilder::rawDeflate("bytes"), 5, 0x1234);
        else
            package.part(name, "x");
        QString error;
        QCOMPARE(doc.qst.loadFromData(package.bytes(), error), result);
        QCOMPARE(error, errorText);
        // "Sheet1" is the sheet of the default package. After any refusal the two sheets of the
        // first load must still be there.
        const QStringList sheets = result == 0 ? QStringList{"Sheet1"} : QStringList{"Open", "Before"};
        QCOMPARE(doc.sheetNames(), sheets);
    }

    // A forged header claims a small entry; the bytes inflated are what count.
    void entryInflatingOverBound()
    {
        // One byte more than 256 MiB, that is 268,435,457 bytes, under a header that claims 100.
        const QByteArray zeros((256 << 20) + 1, '\0');
        QstPackage package;
        package.zip().addRawDeflated(QStringLiteral("medias/bomb.bin"), PackageBuilder::rawDeflate(zeros),
                                     100, 0);
        LoggedQst doc;
        QCOMPARE(doc.load(package), 2);
        QCOMPARE(doc.errorText, QStringLiteral("load error : decompress error: medias/bomb.bin"));
    }

    // The data begins with the signature of a zip entry but has no archive structure after it. The
    // result is 2, the same code as for a broken entry, but with an empty error text, as there is
    // no entry to name.
    void notAZipLeavesTheLoadedQuestionnaire()
    {
        LoggedQst doc;
        QCOMPARE(doc.load(QstPackage().sheets({"One", "Two"})), 0);
        QString error;
        QCOMPARE(doc.qst.loadFromData("PK\x03\x04 this is no archive", error), 2);
        QCOMPARE(error, QString());
        QCOMPARE(doc.sheetNames(), (QStringList{"One", "Two"}));
    }

    // A load is refused with 6 while an update is open and also while view updates are suspended.
    // A refusal changes neither the sheets nor the log.
    void busyWorkbookRefusesLoad()
    {
        LoggedQst doc;
        QCOMPARE(doc.load(QstPackage().sheets({"Loaded"})), 0);
        const QStringList before = doc.log();
        doc.qst.workbook()->beginUpdate();
        QString error;
        QCOMPARE(doc.qst.loadFromData(QstPackage().bytes(), error), 6);
        // Loading by path is refused in the same way. This test writes no x.qstx, and a file that
        // is not there gives 1 in logOfLoads(), so the busy check comes before the file is opened.
        QCOMPARE(doc.qst.load(doc.dir.filePath("x.qstx"), error), 6);
        // Ends the update without a recalculation, which could add lines of its own to the log
        // compared below.
        doc.qst.workbook()->endUpdate(KS::RecalcNone, false);
        doc.qst.workbook()->suspendViewUpdates();
        QCOMPARE(doc.qst.loadFromData(QstPackage().bytes(), error), 6);
        doc.qst.workbook()->resumeViewUpdates();
        QCOMPARE(doc.sheetNames(), QStringList{"Loaded"});
        QCOMPARE(doc.log(), before);
    }

    void logOfLoads()
    {
        LoggedQst doc;
        const QString missing = doc.dir.filePath("missing.qstx");
        QString error;
        // A file that cannot be opened leaves just the separator and the name in the log, with no
        // "Load error" line.
        QCOMPARE(doc.qst.load(missing, error), 1);
        QCOMPARE(doc.log(), (QStringList{"INFO " + QString(75, '*'), "INFO Loading '" + missing + "'"}));

        const QString broken = doc.dir.filePath("broken.qstx");
        QVERIFY(QstPackage().remove("components.xml").write(broken));
        QCOMPARE(doc.qst.load(broken, error), 3);
        const QString good = doc.dir.filePath("good.qstx");
        QVERIFY(QstPackage().write(good));
        QCOMPARE(doc.qst.load(good, error), 0);

        // The load's own lines, without those of the recalculation.
        QStringList lines;
        // Skips the two lines of the first load, which are already checked.
        for (const QString& line : doc.log().mid(2)) {
            if (line.contains("*****") || line.contains("Loading") || line.contains("Load error"))
                lines.append(line);
        }
        // Checks the number of lines before the last one is changed, since last() on an empty list
        // is not allowed. The time taken differs from run to run, so only the start of that line
        // is compared.
        QVERIFY2(lines.size() == 6 && lines.last().startsWith("TIME Loading took "),
                 qPrintable(lines.join('\n')));
        lines.last() = "TIME Loading took";
        // The failed load ends with its error line and the good one with its time; each has three
        // lines.
        QCOMPARE(lines, (QStringList{"INFO " + QString(75, '*'), "INFO Loading '" + broken + "'",
                                     "ERR Load error: 3", "INFO " + QString(75, '*'),
                                     "INFO Loading '" + good + "'", "TIME Loading took"}));
    }

    // Of these five packages only the one that has both server information and an entry under
    // answers/ does not open as a preview.
    void preview_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("preview");
        const QString info = QStringLiteral("csntId=\"1\" qsntId=\"2\"");
        // clang-format off
        QTest::newRow("no server information")    << QstPackage().bytes() << true;
        QTest::newRow("server information, no answers") << QstPackage().serverInfo(info).bytes() << true;
        QTest::newRow("server information, answers") << QstPackage().serverInfo(info).part("answers/##infos##.xml", "<root/>").bytes() << false;
        QTest::newRow("preview.xml")              << QstPackage().serverInfo(info).part("preview.xml", "<p/>").bytes() << true;
        // The entry is in capitals and has no content.
        QTest::newRow("PREVIEW.XML in capitals")  << QstPackage().serverInfo(info).part("PREVIEW.XML", "").bytes() << true;
        // clang-format on
    }

    void preview()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, preview);
        LoggedQst doc;
        QString error;
        QCOMPARE(doc.qst.loadFromData(bytes, error), 0);
        QCOMPARE(doc.qst.isPreview(), preview);
    }

    void serverInformationCheck()
    {
        LoggedQst doc;
        int calls = 0;
        QString seenRepo;
        // The callback records the repo it sees at the moment of the call, so the later comparison
        // with "R7" shows that the server information is filled in before the check runs.
        // Returning false stops the load with 9 and makes its text the error text.
        doc.qst.serverInfoCheck = [&](QString& text) {
            ++calls;
            seenRepo = doc.qst.serverInfo.repo;
            text = QStringLiteral("publication closed");
            return false;
        };
        QCOMPARE(doc.load(QstPackage().serverInfo("csntId=\"1\"", "<repo>R7</repo>")), 9);
        QCOMPARE(doc.errorText, QStringLiteral("publication closed"));
        QCOMPARE(seenRepo, QStringLiteral("R7"));
        QCOMPARE(doc.load(QstPackage()), 0); // no server information: no check
        // The count stays at 1 after the second load, which has no server information.
        QCOMPARE(calls, 1);
    }

    // The kept entries are a zip of everything but answers/, in archive order.
    void keptDefinitionEntries()
    {
        QstPackage package;
        package.part("answers/info.xml", "<a/>").part("medias/logo.png", "png").part("answers/medias/0", "x");
        LoggedQst doc;
        QCOMPARE(doc.load(package), 0);
        // The expected list is the package's own list of names with the two answers entries taken
        // out, and comparing whole lists also checks the order.
        QStringList expected = package.zip().names();
        expected.removeAll("answers/info.xml");
        expected.removeAll("answers/medias/0");
        QCOMPARE(zipNames(doc.qst.definitionEntries), expected);

        // The earlier package had styles.xml, so the entries kept from it must be gone after this
        // load, even though it fails.
        QCOMPARE(doc.load(QstPackage().remove("styles.xml")), 3);
        QVERIFY(!zipNames(doc.qst.definitionEntries).contains("styles.xml"));
    }

    // A questionnaire that has loaded nothing already has one sheet, no components and no kept
    // entries, and it is in preview mode.
    void newDocument()
    {
        KS::CQst qst;
        QCOMPARE(qst.workbook()->sheetCount(), 1);
        QCOMPARE(qst.workbook()->sheet(0)->name(), QStringLiteral("Feuil1"));
        QVERIFY(qst.components().empty());
        QVERIFY(qst.definitionEntries.isEmpty());
        QVERIFY(qst.isPreviewMode());
    }

    // The modified flag and the send mode are set before the load, so they have to outlast both
    // the load and clear(), as does the log path. The component shows that clear() does remove
    // what came from the package.
    void clearKeepsHostState()
    {
        LoggedQst doc;
        doc.qst.modified = true;
        doc.qst.sendMode = 2;
        QCOMPARE(doc.load(QstPackage().components("<c t=\"e\" h=\"A\"/>")), 0);
        QCOMPARE(doc.qst.components().size(), size_t(1));
        doc.qst.clear();
        QVERIFY(doc.qst.modified);
        QCOMPARE(doc.qst.sendMode, 2);
        QVERIFY(doc.qst.components().empty());
        QVERIFY(!doc.qst.logFilePath.isEmpty());
    }

    void activeSheetIsFirstVisible()
    {
        QstPackage package;
        package.sheets({"Hidden", "Shown"}).sheet(0, "<view hidden=\"1\"><cols/><rows/></view>");
        LoggedQst doc;
        QCOMPARE(doc.load(package), 0);
        // The index counts hidden sheets too, so the second sheet is 1.
        QCOMPARE(doc.qst.workbook()->activeSheetIndex(), 1);
    }

    // Accented names in IBM 850 and with the UTF-8 flag, stored and deflated.
    void entryNameEncodings_data()
    {
        // Both enums travel as int and are cast back in the test, which spares registering them as
        // metatypes.
        QTest::addColumn<int>("encoding");
        QTest::addColumn<int>("method");
        // clang-format off
        QTest::newRow("IBM 850, deflated") << int(PackageBuilder::Ibm850Names) << int(PackageBuilder::Deflated);
        QTest::newRow("IBM 850, stored")   << int(PackageBuilder::Ibm850Names) << int(PackageBuilder::Stored);
        QTest::newRow("UTF-8, deflated")   << int(PackageBuilder::Utf8Names)   << int(PackageBuilder::Deflated);
        // clang-format on
    }

    // The accented letter exists in IBM 850 as well as in UTF-8, so the same name has to come back
    // from either encoding.
    void entryNameEncodings()
    {
        QFETCH(int, encoding);
        QFETCH(int, method);
        QstPackage package;
        package.part(QString::fromUtf8("medias/été.png"), "png", PackageBuilder::Method(method));
        package.zip().setNameEncoding(PackageBuilder::NameEncoding(encoding));
        LoggedQst doc;
        QCOMPARE(doc.load(package), 0);
        QVERIFY(zipNames(doc.qst.definitionEntries).contains(QString::fromUtf8("medias/été.png")));
    }

    // The same package re-packed by Info-ZIP and by Python's zipfile loads alike.
    void repackedByOtherWriters_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("arguments");
        // The script packs a folder into an archive in one of three modes, given as its last
        // argument: stored, deflated or stream. Names are made relative to the source folder, as
        // the loader expects them.
        const QString py = QStringLiteral(
            "import os, sys, zipfile\n"
            "src, out, mode = sys.argv[1], sys.argv[2], sys.argv[3]\n"
            "method = zipfile.ZIP_STORED if mode == 'stored' else zipfile.ZIP_DEFLATED\n"
            "names = sorted(os.path.relpath(os.path.join(d, f), src) for d, _, fs in os.walk(src) for f in "
            "fs)\n"
            "def write(z):\n"
            "    for n in names:\n"
            "        with z.open(n, 'w') as o, open(os.path.join(src, n), 'rb') as i:\n"
            "            o.write(i.read())\n"
            "if mode == 'stream':\n"
            "    # A stream that cannot seek: every entry gets a data descriptor.\n"
            "    class Pipe:\n"
            "        def __init__(self, f): self.f = f\n"
            "        def write(self, b): return self.f.write(b)\n"
            "        def flush(self): self.f.flush()\n"
            "    with open(out, 'wb') as f, zipfile.ZipFile(Pipe(f), 'w', zipfile.ZIP_DEFLATED) as z:\n"
            "        write(z)\n"
            "else:\n"
            "    with zipfile.ZipFile(out, 'w', method) as z:\n"
            "        write(z)\n");
        // clang-format off
        QTest::newRow("zip deflated")           << "zip" << QStringList{"-q", "-r", "-X", "%out", "."};
        // The option -0 stores without compression and -X leaves out extra file attributes. With
        // -r and no -D, zip also adds entries for the folders, which the loader has to accept.
        QTest::newRow("zip stored")             << "zip" << QStringList{"-q", "-r", "-0", "-X", "%out", "."};
        QTest::newRow("zipfile deflated")       << "/usr/bin/python3" << QStringList{"-c", py, "%src", "%out", "deflated"};
        QTest::newRow("zipfile stored")         << "/usr/bin/python3" << QStringList{"-c", py, "%src", "%out", "stored"};
        QTest::newRow("zipfile data descriptors") << "/usr/bin/python3" << QStringList{"-c", py, "%src", "%out", "stream"};
        // clang-format on
    }

    // Unpacks the test package into a folder, lets another program pack it again and loads the
    // result from the file. One sheet, one component and one picture, two of them with accented
    // names, show that the content came through.
    void repackedByOtherWriters()
    {
        QFETCH(QString, program);
        QFETCH(QStringList, arguments);
        if (QStandardPaths::findExecutable(program).isEmpty() && !QFile::exists(program))
            QSKIP("zip writer not installed");
        QTemporaryDir dir;
        const QString src = dir.filePath("src");
        // Placed beside the source folder, not in it, so that the archive cannot pack itself.
        const QString out = dir.filePath("repacked.qstx");
        QstPackage package;
        package.sheets({"Données"})
            .components("<c t=\"e\" h=\"Nom\"/>")
            .sheet(0, "<rows><r r=\"2\"><c c=\"3\" q=\"0\"/></r></rows>");
        package.part(QString::fromUtf8("medias/café.png"), "png");
        // Entries lie in subfolders such as medias, which must exist before the file can be opened
        // for writing. Each file is closed at the end of its turn, so its bytes are on disk before
        // the other program reads them.
        for (const QString& name : package.zip().names()) {
            const QString path = src + '/' + name;
            QVERIFY(QDir().mkpath(QFileInfo(path).path()));
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(package.zip().entry(name));
        }
        // Fills in the placeholders of the data rows, as the temporary paths are known only now.
        arguments.replaceInStrings("%src", src);
        arguments.replaceInStrings("%out", out);
        QProcess process;
        // The zip rows pack ".", so the program must run inside the source folder for the names to
        // come out relative to it.
        process.setWorkingDirectory(src);
        process.start(program, arguments);
        QVERIFY(process.waitForFinished(30000));
        QCOMPARE(process.exitCode(), 0);

        LoggedQst doc;
        QString error;
        QCOMPARE(doc.qst.load(out, error), 0);
        QCOMPARE(doc.sheetNames(), QStringList{QString::fromUtf8("Données")});
        // Column 3, row 2 is the cell that the sheet part ties to the first component.
        QVERIFY(doc.qst.componentAt(doc.qst.workbook()->sheet(0), 3, 2));
        // Info-ZIP writes the local bytes without the UTF-8 flag: those are read as IBM 850.
        if (program != "zip")
            QVERIFY(zipNames(doc.qst.definitionEntries).contains(QString::fromUtf8("medias/café.png")));
    }
};

QTEST_MAIN(TestQstPackageLoad)
#include "tst_qst_package_load.moc"
