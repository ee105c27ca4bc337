/*
 * Takes Ctrl+C and Ctrl+V before QComboBox sees them and applies them to the whole text, not to a
 * selection.
 */
#include "ui/kit/widgets/copy_paste_combo_box.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>

namespace KSUI {

CopyPasteComboBox::CopyPasteComboBox(QWidget* parent) : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
}

void CopyPasteComboBox::keyPressEvent(QKeyEvent* event)
{
    if (event->modifiers() == Qt::ControlModifier && event->key() == Qt::Key_C) {
        QApplication::clipboard()->setText(currentText());
        return;
    }
    if (event->modifiers() == Qt::ControlModifier && event->key() == Qt::Key_V) {
        const QString pasted = QApplication::clipboard()->text();
        // Pasting the text already there changes nothing and emits nothing. Otherwise
        // textActivated is emitted by hand, since setCurrentText() does not emit it.
        if (pasted != currentText()) {
            setCurrentText(pasted);
            emit textActivated(pasted);
        }
        return;
    }
    QComboBox::keyPressEvent(event);
}

} // namespace KSUI
