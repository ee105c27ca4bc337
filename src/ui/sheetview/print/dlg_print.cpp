/*
 * Builds the print options form in code, loads it from a PrintSettings the caller passes in, and
 * copies the choices back when the user confirms. The constructor runs buildForm() and then
 * initialise(), which dereferences the widgets the first one made. After that, small slots keep
 * dependent controls in step with the printer, orientation, page size and scale choices. Settings
 * are written in print() alone, so cancelling leaves them as they were. Combo positions serve
 * directly as stored codes, so the order in which entries are added is part of the contract with
 * PrintSettings.
 */
#include "ui/sheetview/print/dlg_print.h"

#include "core/localization/localization.h"
#include "ui/sheetview/print/print_settings.h"
#include "ui/sheetview/sheetview_resources.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

using KS::loadString;

namespace {

// The parent owns the widget and deletes it, so callers keep plain pointers. The object name makes
// it reachable through findChild() and style sheet selectors.
template <typename W> W* namedChild(QWidget* parent, const char* name)
{
    W* widget = new W(parent);
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// With one decimal the box rounds whatever it is given: a stored 2.54 shows as 2.5, and 2.5 is
// what print() reads back.
QDoubleSpinBox* centimetreBox(QWidget* parent, const char* name)
{
    auto* box = namedChild<QDoubleSpinBox>(parent, name);
    box->setDecimals(1);
    box->setSingleStep(0.1);
    return box;
}

} // namespace

// The settings pointer is kept, not copied, and is dereferenced without a null check, so it must
// be valid and outlive the dialog. selectionPrintable decides whether the area list starts with a
// Selection entry, which shifts the positions of the others.
DlgPrint::DlgPrint(KS::PrintSettings* settings, bool selectionPrintable, QWidget* parent)
    : QDialog(parent), m_settings(settings), m_selectionPrintable(selectionPrintable)
{
    // Comes before initialise(), which loads the orientation picture from a resource path.
    KS::initSheetViewResources();
    buildForm();
    initialise();
    setWindowTitle(loadString("strPrintOptions"));
}

DlgPrint::~DlgPrint() = default;

// Creates and arranges the widgets without reading the settings; nearly all texts and the stored
// values come later in initialise(). Layouts made without a parent pass to the dialog's main
// layout through addLayout().
void DlgPrint::buildForm()
{
    resize(600, 500);
    auto* main = new QVBoxLayout(this);

    auto* printerRow = new QHBoxLayout;
    lblPrinter = namedChild<QLabel>(this, "lblPrinter");
    cboPrinter = namedChild<QComboBox>(this, "cboPrinter");
    printerRow->addWidget(lblPrinter);
    printerRow->addWidget(cboPrinter, 1);
    main->addLayout(printerRow);

    auto* orientationRow = new QHBoxLayout;
    gbOrientation = namedChild<QGroupBox>(this, "gbOrientation");
    auto* orientation = new QHBoxLayout(gbOrientation);
    auto* radios = new QVBoxLayout;
    // Radio buttons exclude each other among siblings of one parent. Parenting this pair to
    // gbOrientation and the colour pair to gbColor keeps the two choices independent.
    rdbPortrait = namedChild<QRadioButton>(gbOrientation, "rdbPortrait");
    rdbLandscape = namedChild<QRadioButton>(gbOrientation, "rdbLandscape");
    radios->addWidget(rdbPortrait);
    radios->addWidget(rdbLandscape);
    orientation->addLayout(radios);
    lblOrientation = namedChild<QLabel>(gbOrientation, "lblOrientation");
    // The fixed size is also the box updateOrientationPicture() scales the picture into.
    lblOrientation->setFixedSize(64, 64);
    lblOrientation->setAlignment(Qt::AlignCenter);
    orientation->addWidget(lblOrientation);
    gbColor = namedChild<QGroupBox>(this, "gbColor");
    auto* colour = new QVBoxLayout(gbColor);
    rdbColor = namedChild<QRadioButton>(gbColor, "rdbColor");
    rdbBlack = namedChild<QRadioButton>(gbColor, "rdbBlack");
    colour->addWidget(rdbColor);
    colour->addWidget(rdbBlack);
    orientationRow->addWidget(gbOrientation);
    orientationRow->addWidget(gbColor);
    main->addLayout(orientationRow);

    gbPageSize = namedChild<QGroupBox>(this, "gbPageSize");
    auto* page = new QGridLayout(gbPageSize);
    cboPageSize = namedChild<QComboBox>(gbPageSize, "cboPageSize");
    lblWidth = namedChild<QLabel>(gbPageSize, "lblWidth");
    spinWidth = centimetreBox(gbPageSize, "spinWidth");
    lblHeight = namedChild<QLabel>(gbPageSize, "lblHeight");
    spinHeight = centimetreBox(gbPageSize, "spinHeight");
    for (QDoubleSpinBox* box : {spinWidth, spinHeight})
        box->setRange(1.0, 500.0);
    page->addWidget(cboPageSize, 0, 0, 1, 2);
    page->addWidget(lblWidth, 1, 0);
    page->addWidget(spinWidth, 1, 1);
    page->addWidget(lblHeight, 2, 0);
    page->addWidget(spinHeight, 2, 1);
    main->addWidget(gbPageSize);

    auto* marginRow = new QHBoxLayout;
    gbMargins = namedChild<QGroupBox>(this, "gbMargins");
    // The four margins form a cross, each box on the side of the page it stands for, with the
    // middle cell left empty.
    auto* cross = new QGridLayout(gbMargins);
    spinTop = centimetreBox(gbMargins, "spinTop");
    spinLeft = centimetreBox(gbMargins, "spinLeft");
    spinRight = centimetreBox(gbMargins, "spinRight");
    spinBottom = centimetreBox(gbMargins, "spinBottom");
    cross->addWidget(spinTop, 0, 1);
    cross->addWidget(spinLeft, 1, 0);
    cross->addWidget(spinRight, 1, 2);
    cross->addWidget(spinBottom, 2, 1);
    gbScale = namedChild<QGroupBox>(this, "gbScale");
    auto* scale = new QVBoxLayout(gbScale);
    cboScale = namedChild<QComboBox>(gbScale, "cboScale");
    spinScale = namedChild<QSpinBox>(gbScale, "spinScale");
    // A stored scale factor outside 25 to 400 is clamped when initialise() sets it, and print()
    // then writes back the clamped value.
    spinScale->setRange(25, 400);
    spinScale->setValue(100);
    ckbAspect = namedChild<QCheckBox>(gbScale, "ckbAspect");
    scale->addWidget(cboScale);
    scale->addWidget(spinScale);
    scale->addWidget(ckbAspect);
    marginRow->addWidget(gbMargins);
    marginRow->addWidget(gbScale);
    main->addLayout(marginRow);

    auto* lastRow = new QHBoxLayout;
    gbArea = namedChild<QGroupBox>(this, "gbArea");
    (new QVBoxLayout(gbArea))->addWidget(cboArea = namedChild<QComboBox>(gbArea, "cboArea"));
    gbCopies = namedChild<QGroupBox>(this, "gbCopies");
    gbCopies->setTitle(QStringLiteral("Copies"));
    (new QVBoxLayout(gbCopies))->addWidget(spinCopies = namedChild<QSpinBox>(gbCopies, "spinCopies"));
    spinCopies->setMinimum(1);
    gbResolution = namedChild<QGroupBox>(this, "gbResolution");
    (new QVBoxLayout(gbResolution))
        ->addWidget(cboResolution = namedChild<QComboBox>(gbResolution, "cboResolution"));
    lastRow->addWidget(gbArea);
    lastRow->addWidget(gbCopies);
    lastRow->addWidget(gbResolution);
    main->addLayout(lastRow);

    auto* buttons = new QHBoxLayout;
    btnPrint = namedChild<QPushButton>(this, "btnPrint");
    btnCancel = namedChild<QPushButton>(this, "btnCancel");
    buttons->addStretch(1);
    buttons->addWidget(btnPrint);
    buttons->addWidget(btnCancel);
    main->addLayout(buttons);
}

// Values are mostly set before the matching signal is connected, and the slot is then called by
// hand. This brings dependent controls to their starting state even where setting an index changes
// nothing and so emits nothing.
void DlgPrint::initialise()
{
    connect(btnPrint, &QPushButton::clicked, this, &DlgPrint::print);
    btnCancel->setText(loadString("strCancel"));
    connect(btnCancel, &QPushButton::clicked, this, &DlgPrint::cancel);

    lblPrinter->setText(loadString("strChoosePinter"));
    // Saving to PDF takes position 0, so printer i of m_printers sits at position i + 1. print()
    // and printerChanged() rely on this.
    cboPrinter->addItem(loadString("strSavePdf"));
    m_printers = QPrinterInfo::availablePrinters();
    const QString defaultName = QPrinterInfo::defaultPrinterName();
    // Stays on the PDF entry when the system reports no default printer. If the default is
    // m_printers[1], current becomes 2.
    int current = 0;
    for (int i = 0; i < m_printers.size(); ++i) {
        cboPrinter->addItem(m_printers[i].printerName());
        if (!defaultName.isEmpty() && m_printers[i].printerName() == defaultName)
            current = i + 1;
    }
    cboPrinter->setCurrentIndex(current);
    printerChanged(current);
    connect(cboPrinter, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &DlgPrint::printerChanged);

    gbOrientation->setTitle(loadString("strOrientation"));
    rdbPortrait->setText(loadString("strPortrait"));
    rdbLandscape->setText(loadString("strLandscape"));
    rdbPortrait->setChecked(m_settings->orientation == 0);
    rdbLandscape->setChecked(m_settings->orientation != 0);
    // clicked is emitted for user clicks and not for setChecked(), hence the direct call to
    // updateOrientationPicture() below.
    connect(rdbPortrait, &QRadioButton::clicked, this, &DlgPrint::onPortrait);
    connect(rdbLandscape, &QRadioButton::clicked, this, &DlgPrint::onLandscape);
    updateOrientationPicture();

    gbMargins->setTitle(loadString("strMargin"));
    spinLeft->setValue(m_settings->marginLeft);
    spinRight->setValue(m_settings->marginRight);
    spinTop->setValue(m_settings->marginTop);
    spinBottom->setValue(m_settings->marginBottom);

    gbColor->setTitle(loadString("strColor"));
    rdbColor->setText(loadString("strColor"));
    rdbBlack->setText(loadString("strBlack"));
    // A mode other than 0 or 1 leaves both buttons unchecked, and print() then stores 0.
    rdbColor->setChecked(m_settings->colorMode == 1);
    rdbBlack->setChecked(m_settings->colorMode == 0);

    gbPageSize->setTitle(loadString("strPageSize"));
    for (const KS::PageSizeEntry& entry : m_settings->pageSizes)
        cboPageSize->addItem(entry.name);
    // Position 2 is A4 in the list the PrintSettings constructor builds.
    cboPageSize->setCurrentIndex(2);
    connect(cboPageSize, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &DlgPrint::selectPageSize);
    // Fills the width and height boxes with 21.0 and 29.7 and disables them, as A4 is not the
    // custom entry.
    selectPageSize(2);
    lblWidth->setText(loadString("strWidth"));
    lblHeight->setText(loadString("strHeight"));

    gbScale->setTitle(loadString("strScale"));
    spinScale->setValue(m_settings->scaleFactor);
    // The order must match PrintSettings::ScaleMode, because print() stores the position as the
    // mode.
    cboScale->addItems({loadString("strNoScale"), loadString("strScaleToFit"), loadString("strScaleFactor"),
                        loadString("strHorizontalFit"), loadString("strVerticalFit")});
    cboScale->setCurrentIndex(0);
    ckbAspect->setText(loadString("strAspectRatio"));
    ckbAspect->setChecked(m_settings->keepAspectRatio);
    connect(cboScale, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &DlgPrint::selectScale);
    // The same state selectScale(0) would give; its slot has not run yet for the starting entry.
    spinScale->setEnabled(false);
    ckbAspect->setEnabled(false);

    gbArea->setTitle(loadString("strPrintArea"));
    if (m_selectionPrintable)
        cboArea->addItem(loadString("strPrintSelection"));
    cboArea->addItems(
        {loadString("strPrintVisible"), loadString("strPrintActiveSheet"), loadString("strPrintAll")});
    // Either position is the active sheet: 2 after Selection and Visible, or 1 after Visible
    // alone. print() turns both into AreaActiveSheet.
    cboArea->setCurrentIndex(m_selectionPrintable ? 2 : 1);

    spinCopies->setValue(1);

    gbResolution->setTitle(loadString("strResolution"));
    // PrintSettings::dotsPerInch() computes 150 << position, so entries must keep doubling in this
    // order: position 2 gives 600.
    cboResolution->addItems({QStringLiteral("150 DPI"), QStringLiteral("300 DPI"), QStringLiteral("600 DPI"),
                             QStringLiteral("1200 DPI")});
    cboResolution->setCurrentIndex(0);
}

// Follows the portrait button's checked state. If the resource cannot be loaded, the label keeps
// what it showed before.
void DlgPrint::updateOrientationPicture()
{
    m_orientationPicture = QPixmap(rdbPortrait->isChecked() ? QStringLiteral(":/images/portrait")
                                                            : QStringLiteral(":/images/landscape"));
    if (!m_orientationPicture.isNull())
        lblOrientation->setPixmap(m_orientationPicture.scaled(lblOrientation->size(), Qt::KeepAspectRatio,
                                                              Qt::SmoothTransformation));
}

// Copies every control into the caller's settings and closes the dialog as accepted; the caller
// does the printing.
void DlgPrint::print()
{
    const int printer = cboPrinter->currentIndex();
    m_settings->toPdf = printer == 0 ? 1 : 0;
    // Position 3 means m_printers[2]. When PDF is chosen, the previously stored printer stays
    // untouched.
    if (printer > 0 && printer - 1 < m_printers.size())
        m_settings->printer = m_printers[printer - 1];
    m_settings->orientation = rdbPortrait->isChecked() ? 0 : 1;
    m_settings->colorMode = rdbColor->isChecked() ? 1 : 0;
    m_settings->setPageSize(cboPageSize->currentIndex());
    // Stored for any page size, so with A4 chosen these become 21.0 and 29.7. customPageSize()
    // tells whether they apply.
    m_settings->customWidth = spinWidth->value();
    m_settings->customHeight = spinHeight->value();
    m_settings->marginLeft = spinLeft->value();
    m_settings->marginRight = spinRight->value();
    m_settings->marginTop = spinTop->value();
    m_settings->marginBottom = spinBottom->value();
    m_settings->scaleMode = cboScale->currentIndex();
    m_settings->keepAspectRatio = ckbAspect->isChecked();
    m_settings->scaleFactor = spinScale->value();
    // Without the Selection entry the codes shift by one, so that they mean the same in both lists.
    m_settings->area = cboArea->currentIndex() + (m_selectionPrintable ? 0 : 1);
    m_settings->copies = spinCopies->value();
    m_settings->resolution = cboResolution->currentIndex();
    accept();
}

void DlgPrint::cancel()
{
    reject();
}

void DlgPrint::onPortrait()
{
    updateOrientationPicture();
}

void DlgPrint::onLandscape()
{
    updateOrientationPicture();
}

// Position 0 is the PDF entry, so the confirm button reads as saving there and as printing for
// real printers.
void DlgPrint::printerChanged(int index)
{
    btnPrint->setText(loadString(index == 0 ? "strSave" : "strPrint"));
}

// Width and height can be edited for the custom entry alone; other entries show their fixed size.
// Choosing an entry overwrites whatever was typed before, and going back to Custom starts again
// from 21.0 by 29.7.
void DlgPrint::selectPageSize(int index)
{
    const bool custom = index == 0;
    spinWidth->setEnabled(custom);
    spinHeight->setEnabled(custom);
    const KS::PageSizeEntry entry = m_settings->pageSize(index);
    spinWidth->setValue(entry.width);
    spinHeight->setValue(entry.height);
}

// The percentage matters for ScaleFactor (2) alone, the aspect ratio for ScaleFitPage (1) and
// ScaleFactor. Disabled controls keep their values, and print() still stores them.
void DlgPrint::selectScale(int index)
{
    spinScale->setEnabled(index == 2);
    ckbAspect->setEnabled(index == 1 || index == 2);
}
