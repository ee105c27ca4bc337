#pragma once

#include <QDialog>

class QPushButton;

namespace KSUI {

class WaitingSpinnerWidget;

// The modal dialog shown while a server execution runs: a spinner and a button
// that gives the window back at once.
class WaitFinishedDialog : public QDialog
{
    Q_OBJECT
public:
    WaitFinishedDialog(const QString& title, QWidget* parent = nullptr);

    QPushButton* cancelButton() const { return m_cancel; }
    WaitingSpinnerWidget* spinner() const { return m_spinner; }

private:
    WaitingSpinnerWidget* m_spinner = nullptr;
    QPushButton* m_cancel = nullptr;
};

} // namespace KSUI
