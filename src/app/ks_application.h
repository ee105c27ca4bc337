#pragma once

#include <QApplication>
#include <QMutex>
#include <QTranslator>

#include <memory>

namespace KS {

class ErrorManager;

// The application object: owns the process's error manager and the log mutex,
// and hands them to the lower layers.
class KsApplication : public QApplication
{
    Q_OBJECT
public:
    KsApplication(int& argc, char** argv);
    ~KsApplication() override;

    static KsApplication* instance();

    ErrorManager* errorManager() const { return m_errorManager.get(); }
    QMutex* logMutex() { return &m_logMutex; }

    // Makes the code ("en" or "fr") the interface language.
    void loadLanguage(const QString& code);
    QString currentLanguage() const { return m_language; }

private:
    QMutex m_logMutex;
    QTranslator m_appTranslator;
    QTranslator m_qtTranslator;
    std::unique_ptr<ErrorManager> m_errorManager;
    QString m_language;
};

} // namespace KS
