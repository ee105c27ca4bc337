#include "core/log/logger.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QStandardPaths>
#include <QTextCodec>
#include <QTextStream>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace KS {

namespace {

QMutex& loggerMutex()
{
    static QMutex m;
    return m;
}

QMutex& locationMutex()
{
    static QMutex m;
    return m;
}

bool g_resolved = false;
QString g_dir;

// A directory we may write into: a real directory (not a link) owned by us.
bool isOwnDirectory(const QByteArray& path)
{
    struct stat st;
    if (::lstat(path.constData(), &st) != 0)
        return false;
    return S_ISDIR(st.st_mode) && st.st_uid == ::getuid();
}

// Makes the directory for the user alone, or accepts it when it is already ours.
bool prepareDirectory(const QString& dir)
{
    const QByteArray native = QFile::encodeName(dir);
    struct stat st;
    if (::lstat(native.constData(), &st) != 0) {
        if (errno != ENOENT)
            return false;
        QDir parent = QFileInfo(dir).dir();
        if (!parent.exists() && !QDir().mkpath(parent.absolutePath()))
            return false;
        if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    if (!isOwnDirectory(native))
        return false;
    ::chmod(native.constData(), 0700);
    return true;
}

QString resolveDirectory()
{
    const QStringList temps = QStandardPaths::standardLocations(QStandardPaths::TempLocation);
    const QString base = temps.isEmpty() ? QDir::tempPath() : temps.first();
    const QString shared = base + QStringLiteral("/KS");
    if (prepareDirectory(shared))
        return shared;
    // Someone else's directory or a link: fall back to a name of our own.
    const QString own = base + QStringLiteral("/KS-") + QString::number(::getuid());
    if (prepareDirectory(own))
        return own;
    return QString();
}

void writeLines(QTextStream& out, const QString& stamp, int level, const QString& text)
{
    QString normalized = text;
    normalized.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    const QStringList lines = normalized.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        out << '[' << stamp << ']' << '\t';
        if (i == 0)
            out << '[' << logLevelTag(level) << ']';
        out << '\t' << lines.at(i) << '\n';
    }
}

bool appendEntry(int level, const QString& filePath, const QString& message, const QString& header)
{
    if (filePath.isEmpty())
        return false;
    const QByteArray native = QFile::encodeName(filePath);
    const bool isNew = !header.isEmpty() && !QFileInfo::exists(filePath);
    // Never follow a link planted in place of the log file.
    const int fd = ::open(native.constData(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    QFile file;
    if (!file.open(fd, QIODevice::WriteOnly | QIODevice::Append, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    QTextStream out(&file);
    out.setCodec("UTF-8");
    // The byte-order mark marks the file once, at its start, not every entry.
    out.setGenerateByteOrderMark(file.size() == 0);
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    if (isNew)
        writeLines(out, stamp, LogInfo, header);
    writeLines(out, stamp, level, message);
    out.flush();
    file.close();
    return true;
}

} // namespace

QString logLevelTag(int level)
{
    static const char* const tags[] = {"INFO", "WARN", "ERR", "TIME", "DBG"};
    if (level < 0 || level > 4)
        return QString();
    return QString::fromLatin1(tags[level]);
}

QString logDirectory()
{
    QMutexLocker lock(&locationMutex());
    if (!g_resolved) {
        g_dir = resolveDirectory();
        g_resolved = true;
    }
    return g_dir;
}

QString logFilePath()
{
    const QString dir = logDirectory();
    return dir.isEmpty() ? QString() : dir + QStringLiteral("/ks.log");
}

bool writeLogEntry(int level, const QString& filePath, const QString& message, const QString& header)
{
    QMutexLocker lock(&loggerMutex());
    return appendEntry(level, filePath, message, header);
}

bool logMessage(int level, const QString& message, const QString& header)
{
    return writeLogEntry(level, logFilePath(), message, header);
}

bool CLogger::log(QMutex* mutex, int level, const QString& message, const QString& header)
{
    const QString path = logFilePath();
    if (!mutex)
        return appendEntry(level, path, message, header);
    QMutexLocker lock(mutex);
    return appendEntry(level, path, message, header);
}

namespace detail {
void resetLogLocation()
{
    QMutexLocker lock(&locationMutex());
    g_resolved = false;
    g_dir.clear();
}
} // namespace detail

} // namespace KS
