// The bundled sample questionnaire: the committed file is what the builder
// makes today, laid out for streaming zip readers, and it loads.
#include "qst_test_document.h"

#include "qst/components/component_definition.h"
#include "qst/images/qst_image.h"
#include "qst/patterns/pattern_builder.h"
#include "sheet/chart/chart.h"
#include "sheet/condfmt/sheet_conditional_formats.h"
#include "support/zip_headers.h"

#include <QBuffer>
#include <QFile>
#include <QtTest>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

namespace {
QMap<QString, QByteArray> entries(const QByteArray& bytes)
{
    QMap<QString, QByteArray> result;
    QBuffer buffer;
    buffer.setData(bytes);
    QuaZip zip(&buffer);
    zip.setFileNameCodec("IBM 850");
    if (!zip.open(QuaZip::mdUnzip))
        return result;
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        QuaZipFile file(&zip);
        if (file.open(QIODevice::ReadOnly))
            result.insert(zip.getCurrentFileName(), file.readAll());
    }
    return result;
}
} // namespace

class TestSampleQuestionnaire : public QObject
{
    Q_OBJECT

private slots:
    void committedSampleIsCurrent()
    {
        QFile file(QStringLiteral(KS_SAMPLE_QSTX));
        QVERIFY2(file.open(QIODevice::ReadOnly),
                 "examples/sample.qstx is missing: run tools/sample_qstx/generate.sh");
        const QMap<QString, QByteArray> committed = entries(file.readAll());
        const QMap<QString, QByteArray> rebuilt = entries(KSTest::sampleQuestionnaire().bytes());
        QCOMPARE(committed.keys(), rebuilt.keys());
        for (auto it = rebuilt.cbegin(); it != rebuilt.cend(); ++it)
            QVERIFY2(committed.value(it.key()) == it.value(), qPrintable(it.key()));
    }

    // Sizes in every local header and no data descriptor, as the application
    // writes its zips: a streaming reader walks it from the start to the end.
    void committedSampleReadsAsAStream()
    {
        QFile file(QStringLiteral(KS_SAMPLE_QSTX));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QCOMPARE(KSTest::zipEntriesWithDataDescriptor(bytes), QStringList());
        QCOMPARE(KSTest::zipHeaderFaults(bytes), QStringList());
    }

    void sampleLoads()
    {
        LoggedQst doc;
        QString error;
        QCOMPARE(doc.qst.load(QStringLiteral(KS_SAMPLE_QSTX), error), 0);
        // The Site group holds three sites.
        QCOMPARE(doc.sheetNames(), (QStringList{"Questionnaire", "Survey", "Site1", "Site2", "Site3"}));
        QCOMPARE(int(doc.qst.components().size()), 16);
        KS::CSheet* sheet = doc.qst.workbook()->sheet(0);
        QCOMPARE(doc.qst.componentAt(sheet, 2, 3)->name(), QStringLiteral("Name"));
        QColor colour;
        QCOMPARE(sheet->cell(2, 12).formattedText(colour), QStringLiteral("1500.00"));
        QVERIFY(sheet->cell(2, 10).comment());
        QVERIFY(sheet->cell(2, 4).dataSource());
        QVERIFY(sheet->cell(2, 14).hyperlink());
        QVERIFY(sheet->cell(2, 10).validationConstraint());
        QVERIFY(!doc.qst.isPreviewMode());                      // answers and a publication to send to
        QVERIFY(sheet->conditionalFormats().hasRulesAt(2, 10)); // large amounts stand out
        QCOMPARE(doc.qst.workbook()->sheet(3)->cell(2, 1).value().text(), QStringLiteral("Site2"));
        QCOMPARE(int(doc.qst.workbook()->sheet(1)->charts().size()), 1);
        QVERIFY(doc.qst.workbook()->sheet(1)->charts().front()->isComplete());

        // The picture on the first sheet is a next-page button.
        QCOMPARE(int(sheet->pictures().size()), 1);
        KS::CBaseImage* button = sheet->pictures().front();
        QCOMPARE(KS::CQstImage::actionOfName(button->name()), int(KS::CQstImage::ActionNextPage));
        QCOMPARE(button->image().size(), QSize(32, 32));
        doc.qst.workbook()->setActiveSheet(sheet);
        button->clicked();
        QCOMPARE(doc.qst.workbook()->activeSheet(), doc.qst.workbook()->sheet(1));

        // The list of visits on the second sheet grows line by line.
        KS::CQstPatternBuilder* visits = doc.qst.findPattern("visits");
        QVERIFY(visits);
        QCOMPARE(visits->lineCount(), 2);
        QVERIFY(visits->addLine && visits->delLine && visits->allowEmpty);
        QCOMPARE(int(visits->key().components().size()), 1);
        QCOMPARE(visits->key().components().front()->name(), QStringLiteral("Place"));
        QCOMPARE(doc.qst.componentPatterns().value("Place"), QSet<QString>{"visits"});
        visits->insertLines(1, 1);
        QCOMPARE(visits->lineCount(), 3);
        // The cities and their scores sit beside the growing list, not under it:
        // a new line moves neither, and they stay side by side.
        KS::CSheet* survey = doc.qst.workbook()->sheet(1);
        QCOMPARE(survey->cell(4, 19).value().text(), QStringLiteral("Paris"));
        QCOMPARE(survey->cell(5, 19).value().number(), 7.0);
    }

