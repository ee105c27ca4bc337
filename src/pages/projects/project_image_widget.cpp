/*
 * Paints a project's picture so that it fills the widget and is clipped to rounded corners. The
 * picture is chosen once, at construction: a sector image, which categoryImage() draws from an SVG
 * and keeps, or else the project's own image.
 */
#include "pages/projects/project_image_widget.h"

#include "model/project/ks_project.h"
#include "pages/page_common.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>

namespace KSUI {

namespace {
// The position is the image index: 0 is the default and 3 is "finance". Keep the order, and raise
// the limit of 16 in categoryImage() when adding a name.
const char* const kSectors[] = {"default",    "audit",   "consulting", "finance",   "hr",
                                "it",         "legal",   "logistics",  "marketing", "project_management",
                                "purchase",   "quality", "rd",         "sales",     "global_management",
                                "production", "rse"};
} // namespace

QImage ProjectImageWidget::categoryImage(int imageIndex)
{
    // The cache has no lock, so calls must stay on one thread.
    static QHash<int, QImage> images;
    // Indexes such as -1 or 17 become 0 and share the default's cache entry.
    const int index = imageIndex >= 1 && imageIndex <= 16 ? imageIndex : 0;
    auto found = images.find(index);
    if (found != images.end())
        return *found;
    initPagesResources();
    // Drawn at twice the card's size so that a wide card stays sharp.
    QSvgRenderer renderer(QStringLiteral(":/projectsimages/") + QLatin1String(kSectors[index]));
    QImage image(480, 160, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    if (renderer.isValid()) {
        QPainter painter(&image);
        renderer.render(&painter);
    }
    return *images.insert(index, image);
}

ProjectImageWidget::ProjectImageWidget(const KS::CKsProject* project, QWidget* parent) : QFrame(parent)
{
    if (project)
        m_image = project->imageIndex() != 0 ? categoryImage(project->imageIndex()) : project->image();
    // Neither a sector nor a picture of its own: the default picture, not a blank.
    if (m_image.isNull())
        m_image = categoryImage(0);
    setAttribute(Qt::WA_MouseTracking);
}

void ProjectImageWidget::enterEvent(QEvent* event)
{
    setCursor(Qt::PointingHandCursor);
    QFrame::enterEvent(event);
}

void ProjectImageWidget::leaveEvent(QEvent* event)
{
    unsetCursor();
    QFrame::leaveEvent(event);
}

void ProjectImageWidget::paintEvent(QPaintEvent* event)
{
    if (m_image.isNull()) {
        QFrame::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    // The picture covers the widget and the excess is cut off. At 240x80 a 480x160 picture fits
    // exactly; at 80x80 it is scaled to 240x80 and its left third shows, because the brush starts
    // at the widget's corner.
    const QImage scaled = m_image.scaled(size(), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    QPainterPath path;
    path.addRoundedRect(QRectF(0, 0, width(), height()), 5, 5, Qt::AbsoluteSize);
    painter.fillPath(path, QBrush(scaled));
}

} // namespace KSUI
