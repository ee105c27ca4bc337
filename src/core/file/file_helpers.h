#pragma once

#include <QByteArray>
#include <QString>

class QIODevice;
class QUrl;

namespace KS {

// Replaces the extension after the last '.' of the file name, or appends one.
QString replaceExtension(const QString& fileName, const QString& extension);
// True for the temporary directory itself and any path below it.
bool isInTempDirectory(const QString& path);
// A script, launcher, installer or a file a desktop imports (registry entries,
// internet shortcuts, office extensions) by its suffix alone, whatever the file
// holds or whether it exists.
// The suffix is the one the desktop sees: without trailing dots and spaces, and
// without characters that are not drawn (zero-width, format and control characters).
bool hasExecutableSuffix(const QString& name);
// Scripts and executables that may not be attached to a questionnaire.
bool isExecutableFile(const QString& path);
// A Windows PE image: "MZ" and a "PE\0\0" header at the offset found at 0x3C.
bool isWindowsExecutable(const QByteArray& content);
// What attach, paste and open refuse, judged as the desktop would judge the file:
// executable by name or mode, a launcher/installer suffix, a Windows image, or a
// program, script, launcher or installer type from the shared MIME database by
// name and content. Where the name gives no type of its own (no glob, only a
// generic one, or several), the bytes alone decide too: a start the desktop runs
// ("MZ", ELF, "#!", a launcher or a Flatpak reference) or such a type by content.
// `head` is the start of the content (empty when only the name is known).
bool isRefusedExecutable(const QString& name, const QByteArray& head);
// The same judgement on a file as the desktop would receive it: its path, its
// first bytes, and the type the shared MIME database gives the file.
bool isRefusedFile(const QString& path);
// The local file a desktop opens for a file: URL: its decoded path made
// absolute, whatever host the URL names (a desktop opens the local /x for
// file://localhost/x and file://server/x alike). Empty for other URLs.
QString desktopLocalFile(const QUrl& url);
// A file: URL whose local file isRefusedFile refuses; a folder only opens a
// file manager and is never refused.
bool isRefusedUrl(const QUrl& url);
// The one door to the desktop's opener. A file: URL is judged and handed as
// the local file it names, so that what opens is what was judged.
bool openWithDesktop(const QUrl& url);
// A name from outside reduced to a safe file base name: no separators, no "..", no
// control characters, no leading dot or colon, no device name, at most 200 UTF-8 bytes (the
// suffix the desktop sees kept). Empty when nothing usable is left (only dots, spaces or separators).
QString safeBaseName(const QString& name);
// A folder that exists, for a file dialog to start in: `preferred` when it is
// one, else the user's documents folder when it exists, else the home folder. A
// file dialog given a missing folder would offer its last part as a file name.
QString existingStartFolder(const QString& preferred = QString());
// At most `maxBytes` of an open device, in memory only as large as what it
// holds: a cap passed to QIODevice::read is allocated whole before reading.
QByteArray readAtMost(QIODevice& device, qint64 maxBytes);

} // namespace KS
