/*
 * Splits the text of an execution log into entries and defines the category names. read clears the
 * list and passes the trimmed text to parse, which appends. parse walks the lines once, holding
 * one open entry that ends at the next header or at the end of the text.
 */
#include "model/action/action_log.h"

#include "core/text/text_helpers.h"
#include "core/xml/sax_element.h"
#include "core/xml/server_vocabulary.h"

namespace KS {

namespace LogCategory {
const QString ERR = QStringLiteral("ERR");
const QString WARN = QStringLiteral("WARN");
const QString INFO = QStringLiteral("INFO");
const QString CMD = QStringLiteral("CMD");
const QString SQL = QStringLiteral("SQL");
const QString DBG = QStringLiteral("DBG");
const QString TIME = QStringLiteral("TIME");
const QString TCP = QStringLiteral("TCP");
const QString DIAG = QStringLiteral("DIAG");

QStringList all()
{
    return {ERR, WARN, INFO, CMD, SQL, DBG, TIME, TCP, DIAG};
}
} // namespace LogCategory

void LogEntryList::read(const CSAXElement& root)
{
    clear();
    const QString text = root.childText(XmlName::Text).trimmed();
    if (!text.isEmpty())
        parse(text);
}

void LogEntryList::parse(const QString& text)
{
    bool open = false;
    LogEntry current;
    // Stores the open entry, if there is one; before the first header this does nothing.
    auto close = [&]() {
        if (!open)
            return;
        push_back(current);
        // Taken after push_back, so the first entry gets 1, and a second parse call continues the
        // numbering.
        back().index = static_cast<int>(size());
        open = false;
    };

    const QStringList parts = text.split(QLatin1Char('\n'));
    for (const QString& raw : parts) {
        const QString line = raw.trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            const int f = line.indexOf(QLatin1Char(']'));
            const bool headerShape = f >= 0 && line.size() > f + 2 && line[f + 1] == QLatin1Char('\t') &&
                                     line[f + 2] == QLatin1Char('[');
            if (headerShape) {
                const int l = line.indexOf(QLatin1Char(']'), f + 3);
                // A header without a closing bracket on its category is skipped, and the open
                // entry stays open.
                if (l < 0)
                    continue;
                close();
                current = LogEntry();
                // The stamp ends with one designator character that the ISO parser does not take.
                current.time = utcDateTime(line.mid(1, qMax(0, f - 2)));
                // For "[T]\t[ERR] x", f is 2 and l is 8: the category is the 3 characters from 5,
                // and the message starts at 10, past the space.
                current.category = line.mid(f + 3, l - f - 3);
                current.lines << line.mid(l + 2);
                open = true;
            } else if (open) {
                current.lines << (f >= 0 ? line.mid(f + 1) : line);
            }
        } else if (open) {
            current.lines << line;
        }
    }
    // The last entry has no following header to close it.
    close();
}

} // namespace KS
