/*
 * Moves files between client and server: it reads a file out of a reply, stores it on disk, and
 * builds the export and import requests. File content travels as Base64 inside XML. For a
 * download, fileFromCommand() decodes the reply and reduces the server's name to a base name, and
 * saveServerFile() reduces the name again before it writes. The import commands hold pointers to
 * the caller's data, which must stay alive until prepareParams() has run.
 */
#include "protocol/commands/file_commands.h"

#include "core/file/file_helpers.h"
#include "core/xml/server_vocabulary.h"
#include "protocol/command/reply_reader.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <unistd.h>

namespace KS {

// Both members are reset first, so a reused object keeps nothing of an earlier reply. If an
// element occurs twice, the last one counts.
void StringStreamCouple::loadFromXml(const CSAXElement& root)
{
    name = QString();
    data = QByteArray();
    for (const auto& child : root.children) {
        // An empty element gives an empty but non-null name; a null name means that the element
        // was absent.
        if (child->name == XmlName::BlobName)
            name = child->text.isNull() ? QString(QLatin1String("")) : child->text;
        else if (child->name == XmlName::Data)
            data = QByteArray::fromBase64(child->text.toUtf8());
    }
}

QString serverFileName(const QString& name)
{
    QString base = name;
    // Both kinds of separator count, whatever the client's platform. In "C:\out/a.xml" the last
    // one is at index 6, so "a.xml" goes on to safeBaseName(). Without a separator both searches
    // give -1 and the name stays whole.
    const int slash = std::max(base.lastIndexOf(QLatin1Char('/')), base.lastIndexOf(QLatin1Char('\\')));
    if (slash >= 0)
        base = base.mid(slash + 1);
    return safeBaseName(base);
}

// A null array means that the command failed, and then fileName is untouched. An unreadable
// document or an empty file gives an empty, non-null array, so test with isNull() to tell failure
// apart.
QByteArray fileFromCommand(const CKsCommand& command, QString& fileName)
{
    if (!command.isOk())
        return QByteArray();
    StringStreamCouple couple;
    // The whole text is the document: no leading field is cut.
    if (readReplyDocument(command.responseText(), &couple, 0)) {
        fileName = serverFileName(couple.name);
        return couple.data.isNull() ? QByteArray("") : couple.data;
    }
    fileName = QString();
    return QByteArray("");
}

// Reports failure through the return value and, when error is given, a translated text.
// writtenPath is set only on success, and both pointers may be null.
bool saveServerFile(const QString& folder, const QString& serverName, const QByteArray& data,
                    QString* writtenPath, QString* error)
{
    const auto fail = [error](const QString& text) {
        if (error)
            *error = text;
        return false;
    };
    const QString base = serverFileName(serverName);
    if (base.isEmpty())
        return fail(QObject::tr("The server gave no usable file name."));
    const QDir dir(folder);
    if (folder.isEmpty() || !dir.exists())
        return fail(QObject::tr("The folder \"%1\" does not exist.").arg(folder));
    const QString path = dir.absolutePath() + QLatin1Char('/') + base;
    // The parent folder is worked out again from the full path; a name that changes it is refused
    // like an empty one.
    if (QFileInfo(path).absolutePath() != dir.absolutePath())
        return fail(QObject::tr("The server gave no usable file name."));
    // QSaveFile writes to a temporary file and puts it in place on commit(), so a failed or short
    // write leaves an existing file of that name as it was. On success that file is replaced
    // without asking.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit())
        return fail(QObject::tr("The file \"%1\" cannot be written.").arg(path));
    if (writtenPath)
        *writtenPath = path;
    return true;
}

// Returns a per-user folder such as ks-files-1000 under the temp directory, or an empty string
// when it cannot be used. Callers must check for the empty string.
QString privateTempFolder()
{
    const QString path = QDir(QDir::tempPath()).absoluteFilePath(QStringLiteral("ks-files-%1").arg(getuid()));
    QDir dir(path);
    const QFileInfo info(path);
    // The link test comes first and on its own because exists() follows links and is false for a
    // dangling one.
    if (info.isSymLink() || (info.exists() && info.ownerId() != getuid()))
        return QString();
    if (!dir.exists() && !QDir().mkpath(path))
        return QString();
    // Also applied to a folder that already existed, so wider rights from before are narrowed to
    // the owner on each call.
    if (!QFile::setPermissions(path,
                               QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner))
        return QString();
    return path;
}

// Keeps the pointer to the ids, not a copy; the vector must live until prepareParams() has read
// it.
ExportCommand::ExportCommand(bool defaultMessages, bool models, bool modelActions, bool modelMessages,
                             bool modelTriggers, const std::vector<qint64>* modelIds)
    : defaultMessages(defaultMessages), models(models), modelActions(modelActions),
      modelMessages(modelMessages), modelTriggers(modelTriggers), modelIds(modelIds)
{
}

namespace {
QString flagText(bool v)
{
    return v ? QStringLiteral("1") : QStringLiteral("0");
}
} // namespace

void ExportCommand::prepareParams()
{
    clearParams();
    addDocument(writeRootDocument([this](CXmlWriter& w) {
        w.writeTextElement(XmlName::DefaultMessages, flagText(defaultMessages));
        w.writeTextElement(XmlName::Models, flagText(models));
        // Leaves only the lambda. Without models the document ends here, and the three model flags
        // and the ids are not sent.
        if (!models)
            return;
        w.writeTextElement(XmlName::ModelActions, flagText(modelActions));
        w.writeTextElement(XmlName::ModelMessages, flagText(modelMessages));
        w.writeTextElement(XmlName::ModelTriggers, flagText(modelTriggers));
        w.writeStartElement(XmlName::List);
        // A null pointer and an empty vector both give an empty List element.
        if (modelIds) {
            for (qint64 id : *modelIds)
                w.writeTextElement(XmlName::MId, QString::number(id));
        }
        w.writeEndElement();
    }));
}

void PrepareImportCommand::prepareParams()
{
    clearParams();
    addDocument(writeRootDocument([this](CXmlWriter& w) {
        // Base64 makes any bytes fit into XML text at the cost of a third more size: 3000 bytes
        // become 4000 characters. A null pointer gives an empty element.
        w.writeTextElement(XmlName::Data,
                           fileContent ? QString::fromLatin1(fileContent->toBase64()) : QString());
    }));
}

// Takes each child as one model, whatever its element name, and appends without clearing, so the
// list should be empty beforehand. A Type that is not a number reads as 0.
void PrepareImportCommand::ModelInfoList::loadFromXml(const CSAXElement& root)
{
    for (const auto& child : root.children) {
        ModelInfo info;
        info.id = child->attributeLongLong(XmlName::MId);
        info.type = child->findAttribute(XmlName::Type).toInt();
        info.name = child->text;
        info.projectId = child->attributeLongLong(XmlName::ProjectId);
        info.projectName = child->attributeValue(XmlName::ProjectName);
        push_back(info);
    }
}

PrepareImportCommand::ModelInfoList PrepareImportCommand::modelsFromResponse() const
{
    ModelInfoList list;
    if (!isOk())
        return list;
    // Drops entries that may have been added before the reading failed, so the caller gets a full
    // list or an empty one.
    if (!readReplyDocument(responseText(), &list, 1))
        list.clear();
    // Project names equal without regard to case also fall back to the model
    // name: an order that is not transitive would break the sort.
    std::sort(list.begin(), list.end(), [](const ModelInfo& a, const ModelInfo& b) {
        // Projects "Alpha" and "alpha" compare as 0, so their models are sorted together by name.
        // Entries equal in both have no fixed order, as std::sort is not stable.
        const int byProject = QString::compare(a.projectName, b.projectName, Qt::CaseInsensitive);
        if (byProject != 0)
            return byProject < 0;
        return QString::compare(a.name, b.name, Qt::CaseInsensitive) < 0;
    });
    return list;
}

// Sends the same Data element as PrepareImportCommand, followed by the ids of the models to
// update. ToUpdate is written even when there are none.
void ImportCommand::prepareParams()
{
    clearParams();
    addDocument(writeRootDocument([this](CXmlWriter& w) {
        w.writeTextElement(XmlName::Data,
                           fileContent ? QString::fromLatin1(fileContent->toBase64()) : QString());
        w.writeStartElement(XmlName::ToUpdate);
        if (modelIdsToUpdate) {
            for (qint64 id : *modelIdsToUpdate)
                w.writeTextElement(XmlName::MId, QString::number(id));
        }
        w.writeEndElement();
    }));
}

} // namespace KS
