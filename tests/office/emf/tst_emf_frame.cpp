/*
 * Checks the frame around the drawing: which inputs are converted or refused, when the SVG gets a
 * view box, and how the record loop moves from one record to the next. Most inputs come from
 * EmfBuilder, which starts with a header; malformed ones are put together from raw bytes. Where
 * the loop itself is tested, a red square drawn after the odd record proves that the loop found
 * its way. Other tests use the converter directly to check its size limit, what it leaves behind
 * after a failure, and its reuse.
 */
#include "emf_builder.h"
#include "emf_render.h"

#include "core/number/units.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace emftest;

// The conversion frame: header, view box, record loop, end and refusals.
class TstEmfFrame : public QObject
{
    Q_OBJECT

private slots:
    // The view box and sizes compared below must not depend on the DPI of the screen.
    void initTestCase() { KS::setLogicalDpiOverride(96); }

    void headerAndEofGiveCompleteEmptyDocument()
    {
        const Converted c = convert(EmfBuilder().eof().bytes());
        QVERIFY(c.ok);
        QVERIFY(c.svg.contains("<title>EMF file exported to SVG</title>"));
        QVERIFY(!c.svg.contains("<desc"));
        QVERIFY(c.svg.trimmed().endsWith("</svg>"));
        QVERIFY(QSvgRenderer(c.svg).isValid());
    }

    void viewBoxFromFrame()
    {
        // A picture 100 mm by 50 mm on a 1920 x 1080 device of 508 x 286 mm.
        const qint32 frame[4] = {0, 0, 9999, 4999};
        // The frame is in hundredths of a millimetre: 99.99 mm at 1920 / 508 pixels per mm is
        // 377.9, and 49.99 mm at 1080 / 286 is 188.8. The fractions are dropped, which gives 377
        // and 188. The bounds say 378 and 189, so the test also shows that the numbers come from
        // the frame.
        const Converted c = convert(
            EmfBuilder(QRect(0, 0, 378, 189), frame, QSize(1920, 1080), QSize(508, 286)).eof().bytes());
        QVERIFY(c.ok);
        QVERIFY2(c.svg.contains("viewBox=\"0 0 377 188\""), c.svg.left(600).constData());
    }

    // The conversion succeeds in these rows but writes no view box, either because an extent is
    // set or because no size can be worked out.
    void noViewBox_data()
    {
        QTest::addColumn<QByteArray>("emf");
        const qint32 frame[4] = {0, 0, 9999, 4999};
        // clang-format off
        QTest::newRow("viewport extent anywhere") << EmfBuilder().rectangle(0, 0, 5, 5).viewportExt(10, 10).eof().bytes();
        // An extent counts even behind EOF, although drawing records there are ignored (see
        // recordsAfterEofAreNotRead).
        QTest::newRow("window extent after EOF")  << EmfBuilder().eof().windowExt(10, 10).bytes();
        // The width in millimetres is a divisor in the pixels per mm, so zero gives no scale.
        QTest::newRow("zero millimetres")         << EmfBuilder(QRect(0, 0, 10, 10), frame, QSize(1920, 1080), QSize(0, 286)).eof().bytes();
        // Right is 5 and left is 10, a negative width. The temporary array lives until the end of
        // the full expression, so the pointer is valid while the builder runs.
        QTest::newRow("empty frame")              << EmfBuilder(QRect(0, 0, 10, 10), std::array<qint32, 4>{10, 10, 5, 5}.data(), QSize(1920, 1080), QSize(508, 286)).eof().bytes();
        // clang-format on
    }
    void noViewBox()
    {
        QFETCH(QByteArray, emf);
        const Converted c = convert(emf);
        QVERIFY(c.ok);
        QVERIFY(!c.svg.contains("viewBox"));
    }

    void refused_data()
    {
        QTest::addColumn<QByteArray>("emf");
        const QByteArray oneRect = EmfBuilder().rectangle(1, 1, 5, 5).bytes();
        // clang-format off
        QTest::newRow("empty input")              << QByteArray();
        // Three bytes do not even hold the type and Size that start a record, 4 bytes each.
        QTest::newRow("shorter than a record")    << QByteArray("\x01\x00\x00", 3);
        QTest::newRow("no EOF")                   << oneRect;
        // The two mid(0, 0) pieces are empty, so the data starts with the hex record and the
        // header comes only after it.
        QTest::newRow("first record not header")  << EmfBuilder().bytes().mid(0, 0) + EmfBuilder().bytes().mid(0, 0) + QByteArray::fromHex("2b0000001800000000000000000000000a0000000a000000") + EmfBuilder().eof().bytes();
        QTest::newRow("second header before EOF") << EmfBuilder().raw(EmfBuilder().bytes()).eof().bytes();
        QTest::newRow("truncated header")         << EmfBuilder().bytes().left(60);
        // Added to an offset in 32 bits, this Size wraps round and seems to lead 16 bytes back. It
        // has to be compared with the bytes that are left.
        QTest::newRow("record past the data")     << EmfBuilder().rawRecord(43, 0xFFFFFFF0u, Body().rect(0, 0, 5, 5).data()).bytes();
        // clang-format on
    }
    void refused()
    {
        QFETCH(QByteArray, emf);
        QVERIFY(!convert(emf).ok);
    }

