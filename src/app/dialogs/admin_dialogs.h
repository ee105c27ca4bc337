#pragma once

#include "protocol/commands/file_commands.h"

#include <QDialog>

#include <vector>

class QListWidget;

// The administration dialogs the shell opens. The administration layer brings
// their full forms; these keep the names, results and signals the shell relies on.
namespace KSUI {

// Exports models to an export file.
class ExportDialog : public QDialog
{
    Q_OBJECT
public:
    explicit ExportDialog(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
};

// Lists the models of an export file that already exist on the server; the ticked
// ones are replaced by the import.
class ImportDialog : public QDialog
{
    Q_OBJECT
public:
    ImportDialog(const KS::PrepareImportCommand::ModelInfoList& models, QWidget* parent = nullptr);
    std::vector<KS::PrepareImportCommand::ModelInfo> selectedModels() const;
    QListWidget* list() const { return m_list; }

private:
    KS::PrepareImportCommand::ModelInfoList m_models;
    QListWidget* m_list = nullptr;
};

class UsersDialog : public QDialog
{
    Q_OBJECT
public:
    explicit UsersDialog(QWidget* parent = nullptr);
};

// Accepted when group rights were changed.
class GroupRightsDialog : public QDialog
{
    Q_OBJECT
public:
    explicit GroupRightsDialog(QWidget* parent = nullptr);
};

} // namespace KSUI

namespace KS {

class CKsProject;

// The new and edit project dialog.
class ProjectDialog : public QDialog
{
    Q_OBJECT
public:
    explicit ProjectDialog(QWidget* parent = nullptr);
    // Runs the dialog for a new project; the dialog result (Accepted = 1).
    int insert();
    // Runs the dialog for a project; true only when a change was saved.
    bool edit(CKsProject* project);
};

} // namespace KS
