#pragma once

#include <QColor>
#include <QFont>
#include <QWidget>

class QLabel;

namespace KS {

// A coloured legend chip of the merge view: an icon and a text that act as a
// button (clicked filters the grids).
class FilterWidget : public QWidget
{
    Q_OBJECT
public:
    FilterWidget(const QString& iconPath, const QColor& background, QWidget* parent = nullptr);
    // Gives back the pointing hand when the chip goes while hovered.
    ~FilterWidget() override;

    void setColor(const QColor& color);
    void setText(const QString& text);
    QString text() const;
    void setBold(bool bold);
    bool isBold() const;
    bool eventFilter(QObject* object, QEvent* event) override;

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QLabel* m_icon;
    QLabel* m_text;
    QFont m_measuredFont;    // the font the text's minimum width was measured in
    QString m_measuredShape; // the text measured, its digits made the widest
    QChar m_widestDigit;
    bool m_measured = false;
    bool m_cursorPushed = false;
};

} // namespace KS
