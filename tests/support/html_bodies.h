#pragma once

// Building blocks of generated HTML bodies, for the tests and benchmarks of
// what rich text from outside costs to lay out.
#include <QString>

namespace KSTest {

inline QString repeated(const QString& piece, int times)
{
    QString out;
    out.reserve(piece.size() * times);
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

inline QString nested(const QString& open, const QString& close, int depth, const QString& inner)
{
    return repeated(open, depth) + inner + repeated(close, depth);
}

// Ordinary words, about `bytes` of them.
inline QString words(int bytes)
{
    return repeated(QStringLiteral("lorem ipsum dolor sit amet "), bytes / 27);
}

} // namespace KSTest
