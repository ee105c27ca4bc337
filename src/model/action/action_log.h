#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <vector>

namespace KS {

class CSAXElement;

// Category names of the server's execution log, in the order the logs view tests them.
namespace LogCategory {
extern const QString ERR;
extern const QString WARN;
extern const QString INFO;
extern const QString CMD;
extern const QString SQL;
extern const QString DBG;
extern const QString TIME;
extern const QString TCP;
extern const QString DIAG;
QStringList all();
} // namespace LogCategory

// One entry of an execution log: "[time]\t[category] message", then continuation lines.
struct LogEntry
{
    int index = 0; // 1-based
    QString category;
    QDateTime time; // UTC
    QStringList lines;

    QString text() const { return lines.join(QLatin1Char('\n')); }
};

class LogEntryList : public std::vector<LogEntry>
{
public:
    // Replaces the entries from the `Text` child of the log reply's root.
    void read(const CSAXElement& root);
    void loadFromXml(const CSAXElement& root) { read(root); }
    // Appends the entries of a log text; lines before the first header are dropped.
    void parse(const QString& text);
};

} // namespace KS
