#pragma once

#include <QMutex>
#include <QWizardPage>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QStackedWidget;
class QTextBrowser;
class QWizard;

namespace KSUI {

class WaitingSpinnerWidget;

// Runs a step at most once, and never while it already runs (no waiting).
class RunOnceGuard
{
public:
    template <typename Step> void run(Step step)
    {
        if (m_ran || !m_mutex.tryLock())
            return;
        step();
        m_ran = true;
        m_mutex.unlock();
    }
    void rearm() { m_ran = false; }

private:
    bool m_ran = false;
    QMutex m_mutex;
};

// The HTML title of the wizard pages: the text in the given pixel size, colour and family.
QString formatPageTitle(const QString& text, int pixelSize, const QColor& color, const QString& family);

// A page that spins while it runs its step once, as soon as it is shown, then
// moves the wizard on by itself when the step reports completion.
class ProcessPage : public QWizardPage
{
    Q_OBJECT
public:
    explicit ProcessPage(QWizard* wizard);
    bool isComplete() const override;
    WaitingSpinnerWidget* spinner() const { return m_spinner; }

protected slots:
    virtual void process() = 0;
    void setComplete(bool complete);

protected:
    void showEvent(QShowEvent* event) override;

private slots:
    void runProcess();

private:
    RunOnceGuard m_runOnce;
    bool m_complete = false;
    mutable QMutex m_completeMutex;
    WaitingSpinnerWidget* m_spinner = nullptr;
};

// Runs its step once with a spinner, then shows a result widget in its place.
class DualProcessPage : public QWizardPage
{
    Q_OBJECT
public:
    enum Widget
    {
        ProcessingWidget = 0,
        DoneWidget = 1
    };
    Q_ENUM(Widget)

    explicit DualProcessPage(QWidget* parent = nullptr);

    bool isDone() const;
    void setDoneWidget(QWidget* widget);
    QString processingTitle() const { return m_processingTitle; }
    void setProcessingTitle(const QString& title) { m_processingTitle = title; }
    QString doneTitle() const { return m_doneTitle; }
    void setDoneTitle(const QString& title) { m_doneTitle = title; }
    // Back to the spinner with the flags cleared: the next showing runs the step again.
    void resetProcessing();
    QStackedWidget* stack() const { return m_stack; }

signals:
    void processingDone(KSUI::DualProcessPage::Widget widget);
    void startProcessing(KSUI::DualProcessPage::Widget widget);

protected slots:
    virtual void process() = 0;
    virtual void resetDoneWidget() = 0;
    void setDone(bool done);

protected:
    void showEvent(QShowEvent* event) override;

private slots:
    void setCurrentWidget(KSUI::DualProcessPage::Widget widget);
    void runProcess();

private:
    mutable QMutex m_doneMutex;
    RunOnceGuard m_runOnce;
    bool m_done = false;
    QString m_processingTitle;
    QString m_doneTitle;
    WaitingSpinnerWidget* m_spinner = nullptr;
    QStackedWidget* m_stack = nullptr;
};

// The final page reporting an error, or an information.
class ErrorPage : public QWizardPage
{
    Q_OBJECT
public:
    explicit ErrorPage(QWidget* parent = nullptr);
    virtual bool isInformation() const = 0;
    virtual QString errorText() const = 0;
    void initializePage() override;
    int nextId() const override;
    QLabel* iconLabel() const { return m_icon; }
    QPlainTextEdit* textArea() const { return m_text; }

private:
    QLabel* m_icon = nullptr;
    QPlainTextEdit* m_text = nullptr;
};

// An introduction page with "Do not show this message again", remembered in the settings.
class InfoPage : public QWizardPage
{
    Q_OBJECT
public:
    explicit InfoPage(QWidget* parent = nullptr);
    virtual bool isDoNotShowAgain();
    virtual QString infoText() = 0;
    virtual void setDoNotShowAgain(bool value);
    virtual QString settingsGroup();
    virtual QString settingsKey() = 0;

    void initializePage() override;
    bool validatePage() override;
    bool isComplete() const override;
    QTextBrowser* browser() const { return m_browser; }
    QCheckBox* checkBox() const { return m_checkBox; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QTextBrowser* m_browser = nullptr;
    QCheckBox* m_checkBox = nullptr;
};

} // namespace KSUI
