#pragma once

// Plain texts from outside whose layout grows with their lines and characters,
// for the tests of the plain road. Each starts with kPlainFirstLine, which is
// shown whatever the bound cuts.
#include <QString>

namespace KSTest {

inline const QString kPlainFirstLine = QStringLiteral("first line");

inline QString plainBody(const QString& rest)
{
    return kPlainFirstLine + QLatin1Char('\n') + rest;
}

inline QString newlines(int count)
{
    return plainBody(QString(count, QLatin1Char('\n')));
}

// `count` lines of one character each.
inline QString shortLines(int count)
{
    return plainBody(QStringLiteral("x\n").repeated(count));
}

// One word of `characters` letters, nothing to break it.
inline QString longWord(int characters)
{
    return plainBody(QString(characters, QLatin1Char('x')));
}

// Ordinary words on lines of about 70 characters, about `bytes` of them.
inline QString plainWords(int bytes)
{
    const QString line =
        QStringLiteral("lorem ipsum dolor sit amet consectetur adipiscing elit sed do eiusmod\n");
    return plainBody(line.repeated(bytes / line.size()));
}

} // namespace KSTest
