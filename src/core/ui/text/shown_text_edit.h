#pragma once

#include <QPlainTextEdit>
#include <QTextEdit>

namespace KSUI {

// Edits that show text from outside through the door (bounded_edit.h): what
// they copy or drag is the text as it came, without the display's marks.
class ShownTextEdit : public QTextEdit
{
public:
    using QTextEdit::QTextEdit;

protected:
    QMimeData* createMimeDataFromSelection() const override;
};

class ShownPlainTextEdit : public QPlainTextEdit
{
public:
    using QPlainTextEdit::QPlainTextEdit;

protected:
    QMimeData* createMimeDataFromSelection() const override;
};

} // namespace KSUI
