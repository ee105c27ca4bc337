#pragma once

#include <QLineEdit>
#include <QPointer>
#include <QTextEdit>

#include <functional>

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

    // The area is given messages read from the server: what it is given is
    // bounded before the area lays it out, and sane HTML stays as written.
    void setHtml(const QString& html);
    void setPlainText(const QString& text);
    // Until its document changes, the area reads back what it was given, not
    // the bounded form it may show: HTML exactly as given, plain text as the
    // HTML of its whole text. Saving an untouched message leaves it as the
    // server has it. Once changed, it reads back what it shows.
    QString toHtml() const;
    QString toPlainText() const;

signals:
    void menuRequested(QMenu* menu, QPoint globalPos, std::function<void(QString)> slot);

public slots:
    void insertVariable(const QString& var);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void keepGiven(const QString& text, bool html);
    bool showsGiven() const;

    QString m_given;
    bool m_givenHtml = false;
    QPointer<QTextDocument> m_givenDocument;
    QMetaObject::Connection m_changeWatch;
};

// Asks for a non-empty comment in a plain-text editor, starting from `text`; an
// empty accepted text is refused with a message.
QString askComment(QWidget* parent, const QString& title, const QString& label, const QString& text,
                   bool* accepted = nullptr);

} // namespace KSUI
