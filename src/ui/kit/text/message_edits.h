#pragma once

#include <QLineEdit>
#include <QPointer>
#include <QTextEdit>

#include <functional>

class QDialog;
class QMenu;

namespace KSUI {

// Line edit whose context menu the owner completes with message variables.
class MessageLineEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit MessageLineEdit(QWidget* parent = nullptr);

signals:
    // The receiver adds its entries, shows and disposes of the menu, and calls `slot` with the choice.
    void menuRequested(QMenu* menu, QPoint globalPos, std::function<void(QString)> slot);

public slots:
    void insertVariable(const QString& var);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
};

// Text edit counterpart of MessageLineEdit.
class MessageTextEdit : public QTextEdit
{
    Q_OBJECT
public:
    explicit MessageTextEdit(QWidget* parent = nullptr);

    // The area edits texts read from the server as they came, in the rich
    // editor's own vocabulary: nothing added for the display (break marks,
    // joiners), nothing cut. A text the area could not lay
    // out in time is refused before it is given (see acceptsForEditing); given
    // all the same, it is shown bounded and takes no typing. Words wrap at
    // their boundaries only, so a long run costs its length alone.
    void setHtml(const QString& html);
    void setPlainText(const QString& text);
    // Until its document changes, the area reads back what it was given: HTML
    // exactly as given, plain text as the HTML of its whole text. Saving an
    // untouched message leaves it as the server has it. Once changed, it reads
    // back what the user made of it.
    QString toHtml() const;
    QString toPlainText() const;

    // False, after saying so, for a text too long or too costly to edit: past
    // kMaxEditLength, a character cluster past kMaxEditCluster, a paragraph
    // whose layout, done again at each key, costs past kMaxEditBlockCost (a
    // unit a character; tabs, long clusters and complex text more), more
    // than kMaxEditJoined characters joined to the one before them in a
    // cluster or kMaxEditComplex of complex text (right to left, or in a
    // script shaped by rules of its own), or HTML that even in the
    // editor's vocabulary is past what the display's bound allows.
    static bool acceptsForEditing(const QString& text, bool html);
    static constexpr int kMaxEditLength = 1048576;
    static constexpr int kMaxEditCluster = 256;
    static constexpr double kMaxEditBlockCost = 16384;
    static constexpr int kMaxEditJoined = 262144;
    static constexpr int kMaxEditComplex = 524288;

signals:
    void menuRequested(QMenu* menu, QPoint globalPos, std::function<void(QString)> slot);

public slots:
    void insertVariable(const QString& var);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    static bool editable(const QString& text, bool html);
    void lockUnlessEditable(bool fits);
    void keepGiven(const QString& text, bool html);
    bool showsGiven() const;
    QString givenAsHtml() const;

    QString m_given;
    bool m_givenHtml = false;
    bool m_lockedByBound = false;
    QPointer<QTextDocument> m_givenDocument;
    QMetaObject::Connection m_changeWatch;
};

// Asks for a non-empty comment in a plain-text editor, starting from `text`; an
// empty accepted text is refused with a message, and so is a text too long to edit,
// before any editing. `opened` sees the dialog before it runs.
QString askComment(QWidget* parent, const QString& title, const QString& label, const QString& text,
                   bool* accepted = nullptr, const std::function<void(QDialog*)>& opened = {});

} // namespace KSUI
