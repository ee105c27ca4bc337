#pragma once

#include <QListWidget>

namespace KSUI {

class WaitingSpinnerWidget;

// A centred message when the list is empty or not filled yet, and a spinner.
class EmptyAwareListWidget : public QListWidget
{
public:
    EmptyAwareListWidget(const QString& emptyText, const QString& placeholderText, QWidget* parent = nullptr);
    void startSpinner();
    void stopSpinner();

    QString emptyText;
    QString placeholderText;
    bool placeholderShown = true;
    QColor textColor = Qt::black;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    WaitingSpinnerWidget* m_spinner;
};

} // namespace KSUI
