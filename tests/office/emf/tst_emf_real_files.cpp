#include "emf_render.h"

#include "core/number/units.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace emftest;

namespace {

QByteArray readFixture(const QString& name)
{
    QFile f(QStringLiteral(KS_EMF_FIXTURES "/") + name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The drawing's box: every pixel that is not white.
QRect drawingBox(const QImage& img)
{
    int l = img.width(), t = img.height(), r = -1, b = -1;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (!near(img.pixel(x, y), Qt::white, 6)) {
                l = qMin(l, x);
                t = qMin(t, y);
                r = qMax(r, x);
                b = qMax(b, y);
            }
    return r < 0 ? QRect() : QRect(QPoint(l, t), QPoint(r, b));
}

QPoint at(const QRect& box, double fx, double fy)
{
    return QPoint(box.left() + int(fx * (box.width() - 1)), box.top() + int(fy * (box.height() - 1)));
}

// A probe away from edges: the reference is one colour around it.
bool uniformAround(const QImage& img, QPoint p, int radius)
{
    const QRgb c = img.pixel(p);
    for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx) {
            const QPoint q = p + QPoint(dx, dy);
            if (!img.rect().contains(q) || !near(img.pixel(q), QColor(c), 10))
                return false;
        }
    return true;
}

} // namespace

// EMFs written by LibreOffice and Inkscape from tests/fixtures/emf/drawing.svg
// (see make_fixtures.sh there), compared with the PNG each tool rendered from
// its own EMF. The documents have no view box when the EMF sets extents, so
// both images are compared inside their drawing boxes.
class TstEmfRealFiles : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { KS::setLogicalDpiOverride(96); }

    void matchesTheReference_data()
    {
        QTest::addColumn<QString>("emf");
        QTest::addColumn<QString>("png");
        // clang-format off
        QTest::newRow("LibreOffice Draw") << "drawing_libreoffice.emf" << "drawing_libreoffice.png";
        QTest::newRow("Inkscape")         << "drawing_inkscape.emf"    << "drawing_inkscape.png";
        // clang-format on
    }
    void matchesTheReference()
    {
        QFETCH(QString, emf);
        QFETCH(QString, png);
        const QByteArray bytes = readFixture(emf);
        QVERIFY(!bytes.isEmpty());
        QImage reference;
        QVERIFY(reference.load(QStringLiteral(KS_EMF_FIXTURES "/") + png));
        reference = reference.convertToFormat(QImage::Format_ARGB32);

        const Converted c = convert(bytes);
        QVERIFY(c.ok);
        QVERIFY(QSvgRenderer(c.svg).isValid());
        const QRect refBox = drawingBox(reference);
        QVERIFY(refBox.isValid());
        // Rendered at the reference drawing's size, keeping the document's proportions.
        const QImage ours = render(c.svg, QSize(refBox.width() + 20, refBox.height() + 20));
        const QRect ourBox = drawingBox(ours);
        QVERIFY(ourBox.isValid());
        // drawing.svg is 200 x 100; each tool's own PNG of its EMF differs a little
        // (LibreOffice's comes out wider), so probes go by fractions of each box
        // and a few near shape edges may fall on the other side.
        const double ourAspect = double(ourBox.width()) / ourBox.height();
        const double refAspect = double(refBox.width()) / refBox.height();
        QVERIFY2(qAbs(ourAspect - refAspect) < 0.16,
                 qPrintable(QStringLiteral("aspect %1 vs %2").arg(ourAspect).arg(refAspect)));

        // The shapes of drawing.svg, at their centres (fractions of its 200 x 100 box).
        struct Named
        {
            double fx, fy;
            QColor colour;
        };
        // clang-format off
        const Named shapes[] = {
            {35 / 200.0, 27 / 100.0,  QColor(255, 0, 0)},     // rectangle
            {110 / 200.0, 30 / 100.0, QColor(0, 0, 255)},     // ellipse
            {172 / 200.0, 78 / 100.0, QColor(0, 160, 0)},     // triangle
            {125 / 200.0, 75 / 100.0, QColor(255, 255, 0)},   // square
            {180 / 200.0, 20 / 100.0, QColor(221, 221, 221)}, // background
        };
        // clang-format on
        for (const Named& s : shapes) {
            const QPoint p = at(ourBox, s.fx, s.fy);
            EMF_PROBE(ours, p.x(), p.y(), s.colour);
            const QPoint q = at(refBox, s.fx, s.fy);
            EMF_PROBE(reference, q.x(), q.y(), s.colour);
        }

        // A grid of probes where the reference is uniform around them.
        int probes = 0;
        QStringList misses;
        for (int gy = 1; gy < 20; ++gy)
            for (int gx = 1; gx < 40; ++gx) {
                const double fx = gx / 40.0, fy = gy / 20.0;
                const QPoint q = at(refBox, fx, fy);
                if (!uniformAround(reference, q, qMax(2, refBox.width() / 60)))
                    continue;
                ++probes;
                const QPoint p = at(ourBox, fx, fy);
                if (!near(ours.pixel(p), QColor(reference.pixel(q)), 48))
                    misses << QStringLiteral("(%1, %2): %3 vs %4")
                                  .arg(fx)
                                  .arg(fy)
                                  .arg(describe(ours.pixel(p)), describe(reference.pixel(q)));
            }
        QVERIFY(probes > 300);
        QVERIFY2(misses.size() <= probes / 10, qPrintable(misses.join(QStringLiteral("; "))));
    }

    void xmllintAcceptsTheDocuments()
    {
        const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
        if (xmllint.isEmpty())
            QSKIP("xmllint is not installed (scripts/setup-deps installs libxml2-utils)");
        QTemporaryDir dir;
        for (const QString& name :
             {QStringLiteral("drawing_libreoffice.emf"), QStringLiteral("drawing_inkscape.emf")}) {
            const Converted c = convert(readFixture(name));
            QVERIFY(c.ok);
            QFile f(dir.filePath(name + QStringLiteral(".svg")));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(c.svg);
            f.close();
            QProcess p;
            p.start(xmllint, {QStringLiteral("--noout"), f.fileName()});
            QVERIFY(p.waitForFinished(30000));
            QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
        }
    }
};

QTEST_MAIN(TstEmfRealFiles)
#include "tst_emf_real_files.moc"
