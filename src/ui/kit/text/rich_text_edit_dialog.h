#pragma once

#include <QDialog>

namespace KSUI {

class RichTextEdit;

// A modal rich-text editor under a label, with OK and Cancel.
class RichTextEditDialog : public QDialog
{
    Q_OBJECT
public:
    RichTextEditDialog(const QString& title, const QString& label, const QString& text,
                       QWidget* parent = nullptr);
    QString html() const;
    RichTextEdit* editor() const { return m_editor; }

private:
    RichTextEdit* m_editor;
};

} // namespace KSUI
