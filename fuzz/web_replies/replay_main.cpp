// Runs the harness over every file of the corpus folders given, so that the
// committed corpus is replayed by ctest without libFuzzer.
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

int main(int argc, char** argv)
{
    int files = 0;
    for (int i = 1; i < argc; ++i) {
        const QFileInfo info(QString::fromLocal8Bit(argv[i]));
        // A path that is no folder goes in as it stands, even when missing, so that the open below
        // fails and the run returns 1.
        const QStringList paths = info.isDir() ? QStringList() : QStringList{info.filePath()};
        QStringList all = paths;
        if (info.isDir()) {
            // Sorted by name for a repeatable order; subfolders are not entered.
            for (const QString& name : QDir(info.filePath()).entryList(QDir::Files, QDir::Name))
                all << QDir(info.filePath()).filePath(name);
        }
        for (const QString& path : all) {
            QFile f(path);
            // One unreadable file ends the whole run, and the files after it are not replayed.
            if (!f.open(QIODevice::ReadOnly)) {
                std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
                return 1;
            }
            const QByteArray bytes = f.readAll();
            LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()));
            ++files;
        }
    }
    std::printf("replayed %d inputs\n", files);
    // With no input read, as for an empty folder, the exit code is 1.
    return files > 0 ? 0 : 1;
}
