#pragma once

#include <QApplication>

// Base of the application object. Every process counts as the primary instance;
// forwarding a request to a running process is not done here.
class SingleApplication : public QApplication
{
    Q_OBJECT
public:
    SingleApplication(int& argc, char** argv) : QApplication(argc, argv) {}
    bool isPrimaryInstance() const { return true; }

signals:
    void openNewWindow();
    void openNewFile(const QString& fileName);
};
