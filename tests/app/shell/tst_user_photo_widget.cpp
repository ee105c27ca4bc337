// The round photo button: its hinted size and the circle it draws.
#include "app/shell/user_photo_widget.h"
#include "support/widget_env.h"

#include <QImage>
#include <QPainter>
#include <QtTest>

class TestUserPhotoWidget : public QObject
{
    Q_OBJECT
private slots:
    void aSixtyPixelPhotoIsACircleOfFiftyFour()
    {
        KSTest::WidgetEnv env;
        QImage red(10, 10, QImage::Format_RGB32);
        red.fill(Qt::red);
        KSUI::UserPhotoWidget photo(red, 60);
        QCOMPARE(photo.sizeHint(), QSize(66, 60));
        QCOMPARE(photo.size(), QSize(66, 60));
        QImage shot(photo.size(), QImage::Format_ARGB32);
        shot.fill(Qt::transparent);
        photo.render(&shot, QPoint(), QRegion(), QWidget::DrawChildren);
        // The circle spans x 3 to 57 (diameter 54): red inside, a white ring on its edge, nothing outside.
        QCOMPARE(shot.pixelColor(30, 30), QColor(Qt::red));
        QCOMPARE(shot.pixelColor(3, 30), QColor(Qt::white));
        QCOMPARE(shot.pixelColor(56, 30), QColor(Qt::white));
        QCOMPARE(shot.pixelColor(1, 30).alpha(), 0);
        QCOMPARE(shot.pixelColor(60, 30).alpha(), 0);
        QCOMPARE(shot.pixelColor(5, 5).alpha(), 0);
    }
};

QTEST_MAIN(TestUserPhotoWidget)
#include "tst_user_photo_widget.moc"
