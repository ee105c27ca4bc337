#pragma once

#include <QtCharts/QChartView>

namespace KS {
class CKsPublication;
}

namespace KSUI {

// Two concentric pies of one publication's counters: an inner ring of equal
// sectors labelled with the counts, an outer ring sized by them.
class PublicationChartView : public QtCharts::QChartView
{
    Q_OBJECT
public:
    explicit PublicationChartView(bool rightClickAllowed, QWidget* parent = nullptr);
    // Clears and redraws; a null publication leaves the chart empty.
    virtual void showPublication(const KS::CKsPublication* publication) = 0;

    static QColor notAnsweredColor();

signals:
    void clicked();
    void rightClicked(QMouseEvent* event);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool m_rightClickAllowed;
};

// Campaign: not answered, waiting, invalidated, validated.
class RepliesChartView : public PublicationChartView
{
    Q_OBJECT
public:
    using PublicationChartView::PublicationChartView;
    void showPublication(const KS::CKsPublication* publication) override;

    int notAnswered() const { return m_notAnswered; }
    int waiting() const { return m_waiting; }
    int invalidated() const { return m_invalidated; }
    int validated() const { return m_validated; }

private:
    int m_notAnswered = 0;
    int m_waiting = 0;
    int m_invalidated = 0;
    int m_validated = 0;
};

// Restitution: seen, not seen.
class RestitutionChartView : public PublicationChartView
{
    Q_OBJECT
public:
    using PublicationChartView::PublicationChartView;
    void showPublication(const KS::CKsPublication* publication) override;
};

} // namespace KSUI