    void inputOverSixtyFourMebibytesIsRefused()
    {
        QByteArray emf = EmfBuilder().bytes();
        // One comment record filling the rest, then EOF: well formed, too big.
        const qint64 fill = KS::CEmfConverter::kMaxInputBytes - emf.size() - 20 + 4;
        // The record takes fill + 8 bytes: 12 for type, Size and DataSize, and fill - 4 zeros.
        // Together with the header that is kMaxInputBytes - 8, so the EOF record carries the input
        // over the limit.
        emf += Body().u32(70).u32(quint32(fill + 8)).u32(0).data();
        emf += QByteArray(int(fill - 4), '\0');
        // Cuts the header off a finished stream, which leaves the EOF record alone.
        emf += EmfBuilder().eof().bytes().mid(EmfBuilder().bytes().size());
        QVERIFY(emf.size() > KS::CEmfConverter::kMaxInputBytes);
        QVERIFY(!convert(emf).ok);
        // The same shape one record smaller is accepted.
        QByteArray small = EmfBuilder().bytes() + Body().u32(70).u32(16).u32(0).u32(0).data() +
                           EmfBuilder().eof().bytes().mid(EmfBuilder().bytes().size());
        QVERIFY(convert(small).ok);
    }

    void recordsAfterEofAreNotRead()
    {
        EmfBuilder b;
        // The rectangle would turn the page red if it were read, and the seven loose bytes are too
        // few for a record.
        b.solidPenAndBrush(Qt::red, Qt::red).eof().rectangle(0, 0, 99, 99).raw("garbage");
        const Converted c = convert(b.bytes());
        QVERIFY(c.ok);
        const QImage img = render(c.svg);
        EMF_PROBE(img, 50, 50, Qt::white);
    }

    // Each row: a record whose Size decides where the next one starts; the
    // red square after it shows that the loop found it.
    void skippedRecords_data()
    {
        QTest::addColumn<QByteArray>("skipped");
        // clang-format off
        QTest::newRow("type 16, Size 12")  << Body().u32(16).u32(12).u32(0).data();
        // A Size of 0 cannot move the loop forward. It must step over the 8 bytes of type and
        // Size, or it would stay on this record for ever.
        QTest::newRow("type 16, Size 0")   << Body().u32(16).u32(0).data();
        QTest::newRow("type 200 by Size")  << Body().u32(200).u32(20).u32(0x2B000000).u32(0x2B000000).u32(0x2B000000).data();
        QTest::newRow("type 0")            << Body().u32(0).u32(8).data();
        // As a signed number this type is negative, so it has to be handled as unsigned.
        QTest::newRow("type above 2^31")   << Body().u32(0x80000043u).u32(24).rect(0, 0, 99, 99).data();
        QTest::newRow("comment DataSize 0") << Body().u32(70).u32(16).u32(0).u32(0).data();
        QTest::newRow("comment not EMF+")   << Body().u32(70).u32(20).u32(8).u32(0x43494447).u32(0x4009).data();
        // Size 36 leaves room for a single 8-byte point after the bounds and the count, against a
        // million announced.
        QTest::newRow("polyline, count past the record") << Body().u32(4).u32(36).rect(0, 0, 0, 0).u32(1000000).i32(1).i32(1).data();
        // The total says one point, while the only polygon claims five and the record holds two.
        QTest::newRow("polypolygon, counts past Count")  << Body().u32(8).u32(52).rect(0, 0, 0, 0).u32(1).u32(1).u32(5).i32(0).i32(0).i32(99).i32(99).data();
        // At two bytes a character this count no longer fits a signed 32-bit number, so a check
        // done in int could be passed by overflow.
        QTest::newRow("text, chars past the record")     << Body().u32(84).u32(76).rect(0, 0, 0, 0).i32(1).f32(1).f32(1).i32(5).i32(5).u32(0x7FFFFFFF).u32(76).u32(0).rect(0, 0, 0, 0).u32(0).data();
        QTest::newRow("palette, entries past the record") << Body().u32(49).u32(20).u32(1).u16(0x300).u16(0xFFFF).u32(0).data();
        // 0x10000000 vertices of 16 bytes are exactly 2^32 bytes, which is 0 in 32-bit arithmetic.
        // The check needs a wider type.
        QTest::newRow("gradient, vertices past the record") << Body().u32(118).u32(36).rect(0, 0, 0, 0).u32(0x10000000).u32(1).u32(0).data();
        // Four bytes for each of 0xFFFFFFFF entries also wraps round in 32 bits.
        QTest::newRow("ext pen, style entries past the record") << Body().u32(95).u32(52).u32(1).u32(0).u32(0).u32(0).u32(0).u32(0x700).u32(1).u32(0).u32(0).u32(0).u32(0xFFFFFFFF).data();
        // clang-format on
    }
    void skippedRecords()
    {
        QFETCH(QByteArray, skipped);
        EmfBuilder b;
        // The odd record goes first, so pen, brush and square are all lost if the loop continues
        // at the wrong place. White at (5, 5) shows that the record painted nothing itself.
        b.raw(skipped).solidPenAndBrush(Qt::red, Qt::red).rectangle(20, 20, 79, 79).eof();
        const Converted c = convert(b.bytes());
        QVERIFY(c.ok);
        const QImage img = render(c.svg);
        EMF_PROBE(img, 50, 50, Qt::red);
        EMF_PROBE(img, 5, 5, Qt::white);
    }

