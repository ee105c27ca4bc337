// Pictures of rich text that may come from a server: each decoded once for the
// content that holds it, and one content decodes a bounded number of pixels.

#include "core/ui/error_box.h"
#include "core/ui/safe_text_document.h"
#include "support/hostile_images.h"
#include "support/picture_messages.h"
#include "support/widget_env.h"

#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextEdit>
#include <QtTest>

using namespace KSUI;

namespace {

// The picture the document gives for each image of its text, in text order.
QList<QImage> picturesOf(QTextDocument& document)
{
    QList<QImage> pictures;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (format.isImageFormat())
                pictures << qvariant_cast<QImage>(
                    document.resource(QTextDocument::ImageResource, QUrl(format.toImageFormat().name())));
        }
    }
    return pictures;
}

// Shows the rich text as an error box's details, as the application shows a
// server's error: laid out and painted.
SafeTextDocument* showDetails(ErrorBox& box, const QString& html)
{
    box.setDetailedText(html);
    box.show();
    box.detailsArea()->show();
    auto* document = qobject_cast<SafeTextDocument*>(box.detailsArea()->document());
    if (document) {
        document->size();
        box.grab();
    }
    return document;
}

// A picture in the given format as a data: URL under the media type.
QString dataPicture(const char* format, const QString& mediaType, const QSize& size = QSize(8, 8))
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(qRgb(200, 30, 30));
    return KSTest::dataUrl(KSTest::encodedPicture(image, format), mediaType);
}

// One transparent pixel (Qt writes no GIF).
const char kGif[] = "data:image/gif;base64,R0lGODlhAQABAIAAAP///wAAACH5BAEAAAAALAAAAAABAAEAAAICRAEAOw==";

// An SVG whose picture is the file at `path`: QtSvg reads it when the SVG is drawn.
QByteArray svgNaming(const QString& path)
{
    return QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" "
                          "xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"40\" height=\"40\">"
                          "<rect width=\"40\" height=\"40\" fill=\"red\"/>"
                          "<image xlink:href=\"%1\" width=\"40\" height=\"40\"/></svg>")
        .arg(path.toHtmlEscaped())
        .toUtf8();
}

// A PNG of side × side whose rows stop at half its height: the decoder goes
// through them before it fails.
QByteArray halfPng(int side)
{
    return KSTest::flatPng(side, qRgb(0, 0, 255), qCompress(QByteArray(side / 2 * (side + 1), '\0')).mid(4));
}

} // namespace

