/*
 * Lays out a modal dialog with a label, a spinner and a cancel button in one row. The spinner is
 * started in the constructor, so a caller only has to show the dialog.
 */
#include "actions/wait/wait_finished_dialog.h"

#include "ui/kit/widgets/waiting_spinner_widget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace KSUI {

WaitFinishedDialog::WaitFinishedDialog(const QString& title, QWidget* parent) : QDialog(parent)
{
    setModal(true);
    setWindowTitle(title);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(new QLabel(tr("Execution in process"), this));
    m_spinner = new WaitingSpinnerWidget(this, false, false);
    m_spinner->setRoundness(70);
    m_spinner->setMinimumTrailOpacity(15);
    m_spinner->setTrailFadePercentage(70);
    m_spinner->setNumberOfLines(12);
    m_spinner->setLineLength(10);
    m_spinner->setLineWidth(5);
    m_spinner->setInnerRadius(10);
    m_spinner->setRevolutionsPerSecond(2);
    layout->addWidget(m_spinner);
    m_cancel = new QPushButton(tr("Cancel the wait"), this);
    layout->addWidget(m_cancel);
    // Bound to pressed, not clicked: the dialog is rejected as the button goes down, without
    // waiting for its release.
    connect(m_cancel, &QPushButton::pressed, this, &QDialog::reject);
    m_spinner->start();
}

} // namespace KSUI
