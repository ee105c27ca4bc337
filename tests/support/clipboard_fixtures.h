#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

// Builders of what other programs put on the clipboard: small binary workbooks
// (BIFF12 record streams zipped into a package) and OLE2 compound files.
namespace KSTest {

// One BIFF12 record: its type and size in the 7-bit variable form, then the body.
QByteArray biff12Record(quint32 type, const QByteArray& body = QByteArray());
QByteArray biff12U32(quint32 value);
QByteArray biff12WideString(const QString& text);
// The body of a cell record: column, style index, then the rest.
QByteArray biff12Cell(quint32 column, quint32 style, const QByteArray& rest);
// A 16-byte BrtXF body with the f123Prefix bit as given.
QByteArray biff12Xf(bool quotePrefix);

// A zip package of the named parts, in order.
QByteArray zipPackage(const QList<QPair<QString, QByteArray>>& parts);
// A package holding a workbook part naming the sheets and the copied range
// (zero-based rows and columns), a styles part whose cell XFs have the given
// prefix flags, and the worksheet records given.
QByteArray biff12Package(const QStringList& sheets, quint32 row1, quint32 row2, quint32 col1, quint32 col2,
                         const QList<bool>& cellXfPrefixes, const QByteArray& sheetRecords,
                         bool withStyles = true);

struct CompoundOptions
{
    // Directory entry index of the stream (the root entry is 0).
    int entryIndex = 1;
    // Free sectors placed before a regular stream's data, so its sector numbers
    // (and the FAT sectors that map them) can be pushed high.
    int paddingSectors = 0;
    QString streamName = QStringLiteral("Package");
};
// A version 3 compound file holding one stream: in the mini stream below 4096
// bytes, else in regular sectors.
QByteArray compoundFile(const QByteArray& stream, const CompoundOptions& options = CompoundOptions());

// An XLSX written by openpyxl (python3) with the sheet "First", then the active
// sheet "Copied" holding B2 = 3.5, C2 = "text", B3 = TRUE, and the workbook part's
// oleSize set to ref, as Excel marks the copied range; empty when python fails.
QByteArray openpyxlPackageWithOleSize(const QString& ref);

} // namespace KSTest
