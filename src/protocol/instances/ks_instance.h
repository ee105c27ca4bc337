#pragma once

#include <QDataStream>
#include <QDateTime>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVector>

namespace KS {

// Connection parameters of one server instance.
struct KsInstanceParams
{
    QByteArray certificatePassword; // RC4 over the password's UTF-16 bytes
    QString name;
    QString url;
    QString server;
    quint16 port = 0;
    QString certificateFilePath;
    bool useHttp = true;
    bool securityMode = false;
    bool useClientCertificate = false;
    bool allowDifferentCertificateName = false;
};

// One entry of the instance list: its parameters and how it was used.
struct KsInstance : KsInstanceParams
{
    QString lastLogin;
    QStringList logins; // sorted without regard to case
    QDateTime lastUse;

    void setLastLogin(const QString& login);
    void setLogins(const QStringList& list);
};

// The user's server instances, kept in the settings and mirrored in the
// legacy per-instance files.
class KsInstanceList : public QVector<KsInstance>
{
public:
    void load();
    void save() const;
    void importLegacyFiles();

    // On a miss, a fresh empty instance outside the list.
    KsInstance& findByName(const QString& name);
    bool contains(const QString& name) const;
    KsInstance mostRecentlyUsed() const;
    void touch(const QString& name);

    // Where the legacy files live: the generic configuration folder + "/Ferlon/Instances".
    static QString legacyDirectory();

private:
    KsInstance m_miss;
};

// True when what travels to the instance cannot be read on the way: TLS (an
// https:// address, or TCP in security mode) or a loopback host.
bool isConfidentialTransport(const KsInstanceParams& instance);

// False for a text holding a line break of any kind or a NUL: such a value is
// refused where it is set, and never written to a legacy file.
bool isValidInstanceValue(const QString& value);

// An HTTP instance's address as it is stored: the written text without the white space
// around it, which no request could carry to the server.
QString storedInstanceAddress(const QString& written);

// Why an HTTP instance's address is refused where it is set and before anything is sent to
// it; empty when it is not. A fragment ('#') is refused: every request writes its path and
// its instance's name after the address, and a fragment would keep both from the server.
QString instanceAddressRefusal(const QString& address);

// What every request of an HTTP instance is sent to, before "/index.php": the stored address
// without trailing slashes. The transport sends there, and the same-account rule compares it.
QString instanceRequestAddress(const QString& address);

// Registers "KS::KsInstanceList" with its stream operators, and "KS::KsInstanceParams".
void registerInstanceMetaTypes();

} // namespace KS

QDataStream& operator<<(QDataStream& out, const KS::KsInstanceList& list);
QDataStream& operator>>(QDataStream& in, KS::KsInstanceList& list);

Q_DECLARE_METATYPE(KS::KsInstanceParams)
Q_DECLARE_METATYPE(KS::KsInstanceList)
