/*
 * Declares a page that lists stored server instances in a table, with the modal editor used to
 * change one of them. The page holds a list of its own plus an InstanceModel, which keeps a second
 * list, and a proxy model as a further object beside them. Editing goes through CDlgInstance,
 * which wraps an InstanceParamsWidget working on a private KsInstanceParams. The other data
 * members are plain pointers that start out null.
 */
#pragma once

#include "protocol/instances/ks_instance.h"
#include "ui/kit/base_page.h"

#include <QAbstractTableModel>
#include <QDialog>

class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class QTableView;

namespace KSUI {

class CGenericFilterProxyModel;
class FilterableHeaderView;

// The stored server instances as a table: name, host, port, encryption and the row buttons.
class InstanceModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Roles
    {
        // Qt::UserRole is 256, so these roles are 258, 259 and 260. The later two follow from the
        // first, so inserting a role in between shifts their numbers for whoever asks data() by
        // value.
        ParamsRole = Qt::UserRole + 2,
        LoginsRole,
        LastLoginRole
    };

    explicit InstanceModel(const KS::KsInstanceList& list, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    bool insertRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;
    bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;

    bool containsName(const QString& name) const;
    // Hands out a reference to the model's own list. Copy it if it has to outlive the model or
    // stay unchanged across a setList().
    const KS::KsInstanceList& list() const { return m_list; }
    void setList(const KS::KsInstanceList& list);

private:
    // A member held by value, separate from the list the page keeps. Rows added to one do not
    // appear in the other until they are carried over.
    KS::KsInstanceList m_list;
};

// Edits one instance's connection parameters.
class InstanceParamsWidget : public QWidget
{
    Q_OBJECT
public:
    explicit InstanceParamsWidget(QWidget* parent = nullptr);

    void setParams(const KS::KsInstanceParams& params);
    // Returns a reference into this widget, so it is valid only as long as the widget lives. Code
    // that reads it from a dialog on the stack must copy it before the dialog goes out of scope.
    const KS::KsInstanceParams& params() const { return m_params; }
    void updateWidgets();

    QLineEdit* nameEdit() const { return m_name; }
    QGroupBox* httpGroup() const { return m_http; }
    QLineEdit* urlEdit() const { return m_url; }
    QLabel* clearTextWarning() const { return m_clearTextWarning; }
    QGroupBox* tcpGroup() const { return m_tcp; }
    QLineEdit* hostEdit() const { return m_host; }
    QSpinBox* portSpin() const { return m_port; }
    QCheckBox* sslBox() const { return m_ssl; }
    QCheckBox* nameCheckBox() const { return m_allowDifferentName; }
    QCheckBox* clientCertificateBox() const { return m_useCertificate; }
    QLineEdit* certificateEdit() const { return m_certificate; }
    QLineEdit* passwordEdit() const { return m_password; }

public slots:
    void commitData();

private:
    void chooseCertificate();
    void updateClearTextWarning();

    // The widget's own copy of the parameters, so the object passed to setParams(), which is taken
    // by const reference, cannot be changed through that argument.
    KS::KsInstanceParams m_params;
    QLineEdit* m_name = nullptr;
    QGroupBox* m_http = nullptr;
    QLineEdit* m_url = nullptr;
    QLabel* m_clearTextWarning = nullptr;
    QGroupBox* m_tcp = nullptr;
    QLineEdit* m_host = nullptr;
    QSpinBox* m_port = nullptr;
    QCheckBox* m_ssl = nullptr;
    QCheckBox* m_allowDifferentName = nullptr;
    QCheckBox* m_useCertificate = nullptr;
    QLineEdit* m_certificate = nullptr;
    QLineEdit* m_password = nullptr;
};

// The modal editor of one instance.
class CDlgInstance : public QDialog
{
    Q_OBJECT
public:
    explicit CDlgInstance(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    CDlgInstance(const KS::KsInstanceParams& params, QWidget* parent = nullptr,
                 Qt::WindowFlags flags = Qt::WindowFlags());
    // The way to reach the edited values: the dialog has no getter for the parameters, so a caller
    // goes through paramsWidget()->params().
    InstanceParamsWidget* paramsWidget() const { return m_widget; }

private:
    InstanceParamsWidget* m_widget = nullptr;
};

// The user's server instances: add, edit, delete and forget remembered logins,
// each change saved at once.
class InstancePage : public BasePage
{
    Q_OBJECT
public:
    explicit InstancePage(QWidget* parent = nullptr);

    QTableView* table() const { return m_table; }
    InstanceModel* model() const { return m_model; }
    CGenericFilterProxyModel* proxy() const { return m_proxy; }
    FilterableHeaderView* header() const { return m_header; }
    QAction* homeAction() const { return m_home; }
    QAction* addAction() const { return m_add; }
    QAction* removeAction() const { return m_remove; }
    QAction* editAction() const { return m_edit; }

signals:
    void shouldGoToPrevious();
    void shouldGoToLogin();

public slots:
    void editInstanceFromSelection();
    void deleteInstanceFromSelection();
    // The index slots take a QModelIndex, which has meaning only for the model that created it. As
    // the page has both a proxy and a source model, a caller must know which one its index belongs
    // to.
    void onEditInstance(const QModelIndex& index);
    void onDeleteInstance(const QModelIndex& index);
    void onClearInstanceCache(const QModelIndex& index);
    void onAddInstance();
    void refresh(bool force) override;

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void store();
    void applyFilterColumns();
    bool confirm(const QString& text);
    void warnDuplicate(const QString& name);
    void retranslate();

    // The page's own list, next to the copy inside m_model. Both must be kept in step when an
    // instance is added, changed or removed.
    KS::KsInstanceList m_list;
    QTableView* m_table = nullptr;
    InstanceModel* m_model = nullptr;
    CGenericFilterProxyModel* m_proxy = nullptr;
    FilterableHeaderView* m_header = nullptr;
    QAction* m_home = nullptr;
    QAction* m_add = nullptr;
    QAction* m_remove = nullptr;
    QAction* m_edit = nullptr;
};

} // namespace KSUI
