/*
 * Gives a page its white background and spinner, and turns refresh notices into signals. The page
 * listens to its own startRefresh and finishRefresh to run the spinner, so whoever else connects
 * to them follows the same changes.
 */
#include "ui/kit/base_page.h"

#include "ui/kit/widgets/waiting_spinner_widget.h"

namespace KSUI {

BasePage::BasePage(const QString& caption, QWidget* parent) : QWidget(parent), m_caption(caption)
{
    QPalette pal = palette();
    pal.setBrush(QPalette::All, QPalette::Window, QBrush(Qt::white));
    setPalette(pal);
    setAutoFillBackground(true);

    m_spinner = new WaitingSpinnerWidget(Qt::ApplicationModal, this, true, true);
    m_spinner->setColor(QColor(73, 73, 73));
    m_spinner->setRoundness(70);
    m_spinner->setMinimumTrailOpacity(15);
    m_spinner->setTrailFadePercentage(70);
    m_spinner->setNumberOfLines(12);
    m_spinner->setLineLength(30);
    m_spinner->setLineWidth(15);
    m_spinner->setInnerRadius(30);
    m_spinner->setRevolutionsPerSecond(2);

    connect(this, &BasePage::startRefresh, this, &BasePage::startSpinner);
    connect(this, &BasePage::finishRefresh, this, &BasePage::stopSpinner);
    grabGesture(Qt::TapAndHoldGesture);
}

void BasePage::setCaption(const QString& caption)
{
    m_caption = caption;
    emit captionUpdated(caption);
}

void BasePage::notifyRefreshStarted()
{
    // Starts are not counted: after two starts, the first finish ends the refresh and a second one
    // is ignored.
    if (m_refreshing)
        return;
    // Set before the signal, so a slot that asks isRefreshing gets the new state.
    m_refreshing = true;
    emit startRefresh();
}

void BasePage::notifyRefreshFinished()
{
    if (!m_refreshing)
        return;
    m_refreshing = false;
    emit finishRefresh();
}

void BasePage::startSpinner()
{
    m_spinner->start();
}

void BasePage::stopSpinner()
{
    m_spinner->stop();
}

// Does nothing here; a page with data to reload overrides it.
void BasePage::refresh(bool) {}

} // namespace KSUI
