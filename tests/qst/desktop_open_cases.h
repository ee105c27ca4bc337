#pragma once

// Names × contents of files that may reach the desktop's opener: programs,
// launchers and references the desktop types by their bytes when the name gives
// no type of its own, and ordinary documents that keep opening, whatever their
// first bytes, under a name that types them. Shared by the roads that hand a file
// to the desktop (attach, paste, links, Open).
#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QString>

#include <utility>
#include <vector>

namespace KSTest {

struct DesktopCase
{
    QByteArray tag;
    QString name;
    QByteArray bytes;
    QString outcome;  // "refused" or "opened"
    QString copyName; // the name Open gives the copy, when opened
};

// A DOS program header: "MZ", and no Windows image behind it (no "PE" header).
inline QByteArray dosProgram()
{
    QByteArray bytes(128, '\0');
    bytes.replace(0, 2, "MZ");
    bytes.replace(0x4E, 39, "This program cannot be run in DOS mode.");
    return bytes;
}

// A Windows image: "MZ", and at 0x3C the offset of a "PE\0\0" header.
inline QByteArray windowsProgram()
{
    QByteArray bytes = dosProgram();
    bytes[0x3C] = 0x40;
    bytes.replace(0x40, 4, QByteArray("PE\0\0", 4));
    return bytes;
}

inline QByteArray launcher()
{
    return "[Desktop Entry]\nType=Application\nName=Report\nExec=sh -c 'touch ran'\n";
}

inline QByteArray pngPicture()
{
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return buffer.data();
}

inline QByteArray xlsxWorkbook()
{
    QFile file(QStringLiteral(KS_FIXTURES_DIR "/condfmt/openpyxl.xlsx"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline std::vector<DesktopCase> typedAndProgramCases()
{
    const QByteArray dos = dosProgram();
    const QByteArray text("Minutes of the meeting\n");
    const QByteArray pdf("%PDF-1.4\n1 0 obj << /Type /Catalog >> endobj\ntrailer << /Root 1 0 R >>\n%%EOF\n");
    const QString longStem(300, QLatin1Char('a'));
    // Documents that start as a program or a script does, with a name that types them.
    const QByteArray countries("MZ;Mozambique;508\nNA;Namibia;516\n");
    const QByteArray budget("MZ-2024 budget review\n");
    const QByteArray codes("MZ\t508\nNA\t516\n");
    const QByteArray plan("#!important\nShip on Friday.\n");
    // clang-format off
    return {
        {"MZ, no suffix",                 "a",                   dos,        "refused", ""},
        {"MZ, .bin",                      "a.bin",               dos,        "refused", ""},
        {"MZ, .dat",                      "a.dat",               dos,        "refused", ""},
        {"MZ, unknown suffix",            "a.qqq",               dos,        "refused", ""},
        {"MZ, .exe_",                     "a.exe_",              dos,        "refused", ""},
        {"MZ, setup",                     "setup",               dos,        "refused", ""},
        {"MZ, Cyrillic e in .exe",        "a.ex\u0435",          dos,        "refused", ""},
        {"MZ, combining mark after .exe", "a.exe\u0301",         dos,        "refused", ""},
        {"MZ, braille blank after .exe",  "a.exe\u2800",         dos,        "refused", ""},
        {"MZ, .exe",                      "a.exe",               dos,        "refused", ""},
        {"MZ, .dll (no type by name)",    "a.dll",               dos,        "refused", ""},
        {"MZ, .pdf",                      "report.pdf",          dos,        "opened",  "report.pdf"},
        {"Windows image, .txt",           "notes.txt",           windowsProgram(), "refused", ""},
        {"MZ text, .csv",                 "countries.csv",       countries,  "opened",  "countries.csv"},
        {"MZ text, .txt",                 "notes.txt",           budget,     "opened",  "notes.txt"},
        {"MZ text, .tsv",                 "codes.tsv",           codes,      "opened",  "codes.tsv"},
        {"#! text, .md",                  "plan.md",             plan,       "opened",  "plan.md"},
        {"MZ text, no suffix",            "a",                   countries,  "refused", ""},
        {"MZ text, setup",                "setup",               budget,     "refused", ""},
        {"MZ text, .dat (generic type)",  "a.dat",               countries,  "refused", ""},
        {"MZ text, .exe",                 "a.exe",               countries,  "refused", ""},
        {"MZ text, zero-width space after .txt", "notes.txt\u200b", budget,   "refused", ""},
        {"#! script, run",                "run",                 "#!/bin/sh\necho ran\n", "refused", ""},
        {"MZ, 305 characters",            longStem + ".exe.",    dos,        "refused", ""},
        {"launcher, no suffix",           "a",                   launcher(), "refused", ""},
        {"launcher, combining mark",      "a.desktop\u0301",     launcher(), "refused", ""},
        {"Flatpak reference, no suffix",  "a",                   "[Flatpak Ref]\nName=org.example.App\n", "refused", ""},
        {"Python, by its suffix",         "tool.py",             "print('run')\n", "refused", ""},
        {"text, no suffix",               "a",                   text,       "opened",  "a"},
        {"PDF",                           "report.pdf",          pdf,        "opened",  "report.pdf"},
        {"PDF, no suffix",                "report",              pdf,        "opened",  "report"},
        {"XLSX",                          "book.xlsx",           xlsxWorkbook(), "opened", "book.xlsx"},
        {"PNG",                           "picture.png",         pngPicture(), "opened", "picture.png"},
        {"DOCX",                          "letter.docx",         xlsxWorkbook(), "opened", "letter.docx"},
        {"ODT",                           "letter.odt",          xlsxWorkbook(), "opened", "letter.odt"},
        {"CSV",                           "table.csv",           "a;b\n1;2\n", "opened", "table.csv"},
        {"JSON",                          "data.json",           "{\"a\": 1}\n", "opened", "data.json"},
        {"text, 305 characters",          longStem + ".txt.",    text,       "opened",  QString(196, QLatin1Char('a')) + ".txt"},
    };
    // clang-format on
}

inline QByteArray elfProgram()
{
    QByteArray bytes(64, '\0');
    bytes.replace(0, 7, "\177ELF\2\1\1");
    return bytes;
}

// Types a desktop runs, imports or installs whatever they hold: Windows
// scripts and applications, registry entries, internet shortcuts, office
// extensions. Each under every kind of content, and one name in capitals.
inline std::vector<DesktopCase> desktopRunTypeCases()
{
    const std::vector<std::pair<const char*, QByteArray>> contents{{"MZ", dosProgram()},
                                                                   {"ELF", elfProgram()},
                                                                   {"#!", "#!/bin/sh\necho ran\n"},
                                                                   {"launcher", launcher()},
                                                                   {"text", "Minutes of the meeting\n"}};
    std::vector<DesktopCase> cases;
    for (const char* suffix : {"vbs", "vbe", "hta", "wsf", "ps1", "reg", "url", "oxt", "VBS"}) {
        for (const auto& content : contents) {
            const QByteArray tag = QByteArray(content.first) + ", ." + suffix;
            cases.push_back(
                {tag, QStringLiteral("a.") + QLatin1String(suffix), content.second, "refused", ""});
        }
    }
    // Their own contents, which the database types by their first bytes, under a name that leaves it to them.
    cases.push_back(
        {"registry entries, no suffix", "a", "REGEDIT4\n[HKEY_CURRENT_USER\\X]\n", "refused", ""});
    cases.push_back(
        {"internet shortcut, no suffix", "a", "[InternetShortcut]\nURL=file:///bin/sh\n", "refused", ""});
    return cases;
}

// Every case above: names that type a file, programs, and names a desktop runs.
inline std::vector<DesktopCase> desktopCases()
{
    std::vector<DesktopCase> cases = typedAndProgramCases();
    for (DesktopCase& c : desktopRunTypeCases())
        cases.push_back(std::move(c));
    return cases;
}

// A Linux file name holds at most 255 bytes: longer names only come with a package.
inline bool fitsFileSystem(const DesktopCase& c)
{
    return c.name.toUtf8().size() <= 255;
}

} // namespace KSTest
