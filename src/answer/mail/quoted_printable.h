#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

// Quoted-printable form of bytes: printable ASCII but "=" as it is, every other
// byte as "=" and two upper-case hexadecimal digits.
class QuotedPrintable : public QObject
{
    Q_OBJECT
public:
    static QString encode(const QByteArray& input);
    static QByteArray decode(const QString& input);
};
