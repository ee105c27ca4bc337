/*
 * Checks the error box and the restricted text document by driving their public interface and
 * comparing what a user would see. Boxes and documents are local to a slot, so the slots share
 * only the widget environment in m_env, which is created before the first test and released after
 * the last. A slot ending in _data supplies rows to the slot of the same name, which QTest runs
 * once per row. The picture tests work in two ways: one renders a box full of hostile markup, the
 * other asks the document for resources directly.
 */
#include "core/ui/error_box.h"
#include "core/ui/safe_text_document.h"
#include "support/hostile_images.h"
#include "support/widget_env.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QtTest>

using namespace KSUI;

class TestErrorBox : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { m_env.reset(new KSTest::WidgetEnv); }
    void cleanupTestCase() { m_env.reset(); }

    void iconOrNone()
    {
        ErrorBox plain(QIcon(), QStringLiteral("Title"), QStringLiteral("Message"), QDialogButtonBox::Ok);
        // The box is never shown here, so isVisible() would be false with or without an icon;
        // isHidden() tells the two cases apart.
        QVERIFY(plain.iconLabel()->isHidden());
        QCOMPARE(plain.windowTitle(), QStringLiteral("Title"));
        QCOMPARE(plain.text(), QStringLiteral("Message"));
        const QIcon icon = QApplication::style()->standardIcon(QStyle::SP_MessageBoxCritical);
        ErrorBox withIcon(icon, QString(), QStringLiteral("Message"), QDialogButtonBox::Ok);
        QVERIFY(!withIcon.iconLabel()->isHidden());
        QCOMPARE(withIcon.iconLabel()->pixmap(Qt::ReturnByValue).size(), QSize(64, 64));
        // QIcon has no equality operator. Copies of an icon share one cache key, so equal keys
        // mean the same icon.
        QVERIFY(withIcon.windowIcon().cacheKey() == icon.cacheKey());
        // A default box starts without text or buttons and must still take a message afterwards.
        ErrorBox empty;
        QVERIFY(empty.text().isEmpty());
        QCOMPARE(empty.buttonBox()->buttons().size(), 0);
        empty.setText(QStringLiteral("Later"));
        QCOMPARE(empty.text(), QStringLiteral("Later"));
    }

    // The box is as tall as its message: a line of text makes a small box, a
    // few lines show whole, a very long message scrolls within half the screen.
    void heightFollowsTheMessage_data()
    {
        QTest::addColumn<int>("lines");
        // True when the whole message fits, so that nothing is left to scroll.
        QTest::addColumn<bool>("whole");
        QTest::newRow("one line") << 1 << true;
        // Zero is a marker, not a count: the test then builds a single long paragraph instead of
        // numbered lines.
        QTest::newRow("a long line that wraps") << 0 << true;
        QTest::newRow("six lines") << 6 << true;
        QTest::newRow("two hundred lines") << 200 << false;
    }
    void heightFollowsTheMessage()
    {
        QFETCH(int, lines);
        QFETCH(bool, whole);
        QStringList text;
        for (int i = 0; i < lines; ++i)
            text << QStringLiteral("Line %1 of the message").arg(i + 1);
        // The loop above added nothing for this row. Four copies of a 56-character sentence give
        // one 224-character line without a break, so only wrapping can make it fit.
        if (lines == 0)
            text << QStringLiteral("The server of instance demo-password cannot be reached. ").repeated(4);
        const QIcon icon = QApplication::style()->standardIcon(QStyle::SP_MessageBoxCritical);
        ErrorBox box(icon, QStringLiteral("Error"), text.join(QLatin1Char('\n')), QDialogButtonBox::Ok);
        box.show();
        // Heights are read only after the window is exposed, because the layout may still change
        // them before that.
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        auto* area = box.findChild<QPlainTextEdit*>();
        QVERIFY(area);
        // The limit is taken from the screen the box is on, so the test does not depend on one
        // resolution.
        const int screenHalf = box.screen()->availableGeometry().height() / 2;
        QVERIFY2(area->height() <= screenHalf, qPrintable(QString::number(area->height())));
        if (lines == 1)
            QVERIFY2(box.height() < 180, qPrintable(QString::number(box.height())));
        // A scroll bar maximum of 0 means there is nothing to scroll to. Six lines must give 0,
        // two hundred must give more.
        QCOMPARE(area->verticalScrollBar()->maximum() == 0, whole);
    }

    void detailsToggle()
    {
        ErrorBox box(QIcon(), QString(), QStringLiteral("Failed"), QDialogButtonBox::Ok);
        QVERIFY(!box.detailsButton());
        box.setDetailedText(QStringLiteral("first line\nsecond line"));
        // A second text must reuse the existing toggle; adding another would make three buttons
        // below.
        box.setDetailedText(QStringLiteral("another text"));
        QCOMPARE(box.buttonBox()->buttons().size(), 2); // OK and a single toggle
        QPushButton* toggle = box.detailsButton();
        QCOMPARE(toggle->text(), QStringLiteral("Show Detail ..."));
        // A button with ActionRole makes the button box emit neither accepted nor rejected, so
        // clicking it leaves the dialog open.
        QCOMPARE(box.buttonBox()->buttonRole(toggle), QDialogButtonBox::ActionRole);
        box.show();
        QVERIFY(box.detailsArea()->isHidden());
        toggle->click();
        QVERIFY(box.detailsArea()->isVisible());
        QCOMPARE(toggle->text(), QStringLiteral("Hide Details..."));
        QVERIFY(box.isVisible()); // the toggle does not close the box
        toggle->click();
        QVERIFY(box.detailsArea()->isHidden());
        QCOMPARE(toggle->text(), QStringLiteral("Show Details..."));
        // An empty text takes the toggle away again, which leaves OK alone.
        box.setDetailedText(QString());
        QVERIFY(!box.detailsButton());
        QCOMPARE(box.buttonBox()->buttons().size(), 1);
        // The details area is kept between 350 and 600 pixels wide.
        box.setDetailedText(QString(400, QLatin1Char('x')));
        QCOMPARE(box.detailsArea()->minimumWidth(), 600);
        // Same long line, but now second after a single "x": the width falls to the lower bound,
        // so a long later line does not widen the area.
        box.setDetailedText(QStringLiteral("x\n") + QString(400, QLatin1Char('x')));
        QCOMPARE(box.detailsArea()->minimumWidth(), 350);
    }

    void clickedButtonAndResult_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("result");
        // clang-format off
        QTest::newRow("Ignore accepts") << int(QDialogButtonBox::Ignore) << int(QDialog::Accepted);
        QTest::newRow("Abort rejects")  << int(QDialogButtonBox::Abort) << int(QDialog::Rejected);
        // clang-format on
    }
    void clickedButtonAndResult()
    {
        QFETCH(int, button);
        QFETCH(int, result);
        ErrorBox box(QIcon(), QString(), QStringLiteral("?"),
                     QDialogButtonBox::Ignore | QDialogButtonBox::Abort);
        // Until something is clicked the box reports NoButton.
        QCOMPARE(box.clickedButton(), QDialogButtonBox::NoButton);
        // exec() blocks in its own event loop, so the click has to be scheduled beforehand; the
        // zero timer fires once that loop runs.
        QTimer::singleShot(
            0, &box, [&] { box.buttonBox()->button(QDialogButtonBox::StandardButton(button))->click(); });
        QCOMPARE(box.exec(), result);
        QCOMPARE(int(box.clickedButton()), button);
    }

    // Error texts come from the server: pictures they name, as a path, a FIFO,
    // file://, http:// or a resource the program lacks, are placeholders, and
    // nothing is opened.
    void richDetailsOpenNothing()
    {
        KSTest::HostileImages probes;
        QVERIFY(probes.isReady());
        ErrorBox box(QIcon(), "Error", "Refused", QDialogButtonBox::Ok);
        box.setDetailedText(probes.html());
        box.show();
        // Opened directly instead of through the toggle, so that the pictures belong to a visible
        // area that gets laid out and painted.
        box.detailsArea()->show();
        box.detailsArea()->document()->size(); // lays the pictures out
        // Painting is a second moment at which a picture could be fetched, after the layout above.
        box.grab();
        QCOMPARE(probes.touched(), QStringList());
        // The text that follows the pictures must survive, so refusing them does not cut the
        // message short.
        QVERIFY(box.detailedText().contains("after them"));
    }

    // Embedded pictures still show; anything else is the placeholder.
    void safeDocumentLoadsOnlyEmbeddedPictures()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("secret.png"));
        QImage image(3, 2, QImage::Format_RGB32);
        image.fill(Qt::red);
        QVERIFY(image.save(path));
        const QUrl file = QUrl::fromLocalFile(path);
        QTextDocument plain; // what the fixture would give a careless document
        // Control check: an ordinary document does load this file. A placeholder further down
        // therefore means a refusal, not a missing or broken picture.
        QVERIFY(plain.resource(QTextDocument::ImageResource, file).isValid());
        QFile png(path);
        QVERIFY(png.open(QIODevice::ReadOnly));
        // Carries the same bytes as the file, so only the kind of URL differs between the two
        // requests.
        const QUrl embedded(QStringLiteral("data:image/png;base64,") +
                            QString::fromLatin1(png.readAll().toBase64()));

        SafeTextDocument document;
        const auto picture = [&document](const QUrl& url) {
            return qvariant_cast<QImage>(document.resource(QTextDocument::ImageResource, url));
        };
        QCOMPARE(picture(embedded).size(), QSize(3, 2));
        const QImage placeholder = SafeTextDocument::placeholderImage();
        QCOMPARE(picture(file), placeholder);
        QCOMPARE(picture(QUrl(path)), placeholder);
        QCOMPARE(picture(QUrl(QStringLiteral("https://example.org/a.png"))), placeholder);
        // Resource URLs are permitted, but this one names nothing, so it ends in the placeholder
        // too.
        QCOMPARE(picture(QUrl(QStringLiteral("qrc:/no/such/picture.png"))), placeholder);
        QCOMPARE(picture(QUrl(QStringLiteral("data:text/plain,hello"))), placeholder);
        // For a style sheet there is no picture to stand in, so the refusal is an invalid variant.
        QVERIFY(!document.resource(QTextDocument::StyleSheetResource, file).isValid());

        QVERIFY(!SafeTextDocument::isAllowed(QUrl(QStringLiteral("https://example.org/a.png"))));
        QVERIFY(!SafeTextDocument::isAllowed(QUrl(QStringLiteral("secret.png"))));
        QVERIFY(SafeTextDocument::isAllowed(QUrl(QStringLiteral("qrc:/icons/lock"))));
        QVERIFY(SafeTextDocument::isAllowed(QUrl(QStringLiteral(":/icons/lock"))));
        // The check looks at the URL and not at the content: "AAAA" decodes to three zero bytes,
        // which is no PNG, and is still allowed.
        QVERIFY(SafeTextDocument::isAllowed(QUrl(QStringLiteral("data:image/png;base64,AAAA"))));
    }

private:
    std::unique_ptr<KSTest::WidgetEnv> m_env;
};

// Creates the QApplication before the test object. The generated moc file is included below
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestErrorBox)
#include "tst_error_box.moc"
