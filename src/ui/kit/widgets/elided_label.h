#pragma once

#include <QLabel>

namespace KSUI {

// Keeps a full text and shows it elided when it does not fit in six lines.
class ElidedLabel : public QLabel
{
public:
    explicit ElidedLabel(QWidget* parent = nullptr);
    void setFullText(const QString& text);
    const QString& fullText() const { return m_fullText; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QString m_fullText;
};

} // namespace KSUI
