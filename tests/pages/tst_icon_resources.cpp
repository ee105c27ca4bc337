// The kind and type icons show the legend drawings and the buttons the
// drawings of their pages, with every library's pictures registered, whichever
// registered first.
#include "app/shell_resources.h"
#include "model/action/ks_action.h"
#include "model/message/ks_message.h"
#include "pages/page_common.h"

#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QtTest>

namespace {

// Renders each message or action kind's icon and its SVG under resources into images of the same
// size and compares them pixel by pixel. Button icons are compared as raw bytes instead, the
// registered resource against its source file. Both tests read the source tree through this path,
// so they need the checkout and not just the built binary. The resources are registered once,
// before any row runs, and the rows share no other state.
const QString kPictures = QStringLiteral(KS_TEST_SUPPORT_DIR "/../../resources/");

// Paints onto opaque white, so the transparent parts of an icon come out as plain white and two
// drawings can be compared with no leftover alpha.
QImage drawn(const QIcon& icon)
{
    QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    icon.paint(&painter, image.rect());
    painter.end();
    return image;
}

QIcon iconOf(const QString& kind, int type)
{
    if (kind == QLatin1String("message"))
        return KS::messageTypeIcon(type);
    if (kind == QLatin1String("action"))
        return KS::actionTypeIcon(type);
    // A kind that is neither of the two gives a null icon, which paints nothing and leaves the
    // image white.
    return QIcon();
}

} // namespace

class TestIconResources : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // The pages' pictures first: the order in which a shared name showed a
        // button's drawing for a message kind.
        KSUI::initPagesResources();
        initShellResources();
    }

    void kindIconsAreTheLegendDrawings_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("file");
        QTest::newRow("message 0 publication") << "message" << 0 << "legend/publication-1.svg";
        QTest::newRow("message 5 follow-up") << "message" << 5 << "legend/follow-up.svg";
        QTest::newRow("action 1 integration") << "action" << 1 << "legend/integration-action.svg";
        QTest::newRow("action 8 combined") << "action" << 8 << "legend/action-combined.svg";
    }
    void kindIconsAreTheLegendDrawings()
    {
        QFETCH(QString, kind);
        QFETCH(int, type);
        QFETCH(QString, file);
        const QImage shown = drawn(iconOf(kind, type));
        QCOMPARE(shown, drawn(QIcon(kPictures + file)));
        // Seen on a white page: a good part of it is not white.
        int marked = 0;
        for (int y = 0; y < shown.height(); ++y) {
            for (int x = 0; x < shown.width(); ++x)
                marked += shown.pixel(x, y) != qRgb(255, 255, 255) ? 1 : 0;
        }
        // More than 256 of the 1024 pixels must be marked. The comparison above would also hold
        // for two blank images, as when neither picture loads; this check rules that out.
        QVERIFY2(marked > 32 * 32 / 4, qPrintable(QString::number(marked)));
    }

    void buttonIconsAreThePageDrawings_data()
    {
        QTest::addColumn<QString>("resource");
        QTest::addColumn<QString>("file");
        // clang-format off
        QTest::newRow("follow-up") << ":/svgicons/follow-up" << "svgicons/follow-up.svg";
        QTest::newRow("publication-1") << ":/svgicons/publication-1" << "svgicons/publication-1.svg";
        QTest::newRow("integration-action") << ":/svgicons/integration-action" << "svgicons/integration-action.svg";
        QTest::newRow("actions") << ":/svgicons/actions" << "svgicons/actions.svg";
        QTest::newRow("messages") << ":/svgicons/messages" << "svgicons/messages.svg";
        QTest::newRow("create-new-project-white") << ":/svgicons/create-new-project-white" << "svgicons/create-new-project-white.svg";
        // clang-format on
    }
    void buttonIconsAreThePageDrawings()
    {
        QFETCH(QString, resource);
        QFETCH(QString, file);
        QFile shown(resource);
        QFile source(kPictures + file);
        // Both files must open, otherwise two empty reads would compare equal.
        QVERIFY(shown.open(QIODevice::ReadOnly));
        QVERIFY(source.open(QIODevice::ReadOnly));
        QCOMPARE(shown.readAll(), source.readAll());
    }
};

QTEST_MAIN(TestIconResources)
#include "tst_icon_resources.moc"
