#pragma once

#include <QWidget>

namespace KSUI {

class WaitingSpinnerWidget;

// Base of the pages the main window hosts: a caption, a white background and a
// spinner that turns while the page refreshes.
class BasePage : public QWidget
{
    Q_OBJECT
public:
    explicit BasePage(const QString& caption, QWidget* parent = nullptr);

    QString caption() const { return m_caption; }
    // Stores the caption and tells the window that shows it.
    void setCaption(const QString& caption);
    bool isRefreshing() const { return m_refreshing; }
    WaitingSpinnerWidget* spinner() const { return m_spinner; }

    // A start while a refresh already runs is not signalled again.
    void notifyRefreshStarted();
    void notifyRefreshFinished();

signals:
    void captionUpdated(const QString& caption);
    void startRefresh();
    void finishRefresh();

public slots:
    void startSpinner();
    void stopSpinner();
    // Reloads the page's data; force asks the server even when cached data exist.
    virtual void refresh(bool force);

private:
    QString m_caption;
    WaitingSpinnerWidget* m_spinner = nullptr;
    bool m_refreshing = false;
};

} // namespace KSUI
