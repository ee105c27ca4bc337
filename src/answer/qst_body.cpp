/*
 * Loads a questionnaire and shows its sheets as read-only tables, one tab per visible sheet.
 * openQuestionnaire loads into the widget's own document, and showSheets then rebuilds the tabs
 * from that document's workbook. installAnswerPageBody registers a factory through which the
 * answer page gets such a widget for a path.
 */
#include "answer/qst_body.h"

#include "app/shell_pages.h"
#include "core/log/logger.h"
#include "core/ui/message_box.h"
#include "qst/package/qst_document.h"
#include "qst/package/qst_reader.h"
#include "sheet/value/a1_reference.h"

#include <QHeaderView>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace KSUI {

QstBody::QstBody(QWidget* parent)
    : QWidget(parent), m_qst(std::make_unique<KS::CQst>()), m_tabs(new QTabWidget(this))
{
    m_qst->logFilePath = KS::logFilePath();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tabs);
}

// Defaulted here because the header only forward-declares CQst, and unique_ptr needs the complete
// type to delete it.
QstBody::~QstBody() = default;

int QstBody::openQuestionnaire(const QString& path)
{
    QString errorText;
    const int result = m_qst->load(path, errorText);
    // Runs after a failed load too, so the tabs match whatever the workbook holds now.
    showSheets();
    if (result != KS::LoadOk) {
        const QString text = result == KS::LoadServerInfoRefused && !errorText.isEmpty()
                                 ? errorText
                                 : KS::loadResultText(result, path);
        showErrorBox(this, text);
    }
    return result;
}

void QstBody::showSheets()
{
    while (m_tabs->count() > 0) {
        // removeTab only detaches the page, so it is deleted by hand.
        QWidget* page = m_tabs->widget(0);
        m_tabs->removeTab(0);
        delete page;
    }
    KS::CQstWorkbook* workbook = m_qst->workbook();
    for (int i = 0; i < workbook->sheetCount(); ++i) {
        KS::CSheet* sheet = workbook->sheet(i);
        if (sheet->isHidden())
            continue;
        const int rows = qMin(sheet->maxUsedRow(), kMaxShownRows);
        const int columns = qMin(sheet->maxUsedColumn(), kMaxShownColumns);
        // At least one row and column, so a sheet without used cells still gets a tab. Sheet cells
        // count from 1 and table cells from 0, hence the "- 1" below.
        auto* table = new QTableWidget(qMax(rows, 1), qMax(columns, 1));
        table->setEditTriggers(QAbstractItemView::NoEditTriggers);
        for (int c = 1; c <= columns; ++c) {
            table->setHorizontalHeaderItem(c - 1, new QTableWidgetItem(KS::columnLetters(c)));
            table->setColumnWidth(c - 1, sheet->columns().entry(c).size);
        }
        for (int r = 1; r <= rows; ++r) {
            for (int c = 1; c <= columns; ++c) {
                QColor colour;
                const QString text = sheet->cell(c, r).formattedText(colour);
                if (text.isEmpty())
                    continue;
                auto* item = new QTableWidgetItem(text);
                if (colour.isValid())
                    item->setForeground(colour);
                table->setItem(r - 1, c - 1, item);
            }
        }
        m_tabs->addTab(table, sheet->name());
    }
}

void installAnswerPageBody()
{
    AnswerPage::setBodyFactory([](AnswerPage* page, const QString& path) -> QWidget* {
        auto* body = new QstBody(page);
        // The result can be dropped: a failure has already been shown in a box.
        body->openQuestionnaire(path);
        return body;
    });
}

} // namespace KSUI
