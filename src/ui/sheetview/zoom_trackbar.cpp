/*
 * Shows and changes the active sheet's zoom with a slider, step buttons and a menu of presets.
 * Menu, buttons and slider all end in the slider's valueChanged, and only onValueChanged() writes
 * the zoom to the sheet and refreshes the view. updateFromSheet() goes the other way, from sheet
 * to widgets, without setting off that signal. Slider values run from -60 to 60 with 0 at 100%.
 */
#include "ui/sheetview/zoom_trackbar.h"

#include "core/number/units.h"
#include "sheet/workbook/workbook.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>

namespace KS {

CZoomTrackbar::CZoomTrackbar(CWorkbook* workbook, QWidget* parent) : QWidget(parent), m_workbook(workbook)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* layout = new QHBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);

    m_zoomButton = new QPushButton(QStringLiteral("100%"), this);
    m_zoomButton->setFixedSize(78, 30);
    QFont bold = m_zoomButton->font();
    bold.setBold(true);
    m_zoomButton->setFont(bold);
    m_zoomButton->setFlat(true);
    auto* menu = new QMenu(m_zoomButton);
    // Presets are slider values, not percentages, and have to agree with zoomForValue(): 20 gives
    // 100 + 20 * 300 / 60 = 200.
    static const struct
    {
        const char* text;
        int value;
    } presets[] = {{"400%", 60}, {"200%", 20}, {"150%", 10}, {"100%", 0},
                   {"75%", -20}, {"50%", -40}, {"25%", -60}};
    for (const auto& preset : presets) {
        const int value = preset.value;
        menu->addAction(QString::fromLatin1(preset.text), this, [this, value] { m_slider->setValue(value); });
    }
    m_zoomButton->setMenu(menu);

    const int side = scaleFromDpi(20, 96);
    QFont sign = font();
    sign.setBold(true);
    sign.setPointSize(12);
    auto makeStepButton = [&](const QString& text, int step) {
        auto* button = new QPushButton(text, this);
        button->setFixedSize(side, side);
        button->setFont(sign);
        button->setFlat(true);
        button->setAutoRepeat(true);
        button->setAutoRepeatDelay(500);
        button->setAutoRepeatInterval(25);
        // The lambda captures this and so reads m_slider at click time; the minus button is made
        // before the slider exists.
        connect(button, &QPushButton::clicked, this, [this, step] {
            if (!blocked())
                m_slider->setValue(m_slider->value() + step);
        });
        return button;
    };
    m_minus = makeStepButton(QStringLiteral("-"), -3);
    m_slider = new QSlider(Qt::Horizontal, this);
    m_slider->setFixedSize(scaleFromDpi(150, 96), scaleFromDpi(20, 96));
    m_slider->setRange(-60, 60);
    m_slider->setSingleStep(3);
    m_plus = makeStepButton(QStringLiteral("+"), 3);
    connect(m_slider, &QSlider::valueChanged, this, &CZoomTrackbar::onValueChanged);

    layout->addWidget(m_zoomButton);
    layout->addWidget(m_minus);
    layout->addWidget(m_slider);
    layout->addWidget(m_plus);
}

bool CZoomTrackbar::blocked() const
{
    return !m_workbook || m_workbook->updateCount() > 0 || m_workbook->isViewEditing();
}

int CZoomTrackbar::zoomForValue(int value)
{
    // The halves have different scales: 60 steps cover 300 points above 100% and 75 below it.
    // Value 20 gives 200, value -40 gives 25 + 20 * 75 / 60 = 50.
    if (value == 0)
        return 100;
    if (value > 0)
        return 100 + value * 300 / 60;
    return 25 + (value + 60) * 75 / 60;
}

int CZoomTrackbar::valueForZoom(int zoom)
{
    if (zoom == 100)
        return 0;
    // Integer division truncates, so the way back is not always exact: 96% gives -60 + 4260 / 75 =
    // -4, while -4 gives 95%.
    if (zoom < 100)
        return -60 + (25 - zoom) * (-60) / 75;
    return 60 * (zoom - 100) / 300;
}

void CZoomTrackbar::onValueChanged(int value)
{
    if (blocked())
        return;
    CSheet* sheet = m_workbook->activeSheet();
    if (!sheet)
        return;
    const int zoom = zoomForValue(value);
    sheet->setZoom(zoom);
    m_zoomButton->setText(QString::number(zoom) + QLatin1Char('%'));
    m_workbook->refreshView();
}

void CZoomTrackbar::updateFromSheet()
{
    CSheet* sheet = m_workbook ? m_workbook->activeSheet() : nullptr;
    if (!sheet)
        return;
    const int zoom = sheet->zoomPercent();
    m_zoomButton->setText(QString::number(zoom) + QLatin1Char('%'));
    // Without the blocker the new position would go through onValueChanged() and write back a
    // rounded zoom, turning a sheet at 96% into 95%.
    const QSignalBlocker blocker(m_slider);
    m_slider->setValue(valueForZoom(zoom));
}

} // namespace KS
