// The print dialog fills itself from the print settings and stores the user's choices.
#include "core/localization/localization.h"
#include "ui/sheetview/print/dlg_print.h"
#include "ui/sheetview/print/print_settings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QtTest>

using namespace KS;

namespace {

// Finds a widget by object name and exact kind, so callers can use the result without a null
// check. The dialog still owns the widget, and the pointer is good only while that dialog lives.
template <typename W> W* part(DlgPrint& dialog, const char* name)
{
    W* widget = dialog.findChild<W*>(QLatin1String(name));
    // findChild gives null for a wrong name and also for a right name on another widget type.
    // qFatal then ends the whole test program, because a QVERIFY in a helper would only return
    // from the helper.
    if (!widget)
        qFatal("no %s in the print dialog", name);
    return widget;
}

} // namespace

// Each test builds its own settings and dialog, so no choice leaks from one test to the next. The
// dialogs are driven through their widgets and slots and never run with exec().
class TestDlgPrint : public QObject
{
    Q_OBJECT

private slots:
    // The tests below compare and look up English captions, so the language has to be fixed first.
    // If this check fails, Qt Test runs none of the other tests.
    void initTestCase() { QVERIFY(CLocalization::instance().setLanguageExact("en")); }

    void pageSizeTable()
    {
        PrintSettings settings;
        QCOMPARE(settings.pageSizes.size(), 13);
        QCOMPARE(settings.pageSizeEntry.name, QString("A4"));
        QCOMPARE(settings.pageSize(10).name, QString("DL Env"));
        QCOMPARE(settings.pageSize(12).height, 27.9);
        QCOMPARE(settings.pageSize(0).width, 21.0);
        // With 13 entries the valid indexes are 0 to 12, so 40 tests the fallback for an index
        // outside the table: it yields a 29.7 high page rather than failing.
        QCOMPARE(settings.pageSize(40).height, 29.7);
        settings.setPageSize(11);
        QCOMPARE(settings.pageSizeEntry.name, QString("Legal"));
    }

    void filledFromSettings()
    {
        PrintSettings settings;
        settings.orientation = 1;
        settings.colorMode = 0;
        settings.marginLeft = 1.5;
        settings.marginBottom = 3.2;
        settings.scaleFactor = 150;
        settings.keepAspectRatio = false;
        settings.pageSizeEntry = settings.pageSizes[5];
        DlgPrint dialog(&settings, false);
        QCOMPARE(dialog.windowTitle(), QString("Printing options"));
        QCOMPARE(dialog.size(), QSize(600, 500));
        QVERIFY(part<QRadioButton>(dialog, "rdbLandscape")->isChecked());
        QVERIFY(part<QRadioButton>(dialog, "rdbBlack")->isChecked());
        // ReturnByValue hands back a copy, which is null when the label has no picture.
        QVERIFY(!part<QLabel>(dialog, "lblOrientation")->pixmap(Qt::ReturnByValue).isNull());
        QCOMPARE(part<QDoubleSpinBox>(dialog, "spinLeft")->value(), 1.5);
        QCOMPARE(part<QDoubleSpinBox>(dialog, "spinBottom")->value(), 3.2);
        QCOMPARE(part<QSpinBox>(dialog, "spinScale")->value(), 150);
        QVERIFY(!part<QCheckBox>(dialog, "ckbAspect")->isChecked());
        // Always reset: A4, no scaling, current sheet, 150 dpi, one copy.
        QCOMPARE(part<QComboBox>(dialog, "cboPageSize")->currentText(), QString("A4"));
        // The size fields can be edited only for the custom entry, and the dialog opens on A4.
        QVERIFY(!part<QDoubleSpinBox>(dialog, "spinWidth")->isEnabled());
        QCOMPARE(part<QComboBox>(dialog, "cboScale")->currentIndex(), 0);
        // The field shows the stored 150 but stays disabled, since scale mode 0 uses no factor.
        QVERIFY(!part<QSpinBox>(dialog, "spinScale")->isEnabled());
        QCOMPARE(part<QComboBox>(dialog, "cboArea")->currentText(), QString("Current sheet"));
        QCOMPARE(part<QComboBox>(dialog, "cboResolution")->currentText(), QString("150 DPI"));
        QCOMPARE(part<QSpinBox>(dialog, "spinCopies")->value(), 1);
    }

    void printers()
    {
        PrintSettings settings;
        DlgPrint dialog(&settings, true);
        auto* printers = part<QComboBox>(dialog, "cboPrinter");
        QCOMPARE(printers->itemText(0), QString("Save as PDF file"));
        // The PDF entry comes first, so the list is one longer than the installed printers and
        // printer positions start at 1.
        QCOMPARE(printers->count(), QPrinterInfo::availablePrinters().size() + 1);
        // Which entry is preselected depends on the machine; only without printers is it known to
        // be the PDF entry.
        if (QPrinterInfo::availablePrinters().isEmpty()) {
            QCOMPARE(printers->currentIndex(), 0);
            QCOMPARE(part<QPushButton>(dialog, "btnPrint")->text(), QString("Save"));
        }
        // The slot is called directly, so the caption is tested even where the list has no entry
        // 1.
        dialog.printerChanged(1);
        QCOMPARE(part<QPushButton>(dialog, "btnPrint")->text(), QString("Print"));
    }

