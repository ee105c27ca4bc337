#pragma once

#include <QTextBrowser>

namespace KSUI {

// A transparent, read-only rich-text label whose height follows its document.
// Only http, https and mailto links open, and its document (a SafeTextDocument)
// loads nothing from outside the program's resources.
class ExtendedLabel : public QTextBrowser
{
    Q_OBJECT

public:
    explicit ExtendedLabel(QWidget* parent = nullptr);
    static bool isOpenableLink(const QUrl& url);
    // Plain text from the server, bounded before the label lays it out. Rich
    // text comes through the cleaner (safeRichText), which bounds it.
    void setPlainText(const QString& text);

signals:
    void resized();

public slots:
    void adjustSize(const QSizeF& size);
};

} // namespace KSUI