class TestSafeTextDocument : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { m_env.reset(new KSTest::WidgetEnv); }
    void cleanupTestCase() { m_env.reset(); }

    // All the pictures of one text decode at most 4096 × 4096 pixels; the
    // pictures past them are placeholders, in text order. Each decoded one is
    // kept at the size it is shown.
    void pixelBudget_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("side");
        QTest::addColumn<int>("decoded");
        QTest::addColumn<QSize>("kept");
        // clang-format off
        QTest::newRow("one small picture")          << 1  << 3    << 1 << QSize(3, 3);
        QTest::newRow("four filling the budget")    << 4  << 2048 << 4 << QSize(32, 32);
        QTest::newRow("a fifth past it")            << 5  << 2048 << 4 << QSize(32, 32);
        QTest::newRow("ten of 4096 shown at 32")    << 10 << 4096 << 1 << QSize(32, 32);
        // clang-format on
    }
    void pixelBudget()
    {
        QFETCH(int, count);
        QFETCH(int, side);
        QFETCH(int, decoded);
        QFETCH(QSize, kept);
        ErrorBox box(QIcon(), "Error", "Refused", QDialogButtonBox::Ok);
        SafeTextDocument* document = showDetails(box, KSTest::largePicturesHtml(count, side, 32));
        QVERIFY(document);
        const QList<QImage> pictures = picturesOf(*document);
        QCOMPARE(pictures.size(), count);
        const QImage placeholder = SafeTextDocument::placeholderImage();
        for (int i = 0; i < count; ++i) {
            if (i < decoded) {
                QCOMPARE(pictures[i].size(), kept);
                QVERIFY(pictures[i] != placeholder);
            } else {
                QCOMPARE(pictures[i], placeholder);
            }
        }
        QCOMPARE(document->decodeCount(), decoded);
    }

    // Qt asks for every picture at each size query and paint: the pictures are
    // decoded once, and again only for new content.
    void picturesDecodedOncePerContent()
    {
        ErrorBox box(QIcon(), "Error", "Refused", QDialogButtonBox::Ok);
        const QString html = KSTest::largePicturesHtml(4, 256, 32);
        SafeTextDocument* document = showDetails(box, html);
        QVERIFY(document);
        QCOMPARE(document->decodeCount(), 4);
        box.grab();
        box.resize(box.width() + 40, box.height() + 40);
        document->setTextWidth(document->textWidth() + 40);
        document->size();
        box.grab();
        QCOMPARE(picturesOf(*document).size(), 4);
        QCOMPARE(document->decodeCount(), 4);

        // New content starts afresh: its pictures decode, within a budget of their own.
        const QString small =
            QStringLiteral("<img src=\"data:image/png;base64,%1\">")
                .arg(QString::fromLatin1(
                    KSTest::flatPng(2, qRgb(255, 0, 0), qCompress(QByteArray(6, '\0')).mid(4)).toBase64()));
        showDetails(box, small + small);
        QCOMPARE(document->decodeCount(), 1); // named twice, decoded once
        const QList<QImage> pictures = picturesOf(*document);
        QCOMPARE(pictures.size(), 2);
        QCOMPARE(pictures[0].size(), QSize(2, 2));
        QCOMPARE(pictures[0].pixel(1, 1), qRgb(255, 0, 0));
        showDetails(box, html);
        QCOMPARE(document->decodeCount(), 4);
        QVERIFY(picturesOf(*document).last() != SafeTextDocument::placeholderImage());
    }

    // A picture is decoded only when its bytes are PNG, JPEG, GIF or BMP,
    // whatever its media type says; an SVG (which names files of its own) or any
    // other format is a placeholder, and the file it names is never opened.
    void rasterFormatsOnly_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<bool>("decoded");
        const QString svg = QString::fromLatin1(svgNaming(QStringLiteral("/nonexistent.png")).toBase64());
        // clang-format off
        QTest::newRow("png")                      << dataPicture("PNG", "image/png")      << true;
        QTest::newRow("jpeg")                     << dataPicture("JPEG", "image/jpeg")    << true;
        QTest::newRow("progressive jpeg")         << KSTest::dataUrl(KSTest::progressiveJpeg(64), "image/jpeg") << true;
        QTest::newRow("gif")                      << QString(kGif)                        << true;
        QTest::newRow("bmp")                      << dataPicture("BMP", "image/bmp")      << true;
        QTest::newRow("png said to be svg")       << dataPicture("PNG", "image/svg+xml")  << true;
        QTest::newRow("xpm")                      << dataPicture("XPM", "image/png")      << false;
        QTest::newRow("ico")                      << dataPicture("ICO", "image/png")      << false;
        QTest::newRow("ppm")                      << dataPicture("PPM", "image/png")      << false;
        QTest::newRow("svg")                      << "data:image/svg+xml;base64," + svg   << false;
        QTest::newRow("svg said to be png")       << "data:image/png;base64," + svg       << false;
        // clang-format on
    }
    void rasterFormatsOnly()
    {
        QFETCH(QString, source);
        QFETCH(bool, decoded);
        SafeTextDocument document;
        document.setHtml(QStringLiteral("<img src=\"%1\">").arg(source));
        const QList<QImage> pictures = picturesOf(document);
        QCOMPARE(pictures.size(), 1);
        QCOMPARE(pictures[0] != SafeTextDocument::placeholderImage(), decoded);
        QCOMPARE(document.decodeCount(), decoded ? 1 : 0);
    }

    // An SVG picture naming a FIFO, in a server's error details: the box shows
    // at once and nothing opens the FIFO (QtSvg would wait in it for a writer).
    void svgNamingFifoIsNotOpened_data()
    {
        QTest::addColumn<QString>("mediaType");
        QTest::newRow("svg") << QStringLiteral("image/svg+xml");
        QTest::newRow("said to be png") << QStringLiteral("image/png");
    }
    void svgNamingFifoIsNotOpened()
    {
        QFETCH(QString, mediaType);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString fifo = dir.filePath(QStringLiteral("picture.png"));
        KSTest::FifoWatch watch(QStringLiteral("fifo"), fifo);
        QVERIFY(watch.isReady());
        const QString html = QStringLiteral("<p>Refused</p><img src=\"data:%1;base64,%2\">")
                                 .arg(mediaType, QString::fromLatin1(svgNaming(fifo).toBase64()));
        ErrorBox box(QIcon(), "Error", "Refused", QDialogButtonBox::Ok);
        SafeTextDocument* document = showDetails(box, html);
        QVERIFY(document);
        // The watch answers any open at once, so an open shows here, never as a hang.
        QCOMPARE(watch.end(), 0);
        QCOMPARE(picturesOf(*document).value(0), SafeTextDocument::placeholderImage());
    }

    // A picture is kept at the largest size the text shows it at, never larger
    // than it is: what a paint needs, and no more.
    void keptAtShownSize_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QSize>("kept");
        const QString big = KSTest::largePictureSources(1, 4096).constFirst();
        const QString wide = dataPicture("PNG", "image/png", QSize(400, 200));
        const QString small = dataPicture("PNG", "image/png", QSize(20, 20));
        // clang-format off
        QTest::newRow("4096 shown at 32")         << "<img src=\"" + big + "\" width=\"32\" height=\"32\">"       << QSize(32, 32);
        QTest::newRow("width only")               << "<img src=\"" + wide + "\" width=\"100\">"                  << QSize(100, 50);
        QTest::newRow("height only")              << "<img src=\"" + wide + "\" height=\"50\">"                  << QSize(100, 50);
        QTest::newRow("no size given")            << "<img src=\"" + wide + "\">"                                << QSize(400, 200);
        QTest::newRow("shown larger than it is")  << "<img src=\"" + small + "\" width=\"100\" height=\"100\">"  << QSize(20, 20);
        QTest::newRow("shown twice")              << "<img src=\"" + wide + "\" width=\"40\" height=\"20\">"
                                                     "<img src=\"" + wide + "\" width=\"200\" height=\"100\">"  << QSize(200, 100);
        // clang-format on
    }
    void keptAtShownSize()
    {
        QFETCH(QString, html);
        QFETCH(QSize, kept);
        const qint64 before = SafeTextDocument::keptBytes();
        {
            QTextEdit edit;
            useSafeDocument(&edit);
            edit.setHtml(html);
            edit.resize(500, 300);
            edit.show();
            edit.grab();
            auto* document = qobject_cast<SafeTextDocument*>(edit.document());
            const QList<QImage> pictures = picturesOf(*document);
            QVERIFY(!pictures.isEmpty());
            QCOMPARE(pictures.constFirst().size(), kept);
            QCOMPARE(pictures.constLast().size(), kept);
            QCOMPARE(document->decodeCount(), 1);
            QCOMPARE(SafeTextDocument::keptBytes() - before, pictures.constFirst().sizeInBytes());
        }
        QCOMPARE(SafeTextDocument::keptBytes(), before);
    }

    // Text drawing a picture at a size no int holds, or at none: the picture is
    // kept at its own size, bounded while the size is still real, and shown.
    void absurdDrawnSizeKeptAtThePicture_data()
    {
        QTest::addColumn<QString>("size"); // the image's attributes after its source
        QTest::addColumn<QSize>("kept");
        // clang-format off
        QTest::newRow("1e30 wide")              << "width=\"1e30\""                 << QSize(64, 32);
        QTest::newRow("1e9 by 1e9")             << "width=\"1e9\" height=\"1e9\""   << QSize(64, 32);
        QTest::newRow("1e30 high")              << "height=\"1e30\""                << QSize(64, 32);
        QTest::newRow("infinite")               << "width=\"inf\" height=\"inf\""   << QSize(64, 32);
        QTest::newRow("not a number")           << "width=\"nan\""                  << QSize(64, 32);
        // Both sides given: drawn in their shape, at most a side the bound allows, which leaves a pixel.
        QTest::newRow("1e30 wide, 16 high")     << "width=\"1e30\" height=\"16\""   << QSize(64, 1);
        QTest::newRow("nothing wide")           << "width=\"1e-30\" height=\"1e-30\"" << QSize(1, 1);
        // clang-format on
    }
    void absurdDrawnSizeKeptAtThePicture()
    {
        QFETCH(QString, size);
        QFETCH(QSize, kept);
        // Error details are not cleaned first: the document meets the size as sent.
        ErrorBox box(QIcon(), "Error", "Refused", QDialogButtonBox::Ok);
        SafeTextDocument* document = showDetails(
            box,
            QStringLiteral("<img src=\"%1\" %2>").arg(dataPicture("PNG", "image/png", QSize(64, 32)), size));
        QVERIFY(document);
        const QList<QImage> pictures = picturesOf(*document);
        QCOMPARE(pictures.size(), 1);
        QVERIFY(pictures[0] != SafeTextDocument::placeholderImage());
        QCOMPARE(pictures[0].size(), kept);
        QCOMPARE(pictures[0].pixel(0, 0), qRgb(200, 30, 30));
        QCOMPARE(document->decodeCount(), 1);
    }

    // An edit that shows a picture larger decodes it again at its new size.
    void editShowingPictureLarger()
    {
        QTextEdit edit;
        useSafeDocument(&edit);
        edit.setHtml("<img src=\"" + dataPicture("PNG", "image/png", QSize(400, 200)) +
                     "\" width=\"40\" height=\"20\">");
        edit.show();
        edit.grab();
        auto* document = qobject_cast<SafeTextDocument*>(edit.document());
        QCOMPARE(picturesOf(*document).value(0).size(), QSize(40, 20));
        QTextCursor cursor(document);
        cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
        QTextImageFormat format = cursor.charFormat().toImageFormat();
        format.setWidth(200);
        format.setHeight(100);
        cursor.setCharFormat(format);
        edit.grab();
        QCOMPARE(picturesOf(*document).value(0).size(), QSize(200, 100));
        QCOMPARE(document->decodeCount(), 2);
    }

    // Pictures whose reader gives no size or a small one, while the decoder
    // allocates far more, and a JPEG that makes the decoder pass over all its
    // pixels thousands of times: the header says so and nothing is decoded.
    void refusedBeforeDecoding_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // clang-format off
        QTest::newRow("gif: 1 x 1 on a 16383 x 16383 screen")   << KSTest::hugeScreenGif();
        QTest::newRow("bmp: 4096 x 60000 stored top down")      << KSTest::topDownBmp();
        QTest::newRow("jpeg: a scan repeated 10000 times")      << KSTest::repeatedScanJpeg(10000);
        // clang-format on
    }
    void refusedBeforeDecoding()
    {
        QFETCH(QByteArray, bytes);
        ErrorBox box(QIcon(), "Error", "Refused", QDialogButtonBox::Ok);
        SafeTextDocument* document = showDetails(
            box, "<p>Refused</p><img src=\"" + KSTest::dataUrl(bytes, "image/png") + "\"><p>after it</p>");
        QVERIFY(document);
        QCOMPARE(picturesOf(*document).value(0), SafeTextDocument::placeholderImage());
        QCOMPARE(document->decodeCount(), 0);
    }

    // A picture that fails once decoded took the decoder's work all the same:
    // the pixels its header gave come off the text's budget.
    void failedPicturesTakeFromTheBudget()
    {
        const QString broken = KSTest::dataUrl(halfPng(2048), "image/png");
        QString html = QStringLiteral("<p>Broken</p>");
        for (int i = 0; i < 6; ++i)
            html += QStringLiteral("<img src=\"%1#%2\" width=\"32\" height=\"32\">").arg(broken).arg(i);
        html +=
            QStringLiteral("<img src=\"%1\" width=\"8\" height=\"8\">").arg(dataPicture("PNG", "image/png"));
        ErrorBox box(QIcon(), "Error", "Refused", QDialogButtonBox::Ok);
        SafeTextDocument* document = showDetails(box, html);
        QVERIFY(document);
        const QList<QImage> pictures = picturesOf(*document);
        QCOMPARE(pictures.size(), 7);
        for (const QImage& picture : pictures)
            QCOMPARE(picture, SafeTextDocument::placeholderImage());
        QCOMPARE(document->decodeCount(), 4); // 4 × 2048 × 2048 fill the budget
    }

    // Thirty shown messages, each with one 4096 × 4096 picture shown at 32 × 32
    // (480 MiB in full): the pictures held are the 32 × 32 ones, 4 KiB each,
    // each showing its own picture, and the shared budget counts just them.
    void picturesKeptWithinOneBudget()
    {
        const qint64 before = SafeTextDocument::keptBytes();
        {
            KSTest::PictureMessages shown(KSTest::largePictureSources(30, 4096));
            shown.showScrolled();
            shown.scrollThrough();
            const int decodes = shown.decodes();
            QCOMPARE(decodes, 30);
            qint64 held = 0;
            for (QTextEdit* message : shown.messages()) {
                const QList<QImage> pictures = picturesOf(*message->document());
                QCOMPARE(pictures.size(), 1);
                QCOMPARE(pictures[0].size(), QSize(32, 32));
                held += pictures[0].sizeInBytes();
            }
            // Asking for them decoded nothing: these are the pictures held.
            QCOMPARE(shown.decodes(), decodes);
            const QList<QImage> first = picturesOf(*shown.messages().constFirst()->document());
            QCOMPARE(first[0].pixel(16, 16), qRgb(40, 200, 0));
            QVERIFY(held <= 30 * 4096);
            QCOMPARE(SafeTextDocument::keptBytes() - before, held);
        }
        QCOMPARE(SafeTextDocument::keptBytes(), before);
    }

    // Messages painted once, then again from top to bottom: the second paint
    // decodes nothing, however large the pictures were.
    void secondPaintDecodesNothing_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("side");
        QTest::newRow("30 of 4096") << 30 << 4096;
        QTest::newRow("100 of 2048") << 100 << 2048;
    }
    void secondPaintDecodesNothing()
    {
        QFETCH(int, count);
        QFETCH(int, side);
        KSTest::PictureMessages shown(KSTest::largePictureSources(count, side));
        shown.showScrolled();
        shown.scrollThrough();
        QCOMPARE(shown.decodes(), count);
        shown.scrollThrough();
        QCOMPARE(shown.decodes(), count);
    }

private:
    std::unique_ptr<KSTest::WidgetEnv> m_env;
};

QTEST_MAIN(TestSafeTextDocument)
#include "tst_safe_text_document.moc"
