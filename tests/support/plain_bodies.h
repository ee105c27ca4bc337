#pragma once

// Plain texts from outside whose layout grows with their lines and characters,
// for the tests of the plain road. Each starts with kPlainFirstLine, which is
// shown whatever the bound cuts.
#include <QByteArray>
#include <QString>
#include <QVector>

#include <utility>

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

// ---- Texts whose display marks and plain layout matter ---------------------
// Each family is named by how it is built; the largest of each is at most
// 256 KB, which the plain road shows whole.
namespace KSTest {

struct TextFamilyBody
{
    QByteArray name;
    QString text;
};

// Texts whose layout costs most by what they hold, each family at its worst up
// to 256 KB: one letter with a run of marks drawn with width (marks of scripts
// no font here has, each a box; some that Unicode orders, Syriac and Tibetan,
// some it does not, Thai and a Tamil vowel sign that takes its own room),
// tabs, and words of both directions.
inline QVector<TextFamilyBody> costlyTextBodies()
{
    QVector<TextFamilyBody> bodies;
    const auto add = [&](const QByteArray& name, const QString& text) { bodies.append({name, text}); };
    const std::pair<const char*, ushort> wideMarks[] = {
        {"Syriac", 0x0730}, {"Tibetan", 0x0F71}, {"Thai", 0x0E31}, {"Tamil", 0x0BC1}};
    for (const auto& mark : wideMarks) {
        for (const int count : {98000, 131000})
            add("letter with " + QByteArray::number(count) + " " + mark.first + " marks",
                plainBody(QLatin1Char('a') + QString(count, QChar(mark.second)) + QStringLiteral(" end")));
    }
    add("tab x 131,072", QStringLiteral("\tx").repeated(131072));
    add("262,000 tabs", plainBody(QString(262000, QLatin1Char('\t')) + QStringLiteral("end")));
    add("bidi words 256 KB", plainBody(QStringLiteral("abc \u05D0\u05D1\u05D2 def \u0645\u0631\u062D "
                                                      "12 \u05D3\u05D4 ")
                                           .repeated(262000 / 32)));
    return bodies;
}

// Texts of many lines, tabs, form feeds, long runs of combining marks, pairs
// and emoji sequences at every offset around the run bound, bidi controls and
// Devanagari conjuncts.
inline QVector<TextFamilyBody> textFamilyBodies()
{
    QVector<TextFamilyBody> bodies;
    const auto add = [&](const QByteArray& name, const QString& text) { bodies.append({name, text}); };
    add("50,000 short lines", shortLines(50000));
    add("256 KB of x and newline", QStringLiteral("x\n").repeated(131072));
    add("256 KB of newlines", QString(256 * 1024, QLatin1Char('\n')));
    add("form feeds 100,000", plainBody(QStringLiteral("x\f").repeated(100000)));
    add("150,000 tabs then words",
        plainBody(QString(150000, QLatin1Char('\t')) + QStringLiteral("last words")));
    add("100,000 tab x", plainBody(QStringLiteral("\tx").repeated(100000)));
    for (const int marks : {31, 20000, 100000})
        add("letter with " + QByteArray::number(marks) + " combining marks",
            plainBody(QLatin1Char('a') + QString(marks, QChar(0x0301)) + QStringLiteral(" end")));
    add("letters with 3 marks, 2,000 times", plainBody(QStringLiteral("e\u0301\u0327\u0323").repeated(2000)));
    const QString face = QStringLiteral("\U0001F600");
    const QString family = QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467");
    const QString flag = QStringLiteral("\U0001F1EB\U0001F1F7");
    const QString skin = QStringLiteral("\U0001F44D\U0001F3FD");
    for (int offset = 0; offset < 9; ++offset) {
        const QString before(offset, QLatin1Char('a'));
        add("a then 300 emoji, offset " + QByteArray::number(offset), before + face.repeated(300));
        add("family sequences, offset " + QByteArray::number(offset), before + family.repeated(60));
        add("flags, offset " + QByteArray::number(offset), before + flag.repeated(120));
        add("skin tones, offset " + QByteArray::number(offset), before + skin.repeated(120));
    }
    add("300 emoji then a", face.repeated(300) + QLatin1Char('a'));
    add("emoji 128 KB", face.repeated(65536));
    add("bidi controls 200 KB", QStringLiteral("a\u202Eb\u202Cc\u2067d\u2069\u200Fe\u200E").repeated(20000));
    add("Devanagari conjuncts 245 KB",
        QStringLiteral("\u0915\u094D\u0937\u0924\u094D\u0930\u093F").repeated(35000));
    bodies += costlyTextBodies();
    return bodies;
}

// Texts for the comment editor up to what it takes (kMaxEditLength characters,
// clusters of kMaxEditCluster): each family at its worst in one paragraph, at
// the most a paragraph may cost, and that paragraph repeated to the length.
inline QVector<TextFamilyBody> editorFamilyBodies()
{
    QVector<TextFamilyBody> bodies;
    const auto add = [&](const QByteArray& name, const QString& text) { bodies.append({name, text}); };
    const QString cluster = QLatin1Char('a') + QString(255, QChar(0x0301));
    add("clusters of a and 255 marks x 4096", cluster.repeated(4096));
    add("U+FDFD x 1048576", QString(1048576, QChar(0xFDFD)));
    add("tabs x 1048576", QString(1048576, QLatin1Char('\t')));
    add("word of 262144", QString(262144, QLatin1Char('w')));
    add("words 1 MB in one line", QStringLiteral("lorem ipsum dolor sit amet ").repeated(38836));
    add("clusters of a and 255 marks x 13", cluster.repeated(13));
    add("word of 16385", QString(16385, QLatin1Char('w')));
    add("lines of 8191 tabs, 1 MB", (QString(8191, QLatin1Char('\t')) + QLatin1Char('\n')).repeated(128));
    add("clusters of a and 255 marks x 12", cluster.repeated(12));
    add("word of 16384", QString(16384, QLatin1Char('w')));
    add("U+FDFD x 8193", QString(8193, QChar(0xFDFD)));
    add("U+FDFD x 8192", QString(8192, QChar(0xFDFD)));
    add("tabs x 4096", QString(4096, QLatin1Char('\t')));
    add("lines of 12 clusters of a and 255 marks, 259,000 marks",
        (cluster.repeated(12) + QLatin1Char('\n')).repeated(85));
    const QString shortCluster = QLatin1Char('a') + QString(30, QChar(0x0301));
    add("lines of 300 clusters of a and 30 marks, 261,000 marks",
        (shortCluster.repeated(300) + QLatin1Char('\n')).repeated(29));
    add("lines of 8192 U+FDFD, 512 KB", (QString(8192, QChar(0xFDFD)) + QLatin1Char('\n')).repeated(64));
    add("lines of 4096 U+FDFD, 1 MB", (QString(4096, QChar(0xFDFD)) + QLatin1Char('\n')).repeated(255));
    add("lines of 4095 tabs, 1 MB", (QString(4095, QLatin1Char('\t')) + QLatin1Char('\n')).repeated(256));
    add("words 1 MB in lines",
        QStringLiteral("lorem ipsum dolor sit amet consectetur adipiscing elit sed do\n").repeated(16644));
    add("emoji in lines, 1 MB",
        (QStringLiteral("\U0001F600").repeated(4095) + QLatin1Char('\n')).repeated(128));
    return bodies;
}

} // namespace KSTest
