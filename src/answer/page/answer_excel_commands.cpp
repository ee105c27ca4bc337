// The answer page's Excel commands: export, import and the recent workbooks.
#include "answer/page/answer_page.h"

#include "answer/page/answer_page_services.h"
#include "answer/page/answer_page_settings.h"
#include "core/file/file_helpers.h"
#include "core/settings/settings.h"
#include "core/ui/message_box.h"
#include "core/ui/wait_cursor.h"
#include "qst/package/qst_document.h"
#include "qst/package/qst_export.h"
#include "ui/kit/dialogs/export_excel_dialog.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QSettings>

namespace KSUI {

// The chosen file's folder is where the next Excel dialog starts.
void AnswerPage::rememberXlsxFolder(const QString& path)
{
    // An empty path comes from a cancelled dialog and leaves the stored folder as it was.
    if (!path.isEmpty() && QFileInfo(path).absoluteDir().exists())
        KS::appSettings().setValue(QLatin1String(kLastXlsxDir), QFileInfo(path).absolutePath());
    KS::appSettings().sync();
}

void AnswerPage::exportToXLSX()
{
    if (!document->properties.allowExcelExport || isBusy())
        return;
    QString proposed = KS::replaceExtension(filePath, QStringLiteral("xlsx"));
    // An .xlsx that already lies beside the questionnaire is proposed as it is, so that a repeated
    // export replaces it. Otherwise the same file name is proposed in the last Excel folder:
    // survey.qstx gives survey.xlsx there.
    if (!QFileInfo::exists(proposed))
        proposed =
            QDir(lastDir(kLastXlsxDir)).absoluteFilePath(KS::safeBaseName(QFileInfo(proposed).fileName()));
    const QString path =
        QFileDialog::getSaveFileName(this, tr("Save"), proposed, tr("Excel workbook (*.xlsx)"));
    rememberXlsxFolder(path);
    // A cancelled dialog leaves before the actions are switched off, so there is nothing to
    // restore.
    if (path.isEmpty())
        return;
    updateActions(false, false);
    QStringList warnings;
    QString errorText;
    // The block ends the wait cursor before the notice or the error box opens.
    bool done;
    {
        KSUI::CWaitCursor wait;
        wait.show();
        done = KS::exportQuestionnaireToXlsx(document.get(), path, warnings, errorText);
    }
    if (done) {
        KS::CDlgExportExcel notice(path, warnings, this);
        notice.exec();
    } else {
        showErrorBox(this, errorText);
    }
    updateActions(true, false);
    addRecentFile(QLatin1String(kRecentXlsxFiles), path);
    updateRecentXlsxFiles();
}

void AnswerPage::importXLSX()
{
    if (isBusy() || !document->properties.allowExcelImport)
        return;
    // The wizard is a service that may be unset. It is tested before the file dialog, so that
    // nobody picks a file that cannot be imported.
    const auto& wizard = KS::AnswerPageServices::current().runExcelImportWizard;
    if (!wizard) {
        showErrorBox(this, tr("Import from Excel is not available."));
        return;
    }
    const QString path = QFileDialog::getOpenFileName(this, tr("Open..."), lastDir(kLastXlsxDir),
                                                      tr("Excel workbook (*.xlsx)"));
    rememberXlsxFolder(path);
    if (path.isEmpty())
        return;
    wizard(path, *document, this);
    addRecentFile(QLatin1String(kRecentXlsxFiles), path);
    updateRecentXlsxFiles();
}

void AnswerPage::importRecentXlsx()
{
    if (!document->properties.allowExcelImport)
        return;
    // The path comes from the data that fillRecentActions() put on the triggering action. A direct
    // call has no sender, so the method then returns without doing anything.
    auto* act = qobject_cast<QAction*>(sender());
    if (!act)
        return;
    const QString path = act->data().toString();
    // The file may have gone since the menu was filled. The entry is then dropped from the
    // settings first and the menu refilled from them after.
    if (!QFileInfo::exists(path)) {
        showInformationBox(this, missingFileText(path));
        removeRecent(QLatin1String(kRecentXlsxFiles), path);
        updateRecentXlsxFiles();
        return;
    }
    const auto& wizard = KS::AnswerPageServices::current().runExcelImportWizard;
    if (!wizard) {
        showErrorBox(this, tr("Import from Excel is not available."));
        return;
    }
    wizard(path, *document, this);
    addRecentFile(QLatin1String(kRecentXlsxFiles), path);
}

} // namespace KSUI
