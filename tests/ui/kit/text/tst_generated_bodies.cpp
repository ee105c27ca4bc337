// Generated bodies, in every spelling a quick look may read otherwise than Qt:
// what the look before reading lets through untouched has a Qt reading within
// the bound, and every body is shown, with its text, on every road.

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
