#pragma once

#include <QColor>
#include <QFrame>
#include <QTextCharFormat>

class QAction;
class QActionGroup;
class QComboBox;
class QToolBar;

namespace KSUI {

class MessageTextEdit;

// A formatting tool bar above a message text area. Formatting that would cut
// through a "[[variable]]" is applied only after the user confirms.
class RichTextEdit : public QFrame
{
    Q_OBJECT
public:
    explicit RichTextEdit(QWidget* parent = nullptr);

    // The area's HTML; with oneLine every line feed is dropped, giving one line of HTML.
    QString html(bool oneLine = false) const;
    MessageTextEdit* textArea() const { return m_textArea; }
    QAction* boldAction() const { return m_bold; }
    QAction* italicAction() const { return m_italic; }
    QAction* underlineAction() const { return m_underline; }
    QAction* colorAction() const { return m_color; }
    QActionGroup* alignGroup() const { return m_alignGroup; }
    QComboBox* sizeCombo() const { return m_sizeCombo; }
    // True when formatting the current selection may split a bracketed variable.
    bool selectionMayBreakVariable() const;

public slots:
    void textBold();
    void textItalic();
    void textUnderline();
    void textAlign(QAction* a);
    void textColor();
    void textSize(const QString& p);
    void currentCharFormatChanged(const QTextCharFormat& format);
    void cursorPositionChanged();

private:
    bool applyFormat(const QTextCharFormat& format);
    void fontChanged(const QFont& font);
    void colorChanged(const QColor& color);
    QAction* addCheckable(const QString& icon, const QString& text);

    QFrame* m_toolbarFrame = nullptr;
    QToolBar* m_toolBar = nullptr;
    QAction* m_bold = nullptr;
    QAction* m_italic = nullptr;
    QAction* m_underline = nullptr;
    QAction* m_color = nullptr;
    QAction* m_alignLeft = nullptr;
    QAction* m_alignCenter = nullptr;
    QAction* m_alignRight = nullptr;
    QAction* m_alignJustify = nullptr;
    QActionGroup* m_alignGroup = nullptr;
    QComboBox* m_sizeCombo = nullptr;
    MessageTextEdit* m_textArea = nullptr;
    bool m_boldState = false;
    bool m_italicState = false;
    bool m_underlineState = false;
    QColor m_currentColor;
    int m_currentPointSize = 0;
};

} // namespace KSUI
