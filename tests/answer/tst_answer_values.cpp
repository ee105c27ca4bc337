// Typing answers in the page's grid under the test's POSIX locale (LANG=C.UTF-8):
// a refused value abandoned with Escape gives the tool bar back, and dates and
// times read back what their own editors write.
#include "answer/page/answer_page.h"
#include "answer/page/answer_page_services.h"
#include "core/localization/localization.h"
#include "core/ui/error_box.h"
#include "qst/package/qst_document.h"
#include "sheet/workbook/sheet.h"
#include "sheet/workbook/workbook.h"
#include "support/qst_package.h"
#include "support/widget_env.h"
#include "ui/sheetview/editors/inplace_editors.h"
#include "ui/sheetview/sheet_view.h"
#include "ui/sheetview/sheetview.h"
#include "ui/sheetview/workbook_view.h"

#include <QCalendarWidget>
#include <QLineEdit>
#include <QMessageBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolBar>
#include <QtTest>

using KS::CSheetView;
using KSTest::QstPackage;

namespace {

// Row 2: A an amount from 0 to 100,000, B a date, C a time of day.
QString writePackage(const QString& path)
{
    QstPackage package;
    package.props("version=\"8\" ppi=\"96\"")
        .serverInfo("csntId=\"1A\" qsntId=\"3E8\"", "<repo>R1</repo><ConsoAddr>conso@example.org</ConsoAddr>")
        .sheets({"Data"})
        .components("<c t=\"e\" h=\"Amount\"><constraint type=\"1\" min=\"0\" max=\"100000\"/></c>"
                    "<c t=\"d\" h=\"Day\"/><c t=\"t\" h=\"Hour\"/>")
        .sheet(0, "<rows><r r=\"2\"><c c=\"1\" q=\"0\"/><c c=\"2\" q=\"1\"/><c c=\"3\" q=\"2\"/></r></rows>");
    if (!package.write(path))
        return QString();
    KS::CQst document;
    QString error;
    if (document.load(path, error) != 0 || document.save(path) != 0)
        return QString();
    return path;
}

// Every box that comes up, by its text, answered with OK.
struct Boxes
{
    QStringList shown;
    KSTest::ModalAnswerer answerer{[this](QWidget* modal) {
        if (auto* error = qobject_cast<KSUI::ErrorBox*>(modal))
            shown << error->text();
        else if (auto* box = qobject_cast<QMessageBox*>(modal))
            shown << box->text();
        modal->close();
    }};
};

} // namespace

class TestAnswerValues : public QObject
{
    Q_OBJECT

    struct Page
    {
        explicit Page(const QString& path)
        {
            page.resize(1000, 700);
            page.show();
            page.openPath(path, false, false);
            sheet = page.qst().workbook()->sheet(0);
            auto* frame = dynamic_cast<KS::CWorkbookView*>(page.view());
            view = frame ? frame->sheetView() : nullptr;
        }
        void key(int key, const QString& text = QString())
        {
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
            QWidget* target = view->editorWidget() ? view->editorWidget() : view;
            QApplication::sendEvent(target, &press);
        }
        KS::Cell cell(int column, int row) const
        {
            return KS::Cell{sheet, quint32(row) << 12 | quint32(column)};
        }
        QString shown(int column, int row) const
        {
            QColor colour;
            return cell(column, row).formattedText(colour);
        }

        KSUI::AnswerPage page;
        KS::CSheet* sheet = nullptr;
        CSheetView* view = nullptr;
    };

private slots:
    void initTestCase()
    {
        QVERIFY(KS::CLocalization::instance().setLanguageExact("en"));
        // The page shows the real grid, as in the program.
        KS::installSheetView();
        QVERIFY(m_temp.isValid());
        qputenv("TMPDIR", QFile::encodeName(m_temp.path()));
        QCOMPARE(QLocale::system().name(), QStringLiteral("C"));
    }

    void init()
    {
        m_env = std::make_unique<KSTest::WidgetEnv>();
        KS::AnswerPageServices::install(KS::AnswerPageServices());
    }

    void cleanup() { m_env.reset(); }

    void refusedValueThenEscapeGivesTheToolBarBack()
    {
        Page p(writePackage(m_temp.filePath("refused.qstx")));
        QVERIFY(p.view);
        QVERIFY(p.page.toolBarWidget()->isEnabled());
        QVERIFY(p.view->goToCell(1, 2));
        Boxes boxes;
        p.key(Qt::Key_Minus, "-");
        QVERIFY(p.view->isEditorOpen());
        QVERIFY(!p.page.toolBarWidget()->isEnabled());
        QTest::keyClicks(p.view->editorWidget(), "5");
        p.key(Qt::Key_Return);
        QCOMPARE(boxes.shown, QStringList{"The value must be between 0 and 100000."});
        QVERIFY(p.view->isEditorOpen());
        p.key(Qt::Key_Escape);
        QVERIFY(!p.view->isEditorOpen());
        QVERIFY(p.sheet->cell(1, 2).value().isEmpty());
        QVERIFY(p.page.toolBarWidget()->isEnabled());
        // A plain Escape without a refusal leaves it enabled as well.
        p.key(Qt::Key_7, "7");
        p.key(Qt::Key_Escape);
        QVERIFY(p.page.toolBarWidget()->isEnabled());
    }

