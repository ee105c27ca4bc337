#include "core/file/file_helpers.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QMimeDatabase>
#include <QStandardPaths>
#include <QUrl>
#include <QVector>
#include <QtEndian>

#include <algorithm>
#include <limits>

namespace KS {

QString replaceExtension(const QString& fileName, const QString& extension)
{
    const int lastSep = fileName.lastIndexOf(QDir::separator());
    const int dot = fileName.lastIndexOf(QLatin1Char('.'));
    if (dot > lastSep)
        return fileName.left(dot + 1) + extension;
    return fileName + QLatin1Char('.') + extension;
}

bool isInTempDirectory(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QString temp = QDir::toNativeSeparators(QDir(QDir::tempPath()).absolutePath());
    const QString native = QDir::toNativeSeparators(QDir::cleanPath(path));
    if (native == temp)
        return true;
    const QString prefix = temp.endsWith(QDir::separator()) ? temp : temp + QDir::separator();
    return native.startsWith(prefix);
}

namespace {
// Characters a file manager or a desktop's type guess never sees: controls,
// format characters (zero-width, direction marks, soft hyphen) and the other
// characters Unicode says are drawn as nothing.
bool vanishes(uint c)
{
    const QChar::Category category = QChar::category(c);
    return category == QChar::Other_Control || category == QChar::Other_Format || c == 0x034f ||
           c == 0x115f || c == 0x1160 || c == 0x17b4 || c == 0x17b5 || (c >= 0x180b && c <= 0x180f) ||
           c == 0x3164 || (c >= 0xfe00 && c <= 0xfe0f) || c == 0xffa0 || (c >= 0xe0000 && c <= 0xe0fff);
}

// The name as the desktop types it: what vanishes taken out, and trailing
// dots and spaces dropped ("a.exe." and "a.desktop " are an exe and a launcher).
QString desktopName(const QString& name)
{
    QString seen;
    seen.reserve(name.size());
    const QVector<uint> codes = name.toUcs4();
    for (const uint c : codes) {
        if (!vanishes(c))
            seen += QString::fromUcs4(&c, 1);
    }
    while (!seen.isEmpty() && (seen.back() == QLatin1Char('.') || seen.back().isSpace()))
        seen.chop(1);
    return seen;
}

QString lowerSuffix(const QString& name)
{
    const QString seen = desktopName(name);
    const int dot = seen.lastIndexOf(QLatin1Char('.'));
    return dot >= 0 ? seen.mid(dot + 1).toLower() : QString();
}

bool isScriptSuffix(const QString& suffix)
{
    static const QStringList scripts{QStringLiteral("app"), QStringLiteral("js"),  QStringLiteral("jse"),
                                     QStringLiteral("wsf"), QStringLiteral("wsh"), QStringLiteral("sh")};
    return scripts.contains(suffix);
}
} // namespace

bool hasExecutableSuffix(const QString& name)
{
    // What a desktop runs or installs when asked to open it, whatever the content:
    // a Windows program is run by a compatibility layer even without a PE header.
    static const QStringList launchers{
        QStringLiteral("desktop"), QStringLiteral("appimage"),    QStringLiteral("run"),
        QStringLiteral("bash"),    QStringLiteral("command"),     QStringLiteral("jar"),
        QStringLiteral("exe"),     QStringLiteral("com"),         QStringLiteral("scr"),
        QStringLiteral("bat"),     QStringLiteral("cmd"),         QStringLiteral("msi"),
        QStringLiteral("deb"),     QStringLiteral("rpm"),         QStringLiteral("flatpakref"),
        QStringLiteral("flatpak"), QStringLiteral("flatpakrepo"), QStringLiteral("snap")};
    // What a Windows desktop, its compatibility layer or an office suite runs,
    // imports or installs: scripts and applications, registry entries, internet
    // shortcuts and office extensions.
    static const QStringList windowsRuns{QStringLiteral("vbs"), QStringLiteral("vbe"), QStringLiteral("hta"),
                                         QStringLiteral("ps1"), QStringLiteral("reg"), QStringLiteral("url"),
                                         QStringLiteral("oxt")};
    const QString suffix = lowerSuffix(name);
    return isScriptSuffix(suffix) || launchers.contains(suffix) || windowsRuns.contains(suffix);
}

bool isExecutableFile(const QString& path)
{
    if (isScriptSuffix(lowerSuffix(path)))
        return true;
    const QFileInfo info(path);
    return info.exists() && info.isExecutable();
}

bool isWindowsExecutable(const QByteArray& content)
{
    if (content.size() < 68 || content.at(0) != 'M' || content.at(1) != 'Z')
        return false;
    const qint64 offset = qFromLittleEndian<qint32>(content.constData() + 0x3C);
    if (offset < 0 || offset + 4 > content.size())
        return false;
    return content.mid(static_cast<int>(offset), 4) == QByteArray("PE\0\0", 4);
}

namespace {
// Enough of a file for the tests of its start and for the shared MIME
// database's content rules, which look at most this far.
constexpr qint64 kHeadBytes = 65536;

// Starts that a desktop runs, installs or launches when the name leaves the
// type to the bytes: DOS and Windows programs (any "MZ" image, PE header or
// not: a compatibility layer runs both), ELF programs, scripts, launchers and
// Flatpak references.
bool hasRefusedHead(const QByteArray& head)
{
    static const char* const heads[] = {
        "MZ", "\177ELF", "#!", "[Desktop Entry]", "[Flatpak Ref]", "[Flatpak Repo]"};
    for (const char* start : heads) {
        if (head.startsWith(start))
            return true;
    }
    return false;
}

// Types a desktop hands to a program loader, an installer, a launcher, a
// script host, the registry or an office suite's extension manager. Scripts
// (shell, Python, Perl, Ruby, Lua) and AppImages hang below
// application/x-executable in the database; the Windows program has other names
// in other versions of the database.
bool isRefusedType(const QMimeType& type)
{
    static const char* const refused[] = {"application/x-executable",
                                          "application/x-sharedlib",
                                          "application/x-pie-executable",
                                          "application/x-ms-dos-executable",
                                          "application/x-msdownload",
                                          "application/vnd.microsoft.portable-executable",
                                          "application/x-msi",
                                          "application/x-ms-shortcut",
                                          "application/x-desktop",
                                          "application/x-shellscript",
                                          "application/vnd.flatpak",
                                          "application/vnd.flatpak.ref",
                                          "application/vnd.flatpak.repo",
                                          "application/vnd.snap",
                                          "application/vnd.debian.binary-package",
                                          "application/x-rpm",
                                          "application/x-java-archive",
                                          "application/x-java-jnlp-file",
                                          "text/vbscript",
                                          "text/x-ms-regedit",
                                          "application/x-mswinurl",
                                          "application/vnd.openofficeorg.extension"};
    if (!type.isValid())
        return false;
    // JavaScript and every JSON type hang below the executables too, but a
    // desktop shows them; script suffixes are refused by name.
    if (type.inherits(QStringLiteral("application/ecmascript")))
        return false;
    for (const char* name : refused) {
        if (type.inherits(QLatin1String(name)))
            return true;
    }
    return false;
}
// The one type a name gives a file by its glob, or none when the name leaves
// the type to the bytes: no glob, only the generic application/octet-stream,
// or globs of several types, between which the desktop looks at the bytes.
QMimeType typeOfName(const QMimeDatabase& types, const QString& name)
{
    QMimeType own;
    for (const QMimeType& type : types.mimeTypesForFileName(name)) {
        if (own.isValid() && type != own)
            return QMimeType();
        own = type;
    }
    return own.isValid() && !own.isDefault() ? own : QMimeType();
}

// A desktop types a file whose name has a type of its own by that name alone,
// whatever the bytes: "MZ;Mozambique" in countries.csv is a table. The name as
// given is the one its glob is matched against, the name as seen the one the
// user trusts; both must agree, and the bytes must not change the type.
bool isTypedByName(const QMimeDatabase& types, const QString& name, const QMimeType& byNameAndBytes)
{
    const QMimeType own = typeOfName(types, name);
    return own.isValid() && typeOfName(types, desktopName(name)) == own && byNameAndBytes == own;
}
} // namespace

bool isRefusedExecutable(const QString& name, const QByteArray& head)
{
    if (hasExecutableSuffix(name) || isExecutableFile(name))
        return true;
    // A Windows image is a program under any name.
    if (isWindowsExecutable(head))
        return true;
    // The type a desktop gives these bytes by the name as given and as seen.
    const QByteArray start = head.left(int(kHeadBytes));
    const QMimeDatabase types;
    const QMimeType byName = types.mimeTypeForFileNameAndData(name, start);
    if (isRefusedType(byName) || isRefusedType(types.mimeTypeForFileNameAndData(desktopName(name), start)))
        return true;
    if (isTypedByName(types, name, byName))
        return false;
    // A name that leaves the type to the bytes: their start and their type decide.
    return hasRefusedHead(head) || isRefusedType(types.mimeTypeForData(start));
}

bool isRefusedFile(const QString& path)
{
    const QFileInfo info(path);
    // Only a regular file is read: a pipe would wait for a writer.
    if (!info.isFile())
        return isRefusedExecutable(path, QByteArray());
    QFile file(path);
    const QByteArray head = file.open(QIODevice::ReadOnly) ? file.read(kHeadBytes) : QByteArray();
    if (isRefusedExecutable(path, head))
        return true;
    const QMimeDatabase types;
    const QMimeType asFile = types.mimeTypeForFile(info);
    if (isRefusedType(asFile))
        return true;
    return !isTypedByName(types, info.fileName(), asFile) &&
           isRefusedType(types.mimeTypeForFile(info, QMimeDatabase::MatchContent));
}

QString desktopLocalFile(const QUrl& url)
{
    if (!url.isLocalFile())
        return QString();
    // The host is not part of the path the desktop resolves; neither are the
    // query and the fragment.
    const QString path = url.path(QUrl::FullyDecoded);
    return path.isEmpty() ? QString() : QFileInfo(path).absoluteFilePath();
}

bool isRefusedUrl(const QUrl& url)
{
    if (!url.isLocalFile())
        return false;
    const QString path = desktopLocalFile(url);
    // A folder's search bit is no program.
    return !QFileInfo(path).isDir() && isRefusedFile(path);
}

bool openWithDesktop(const QUrl& url)
{
    if (!url.isLocalFile())
        return QDesktopServices::openUrl(url);
    if (isRefusedUrl(url))
        return false;
    const QString path = desktopLocalFile(url);
    return !path.isEmpty() && QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

namespace {

// Room for a suffix changed later and the temporary name a safe save adds,
// within the 255 bytes a Linux file name may take.
constexpr int kMaxBaseNameBytes = 200;
constexpr int kMaxKeptSuffix = 16;

bool isUnsafeChar(QChar c)
{
    const ushort u = c.unicode();
    if (u < 0x20 || u == 0x7f || u == '/' || u == '\\')
        return true;
    // Line breaks of other kinds, and the marks that turn text around ("gpj.exe").
    const QChar::Category category = c.category();
    return category == QChar::Other_Control || category == QChar::Separator_Line ||
           category == QChar::Separator_Paragraph || (u >= 0x202a && u <= 0x202e) ||
           (u >= 0x2066 && u <= 0x2069) || u == 0x200e || u == 0x200f;
}

// Device names some file systems keep for themselves, with or without a suffix.
bool isReservedName(const QString& name)
{
    static const QStringList devices{QStringLiteral("con"), QStringLiteral("prn"), QStringLiteral("aux"),
                                     QStringLiteral("nul")};
    const QString stem = name.section(QLatin1Char('.'), 0, 0).trimmed().toLower();
    if (devices.contains(stem))
        return true;
    return stem.size() == 4 &&
           (stem.startsWith(QLatin1String("com")) || stem.startsWith(QLatin1String("lpt"))) &&
           stem.at(3) >= QLatin1Char('1') && stem.at(3) <= QLatin1Char('9');
}

// Where the name ends for the desktop: before its trailing dots, spaces and
// characters that are not drawn.
int visibleEnd(const QString& name)
{
    int end = name.size();
    while (end > 0) {
        int start = end - 1;
        uint c = name.at(start).unicode();
        if (QChar::isLowSurrogate(c) && start > 0 && name.at(start - 1).isHighSurrogate()) {
            --start;
            c = QChar::surrogateToUcs4(name.at(start), name.at(start + 1));
        }
        if (c != '.' && !QChar::isSpace(c) && !vanishes(c))
            break;
        end = start;
    }
    return end;
}

// Cuts the part before the suffix until the UTF-8 form fits, never inside a
// surrogate pair. The suffix kept is the one the desktop types the file by
// ("a.exe." keeps ".exe"): what trails it goes with the cut.
QString boundLength(const QString& name)
{
    if (name.toUtf8().size() <= kMaxBaseNameBytes)
        return name;
    int end = visibleEnd(name);
    if (end == 0)
        end = name.size();
    const int dot = name.lastIndexOf(QLatin1Char('.'), end - 1);
    const bool keepSuffix = dot > 0 && end - dot <= kMaxKeptSuffix;
    const QString suffix = keepSuffix ? name.mid(dot, end - dot) : QString();
    QString stem = name.left(keepSuffix ? dot : end);
    const int room = kMaxBaseNameBytes - suffix.toUtf8().size();
    while (!stem.isEmpty() && stem.toUtf8().size() > room) {
        stem.chop(1);
        if (!stem.isEmpty() && QChar(stem.back()).isHighSurrogate())
            stem.chop(1);
    }
    return stem + suffix;
}

} // namespace

QString existingStartFolder(const QString& preferred)
{
    const QFileInfo remembered(preferred);
    if (!preferred.isEmpty() && remembered.isDir())
        return remembered.absoluteFilePath();
    // The last documents location is the user's own one.
    const QStringList documents = QStandardPaths::standardLocations(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents.last()).isDir())
        return documents.last();
    return QDir::homePath();
}

QString safeBaseName(const QString& name)
{
    QString out = name;
    for (QChar& c : out) {
        if (isUnsafeChar(c))
            c = QLatin1Char('_');
    }
    out.replace(QStringLiteral(".."), QStringLiteral("__"));
    // A leading dot would hide the file; a leading colon makes a resource path,
    // which QDir::filePath takes whole, dropping the folder.
    if (out.startsWith(QLatin1Char('.')) || out.startsWith(QLatin1Char(':')))
        out[0] = QLatin1Char('_');
    // Nothing but what was replaced, dots and spaces is no name.
    bool usable = false;
    for (const QChar c : qAsConst(out)) {
        if (c != QLatin1Char('_') && c != QLatin1Char('.') && !c.isSpace()) {
            usable = true;
            break;
        }
    }
    if (!usable)
        return QString();
    if (isReservedName(out))
        out.prepend(QLatin1Char('_'));
    return boundLength(out);
}

QByteArray readAtMost(QIODevice& device, qint64 maxBytes)
{
    constexpr qint64 kPieceBytes = qint64(1) << 20;
    // A QByteArray holds less than 2 GiB.
    maxBytes = std::min<qint64>(maxBytes, std::numeric_limits<int>::max() - 64);
    QByteArray bytes;
    if (!device.isSequential() && maxBytes > 0)
        bytes.reserve(int(std::min(maxBytes, std::max<qint64>(device.size() - device.pos(), 0) + 1)));
    while (bytes.size() < maxBytes) {
        const int start = bytes.size();
        qint64 want = std::min(kPieceBytes, maxBytes - start);
        // A file says what it holds; one byte more shows it grew.
        if (!device.isSequential())
            want = std::min(want, std::max<qint64>(device.size() - device.pos(), 0) + 1);
        bytes.resize(start + int(want));
        const qint64 got = device.read(bytes.data() + start, want);
        bytes.resize(start + int(std::max<qint64>(got, 0)));
        if (got <= 0)
            break;
    }
    return bytes;
}

} // namespace KS
