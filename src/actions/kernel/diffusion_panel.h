#pragma once

#include "actions/kernel/kernel_panel.h"
#include "admin/variables/variable_menus.h"

#include <functional>

class QMenu;

namespace KS {
class CKsModel;
struct TableColumnRef;
} // namespace KS

namespace KSUI {

class ModelNameLineEdit;
class StatementDateRow;

// A "Diffusion" tab: the kernel panel, then the generated file's name on row 7
// and, on every tab but the Excel restitution's, the statement date on row 8
// and the box that makes a customization error blocking on row 9.
class DiffusionPanel : public KernelPanel
{
    Q_OBJECT
public:
    // The kernel fields, then a statement table must come with its column;
    // false after queueing why.
    bool checkValidity();
    void refreshFromClientDB() override;

    ModelNameLineEdit* fileNameEdit() const { return m_fileName; }
    // Null on the Excel restitution, as the blocking box.
    StatementDateRow* statementDate() const { return m_date; }
    QCheckBox* blockingBox() const { return m_blocking; }

public slots:
    void insertVariable(const QString& variable);
    // The root axes that are not diffusion axes.
    QStringList visibleAxis();

protected:
    // The statement rows' fields in the configuration and their texts, translated by the tab.
    struct Statement
    {
        KS::TableColumnRef* date;
        bool* blocking;
        QString blockingText;
        QString missingColumnText;
        int blockingColumns; // the grid columns the box spans; -1 for all
        QString tableLabel;  // each editor words the statement date label its own way
    };
    // `fileName` is the configuration's field the name edit writes.
    DiffusionPanel(const KS::CKsActionWithKernel* action, KS::ActionConfigWithKernel* config,
                   QString* fileName, const Statement& statement, QWidget* parent)
        : DiffusionPanel(action, config, fileName, &statement, parent)
    {
    }
    DiffusionPanel(const KS::CKsActionWithKernel* action, KS::ActionConfigWithKernel* config,
                   QString* fileName, QWidget* parent)
        : DiffusionPanel(action, config, fileName, nullptr, parent)
    {
    }

    // The sections the tab adds to the file name's context menu, given the
    // menu, what inserts a variable and the action's model.
    using MenuSections = std::function<void(QMenu*, const WidgetUtils::InsertCallback&, const KS::CKsModel*)>;
    void installFileNameMenu(const MenuSections& addSections);
    QStringList rootAxes() const;

private:
    DiffusionPanel(const KS::CKsActionWithKernel* action, KS::ActionConfigWithKernel* config,
                   QString* fileName, const Statement* statement, QWidget* parent);

    KS::ActionConfigWithKernel* m_kernelConfig;
    KS::TableColumnRef* m_dateRef = nullptr;
    StatementDateRow* m_date = nullptr;
    ModelNameLineEdit* m_fileName = nullptr;
    QCheckBox* m_blocking = nullptr;
    QString m_missingColumnText;
};

} // namespace KSUI
