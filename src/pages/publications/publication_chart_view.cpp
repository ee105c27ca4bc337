/*
 * Draws the counters of a publication as two concentric pies and turns mouse releases into
 * signals. Each showPublication() override clears the chart, derives its counts, puts them in a
 * list of slices and hands that one list to both ring builders, so colours and order agree between
 * the rings. The chart takes ownership of the series it is given and deletes them at the next
 * clearing.
 */
#include "pages/publications/publication_chart_view.h"

#include "model/publication/ks_publication.h"

#include <QMouseEvent>
#include <QtCharts/QPieSeries>
#include <QtCharts/QPieSlice>

namespace KSUI {

namespace {
// One counter as both rings draw it. The outer ring alone reads outerBorder: false sets its border
// width to 0, true leaves the width as Qt made it.
struct Slice
{
    int count;
    QColor colour;
    bool outerBorder;
};

// Each slice has the value 1, so the sectors are equal whatever the counts: 0, 3 and 120 each take
// a third, and a zero stays readable as a label.
QtCharts::QPieSeries* innerSeries(const QList<Slice>& slices, const QFont& font)
{
    auto* series = new QtCharts::QPieSeries;
    series->setHoleSize(0);
    series->setPieSize(0.7);
    for (const Slice& s : slices) {
        QtCharts::QPieSlice* slice = series->append(QStringLiteral("%1").arg(s.count), 1);
        slice->setColor(s.colour);
        slice->setLabelVisible(true);
        slice->setLabelColor(Qt::white);
        slice->setLabelFont(font);
        slice->setLabelPosition(QtCharts::QPieSlice::LabelInsideHorizontal);
    }
    return series;
}

// Slices weigh their count: 10, 0 and 30 give a quarter and three quarters, the zero being
// skipped. When no count is positive the series is empty and only the inner pie shows.
QtCharts::QPieSeries* outerSeries(const QList<Slice>& slices)
{
    auto* series = new QtCharts::QPieSeries;
    // The ring runs from 0.8 to 0.95 while the inner pie ends at 0.7, which leaves a gap between
    // them.
    series->setHoleSize(0.8);
    series->setPieSize(0.95);
    for (const Slice& s : slices) {
        if (s.count <= 0)
            continue;
        QtCharts::QPieSlice* slice = series->append(QStringLiteral("%1").arg(s.count), s.count);
        slice->setLabelVisible(false);
        slice->setColor(s.colour);
        slice->setBorderColor(s.colour);
        if (!s.outerBorder)
            slice->setBorderWidth(0);
    }
    return series;
}
} // namespace

QColor PublicationChartView::notAnsweredColor()
{
    return QColor(QStringLiteral("#BEBEa9a9a9BE"));
}

PublicationChartView::PublicationChartView(bool rightClickAllowed, QWidget* parent)
    : QtCharts::QChartView(parent), m_rightClickAllowed(rightClickAllowed)
{
    setRenderHint(QPainter::Antialiasing);
    chart()->legend()->hide();
    chart()->setMargins(QMargins(0, 0, 0, 0));
    chart()->setBackgroundRoundness(0);
    chart()->setBackgroundVisible(false);
}

// The signals go out before the base class handles the event. The event lives only for this call,
// so a receiver of rightClicked must use it at once and not keep the pointer.
void PublicationChartView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        emit clicked();
    else if (event->button() == Qt::RightButton && m_rightClickAllowed)
        emit rightClicked(event);
    QtCharts::QChartView::mouseReleaseEvent(event);
}

void RepliesChartView::showPublication(const KS::CKsPublication* publication)
{
    chart()->removeAllSeries();
    if (!publication)
        return;
    // Derived, not stored in the publication: 50 sent and 30 answered give 20.
    m_notAnswered = publication->nbQstSent - publication->nbQstReponse;
    m_waiting = publication->nbEnAttente;
    m_invalidated = publication->nbInvalid;
    m_validated = publication->nbValid;
    QList<Slice> slices;
    // With validation axes the first sector is left out, but notAnswered() still returns the
    // count.
    if (!publication->addValidationAxes)
        slices << Slice{m_notAnswered, notAnsweredColor(), false};
    slices << Slice{m_waiting, QColor(QStringLiteral("#f4b183")), false}
           << Slice{m_invalidated, QColor(QStringLiteral("#c00000")), true}
           << Slice{m_validated, QColor(QStringLiteral("#a9d18e")), false};
    QFont font(QStringLiteral("Arial"), 15, QFont::Bold);
    chart()->addSeries(innerSeries(slices, font));
    chart()->addSeries(outerSeries(slices));
}

void RestitutionChartView::showPublication(const KS::CKsPublication* publication)
{
    chart()->removeAllSeries();
    if (!publication)
        return;
    const int seen = publication->nbQstRead;
    // 40 sent and 12 read give 28 not seen.
    const int notSeen = publication->nbQstSent - publication->nbQstRead;
    const QList<Slice> slices{{seen, QColor(QStringLiteral("#a9d18e")), false},
                              {notSeen, notAnsweredColor(), false}};
    QFont font(QStringLiteral("Arial"), 20, 2);
    chart()->addSeries(innerSeries(slices, font));
    chart()->addSeries(outerSeries(slices));
}

} // namespace KSUI
