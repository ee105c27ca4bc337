#pragma once

// A questionnaire for the Excel import tests and the workbooks written for it
// by openpyxl (tests/support/excel_import_peer.py).
#include "qst/qst_test_document.h"

#include "merge/excel/diffable_excel_pattern.h"
#include "merge/excel/excel_importer.h"
#include "qst/patterns/pattern_builder.h"
#include "qst/qst_sheet.h"
#include "qst/qst_workbook.h"
#include "support/python_peer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace KSTest {

// Sheet "Main": A1 Head (edit), B1 Color (list x;y), C1 Doc (attachment),
// A2:A4 Tri (one edit component on three cells); pattern People over A5:F5
// keyed by Key (Key, Name, Amount 0-1000, Pick a;b;c, File attachment, Total
// control); pattern Extras over A12:B12 (Label, and Amount again).
inline QstPackage importPackage()
{
    return QstPackage()
        .sheets({"Main"})
        .components("<c t=\"e\" h=\"Key\"/><c t=\"e\" h=\"Name\" d=\"Full name\"/>"
                    "<c t=\"e\" h=\"Amount\"><constraint type=\"2\" min=\"0\" max=\"1000\"/></c>"
                    "<c t=\"c\" h=\"Pick\"/><c t=\"a\" h=\"File\"/><c t=\"o\" h=\"Total\"/>"
                    "<c t=\"e\" h=\"Head\"/><c t=\"c\" h=\"Color\"/><c t=\"a\" h=\"Doc\"/>"
                    "<c t=\"e\" h=\"Tri\"/><c t=\"e\" h=\"Label\"/>")
        .sheet(0, "<datasources><s c=\"D5\" t=\"4\"><v t=\"3\">a</v><v t=\"3\">b</v><v t=\"3\">c</v></s>"
                  "<s c=\"B1\" t=\"4\"><v t=\"3\">x</v><v t=\"3\">y</v></s></datasources>"
                  "<rows><r r=\"1\"><c c=\"1\" q=\"6\"/><c c=\"2\" q=\"7\" d=\"1\"/><c c=\"3\" q=\"8\"/></r>"
                  "<r r=\"2\"><c c=\"1\" q=\"9\"/></r><r r=\"3\"><c c=\"1\" q=\"9\"/></r>"
                  "<r r=\"4\"><c c=\"1\" q=\"9\"/></r>"
                  "<r r=\"5\"><c c=\"1\" q=\"0\"/><c c=\"2\" q=\"1\"/><c c=\"3\" q=\"2\"/>"
                  "<c c=\"4\" q=\"3\" d=\"0\"/><c c=\"5\" q=\"4\"/><c c=\"6\" "
                  "q=\"5\"><f>IF(C5=&quot;&quot;,&quot;&quot;,C5*2)</f></c></r>"
                  "<r r=\"12\"><c c=\"1\" q=\"10\"/><c c=\"2\" q=\"2\"/></r></rows>")
        .containers("<patterns><p s=\"0\" name=\"People\" range=\"A5:F5\" addline=\"1\" delline=\"1\">"
                    "<key><components><c i=\"0\"/></components></key></p>"
                    "<p s=\"0\" name=\"Extras\" range=\"A12:B12\" addline=\"1\" delline=\"1\"/></patterns>");
}

// A workbook from a JSON spec (see the peer); empty on failure, with the reason.
inline QString buildWorkbook(const QTemporaryDir& dir, const QString& name, const QJsonObject& spec,
                             QString* error = nullptr)
{
    const QString specPath = dir.filePath(name + ".json");
    QFile file(specPath);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    file.write(QJsonDocument(spec).toJson());
    file.close();
    const QString out = dir.filePath(name + ".xlsx");
    const PythonRun run =
        runPython({QStringLiteral(KS_TEST_SUPPORT_DIR "/excel_import_peer.py"), "build", specPath, out});
    if (!run.finished || run.exitCode != 0) {
        if (error)
            *error = run.err;
        return QString();
    }
    return out;
}

// An edited copy of a workbook (operations of the peer).
inline QString editWorkbook(const QTemporaryDir& dir, const QString& in, const QString& name,
                            const QJsonArray& ops, QString* error = nullptr)
{
    const QString opsPath = dir.filePath(name + ".ops.json");
    QFile file(opsPath);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    file.write(QJsonDocument(ops).toJson());
    file.close();
    const QString out = dir.filePath(name + ".xlsx");
    const PythonRun run =
        runPython({QStringLiteral(KS_TEST_SUPPORT_DIR "/excel_import_peer.py"), "edit", in, opsPath, out});
    if (!run.finished || run.exitCode != 0) {
        if (error)
            *error = run.err;
        return QString();
    }
    return out;
}

inline QJsonArray nameRow(const QString& name, const QString& ref, int local = -1)
{
    return QJsonArray{name, ref, local < 0 ? QJsonValue() : QJsonValue(local)};
}

// Loads on the importer's thread; the code and message it reported.
inline bool loadOnThread(KS::CQstExcelImporter& importer, int& code, QString& message, int timeoutMs = 60000)
{
    QSignalSpy spy(&importer, &KS::CQstExcelImporter::resultReady);
    importer.start();
    if (!spy.wait(timeoutMs))
        return false;
    code = spy.at(0).at(0).toInt();
    message = spy.at(0).at(1).toString();
    return true;
}

// Every prepared pattern's incoming rows taken as they are.
inline void takeAllRows(KS::CQstExcelImporter& importer)
{
    for (const KS::ExcelPatternImport& entry : importer.patternRows()) {
        const KS::DiffableExcelPattern rows(entry.pattern, entry.values);
        std::vector<KS::RowValues>& out = importer.resolvedRows()[entry.pattern];
        for (int i = 0; i < rows.rowCount(); ++i)
            out.push_back(rows.row(i));
    }
}

// Every importable sheet selected.
inline void selectAll(KS::CQstExcelImporter& importer)
{
    importer.setSelectedSheets(importer.importableSheets());
}

// The texts of a pattern's lines over its first `columns` columns, "a|b|c".
inline QStringList patternLines(KS::CQstPatternBuilder* pattern, int columns)
{
    QStringList lines;
    KS::CQstSheet* sheet = pattern->sheet();
    const int top = KS::cellRow(pattern->range().first);
    const int left = KS::cellColumn(pattern->range().first);
    for (int i = 0; i < pattern->lineCount(); ++i) {
        QStringList cells;
        for (int c = 0; c < columns; ++c)
            cells << sheet->cellEditText(left + c, top + i * pattern->lineHeight());
        lines << cells.join(QLatin1Char('|'));
    }
    return lines;
}

} // namespace KSTest
