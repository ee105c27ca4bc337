#include "merge/view/filter_widget.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>

namespace KS {

FilterWidget::FilterWidget(const QString& iconPath, const QColor& background, QWidget* parent)
    : QWidget(parent), m_icon(new QLabel(this)), m_text(new QLabel(this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(3, 3, 3, 3);
    m_icon->setPixmap(QIcon(iconPath).pixmap(16, 16));
    // Chip texts carry counts and translated words only, never server text.
    m_text->setTextFormat(Qt::PlainText);
    layout->addWidget(m_icon, 1);
    layout->addWidget(m_text, 5);
    setColor(background);
    setAttribute(Qt::WA_MouseTracking);
}

FilterWidget::~FilterWidget()
{
    if (m_cursorPushed)
        QApplication::restoreOverrideCursor();
}

void FilterWidget::setColor(const QColor& color)
{
    QPalette palette = this->palette();
    palette.setBrush(QPalette::All, QPalette::Window, color);
    setPalette(palette);
    setAutoFillBackground(true);
    QPalette textPalette = m_text->palette();
    textPalette.setBrush(QPalette::All, m_text->foregroundRole(), Qt::white);
    m_text->setPalette(textPalette);
}

void FilterWidget::setText(const QString& text)
{
    // The legend sets every chip after each decision and most keep their text,
    // which needs no new measure.
    if (m_measured && text == m_text->text() && m_text->font() == m_measuredFont)
        return;
    m_text->setText(text);
    // The chip never clips its text, bold (the active filter) or not.
    QFont bold = m_text->font();
    bold.setWeight(QFont::Bold);
    const QFontMetrics metrics(bold);
    if (!m_measured || m_text->font() != m_measuredFont) {
        m_measuredFont = m_text->font();
        m_measured = true;
        m_measuredShape.clear();
        m_widestDigit = QLatin1Char('0');
        int widest = -1;
        for (char digit = '0'; digit <= '9'; ++digit) {
            const int width = metrics.horizontalAdvance(QLatin1Char(digit));
            if (width > widest) {
                widest = width;
                m_widestDigit = QLatin1Char(digit);
            }
        }
    }
    // Counts change with every decision: measured with each digit at its
    // widest, a count of as many digits fits the width already set.
    QString shape = text;
    for (QChar& c : shape) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            c = m_widestDigit;
    }
    if (shape == m_measuredShape)
        return;
    m_measuredShape = shape;
    m_text->setMinimumWidth(metrics.horizontalAdvance(shape) + 2 * m_text->margin());
}

QString FilterWidget::text() const
{
    return m_text->text();
}

void FilterWidget::setBold(bool bold)
{
    QFont font = m_text->font();
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    m_text->setFont(font);
}

bool FilterWidget::isBold() const
{
    return m_text->font().weight() == QFont::Bold;
}

bool FilterWidget::eventFilter(QObject* object, QEvent* event)
{
    if (event->type() == QEvent::Enter || event->type() == QEvent::Leave)
        return true;
    return QWidget::eventFilter(object, event);
}

void FilterWidget::mouseReleaseEvent(QMouseEvent* event)
{
    QWidget::mouseReleaseEvent(event);
    emit clicked();
}

void FilterWidget::enterEvent(QEvent* event)
{
    QWidget::enterEvent(event);
    if (!m_cursorPushed) {
        QApplication::setOverrideCursor(Qt::PointingHandCursor);
        m_cursorPushed = true;
    }
}

void FilterWidget::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    if (m_cursorPushed) {
        QApplication::restoreOverrideCursor();
        m_cursorPushed = false;
    }
}

} // namespace KS
