#pragma once

#include <QListWidget>

namespace KSUI {

class WaitingSpinnerWidget;

// A list's own message (empty, not read) drawn centred at the top of its view
// in place of its rows.
void drawListText(QListWidget* list, const QString& text, const QColor& color);

// A centred message when the list is empty or not filled yet, and a spinner.
class EmptyAwareListWidget : public QListWidget
{
public:
    EmptyAwareListWidget(const QString& emptyText, const QString& placeholderText, QWidget* parent = nullptr);
    void startSpinner();
    void stopSpinner();
    // The text shown over the list, or empty when its rows show.
    QString shownText() const;

    QString emptyText;
    QString placeholderText;
    bool placeholderShown = true;
    // Set while the list could not be read: a list never read is not said to be
    // empty. It says unreadText then, or nothing when the box of a refusal or of
    // the session's end tells why. Cleared by whoever reads the list again.
    bool unread = false;
    QString unreadText;
    QColor textColor = Qt::black;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    WaitingSpinnerWidget* m_spinner;
};

} // namespace KSUI