    // What a first look at the sample shows: scroll bars on every sheet, titles
    // and the list's headers with room for their large font, an empty score,
    // and the chart over the cities' scores beside the growable list.
    void sampleShowsAtItsBest()
    {
        LoggedQst doc;
        QString error;
        QCOMPARE(doc.qst.load(QStringLiteral(KS_SAMPLE_QSTX), error), 0);
        KS::CWorkbook* book = doc.qst.workbook();
        for (int i = 0; i < book->sheetCount(); ++i)
            QCOMPARE(int(book->sheet(i)->scrollBars), 3);
        KS::CSheet* survey = book->sheet(1);
        // Title (A1, merged over A1:B1) and the list's headers (row 7) in 14 points.
        KS::CellRange title;
        QVERIFY(survey->store().mergedCells.findAt(KS::makeCellAddress(1, 1), title));
        QCOMPARE(KS::cellColumn(title.last), 2);
        QVERIFY(survey->rows().pixelSize(1) >= 32);
        QVERIFY(survey->rows().pixelSize(7) >= 32);
        QVERIFY(survey->cell(2, 4).value().isEmpty()); // the score
        QVERIFY(survey->cell(2, 5).value().text().isEmpty());
        // The chart's data lies outside the list's columns (A:B).
        KS::CChart* chart = survey->charts().front();
        QVERIFY(chart->isComplete());
        const KS::DrawingAnchor& anchor = chart->anchor();
        QCOMPARE(KS::cellColumn(anchor.from), 4);
        QCOMPARE(KS::cellRow(anchor.from), 3);
    }

    // Satisfaction (B7) is a radio group: its items come from the cell's list of
    // values, laid out in the component's five columns.
    void sampleRadioGroupHasItems()
    {
        LoggedQst doc;
        QString error;
        QCOMPARE(doc.qst.load(QStringLiteral(KS_SAMPLE_QSTX), error), 0);
        KS::CSheet* sheet = doc.qst.workbook()->sheet(0);
        QVERIFY(dynamic_cast<KS::CQstComponentRadioGroup*>(doc.qst.componentAt(sheet, 2, 7)));
        QCOMPARE(doc.qst.workbook()->radioGroupState(sheet, 2, 7), std::make_pair(5, 5));
        KS::RadioGroupItems items = doc.qst.workbook()->radioGroupItems(sheet, 2, 7);
        QCOMPARE(items.items, (QStringList{"1", "2", "3", "4", "5"}));
        QCOMPARE(items.columns, 5);
        QCOMPARE(items.selected, -1);
        sheet->setCellInput(QStringLiteral("4"), 2, 7);
        QCOMPARE(doc.qst.workbook()->radioGroupItems(sheet, 2, 7).selected, 3);
    }
};

QTEST_MAIN(TestSampleQuestionnaire)
#include "tst_sample_questionnaire.moc"
