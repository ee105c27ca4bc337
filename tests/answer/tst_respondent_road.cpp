// The respondent's road under a real X server, as a new user walks it after
// scripts/run: the bundled sample opens in the program's window, questions of
// each kind are answered with the keyboard and the mouse, the answers are saved,
// the window is closed and the file opened again, the sheet is printed to PDF
// and the answers are sent to the stand-in of the sample's web component. Each
// step leaves a picture of the screen under <build>/screenshots/road/. Offscreen
// runs skip (label xvfb).
#include "answer/answer.h"
#include "answer/dialogs/constraint_errors_dialog.h"
#include "answer/page/answer_page.h"
#include "app/ks_application.h"
#include "app/shell/ks_main_window.h"
#include "app/startup.h"
#include "core/localization/localization.h"
#include "core/number/units.h"
#include "core/ui/error_box.h"
#include "office/office.h"
#include "qst/package/qst_document.h"
#include "sheet/formula/function_registry.h"
#include "sheet/workbook/sheet.h"
#include "sheet/workbook/workbook.h"
#include "support/answer_start.h"
#include "support/qst_package.h"
#include "support/standin_script.h"
#include "support/standin_server.h"
#include "support/widget_env.h"
#include "ui/sheetview/editors/inplace_editors.h"
#include "ui/sheetview/painting/cell_control_metrics.h"
#include "ui/sheetview/print/dlg_print.h"
#include "ui/sheetview/sheet_pane.h"
#include "ui/sheetview/sheet_view.h"
#include "ui/sheetview/sheetview.h"
#include "ui/sheetview/workbook_view.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCalendarWidget>
#include <QComboBox>
#include <QFileDialog>
#include <QMessageBox>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QToolBar>
#include <QtTest>

namespace {
const QString kSample = QStringLiteral(KS_SAMPLE_QSTX);

// What the screen shows of every window up: the program's and the boxes or
// pop-ups in front of it.
bool screenshot(const QString& name)
{
    QRect area;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->isVisible() || window->size().isEmpty())
            continue;
        window->repaint();
        area |= window->frameGeometry();
    }
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen || area.isEmpty())
        return false;
    area &= screen->geometry();
    const QDir dir(qEnvironmentVariable("KS_TEST_BUILD_DIR", QDir::tempPath()) +
                   QStringLiteral("/screenshots/road"));
    if (!dir.mkpath(QStringLiteral(".")))
        return false;
    const QPixmap shot = screen->grabWindow(0, area.x(), area.y(), area.width(), area.height());
    return shot.save(dir.absoluteFilePath(name + QStringLiteral(".png")));
}

// The package carried by a new-mode record's data document.
QByteArray packageOf(const KSTest::ReceivedRequest& request)
{
    const QString document = request.fields.value(1);
    const int start = document.indexOf("<Data>") + 6;
    return QByteArray::fromBase64(document.mid(start, document.indexOf("</Data>") - start).toLatin1());
}
} // namespace

class TestRespondentRoad : public QObject
{
    Q_OBJECT

    // Opens the file as the command line does, in a new window of the program.
    KsMainWindow* openWindow(const QString& path)
    {
        KS::KsApplication* app = KS::KsApplication::instance();
        auto* window = new KsMainWindow;
        app->registerWindow(window);
        window->move(20, 20);
        window->resize(1280, 860);
        app->openTarget(window, path);
        window->show();
        // No window manager runs here to activate the window as a desktop does:
        // without it the program is inactive and its pop-ups close at once.
        window->activateWindow();
        if (!QTest::qWaitForWindowExposed(window) || !QTest::qWaitForWindowActive(window))
            return nullptr;
        return window;
    }

    KSUI::AnswerPage* pageOf(KsMainWindow* window) const
    {
        return window ? dynamic_cast<KSUI::AnswerPage*>(window->answerPage()) : nullptr;
    }

    KS::CSheetView* gridOf(KSUI::AnswerPage* page) const
    {
        auto* frame = page ? dynamic_cast<KS::CWorkbookView*>(page->view()) : nullptr;
        return frame ? frame->sheetView() : nullptr;
    }

    const KS::CellPaintRecord* recordOf(KS::CSheetView* grid, int column, int row) const
    {
        for (const KS::SheetPane& pane : grid->panes()) {
            if (const KS::CellPaintRecord* record = pane.findCell(column, row))
                return record;
        }
        return nullptr;
    }

