// Pictures of rich text that may come from a server: each decoded once for the
// content that holds it, and one content decodes a bounded number of pixels.

#include "core/ui/error_box.h"
#include "core/ui/safe_text_document.h"
#include "support/hostile_images.h"
#include "support/widget_env.h"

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

private:
    std::unique_ptr<KSTest::WidgetEnv> m_env;
};

QTEST_MAIN(TestSafeTextDocument)
#include "tst_safe_text_document.moc"
