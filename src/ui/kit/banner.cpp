/*
 * Builds the top bar and keeps its buttons in step with the window's state. Clicks leave as
 * signals, and the window answers through the slots that set the caption, the arrows and the
 * refresh state. Refreshes are counted, so the refresh button stays disabled until the last of
 * several overlapping ones has ended.
 */
#include "ui/kit/banner.h"

#include "ui/kit/font_auto_resize_label.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace KSUI {

namespace {
QPushButton* flatButton(const QString& icon, QWidget* parent)
{
    auto* button = new QPushButton(parent);
    button->setFlat(true);
    button->setIcon(QIcon(icon));
    button->setIconSize(QSize(24, 24));
    button->setCursor(Qt::PointingHandCursor);
    return button;
}
} // namespace

Banner::Banner(QWidget* parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    QPalette pal = palette();
    pal.setColor(QPalette::All, QPalette::Window, QColor(QStringLiteral("#20afd0")));
    setPalette(pal);
    // Without this the widget would not paint the window colour set above.
    setAutoFillBackground(true);

    m_home = flatButton(QStringLiteral(":/svgicons/home-white"), this);
    m_previous = flatButton(QStringLiteral(":/icons/chevron_left_grey"), this);
    m_next = flatButton(QStringLiteral(":/icons/chevron_right_grey"), this);
    // Matches the grey icons and the false defaults of the two enabled fields.
    m_previous->setEnabled(false);
    m_next->setEnabled(false);
    m_caption = new FontAutoResizeLabel(this);
    m_caption->setStyleSheet(QStringLiteral("color: white;"));
    m_refresh = flatButton(QStringLiteral(":/images/refresh_icon"), this);
    m_logout = new QPushButton(tr("Logout"), this);
    m_logout->setFlat(true);

    auto* left = new QWidget(this);
    // The sides have fixed widths and the caption takes the rest, so hiding the home or logout
    // button does not move it. A bar 1000 wide leaves the caption 650, less margins and spacing.
    left->setFixedWidth(150);
    auto* leftLayout = new QHBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addWidget(m_home);
    leftLayout->addWidget(m_previous);
    leftLayout->addWidget(m_next);
    leftLayout->addStretch(1);
    auto* right = new QWidget(this);
    right->setFixedWidth(200);
    auto* rightLayout = new QHBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addStretch(1);
    rightLayout->addWidget(m_refresh);
    rightLayout->addWidget(m_logout);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(left);
    layout->addWidget(m_caption, 1);
    layout->addWidget(right);
    setFixedHeight(56);

    connect(m_home, &QPushButton::clicked, this, &Banner::shouldGoToHome);
    connect(m_previous, &QPushButton::clicked, this, &Banner::shouldGoToPrevious);
    connect(m_next, &QPushButton::clicked, this, &Banner::shouldGoToNext);
    connect(m_refresh, &QPushButton::clicked, this, &Banner::refreshRequest);
    connect(m_logout, &QPushButton::clicked, this, &Banner::logoutRequest);
    // Home and logout stay hidden until the window reports an open session.
    updateForSession(false);
}

QString Banner::caption() const
{
    return m_caption->text();
}

void Banner::updateCaption(const QString& caption)
{
    m_caption->setFittedText(caption);
}

void Banner::enablePreviousPageButton(bool enable)
{
    // Field, button and icon change together, so isPreviousEnabled agrees with what is shown.
    m_previousEnabled = enable;
    m_previous->setEnabled(enable);
    m_previous->setIcon(QIcon(enable ? QStringLiteral(":/icons/chevron_left_white")
                                     : QStringLiteral(":/icons/chevron_left_grey")));
}

void Banner::enableNextPageButton(bool enable)
{
    m_nextEnabled = enable;
    m_next->setEnabled(enable);
    m_next->setIcon(QIcon(enable ? QStringLiteral(":/icons/chevron_right_white")
                                 : QStringLiteral(":/icons/chevron_right_grey")));
}

void Banner::refreshStarted()
{
    // With two pages refreshing the count is 2, and the first end leaves it at 1 with the button
    // still disabled.
    ++m_refreshCount;
    m_refresh->setEnabled(false);
}

void Banner::refreshEnded()
{
    // An end without a start is ignored. Otherwise the count would become -1 and the button,
    // enabled only at 0, would be disabled.
    if (m_refreshCount > 0)
        --m_refreshCount;
    m_refresh->setEnabled(m_refreshCount == 0);
}

void Banner::updateForSession(bool sessionOpen)
{
    m_home->setVisible(sessionOpen);
    m_logout->setVisible(sessionOpen);
}

// Takes back the tooltip that showPollingError sets; the refresh count and the enabled state stay
// as they are.
void Banner::resetRefreshButton()
{
    m_refresh->setIcon(QIcon(QStringLiteral(":/images/refresh_icon")));
    m_refresh->setToolTip(QString());
}

void Banner::showPollingError(const QString& message)
{
    m_refresh->setToolTip(message);
}

} // namespace KSUI
