// Attachment cells on a builder questionnaire: dialog filters, extensions,
// sizes at the byte limit, executables by name, mode and content, and attach,
// save and open through the dialog seam with the undo history.
#include "qst/qst_test_document.h"

#include "qst/desktop_open_cases.h"

#include "core/localization/localization.h"
#include "qst/components/component_definition.h"
#include "qst/qst_cell_info.h"
#include "qst/qst_prompts.h"
#include "qst/qst_sheet.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

#include <sys/stat.h>

using KSTest::QstPackage;
using namespace KS;

namespace {
class UrlRecorder : public QObject
{
    Q_OBJECT
public slots:
    void open(const QUrl& url) { opened << url; }

public:
    QList<QUrl> opened;
};

const QString kDocs = QStringLiteral("Documents|*.pdf;*.doc|Pictures|*.png");

// A Windows image header: "MZ", and at 0x3C the offset of "PE\0\0".
QByteArray peImage()
{
    QByteArray bytes(68, '\0');
    bytes[0] = 'M';
    bytes[1] = 'Z';
    bytes[0x3C] = 0x40;
    bytes.replace(0x40, 4, QByteArray("PE\0\0", 4));
    return bytes;
}

// Components: 0 File (max 2, documents and pictures), 1 Any, 2 RO (read-only),
// 3 Big (max 1000). Row 1: A File, B Any, C RO, D Any locked by Z1 > 0.
QstPackage attachmentPackage()
{
    return QstPackage()
        .components(
            "<c t=\"a\" h=\"File\" max=\"2\">" + kDocs +
            "</c><c t=\"a\" h=\"Any\"/><c t=\"a\" h=\"RO\" ro=\"1\"/><c t=\"a\" h=\"Big\" max=\"1000\"/>")
        .tables("<locks><k t=\"2\"><f>$Z$1&gt;0</f></k></locks>")
        .sheet(0, "<rows><r r=\"1\"><c c=\"1\" q=\"0\"/><c c=\"2\" q=\"1\"/><c c=\"3\" q=\"2\"/>"
                  "<c c=\"4\" q=\"1\" l=\"0\"/><c c=\"26\"><v>1</v></c></r></rows>");
}

struct Attachments
{
    Attachments()
    {
        ok = doc.load(attachmentPackage()) == 0;
        sheet = static_cast<CQstSheet*>(doc.qst.workbook()->sheet(0));
        ok = ok && sheet && doc.qst.components().size() == 4;
    }
    CQstComponentAttachment* component(int index) const
    {
        return dynamic_cast<CQstComponentAttachment*>(doc.qst.components()[size_t(index)].get());
    }
    Cell cell(int column) const { return Cell{sheet, makeCellAddress(column, 1)}; }
    QByteArray data(int column) const { return cell(column).cellInfo()->data(); }
    QString name(int column) const { return cell(column).value().text(); }
    QString file(const QString& name, const QByteArray& bytes) const
    {
        const QString path = doc.dir.filePath(name);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            return QString();
        return path;
    }

    LoggedQst doc;
    CQstSheet* sheet = nullptr;
    bool ok = false;
};

// A questionnaire holding one attachment component with the filter.
struct Filtered
{
    explicit Filtered(const QString& filter)
    {
        if (doc.load(QstPackage().components("<c t=\"a\" h=\"F\">" + filter + "</c>")) == 0)
            component = dynamic_cast<CQstComponentAttachment*>(doc.qst.components().front().get());
    }
    LoggedQst doc;
    CQstComponentAttachment* component = nullptr;
};
} // namespace

