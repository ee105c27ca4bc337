// Generated bodies, in every spelling a quick look may read otherwise than Qt:
// what the look before reading lets through untouched has a Qt reading within
// the bound, every body is shown, with its text, on every road, and the height
// the bound counts is never below what Qt lays the bounded document out to.

#include "core/ui/text/bounded_edit.h"
#include "core/ui/text/html_cost.h"
#include "core/ui/text/layout_bound.h"
#include "support/html_bodies.h"
#include "support/returns_within.h"
#include "ui/kit/text/safe_html.h"
#include "ui/kit/widgets/extended_label.h"

#include <QTest>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextOption>

#include <utility>

namespace {

// The height Qt lays its own reading of a body out to at the narrowest width,
// when the bound keeps that reading as it is; below zero when it does not.
qreal heightOfKeptReading(const QString& body)
{
    QTextDocument document;
    document.setHtml(body);
    const QString before = document.toHtml();
    KSUI::boundLayout(document);
    if (document.toHtml() != before)
        return -1;
    document.setTextWidth(300);
    return document.size().height();
}

enum class Road
{
    ChatLabel,
    RawEdit,
    BoundedString
};

struct RoadShown
{
    qreal height = -1;
    int widgetHeight = -1;
    QString text;
};

RoadShown shownOn(Road road, const QString& body)
{
    RoadShown shown;
    QTextEdit* edit = nullptr;
    KSUI::ExtendedLabel label;
    QTextEdit raw;
    if (road == Road::RawEdit) {
        // Error details, the message editor and cell comments take raw HTML.
        raw.resize(600, 200);
        KSUI::setBoundedHtml(&raw, body);
        edit = &raw;
    } else {
        label.resize(600, 40);
        if (road == Road::ChatLabel)
            KSUI::setSafeRichText(&label, body);
        else
            label.setHtml(KSUI::layoutBoundedHtml(body));
        edit = &label;
    }
    edit->show();
    if (!QTest::qWaitForWindowExposed(edit))
        return shown;
    shown.height = edit->document()->size().height();
    shown.widgetHeight = edit->height();
    shown.text = edit->document()->toPlainText();
    return shown;
}

} // namespace

class TestGeneratedBodies : public QObject
{
    Q_OBJECT
private slots:
    // Read by Qt, bounded, then laid out at the width the bound counts at and
    // wrapped as the labels wrap: never higher than counted, never negative.
    void heightWithinEstimate_data() { shownOnEveryRoad_data(); }
    void heightWithinEstimate()
    {
        QFETCH(QString, body);
        // What no road reads as HTML is not read here either.
        if (KSUI::scanHtmlCost(body).unreadable)
            return;
        const KSTest::ReturnsWithin guard(QByteArray(QTest::currentDataTag()) + " bounded and laid out",
                                          std::chrono::seconds(60));
        QTextDocument document;
        document.setHtml(body);
        const double estimate = KSUI::boundLayout(document);
        QTextOption option = document.defaultTextOption();
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        document.setDefaultTextOption(option);
        document.setTextWidth(KSUI::LayoutBound::kEstimateWidth);
        const qreal height = document.size().height();
        QVERIFY2(height > 0, qPrintable(QString::number(height)));
        if (estimate >= 0) {
            QVERIFY2(height <= estimate, qPrintable(QStringLiteral("%1 > %2").arg(height).arg(estimate)));
            QVERIFY(estimate <= KSUI::LayoutBound::kMaxHeight);
        }
        QVERIFY(document.toPlainText().contains(KSTest::bodyMarker()));
    }

    void shownOnEveryRoad_data()
    {
        QTest::addColumn<QString>("body");
        for (const KSTest::GeneratedBody& body : KSTest::generatedBodies())
            QTest::newRow(body.name.constData()) << body.html;
    }
    void shownOnEveryRoad()
    {
        QFETCH(QString, body);
        const QByteArray row = QTest::currentDataTag();
        if (KSUI::scanHtmlCost(body).cheap) {
            const KSTest::ReturnsWithin guard(row + " read by Qt");
            const qreal height = heightOfKeptReading(body);
            QVERIFY(height > 0);
            QVERIFY(height <= KSUI::LayoutBound::kMaxHeight);
        }
        const std::pair<Road, const char*> roads[] = {{Road::ChatLabel, " in the chat label"},
                                                      {Road::RawEdit, " in a raw edit"},
                                                      {Road::BoundedString, " as bounded HTML"}};
        for (const auto& road : roads) {
            const KSTest::ReturnsWithin guard(row + road.second, std::chrono::seconds(60));
            const RoadShown shown = shownOn(road.first, body);
            QVERIFY2(shown.height > 0 && shown.widgetHeight > 0, road.second);
            QVERIFY2(shown.height < 1 << 23, road.second);
            QVERIFY2(shown.text.contains(KSTest::bodyMarker()), road.second);
        }
    }
};

QTEST_MAIN(TestGeneratedBodies)
#include "tst_generated_bodies.moc"
