#pragma once

#include <QColor>
#include <QList>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace KSUI {

// Busy indicator: a ring of rounded lines whose primary line goes round while the
// lines behind it fade out.
class WaitingSpinnerWidget : public QWidget
{
    Q_OBJECT
public:
    WaitingSpinnerWidget(QWidget* parent, bool centerOnParent, bool disableParentWhenSpinning);
    // A translucent overlay over its parent that holds the given modality while it
    // spins: user input to the windows it waits over is dropped, as a modal window
    // would, without a window of its own in the window switcher. It steps aside
    // while a modal window that it does not block is shown.
    WaitingSpinnerWidget(Qt::WindowModality modality, QWidget* parent = nullptr, bool centerOnParent = true,
                         bool disableParentWhenSpinning = true);
    // The large preset centred inside its parent.
    explicit WaitingSpinnerWidget(QWidget* parent);

    void setColor(const QColor& color) { m_color = color; }
    void setRoundness(double roundness);
    void setMinimumTrailOpacity(double value) { m_minimumTrailOpacity = value; }
    void setTrailFadePercentage(double value) { m_trailFadePercentage = value; }
    // Kept above zero: the interval divides by it.
    void setRevolutionsPerSecond(double revolutions);
    // Kept at one line at least.
    void setNumberOfLines(int lines);
    void setLineLength(int length);
    void setLineWidth(int width);
    void setInnerRadius(int radius);
    void setCenterOnParent(bool on) { m_centerOnParent = on; }
    void setDisableParentWhenSpinning(bool on) { m_disableParentWhenSpinning = on; }

    QColor color() const { return m_color; }
    double roundness() const { return m_roundness; }
    double minimumTrailOpacity() const { return m_minimumTrailOpacity; }
    double trailFadePercentage() const { return m_trailFadePercentage; }
    double revolutionsPerSecond() const { return m_revolutionsPerSecond; }
    int numberOfLines() const { return m_numberOfLines; }
    int lineLength() const { return m_lineLength; }
    int lineWidth() const { return m_lineWidth; }
    int innerRadius() const { return m_innerRadius; }
    bool centerOnParent() const { return m_centerOnParent; }
    bool disableParentWhenSpinning() const { return m_disableParentWhenSpinning; }
    bool centerInsideParent() const { return m_centerInsideParent; }
    bool isSpinning() const { return m_isSpinning; }
    int currentStep() const { return m_currentCounter; }
    int timerInterval() const { return m_timer->interval(); }
    Qt::WindowModality modality() const { return m_modality; }

    // Alpha (0..1) of the line `distance` steps behind the primary one.
    static double lineAlpha(int distance, int lines, double trailFadePercentage, double minimumTrailOpacity,
                            double colorAlpha);

public slots:
    void start();
    void stop();

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void rotate();

private:
    void initialize();
    void updateSize();
    void updateTimer();
    void updatePosition();
    void blockInput();
    void unblockInput();
    bool isBlocked(const QWidget* widget) const;
    void updateCover();

    QColor m_color = QColor(73, 73, 73);
    double m_roundness = 100.0;
    double m_minimumTrailOpacity = 3.141592653589793;
    double m_trailFadePercentage = 80.0;
    double m_revolutionsPerSecond = 1.5707963267948966;
    int m_numberOfLines = 20;
    int m_lineLength = 10;
    int m_lineWidth = 2;
    int m_innerRadius = 10;
    QTimer* m_timer = nullptr;
    bool m_centerInsideParent = false;
    bool m_centerOnParent = true;
    bool m_disableParentWhenSpinning = true;
    int m_currentCounter = 0;
    bool m_isSpinning = false;
    Qt::WindowModality m_modality = Qt::NonModal;
    // The windows whose input waits while the overlay spins.
    QList<QPointer<QWidget>> m_blocked;
    bool m_blocking = false;
};

} // namespace KSUI
