/*
 * Declares the modal-style form that sits between a caller's PrintSettings and the user.
 * Construction fills the controls, the slots react to them, and print() writes the result back
 * before accepting, while cancel() rejects without writing.
 */
#pragma once

#include <QDialog>
#include <QList>
#include <QPixmap>
#include <QPrinterInfo>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace KS {
struct PrintSettings;
}

// Edits the print settings its caller keeps; prints nothing itself.
class DlgPrint : public QDialog
{
    Q_OBJECT

public:
    // settings must not be null and must outlive the dialog.
    DlgPrint(KS::PrintSettings* settings, bool selectionPrintable, QWidget* parent = nullptr);
    ~DlgPrint() override;

public slots:
    void print();
    void cancel();
    void onPortrait();
    void onLandscape();
    // The three index slots take combo box positions, not stored codes or identifiers.
    void printerChanged(int index);
    void selectPageSize(int index);
    void selectScale(int index);

private:
    void buildForm();
    void initialise();
    void updateOrientationPicture();

    // Not owned; written in print() alone.
    KS::PrintSettings* m_settings;
    bool m_selectionPrintable;
    // Read once while the form is filled, so its order stays matched to the combo box, one
    // position behind it.
    QList<QPrinterInfo> m_printers;
    // Kept at full size; the label gets a scaled copy.
    QPixmap m_orientationPicture;

    // The widgets belong to their Qt parents and must not be deleted here.
    QLabel* lblPrinter = nullptr;
    QComboBox* cboPrinter = nullptr;
    QGroupBox* gbOrientation = nullptr;
    QRadioButton* rdbPortrait = nullptr;
    QRadioButton* rdbLandscape = nullptr;
    QLabel* lblOrientation = nullptr;
    QGroupBox* gbColor = nullptr;
    QRadioButton* rdbColor = nullptr;
    QRadioButton* rdbBlack = nullptr;
    QGroupBox* gbPageSize = nullptr;
    QComboBox* cboPageSize = nullptr;
    QLabel* lblWidth = nullptr;
    QDoubleSpinBox* spinWidth = nullptr;
    QLabel* lblHeight = nullptr;
    QDoubleSpinBox* spinHeight = nullptr;
    QGroupBox* gbMargins = nullptr;
    QDoubleSpinBox* spinTop = nullptr;
    QDoubleSpinBox* spinLeft = nullptr;
    QDoubleSpinBox* spinRight = nullptr;
    QDoubleSpinBox* spinBottom = nullptr;
    QGroupBox* gbScale = nullptr;
    QComboBox* cboScale = nullptr;
    QSpinBox* spinScale = nullptr;
    QCheckBox* ckbAspect = nullptr;
    QGroupBox* gbArea = nullptr;
    QComboBox* cboArea = nullptr;
    QGroupBox* gbCopies = nullptr;
    QSpinBox* spinCopies = nullptr;
    QGroupBox* gbResolution = nullptr;
    QComboBox* cboResolution = nullptr;
    QPushButton* btnPrint = nullptr;
    QPushButton* btnCancel = nullptr;
};
