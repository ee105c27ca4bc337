#pragma once

#include "merge/excel/excel_importer.h"

#include <QWizard>

namespace KS {

class CQst;

// Fills the open questionnaire from an Excel workbook: loading on the
// importer's thread, the sheets to import, the patterns to review, the
// application and a summary. Page ids: 0 info, 1 loading, 2 sheets,
// 3 patterns, 4 apply, 5 summary, 6 error.
class ExcelImportWizard : public QWizard
{
    Q_OBJECT
public:
    enum PageId
    {
        InfoPageId = 0,
        LoadFilePageId = 1,
        SheetSelectionPageId = 2,
        DualPatternPageId = 3,
        ApplyDataPageId = 4,
        SummaryPageId = 5,
        ImportErrorPageId = 6,
    };

    ExcelImportWizard(const QString& filePath, CQst* document, QWidget* parent = nullptr,
                      Qt::WindowFlags flags = Qt::WindowFlags());
    ~ExcelImportWizard() override;

    CQst* document() const { return m_document; }
    const QString& filePath() const { return m_filePath; }
    CQstExcelImporter& importer() { return m_importer; }
    int errorCode() const { return m_errorCode; }
    void setErrorCode(int code) { m_errorCode = code; }
    const QString& errorText() const { return m_errorText; }
    void setErrorText(const QString& text) { m_errorText = text; }
    // The preparation page prepares again the next time it is shown.
    void resetPreparation();

private:
    CQst* m_document;
    QString m_filePath;
    CQstExcelImporter m_importer;
    int m_errorCode = 0;
    QString m_errorText;
};

void runExcelImportWizard(const QString& filePath, CQst* document);

} // namespace KS
