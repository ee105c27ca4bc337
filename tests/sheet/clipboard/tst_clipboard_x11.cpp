// The clipboard across processes on a real X server: xclip offers Excel's
// formats to a paste, and reads back what a copy put on the clipboard. The
// test runs itself again under a virtual X server on the xcb platform.
#include "core/localization/localization.h"
#include "office/office.h"
#include "sheet/clipboard/clipboard_formats.h"
#include "sheet/clipboard/clipboard_manager.h"
#include "sheet/workbook/sheet.h"
#include "sheet/workbook/workbook.h"
#include "support/clipboard_fixtures.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace KS;
using namespace KSTest;

namespace {

// Runs xclip without blocking the event loop, so that this process can answer
// the selection requests xclip sends it; its output, or an error text.
QByteArray runXclip(const QStringList& arguments)
{
    QProcess xclip;
    QSignalSpy finished(&xclip, &QProcess::stateChanged);
    xclip.start(QStringLiteral("xclip"), arguments);
    while (xclip.state() != QProcess::NotRunning) {
        if (!finished.wait(30000))
            return "xclip did not finish";
    }
    if (xclip.exitCode() != 0)
        return "xclip failed: " + xclip.readAllStandardError();
    return xclip.readAllStandardOutput();
}

// Hands the file's bytes to xclip, which keeps the clipboard until another owner takes it.
bool offerWithXclip(const QString& target, const QByteArray& bytes, QTemporaryDir& dir)
{
    const QString path = dir.filePath(QStringLiteral("offer.bin"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return false;
    file.close();
    // The paste must see the new owner, not the formats cached from the one before.
    QSignalSpy changed(QGuiApplication::clipboard(), &QClipboard::dataChanged);
    if (runXclip({"-selection", "clipboard", "-t", target, "-i", path}).startsWith("xclip"))
        return false;
    return !changed.isEmpty() || changed.wait(10000);
}

} // namespace

class TestClipboardX11 : public QObject
{
    Q_OBJECT

private slots:
    void acrossProcesses()
    {
        if (QGuiApplication::platformName() == QLatin1String("xcb")) {
            underX();
            return;
        }
        // The build's runner gives the server a display no test started beside
        // this one takes; without it, xvfb-run looks for a free one.
        QString xvfbRun = qEnvironmentVariable("KS_XVFB_RUN");
        QStringList runArguments{"-s", "-nolisten tcp"};
        if (xvfbRun.isEmpty()) {
            xvfbRun = QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
            runArguments.prepend(QStringLiteral("-a"));
        }
        if (xvfbRun.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("xclip")).isEmpty())
            QSKIP("xvfb-run or xclip is not installed");
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        const QString self = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
        child.start(xvfbRun, runArguments + QStringList{self, QCoreApplication::applicationName()});
        QVERIFY(child.waitForFinished(600000));
        const QByteArray output = child.readAll();
        QVERIFY2(child.exitCode() == 0, output.constData());
        QVERIFY2(output.contains("Totals: 3 passed, 0 failed"), output.constData());
    }

private:
    void underX()
    {
        QVERIFY(CLocalization::instance().setLanguageExact("en"));
        installOfficeServices();
        QTemporaryDir dir;
        CWorkbook book("en-US");
        CSheet* s = book.insertSheet("S", -1);
        CClipboardManager manager(&book);
        ClipboardValueList values;

        // Excel's binary workbook, offered by another process.
        const QByteArray rows =
            biff12Record(0, biff12U32(0)) + biff12Record(6, biff12Cell(0, 0, biff12WideString("xlsb")));
        QVERIFY(offerWithXclip(mimeBiff12, biff12Package({"S"}, 0, 0, 0, 0, {false}, rows), dir));
        QString mime;
        QVERIFY(manager.availableFormat(mime));
        QCOMPARE(mime, mimeBiff12);
        QCOMPARE(manager.readClipboard(s->cell(1, 1), values, false), 0);
        QCOMPARE(manager.applyValues(values, RecalcDirty), 0);
        QCOMPARE(s->cell(1, 1).value().text(), QString("xlsb"));

        // An embedded package.
        const QByteArray xlsx = openpyxlPackageWithOleSize("B2:C3");
        QVERIFY(!xlsx.isEmpty());
        QVERIFY(offerWithXclip(mimeExcelEmbed, compoundFile(xlsx), dir));
        QCOMPARE(manager.readClipboard(s->cell(1, 5), values, false), 0);
        QCOMPARE(manager.applyValues(values, RecalcDirty), 0);
        QCOMPARE(s->cell(1, 5).value().number(), 3.5);

        // A copy, read back by xclip.
        s->setCellInput("a;b", 1, 1);
        s->setCellInput("2", 2, 1);
        s->selection().appendRange(makeRange(1, 1, 2, 1));
        QString message;
        QVERIFY(CClipboardManager::copySelection(s, message));
        QCOMPARE(runXclip({"-selection", "clipboard", "-t", mimeOwnFormat, "-o"}),
                 CClipboardManager::writeOwnFormat(s));
        QCOMPARE(QString::fromUtf8(runXclip({"-selection", "clipboard", "-t", "UTF8_STRING", "-o"})),
                 QString("a;b\t2"));
    }
};

QTEST_MAIN(TestClipboardX11)
#include "tst_clipboard_x11.moc"
