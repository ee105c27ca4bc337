#pragma once

#include <QCompleter>
#include <QTextEdit>

namespace KSUI {

// A multi-line text edit that completes the word under the cursor from a
// completer it does not own (several edits may share one). The completer is
// also a property, through which the questionnaire fills it without this class.
class AutoCompleteTextEdit : public QTextEdit
{
    Q_OBJECT
    Q_PROPERTY(QCompleter* completer READ completer WRITE setCompleter)

public:
    explicit AutoCompleteTextEdit(QWidget* parent = nullptr);

    void setCompleter(QCompleter* completer);
    QCompleter* completer() const { return m_completer; }
    QString textUnderCursor() const;

public slots:
    void insertCompletion(const QString& completion);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QCompleter* m_completer = nullptr;
};

} // namespace KSUI
