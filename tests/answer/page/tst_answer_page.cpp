// The answer page: opening files and received packages under their rules (lock,
// recent list, preview), saving, the close question, the comment limit, the
// selection statistics setting, and the send and review roads against the
// stand-in.
#include "answer/dialogs/constraint_errors_dialog.h"
#include "answer/page/answer_page.h"
#include "answer/page/answer_page_services.h"
#include "answer/transport/address_validation.h"
#include "answer/transport/answer_sender.h"
#include "core/localization/localization.h"
#include "core/settings/settings.h"
#include "core/ui/error_box.h"
#include "protocol/session/session_manager.h"
#include "qst/package/qst_document.h"
#include "support/image_probes.h"
#include "support/python_peer.h"
#include "support/qst_package.h"
#include "support/standin_server.h"
#include "support/widget_env.h"
#include "ui/kit/dialogs/export_excel_dialog.h"
#include "ui/kit/text/rich_text_edit_dialog.h"
#include "ui/sheetview/sheet_pane.h"
#include "ui/sheetview/sheet_view.h"
#include "ui/sheetview/sheetview.h"
#include "ui/sheetview/workbook_view.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPrinter>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

using KSTest::QstPackage;
using KSTest::StandInServer;

using KSTest::inkIn;

namespace {

// Every modal window the page opens, by its text; message boxes answered with
// the next button of the script (No when the script is empty).
struct PageWitness
{
    // Each modal window that opens while the witness lives goes through this one handler, which
    // notes it in shown and closes it, so a test can compare the whole conversation in order. The
    // script is consumed from the front: with {Yes}, the first message box gets Yes and a second
    // one gets No.
    explicit PageWitness(QList<QMessageBox::StandardButton> script = {})
        : buttons(std::move(script)), answerer([this](QWidget* w) {
              // The order of the casts matters. A QFileDialog is also a QDialog, so the specific
              // kinds have to be tried before the plain QDialog branch at the end, which would
              // otherwise take them and note just a class name.
              if (auto* box = qobject_cast<QMessageBox*>(w)) {
                  shown << box->text();
                  // The choice is taken from the script even when the box turns out not to have
                  // that button. Such a box is accepted instead: one that offers OK alone gets No
                  // from an empty script, finds no button for it and is closed by accept().
                  const QMessageBox::StandardButton choice =
                      buttons.isEmpty() ? QMessageBox::No : buttons.takeFirst();
                  if (QAbstractButton* button = box->button(choice))
                      button->click();
                  else
                      box->accept();
              } else if (auto* error = qobject_cast<KSUI::ErrorBox*>(w)) {
                  shown << error->text();
                  error->accept();
              } else if (auto* dialog = qobject_cast<QFileDialog*>(w)) {
                  // Rejected, so every file choice made under this witness counts as cancelled by
                  // the user. A test that needs a file to be chosen installs a handler of its own,
                  // as exportOfAReceivedDocument does.
                  shown << "[file dialog]";
                  dialog->reject();
              } else if (auto* constraints = qobject_cast<KS::CDlgConstraintErrors*>(w)) {
                  // What the list says above its rows, when it says anything.
                  shown << "[constraints] " + (constraints->notice()->isVisibleTo(constraints)
                                                   ? constraints->notice()->text()
                                                   : QString());
                  constraints->reject();
              } else if (auto* rich = qobject_cast<KSUI::RichTextEditDialog*>(w)) {
                  // The editor is noted by its title and accepted, not rejected, so the step that
                  // opened it goes on with the text as it stands.
                  shown << "[" + rich->windowTitle() + "]";
                  rich->accept();
              } else if (auto* other = qobject_cast<QDialog*>(w)) {
                  // Other dialogs are told apart by their meta-object class name. sendRefusals
                  // counts on this form when it looks for "[CDlgEmailConfig]".
                  shown << "[" + QString(other->metaObject()->className()) + "]";
                  other->reject();
              }
          })
    {
    }
    // The answerer is declared last on purpose: its handler uses buttons and shown through this,
    // so both must be built before it and destroyed after it. Keep this order when adding members.
    QList<QMessageBox::StandardButton> buttons;
    QStringList shown;
    KSTest::ModalAnswerer answerer;
};

// Pixels of the sample chart's series colour (#2E75B6), give or take the
// antialiasing of the column edges.
int seriesPixels(const QImage& image)
{
    // Each channel may differ from the series colour by at most 11. Red 0x2E is 46, so values from
    // 35 to 57 pass; green and blue have to pass as well before the pixel counts.
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c(image.pixel(x, y));
            n += qAbs(c.red() - 0x2E) < 12 && qAbs(c.green() - 0x75) < 12 && qAbs(c.blue() - 0xB6) < 12 ? 1
                                                                                                        : 0;
        }
    }
    return n;
}

// Writes a two-sheet package with 42 in First!B2 and returns its path, or an empty string when
// writing, loading or saving fails. The version goes into props.xml, so a test can ask for an
// older document; 8 is the default.
QString writePackage(const QString& path, int version = 8)
{
    QstPackage package;
    package.sheets({"First", "Second"})
        .sheet(0, "<rows><r r=\"2\"><c c=\"2\"><v>42</v></c></r></rows>")
        .props(QStringLiteral("version=\"%1\" ppi=\"96\" AllowExcelExport=\"1\"").arg(version))
        .serverInfo("csntId=\"1A\" qsntId=\"3E8\"",
                    "<repo>R1</repo><ConsoAddr>conso@example.org</ConsoAddr>");
    if (!package.write(path))
        return QString();
    // A package without answers is a preview: saved once, it carries its answers part.
    KS::CQst document;
    // load and save both report success as 0, so any other result gives up. The document is saved
    // over the file it was loaded from, which leaves one file at path, now with its answers part.
    QString error;
    if (document.load(path, error) != 0 || document.save(path) != 0)
        return QString();
    return path;
}

// The sheets of a written XLSX and the value of First!B2, read back by openpyxl.
QString xlsxFacts(const QString& path)
{
    // The path travels as sys.argv[1] and not inside the script text, so no character in it needs
    // escaping for Python.
    const KSTest::PythonRun run =
        KSTest::runPython({"-c",
                           "import sys, openpyxl\n"
                           "wb = openpyxl.load_workbook(sys.argv[1])\n"
                           "print(','.join(wb.sheetnames), wb['First']['B2'].value)\n",
                           path});
    // print puts a space between its arguments, so the package of writePackage gives "First,Second
    // 42" once the line end is trimmed. A failure comes back as text too, so the comparison in the
    // test shows Python's own error output.
    return run.finished && run.exitCode == 0 ? run.out.trimmed() : "python failed: " + run.err;
}