class TestQstAttachment : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(CLocalization::instance().setLanguageExact("en")); }

    void dialogFilter_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("dialog");
        // clang-format off
        QTest::newRow("pairs")          << kDocs              << "Documents (*.pdf *.doc);;Pictures (*.png)";
        QTest::newRow("patterns")       << " *.pdf;*.doc "    << "*.pdf *.doc";
        QTest::newRow("odd parts")      << "A|*.pdf|B"        << "A|*.pdf|B";
        QTest::newRow("any")            << "*.*"              << "*.*";
        QTest::newRow("empty")          << ""                 << "";
        // clang-format on
    }

    void dialogFilter()
    {
        QFETCH(QString, filter);
        QFETCH(QString, dialog);
        Filtered f(filter);
        QVERIFY(f.component);
        QCOMPARE(f.component->dialogFilter(), dialog);
    }

    void extensions_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("extension");
        QTest::addColumn<bool>("allowed");
        // clang-format off
        QTest::newRow("pdf")                  << kDocs         << "pdf"  << true;
        QTest::newRow(".doc")                 << kDocs         << ".doc" << true;
        QTest::newRow("DOC")                  << kDocs         << " DOC" << true;
        QTest::newRow("png")                  << kDocs         << "png"  << true;
        QTest::newRow("txt")                  << kDocs         << "txt"  << false;
        QTest::newRow("no extension")         << kDocs         << ""     << false;
        QTest::newRow("description not read") << "*.txt|*.pdf" << "txt"  << false;
        QTest::newRow("after an odd bar")     << "A|*.pdf|B|*.png" << "png" << true;
        QTest::newRow("after an even bar")    << "A|*.pdf|*.png" << "png" << false;
        QTest::newRow("any file")             << "*.*"         << "txt"  << true;
        QTest::newRow("any, no extension")    << "*.*"         << ""     << true;
        QTest::newRow("plain list")           << "*.pdf;*.doc" << "png"  << false;
        // clang-format on
    }

    void extensions()
    {
        QFETCH(QString, filter);
        QFETCH(QString, extension);
        QFETCH(bool, allowed);
        Filtered f(filter);
        QVERIFY(f.component);
        QCOMPARE(f.component->isExtensionAllowed(extension), allowed);
    }

    void checkFile_data()
    {
        QTest::addColumn<int>("component");
        QTest::addColumn<QString>("name");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<bool>("testExtension");
        QTest::addColumn<QString>("message");
        const QByteArray text("plain text");
        const qint64 cap = qint64(256) * 1048576;
        // clang-format off
        QTest::newRow("at the limit")        << 0 << "a.pdf"     << qint64(2097152) << text << true  << "";
        QTest::newRow("one byte over")       << 0 << "a.pdf"     << qint64(2097153) << text << true  << "This attachment's size is over 2 MB.";
        QTest::newRow("no limit")            << 1 << "a.bin"     << qint64(3000000) << text << true  << "";
        QTest::newRow("at the entry cap")    << 1 << "a.bin"     << cap             << text << false << "";
        QTest::newRow("over the entry cap")  << 1 << "a.bin"     << cap + 1         << text << false << "This attachment's size is over 256 MB.";
        QTest::newRow("cap under a limit")   << 3 << "a.bin"     << cap + 1         << text << false << "This attachment's size is over 256 MB.";
        QTest::newRow("extension refused")   << 0 << "a.txt"     << qint64(10)      << text << true  << "The file extension txt is not allowed.";
        QTest::newRow("extension not asked") << 0 << "a.txt"     << qint64(10)      << text << false << "";
        QTest::newRow("leading quote")       << 0 << "'a.pdf"    << qint64(10)      << text << true  << "";
        QTest::newRow("script by name")      << 1 << "run.SH"    << qint64(10)      << text << false << "Executable files are not allowed in attachments.";
        QTest::newRow("launcher by name")    << 1 << "x.AppImage" << qint64(10)     << text << false << "Executable files are not allowed in attachments.";
        QTest::newRow("Windows image")       << 0 << "doc.pdf"   << qint64(68)      << peImage() << true << "Executable files are not allowed in attachments.";
        QTest::newRow("ELF image")           << 1 << "tool"      << qint64(16)      << QByteArray("\x7f" "ELF\x02\x01\x01") << false << "Executable files are not allowed in attachments.";
        QTest::newRow("script by content")   << 1 << "notes"     << qint64(16)      << QByteArray("#!/bin/sh\n") << false << "Executable files are not allowed in attachments.";
        QTest::newRow("exe, trailing dot")   << 1 << "a.exe."    << qint64(2)       << QByteArray("MZ") << false << "Executable files are not allowed in attachments.";
        QTest::newRow("launcher, trailing space") << 1 << "a.desktop " << qint64(15) << QByteArray("[Desktop Entry]") << false << "Executable files are not allowed in attachments.";
        QTest::newRow("deb, zero-width space") << 1 << "a.d\u200beb" << qint64(8)    << QByteArray("!<arch>\n") << false << "Executable files are not allowed in attachments.";
        // clang-format on
    }

    void checkFile()
    {
        QFETCH(int, component);
        QFETCH(QString, name);
        QFETCH(qint64, size);
        QFETCH(QByteArray, head);
        QFETCH(bool, testExtension);
        QFETCH(QString, message);
        Attachments a;
        QVERIFY(a.ok);
        const bool quoted = name.startsWith('\'');
        const QString path = a.file(quoted ? name.mid(1) : name, head);
        QVERIFY(!path.isEmpty());
        QVERIFY(QFile::resize(path, size)); // sparse: no disk is filled
        QString reason = "left over";
        QCOMPARE(a.component(component)->checkFile(quoted ? "'" + path : path, testExtension, reason),
                 message.isEmpty());
        QCOMPARE(reason, message);
    }

    // Executable by mode, and what is not a regular file.
    void checkFileKinds()
    {
        Attachments a;
        QVERIFY(a.ok);
        QString reason;
        const QString program = a.file("x.txt", "data");
        QVERIFY(QFile::setPermissions(program, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        QVERIFY(!a.component(1)->checkFile(program, false, reason));
        QCOMPARE(reason, QString("Executable files are not allowed in attachments."));
        QVERIFY(!a.component(1)->checkFile(a.doc.dir.path(), false, reason));
        QCOMPARE(reason, "Unable to open file: " + a.doc.dir.path() +
                             "\n\nPlease check that it is not used by another process.");
        const QString missing = a.doc.dir.filePath("missing.pdf");
        QVERIFY(!a.component(1)->checkFile(missing, false, reason));
        QCOMPARE(reason, "Unable to open file: " + missing +
                             "\n\nPlease check that it is not used by another process.");
        // A script or launcher is refused by its name, whether or not it can be read.
        for (const QString& name : {QStringLiteral("missing.sh"), QStringLiteral("missing.Desktop")}) {
            QVERIFY(!a.component(1)->checkFile(a.doc.dir.filePath(name), false, reason));
            QCOMPARE(reason, QString("Executable files are not allowed in attachments."));
        }
        // A pipe is refused before anything reads it (a read would wait for a writer).
        const QString pipe = a.doc.dir.filePath("pipe.pdf");
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        QVERIFY(!a.component(1)->checkFile(pipe, false, reason));
        QCOMPARE(reason,
                 "Unable to open file: " + pipe + "\n\nPlease check that it is not used by another process.");
        QstPrompts::current().openFileName = [&](QWidget*, const QString&, const QString&) { return pipe; };
        QVERIFY(!a.component(1)->onClicked(a.cell(2), CQstComponentAttachment::Attach));
        QCOMPARE(m_warnings, QStringList{reason});
    }

    void checkData_data()
    {
        QTest::addColumn<int>("component");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("testExtension");
        QTest::addColumn<QString>("message");
        // clang-format off
        QTest::newRow("at the limit")       << 0 << "a.pdf"  << QByteArray(2097152, 'x') << true  << "";
        QTest::newRow("one byte over")      << 0 << "a.pdf"  << QByteArray(2097153, 'x') << true  << "This attachment's size is over 2 MB.";
        QTest::newRow("Windows image")      << 1 << "a.pdf"  << peImage()                << false << "Executable files are not allowed in attachments.";
        QTest::newRow("MZ, no PE header")   << 1 << "a.pdf"  << peImage().left(67)       << false << "";
        QTest::newRow("MZ, no PE, no name") << 1 << "a"      << peImage().left(67)       << false << "Executable files are not allowed in attachments.";
        QTest::newRow("script name")        << 1 << "go.js"  << QByteArray("x")          << false << "Executable files are not allowed in attachments.";
        QTest::newRow("dot first")          << 0 << ".pdf"   << QByteArray("x")          << true  << "The file extension  is not allowed.";
        QTest::newRow("leading quote")      << 0 << "'x.png" << QByteArray("x")          << true  << "";
        QTest::newRow("exe, trailing dot")  << 1 << "a.exe." << QByteArray("MZ")         << false << "Executable files are not allowed in attachments.";
        QTest::newRow("deb, trailing dot")  << 1 << "a.deb." << QByteArray("!<arch>\n")  << false << "Executable files are not allowed in attachments.";
        QTest::newRow("rpm, trailing dot")  << 1 << "a.rpm." << QByteArray("x")          << false << "Executable files are not allowed in attachments.";
        QTest::newRow("flatpakref, dot")    << 1 << "a.flatpakref." << QByteArray("[Flatpak Ref]") << false << "Executable files are not allowed in attachments.";
        QTest::newRow("snap, trailing dot") << 1 << "a.snap." << QByteArray("x")         << false << "Executable files are not allowed in attachments.";
        QTest::newRow("launcher, space")    << 1 << "a.desktop " << QByteArray("[Desktop Entry]") << false << "Executable files are not allowed in attachments.";
        // clang-format on
    }

    void checkData()
    {
        QFETCH(int, component);
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, testExtension);
        QFETCH(QString, message);
        Attachments a;
        QVERIFY(a.ok);
        QString reason = "left over";
        QCOMPARE(a.component(component)->checkData(name, bytes, testExtension, reason), message.isEmpty());
        QCOMPARE(reason, message);
    }

    // Attach, attach again, undo and redo: name and bytes move together.
    void attachAndUndo()
    {
        Attachments a;
        QVERIFY(a.ok);
        const QString first = a.file("first.pdf", "first bytes");
        const QString second = a.file("=1+1.png", "second bytes");
        QStringList captions;
        QString chosen = first;
        QstPrompts::current().openFileName = [&](QWidget*, const QString& caption, const QString& filter) {
            captions << caption + " | " + filter;
            return chosen;
        };
        QVERIFY(a.doc.qst.workbook()->attachmentClicked(a.cell(1), CQstComponentAttachment::Attach, -1, -1));
        QCOMPARE(captions, QStringList{"Open | Documents (*.pdf *.doc);;Pictures (*.png)"});
        QCOMPARE(a.name(1), QString("first.pdf"));
        QCOMPARE(a.data(1), QByteArray("first bytes"));
        chosen = second;
        QVERIFY(a.component(0)->onClicked(a.cell(1), CQstComponentAttachment::Attach));
        QCOMPARE(a.name(1), QString("=1+1.png")); // a name, never a formula
        QCOMPARE(a.data(1), QByteArray("second bytes"));
        CCancelManager& history = a.doc.qst.cancelManager();
        QCOMPARE(history.undoCount(), 2);
        QCOMPARE(history.topLabel(CCancelManager::UndoStack), "Attachment \"" + second + "\"");
        history.undo();
        QCOMPARE(a.name(1), QString("first.pdf"));
        QCOMPARE(a.data(1), QByteArray("first bytes"));
        history.undo();
        QVERIFY(a.cell(1).value().isEmpty());
        QVERIFY(a.data(1).isEmpty());
        history.redo();
        history.redo();
        QCOMPARE(a.name(1), QString("=1+1.png"));
        QCOMPARE(a.data(1), QByteArray("second bytes"));
        QVERIFY(m_warnings.isEmpty());
    }

    void attachedBytesHoldTheirSize_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("lastSize");
        QTest::newRow("limit of 2 MB, last file at the limit") << 1 << 2097152;
        QTest::newRow("no limit (256 MB cap), last file of 1 byte") << 2 << 1;
    }

    // What a cell and each of its undo steps keep is the file's bytes, not
    // room for the largest file the cell would take.
    void attachedBytesHoldTheirSize()
    {
        QFETCH(int, column);
        QFETCH(int, lastSize);
        Attachments a;
        QVERIFY(a.ok);
        const QByteArray last(lastSize, 'z');
        const QStringList files{a.file("first.pdf", "0123456789"), a.file("second.pdf", "second bytes"),
                                a.file("last.pdf", last)};
        QString chosen;
        QstPrompts::current().openFileName = [&](QWidget*, const QString&, const QString&) { return chosen; };
        const auto held = [&] {
            const QByteArray bytes = a.data(column);
            return QString("%1 bytes held for %2").arg(bytes.capacity()).arg(bytes.size());
        };
        const auto heldAtItsSize = [&](const QByteArray& expected) {
            const QByteArray bytes = a.data(column);
            return bytes == expected && bytes.capacity() <= bytes.size() + 16;
        };
        for (const QString& file : files) {
            chosen = file;
            QVERIFY(a.doc.qst.workbook()->attachmentClicked(a.cell(column), CQstComponentAttachment::Attach,
                                                            -1, -1));
            QVERIFY2(a.data(column).capacity() <= a.data(column).size() + 16, qPrintable(held()));
        }
        // Undo brings back what each step kept; redo what the cell held.
        CCancelManager& history = a.doc.qst.cancelManager();
        QCOMPARE(history.undoCount(), 3);
        history.undo();
        QVERIFY2(heldAtItsSize("second bytes"), qPrintable(held()));
        history.undo();
        QVERIFY2(heldAtItsSize("0123456789"), qPrintable(held()));
        history.redo();
        history.redo();
        QVERIFY2(heldAtItsSize(last), qPrintable(held()));
        QVERIFY(m_warnings.isEmpty());
    }

    // A file the check sees empty that holds bytes when read (as one written
    // while it is attached does): one byte past what the check accepted is
    // read, and the attach is refused.
    void attachOfAFileThatGrewIsRefused()
    {
        const QString path = QStringLiteral("/proc/self/status");
        if (QFileInfo(path).size() != 0 || !QFileInfo(path).isFile())
            QSKIP("no process status file that reports an empty size");
        Attachments a;
        QVERIFY(a.ok);
        QstPrompts::current().openFileName = [&](QWidget*, const QString&, const QString&) { return path; };
        QVERIFY(!a.component(1)->onClicked(a.cell(2), CQstComponentAttachment::Attach));
        QCOMPARE(m_warnings, QStringList{"Unable to open file: " + path +
                                         "\n\nPlease check that it is not used by another process."});
        QVERIFY(a.cell(2).value().isEmpty());
        QVERIFY(a.data(2).isEmpty());
        QCOMPARE(a.doc.qst.cancelManager().undoCount(), 0);
    }

    void attachRefused_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("choice"); // "" cancels, "dir" the folder, else a file of that name
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<QString>("warning");
        // clang-format off
        QTest::newRow("read-only")     << 3 << "a.pdf"     << QByteArray("x")     << false << "";
        QTest::newRow("locked cell")   << 4 << "a.pdf"     << QByteArray("x")     << false << "";
        QTest::newRow("cancelled")     << 1 << ""          << QByteArray()        << true  << "";
        QTest::newRow("too big")       << 1 << "a.pdf"     << QByteArray(2097153, 'x') << true << "This attachment's size is over 2 MB.";
        QTest::newRow("executable")    << 2 << "setup.exe" << peImage()           << true  << "Executable files are not allowed in attachments.";
        QTest::newRow("shell script")  << 2 << "installer" << QByteArray("#!/bin/bash") << true << "Executable files are not allowed in attachments.";
        QTest::newRow("a folder")      << 2 << "dir"       << QByteArray()        << true  << "Unable to open file: %1\n\nPlease check that it is not used by another process.";
        // clang-format on
    }

    // Nothing changes and no undo step is left.
    void attachRefused()
    {
        QFETCH(int, column);
        QFETCH(QString, choice);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, asked);
        QFETCH(QString, warning);
        Attachments a;
        QVERIFY(a.ok);
        QString path;
        if (choice == "dir")
            path = a.doc.dir.path();
        else if (!choice.isEmpty())
            path = a.file(choice, bytes);
        bool dialogShown = false;
        QstPrompts::current().openFileName = [&](QWidget*, const QString&, const QString&) {
            dialogShown = true;
            return path;
        };
        QVERIFY(!a.doc.qst.workbook()->attachmentClicked(a.cell(column), 0, -1, -1));
        QCOMPARE(dialogShown, asked);
        QCOMPARE(m_warnings, warning.isEmpty() ? QStringList() : QStringList{warning.arg(path)});
        QVERIFY(a.cell(column).value().isEmpty());
        QVERIFY(a.data(column).isEmpty());
        QCOMPARE(a.doc.qst.cancelManager().undoCount(), 0);
    }

    void attachJudgedByContent_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("outcome");
        for (const KSTest::DesktopCase& c : KSTest::desktopCases()) {
            if (KSTest::fitsFileSystem(c))
                QTest::newRow(c.tag.constData()) << c.name << c.bytes << c.outcome;
        }
    }

    // What the desktop would run is not attached, whatever its name.
    void attachJudgedByContent()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, outcome);
        QVERIFY(!bytes.isEmpty());
        Attachments a;
        QVERIFY(a.ok);
        const QString path = a.file(name, bytes);
        QVERIFY(!path.isEmpty());
        QstPrompts::current().openFileName = [&](QWidget*, const QString&, const QString&) { return path; };
        const bool attached = a.component(1)->onClicked(a.cell(2), CQstComponentAttachment::Attach);
        QCOMPARE(attached ? QString("opened") : QString("refused"), outcome);
        if (attached) {
            QVERIFY(m_warnings.isEmpty());
            QCOMPARE(a.name(2), name);
            QCOMPARE(a.data(2), bytes);
        } else {
            QCOMPARE(m_warnings, QStringList{"Executable files are not allowed in attachments."});
            QVERIFY(a.cell(2).value().isEmpty());
            QVERIFY(a.data(2).isEmpty());
            QCOMPARE(a.doc.qst.cancelManager().undoCount(), 0);
        }
    }

    void save()
    {
        Attachments a;
        QVERIFY(a.ok);
        QStringList dialogs;
        QString target;
        QstPrompts::current().saveFileName = [&](QWidget*, const QString& caption, const QString& name,
                                                 const QString& filter) {
            dialogs << caption + " | " + name + " | " + filter;
            return target;
        };
        QVERIFY(!a.component(1)->onClicked(a.cell(2), CQstComponentAttachment::Save));
        QVERIFY(dialogs.isEmpty()); // nothing attached
        a.sheet->setCellInput("report.pdf", 2, 1);
        a.cell(2).cellInfo()->setData("saved bytes");
        target = a.doc.dir.filePath("copy.pdf");
        QVERIFY(!a.component(1)->onClicked(a.cell(2), CQstComponentAttachment::Save));
        QCOMPARE(dialogs, QStringList{"Save | report.pdf | *.pdf"});
        QFile saved(target);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), QByteArray("saved bytes"));
        target = a.doc.dir.filePath("missing/copy.pdf");
        QVERIFY(!a.component(1)->onClicked(a.cell(2), CQstComponentAttachment::Save));
        QCOMPARE(
            m_warnings,
            QStringList{"Unable to write file \"" + target +
                        "\"\nMake sure it is not readonly or being used by another process and try again."});
        // The name in the cell came with the package: the dialog proposes its safe base name.
        dialogs.clear();
        target.clear();
        a.sheet->setCellInput("../../.config/autostart/x.desktop", 2, 1);
        QVERIFY(!a.component(1)->onClicked(a.cell(2), CQstComponentAttachment::Save));
        QCOMPARE(dialogs, QStringList{"Save | ______.config_autostart_x.desktop | *.desktop"});
    }

    void open_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("copyName"); // empty: refused
        // clang-format off
        QTest::newRow("plain name")     << "report.pdf"       << QByteArray("v1")            << "report.pdf";
        QTest::newRow("with folders")   << "../../etc/x.pdf"  << QByteArray("v1")            << "______etc_x.pdf";
        QTest::newRow("script name")    << "run.sh"           << QByteArray("v1")            << "";
        QTest::newRow("ELF bytes")      << "photo"            << QByteArray("\x7f" "ELF..") << "";
        QTest::newRow("ELF bytes, picture name") << "photo.png" << QByteArray("\x7f" "ELF..") << "photo.png";
        QTest::newRow("Java archive")   << "tool.jar"         << QByteArray("PK\x03\x04")  << "";
        QTest::newRow("MSI installer")  << "setup.msi"        << QByteArray("v1")            << "";
        QTest::newRow("batch file")     << "go.bat"           << QByteArray("@echo off")     << "";
        QTest::newRow("cmd script")     << "go.CMD"           << QByteArray("@echo off")     << "";
        QTest::newRow("exe, no PE")     << "tool.exe"         << QByteArray("MZ")            << "";
        QTest::newRow("flatpakref")     << "app.flatpakref"   << QByteArray("[Flatpak Ref]") << "";
        QTest::newRow("Debian package") << "tool.deb"         << QByteArray("!<arch>\n")    << "";
        QTest::newRow("command file")   << "start.command"    << QByteArray("echo")          << "";
        QTest::newRow("exe, trailing dot")        << "a.exe."        << QByteArray("MZ")              << "";
        QTest::newRow("deb, trailing dot")        << "a.deb."        << QByteArray("!<arch>\n")       << "";
        QTest::newRow("rpm, trailing dot")        << "a.rpm."        << QByteArray("x")               << "";
        QTest::newRow("flatpakref, trailing dot") << "a.flatpakref." << QByteArray("[Flatpak Ref]")   << "";
        QTest::newRow("snap, trailing dot")       << "a.snap."       << QByteArray("x")               << "";
        QTest::newRow("launcher, trailing space") << "a.desktop "    << QByteArray("[Desktop Entry]") << "";
        QTest::newRow("exe, word joiner")         << "a.exe\u2060"   << QByteArray("MZ")              << "";
        QTest::newRow("text, trailing dot")       << "notes.txt."    << QByteArray("v1")              << "notes.txt.";
        // clang-format on
    }

    // The copy is written into a folder of the user's own, without execute bits.
    void open()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, copyName);
        Attachments a;
        QVERIFY(a.ok);
        QVERIFY(!a.component(1)->onClicked(a.cell(2), CQstComponentAttachment::Open));
        QVERIFY(m_urls.opened.isEmpty()); // nothing attached
        a.sheet->setCellInput("'" + name, 2, 1);
        a.cell(2).cellInfo()->setData(bytes);
        QVERIFY(!a.component(1)->onClicked(a.cell(2), CQstComponentAttachment::Open));
        if (copyName.isEmpty()) {
            QVERIFY(m_urls.opened.isEmpty());
            QCOMPARE(m_warnings, QStringList{"Executable files are not allowed in attachments."});
            return;
        }
        QCOMPARE(m_urls.opened.size(), 1);
        const QFileInfo copy(m_urls.opened.front().toLocalFile());
        QCOMPARE(copy.fileName(), copyName);
        const QFileInfo folder(copy.absolutePath());
        const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                                QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                                QFileDevice::WriteOther | QFileDevice::ExeOther;
        QCOMPARE(int(folder.permissions() & others), 0);
        QVERIFY(folder.permissions().testFlag(QFileDevice::ExeOwner));
        QVERIFY(
            !(copy.permissions() & (QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther)));
        // Code 3 opens as well, replacing the older copy.
        a.cell(2).cellInfo()->setData("v2");
        QVERIFY(!a.doc.qst.workbook()->attachmentClicked(a.cell(2), 3, -1, -1));
        QCOMPARE(m_urls.opened.size(), 2);
        QCOMPARE(m_urls.opened.back(), m_urls.opened.front());
        QFile file(copy.filePath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("v2"));
        QVERIFY(!a.doc.qst.workbook()->attachmentClicked(a.cell(2), 7, -1, -1));
        QCOMPARE(m_urls.opened.size(), 2);
    }

    void openJudgedByContent_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<QString>("copyName");
        for (const KSTest::DesktopCase& c : KSTest::desktopCases())
            QTest::newRow(c.tag.constData()) << c.name << c.bytes << c.outcome << c.copyName;
    }

    // A package brings any name with any bytes: the copy the desktop would get
    // is judged, and a long name keeps the suffix the desktop types it by.
    void openJudgedByContent()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, outcome);
        QFETCH(QString, copyName);
        Attachments a;
        QVERIFY(a.ok);
        a.sheet->setCellInput("'" + name, 2, 1);
        a.cell(2).cellInfo()->setData(bytes);
        QVERIFY(!a.component(1)->onClicked(a.cell(2), CQstComponentAttachment::Open));
        QCOMPARE(m_urls.opened.isEmpty() ? QString("refused") : QString("opened"), outcome);
        if (m_urls.opened.isEmpty()) {
            QCOMPARE(m_warnings, QStringList{"Executable files are not allowed in attachments."});
            return;
        }
        QVERIFY(m_warnings.isEmpty());
        QCOMPARE(m_urls.opened.size(), 1);
        QFile copy(m_urls.opened.front().toLocalFile());
        QCOMPARE(QFileInfo(copy).fileName(), copyName);
        QVERIFY(copy.open(QIODevice::ReadOnly));
        QCOMPARE(copy.readAll(), bytes);
    }

    void icons()
    {
        const QImage save = CQstComponentAttachment::saveIcon();
        const QImage attach = CQstComponentAttachment::attachIcon();
        QCOMPARE(save.size(), QSize(16, 16));
        QCOMPARE(attach.size(), QSize(16, 16));
        QVERIFY(save != attach);
        QCOMPARE(CQstComponentAttachment::saveIcon(), save);
    }

    void init()
    {
        QDesktopServices::setUrlHandler("file", &m_urls, "open");
        m_urls.opened.clear();
        m_warnings.clear();
        QstPrompts& prompts = QstPrompts::current();
        prompts.warning = [this](QWidget*, const QString& text) { m_warnings << text; };
        prompts.openFileName = [](QWidget*, const QString&, const QString&) { return QString(); };
        prompts.saveFileName = [](QWidget*, const QString&, const QString&, const QString&) {
            return QString();
        };
    }

    void cleanup()
    {
        QDesktopServices::unsetUrlHandler("file");
        QstPrompts::current() = QstPrompts::defaults();
    }

private:
    UrlRecorder m_urls;
    QStringList m_warnings;
};

QTEST_MAIN(TestQstAttachment)
#include "tst_qst_attachment.moc"
