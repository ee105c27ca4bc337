#pragma once

#include <QStringList>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QListView;
class QStandardItemModel;

namespace KS {
class ActionConfigWithKernel;
class CKsActionWithKernel;
struct Table;
} // namespace KS

namespace KSUI {

class CopyPasteComboBox;
class TableDataButton;

// Who receives what a kernel action sends: the address book and its e-mail
// column, the assignment table linked to it, and the diffusion axes. Every
// choice goes straight into the editor's working configuration. The diffusion
// panels derive from it and add their rows below and beside the axis list.
class KernelPanel : public QWidget
{
    Q_OBJECT
public:
    KernelPanel(const KS::CKsActionWithKernel* action, KS::ActionConfigWithKernel* config,
                QWidget* parent = nullptr);

    // Re-reads the cached table list, keeping the user's choices where they still exist.
    virtual void refreshFromClientDB();
    // The kernel fields of the configuration; false after queueing why.
    bool checkValidity();

    CopyPasteComboBox* addressBookCombo() const { return m_addressBook; }
    QComboBox* emailAxisCombo() const { return m_emailAxis; }
    CopyPasteComboBox* assignmentCombo() const { return m_assignment; }
    QComboBox* linkAxisCombo() const { return m_linkAxis; }
    QCheckBox* redirectionBox() const { return m_redirection; }
    QListView* axisView() const { return m_axisView; }
    QStandardItemModel* axisModel() const { return m_axisModel; }

public slots:
    void fillItemModel(QStandardItemModel* model, const QStringList& value, const QStringList& selected);
    QStringList checkedItemFromModel(QStandardItemModel* model);
    virtual void onDiffusionAxisClicked(const QModelIndex& index);

protected:
    void resizeEvent(QResizeEvent*) override {}

    QGridLayout* grid() const { return m_grid; }
    const KS::CKsActionWithKernel* kernelAction() const { return m_action; }
    // An editable table combo over the cached list, with a wide popup.
    CopyPasteComboBox* newTableCombo();

private:
    void onAddressBookActivated(const QString& text);
    void onAssignmentActivated(const QString& text);
    void onAssignmentTextChanged(const QString& text);
    void onAxisItemChanged();
    void fillLinkAxes(const QString& assignment);

    const KS::CKsActionWithKernel* m_action;
    KS::ActionConfigWithKernel* m_config;
    CopyPasteComboBox* m_addressBook;
    QComboBox* m_emailAxis;
    CopyPasteComboBox* m_assignment;
    QComboBox* m_linkAxis;
    TableDataButton* m_addressBookData;
    TableDataButton* m_assignmentData;
    QCheckBox* m_redirection;
    QListView* m_axisView;
    QStandardItemModel* m_axisModel;
    QGridLayout* m_grid;
    bool m_loading = true;
};

} // namespace KSUI
