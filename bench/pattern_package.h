#pragma once

// The one-sheet questionnaire package the merge benchmarks start from: pattern
// "Big" on row 5, keyed by its first column "K", the others "C1", "C2"...

#include <QBuffer>
#include <QByteArray>
#include <QString>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

#include <utility>
#include <vector>

namespace KSBench {

inline QString patternColumnName(int c)
{
    return c == 0 ? QStringLiteral("K") : QStringLiteral("C%1").arg(c);
}

// The text of a line's cell, unique per line and column.
inline QString patternValueText(int line, int column)
{
    return column == 0 ? QStringLiteral("k%1").arg(line) : QStringLiteral("v%1_%2").arg(line).arg(column);
}

inline QByteArray packagePart(const QString& root, const QString& content,
                              const QString& attributes = QString())
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<%1 %2>%3</%1>\n")
        .arg(root, attributes, content)
        .toUtf8();
}

// A zip of the entries, in their order.
inline QByteArray zipOf(const std::vector<std::pair<QString, QByteArray>>& entries)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    QuaZip zip(&buffer);
    zip.open(QuaZip::mdCreate);
    for (const auto& entry : entries) {
        QuaZipFile file(&zip);
        file.open(QIODevice::WriteOnly, QuaZipNewInfo(entry.first));
        file.write(entry.second);
        file.close();
    }
    zip.close();
    return bytes;
}

// components: the <c> elements of components.xml; cells: those of row 5;
// range: the pattern's range on row 5.
inline QByteArray patternPackage(const QString& components, const QString& cells, const QString& range)
{
    return zipOf({
        {"props.xml", packagePart("props", QString(), "version=\"8\" ppi=\"96\"")},
        {"workbook.xml", packagePart("workbook", "<sheets><sheet name=\"Data\"/></sheets>")},
        {"sheets/sheet0.xml", packagePart("sheet", "<rows><r r=\"5\">" + cells + "</r></rows>")},
        {"styles.xml", packagePart("styles", QString())},
        {"tables.xml", packagePart("tables", QString())},
        {"components.xml", packagePart("qst", "<components>" + components + "</components>")},
        {"containers.xml",
         packagePart("containers", "<patterns><p s=\"0\" name=\"Big\" range=\"" + range +
                                       "\" addline=\"1\" delline=\"1\"><key><components><c i=\"0\"/>"
                                       "</components></key></p></patterns>")},
    });
}

} // namespace KSBench
