#pragma once

#include <QMutex>
#include <QObject>
#include <QString>
#include <QVector>
#include <atomic>
#include <functional>

class QWidget;

namespace KS {

// Kinds of queued errors (the kind argument and ErrorRecord::kind).
enum ErrorKind : int
{
    ErrorKindServerReply = 0, // an error in a server reply
    ErrorKindClient = 1,      // a message of the client
    ErrorKindNetwork = 2,     // a network or socket error
    ErrorKindSslQuestion = 3, // an SSL error answered as a question
};

// What a failure was, said by the code that queues it from its own codes (a
// reply's, a socket's): the display folds or keeps records apart by it, never
// by their codes, which mean different things on different roads, nor by their words.
enum class ErrorCause : int
{
    Other,         // nothing the display treats apart
    Server,        // an error the server's reply carried
    Unreachable,   // no server answered (refused, unknown host, network down) or the link dropped
    Security,      // a certificate refused, or the client's own unusable: a server did answer
    Disconnection, // the session was found ended
};

// One queued error; kind is an ErrorKind.
struct ErrorRecord
{
    QString message;
    int kind = 0;
    int code = -1;
    ErrorCause cause = ErrorCause::Other;
};

// How errors and information reach the user. The widget library installs its
// dialogs at start-up (KSUI::installErrorDialogs); until then both only reach the log.
struct ErrorDialogs
{
    std::function<void(QWidget* parent, const QString& title, const QString& text, const QString& details,
                       bool critical)>
        showErrors;
    std::function<void(QWidget* parent, const QString& title, const QString& text)> showInformation;
};

// The program-wide queue of errors and pending questions; safe to fill from any
// thread, shown on the GUI thread.
class ErrorManager : public QObject
{
    Q_OBJECT
public:
    explicit ErrorManager(QObject* parent = nullptr);

    void addError(const QString& message, int code, int kind, bool notify);
    // The same, for a record that carries more than its message, code and kind.
    void addRecord(const ErrorRecord& record, bool notify);
    void addMessage(const QString& message, int kind, bool notify);
    void appendRecord(const ErrorRecord& record);
    // Emits errorTriggered once control is back in the event loop: failures
    // queued by one piece of work in the meantime come up together.
    void notifyLater();
    void clear();

    bool hasCode(int code) const;
    bool needsLogout() const;
    QVector<ErrorRecord> takeAll();
    QVector<ErrorRecord> takeKind(int kind);
    QVector<ErrorRecord> takeCode(int code);
    QVector<ErrorRecord> snapshot() const;

    static QString errorText(const ErrorRecord& record);
    static QString recordLine(const ErrorRecord& record);
    static bool needsLogout(const QVector<ErrorRecord>& records);

    void showErrors(QWidget* parent, const QString& title, bool critical);
    void reportErrors(const QString& title, QWidget* parent = nullptr);
    void reportWarnings(const QString& title, QWidget* parent = nullptr);
    void reportError(const QString& title, const QString& text, QWidget* parent = nullptr);
    void reportWarning(const QString& title, const QString& text, QWidget* parent = nullptr);
    void showInformation(const QString& title, const QString& text, QWidget* parent = nullptr);

    static void setDialogs(const ErrorDialogs& dialogs);

    // Once a report has told the user that the session is over, the reports that follow
    // only log until this is called (at the logout or a new login): what fails meanwhile
    // fails because of that end, which the user has read.
    void endOfSessionHandled();
    // A report has told the end of the session, and nothing has handled it yet.
    bool endOfSessionTold() const { return m_endOfSessionTold; }

signals:
    void questionAsked(int kind);
    void errorTriggered();
    void shouldLogout();

private:
    QVector<ErrorRecord> takeIf(bool (*match)(const ErrorRecord&, int), int value);
    void report(const QString& title, QWidget* parent, bool critical);

    mutable QMutex m_mutex;
    QVector<ErrorRecord> m_records;
    std::atomic_bool m_notifyPending{false};
    std::atomic_bool m_endOfSessionTold{false};
};

} // namespace KS
