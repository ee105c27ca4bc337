/*
 * Provides wizard pages that run a step behind a spinner, and pages that show an error or a
 * notice. Both processing pages start their work from showEvent() through a zero timer and
 * m_runOnce, and keep their finished flag behind a mutex. ProcessPage moves the wizard on when it
 * becomes complete, while DualProcessPage stays and swaps the spinner for a result widget. The
 * error and notice pages load their content in initializePage(), each time the wizard enters them.
 */
#include "ui/kit/dialogs/wizard_pages.h"

#include "core/number/units.h"
#include "core/settings/settings.h"
#include "core/ui/error_box.h"
#include "ui/kit/widgets/waiting_spinner_widget.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMutexLocker>
#include <QPlainTextEdit>
#include <QSettings>
#include <QStackedWidget>
#include <QStyle>
#include <QTextBrowser>
#include <QTimer>
#include <QVBoxLayout>
#include <QWizard>

namespace KSUI {

namespace {
const QColor kTitleColor(0, 51, 153);
const char kTitleFamily[] = "Segoe UI";

QString pageTitle(const QString& text)
{
    return formatPageTitle(text, 16, kTitleColor, QString::fromLatin1(kTitleFamily));
}

WaitingSpinnerWidget* makeSpinner(QWidget* parent)
{
    auto* spinner = new WaitingSpinnerWidget(parent, true, true);
    // The pages place the spinner through a layout or a stack, so it must not position itself.
    spinner->setCenterOnParent(false);
    spinner->setDisableParentWhenSpinning(false);
    spinner->setRoundness(70);
    spinner->setMinimumTrailOpacity(15);
    spinner->setTrailFadePercentage(70);
    spinner->setNumberOfLines(12);
    spinner->setLineLength(30);
    spinner->setLineWidth(10);
    spinner->setInnerRadius(20);
    spinner->setRevolutionsPerSecond(2);
    return spinner;
}

QPixmap messageIcon(const QWidget* w, QStyle::StandardPixmap which)
{
    return iconPixmap(w->style()->standardIcon(which), 64);
}
} // namespace

QString formatPageTitle(const QString& text, int pixelSize, const QColor& color, const QString& family)
{
    // The size is filled in first and the other three values in a single pass, so a sequence such
    // as "%1" inside the title text is not replaced.
    return QStringLiteral("<span style=\"font-size:%1px;color:%2;font-family:\"%3\"\">%4</span>")
        .arg(pixelSize)
        .arg(color.name(), family, text);
}

// ---- process page

ProcessPage::ProcessPage(QWizard* wizard) : QWizardPage(wizard)
{
    auto* layout = new QVBoxLayout(this);
    m_spinner = makeSpinner(this);
    layout->addWidget(m_spinner, 0, Qt::AlignCenter);
    // Moves on only once the step says it is complete.
    connect(this, &QWizardPage::completeChanged, wizard, [this, wizard] {
        // completeChanged is also emitted by setComplete(false), so the state has to be checked
        // before moving on.
        if (isComplete())
            wizard->next();
    });
    m_spinner->start();
}

bool ProcessPage::isComplete() const
{
    QMutexLocker lock(&m_completeMutex);
    return m_complete;
}

void ProcessPage::setComplete(bool complete)
{
    {
        // The lock covers the assignment only. The signal below leads to isComplete(), which takes
        // the same mutex, so emitting with the lock held could block the thread on itself.
        QMutexLocker lock(&m_completeMutex);
        m_complete = complete;
    }
    emit completeChanged();
}

void ProcessPage::showEvent(QShowEvent*)
{
    // The zero timer lets the show event finish and returns to the event loop before process()
    // starts.
    QTimer::singleShot(0, this, &ProcessPage::runProcess);
}

void ProcessPage::runProcess()
{
    // A page can be shown more than once, for instance after going back, so the call goes through
    // m_runOnce.
    m_runOnce.run([this] { process(); });
}

// ---- dual process page

DualProcessPage::DualProcessPage(QWidget* parent) : QWizardPage(parent)
{
    m_stack = new QStackedWidget(this);
    m_spinner = makeSpinner(m_stack);
    // The enum values double as stack indices, so the spinner and the placeholder must be inserted
    // at these positions.
    m_stack->insertWidget(ProcessingWidget, m_spinner);
    m_stack->insertWidget(DoneWidget, new QWidget(this));
    m_stack->setCurrentIndex(ProcessingWidget);
    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    layout->addWidget(m_stack, 0, Qt::AlignCenter);
    connect(this, &DualProcessPage::processingDone, this, &DualProcessPage::setCurrentWidget);
    m_spinner->start();
}

bool DualProcessPage::isDone() const
{
    QMutexLocker lock(&m_doneMutex);
    return m_done;
}

void DualProcessPage::setDone(bool done)
{
    {
        QMutexLocker lock(&m_doneMutex);
        m_done = done;
    }
    // Only a change to done is announced; setting false leaves the display alone, and
    // resetProcessing() is what brings the spinner back.
    if (done)
        emit processingDone(DoneWidget);
}

void DualProcessPage::setCurrentWidget(Widget widget)
{
    if (widget == DoneWidget) {
        setTitle(m_doneTitle);
        // Called before the switch below, so that whatever it prepares is in place when the result
        // appears.
        resetDoneWidget();
    } else {
        setTitle(m_processingTitle);
    }
    m_stack->setCurrentIndex(widget);
}

void DualProcessPage::setDoneWidget(QWidget* widget)
{
    // removeWidget() does not delete the widget, so that is done here; deferring it keeps the old
    // widget valid for events still being handled.
    if (QWidget* old = m_stack->widget(DoneWidget)) {
        m_stack->removeWidget(old);
        old->deleteLater();
    }
    // A null argument gets a blank widget, which keeps the index occupied. The stack becomes the
    // parent of what is inserted and so owns it.
    m_stack->insertWidget(DoneWidget, widget ? widget : new QWidget(this));
}

void DualProcessPage::resetProcessing()
{
    {
        QMutexLocker lock(&m_doneMutex);
        m_done = false;
    }
    // This allows another run but does not start one; runProcess() is scheduled by showEvent().
    m_runOnce.rearm();
    setTitle(m_processingTitle);
    m_stack->setCurrentIndex(ProcessingWidget);
}

void DualProcessPage::showEvent(QShowEvent*)
{
    QTimer::singleShot(0, this, &DualProcessPage::runProcess);
}

void DualProcessPage::runProcess()
{
    m_runOnce.run([this] { process(); });
}

// ---- error page

ErrorPage::ErrorPage(QWidget* parent) : QWizardPage(parent)
{
    setTitle(pageTitle(tr("Error")));
    setFinalPage(true);
    auto* layout = new QHBoxLayout(this);
    m_icon = new QLabel(this);
    m_icon->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_icon->setPixmap(messageIcon(this, QStyle::SP_MessageBoxCritical));
    layout->addWidget(m_icon, 0, Qt::AlignLeft | Qt::AlignTop);
    m_text = new QPlainTextEdit(this);
    m_text->setMinimumWidth(KS::scaleFrom96Dpi(300));
    m_text->setReadOnly(true);
    m_text->viewport()->setAutoFillBackground(false);
    m_text->setFrameShape(QFrame::NoFrame);
    m_text->setWordWrapMode(QTextOption::WordWrap);
    layout->addWidget(m_text);
}

void ErrorPage::initializePage()
{
    // The constructor's error title and icon are only a starting point; the kind of message is
    // decided afresh on entry.
    const bool information = isInformation();
    setTitle(pageTitle(information ? tr("Information") : tr("Error")));
    m_icon->setPixmap(
        messageIcon(this, information ? QStyle::SP_MessageBoxInformation : QStyle::SP_MessageBoxCritical));
    m_text->setPlainText(errorText());
}

int ErrorPage::nextId() const
{
    // In QWizard -1 means that no page follows, so the wizard ends here.
    return -1;
}

// ---- information page

InfoPage::InfoPage(QWidget* parent) : QWizardPage(parent)
{
    m_browser = new QTextBrowser(this);
    m_browser->setReadOnly(true);
    m_browser->setOpenExternalLinks(true);
    m_browser->setAcceptRichText(true);
    m_browser->setFrameShape(QFrame::NoFrame);
    m_checkBox = new QCheckBox(tr("Do not show this message again"), this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_browser);
    layout->addWidget(m_checkBox);
}

void InfoPage::initializePage()
{
    m_browser->setHtml(infoText());
    m_checkBox->setChecked(isDoNotShowAgain());
}

bool InfoPage::validatePage()
{
    // The choice is saved only when the user moves on or finishes; cancelling the wizard leaves
    // the stored value as it was.
    setDoNotShowAgain(m_checkBox->isChecked());
    return true;
}

bool InfoPage::isComplete() const
{
    return true;
}

bool InfoPage::isDoNotShowAgain()
{
    QSettings& settings = KS::appSettings();
    // The settings object is shared, so each beginGroup() needs its endGroup(); a group left open
    // would prefix the keys of later callers.
    settings.beginGroup(settingsGroup());
    const bool value = settings.value(settingsKey(), false).toBool();
    settings.endGroup();
    return value;
}

void InfoPage::setDoNotShowAgain(bool value)
{
    QSettings& settings = KS::appSettings();
    settings.beginGroup(settingsGroup());
    settings.setValue(settingsKey(), value);
    settings.endGroup();
}

QString InfoPage::settingsGroup()
{
    return QStringLiteral("DoNotShowGroup");
}

void InfoPage::showEvent(QShowEvent*)
{
    // A dismissed notice is skipped just after it is shown, and the timer keeps the page change
    // out of the show event. next() still runs validatePage(), but initializePage() has ticked the
    // box by then, so the stored choice stays true.
    if (wizard() && isDoNotShowAgain())
        QTimer::singleShot(0, wizard(), &QWizard::next);
}

} // namespace KSUI
