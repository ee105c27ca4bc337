#include "core/ui/error_box.h"
#include "core/ui/safe_text_document.h"
#include "support/widget_env.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPushButton>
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
        QVERIFY(plain.iconLabel()->isHidden());
        QCOMPARE(plain.windowTitle(), QStringLiteral("Title"));
        QCOMPARE(plain.text(), QStringLiteral("Message"));
        const QIcon icon = QApplication::style()->standardIcon(QStyle::SP_MessageBoxCritical);
        ErrorBox withIcon(icon, QString(), QStringLiteral("Message"), QDialogButtonBox::Ok);
        QVERIFY(!withIcon.iconLabel()->isHidden());
        QCOMPARE(withIcon.iconLabel()->pixmap(Qt::ReturnByValue).size(), QSize(64, 64));
        QVERIFY(withIcon.windowIcon().cacheKey() == icon.cacheKey());
        ErrorBox empty;
        QVERIFY(empty.text().isEmpty());
        QCOMPARE(empty.buttonBox()->buttons().size(), 0);
        empty.setText(QStringLiteral("Later"));
        QCOMPARE(empty.text(), QStringLiteral("Later"));
    }

    void detailsToggle()
    {
        ErrorBox box(QIcon(), QString(), QStringLiteral("Failed"), QDialogButtonBox::Ok);
        QVERIFY(!box.detailsButton());
        box.setDetailedText(QStringLiteral("first line\nsecond line"));
        box.setDetailedText(QStringLiteral("another text"));
        QCOMPARE(box.buttonBox()->buttons().size(), 2); // OK and a single toggle
        QPushButton* toggle = box.detailsButton();
        QCOMPARE(toggle->text(), QStringLiteral("Show Detail ..."));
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
        box.setDetailedText(QString());
        QVERIFY(!box.detailsButton());
        QCOMPARE(box.buttonBox()->buttons().size(), 1);
        // The details area is kept between 350 and 600 pixels wide.
        box.setDetailedText(QString(400, QLatin1Char('x')));
        QCOMPARE(box.detailsArea()->minimumWidth(), 600);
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
        QCOMPARE(box.clickedButton(), QDialogButtonBox::NoButton);
        QTimer::singleShot(
            0, &box, [&] { box.buttonBox()->button(QDialogButtonBox::StandardButton(button))->click(); });
        QCOMPARE(box.exec(), result);
        QCOMPARE(int(box.clickedButton()), button);
    }

    void richDetailsLoadNoLocalFiles()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("secret.png"));
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(Qt::red);
        QVERIFY(image.save(path));
        const QUrl file = QUrl::fromLocalFile(path);
        // A plain document would read the file.
        QTextDocument plain;
        QVERIFY(plain.resource(QTextDocument::ImageResource, file).isValid());
        ErrorBox box;
        box.setDetailedText(QStringLiteral("<p>Report <img src=\"%1\"></p>").arg(file.toString()));
        QVERIFY(!box.detailsArea()->document()->resource(QTextDocument::ImageResource, file).isValid());
        QVERIFY(!SafeTextDocument::isAllowed(QUrl(QStringLiteral("https://example.org/a.png"))));
        QVERIFY(!SafeTextDocument::isAllowed(QUrl(QStringLiteral("secret.png"))));
        QVERIFY(SafeTextDocument::isAllowed(QUrl(QStringLiteral("qrc:/icons/lock"))));
        QVERIFY(SafeTextDocument::isAllowed(QUrl(QStringLiteral(":/icons/lock"))));
        QVERIFY(SafeTextDocument::isAllowed(QUrl(QStringLiteral("data:image/png;base64,AAAA"))));
    }

private:
    std::unique_ptr<KSTest::WidgetEnv> m_env;
};

QTEST_MAIN(TestErrorBox)
#include "tst_error_box.moc"
