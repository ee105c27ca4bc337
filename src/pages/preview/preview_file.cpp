#include "pages/preview/preview_file.h"

#include "protocol/commands/file_commands.h"

#include <QDir>
#include <QTemporaryFile>

namespace KSUI {

QString writePreviewWorkbook(const QByteArray& content, const QDateTime& when, QString* error)
{
    const auto fail = [error](const QString& text) {
        if (error)
            *error = text;
        return QString();
    };
    const QString folder = KS::privateTempFolder();
    if (folder.isEmpty())
        return fail(QObject::tr("The private temporary folder cannot be made."));
    // The random part keeps two previews of the same second apart; the file
    // stays for the opener, which reads it after we return.
    QTemporaryFile file(QDir(folder).absoluteFilePath(when.toString(QStringLiteral("yyyyMMddHHmmss")) +
                                                      QStringLiteral("-XXXXXX.xlsx")));
    file.setAutoRemove(false);
    if (!file.open())
        return fail(QObject::tr("The preview file cannot be created in \"%1\".").arg(folder));
    if (file.write(content) != content.size() || !file.flush()) {
        file.remove();
        return fail(QObject::tr("The preview file \"%1\" cannot be written.").arg(file.fileName()));
    }
    const QString path = file.fileName();
    file.close();
    return path;
}

} // namespace KSUI
