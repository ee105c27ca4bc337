/*
 * Runs the program's modal boxes. Errors and warnings share one path through ErrorBox, while
 * information and questions use QMessageBox with button texts from the string table. The yes-no
 * helpers only fill in a Question and leave the rest to ask, which turns every way of ending the
 * box into one of the offered answers. Each box runs under an arrow cursor guard.
 */
#include "core/ui/message_box.h"

#include "core/localization/localization.h"
#include "core/ui/error_box.h"
#include "core/ui/override_cursor_guard.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

namespace KSUI {

const char* const kMessageBoxTitle = "KSAnswer";

namespace {

int runErrorBox(QWidget* parent, const QString& text, QStyle::StandardPixmap icon)
{
    // Declared before the box, so it is destroyed after it and the former cursor returns only once
    // the box is gone.
    COverrideCursorGuard arrow(Qt::ArrowCursor);
    // The parent's style may differ from the application's; the icon is taken from the one the
    // parent uses.
    QStyle* style = parent ? parent->style() : QApplication::style();
    ErrorBox box(style->standardIcon(icon), QString::fromLatin1(kMessageBoxTitle), text, QDialogButtonBox::Ok,
                 parent, Qt::Dialog);
    return box.exec();
}

constexpr Qt::WindowFlags kBoxFlags = Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint;

} // namespace

int showErrorBox(QWidget* parent, const QString& text)
{
    return runErrorBox(parent, text, QStyle::SP_MessageBoxCritical);
}

int showWarningBox(QWidget* parent, const QString& text)
{
    return runErrorBox(parent, text, QStyle::SP_MessageBoxWarning);
}

QMessageBox::StandardButton showInformationBox(QWidget* parent, const QString& text)
{
    COverrideCursorGuard arrow(Qt::ArrowCursor);
    QMessageBox box(QMessageBox::Information, QString::fromLatin1(kMessageBoxTitle), text, QMessageBox::Ok,
                    parent, kBoxFlags);
    box.setTextFormat(Qt::PlainText);
    box.button(QMessageBox::Ok)->setText(KS::loadString("strOK"));
    // Has to come before exec, which blocks until the box is closed.
    fitMessageBoxWidth(&box, text);
    box.exec();
    return box.standardButton(box.clickedButton());
}

QMessageBox::StandardButton ask(QWidget* parent, const Question& question)
{
    COverrideCursorGuard arrow(Qt::ArrowCursor);
    QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No;
    if (question.withCancel)
        buttons |= QMessageBox::Cancel;
    const QString title = question.title.isEmpty() ? QString::fromLatin1(kMessageBoxTitle) : question.title;
    QMessageBox box(question.icon, title, question.text, buttons, parent, kBoxFlags);
    box.setTextFormat(Qt::PlainText);
    // A text given in the question wins; an empty one falls back to the string table.
    const auto label = [](const QString& given, const char* key) {
        return given.isEmpty() ? KS::loadString(key) : given;
    };
    box.button(QMessageBox::Yes)->setText(label(question.yes, "strYes"));
    box.button(QMessageBox::No)->setText(label(question.no, "strNo"));
    // Without Cancel among the buttons, button() would return null here.
    if (question.withCancel) {
        box.button(QMessageBox::Cancel)->setText(label(question.cancel, "strCancel"));
        box.setEscapeButton(QMessageBox::Cancel);
    }
    if (question.defaultNo)
        box.setDefaultButton(QMessageBox::No);
    fitMessageBoxWidth(&box, question.text);
    box.exec();
    const QMessageBox::StandardButton clicked = box.standardButton(box.clickedButton());
    // NoButton means the box ended without a clicked button. That counts as a refusal: Cancel
    // where it was offered, otherwise No.
    if (clicked != QMessageBox::NoButton)
        return clicked;
    return question.withCancel ? QMessageBox::Cancel : QMessageBox::No;
}

bool askYesNo(QWidget* parent, const QString& text)
{
    Question question;
    question.text = text;
    return ask(parent, question) == QMessageBox::Yes;
}

// Differs from askYesNo only in making No the default button.
bool askBeforeDestroying(QWidget* parent, const QString& text)
{
    Question question;
    question.text = text;
    question.defaultNo = true;
    return ask(parent, question) == QMessageBox::Yes;
}

QMessageBox::StandardButton askYesNoCancel(QWidget* parent, const QString& text)
{
    Question question;
    question.text = text;
    question.withCancel = true;
    return ask(parent, question);
}

// Relies on the grid QMessageBox lays out, with the icon in column 0 and the text label in column
// 2 of the first row. If there is no such grid or label, the label's width is left alone.
void fitMessageBoxWidth(QMessageBox* box, const QString& text)
{
    const QFontMetrics metrics = box->fontMetrics();
    int widest = 0;
    // Measured line by line, because the widest line decides and not the whole text.
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString& line : lines)
        widest = qMax(widest, metrics.boundingRect(line).width());

    auto* grid = qobject_cast<QGridLayout*>(box->layout());
    if (!grid || widest == 0)
        return;
    box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // The icon's width is added to the longest line, and the label gets the sum.
    if (QLayoutItem* icon = grid->itemAtPosition(0, 0); icon && icon->widget())
        widest += icon->widget()->width();
    QLabel* label = nullptr;
    if (QLayoutItem* item = grid->itemAtPosition(0, 2))
        label = qobject_cast<QLabel*>(item->widget());
    if (!label)
        return;
    // A line wider than two thirds of the screen wraps there instead of
    // running past the screen's edge.
    const QScreen* screen =
        box->parentWidget() ? box->parentWidget()->screen() : QGuiApplication::primaryScreen();
    // With 1200 pixels available the limit is 800, so a sum of 950 is cut to 800 and wraps.
    // Without a screen the limit equals the sum and nothing wraps.
    const int limit = screen ? screen->availableGeometry().width() * 2 / 3 : widest;
    if (widest > limit) {
        label->setWordWrap(true);
        widest = limit;
    }
    label->setFixedWidth(widest);
}

} // namespace KSUI