    // Types text into a cell of the active sheet, as a user does: the first
    // character opens the editor, Return closes it.
    bool type(KS::CSheetView* grid, int column, int row, const QString& text)
    {
        QTest::mouseClick(grid, Qt::LeftButton, Qt::NoModifier,
                          recordOf(grid, column, row)->cellRect.center());
        if (grid->isEditorOpen())
            return false;
        QTest::keyClicks(grid, text.left(1));
        if (!grid->editorWidget())
            return false;
        QTest::keyClicks(grid->editorWidget(), text.mid(1));
        QTest::keyClick(grid->editorWidget(), Qt::Key_Return);
        return !grid->isEditorOpen();
    }

    static QString textAt(KS::CWorkbook* workbook, int sheet, int column, int row)
    {
        return workbook->sheet(sheet)->cell(column, row).value().text();
    }

    // The cell's text as the grid shows it.
    static QString shownAt(KS::CWorkbook* workbook, int sheet, int column, int row)
    {
        QColor colour;
        return KS::Cell{workbook->sheet(sheet), quint32(row) << 12 | quint32(column)}.formattedText(colour);
    }

    static double numberAt(KS::CWorkbook* workbook, int sheet, int column, int row)
    {
        return workbook->sheet(sheet)->cell(column, row).value().number();
    }

private slots:
    void initTestCase()
    {
        if (qEnvironmentVariableIsEmpty("KS_XVFB"))
            QSKIP("needs the virtual X server run (label xvfb)");
        QVERIFY(KS::CLocalization::instance().setLanguageExact("en"));
        QVERIFY(m_files.isValid() && m_temp.isValid());
        // The temporary folder moves away from the user's files, so that the
        // sample's copy is saved in place rather than through Save As.
        qputenv("TMPDIR", QFile::encodeName(m_temp.path()));
        m_path = m_files.filePath(QStringLiteral("sample.qstx"));
        QVERIFY(QFile::copy(kSample, m_path));
        QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner);
        // The sample's web component, as scripts/run serves it, on a port of
        // its own: the sample's fixed one may be held by another run.
        KSTest::StandInScript script;
        QString error;
        QVERIFY2(script.load(QFileInfo(kSample).dir().filePath(QStringLiteral("sample.standin")), &error),
                 qPrintable(error));
        KSTest::StandInServer::Options options;
        script.applyOptions(&options);
        m_server = std::make_unique<KSTest::StandInServer>(options);
        script.applyTo(*m_server);
        QVERIFY2(m_server->start(&error), qPrintable(error));
    }

    void cleanupTestCase()
    {
        // After a failed step: a question about unsaved answers is answered No.
        KSTest::ModalAnswerer no([](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            if (box && box->button(QMessageBox::No))
                box->button(QMessageBox::No)->click();
            else
                modal->close();
        });
        const QList<KsMainWindow*> windows = KS::KsApplication::instance()->windows();
        for (KsMainWindow* window : windows)
            window->close();
        QTRY_VERIFY(KS::KsApplication::instance()->windows().isEmpty());
    }

    void answerSaveReopenPrintSend()
    {
        KS::KsApplication* app = KS::KsApplication::instance();
        QElapsedTimer clock;
        clock.start();

        // 1. The sample opens in the program's window.
        KsMainWindow* window = openWindow(m_path);
        QVERIFY(window);
        QCOMPARE(window->currentPageType(), int(KsMainWindow::Answer));
        KSUI::AnswerPage* page = pageOf(window);
        QVERIFY(page);
        QCOMPARE(page->openedQstPath(), m_path);
        KS::CSheetView* grid = gridOf(page);
        QVERIFY(grid);
        KS::CWorkbook* workbook = page->qst().workbook();
        QCOMPARE(workbook->activeSheetIndex(), 0);
        QVERIFY(page->action(KSUI::AnswerPage::ActSend)->isEnabled());
        QVERIFY(screenshot(QStringLiteral("01_sample_opened")));

        // 2. A text, a choice in a list, a day in the calendar, a time typed,
        // a radio item and a check box on the first sheet.
        QVERIFY(type(grid, 2, 3, QStringLiteral("Ann Lee")));
        QCOMPARE(textAt(workbook, 0, 2, 3), QStringLiteral("Ann Lee"));

        QTest::mouseClick(grid, Qt::LeftButton, Qt::NoModifier, recordOf(grid, 2, 4)->cellRect.center());
        QTest::keyClick(grid, Qt::Key_Down, Qt::AltModifier);
        KS::CInplaceCombo* combo = grid->comboEditor();
        QVERIFY(combo && grid->currentEditor() == combo);
        QTRY_VERIFY(combo->view()->isVisible());
        QVERIFY(screenshot(QStringLiteral("02_country_list")));
        const int belgique = combo->findText(QStringLiteral("Belgique"));
        QVERIFY(belgique >= 0);
        QAbstractItemView* list = combo->view();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                          list->visualRect(list->model()->index(belgique, 0)).center());
        QTRY_VERIFY(!grid->isEditorOpen());
        QCOMPARE(textAt(workbook, 0, 2, 4), QStringLiteral("Belgique"));

        QTest::mouseClick(grid, Qt::LeftButton, Qt::NoModifier, recordOf(grid, 2, 5)->cellRect.center());
        QTest::keyClick(grid, Qt::Key_F2);
        KS::CInplaceDate* date = grid->dateEditor();
        QVERIFY(date && grid->currentEditor() == date);
        QCalendarWidget* calendar = date->calendarWidget();
        QTRY_VERIFY(calendar && calendar->isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(calendar->window()));
        QVERIFY(screenshot(QStringLiteral("03_birth_date_calendar")));
        // The 15th appears once in any month's page of the calendar.
        auto* days = calendar->findChild<QTableView*>();
        QVERIFY(days);
        QModelIndex fifteenth;
        for (int r = 0; r < days->model()->rowCount() && !fifteenth.isValid(); ++r) {
            for (int c = 0; c < days->model()->columnCount(); ++c) {
                const QModelIndex index = days->model()->index(r, c);
                if (index.data().toString() == QLatin1String("15") && days->visualRect(index).isValid()) {
                    fifteenth = index;
                    break;
                }
            }
        }
        QVERIFY(fifteenth.isValid());
        const QDate shownMonth(calendar->yearShown(), calendar->monthShown(), 15);
        QTest::mouseClick(days->viewport(), Qt::LeftButton, Qt::NoModifier,
                          days->visualRect(fifteenth).center());
        QTRY_VERIFY(!grid->isEditorOpen());
        QCOMPARE(numberAt(workbook, 0, 2, 5), double(QDate(1899, 12, 30).daysTo(shownMonth)));

        QTest::mouseClick(grid, Qt::LeftButton, Qt::NoModifier, recordOf(grid, 2, 6)->cellRect.center());
        QTest::keyClicks(grid, QStringLiteral("0"));
        QVERIFY(grid->timeEditor() && grid->currentEditor() == grid->timeEditor());
        QTest::keyClicks(grid->editorWidget(), QStringLiteral("930"));
        QTest::keyClick(grid->editorWidget(), Qt::Key_Return);
        QVERIFY(!grid->isEditorOpen());
        QCOMPARE(qRound64(numberAt(workbook, 0, 2, 6) * 86400.0), qint64(9 * 3600 + 30 * 60));

        const KS::CellPaintRecord* radio = recordOf(grid, 2, 7);
        QVERIFY(radio && radio->items.size() == 10);
        QTest::mouseClick(grid, Qt::LeftButton, Qt::NoModifier, radio->items[6].center());
        QCOMPARE(shownAt(workbook, 0, 2, 7), QStringLiteral("4"));

        const KS::CellPaintRecord* agree = recordOf(grid, 2, 9);
        QVERIFY(agree && !agree->items.empty());
        QTest::mouseClick(grid, Qt::LeftButton, Qt::NoModifier, agree->items[0].center());
        QVERIFY(workbook->sheet(0)->cell(2, 9).value().boolean());
        QVERIFY(screenshot(QStringLiteral("04_questionnaire_answered")));

        // 3. The second sheet: a city from the list, a score typed, a place in the
        // growable list; its chart is drawn beside them.
        page->view()->activateNextTab();
        QCOMPARE(workbook->activeSheetIndex(), 1);
        QTest::mouseClick(grid, Qt::LeftButton, Qt::NoModifier, recordOf(grid, 2, 3)->cellRect.center());
        QTest::keyClick(grid, Qt::Key_Down, Qt::AltModifier);
        QTRY_VERIFY(combo->view()->isVisible());
        const int geneva = combo->findText(QStringLiteral("Geneva"));
        QVERIFY(geneva >= 0);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                          list->visualRect(list->model()->index(geneva, 0)).center());
        QTRY_VERIFY(!grid->isEditorOpen());
        QCOMPARE(textAt(workbook, 1, 2, 3), QStringLiteral("Geneva"));
        // The score is a scroll bar in its cell: its right arrow, clicked eight times.
        for (int click = 0; click < 8; ++click) {
            const KS::CellPaintRecord* score = recordOf(grid, 2, 4);
            QVERIFY(score && score->scrollBar);
            QTest::mouseClick(grid, Qt::LeftButton, Qt::NoModifier, score->scrollBar->secondButton.center());
        }
        QCOMPARE(numberAt(workbook, 1, 2, 4), 8.0);
        QVERIFY(type(grid, 1, 8, QStringLiteral("Louvre")));
        QCOMPARE(textAt(workbook, 1, 1, 8), QStringLiteral("Louvre"));
        // The list opens with two lines, and a filled list wants each of them.
        QVERIFY(type(grid, 1, 9, QStringLiteral("Atomium")));
        QCOMPARE(textAt(workbook, 1, 1, 9), QStringLiteral("Atomium"));
        QVERIFY(screenshot(QStringLiteral("05_survey_answered")));

        // 4. Saved in place, without a question.
        QStringList shown;
        auto answerer = std::make_unique<KSTest::ModalAnswerer>([&shown](QWidget* modal) {
            if (auto* error = qobject_cast<KSUI::ErrorBox*>(modal))
                shown << error->text();
            else if (auto* box = qobject_cast<QMessageBox*>(modal))
                shown << box->text();
            else
                shown << QStringLiteral("[%1]").arg(modal->metaObject()->className());
            modal->close();
        });
        page->action(KSUI::AnswerPage::ActSave)->trigger();
        QVERIFY2(shown.isEmpty(), qPrintable(shown.join('|')));
        QVERIFY(!page->qst().isModified());
        QVERIFY(!page->action(KSUI::AnswerPage::ActSave)->isEnabled() || page->toolBarWidget()->isEnabled());
        QVERIFY(screenshot(QStringLiteral("06_saved")));

        // 5. The window closes without a question, its lock goes with it.
        window->close();
        QTRY_VERIFY(app->windows().isEmpty());
        QVERIFY2(shown.isEmpty(), qPrintable(shown.join('|')));
        QVERIFY(!QFile::exists(m_path + QStringLiteral(".lck")));

        // 6. Opened again: every answer is there.
        window = openWindow(m_path);
        QVERIFY(window);
        page = pageOf(window);
        QVERIFY(page);
        QCOMPARE(page->openedQstPath(), m_path);
        grid = gridOf(page);
        QVERIFY(grid);
        workbook = page->qst().workbook();
        QCOMPARE(textAt(workbook, 0, 2, 3), QStringLiteral("Ann Lee"));
        QCOMPARE(textAt(workbook, 0, 2, 4), QStringLiteral("Belgique"));
        QCOMPARE(numberAt(workbook, 0, 2, 5), double(QDate(1899, 12, 30).daysTo(shownMonth)));
        QCOMPARE(qRound64(numberAt(workbook, 0, 2, 6) * 86400.0), qint64(9 * 3600 + 30 * 60));
        QCOMPARE(shownAt(workbook, 0, 2, 7), QStringLiteral("4"));
        QVERIFY(workbook->sheet(0)->cell(2, 9).value().boolean());
        QCOMPARE(textAt(workbook, 1, 2, 3), QStringLiteral("Geneva"));
        QCOMPARE(numberAt(workbook, 1, 2, 4), 8.0);
        QCOMPARE(textAt(workbook, 1, 1, 8), QStringLiteral("Louvre"));
        QCOMPARE(textAt(workbook, 1, 1, 9), QStringLiteral("Atomium"));
        QVERIFY(screenshot(QStringLiteral("07_reopened")));

        // 7. The Survey sheet, where the respondent left, printed to a PDF file:
        // the print box, then the file box.
        QCOMPARE(workbook->activeSheetIndex(), 1);
        // The file box proposes the package's name and folder; the user keeps them.
        const QString pdf = m_files.filePath(QStringLiteral("sample.pdf"));
        answerer.reset();
        QStringList boxes;
        QStringList notices;
        auto printing = std::make_unique<KSTest::ModalAnswerer>([&](QWidget* modal) {
            QVERIFY(QTest::qWaitForWindowExposed(modal));
            if (auto* notice = qobject_cast<QMessageBox*>(modal)) {
                notices << notice->text();
                notice->accept();
                return;
            }
            boxes << modal->windowTitle();
            if (auto* print = qobject_cast<DlgPrint*>(modal)) {
                auto* printer = print->findChild<QComboBox*>(QStringLiteral("cboPrinter"));
                if (printer)
                    printer->setCurrentIndex(0);
                QVERIFY(screenshot(QStringLiteral("08_print_box")));
                auto* go = print->findChild<QPushButton*>(QStringLiteral("btnPrint"));
                if (go)
                    QTest::mouseClick(go, Qt::LeftButton);
                else
                    print->reject();
            } else if (auto* files = qobject_cast<QFileDialog*>(modal)) {
                QVERIFY(screenshot(QStringLiteral("09_pdf_file_box")));
                QCOMPARE(files->selectedFiles(), QStringList{pdf});
                QMetaObject::invokeMethod(files, "accept", Qt::QueuedConnection);
            } else {
                boxes << QStringLiteral("[%1]").arg(modal->metaObject()->className());
                modal->close();
            }
        });
        page->action(KSUI::AnswerPage::ActPrint)->trigger();
        QCOMPARE(boxes.size(), 2);
        QVERIFY(QFileInfo(pdf).size() > 0);
        // A file written without a printer's sign is said to be saved.
        QCOMPARE(notices, QStringList{QStringLiteral("The PDF file \"sample.pdf\" has been saved.")});
        QProcess render;
        render.start(
            QStringLiteral("pdftoppm"),
            {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"), QStringLiteral("-f"),
             QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-singlefile"),
             pdf,
             qEnvironmentVariable("KS_TEST_BUILD_DIR") + QStringLiteral("/screenshots/road/10_printed_pdf")});
        QVERIFY(render.waitForFinished(30000));
        QCOMPARE(render.exitCode(), 0);

        // One answerer at a time: left alive, the printing one would take the
        // sending road's box whenever its timer came first.
        printing.reset();

        // 8. Sent to the sample's web component: one record holding the answers.
        page->qst().serverInfo.urlPublication = m_server->url();
        page->commentEditor()->setPlainText(QStringLiteral("Sent on the road"));
        shown.clear();
        KSTest::ModalAnswerer sending([&shown](QWidget* modal) {
            if (qobject_cast<QProgressDialog*>(modal))
                return;
            QVERIFY(QTest::qWaitForWindowExposed(modal));
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                shown << box->text();
                QVERIFY(screenshot(QStringLiteral("11_sent_box")));
                box->accept();
            } else if (auto* error = qobject_cast<KSUI::ErrorBox*>(modal)) {
                shown << error->text();
                error->accept();
            } else if (auto* c = qobject_cast<KS::CDlgConstraintErrors*>(modal)) {
                QVERIFY(screenshot(QStringLiteral("11_constraints_box")));
                for (const auto& e : c->entries())
                    shown << e.sheetName + ": " + e.message;
                c->reject();
            } else {
                shown << QStringLiteral("[%1]").arg(modal->metaObject()->className());
                modal->close();
            }
        });
        QSignalSpy sent(page, &KSUI::AnswerPageBase::answerSent);
        page->action(KSUI::AnswerPage::ActSend)->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(!shown.isEmpty(), 20000);
        QCOMPARE(shown, QStringList{QStringLiteral("Successful transmission.")});
        QCOMPARE(sent.count(), 1);
        // Sent without an account, the answers are done with: the window closes
        // and gives its file back.
        QTRY_VERIFY(app->windows().isEmpty());
        QVERIFY(!QFile::exists(m_path + QStringLiteral(".lck")));
        const QList<KSTest::ReceivedRequest> posted = m_server->requestsOf(10);
        QCOMPARE(posted.size(), 1);
        QCOMPARE(posted.first().alias, QStringLiteral("sample"));
        KS::CQst received;
        QString error;
        QCOMPARE(received.loadFromData(packageOf(posted.first()), error), 0);
        QCOMPARE(received.workbook()->sheet(0)->cell(2, 3).value().text(), QStringLiteral("Ann Lee"));
        QCOMPARE(received.workbook()->sheet(1)->cell(1, 8).value().text(), QStringLiteral("Louvre"));
        QCOMPARE(received.comment, QStringLiteral("Sent on the road"));
        QVERIFY2(clock.elapsed() < 60000, qPrintable(QString::number(clock.elapsed())));
    }

private:
    QTemporaryDir m_files;
    QTemporaryDir m_temp;
    QString m_path;
    std::unique_ptr<KSTest::StandInServer> m_server;
};

KS_TEST_CUSTOM_MAIN
{
    // The program's own start (src/main.cpp), in a home of the test's own.
    return KSTest::execWithAnswerPage<TestRespondentRoad>(argc, argv, KSTest::AnswerLook::Styled);
}

#include "tst_respondent_road.moc"
