#pragma once

#include "protocol/commands/file_commands.h"

#include <QDialog>

#include <functional>

#include <vector>

class QListWidget;

namespace KSUI {

// The basic choice of the models an import replaces, used when no
// administration layer is installed.
class ImportChoiceDialog : public QDialog
{
    Q_OBJECT
public:
    ImportChoiceDialog(const KS::PrepareImportCommand::ModelInfoList& models, QWidget* parent = nullptr);
    std::vector<qint64> selectedModelIds() const;
    QListWidget* list() const { return m_list; }

private:
    KS::PrepareImportCommand::ModelInfoList m_models;
    QListWidget* m_list = nullptr;
};

} // namespace KSUI

namespace KS {

class CKsProject;

// The project, export, import, user and group dialogs live in the layers above
// the shell, which install them here at start-up; the shell calls them through these hooks.
struct AdminDialogHooks
{
    // True when a project was created on the server.
    std::function<bool(QWidget* parent)> insertProject;
    // True when the project was saved on the server.
    std::function<bool(QWidget* parent, CKsProject* project)> editProject;
    std::function<void()> exportModels;
    // Fills `ids` with the existing models the import replaces; false when abandoned.
    std::function<bool(const PrepareImportCommand::ModelInfoList& models, QWidget* parent,
                       std::vector<qint64>* ids)>
        chooseModelsToUpdate;
    // The users dialog, run modally.
    std::function<void()> openUsers;
    // The group rights dialog, run modally; true when it was accepted.
    std::function<bool()> openGroupRights;
};

void setAdminDialogHooks(AdminDialogHooks hooks);
const AdminDialogHooks& adminDialogHooks();

} // namespace KS