// Gives the same package as bytes, for the tests that open it as a received document. The folder
// is a local that lives until the bytes are read and is then deleted with the file, so the page
// has nothing on disk to fall back on. Failure gives an empty array.
QByteArray packageBytes()
{
    QTemporaryDir dir;
    const QString path = writePackage(dir.filePath("p.qstx"));
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Qt Test runs initTestCase once, then init and cleanup around each test, and for the data-driven
// ones around each row. The folders m_dir and m_temp live as long as the object, so files of one
// test are still there in the next: tests use file names of their own, or remove and rewrite the
// file first.
class TestAnswerPage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The tests compare whole English sentences and button texts, so the language has to be
        // fixed before any page is built.
        QVERIFY(KS::CLocalization::instance().setLanguageExact("en"));
        // The build folder may itself lie in /tmp: the temporary folder is moved
        // beside the test's files, so that they are never taken for temporary ones.
        QVERIFY(m_temp.isValid());
        // On Unix QDir::tempPath() reads TMPDIR at each call, so setting it here moves every later
        // temporary folder, including the one in packageBytes. The comparison below proves that
        // the move took effect.
        qputenv("TMPDIR", QFile::encodeName(m_temp.path()));
        QCOMPARE(QDir::tempPath(), m_temp.path());
    }

    void init()
    {
        // The environment comes first, as what follows in the test works inside it. The default
        // services are then put back, because sendRefusals installs a wizard that refers to its
        // own local variables and must not be left in place for the next test.
        m_env = std::make_unique<KSTest::WidgetEnv>();
        KS::AnswerPageServices::install(KS::AnswerPageServices());
        QVERIFY(m_dir.isValid());
    }

    void cleanup()
    {
        // Qt Test calls cleanup after a failed check too, so a test that returns early cannot
        // leave its session to the next one. The logout runs while the widget environment still
        // exists.
        CSessionManager::instance()->logout();
        m_env.reset();
    }

    // What scripts/run opens without a file.
    void bundledSampleOpens()
    {
        const QString path = m_dir.filePath("sample.qstx");
        // QFile::copy does not overwrite, so a leftover file would make the copy fail. The test
        // works on a copy because opening puts a lock file beside the document.
        QFile::remove(path);
        QVERIFY(QFile::copy(QStringLiteral(KS_SAMPLE_QSTX), path));
        KSUI::AnswerPage page;
        // The spy has to exist before the open, since the caption signals are sent while the
        // document is being opened.
        QSignalSpy caption(&page, &KSUI::BasePage::captionUpdated);
        page.openPath(path, false, true);
        QCOMPARE(page.openedQstPath(), path);
        QVERIFY(page.hasLock());
        QVERIFY(QFile::exists(path + ".lck"));
        // It opens for answering: its answers go to the stand-in of scripts/run.
        QCOMPARE(page.caption(), QStringLiteral("sample"));
        QVERIFY(page.action(KSUI::AnswerPage::ActSend)->isEnabled());
        QVERIFY(caption.count() > 0);
        QVERIFY(page.view() && page.view()->widget()->isVisibleTo(&page));
        // The list is compared with exactly one entry, so the test also needs settings that hold
        // no remembered file at its start.
        QCOMPARE(KS::appSettings().value("recentFiles").toStringList(), QStringList{path});
        QCOMPARE(KS::appSettings().value("AnswerLastOpenDir").toString(), m_dir.path());
        QVERIFY(page.action(KSUI::AnswerPage::ActPrint)->isEnabled());
        QVERIFY(page.action(KSUI::AnswerPage::ActOpen)->isEnabled());
        QVERIFY(!page.action(KSUI::AnswerPage::ActUndo)->isEnabled());
        QVERIFY(!page.action(KSUI::AnswerPage::ActValidation)->isVisible());
        page.resize(1100, 650);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QVERIFY(KSTest::saveScreenshot(&page, QStringLiteral("answer_page_sample")));
        // Closing the page gives the lock back: both the page's own state and the .lck file on
        // disk are checked, as either could be left behind alone.
        page.close();
        QVERIFY(!page.hasLock());
        QVERIFY(!QFile::exists(path + ".lck"));
    }

    // The sheet titles are merged over A1:B1: their underline runs the whole
    // width, under B1 as under A1.
    void sampleTitlesAreUnderlinedAcross()
    {
        const QString path = m_dir.filePath("titles.qstx");
        QFile::remove(path);
        QVERIFY(QFile::copy(QStringLiteral(KS_SAMPLE_QSTX), path));
        KSUI::AnswerPage page;
        page.openPath(path, false, true);
        page.resize(1100, 650);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        auto* view = page.view()->widget()->findChild<KS::CSheetView*>();
        QVERIFY(view);
        for (int sheet = 0; sheet < 2; ++sheet) {
            // The sheet is changed in the workbook and not through the view, so the view needs
            // time to follow. QTRY_COMPARE runs the event loop until it does; grabbing at once
            // could photograph the previous sheet.
            page.qst().workbook()->setActiveSheetIndex(sheet);
            QTRY_COMPARE(view->activeSheet(), page.qst().workbook()->sheet(sheet));
            const KS::CellPaintRecord* a1 = nullptr;
            const KS::CellPaintRecord* b1 = nullptr;
            for (const KS::SheetPane& pane : view->panes()) {
                // findCell takes the column first, then the row, so (2, 1) is B1. A sheet may be
                // shown in several panes; the first one that has the cell wins and later panes do
                // not replace it.
                a1 = a1 ? a1 : pane.findCell(1, 1);
                b1 = b1 ? b1 : pane.findCell(2, 1);
            }
            QVERIFY(a1 && b1);
            // Cell rectangles are used directly as image coordinates, which holds while the grab
            // has one image pixel for each widget pixel. The conversion to RGB32 gives every pixel
            // one plain layout to compare.
            const QImage image = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
            // The title's border colour, a dark blue, within two pixels of the bottom edge.
            const auto underlined = [&image](int x, int bottom) {
                for (int y = bottom - 2; y <= bottom + 2; ++y) {
                    const QColor c(image.pixel(x, y));
                    if (c.blue() > 0x60 && c.red() < 0x40 && c.green() < 0x60)
                        return true;
                }
                return false;
            };
            // Both ends are tested at the same height, the bottom of A1, at 20 pixels inside the
            // left and right edges. The right end is whichever of the two rectangles reaches
            // further, so it does not matter whether the merge is recorded on A1 alone.
            const int bottom = a1->cellRect.bottom();
            QVERIFY2(underlined(a1->cellRect.left() + 20, bottom), qPrintable(QString::number(sheet)));
            QVERIFY2(underlined(qMax(b1->cellRect.right(), a1->cellRect.right()) - 20, bottom),
                     qPrintable(QString::number(sheet)));
        }
        page.close();
    }

    // Satisfaction (B7) is a radio group of five items side by side: each
    // indicator and caption is laid out and drawn over the yellow answer fill.
    void sampleRadioGroupIsDrawn()
    {
        const QString path = m_dir.filePath("radio.qstx");
        QFile::remove(path);
        QVERIFY(QFile::copy(QStringLiteral(KS_SAMPLE_QSTX), path));
        KSUI::AnswerPage page;
        page.openPath(path, false, true);
        page.resize(1100, 650);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QVERIFY(page.view());
        auto* view = page.view()->widget()->findChild<KS::CSheetView*>();
        QVERIFY(view);
        QCOMPARE(view->activeSheet()->name(), QStringLiteral("Questionnaire"));
        const KS::CellPaintRecord* radio = nullptr;
        for (const KS::SheetPane& pane : view->panes()) {
            if (!radio)
                radio = pane.findCell(2, 7);
        }
        QVERIFY(radio);
        QCOMPARE(radio->itemCount, 5);
        // The list holds two rectangles for each item, indicator then caption: item i has them at
        // 2 * i and 2 * i + 1. Five items give ten, and the third item (i = 2) has its indicator
        // at 4 and its caption at 5.
        QCOMPARE(int(radio->items.size()), 10);
        const QImage image = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // The fill is sampled just inside the corner of the cell and checked to be the yellow
        // FFFFCC. It then serves as the background against which the drawing of each item is
        // measured, so a wrong sample would spoil all the checks below.
        const QRgb fill = image.pixel(radio->cellRect.topLeft() + QPoint(3, 2));
        QCOMPARE(fill, qRgb(0xFF, 0xFF, 0xCC));
        for (int i = 0; i < 5; ++i) {
            const QRect indicator = radio->items[size_t(2 * i)];
            const QRect caption = radio->items[size_t(2 * i + 1)];
            QVERIFY(radio->cellRect.contains(indicator));
            // The threshold grows with the indicator: one 13 pixels wide must show more than 26
            // pixels of ink. Captions need just over 4, enough to tell drawn text from an empty
            // rectangle.
            QVERIFY2(inkIn(image, indicator, fill) > indicator.width() * 2, qPrintable(QString::number(i)));
            QVERIFY2(inkIn(image, caption, fill) > 4, qPrintable(QString::number(i)));
        }
        // Side by side: one line, five columns from left to right.
        for (int i = 1; i < 5; ++i) {
            // Even indexes are indicators. All must share the top of the first one, and each must
            // start to the right of its neighbour: i = 1 compares items[0] with items[2].
            QCOMPARE(radio->items[size_t(2 * i)].top(), radio->items[0].top());
            QVERIFY(radio->items[size_t(2 * i - 2)].left() < radio->items[size_t(2 * i)].left());
        }
        page.close();
    }

    // The column chart of the Survey sheet (D3:I16, series in #2E75B6) is shown
    // on screen and printed with the sheet.
    void sampleChartIsShownAndPrinted()
    {
        // The program's own workbook frame, with its scroll bars and tabs.
        const KS::CWorkbook::Services saved = KS::CWorkbook::services();
        // Puts the previous workbook services back however the test ends, as a failed QVERIFY
        // returns at once. It is declared before the page, so the page is destroyed first, while
        // the services it was opened with are still installed.
        struct Restore
        {
            KS::CWorkbook::Services services;
            ~Restore() { KS::CWorkbook::installServices(services); }
        } restore{saved};
        // This must precede the open, because the page gets its workbook view from the services
        // installed at that moment, and the cast to CWorkbookView below depends on it.
        KS::installSheetView();
        const QString path = m_dir.filePath("chart.qstx");
        QFile::remove(path);
        QVERIFY(QFile::copy(QStringLiteral(KS_SAMPLE_QSTX), path));
        KSUI::AnswerPage page;
        page.openPath(path, false, true);
        page.resize(1200, 700);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        auto* view = page.view()->widget()->findChild<KS::CSheetView*>();
        QVERIFY(view);
        auto* frame = dynamic_cast<KS::CWorkbookView*>(view->frame());
        QVERIFY(frame);
        frame->nextSheet(); // as Ctrl+Page Down does
        QCOMPARE(view->activeSheet()->name(), QStringLiteral("Survey"));
        const QImage shown = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QVERIFY(KSTest::saveScreenshot(&page, QStringLiteral("sample_survey_chart")));
        QVERIFY2(seriesPixels(shown) > 400, qPrintable(QString::number(seriesPixels(shown))));

        page.printSettingsRecord().area = KS::PrintSettings::AreaActiveSheet;
        const QString pdf = m_dir.filePath("chart.pdf");
        {
            // The inner block destroys the printer before pdftoppm starts, so the PDF is finished
            // and closed by the time another program reads it.
            QPrinter printer(QPrinter::ScreenResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            printer.setPageSize(QPageSize(QPageSize::A4));
            printer.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
            QVERIFY(page.printOn(printer) >= 1);
        }
        // Every page, as the sheet may be cut into several.
        QProcess pdftoppm;
        pdftoppm.start("pdftoppm", {"-r", "72", "-png", pdf, m_dir.filePath("chart_page")});
        // The wait is at most 30 seconds. The exit code is worth reading only once the process has
        // finished, so the two checks stay in this order.
        QVERIFY(pdftoppm.waitForFinished(30000));
        QCOMPARE(pdftoppm.exitCode(), 0);
        int printedPixels = 0;
        // pdftoppm adds the page number to the given prefix, so the pattern gathers every page.
        // Inside the loop, page and shown are new local names for the printed image and its label;
        // the ratio after the loop uses the outer shown, the image taken from the screen.
        for (const QFileInfo& file : QDir(m_dir.path()).entryInfoList({"chart_page*.png"})) {
            const QImage page = QImage(file.filePath()).convertToFormat(QImage::Format_RGB32);
            printedPixels += seriesPixels(page);
            QLabel shown;
            shown.setPixmap(QPixmap::fromImage(page));
            shown.resize(page.size());
            QVERIFY(KSTest::saveScreenshot(&shown, "sample_survey_printed_" + file.baseName()));
        }
        // The same chart has fewer pixels on the page than on screen. For a screen drawn at 96
        // dots per inch, pages rendered at 72 give (72 / 96) squared, about 0.56 of the pixels.
        // The bounds leave room for antialiasing, yet a chart lost or printed twice falls outside
        // them.
        const double ratio = double(printedPixels) / seriesPixels(shown);
        QVERIFY2(ratio > 0.45 && ratio < 0.7, qPrintable(QString::number(ratio)));
    }

    // The lock file is written by hand to play another machine. Its third line is the host name
    // that the message quotes. The refused page must stay usable, hold no lock and leave the other
    // holder's file where it is.
    void lockHeldElsewhereRefusesTheFile()
    {
        const QString path = writePackage(m_dir.filePath("locked.qstx"));
        QFile lock(path + ".lck");
        QVERIFY(lock.open(QIODevice::WriteOnly));
        lock.write("4242\nksanswer\nfar-host\n");
        lock.close();
        PageWitness witness;
        KSUI::AnswerPage page;
        page.openPath(path, false, true);
        QCOMPARE(witness.shown,
                 QStringList{"Cannot open file " + path + "\n\nIt is already opened by far-host"});
        QVERIFY(page.openedQstPath().isEmpty());
        QVERIFY(!page.hasLock());
        QVERIFY(page.toolBarWidget()->isEnabled());
        QVERIFY(!page.sendButtonWidget()->isVisibleTo(&page));
        QVERIFY(QFile::exists(path + ".lck"));
    }

    // A package without props.xml cannot be loaded. Just the number of messages is checked, not
    // their wording, then that the page is back to its state without a document: no path, no lock
    // and the program's own name as caption.
    void failedLoadShowsItsText()
    {
        const QString path = m_dir.filePath("broken.qstx");
        QVERIFY(QstPackage().remove("props.xml").write(path));
        PageWitness witness;
        KSUI::AnswerPage page;
        page.openPath(path, false, true);
        QCOMPARE(witness.shown.size(), 1);
        QVERIFY(page.openedQstPath().isEmpty());
        QVERIFY(!page.hasLock());
        QCOMPARE(page.caption(), QStringLiteral("KSAnswer"));
    }

    void recentListKeepsTenDistinctFiles()
    {
        KSUI::AnswerPage page;
        QStringList paths;
        for (int i = 0; i < 11; ++i)
            paths << writePackage(m_dir.filePath(QString("r%1.qstx").arg(i)));
        // The newest file goes to the front. After r0 to r10 the list runs from r10 down to r1, as
        // the eleventh file pushes r0 out. Opening r5 again moves it to the front without a second
        // entry: r5, r10, r9, r8, r7, r6, r4, r3, r2, r1.
        for (const QString& path : paths)
            page.openPath(path, false, false);
        page.openPath(paths[5], false, false);
        const QStringList recent = KS::appSettings().value("recentFiles").toStringList();
        QCOMPARE(recent.size(), 10);
        QCOMPARE(recent.first(), paths[5]);
        QVERIFY(!recent.contains(paths[0]));
        QCOMPARE(recent.count(paths[5]), 1);
        QCOMPARE(page.recentFiles().first()->text(), QStringLiteral("r5.qstx"));
        QVERIFY(page.recentFiles().last()->isVisible());

        // A file deleted since is reported and pruned; the others keep their order.
        QVERIFY(QFile::remove(paths[9]));
        PageWitness witness;
        // The menu actions follow the order of the stored list, so an index in one serves for the
        // other; r9 is at index 2 here. The copy in recent was taken before the entry is pruned,
        // so it still gives the right position.
        page.recentFiles().at(recent.indexOf(paths[9]))->trigger();
        QCOMPARE(witness.shown, QStringList{"File '" + paths[9] + "' does not exist anymore."});
        QStringList expected = recent;
        expected.removeAll(paths[9]);
        QCOMPARE(KS::appSettings().value("recentFiles").toStringList(), expected);
    }

    void savedFileReopens()
    {
        const QString path = writePackage(m_dir.filePath("save.qstx"));
        KSUI::AnswerPage page;
        page.openPath(path, false, true);
        // The flag is set by hand to stand for an edit, so that the later check shows the save
        // itself clearing it.
        page.qst().modified = true;
        page.commentEditor()->setPlainText("my remark");
        QVERIFY(page.saveFile());
        QVERIFY(!page.qst().modified);
        // The second page opens the file while the first still has it open, and reads what was
        // really written to disk.
        KSUI::AnswerPage other;
        other.openPath(path, false, false);
        QCOMPARE(other.openedQstPath(), path);
    }

    void saveErrorKeepsTheDocument()
    {
        // The package's folder goes away once it is open: the save cannot write.
        QVERIFY(QDir(m_dir.path()).mkpath("gone"));
        const QString path = writePackage(m_dir.filePath("gone/keep.qstx"));
        KSUI::AnswerPage page;
        page.openPath(path, false, false);
        QCOMPARE(page.openedQstPath(), path);
        QVERIFY(QDir(m_dir.filePath("gone")).removeRecursively());
        page.qst().modified = true;
        PageWitness witness;
        QVERIFY(!page.saveFile());
        QCOMPARE(
            witness.shown,
            QStringList{"Unable to write file \"" + path +
                        "\"\nMake sure it is not readonly or being used by another process and try again."});
        // A failed save must lose nothing: the document stays open under its path and still counts
        // as modified, so closing it would ask again. The last check shows that no file was
        // created along the way.
        QVERIFY(page.qst().modified);
        QCOMPARE(page.openedQstPath(), path);
        QVERIFY(!QFile::exists(path));
    }

    // Each row gives the button pressed, whether the page then closes, and the windows expected. A
    // received document has no file behind it, so Yes leads to a file dialog. The witness cancels
    // that dialog, and a cancelled save must keep the document open.
    void closeQuestion_data()
    {
        QTest::addColumn<bool>("received");
        QTest::addColumn<int>("button");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<QStringList>("shown");
        const QString ask =
            "Your answers have neither been transmitted nor saved. Do you want to save your answers?";
        // clang-format off
        QTest::newRow("No lets go")                     << false << int(QMessageBox::No)     << true  << QStringList{ask};
        QTest::newRow("Cancel keeps")                   << false << int(QMessageBox::Cancel) << false << QStringList{ask};
        QTest::newRow("Yes saves the file")             << false << int(QMessageBox::Yes)    << true  << QStringList{ask};
        QTest::newRow("Yes, Save As cancelled, keeps")  << true  << int(QMessageBox::Yes)    << false << QStringList{ask, "[file dialog]"};
        // clang-format on
    }

    void closeQuestion()
    {
        QFETCH(bool, received);
        QFETCH(int, button);
        QFETCH(bool, closes);
        QFETCH(QStringList, shown);
        KSUI::AnswerPage page;
        // The macro expands to a single statement, so it can stand between if and else without
        // braces.
        if (received)
            QVERIFY(page.openStream("Survey.qstx", packageBytes(), 7, true, false, false, false, false));
        else
            page.openPath(writePackage(m_dir.filePath("close.qstx")), false, false);
        QVERIFY(!page.openedQstPath().isEmpty());
        page.qst().modified = true;
        PageWitness witness({QMessageBox::StandardButton(button)});
        QCOMPARE(page.closeQst(), closes);
        QCOMPARE(witness.shown, shown);
        // An empty path is how the page reports that no document is open, so it has to agree with
        // the result of closeQst().
        QCOMPARE(page.openedQstPath().isEmpty(), closes);
    }

    // A preview can be neither saved nor sent, so those actions are hidden and not merely
    // disabled. It also stays out of the recent list, since "Survey.qstx" is just the name of a
    // received stream and no file that could be opened again.
    void previewHidesTransmission()
    {
        KSUI::AnswerPage page;
        QVERIFY(page.openStream("Survey.qstx", packageBytes(), 7, true, false, true, true, false));
        QVERIFY(page.caption().endsWith(" [Preview]"));
        QCOMPARE(page.openedQstPath(), QStringLiteral("Survey.qstx"));
        QVERIFY(page.isReceivedFromServer());
        for (auto id : {KSUI::AnswerPage::ActSave, KSUI::AnswerPage::ActSaveAs, KSUI::AnswerPage::ActSend,
                        KSUI::AnswerPage::ActDraft})
            QVERIFY(!page.action(id)->isVisible());
        QVERIFY(!page.sendButtonWidget()->isVisibleTo(&page));
        QVERIFY(KS::appSettings().value("recentFiles").toStringList().isEmpty());
    }

    // The two rows lie on either side of the boundary: version 7 is the first with a comment.
    void oldVersionHasNoComment_data()
    {
        QTest::addColumn<int>("version");
        QTest::addColumn<bool>("comment");
        QTest::newRow("6") << 6 << false;
        QTest::newRow("7") << 7 << true;
    }

    void oldVersionHasNoComment()
    {
        QFETCH(int, version);
        QFETCH(bool, comment);
        KSUI::AnswerPage page;
        page.openPath(writePackage(m_dir.filePath("v.qstx"), version), false, false);
        // The page is never shown in this test, so isVisible() would be false in both rows.
        // isVisibleTo() answers whether the editor would appear if the page did.
        QCOMPARE(page.commentEditor()->isVisibleTo(&page), comment);
    }

    void commentIsCutAt1024()
    {
        KSUI::AnswerPage page;
        page.openPath(writePackage(m_dir.filePath("c.qstx")), false, false);
        QTextEdit* edit = page.commentEditor();
        // The text starts exactly at the limit, so one more letter is the smallest case that has
        // to be cut. Typed at the end, the new letter is itself the part that goes, and the cursor
        // stays at 1024.
        edit->setPlainText(QString(1024, 'a'));
        QTextCursor cursor = edit->textCursor();
        cursor.movePosition(QTextCursor::End);
        edit->setTextCursor(cursor);
        QTest::keyClick(edit, Qt::Key_B);
        QCOMPARE(edit->toPlainText(), QString(1024, 'a'));
        QCOMPARE(edit->textCursor().position(), 1024);
        // Typed in the middle, the text is cut at its end and the cursor stays.
        cursor.setPosition(10);
        // textCursor() returned a copy, so moving it changes nothing in the editor until it is set
        // back.
        edit->setTextCursor(cursor);
        QTest::keyClick(edit, Qt::Key_B);
        // 10 + 1 + 1013 makes 1024: the typed letter stays and the last "a" is dropped. The cursor
        // ends at 11, just after the new letter, and does not jump to the end of the text.
        QCOMPARE(edit->toPlainText(), QString(10, 'a') + "b" + QString(1013, 'a'));
        QCOMPARE(edit->textCursor().position(), 11);
    }

    void statusFunctionsSetting()
    {
        KSUI::AnswerPage page;
        const QList<QAction*> entries = page.statusMenu()->actions();
        QCOMPARE(entries.size(), 6);
        QList<bool> checked;
        for (QAction* entry : entries)
            checked << entry->isChecked();
        QCOMPARE(checked, (QList<bool>{false, true, true, false, false, false}));
        entries[5]->setChecked(true);
        // The ticked entries are stored together as one number, a bit for each: 76 is 64 + 8 + 4,
        // three bits for the two entries ticked from the start and the one ticked here.
        QCOMPARE(KS::appSettings().value("StatusSelectionFunctions").toInt(), 76);
    }

    // The Send action has no text of its own; the word stands on its button, so the two are
    // checked separately. A label given to the action would fail here.
    void actionTextsAndShortcuts()
    {
        KSUI::AnswerPage page;
        QCOMPARE(page.action(KSUI::AnswerPage::ActSend)->shortcut(), QKeySequence("Ctrl+Alt+Shift+T"));
        QCOMPARE(page.action(KSUI::AnswerPage::ActRedo)->shortcut(), QKeySequence("Ctrl+Shift+Z"));
        QCOMPARE(page.action(KSUI::AnswerPage::ActSpecialPaste)->shortcut(), QKeySequence("Ctrl+Shift+V"));
        QCOMPARE(page.action(KSUI::AnswerPage::ActOpen)->text(), QStringLiteral("Open..."));
        QCOMPARE(page.action(KSUI::AnswerPage::ActSend)->text(), QString());
        QCOMPARE(page.sendButtonWidget()->text(), QStringLiteral("Send"));
        QCOMPARE(page.draftButtonWidget()->text(), QStringLiteral("Draft"));
        // Without a document only Open, the settings, Log and Exit are usable.
        QVERIFY(page.action(KSUI::AnswerPage::ActOpen)->isEnabled());
        QVERIFY(page.action(KSUI::AnswerPage::ActLog)->isEnabled());
        QVERIFY(!page.action(KSUI::AnswerPage::ActSave)->isEnabled());
        QVERIFY(!page.action(KSUI::AnswerPage::ActPrint)->isEnabled());
        QCOMPARE(page.addressText()->text(), QStringLiteral("  Address not configured"));
    }

    // A send of a local file without a session: record 10 at the stand-in,
    // the success message, then the main window is told to close.
    void sendReachesTheStandIn()
    {
        StandInServer server(webOptions());
        QVERIFY(server.start());
        // The replies are scripted before the page sends anything. The user's GUID is likewise
        // stored first, because this send has no session to say who is answering.
        server.script(4, "OK\t1000");
        server.script(10, "OK");
        KS::appSettings().setValue("User GUID", "{guid}");
        KSUI::AnswerPage page;
        page.openPath(writePackage(m_dir.filePath("send.qstx")), false, true);
        fillInfo(page.qst().serverInfo, server, 0x8);
        page.updateActions(true, false);
        page.commentEditor()->setPlainText("done");
        QSignalSpy sentSpy(&page, &KSUI::AnswerPageBase::answerSent);
        QSignalSpy closeSpy(&page, &KSUI::AnswerPageBase::shouldClose);
        PageWitness witness;
        page.action(KSUI::AnswerPage::ActSend)->trigger();
        QCOMPARE(witness.shown, QStringList{"Successful transmission."});
        QVERIFY(server.requestCount() > 0);
        QCOMPARE(server.requests().last().code, 10);
        QCOMPARE(sentSpy.count(), 1);
        QCOMPARE(closeSpy.count(), 1);
        QVERIFY(page.isSent());
        // Once sent, the document closes without being held back, although a comment was typed and
        // never saved to the file.
        QVERIFY(page.closeQst());
    }

    // Each row stops the send at a different gate. The first has its comment question answered
    // with No; the second meets a wizard that reports failure; the third has the mail settings
    // dialog cancelled, which ends the send with no message at all.
    void sendRefusals_data()
    {
        QTest::addColumn<int>("flags");
        QTest::addColumn<QString>("comment");
        QTest::addColumn<bool>("syncAccepts");
        QTest::addColumn<QStringList>("shown");
        const QString noComment = "Are you sure you want to send the answer without any comments ?";
        const QString noSync = "Cannot send the an answer without synchronizing the document";
        // clang-format off
        QTest::newRow("empty comment, No")          << 0x8         << ""     << true  << QStringList{noComment};
        QTest::newRow("wizard cancelled")           << 0x188       << "note" << false << QStringList{noSync};
        QTest::newRow("no mail set up, cancelled")  << 0x0         << "note" << true  << QStringList();
        // clang-format on
    }

    void sendRefusals()
    {
        QFETCH(int, flags);
        QFETCH(QString, comment);
        QFETCH(bool, syncAccepts);
        QFETCH(QStringList, shown);
        StandInServer server(webOptions());
        QVERIFY(server.start());
        int wizardRuns = 0;
        int mailDialogs = 0;
        KS::AnswerPageServices services;
        // The lambda counts its runs in a local variable, so it can be used just while this test
        // runs. Its result stands for the user finishing or cancelling the wizard.
        services.runSynchronizationWizard = [&](KS::CQst&, QWidget*) {
            ++wizardRuns;
            return syncAccepts;
        };
        KS::AnswerPageServices::install(services);
        KSUI::AnswerPage page;
        page.openPath(writePackage(m_dir.filePath("refuse.qstx")), false, false);
        fillInfo(page.qst().serverInfo, server, flags);
        // The wizard's action is shown by hand to agree with bit 0x100 of the flags, as they are
        // changed after the document was opened.
        page.action(KSUI::AnswerPage::ActSyncWizard)->setVisible((flags & 0x100) != 0);
        page.updateActions(true, false);
        page.commentEditor()->setPlainText(comment);
        QSignalSpy sentSpy(&page, &KSUI::AnswerPageBase::answerSent);
        PageWitness witness;
        page.send(false);
        // The mail settings dialog (cancelled by the witness) is counted apart.
        mailDialogs = witness.shown.removeAll("[CDlgEmailConfig]");
        QCOMPARE(witness.shown, shown);
        QCOMPARE(server.requestCount(), 0);
        QCOMPARE(sentSpy.count(), 0);
        // The expected counts come from the flags: 0x188 contains 0x100 and 0x8, so the wizard
        // runs once and no mail dialog opens; 0x0 gives no wizard and one mail dialog.
        QCOMPARE(wizardRuns, (flags & 0x100) ? 1 : 0);
        QCOMPARE(mailDialogs, (flags & 0x8) ? 0 : 1);
        QVERIFY(!page.isSent());
    }

    // A mandatory answer left empty: the send goes no further than the list of
    // what is missing, which says that nothing was sent. The comment question
    // comes first, as the send road orders it; the constraints command lists the
    // same answers without a word of sending.
    void sendWithAnswersMissingSaysNothingWasSent_data()
    {
        QTest::addColumn<QString>("comment");
        QTest::addColumn<QStringList>("shown");
        const QString noComment = "Are you sure you want to send the answer without any comments ?";
        const QString notSent =
            "[constraints] Your answers were not sent. Correct the answers listed below, then send again.";
        // clang-format off
        QTest::newRow("with a comment")        << "note" << QStringList{notSent};
        QTest::newRow("no comment, send")      << ""     << QStringList{noComment, notSent};
        // clang-format on
    }
    void sendWithAnswersMissingSaysNothingWasSent()
    {
        QFETCH(QString, comment);
        QFETCH(QStringList, shown);
        StandInServer server(webOptions());
        QVERIFY(server.start());
        // A success reply is ready on purpose: were the answer posted in spite of the gap, the
        // send would go through and the checks on record 10 and answerSent would catch it.
        server.script(10, "OK");
        // This package needs what writePackage() does not offer: a component marked m="1", tied to
        // cell B2 by q="0", its index among the components. The cell has no value, so the
        // mandatory answer is missing.
        QstPackage package;
        package.components(QStringLiteral("<c t=\"e\" h=\"Age\" m=\"1\"/>"))
            .sheets({"First"})
            .sheet(0, "<rows><r r=\"2\"><c c=\"2\" q=\"0\"/></r></rows>")
            .props(QStringLiteral("version=\"8\" ppi=\"96\""))
            .serverInfo("csntId=\"1A\" qsntId=\"3E8\"",
                        "<repo>R1</repo><ConsoAddr>conso@example.org</ConsoAddr>");
        const QString path = m_dir.filePath("missing.qstx");
        QVERIFY(package.write(path));
        // Saved once, it carries its answers part: without one it is a preview.
        {
            // The block ends the life of this document before the page opens the same file.
            KS::CQst document;
            QString error;
            QCOMPARE(document.load(path, error), 0);
            QCOMPARE(document.save(path), 0);
        }
        KSUI::AnswerPage page;
        page.openPath(path, false, false);
        QCOMPARE(page.openedQstPath(), path);
        fillInfo(page.qst().serverInfo, server, 0x8);
        page.updateActions(true, false);
        page.commentEditor()->setPlainText(comment);
        QSignalSpy sentSpy(&page, &KSUI::AnswerPageBase::answerSent);
        {
            // Yes is used up by the comment question in the second row and simply stays unused in
            // the first. The block removes this witness before the next one is made, so each list
            // holds just the windows of its own step.
            PageWitness witness({QMessageBox::Yes});
            page.action(KSUI::AnswerPage::ActSend)->trigger();
            QCOMPARE(witness.shown, shown);
        }
        // Only record 10, the posted answer, is counted, so the check does not depend on what else
        // the page may ask the server.
        QCOMPARE(server.requestsOf(10).size(), 0);
        QCOMPARE(sentSpy.count(), 0);
        QVERIFY(!page.isSent());
        QCOMPARE(page.openedQstPath(), path);

        PageWitness witness;
        page.checkConstraint();
        // The same dialog opens but its notice is hidden, so the witness adds an empty text after
        // the prefix.
        QCOMPARE(witness.shown, QStringList{"[constraints] "});
    }

    // Logged in, a draft: "Draft" 1 in the posted package, answerSent, page closed.
    // With a session, a package of another instance is refused before it
    // replaces what is open; without one, it opens.
    void packageOfAnotherInstanceIsRefused()
    {
        QstPackage package;
        package.sheets({"First"})
            .props(QStringLiteral("version=\"8\" ppi=\"96\""))
            .serverInfo("csntId=\"1A\" qsntId=\"3E8\"", "<InstanceName>elsewhere</InstanceName>");
        const QString path = m_dir.filePath("elsewhere.qstx");
        QVERIFY(package.write(path));
        KS::CKsSession session;
        session.token = "token";
        session.login = "ann";
        session.instance.name = "here";
        // The session is set before the open because the instance is compared while the package is
        // being opened: "here" in the session against "elsewhere" in the file.
        CSessionManager::instance()->setSession(session);
        KSUI::AnswerPage page;
        QStringList texts;
        KSTest::ModalAnswerer answerer([&texts](QWidget* w) {
            if (auto* box = qobject_cast<KSUI::ErrorBox*>(w))
                texts << box->text();
            else if (auto* box = qobject_cast<QMessageBox*>(w))
                texts << box->text();
            else
                texts << w->metaObject()->className();
            static_cast<QDialog*>(w)->accept();
        });
        page.openPath(path, false, false);
        QCOMPARE(page.openedQstPath(), QString());
        QCOMPARE(texts, QStringList{QStringLiteral("This file is part of instance elsewhere !")});
        // Back to no document: Open works, what needs a document waits for one.
        QVERIFY(page.action(KSUI::AnswerPage::ActOpen)->isEnabled());
        for (auto id : {KSUI::AnswerPage::ActSave, KSUI::AnswerPage::ActPrint, KSUI::AnswerPage::ActExport})
            QVERIFY(!page.action(id)->isEnabled());
        // A second refusal is said again.
        page.openPath(path, false, false);
        QCOMPARE(texts.size(), 2);
        QVERIFY(page.action(KSUI::AnswerPage::ActOpen)->isEnabled());
        // An empty session takes the logon away, and the very same file and page then succeed.
        // This shows that the refusals came from the session and not from the package.
        CSessionManager::instance()->setSession(KS::CKsSession());

        page.openPath(path, false, false);
        QCOMPARE(page.openedQstPath(), path);
    }

    // Logged in, in a window of its own: a draft shows no message, a send says
    // that it went before its window closes; both post record 10.
    void draftAndSendWithSession_data()
    {
        QTest::addColumn<bool>("draft");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("draft") << true << QStringList();
        QTest::newRow("send") << false << QStringList{"Successful transmission."};
    }
    void draftAndSendWithSession()
    {
        QFETCH(bool, draft);
        QFETCH(QStringList, shown);
        StandInServer server(webOptions());
        QVERIFY(server.start());
        server.script(10, "OK");
        KS::CKsSession session;
        session.token = "token";
        session.login = "ann";
        // Opened before the logon: with a session the open asks the server
        // whether the user is in the package's entity, which is not this test's point.
        KSUI::AnswerPage page;
        page.openPath(writePackage(m_dir.filePath("draft.qstx")), false, false);
        CSessionManager::instance()->setSession(session);
        // Drafts have to be allowed before updateActions() runs, so that the draft button is
        // offered. The flags and the server address are set for the same reason.
        page.setDraftAllowed(true);
        fillInfo(page.qst().serverInfo, server, 0x8);
        page.updateActions(true, false);
        QVERIFY(page.draftButtonWidget()->isVisibleTo(&page));
        page.commentEditor()->setPlainText("later");
        // The page has to be shown here: the last check reads a page that is no longer visible as
        // closed, which would mean nothing for one that never appeared.
        page.show();
        QSignalSpy sentSpy(&page, &KSUI::AnswerPageBase::answerSent);
        PageWitness witness;
        (draft ? page.draftButtonWidget() : page.sendButtonWidget())->click();
        QCOMPARE(witness.shown, shown);
        QCOMPARE(sentSpy.count(), 1);
        QVERIFY(server.requestCount() > 0);
        QCOMPARE(server.requests().last().code, 10);
        QVERIFY(!page.isVisible());
    }

    // The number passed with the package is 0 here, where the other received documents have 5 or
    // 7, so there is no answer to validate. The comment window still comes first; the error
    // follows it, nothing is reported as sent and the document stays open.
    void validationWithoutAnswerIdFails()
    {
        KSUI::AnswerPage page;
        QVERIFY(page.openStream("Survey.qstx", packageBytes(), 0, true, true, false, false, false));
        QVERIFY(page.action(KSUI::AnswerPage::ActValidation)->isVisible());
        QVERIFY(page.action(KSUI::AnswerPage::ActValidation)->isEnabled());
        QSignalSpy sentSpy(&page, &KSUI::AnswerPageBase::answerSent);
        QStringList titles;
        KSTest::ModalAnswerer answerer([&titles](QWidget* w) {
            // Each window adds "title|kind", and an error box adds its text as a further entry.
            // The comment window is accepted, not cancelled, because the validation has to go on
            // to reach the error.
            titles << w->windowTitle() + "|" + (qobject_cast<KSUI::ErrorBox*>(w) ? "error" : "other");
            if (auto* box = qobject_cast<KSUI::ErrorBox*>(w))
                titles << box->text();
            static_cast<QDialog*>(w)->accept();
        });
        page.validateAnswer();
        QCOMPARE(sentSpy.count(), 0);
        // value(0) gives an empty string when no window opened, so the comparison fails with a
        // readable message where an index out of range would stop the program.
        QCOMPARE(titles.value(0), QStringLiteral("Validation comment|other"));
        QVERIFY(titles.join('\n').contains("Error validating reply"));
        QCOMPARE(page.openedQstPath(), QStringLiteral("Survey.qstx"));
    }

    // A received document proposes its name in the last Excel folder; the
    // notice follows a successful export and the file joins the recent list.
    void exportOfAReceivedDocument()
    {
        // The folder is stored before the export because the proposed path is built from it: this
        // folder and "Survey.qstx" with its ending changed give Survey.xlsx.
        KS::appSettings().setValue("AnswerLastXlsxDir", m_dir.path());
        KSUI::AnswerPage page;
        QVERIFY(page.openStream("Survey.qstx", packageBytes(), 7, true, false, false, false, false));
        QStringList proposed;
        QStringList notices;
        KSTest::ModalAnswerer answerer([&](QWidget* w) {
            if (auto* dialog = qobject_cast<QFileDialog*>(w)) {
                proposed = dialog->selectedFiles();
                // QFileDialog declares accept() as protected, so it is called through QDialog,
                // where it is public; the virtual call still ends in the file dialog's own
                // version.
                static_cast<QDialog*>(dialog)->accept();
            } else if (auto* notice = qobject_cast<KS::CDlgExportExcel*>(w)) {
                notices << notice->findChild<QLabel*>("message")->text();
                notice->done(0);
            } else if (auto* other = qobject_cast<QDialog*>(w)) {
                other->reject();
            }
        });
        page.exportToXLSX();
        const QString expected = m_dir.filePath("Survey.xlsx");
        // The real workbook is written to the chosen file.
        QCOMPARE(xlsxFacts(expected), QStringLiteral("First,Second 42"));
        QCOMPARE(proposed, QStringList{expected});
        QCOMPARE(notices, QStringList{"File \"Survey.xlsx\" was generated."});
        QCOMPARE(KS::appSettings().value("recentXlsxFiles").toStringList(), QStringList{expected});
    }

    void closedCampaignKeepsSendOff()
    {
        KSUI::AnswerPage page;
        QVERIFY(page.openStream("Survey.qstx", packageBytes(), 5, true, true, true, false, true));
        QVERIFY(!page.action(KSUI::AnswerPage::ActValidation)->isEnabled());
        // This is the call that the send tests use to refresh the buttons for a modified document.
        // A closed campaign has to win over it, so Send is checked after it and not before.
        page.updateActions(true, false);
        QVERIFY(!page.action(KSUI::AnswerPage::ActSend)->isEnabled());
        QVERIFY(!page.sendButtonWidget()->isEnabled());
    }

private:
    // The alias chosen here comes back in fillInfo() as the document's instance name, so the two
    // agree without being written twice.
    static StandInServer::Options webOptions()
    {
        StandInServer::Options o;
        o.alias = "inst";
        o.path = "/ks";
        return o;
    }

    static void fillInfo(KS::CKSServerSentQstInfo& i, StandInServer& server, int flags)
    {
        i.urlPublication = server.url();
        i.instanceName = server.options().alias;
        i.repo = "R1";
        i.csntId = 26;
        i.qsntId = 1000;
        i.consoAddr = "conso@example.org";
        i.newWebMode = true;
        i.publicationFlags = flags;
    }

    // Made in init() and dropped in cleanup(). The pages are locals of the tests, so they are gone
    // before it is.
    std::unique_ptr<KSTest::WidgetEnv> m_env;
    // Outside the temporary folder: files there are never remembered.
    QTemporaryDir m_dir{qEnvironmentVariable("KS_TEST_BUILD_DIR", QDir::currentPath()) +
                        "/answer_page_XXXXXX"};
    // Used through TMPDIR from initTestCase() on. It is a separate folder beside m_dir, not above
    // it, so the documents in m_dir never lie inside the temporary folder.
    QTemporaryDir m_temp{qEnvironmentVariable("KS_TEST_BUILD_DIR", QDir::currentPath()) +
                         "/answer_page_tmp_XXXXXX"};
};

// The macro creates the application before the test object. The moc output is included below
// because the class with Q_OBJECT is declared in a .cpp file and not in a header.
QTEST_MAIN(TestAnswerPage)
#include "tst_answer_page.moc"
