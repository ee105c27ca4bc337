// The user's instance list as kept in the settings (a QDataStream blob) and as
// the legacy per-instance "key=value" files: both come from disk.
#include "protocol/instances/ks_instance.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

QTemporaryDir* configHome = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication app(*argc, *argv);
    // The legacy files are looked up under the generic configuration folder.
    configHome = new QTemporaryDir;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(configHome->path()));
    QDir().mkpath(KS::KsInstanceList::legacyDirectory());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));

    KS::KsInstanceList list;
    QDataStream in(bytes);
    in >> list;
    // A blob that does not read to the end of an entry gives no entries at all.
    if (in.status() != QDataStream::Ok && !list.isEmpty())
        std::abort();

    QFile file(KS::KsInstanceList::legacyDirectory() + QStringLiteral("/fuzz.conf"));
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        file.write(bytes);
        file.close();
        KS::KsInstanceList imported;
        imported.importLegacyFiles();
        for (const KS::KsInstance& instance : imported) {
            if (instance.name.isEmpty())
                std::abort();
        }
    }
    return 0;
}
