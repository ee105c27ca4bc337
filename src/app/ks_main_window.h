#pragma once

#include <QMainWindow>

namespace KS {
class ErrorManager;
}

// The main window; shows the errors and questions the error manager queues.
class KsMainWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit KsMainWindow(KS::ErrorManager* errorManager, QWidget* parent = nullptr);

signals:
    // The user aborted on a certificate problem: the session must end.
    void logoutRequested();

private slots:
    void onErrorTriggered();
    void onQuestionAsked(int kind);

private:
    KS::ErrorManager* m_errorManager;
};
