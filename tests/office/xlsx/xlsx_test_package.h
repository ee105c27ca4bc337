#pragma once

#include "sheet/workbook/workbook.h"
#include "support/package_builder.h"

#include <QByteArray>
#include <QMap>
#include <QPair>
#include <QStringList>

namespace KSTest {

// A workbook that keeps its log lines as "level text".
class LoggingWorkbook : public KS::CWorkbook
{
public:
    explicit LoggingWorkbook(const QString& culture = QStringLiteral("en-US")) : KS::CWorkbook(culture) {}
    void log(int level, const QString& text) override
    {
        lines << QStringLiteral("%1 %2").arg(level).arg(text);
    }
    QStringList lines;
};

// Writes the workbook to path as XLSX and reads it back into `again`: the
// writer's and the reader's result codes, {0, 0} when both went well.
QPair<int, int> saveAndReadBack(KS::CWorkbook& book, const QString& path, KS::CWorkbook& again);

extern const char* const kMainNs;
extern const char* const kRelNs;
extern const char* const kRelType; // relationship type prefix

// Parts of a small package: sheets "Sheet1".."SheetN" with rId1..rIdN.
QByteArray workbookXml(const QStringList& sheetNames, const QByteArray& extra = QByteArray());
QByteArray workbookRels(int sheetCount, const QByteArray& extra = QByteArray());
QByteArray relationship(const QString& id, const QString& type, const QString& target);
QByteArray relsPart(const QByteArray& relationships);
// A worksheet part: `before` and `after` around sheetData.
QByteArray sheetXml(const QByteArray& sheetData, const QByteArray& before = QByteArray(),
                    const QByteArray& after = QByteArray());
// A styles part: Calibri 11, no fill, no border, one Normal style; `cellXfs`
// replaces the single default entry when given.
QByteArray stylesXml(const QByteArray& cellXfs = QByteArray(), const QByteArray& extra = QByteArray());
QByteArray sharedStringsXml(const QStringList& strings);

// A package of one sheet per sheetData text.
PackageBuilder xlsxPackage(const QList<QByteArray>& sheetData);

// Reads the package from memory into the workbook; the reader's code.
int readPackage(const PackageBuilder& package, KS::CWorkbook& workbook, int mode = 0);

// Sheets, then values, formulas, merges and names, one sorted fact a line, in
// the form of the fixtures' producer reports.
QStringList workbookFacts(KS::CWorkbook& workbook);

// The address and the cell of an A1 text.
KS::CellAddress at(const char* a1);
KS::Cell cellOf(KS::CSheet* sheet, const char* a1);

} // namespace KSTest
