/*
 * Puts queued errors and certificate questions in front of the user. The constructor wires the
 * error manager's signals to the window: plain errors go to its own report, questions to a modal
 * box, and a logout demand is passed on as logoutRequested. The window only emits that signal;
 * ending the session is left to whoever is connected.
 */
#include "app/ks_main_window.h"

#include "core/app_context.h"
#include "core/error/error_manager.h"
#include "core/ui/error_box.h"

#include <QApplication>
#include <QPushButton>
#include <QStyle>

KsMainWindow::KsMainWindow(KS::ErrorManager* errorManager, QWidget* parent)
    : QMainWindow(parent), m_errorManager(errorManager)
{
    setWindowTitle(QStringLiteral("KSAnswer"));
    resize(1200, 640);
    connect(m_errorManager, &KS::ErrorManager::errorTriggered, this, &KsMainWindow::onErrorTriggered);
    connect(m_errorManager, &KS::ErrorManager::shouldLogout, this, &KsMainWindow::logoutRequested);
    connect(m_errorManager, &KS::ErrorManager::questionAsked, this, &KsMainWindow::onQuestionAsked);
}

void KsMainWindow::onErrorTriggered()
{
    m_errorManager->reportErrors(tr("Error"), nullptr);
}

void KsMainWindow::onQuestionAsked(int kind)
{
    const QVector<KS::ErrorRecord> records = m_errorManager->takeKind(kind);
    // Past this check there is at least one record, which records.first() below relies on.
    if (kind != KS::ErrorKindSslQuestion || records.isEmpty())
        return;
    QString text;
    QString details;
    // One record leaves the details empty; three give the general sentence, with three message
    // lines as details.
    if (records.size() == 1) {
        text = records.first().message;
    } else {
        text = tr("Multiple Ssl errors have occured.");
        QStringList lines;
        for (const KS::ErrorRecord& r : records)
            lines << r.message;
        details = lines.join(QLatin1Char('\n'));
    }
    KSUI::ErrorBox box(style()->standardIcon(QStyle::SP_MessageBoxWarning), tr("Error"), text,
                       QDialogButtonBox::Ignore | QDialogButtonBox::Abort, this, Qt::Dialog);
    box.setDetailedText(details);
    box.exec();
    // Any outcome but Ignore, not just Abort, requests the logout.
    if (box.clickedButton() == QDialogButtonBox::Ignore)
        KS::AppContext::setRememberedAnswer(0, true);
    else
        emit logoutRequested();
}
