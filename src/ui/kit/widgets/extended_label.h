#pragma once

#include <QTextBrowser>

namespace KSUI {

// A transparent, read-only rich-text label whose height follows its document,
// up to kMaxShownHeight.
// Only http, https and mailto links open, and its document (a SafeTextDocument)
// loads nothing from outside the program's resources.
class ExtendedLabel : public QTextBrowser
{
    Q_OBJECT

public:
    // Past this height the label stops growing and scrolls its text: a list
    // keeps a row's height in 16 bits (32,767 px), and a card holds the label
    // and a few lines more.
    static constexpr int kMaxShownHeight = 24576;

    explicit ExtendedLabel(QWidget* parent = nullptr);
    static bool isOpenableLink(const QUrl& url);
    // Plain text from the server, bounded before the label lays it out. Rich
    // text comes through the cleaner and the bound (setSafeRichText).
    void setPlainText(const QString& text);

signals:
    void resized();

public slots:
    void adjustSize(const QSizeF& size);

protected:
    // What it copies is the text as it came, without the display's marks.
    QMimeData* createMimeDataFromSelection() const override;

private:
    // Its bar is on: until the text changes, it stays on.
    bool m_scrolls = false;
};

} // namespace KSUI
