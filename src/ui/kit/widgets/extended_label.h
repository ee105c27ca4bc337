#pragma once

#include <QTextBrowser>

namespace KSUI {

// A transparent, read-only rich-text label whose height follows its document.
// Only http, https and mailto links open, and the document loads nothing from
// outside the program's resources.
class ExtendedLabel : public QTextBrowser
{
    Q_OBJECT

public:
    explicit ExtendedLabel(QWidget* parent = nullptr);
    QVariant loadResource(int type, const QUrl& name) override;
    static bool isOpenableLink(const QUrl& url);

signals:
    void resized();

public slots:
    void adjustSize(const QSizeF& size);
};

} // namespace KSUI
