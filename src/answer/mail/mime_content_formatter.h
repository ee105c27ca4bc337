#pragma once

#include <QObject>
#include <QString>

// Folds encoded part bodies into lines of at most the maximum length.
class MimeContentFormatter : public QObject
{
    Q_OBJECT
public:
    explicit MimeContentFormatter(int maxLength = 76) : m_maxLength(maxLength) {}

    QString format(const QString& content, bool quotedPrintable = false) const;
    void setMaxLength(int length) { m_maxLength = length; }
    int maxLength() const { return m_maxLength; }

private:
    int m_maxLength;
};
