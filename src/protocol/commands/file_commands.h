#pragma once

#include "core/xml/sax_element.h"
#include "protocol/command/ks_command.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace KS {

// A file carried in a reply: the server's file name and the content.
struct StringStreamCouple
{
    QString name;
    QByteArray data;
    void loadFromXml(const CSAXElement& root);
};

// A file name sent by the server reduced to its base name; empty when nothing
// usable is left ("", "." or "..").
QString serverFileName(const QString& name);

// The file reply of a command: when it succeeded, the content, with the file's
// base name in fileName; otherwise a null array and fileName untouched.
QByteArray fileFromCommand(const CKsCommand& command, QString& fileName);

// Writes a file received from the server into `folder` (a folder the caller
// chose, or privateTempFolder()) under its reduced name. False, with a message,
// when the name is refused or the file cannot be written; never writes elsewhere.
bool saveServerFile(const QString& folder, const QString& serverName, const QByteArray& data,
                    QString* writtenPath, QString* error);
// A folder for the user alone (0700) under the temporary location; empty on failure.
QString privateTempFolder();

// Commands whose reply is one file.
class CKsCommandViewFile : public CKsCommandWithId
{
    Q_OBJECT
public:
    explicit CKsCommandViewFile(qint64 id) { setId(id); }
    QByteArray fileFromResponse(QString& fileName) const { return fileFromCommand(*this, fileName); }
};

class CKsCommandViewAnswer : public CKsCommandViewFile
{
    Q_OBJECT
public:
    using CKsCommandViewFile::CKsCommandViewFile;
    int code() const override { return 1027; }
};

class CKsCommandViewAnswerForModif : public CKsCommandViewFile
{
    Q_OBJECT
public:
    using CKsCommandViewFile::CKsCommandViewFile;
    int code() const override { return 1102; }
};

class CKsCommandViewQstSent : public CKsCommandViewFile
{
    Q_OBJECT
public:
    using CKsCommandViewFile::CKsCommandViewFile;
    int code() const override { return 1044; }
};

class CKsCommandViewQstSentForModif : public CKsCommandViewFile
{
    Q_OBJECT
public:
    using CKsCommandViewFile::CKsCommandViewFile;
    int code() const override { return 1103; }
};

class CKsCommandViewSentRestitution : public CKsCommandViewFile
{
    Q_OBJECT
public:
    using CKsCommandViewFile::CKsCommandViewFile;
    int code() const override { return 1133; }
};

// The log of an action execution or a polling, read as a log entry list.
class CKsCommandViewActionLog : public CKsCommandWithId
{
    Q_OBJECT
public:
    explicit CKsCommandViewActionLog(qint64 executionId) { setId(executionId); }
    int code() const override { return 1052; }
};

class CKsCommandViewPolling : public CKsCommandWithId
{
    Q_OBJECT
public:
    explicit CKsCommandViewPolling(qint64 pollingId) { setId(pollingId); }
    int code() const override { return 1079; }
};

// The rights of a user on the models, read as a model/group mapping.
class CKsCommandViewUserRights : public CKsCommandWithId
{
    Q_OBJECT
public:
    explicit CKsCommandViewUserRights(qint64 userId) { setId(userId); }
    int code() const override { return 1061; }
};

// Export file of chosen models.
class ExportCommand : public CKsCommand
{
    Q_OBJECT
public:
    ExportCommand(bool defaultMessages, bool models, bool modelActions, bool modelMessages,
                  bool modelTriggers, const std::vector<qint64>* modelIds);
    int code() const override { return 1073; }
    void prepareParams() override;
    QByteArray fileFromResponse(QString& fileName) const { return fileFromCommand(*this, fileName); }

    bool defaultMessages;
    bool models;
    bool modelActions;
    bool modelMessages;
    bool modelTriggers;
    const std::vector<qint64>* modelIds;
};

// Sends an export file and reads back the models it holds.
class PrepareImportCommand : public CKsCommand
{
    Q_OBJECT
public:
    struct ModelInfo
    {
        qint64 id = 0;
        int type = 0;
        QString name;
        qint64 projectId = 0;
        QString projectName;
    };
    struct ModelInfoList : std::vector<ModelInfo>
    {
        void loadFromXml(const CSAXElement& root);
    };

    explicit PrepareImportCommand(const QByteArray* fileContent) : fileContent(fileContent) {}
    int code() const override { return 1045; }
    void prepareParams() override;
    // Sorted by project name, then by model name, both without regard to case.
    ModelInfoList modelsFromResponse() const;

    const QByteArray* fileContent;
};

// Imports an export file, letting the listed models replace existing ones.
class ImportCommand : public CKsCommand
{
    Q_OBJECT
public:
    ImportCommand(const QByteArray* fileContent, const std::vector<qint64>* modelIdsToUpdate)
        : fileContent(fileContent), modelIdsToUpdate(modelIdsToUpdate)
    {
    }
    int code() const override { return 1074; }
    void prepareParams() override;

    const QByteArray* fileContent;
    const std::vector<qint64>* modelIdsToUpdate;
};

} // namespace KS
