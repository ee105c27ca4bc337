// Pictures of rich text that may come from a server: each decoded once for the
// content that holds it, and one content decodes a bounded number of pixels.

#include "core/ui/error_box.h"
#include "core/ui/safe_text_document.h"
#include "support/hostile_images.h"
#include "support/widget_env.h"

#include <QBuffer>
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

// A picture in the given format, side × side, as a data: URL under the media type.
QString dataPicture(const char* format, const QString& mediaType, int side = 8)
{
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(qRgb(200, 30, 30));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return QStringLiteral("data:%1;base64,%2").arg(mediaType, QString::fromLatin1(bytes.toBase64()));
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

} // namespace

class TestSafeTextDocument : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { m_env.reset(new KSTest::WidgetEnv); }
    void cleanupTestCase() { m_env.reset(); }

    // All the pictures of one text decode at most 4096 × 4096 pixels; the
    // pictures past them are placeholders, in text order.
    void pixelBudget_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("side");
        QTest::addColumn<int>("decoded");
        // clang-format off
        QTest::newRow("one small picture")          << 1  << 3    << 1;
        QTest::newRow("four filling the budget")    << 4  << 2048 << 4;
        QTest::newRow("a fifth past it")            << 5  << 2048 << 4;
        QTest::newRow("ten of 4096 shown at 32")    << 10 << 4096 << 1;
        // clang-format on
    }
    void pixelBudget()
    {
        QFETCH(int, count);
        QFETCH(int, side);
        QFETCH(int, decoded);
        ErrorBox box(QIcon(), "Error", "Refused", QDialogButtonBox::Ok);
        SafeTextDocument* document = showDetails(box, KSTest::largePicturesHtml(count, side, 32));
        QVERIFY(document);
        const QList<QImage> pictures = picturesOf(*document);
        QCOMPARE(pictures.size(), count);
        const QImage placeholder = SafeTextDocument::placeholderImage();
        for (int i = 0; i < count; ++i) {
            if (i < decoded) {
                QCOMPARE(pictures[i].size(), QSize(side, side));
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

    // Thirty shown messages, each with one 4096 × 4096 picture shown at 32 × 32,
    // keep at most 256 MiB of pictures between them (480 MiB kept in full); each
    // still shows its own picture, decoded again when it was dropped.
    void picturesKeptWithinOneBudget()
    {
        const qint64 before = SafeTextDocument::keptBytes();
        std::vector<std::unique_ptr<QTextEdit>> messages;
        for (int i = 0; i < 30; ++i) {
            messages.push_back(std::make_unique<QTextEdit>());
            QTextEdit* message = messages.back().get();
            useSafeDocument(message);
            message->setHtml(KSTest::largePicturesHtml(1, 4096, 32)
                                 .replace(QLatin1String("Pictures"), QString::number(i)));
            message->resize(200, 120);
            message->show();
            message->grab();
            QVERIFY(SafeTextDocument::keptBytes() - before <= qint64(256) * 1024 * 1024);
        }
        for (const auto& message : messages) {
            const QList<QImage> pictures = picturesOf(*message->document());
            QCOMPARE(pictures.size(), 1);
            QCOMPARE(pictures[0].size(), QSize(4096, 4096));
        }
        QVERIFY(SafeTextDocument::keptBytes() - before <= qint64(256) * 1024 * 1024);
        messages.clear();
        QCOMPARE(SafeTextDocument::keptBytes(), before);
    }

private:
    std::unique_ptr<KSTest::WidgetEnv> m_env;
};

QTEST_MAIN(TestSafeTextDocument)
#include "tst_safe_text_document.moc"
