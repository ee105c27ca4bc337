/*
 * Checks the helpers for CSV, file names, file types, desktop launching, time stamps and capped
 * reads, mostly through rows of input and expected output in a _data slot. Several slots bear the
 * name of the function they check, so the calls are written with KS::, as the bare name would find
 * the slot. For desktop launching the class registers itself as URL handler, so nothing is really
 * opened and m_opened shows what was handed on. The time stamp test changes the time zone of the
 * process and puts it back before it checks anything.
 */
#include "core/file/file_helpers.h"
#include "core/system/machine_identity.h"
#include "core/text/csv.h"
#include "core/text/text_helpers.h"

#include <QBuffer>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QUrl>
#include <QtEndian>
#include <QtTest>

#include <ctime>

using namespace KS;

class TestTextHelpers : public QObject
{
    Q_OBJECT
public slots:
    // What the desktop is handed, for the file: URLs.
    void openedByDesktop(const QUrl& url) { m_opened << url.toString(); }

private:
    // Filled by openedByDesktop in the order of the calls. openWithDesktop() clears it before each
    // round, so the whole list can be compared.
    QStringList m_opened;

private slots:
    void splitCsvLine_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("fields");
        // clang-format off
        QTest::newRow("plain")                      << "a;b;c" << QStringList{"a", "b", "c"};
        // A separator has a field on both sides, even at the end of the line, so a; gives two.
        QTest::newRow("trailing separator")         << "a;" << QStringList{"a", ""};
        QTest::newRow("lone separator")             << ";" << QStringList{"", ""};
        // An empty line has no fields at all, not one empty field.
        QTest::newRow("empty line")                 << "" << QStringList{};
        QTest::newRow("quoted separator")           << "#x;y#;z" << QStringList{"x;y", "z"};
        // The outer # enclose the field and ## inside stands for one #. Of the three after hi, the
        // first two give a # and the third closes the field.
        QTest::newRow("doubled quotes")             << "#he said ##hi###;1" << QStringList{"he said #hi#", "1"};
        // Text after the closing quote is joined to the field, the separator included, so the line
        // gives a single field.
        QTest::newRow("text after closing quote")   << "#ab#c;d" << QStringList{"abc;d"};
        // A quote that is not closed is no failure: the field runs to the end of the line.
        QTest::newRow("unterminated")               << "#abc" << QStringList{"abc"};
        // A quote opens a field when it is the first character; later in a plain field it is
        // ordinary text.
        QTest::newRow("quote inside field")         << "a#b;c" << QStringList{"a#b", "c"};
        QTest::newRow("quoted last then separator") << "#a#;" << QStringList{"a", ""};
        QTest::newRow("quoted whole line")          << "#a;b#" << QStringList{"a;b"};
        // At the start of a field ## is an empty quoted field, not a doubled quote.
        QTest::newRow("empty quoted")               << "##;x" << QStringList{"", "x"};
        // clang-format on
    }

    void splitCsvLine()
    {
        QFETCH(QString, line);
        QFETCH(QStringList, fields);
        const QStringList got = KS::splitCsvLine(line, ';', '#');
        // With equal sizes established, the loop can index both lists.
        QCOMPARE(got.size(), fields.size());
        for (int i = 0; i < got.size(); ++i)
            QCOMPARE(got.at(i), fields.at(i));
    }

    void csvQuote_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("written");
        // clang-format off
        QTest::newRow("plain")        << "plain text" << "plain text";
        QTest::newRow("separator")    << "a;b" << "\"a;b\"";
        QTest::newRow("double quote") << "say \"hi\"" << "\"say \"\"hi\"\"\"";
        // CR LF and a lone CR are both written as one LF, and the line break makes the quotes
        // necessary.
        QTest::newRow("CR LF")        << "one\r\ntwo" << "\"one\ntwo\"";
        QTest::newRow("lone CR")      << "one\rtwo" << "\"one\ntwo\"";
        // clang-format on
    }

    void csvQuote()
    {
        QFETCH(QString, field);
        QFETCH(QString, written);
        QCOMPARE(KS::csvQuote(field, ';'), written);
    }

    void csvRoundTrip()
    {
        // Covers the separator, the quote, an empty field and plain text. A field with a CR would
        // not come back as it was, because csvQuote writes it as LF.
        const QStringList fields{"a;b", "say \"hi\"", "", "plain"};
        QStringList written;
        for (const QString& f : fields)
            written << KS::csvQuote(f, ';');
        QCOMPARE(KS::splitCsvLine(written.join(';'), ';', '"'), fields);
    }

    void replaceExtension_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("result");
        // clang-format off
        QTest::newRow("replace")          << "report.xlsx" << "report.csv";
        QTest::newRow("append")           << "report" << "report.csv";
        // The dot belongs to the folder, so the name has no extension and .csv is appended.
        QTest::newRow("dot in folder")    << "dir.old/report" << "dir.old/report.csv";
        // The last extension alone is replaced.
        QTest::newRow("double extension") << "archive.tar.gz" << "archive.tar.csv";
        // A trailing dot counts as an empty extension, so the result does not get two dots.
        QTest::newRow("trailing dot")     << "report." << "report.csv";
        // clang-format on
    }

    void replaceExtension()
    {
        QFETCH(QString, name);
        QFETCH(QString, result);
        QCOMPARE(KS::replaceExtension(name, "csv"), result);
    }

    void isInTempDirectory_data()
    {
        // The rows are built from the actual temporary folder, which differs with the environment.
        const QString temp = QDir(QDir::tempPath()).absolutePath();
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("inside");
        // clang-format off
        QTest::newRow("folder itself")           << temp << true;
        QTest::newRow("file below")              << temp + "/a/b.txt" << true;
        // With /tmp as the folder this is /tmpx/b.txt. A plain comparison of the beginning would
        // take it for a path inside.
        QTest::newRow("sibling with same start") << temp + "x/b.txt" << false;
        // Starts with the folder but leads out of it, so the .. has to be resolved before the
        // comparison.
        QTest::newRow("climbing out")            << temp + "/../etc/passwd" << false;
        QTest::newRow("elsewhere")               << "/usr/share/doc" << false;
        QTest::newRow("empty")                   << QString() << false;
        // clang-format on
    }

    void isInTempDirectory()
    {
        QFETCH(QString, path);
        QFETCH(bool, inside);
        QCOMPARE(KS::isInTempDirectory(path), inside);
    }

    void isExecutableFile()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // Writes a small file with or without the owner's execute bit and returns its path, or a
        // null string if it cannot be opened.
        auto make = [&](const QString& name, bool exec) {
            QFile f(dir.filePath(name));
            if (!f.open(QIODevice::WriteOnly))
                return QString();
            f.write("content");
            f.close();
            QFile::Permissions p = QFile::ReadOwner | QFile::WriteOwner;
            if (exec)
                p |= QFile::ExeOwner;
            f.setPermissions(p);
            return f.fileName();
        };
        QVERIFY(KS::isExecutableFile(make("SCRIPT.SH", false)));
        QVERIFY(KS::isExecutableFile(make("tool.App", false)));
        // The suffix is enough, so the file need not exist.
        QVERIFY(KS::isExecutableFile(dir.filePath("missing.jse")));
        QVERIFY(!KS::isExecutableFile(make("notes.txt", false)));
        // The execute bit is enough too, whatever the suffix.
        QVERIFY(KS::isExecutableFile(make("notes2.txt", true)));
        QVERIFY(!KS::isExecutableFile(dir.filePath("missing.txt")));
    }

    void isRefusedExecutable_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<bool>("refused");
        // A minimal PE layout: MZ at the start, the little-endian offset 0x40 stored at 0x3C, and
        // the signature PE with two zero bytes at that offset.
        QByteArray pe(128, '\0');
        pe[0] = 'M';
        pe[1] = 'Z';
        qToLittleEndian<qint32>(0x40, pe.data() + 0x3C);
        // The length is given because the array would otherwise end at the first zero byte of the
        // literal.
        pe.replace(0x40, 4, QByteArray("PE\0\0", 4));
        // clang-format off
        QTest::newRow("plain text")        << "notes.txt" << QByteArray("hello") << false;
        // Without content the name alone is judged.
        QTest::newRow("no content known")  << "report.pdf" << QByteArray() << false;
        QTest::newRow("script suffix")     << "run.SH" << QByteArray("echo") << true;
        QTest::newRow("desktop launcher")  << "start.Desktop" << QByteArray("[Desktop Entry]") << true;
        QTest::newRow("appimage")          << "tool.AppImage" << QByteArray() << true;
        QTest::newRow("run installer")     << "setup.run" << QByteArray() << true;
        QTest::newRow("bash")              << "x.bash" << QByteArray() << true;
        QTest::newRow("Java archive")      << "tool.jar" << QByteArray("PK\x03\x04") << true;
        QTest::newRow("Windows installer") << "setup.MSI" << QByteArray() << true;
        QTest::newRow("batch file")        << "go.bat" << QByteArray("@echo off") << true;
        QTest::newRow("command script")    << "go.cmd" << QByteArray("@echo off") << true;
        // The suffix is enough, even though the two bytes MZ are no complete PE header.
        QTest::newRow("exe, no PE header") << "tool.exe" << QByteArray("MZ") << true;
        QTest::newRow("flatpak reference") << "app.flatpakref" << QByteArray("[Flatpak Ref]") << true;
        QTest::newRow("Debian package")    << "tool.deb" << QByteArray("!<arch>\n") << true;
        QTest::newRow("macOS command")     << "start.command" << QByteArray("echo") << true;
        // A complete PE header outweighs a document name. The bare MZ under report.pdf, further
        // down, does not.
        QTest::newRow("PE renamed")        << "doc.docx" << pe << true;
        // The signature counts at the start of the content. The literal is split because the E
        // would otherwise be read as part of the hexadecimal escape.
        QTest::newRow("ELF later in file") << "a.bin" << QByteArray("xx\x7f" "ELF") << false;
        // The name the desktop types the file by: trailing dots and spaces, and
        // characters that are not drawn, do not hide a suffix.
        QTest::newRow("exe, trailing dot")           << "a.exe."                  << QByteArray("MZ")              << true;
        QTest::newRow("deb, trailing dot")           << "a.deb."                  << QByteArray("!<arch>\n")       << true;
        QTest::newRow("rpm, trailing dot")           << "a.rpm."                  << QByteArray()                  << true;
        QTest::newRow("flatpakref, trailing dot")    << "a.flatpakref."           << QByteArray("[Flatpak Ref]")   << true;
        QTest::newRow("snap, trailing dot")          << "a.snap."                 << QByteArray()                  << true;
        QTest::newRow("desktop, trailing space")     << "a.desktop "              << QByteArray("[Desktop Entry]") << true;
        // Dots and spaces are taken off the end in any mixture, which leaves a.EXE.
        QTest::newRow("dots and spaces")             << "a.EXE . .. "             << QByteArray("MZ")              << true;
        QTest::newRow("no-break space")              << "a.exe\u00a0"             << QByteArray("MZ")              << true;
        QTest::newRow("script, trailing tab")        << "run.sh\t"                << QByteArray("echo")            << true;
        // Characters that are not drawn are dropped inside the suffix too, so ex and e join to
        // exe.
        QTest::newRow("zero-width space inside")     << "a.ex\u200be"             << QByteArray("MZ")              << true;
        QTest::newRow("zero-width joiner after")     << "a.exe\u200d"             << QByteArray("MZ")              << true;
        QTest::newRow("soft hyphen inside")          << "a.de\u00adb"             << QByteArray()                  << true;
        QTest::newRow("byte order mark after dot")   << "a.desktop.\ufeff"        << QByteArray()                  << true;
        QTest::newRow("direction mark after")        << "a.rpm\u200e."            << QByteArray()                  << true;
        QTest::newRow("control character after")     << "a.snap\u0001"            << QByteArray()                  << true;
        QTest::newRow("variation selector")          << "a.ex\ufe0fe"             << QByteArray()                  << true;
        // This character takes two UTF-16 units, so it has to be judged as a code point and not
        // unit by unit.
        QTest::newRow("tag character (non-BMP)")     << "a.exe\U000e0041"         << QByteArray()                  << true;
        QTest::newRow("text, trailing dot")          << "notes.txt."              << QByteArray("hello")           << false;
        QTest::newRow("pdf, trailing space")         << "report.pdf "             << QByteArray()                  << false;
        // The last suffix decides; an exe before it has no effect.
        QTest::newRow("exe inside the name")         << "a.exe.txt"               << QByteArray("hello")           << false;
        QTest::newRow("only dots")                   << "..."                     << QByteArray()                  << false;
        // What the desktop types by the shared MIME database: by the bytes only
        // where the name leaves the type to them (no glob, a generic one, or several).
        QTest::newRow("MZ under a document name")    << "report.pdf"              << QByteArray("MZ\x90")          << false;
        // jpg gives the file a definite type of its own, so the bytes are not consulted.
        QTest::newRow("ELF under a picture name")    << "photo.jpg"               << QByteArray("\x7f" "ELF\x02\x01") << false;
        QTest::newRow("shebang under a table name")  << "data.csv"                << QByteArray("#!/bin/sh\n")     << false;
        QTest::newRow("launcher under a text name")  << "notes.TXT"               << QByteArray("[Desktop Entry]\nExec=x") << false;
        // dat is too general to settle the type, so the bytes do. Ordinary text that happens to
        // begin with MZ is refused as well.
        QTest::newRow("MZ, generic suffix")          << "a.dat"                   << QByteArray("MZ;Mozambique")   << true;
        QTest::newRow("MZ, unknown suffix")          << "a.qqq"                   << QByteArray("MZ;Mozambique")   << true;
        // ts belongs to more than one type, so the name settles nothing and the bytes count.
        QTest::newRow("MZ, suffix of two types")     << "x.ts"                    << QByteArray("MZ\x90")          << true;
        // The last dot keeps the name from matching as .txt, so the bytes are consulted. The same
        // name with hello as content is accepted above.
        QTest::newRow("MZ, text name with a dot after") << "notes.txt."           << QByteArray("MZ-2024")         << true;
        QTest::newRow("launcher, no suffix")         << "a"                       << QByteArray("[Desktop Entry]\nExec=x") << true;
        // A comment line before the group header does not hide it.
        QTest::newRow("launcher after a comment")    << "a"                       << QByteArray("# by hand\n[Desktop Entry]\n") << true;
        QTest::newRow("Flatpak repository")          << "a"                       << QByteArray("[Flatpak Repo]\n") << true;
        QTest::newRow("Python by suffix")            << "tool.py"                 << QByteArray("print(1)\n")      << true;
        QTest::newRow("Perl by suffix")              << "tool.pl"                 << QByteArray("print 1;\n")      << true;
        QTest::newRow("JSON")                        << "data.json"               << QByteArray("{\"a\": 1}")      << false;
        // The same four bytes as in the jar row. Here the suffix names a document, so the file is
        // accepted.
        QTest::newRow("workbook")                    << "book.xlsx"               << QByteArray("PK\x03\x04")      << false;
        QTest::newRow("text, no suffix")             << "a"                       << QByteArray("hello\n")         << false;
        // What a desktop runs, imports or installs, whatever the bytes.
        QTest::newRow("VBScript")                    << "a.vbs"                   << QByteArray("hello\n")         << true;
        QTest::newRow("encoded VBScript")            << "a.VBE"                   << QByteArray()                  << true;
        QTest::newRow("HTML application")            << "a.hta"                   << QByteArray("<html>")          << true;
        QTest::newRow("PowerShell")                  << "a.ps1"                   << QByteArray("hello\n")         << true;
        QTest::newRow("registry entries")            << "a.reg"                   << QByteArray("REGEDIT4\n")      << true;
        QTest::newRow("internet shortcut")           << "a.url"                   << QByteArray("hello\n")         << true;
        QTest::newRow("office extension")            << "a.oxt"                   << QByteArray("PK\x03\x04")      << true;
        QTest::newRow("registry entries by content") << "a.dat"                   << QByteArray("Windows Registry Editor Version 5.00\n") << true;
        QTest::newRow("shortcut by content")         << "a"                       << QByteArray("[InternetShortcut]\nURL=x\n") << true;
        // The same bytes are refused as a.reg. The .txt suffix settles the type, so they have no
        // effect here.
        QTest::newRow("registry text, .txt")         << "notes.txt"               << QByteArray("REGEDIT4\n")      << false;
        QTest::newRow("vbs inside the name")         << "a.vbs.txt"               << QByteArray("hello\n")         << false;
        // clang-format on
    }

    void isRefusedExecutable()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, head);
        QFETCH(bool, refused);
        QCOMPARE(KS::isRefusedExecutable(name, head), refused);
    }

    void desktopLocalFile_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("path");
        // clang-format off
        QTest::newRow("no host")             << "file:///tmp/a.sh"                << "/tmp/a.sh";
        QTest::newRow("localhost")           << "file://localhost/tmp/a.sh"       << "/tmp/a.sh";
        QTest::newRow("in capitals")         << "FILE://LOCALHOST/tmp/a.sh"       << "/tmp/a.sh";
        // The host is dropped and the path is taken as local, so the file is judged wherever the
        // URL claims it to be.
        QTest::newRow("another host")        << "file://server/tmp/a.sh"          << "/tmp/a.sh";
        // %74 is t, %20 a space and %2E a dot, so the suffix .sh does not show until the path is
        // decoded.
        QTest::newRow("percent-encoded")     << "file://localhost/%74mp/a%20b%2Esh" << "/tmp/a b.sh";
        QTest::newRow("query and fragment")  << "file:///tmp/a.sh?x=1#top"        << "/tmp/a.sh";
        // A URL with another scheme names no local file and gives an empty path.
        QTest::newRow("web address")         << "https://example.org/a.sh"        << "";
        QTest::newRow("no path")             << "file://localhost"                << "";
        // clang-format on
    }

    void desktopLocalFile()
    {
        QFETCH(QString, url);
        QFETCH(QString, path);
        // QString compares null and empty as equal, so either form passes for the rows without a
        // path.
        QCOMPARE(KS::desktopLocalFile(QUrl(url)), path);
    }

    // The one door to the desktop: a file: URL is judged at the local file it
    // names and handed on as that file; other URLs pass as they are.
    void openWithDesktop()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // Reports success so that the call can stand in QVERIFY. The file is closed when the
        // lambda ends, before anything reads it.
        const auto write = [&](const QString& name, const QByteArray& bytes) {
            QFile file(dir.filePath(name));
            return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
        };
        // Without a suffix the launcher bytes decide. a.vbs is refused for its name, and notes.txt
        // passes.
        QVERIFY(write("report", "[Desktop Entry]\nExec=x\n"));
        QVERIFY(write("notes.txt", "hello\n"));
        QVERIFY(write("a.vbs", "hello\n"));
        QVERIFY(QDir(dir.path()).mkdir("tools.desktop"));
        // The handlers are global to the process and refer to this object, so they are taken back
        // at the end of the test. The slot is looked up by name and has to stay a public slot.
        QDesktopServices::setUrlHandler("file", this, "openedByDesktop");
        QDesktopServices::setUrlHandler("https", this, "openedByDesktop");
        // The same checks must hold for all four hosts, since the host plays no part in finding
        // the local file. It is given as the failure message to tell the rounds apart.
        for (const QString& host :
             {QString(), QString("localhost"), QString("LocalHost"), QString("server")}) {
            m_opened.clear();
            const QString base = "file://" + host + dir.path() + "/";
            QVERIFY2(KS::isRefusedUrl(QUrl(base + "report")), qPrintable(host));
            // %2E is the dot, so the suffix has to be looked for in the decoded path.
            QVERIFY2(KS::isRefusedUrl(QUrl(base + "a%2Evbs")), qPrintable(host));
            QVERIFY(!KS::openWithDesktop(QUrl(base + "report")));
            // A fragment after the name does not hide the suffix.
            QVERIFY(!KS::openWithDesktop(QUrl(base + "a.vbs#x")));
            QVERIFY(!KS::isRefusedUrl(QUrl(base + "notes.txt")));
            QVERIFY(KS::openWithDesktop(QUrl(base + "notes.txt?x#y")));
            // A folder only opens a file manager.
            QVERIFY(KS::openWithDesktop(QUrl(base + "tools.desktop")));
            // What is handed on is the plain local file that was judged: host, query and fragment
            // are gone. The refused files do not appear, so they were not passed to the desktop.
            QCOMPARE(m_opened, QStringList({QUrl::fromLocalFile(dir.filePath("notes.txt")).toString(),
                                            QUrl::fromLocalFile(dir.filePath("tools.desktop")).toString()}));
        }
        m_opened.clear();
        // An https URL names no local file, so its .vbs ending is not judged, and it keeps its
        // query.
        QVERIFY(KS::openWithDesktop(QUrl("https://example.org/a.vbs?x")));
        QCOMPARE(m_opened, QStringList{"https://example.org/a.vbs?x"});
        QDesktopServices::unsetUrlHandler("file");
        QDesktopServices::unsetUrlHandler("https");
    }

    void isWindowsExecutable_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("executable");
        QByteArray pe(128, '\0');
        pe[0] = 'M';
        pe[1] = 'Z';
        qToLittleEndian<qint32>(0x40, pe.data() + 0x3C);
        pe.replace(0x40, 4, QByteArray("PE\0\0", 4));
        // clang-format off
        QTest::newRow("PE image") << pe << true;
        // The signature occupies bytes 64 to 67, so 68 bytes are needed and 67 cut off its last
        // one.
        QTest::newRow("67 bytes") << pe.left(67) << false;
        // clang-format on
        QByteArray beyond = pe;
        // 126 + 4 is 130, past the 128 bytes of the content, so the signature must not be read.
        qToLittleEndian<qint32>(126, beyond.data() + 0x3C);
        QTest::newRow("header beyond content") << beyond << false;
        QByteArray negative = pe;
        // An offset from the content must be checked at both ends: this one would point before the
        // first byte.
        qToLittleEndian<qint32>(-4, negative.data() + 0x3C);
        QTest::newRow("negative offset") << negative << false;
        QByteArray noMz = pe;
        noMz[0] = 'X';
        QTest::newRow("no MZ") << noMz << false;
        QByteArray noPe = pe;
        // Offset 0x41 holds the E of the signature.
        noPe[0x41] = 'X';
        QTest::newRow("no PE") << noPe << false;
    }

    void isWindowsExecutable()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, executable);
        QCOMPARE(KS::isWindowsExecutable(content), executable);
    }

    void textHelpers()
    {
        // A formula needs something after the =, and the = has to be the first character.
        QVERIFY(!KS::isFormulaText("="));
        QVERIFY(KS::isFormulaText("=1"));
        QVERIFY(!KS::isFormulaText(" =1"));
        QCOMPARE(KS::withTrailingChar("/tmp/dir", '/'), QStringLiteral("/tmp/dir/"));
        QCOMPARE(KS::withTrailingChar("/tmp/dir/", '/'), QStringLiteral("/tmp/dir/"));
        // The comparison ignores case: X counts as x, so nothing is added.
        QCOMPARE(KS::withTrailingChar("abX", 'x'), QStringLiteral("abX"));
        QCOMPARE(KS::colorHexString(Qt::red, QColor::HexRgb), QStringLiteral("FF0000"));
        // The alpha value comes first, 128 being 80 in hexadecimal, followed by red, green and
        // blue. There is no # in front.
        QCOMPARE(KS::colorHexString(QColor(0, 0, 255, 128), QColor::HexArgb), QStringLiteral("800000FF"));
        // Takes left, top, right and bottom with both edges included, so columns 2 to 10 give a
        // width of 10 - 2 + 1 = 9.
        const QRect r = KS::rectFromCorners(2, 3, 10, 20);
        QCOMPARE(r.left(), 2);
        QCOMPARE(r.bottom(), 20);
        QCOMPARE(r.width(), 9);
    }

    // Stamps are read as UTC whatever their form, in a zone with daylight saving.
    void utcDateTime_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("expected");
        const auto utc = [](int y, int mo, int d, int h, int mi, int s, int ms = 0) {
            return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::UTC);
        };
        QTest::newRow("server stamp") << "2024-02-01T10:30:15" << utc(2024, 2, 1, 10, 30, 15);
        // In Paris the clock jumps from 02:00 to 03:00 that night. Local time has no 02:30 then,
        // so a local reading would shift or reject it.
        QTest::newRow("in the spring gap") << "2026-03-29T02:30:00" << utc(2026, 3, 29, 2, 30, 0);
        QTest::newRow("leap day") << "2024-02-29T23:59:59" << utc(2024, 2, 29, 23, 59, 59);
        // An invalid QDateTime stands for a stamp that has to be refused.
        QTest::newRow("no such day") << "2023-02-29T00:00:00" << QDateTime();
        QTest::newRow("no such minute") << "2023-02-01T10:60:00" << QDateTime();
        // 24:00:00 is accepted as the end of the day and becomes midnight of the next one.
        QTest::newRow("end of day") << "2024-02-01T24:00:00" << utc(2024, 2, 2, 0, 0, 0);
        QTest::newRow("fraction and zone") << "2024-02-01T10:30:15.250Z" << utc(2024, 2, 1, 10, 30, 15, 250);
        QTest::newRow("space for T") << "2024-02-01 10:30:15" << utc(2024, 2, 1, 10, 30, 15);
        QTest::newRow("date only") << "2024-02-01" << utc(2024, 2, 1, 0, 0, 0);
        // As long as a proper stamp, and -024 converts to a number, so the year has to be checked
        // for digits.
        QTest::newRow("sign in the year") << "-024-02-01T10:30:15" << QDateTime();
        QTest::newRow("empty") << "" << QDateTime();
    }
    void utcDateTime()
    {
        QFETCH(QString, text);
        QFETCH(QDateTime, expected);
        // An unset variable and an empty one mean different things to the C library, so the two
        // are told apart when it is restored.
        const bool hadZone = qEnvironmentVariableIsSet("TZ");
        const QByteArray zone = qgetenv("TZ");
        // A zone with daylight saving makes a local reading visible. tzset has the C library take
        // up the changed variable.
        qputenv("TZ", "Europe/Paris");
        tzset();
        // The result is kept until the zone is restored, because a failing QCOMPARE returns at
        // once and would leave Paris set for the tests that follow.
        const QDateTime read = KS::utcDateTime(text);
        if (hadZone)
            qputenv("TZ", zone);
        else
            qunsetenv("TZ");
        tzset();
        QCOMPARE(read.isValid(), expected.isValid());
        if (expected.isValid()) {
            QCOMPARE(read, expected);
            // Equality of QDateTime compares the moment in time, so the same moment in another
            // zone would pass the check above. This one asks for UTC itself.
            QCOMPARE(read.timeSpec(), Qt::UTC);
        }
    }
    void readAtMost_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<qint64>("cap");
        QTest::newRow("empty file") << 0 << qint64(100);
        // The cap is over 512 MiB for a file of 2000 bytes; the capacity check fails if the memory
        // is reserved by the cap.
        QTest::newRow("under the cap") << 2000 << qint64(512) * 1024 * 1024 + 1;
        QTest::newRow("at the cap") << 2000 << qint64(2000);
        // One byte more than the cap: the first 2000 are returned and the last is left out.
        QTest::newRow("past the cap") << 2001 << qint64(2000);
        // 2621443 bytes under a cap of 4194304, an odd size that does not end on a round boundary.
        QTest::newRow("several pieces") << (5 << 19) + 3 << (qint64(4) << 20);
        // A cap of 0 lets nothing through: the expected content is left(0), which is empty.
        QTest::newRow("no cap") << 10 << qint64(0);
    }

    // A file is read up to the cap, into memory no larger than what it holds,
    // from a file or from memory alike.
    void readAtMost()
    {
        QFETCH(int, size);
        QFETCH(qint64, cap);
        QByteArray content(size, Qt::Uninitialized);
        // i * 7 alone would repeat after 256 bytes. The second term shifts the pattern every 251,
        // so a piece that is lost, doubled or out of place shows.
        for (int i = 0; i < size; ++i)
            content[i] = char(i * 7 + i / 251);
        // The smaller value is taken in 64 bits first, so narrowing it to int cannot lose
        // anything.
        const QByteArray expected = content.left(int(std::min<qint64>(cap, size)));
        QTemporaryDir dir;
        QFile file(dir.filePath("bytes"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray fromFile = KS::readAtMost(file, cap);
        QCOMPARE(fromFile, expected);
        // The content alone would not show memory reserved in excess. One byte above the size is
        // tolerated.
        QVERIFY2(fromFile.capacity() <= expected.size() + 1,
                 qPrintable(QString::number(fromFile.capacity())));
        QBuffer buffer(&content);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        QCOMPARE(KS::readAtMost(buffer, cap), expected);
    }

    void safeBaseName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("base");
        const QString longStem(300, QLatin1Char('a'));
        const QString longWide(150, QChar(0x00e9)); // two UTF-8 bytes each
        // clang-format off
        QTest::newRow("plain")                 << "Production" << "Production";
        // Each slash and each dot of a .. becomes an underscore, so ../../ gives six.
        QTest::newRow("separators")            << "../../etc/passwd" << "______etc_passwd";
        QTest::newRow("backslash and control") << QString("a\\b\nc") << "a_b_c";
        // The dot of .bashrc stays, because after the replacements it no longer leads the name.
        QTest::newRow("hidden file")           << "../../.bashrc" << "______.bashrc";
        QTest::newRow("leading dot")           << ".bashrc" << "_bashrc";
        // Qt takes a path that begins with a colon for a resource, so a leading colon is replaced
        // as well as the slash.
        QTest::newRow("resource path")         << ":/res" << "__res";
        QTest::newRow("leading colon")         << ":x.xlsx" << "_x.xlsx";
        // After the first colon is replaced the second no longer leads, so it stays.
        QTest::newRow("two leading colons")    << "::x" << "_:x";
        QTest::newRow("colon inside kept")     << "a:b.xlsx" << "a:b.xlsx";
        QTest::newRow("absolute")              << "/etc/cron.d/x" << "_etc_cron.d_x";
        QTest::newRow("climbs midway")         << "a/../../b" << "a_______b";
        // The length 3 is given because the string would otherwise end at the NUL.
        QTest::newRow("NUL")                   << QString::fromUtf8("a\0b", 3) << "a_b";
        // U+0085 and U+2028, written as UTF-8 bytes. The literals are split because the letters b
        // and c would be read as part of the escapes.
        QTest::newRow("C1 and line separator") << QString::fromUtf8("a\xc2\x85" "b\xe2\x80\xa8" "c") << "a_b_c";
        // After this character the text is drawn from right to left, so the name would be shown as
        // invoiceexe.jpg.
        QTest::newRow("right-to-left override")<< QString::fromUtf8("invoice\xe2\x80\xaegpj.exe") << "invoice_gpj.exe";
        // Names of nothing but dots give an empty result instead of underscores, so the caller has
        // to provide a name of its own.
        QTest::newRow("dots only")             << ".." << "";
        QTest::newRow("single dot")            << "." << "";
        QTest::newRow("many dots")             << "....." << "";
        QTest::newRow("spaces and slashes")    << " / " << "";
        QTest::newRow("empty")                 << "" << "";
        // con and LPT1 are reserved on Windows, whatever their case and even with a suffix, so an
        // underscore is put in front.
        QTest::newRow("device name")           << "con" << "_con";
        QTest::newRow("device name, suffix")   << "LPT1.txt" << "_LPT1.txt";
        // The whole part before the suffix has to match, so console is left alone.
        QTest::newRow("not a device name")     << "console.txt" << "console.txt";
        // The limit is 200 bytes and the stem is what gets cut: 195 for it and 5 for .xlsx.
        QTest::newRow("long, suffix kept")     << longStem + ".xlsx" << QString(195, QLatin1Char('a')) + ".xlsx";
        QTest::newRow("long without suffix")   << longStem << QString(200, QLatin1Char('a'));
        // The last dot is removed before the cut. Otherwise .exe would not be seen as the suffix
        // and would be cut away; here it leaves 196 + 4 bytes.
        QTest::newRow("long, exe and a dot")   << longStem + ".exe." << QString(196, QLatin1Char('a')) + ".exe";
        QTest::newRow("long, pdf and unseen")  << longStem + ".pdf\u200b . " << QString(196, QLatin1Char('a')) + ".pdf";
        // The limit counts UTF-8 bytes, not characters: 100 letters of two bytes each make 200.
        QTest::newRow("long, two-byte chars")  << longWide << QString(100, QChar(0x00e9));
        // clang-format on
    }

    void safeBaseName()
    {
        QFETCH(QString, name);
        QFETCH(QString, base);
        QCOMPARE(KS::safeBaseName(name), base);
        // Whatever the name, the file stays in the folder it is put in.
        if (!base.isEmpty())
            QCOMPARE(QDir(QStringLiteral("/tmp/folder")).filePath(base),
                     QStringLiteral("/tmp/folder/") + base);
    }

    void machineSerialNumber()
    {
        const QByteArray id = QSysInfo::machineUniqueId();
        QCOMPARE(KS::machineSerialNumber(), id.isEmpty() ? QString() : QString::fromLatin1(id));
        // QCOMPARE takes a null and an empty string as equal, so a check of its own makes sure
        // that a machine without an identifier gives null.
        QCOMPARE(KS::machineSerialNumber().isNull(), id.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestTextHelpers)
#include "tst_text_helpers.moc"
