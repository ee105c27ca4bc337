#pragma once

#include <QMessageBox>
#include <QString>

class QWidget;

namespace KSUI {

// Title of every message box of the program.
extern const char* const kMessageBoxTitle;

// Modal boxes with the program's title. Each shows an arrow cursor while it is
// open, so the pointer is usable even under a wait cursor.
int showErrorBox(QWidget* parent, const QString& text);
int showWarningBox(QWidget* parent, const QString& text);
QMessageBox::StandardButton showInformationBox(QWidget* parent, const QString& text);

// The program's one question box: Yes and No, and Cancel when asked for.
struct Question
{
    QString text;
    QString title; // empty: the program's title
    bool withCancel = false;
    bool defaultNo = false;                         // for what cannot be undone: Return must not confirm it
    QMessageBox::Icon icon = QMessageBox::Question; // Warning where the question carries a risk
    QString yes, no, cancel;                        // empty: the string table's texts
};
// Yes, No or Cancel; closing the box answers Cancel, or No without Cancel.
QMessageBox::StandardButton ask(QWidget* parent, const Question& question);
// True only when Yes was clicked; closing the box answers No.
bool askYesNo(QWidget* parent, const QString& text);
// Yes, No or Cancel; closing the box answers Cancel.
QMessageBox::StandardButton askYesNoCancel(QWidget* parent, const QString& text);
// For a question whose Yes deletes, removes or discards something: No is the
// default button, so Return never confirms it. True only when Yes was clicked.
bool askBeforeDestroying(QWidget* parent, const QString& text);

// Widens the box's text label to the longest line of the text, so that lines
// are not wrapped.
void fitMessageBoxWidth(QMessageBox* box, const QString& text);

} // namespace KSUI
