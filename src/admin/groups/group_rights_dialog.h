#pragma once

#include "admin/groups/model_filters_model.h"
#include "app/dialogs/logon_dialogs.h"
#include "model/group/groups.h"

#include <QDialog>
#include <QMap>
#include <QPair>
#include <QStringList>
#include <QVector>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTreeWidget;

namespace KSUI {

class GroupRightsListWidget;

// The user groups of the server: their rights and their filters per model. The
// dialog edits its own copy of the cached list; only a deletion reaches the
// server at once, the rest goes in one command on OK. Cancel changes nothing.
class GroupRightsDialog : public QDialog
{
    Q_OBJECT
public:
    // The name of a group, and its privilege when it is a new one.
    class GroupNameDialog : public QDialog
    {
    public:
        GroupNameDialog(const QString& name, bool showPrivilege, const KS::CKsGroupList& groups,
                        QWidget* parent);
        QString name() const;
        int privilege() const;
        QLineEdit* nameEdit() const { return m_name; }
        QComboBox* privilegeCombo() const { return m_privilege; }

    private:
        QLineEdit* m_name = nullptr;
        QComboBox* m_privilege = nullptr;
    };

    GroupRightsDialog();

    const KS::CKsGroupList& groups() const { return m_groups; }
    int currentIndex() const { return m_currentIndex; }
    GroupRightsListWidget* groupList() const { return m_groupList; }
    QTreeWidget* rightsTree() const { return m_rightsTree; }
    const ModelFiltersPage& filterPage() const { return m_filterPage; }
    QPushButton* addButton() const { return m_addButton; }

    // The catalogue: category names in display order, and per category its
    // rights as (id, text) pairs, all translated.
    const QStringList& rightCategories() const { return m_categories; }
    const QMap<QString, QVector<QPair<int, QString>>>& categoryRights() const { return m_categoryRights; }

public slots:
    void onGroupChanged(const QModelIndex& index);
    void groupMenu(const QPoint& pos);
    void addGroup();
    void saveGroups();

private:
    void initRightCategories();
    void fillRightsTree(const KS::CKsGroup& group);
    // The group's rights text: its stored flags with the catalogue's rights
    // replaced by the tree's check states.
    QString rightsText(const KS::CRightSet& stored) const;
    void createModelFilterView();
    void fillGroupList();
    // Writes the tree and the filter page into the current group; false, with the
    // refusal shown, when a filter is incomplete.
    bool commitCurrent();
    void showGroup(int row);
    void renameGroup(int row);
    void deleteGroup(int row);
    int rowOfItemAt(const QPoint& pos) const;

    // The groups are read and saved for the account the dialog opened for, or not at all.
    LogonScope m_logon;
    QStringList m_categories;
    QMap<QString, QVector<QPair<int, QString>>> m_categoryRights;
    KS::CKsGroupList m_groups;
    int m_currentIndex = 0;
    GroupRightsListWidget* m_groupList = nullptr;
    QTabWidget* m_tabs = nullptr;
    QTreeWidget* m_rightsTree = nullptr;
    ModelFiltersPage m_filterPage;
    QPushButton* m_addButton = nullptr;
};

} // namespace KSUI