    // Qt Test calls the _data function first, then runs the test of the same name once per row.
    void pageSizeChoice_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("editable");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        // clang-format off
        QTest::newRow("custom")  << 0  << true  << 21.0 << 29.7;
        QTest::newRow("A3")      << 1  << false << 29.7 << 42.0;
        QTest::newRow("C6")      << 9  << false << 11.4 << 16.2;
        QTest::newRow("letter")  << 12 << false << 21.6 << 27.9;
        // clang-format on
    }
    void pageSizeChoice()
    {
        QFETCH(int, index);
        QFETCH(bool, editable);
        QFETCH(double, width);
        QFETCH(double, height);
        PrintSettings settings;
        DlgPrint dialog(&settings, true);
        // No row is the A4 entry the dialog opens on, so the index really changes and the size
        // fields have to follow.
        part<QComboBox>(dialog, "cboPageSize")->setCurrentIndex(index);
        auto* spinWidth = part<QDoubleSpinBox>(dialog, "spinWidth");
        QCOMPARE(spinWidth->isEnabled(), editable);
        QCOMPARE(part<QDoubleSpinBox>(dialog, "spinHeight")->isEnabled(), editable);
        QCOMPARE(spinWidth->value(), width);
        QCOMPARE(part<QDoubleSpinBox>(dialog, "spinHeight")->value(), height);
        // Only the width is altered: the custom row must store 30.5 by 29.7, which shows that the
        // two fields are kept apart.
        if (editable)
            spinWidth->setValue(30.5);
        dialog.print();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(settings.pageSizeEntry.index, index);
        // Fixed sizes are stored here too, so C6 leaves 11.4 by 16.2 in the custom fields.
        // QCOMPARE compares doubles with a small tolerance.
        QCOMPARE(settings.customWidth, editable ? 30.5 : width);
        QCOMPARE(settings.customHeight, height);
    }

    void scaleChoice_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("factor");
        QTest::addColumn<bool>("aspect");
        // clang-format off
        QTest::newRow("none")           << 0 << false << false;
        QTest::newRow("scale to fit")   << 1 << false << true;
        QTest::newRow("specify factor") << 2 << true  << true;
        QTest::newRow("columns scale")  << 3 << false << false;
        QTest::newRow("rows scale")     << 4 << false << false;
        // clang-format on
    }
    void scaleChoice()
    {
        QFETCH(int, index);
        QFETCH(bool, factor);
        QFETCH(bool, aspect);
        PrintSettings settings;
        DlgPrint dialog(&settings, true);
        // The dialog already opens on index 0, so the first row changes nothing and checks the
        // initial state of both widgets.
        part<QComboBox>(dialog, "cboScale")->setCurrentIndex(index);
        QCOMPARE(part<QSpinBox>(dialog, "spinScale")->isEnabled(), factor);
        QCOMPARE(part<QCheckBox>(dialog, "ckbAspect")->isEnabled(), aspect);
        dialog.print();
        QCOMPARE(settings.scaleMode, index);
    }

    // The stored code must not depend on the list position. Without a selection "Visible" moves up
    // to position 0, yet it still has to be stored as 1.
    void areaCodes_data()
    {
        QTest::addColumn<bool>("selection");
        QTest::addColumn<QString>("choice");
        QTest::addColumn<int>("area");
        // clang-format off
        QTest::newRow("selection listed")     << true  << "Selection"     << 0;
        QTest::newRow("visible with list")    << true  << "Visible"       << 1;
        QTest::newRow("visible without")      << false << "Visible"       << 1;
        QTest::newRow("sheet without")        << false << "Current sheet" << 2;
        QTest::newRow("all sheets with")      << true  << "All sheets"    << 3;
        QTest::newRow("all sheets without")   << false << "All sheets"    << 3;
        // clang-format on
    }
    void areaCodes()
    {
        QFETCH(bool, selection);
        QFETCH(QString, choice);
        QFETCH(int, area);
        PrintSettings settings;
        DlgPrint dialog(&settings, selection);
        auto* areas = part<QComboBox>(dialog, "cboArea");
        QCOMPARE(areas->itemText(0), selection ? QString("Selection") : QString("Visible"));
        // Looked up by caption because the positions shift with the selection entry.
        areas->setCurrentIndex(areas->findText(choice));
        dialog.print();
        QCOMPARE(settings.area, area);
    }

    void storedAndCancelled()
    {
        PrintSettings settings;
        {
            DlgPrint dialog(&settings, true);
            // click() also emits clicked(), as a user's press would, while setChecked() does not.
            part<QRadioButton>(dialog, "rdbLandscape")->click();
            part<QRadioButton>(dialog, "rdbBlack")->setChecked(true);
            part<QDoubleSpinBox>(dialog, "spinTop")->setValue(1.2);
            part<QSpinBox>(dialog, "spinCopies")->setValue(3);
            part<QComboBox>(dialog, "cboResolution")->setCurrentIndex(2);
            part<QPushButton>(dialog, "btnPrint")->click();
        }
        QCOMPARE(settings.orientation, 1);
        QCOMPARE(settings.colorMode, 0);
        QCOMPARE(settings.marginTop, 1.2);
        QCOMPARE(settings.copies, 3);
        QCOMPARE(settings.resolution, 2);
        QCOMPARE(settings.toPdf, QPrinterInfo::availablePrinters().isEmpty() ? 1 : settings.toPdf);

        // A second dialog on the same settings starts from landscape and three copies; cancelling
        // must drop its edits and leave both values as they were.
        DlgPrint dialog(&settings, true);
        part<QRadioButton>(dialog, "rdbPortrait")->click();
        part<QSpinBox>(dialog, "spinCopies")->setValue(9);
        part<QPushButton>(dialog, "btnCancel")->click();
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(settings.orientation, 1);
        QCOMPARE(settings.copies, 3);
    }
};

// Supplies main() with a QApplication, which must exist before any widget is created.
QTEST_MAIN(TestDlgPrint)
#include "tst_dlg_print.moc"
