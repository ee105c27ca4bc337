#pragma once

#include "protocol/commands/file_commands.h"

#include <QDialog>

#include <vector>

class QDialogButtonBox;

namespace KSUI {

class CheckTree;

// Lists the models of an export file that already exist in the instance; the
// ticked ones are updated by the import.
class ImportDialog : public QDialog
{
    Q_OBJECT
public:
    ImportDialog(const KS::PrepareImportCommand::ModelInfoList& models, QWidget* parent = nullptr);

    std::vector<qint64> selectedModelIds() const;
    CheckTree* tree() const { return m_tree; }
    QDialogButtonBox* buttonBox() const { return m_buttons; }

private:
    CheckTree* m_tree = nullptr;
    QDialogButtonBox* m_buttons = nullptr;
};

} // namespace KSUI