    void emfPlusClearFillsBoundsThroughTransform()
    {
        EmfBuilder b(QRect(0, 0, 50, 50));
        // The third of the four colour bytes is red, as the probes confirm.
        b.worldTransform(2, 0, 0, 2, 0, 0).emfPlusClear(0x00, 0x00, 0xFF, 0xFF).eof();
        const Converted c = convert(b.bytes());
        QVERIFY(c.ok);
        // View box 50 x 50 rendered at 100 x 100: the doubled clear covers it.
        const QImage img = render(c.svg, QSize(100, 100));
        EMF_PROBE(img, 10, 10, Qt::red);
        EMF_PROBE(img, 90, 90, Qt::red);
    }

    void documentOverTheBoundIsRefused()
    {
        EmfBuilder b;
        b.solidPenAndBrush(Qt::red, Qt::blue);
        for (int i = 0; i < 1000; ++i)
            b.rectangle(i % 50, i % 50, 60, 60);
        b.eof();
        QByteArray out;
        QBuffer buffer(&out);
        KS::CEmfConverter converter;
        // Far less than a thousand rectangles need. The second converter takes the same bytes
        // without this limit, which shows that the size alone caused the refusal.
        converter.setSvgSizeLimit(20000);
        QVERIFY(!converter.convert(b.bytes(), &buffer));
        KS::CEmfConverter unbounded;
        QByteArray out2;
        QBuffer buffer2(&out2);
        QVERIFY(unbounded.convert(b.bytes(), &buffer2));
        QVERIFY(out2.size() > 20000);
    }

    void failedConversionLeavesUnfinishedDocumentAtDestruction()
    {
        QByteArray out;
        QBuffer buffer(&out);
        {
            // The inner block ends the converter's life before the last check. Nothing reaches the
            // buffer when the conversion fails; the unfinished document arrives when the converter
            // is destroyed. The buffer and its bytes must therefore outlive the converter.
            KS::CEmfConverter converter;
            QVERIFY(!converter.convert(EmfBuilder().rectangle(1, 1, 5, 5).bytes(), &buffer));
            QVERIFY(out.isEmpty());
        }
        QVERIFY(out.contains("<svg"));
    }

    void converterIsReusable()
    {
        KS::CEmfConverter converter;
        QByteArray a, b;
        QBuffer ba(&a), bb(&b);
        // A refused input must leave no state that spoils the next one. The second result goes to
        // its own buffer, so it is judged alone.
        QVERIFY(!converter.convert(QByteArray("junk"), &ba));
        QVERIFY(converter.convert(EmfBuilder().eof().bytes(), &bb));
        QVERIFY(b.contains("</svg>"));
    }

    void xmllintAcceptsTheDocuments()
    {
        const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
        if (xmllint.isEmpty())
            QSKIP("xmllint is not installed (scripts/setup-deps installs libxml2-utils)");
        // Text, a hostile face name and control characters all end up in the document.
        EmfBuilder b;
        b.font(3, -20, 400, QStringLiteral("A\"<&b>'")).selectObject(3);
        // XML 1.0 allows neither U+0001 nor a lone surrogate such as U+D800, even escaped, so they
        // must not reach the document as they are.
        b.text(10, 50, QByteArray(), QStringLiteral("x\x01<&>\"y") + QChar(0xD800), true);
        // The length is given so that the bytes are taken as they stand: 8-bit text with a control
        // character in the middle.
        b.text(10, 80, QByteArray("\x80\x02\xe9", 3), QString(), false).eof();
        const Converted c = convert(b.bytes());
        QVERIFY(c.ok);
        QTemporaryDir dir;
        QFile f(dir.filePath(QStringLiteral("out.svg")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(c.svg);
        // Flushes the document to disk before the other process reads it.
        f.close();
        QProcess p;
        p.start(xmllint, {QStringLiteral("--noout"), f.fileName()});
        QVERIFY(p.waitForFinished(30000));
        QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
        // Well-formed XML need not be usable SVG, so the renderer has to load it too.
        QVERIFY(QSvgRenderer(c.svg).isValid());
    }
};

QTEST_MAIN(TstEmfFrame)
#include "tst_emf_frame.moc"