    // What the date editor writes, picked in its calendar or typed, is read as that day.
    void dateEditorTextIsTakenAsTheDate()
    {
        Page p(writePackage(m_temp.filePath("date.qstx")));
        QVERIFY(p.view->goToCell(2, 2));
        Boxes boxes;
        // F2 opens the field with its calendar: a click on a day takes it.
        p.key(Qt::Key_F2);
        KS::CInplaceDate* date = p.view->dateEditor();
        QCOMPARE(p.view->currentEditor(), static_cast<KS::IInplaceEditInterface*>(date));
        QCalendarWidget* calendar = date->calendarWidget();
        QVERIFY(calendar && calendar->isVisible());
        calendar->setSelectedDate(QDate(2026, 12, 8));
        emit calendar->clicked(QDate(2026, 12, 8));
        QCOMPARE(boxes.shown, QStringList());
        QVERIFY(!p.view->isEditorOpen());
        QVERIFY(p.sheet->cell(2, 2).value().isNumber());
        QCOMPARE(p.sheet->cell(2, 2).value().number(), 46364.0);
        // Return opens the field on the cell's day; a day typed there is taken too.
        p.key(Qt::Key_Return);
        QVERIFY(p.view->isEditorOpen());
        QCOMPARE(date->date(), QDate(2026, 12, 8));
        date->setDate(QDate(2027, 1, 15));
        p.key(Qt::Key_Return);
        QCOMPARE(boxes.shown, QStringList());
        QVERIFY(!p.view->isEditorOpen());
        QCOMPARE(p.sheet->cell(2, 2).value().number(), 46402.0);
    }

    // The calendar of an empty cell opens on today: that day, clicked or taken
    // with Return, is the answer like any other day.
    void calendarOpeningDayIsTaken_data()
    {
        QTest::addColumn<bool>("click");
        QTest::newRow("click") << true;
        QTest::newRow("return") << false;
    }

    void calendarOpeningDayIsTaken()
    {
        QFETCH(bool, click);
        Page p(writePackage(m_temp.filePath("today.qstx")));
        QVERIFY(p.view->goToCell(2, 2));
        Boxes boxes;
        p.key(Qt::Key_F2);
        KS::CInplaceDate* date = p.view->dateEditor();
        QCalendarWidget* calendar = date->calendarWidget();
        QVERIFY(calendar && calendar->isVisible());
        const QDate today = QDate::currentDate();
        QCOMPARE(calendar->selectedDate(), today);
        auto* days = calendar->findChild<QTableView*>();
        QVERIFY(days);
        const QModelIndex current = days->currentIndex();
        QCOMPARE(current.data().toInt(), today.day());
        if (click)
            QTest::mouseClick(days->viewport(), Qt::LeftButton, Qt::NoModifier,
                              days->visualRect(current).center());
        else
            QTest::keyClick(days, Qt::Key_Return);
        QVERIFY(!calendar->isVisible());
        QCOMPARE(boxes.shown, QStringList());
        QVERIFY(!p.view->isEditorOpen());
        QVERIFY(p.sheet->cell(2, 2).value().isNumber());
        QCOMPARE(p.sheet->cell(2, 2).value().number(), double(QDate(1899, 12, 30).daysTo(today)));
    }

    // "0930" typed in a time cell is half past nine, to the second.
    void typedTimeHasNoClockSeconds()
    {
        Page p(writePackage(m_temp.filePath("time.qstx")));
        QVERIFY(p.view->goToCell(3, 2));
        Boxes boxes;
        // As a user does: the first digit opens the editor, the others follow.
        p.key(Qt::Key_0, "0");
        KS::CInplaceTime* time = p.view->timeEditor();
        QCOMPARE(p.view->currentEditor(), static_cast<KS::IInplaceEditInterface*>(time));
        QTest::keyClicks(time, "930");
        p.key(Qt::Key_Return);
        QCOMPARE(boxes.shown, QStringList());
        QVERIFY(p.sheet->cell(3, 2).value().isNumber());
        QCOMPARE(qRound64(p.sheet->cell(3, 2).value().number() * 86400.0), qint64(9 * 3600 + 30 * 60));
        const QString shown = p.shown(3, 2);
        QVERIFY2(shown.startsWith(QLatin1String("9:30:00")), qPrintable(shown));
        QVERIFY2(!shown.contains(QLatin1Char('t')), qPrintable(shown));
        QVERIFY(KSTest::saveScreenshot(&p.page, QStringLiteral("answer_page_time_typed")));
    }

private:
    QTemporaryDir m_temp;
    std::unique_ptr<KSTest::WidgetEnv> m_env;
};

QTEST_MAIN(TestAnswerValues)
#include "tst_answer_values.moc"
