#pragma once

#include <QWidget>

class QPushButton;
class QSlider;

namespace KS {

class CWorkbook;

// The zoom control of a workbook: a preset menu, "-", a slider and "+".
class CZoomTrackbar : public QWidget
{
public:
    CZoomTrackbar(CWorkbook* workbook, QWidget* parent = nullptr);

    void updateFromSheet();
    // Slider value to zoom percent and back.
    static int zoomForValue(int value);
    static int valueForZoom(int zoom);

    QPushButton* zoomButton() const { return m_zoomButton; }
    QPushButton* minusButton() const { return m_minus; }
    QPushButton* plusButton() const { return m_plus; }
    QSlider* slider() const { return m_slider; }

private:
    bool blocked() const;
    void onValueChanged(int value);

    CWorkbook* m_workbook;
    QPushButton* m_zoomButton;
    QPushButton* m_minus;
    QSlider* m_slider;
    QPushButton* m_plus;
};

} // namespace KS
