/*
 * Keeps the user's list of server instances in the settings, with a copy as one ".conf" text file
 * per instance. load() reads the settings through the stream operators below and turns to the text
 * files only when that gives an empty list; save() writes both. Both register the meta types
 * first, because QVariant needs them to stream the list. The remaining functions look up entries,
 * normalise addresses and judge whether a connection is confidential.
 */
#include "protocol/instances/ks_instance.h"

#include "core/file/file_helpers.h"
#include "core/settings/settings.h"
#include "core/text/text_helpers.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QSettings>
#include <QStandardPaths>
#include <QTextStream>
#include <QUrl>

#include <algorithm>

namespace KS {

namespace {
const char kGroup[] = "Instance";
const char kListKey[] = "InstanceList";

QString flag(bool value)
{
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

// Reads "key=value" lines in whatever order they come and skips unknown keys such as "Count". A
// file that cannot be opened gives an instance with an empty name, which importLegacyFiles drops.
KsInstance readLegacyFile(const QString& path)
{
    KsInstance instance;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return instance;
    QTextStream stream(&file);
    stream.setCodec("UTF-8");
    while (!stream.atEnd()) {
        // For example "CertificatePassword=YWI=" has to give the value "YWI=", with its padding
        // kept.
        const QString line = stream.readLine();
        // Split at the first '=' only: Base64 values end in '='.
        const int eq = line.indexOf(QLatin1Char('='));
        if (line.isEmpty() || eq < 0)
            continue;
        const QString key = line.left(eq);
        const QString value = line.mid(eq + 1);
        if (key == QLatin1String("Name"))
            instance.name = value;
        else if (key == QLatin1String("URL"))
            instance.url = storedInstanceAddress(value);
        else if (key == QLatin1String("Server"))
            instance.server = value;
        else if (key == QLatin1String("CertificateFilePath"))
            instance.certificateFilePath = value;
        else if (key == QLatin1String("LastLogin"))
            instance.lastLogin = value;
        else if (key == QLatin1String("UseHTTP"))
            instance.useHttp = value.toInt() == 1;
        else if (key == QLatin1String("SecurityMode"))
            instance.securityMode = value.toInt() == 1;
        else if (key == QLatin1String("UseClientCertificate"))
            instance.useClientCertificate = value.toInt() == 1;
        else if (key == QLatin1String("CheckCN"))
            instance.allowDifferentCertificateName = value.toInt() == 1;
        else if (key == QLatin1String("Port"))
            instance.port = static_cast<quint16>(value.toInt() & 0xffff);
        else if (key.startsWith(QLatin1String("Login")))
            instance.logins.append(value);
        else if (key == QLatin1String("CertificatePassword"))
            instance.certificatePassword = QByteArray::fromBase64(value.toLatin1());
    }
    instance.logins.sort(Qt::CaseInsensitive);
    return instance;
}

bool instanceTextsValid(const KsInstance& instance)
{
    // The certificate password needs no check here: it is written as Base64, which holds no line
    // break.
    QStringList texts{instance.name, instance.url, instance.server, instance.certificateFilePath,
                      instance.lastLogin};
    texts += instance.logins;
    return std::all_of(texts.cbegin(), texts.cend(), isValidInstanceValue);
}

void writeLegacyFile(const QDir& dir, const KsInstance& instance)
{
    // A line break would add a line, and so a setting, to the file.
    if (!instanceTextsValid(instance)) {
        qWarning("Instance file not written: a value holds a line break");
        return;
    }
    // Joined by hand: QDir takes a name starting with ':' for a resource path.
    const QString path =
        dir.absolutePath() + QLatin1Char('/') + safeBaseName(instance.name) + QStringLiteral(".conf");
    // Only a path lying directly in the folder is accepted; an instance whose name leads elsewhere
    // gets no file.
    if (QFileInfo(path).absolutePath() != dir.absolutePath())
        return;
    QFile file(path);
    // Logins and the enciphered certificate password are for the user alone.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return;
    // Narrowed while the file is still empty, before any login is written to it.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QTextStream out(&file);
    out.setCodec("UTF-8");
    out << "Name=" << instance.name << '\n';
    out << "UseHTTP=" << flag(instance.useHttp) << '\n';
    out << "SecurityMode=" << flag(instance.securityMode) << '\n';
    out << "Port=" << QString::number(instance.port) << '\n';
    out << "URL=" << instance.url << '\n';
    out << "Server=" << instance.server << '\n';
    // Numbered Login0, Login1 and so on; the reader goes by the "Login" prefix alone and sorts the
    // values again.
    for (int i = 0; i < instance.logins.size(); ++i)
        out << "Login" << QString::number(i) << '=' << instance.logins.at(i) << '\n';
    out << "LastLogin=" << instance.lastLogin << '\n';
    out << "UseClientCertificate=" << flag(instance.useClientCertificate) << '\n';
    out << "CheckCN=" << flag(instance.allowDifferentCertificateName) << '\n';
    out << "CertificatePassword=" << QString::fromLatin1(instance.certificatePassword.toBase64()) << '\n';
    out << "CertificateFilePath=" << instance.certificateFilePath << '\n';
    out << "Count=" << QString::number(instance.logins.size()) << '\n';
}

// Invalid times come before every valid one.
bool laterThan(const QDateTime& a, const QDateTime& b)
{
    // Two invalid times are not later than each other, so the comparison stays strict.
    if (!a.isValid())
        return false;
    if (!b.isValid())
        return true;
    return a > b;
}
} // namespace

void KsInstance::setLastLogin(const QString& login)
{
    // Forgets which login was last but keeps the known logins.
    if (login.isEmpty()) {
        lastLogin.clear();
        return;
    }
    // The search respects case while the sort does not: "Bob" and "bob" are two entries that end
    // up side by side.
    if (!logins.contains(login)) {
        logins.append(login);
        logins.sort(Qt::CaseInsensitive);
    }
    lastLogin = login;
}

void KsInstance::setLogins(const QStringList& list)
{
    logins = list;
    logins.sort(Qt::CaseInsensitive);
}

bool isValidInstanceValue(const QString& value)
{
    return !hasLineBreakOrNul(value);
}

QString storedInstanceAddress(const QString& written)
{
    return written.trimmed();
}

QString instanceAddressRefusal(const QString& address)
{
    if (!address.contains(QLatin1Char('#')))
        return QString();
    return QCoreApplication::translate(
               "KS::KsInstanceParams",
               "The server address \"%1\" holds a '#': the requests sent to it would "
               "lose their path and the instance's name. Write the address without '#'.")
        .arg(address);
}

QString instanceRequestAddress(const QString& address)
{
    QString target = storedInstanceAddress(address);
    while (target.endsWith(QLatin1Char('/')))
        target.chop(1);
    return target;
}

QString KsInstanceList::legacyDirectory()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Ferlon/Instances");
}

void KsInstanceList::load()
{
    // Has to come before the value is read: without the registered stream operators, QVariant
    // could not rebuild the stored list.
    registerInstanceMetaTypes();
    clear();
    QSettings& settings = appSettings();
    settings.beginGroup(kGroup);
    const QVariant value = settings.value(kListKey);
    settings.endGroup();
    if (value.canConvert<KsInstanceList>())
        *this = value.value<KsInstanceList>();
    // Covers a missing value, one of another type, and a damaged one, which operator>> leaves
    // empty.
    if (isEmpty())
        importLegacyFiles();
    std::sort(begin(), end(), [](const KsInstance& a, const KsInstance& b) {
        return a.name.compare(b.name, Qt::CaseInsensitive) < 0;
    });
}

void KsInstanceList::save() const
{
    registerInstanceMetaTypes();
    QSettings& settings = appSettings();
    settings.beginGroup(kGroup);
    settings.setValue(kListKey, QVariant::fromValue(*this));
    settings.endGroup();
    settings.sync();

    QDir dir(legacyDirectory());
    if (dir.exists()) {
        // All old files go first, so a renamed or deleted instance leaves none behind for a later
        // import. Hidden files are included because a name starting with a dot gives one on Unix.
        const QStringList old = dir.entryList({QStringLiteral("*.conf")}, QDir::Files | QDir::Hidden);
        for (const QString& name : old)
            dir.remove(name);
    } else {
        dir.mkpath(QStringLiteral("."));
    }
    // The execute right is what lets the owner enter the folder; without it the files inside could
    // not be reached.
    QFile::setPermissions(dir.absolutePath(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    for (const KsInstance& instance : *this)
        writeLegacyFile(dir, instance);
}

void KsInstanceList::importLegacyFiles()
{
    clear();
    const QDir dir(legacyDirectory());
    const QStringList files =
        dir.entryList({QStringLiteral("*.conf")}, QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString& name : files) {
        KsInstance instance = readLegacyFile(dir.absoluteFilePath(name));
        if (!instance.name.isEmpty())
            append(instance);
    }
}

// The match is exact, case included. The reference points into the vector, so adding or removing
// entries can invalidate it.
KsInstance& KsInstanceList::findByName(const QString& name)
{
    for (KsInstance& instance : *this) {
        if (instance.name == name)
            return instance;
    }
    // Reset on each miss, so changes made through an earlier missed reference do not show up in
    // the next one. They never reach the list either.
    m_miss = KsInstance();
    return m_miss;
}

bool KsInstanceList::contains(const QString& name) const
{
    return std::any_of(begin(), end(), [&](const KsInstance& i) { return i.name == name; });
}

KsInstance KsInstanceList::mostRecentlyUsed() const
{
    if (isEmpty())
        return KsInstance();
    // Starts from the first entry and moves only to a strictly later time. On a tie the earlier
    // entry stays, and when no entry has a valid time the first one is returned.
    const KsInstance* best = &first();
    for (const KsInstance& instance : *this) {
        if (laterThan(instance.lastUse, best->lastUse))
            best = &instance;
    }
    return *best;
}

// Changes the entry in memory only; the new time is stored at the next save(). An unknown name
// changes nothing.
void KsInstanceList::touch(const QString& name)
{
    for (KsInstance& instance : *this) {
        if (instance.name == name) {
            instance.lastUse = QDateTime::currentDateTime();
            return;
        }
    }
}

void registerInstanceMetaTypes()
{
    // A static initialised by a lambda runs the registration once, however often load() and save()
    // call it.
    static const bool done = [] {
        qRegisterMetaType<KsInstanceParams>("KS::KsInstanceParams");
        const int id = qRegisterMetaType<KsInstanceList>("KS::KsInstanceList");
        // Older stores name the type without its namespace.
        QMetaType::registerTypedef("KsInstanceList", id);
        qRegisterMetaTypeStreamOperators<KsInstanceList>("KS::KsInstanceList");
        qRegisterMetaTypeStreamOperators<KsInstanceList>("KsInstanceList");
        return true;
    }();
    Q_UNUSED(done);
}

} // namespace KS

// The order of the fields is the format: no version or field tag is written, so a change here must
// be matched in operator>> and would make existing stores unreadable.
QDataStream& operator<<(QDataStream& out, const KS::KsInstanceList& list)
{
    out << qint32(list.size());
    for (const KS::KsInstance& i : list) {
        // The port is written as a signed 16-bit number: 50000 goes out as -15536, and the
        // reader's cast back to quint16 gives 50000 again.
        out << i.name << i.url << i.server << qint16(i.port) << i.useHttp << i.securityMode
            << i.useClientCertificate << i.certificateFilePath << i.certificatePassword
            << i.allowDifferentCertificateName << i.lastLogin << qint32(i.logins.size());
        for (const QString& login : i.logins)
            out << login;
        out << i.lastUse;
    }
    return out;
}

namespace {
// Count, then each login; the list is emptied at the first read error.
void readLogins(QDataStream& in, QStringList& logins)
{
    // A zero or negative count leaves the list empty without an error. A count larger than the
    // data stops at the first failed read.
    logins.clear();
    qint32 count = 0;
    in >> count;
    for (qint32 l = 0; l < count && in.status() == QDataStream::Ok; ++l) {
        QString login;
        in >> login;
        if (in.status() != QDataStream::Ok)
            break;
        logins.append(login);
    }
    if (in.status() != QDataStream::Ok)
        logins.clear();
}
} // namespace

QDataStream& operator>>(QDataStream& in, KS::KsInstanceList& list)
{
    // An earlier error is set aside so that the list can still be read, then put back at the end
    // so the caller still sees it. Inside a transaction the status is left alone, since the
    // transaction depends on it.
    const QDataStream::Status oldStatus = in.status();
    if (!in.device() || !in.device()->isTransactionStarted())
        in.resetStatus();
    list.clear();
    qint32 count = 0;
    in >> count;
    // The count is not trusted for allocation: entries are read while the stream holds data.
    for (qint32 n = 0; n < count && in.status() == QDataStream::Ok; ++n) {
        KS::KsInstance i;
        qint16 port = 0;
        in >> i.name >> i.url >> i.server >> port >> i.useHttp >> i.securityMode >> i.useClientCertificate >>
            i.certificateFilePath >> i.certificatePassword >> i.allowDifferentCertificateName >> i.lastLogin;
        i.port = static_cast<quint16>(port);
        // Older stores kept the address as typed; one holding '#' stays, and is refused when used.
        i.url = KS::storedInstanceAddress(i.url);
        readLogins(in, i.logins);
        in >> i.lastUse;
        // Restores the order the struct promises, whatever order the store held.
        i.logins.sort(Qt::CaseInsensitive);
        if (in.status() != QDataStream::Ok) {
            // One broken entry discards the whole list rather than keeping part of it; load() then
            // falls back to the text files.
            list.clear();
            break;
        }
        list.append(i);
    }
    if (oldStatus != QDataStream::Ok) {
        in.resetStatus();
        in.setStatus(oldStatus);
    }
    return in;
}

namespace KS {

// Only the setting in use counts: the address for an HTTP instance, the security mode and server
// for a TCP one.
bool isConfidentialTransport(const KsInstanceParams& instance)
{
    QString host;
    if (instance.useHttp) {
        const QUrl url(instance.url);
        if (url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0)
            return true;
        // An address without a scheme, such as "localhost/ks", is parsed as a path: the host is
        // empty and the answer is false.
        host = url.host();
    } else {
        if (instance.securityMode)
            return true;
        host = instance.server;
    }
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

} // namespace KS
