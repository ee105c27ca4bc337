/*
 * Extends the common action editor with the choice of tables, columns and axes. The widgets are
 * loaded once by the constructor, read by checkValidity and written to the action's configuration
 * by applyChanges. refreshClientDB renews the lists in between and tries to keep what was chosen.
 */
#pragma once

#include "actions/base/base_edit_action_widget.h"

#include <QStringList>

class QCheckBox;
class QListView;
class QRadioButton;
class QStandardItemModel;

namespace KS {
class CKsActionOpenCloseQst;
}

namespace KSUI {

class DBTableColumnSelection;

// Opens or closes the questionnaires already sent to a kernel, chosen by address
// book, assignment relationship and diffusion axes. The widgets hold the state
// until applyChanges writes them.
class OpenCloseQstEditWidget : public BaseEditActionWidget
{
    Q_OBJECT
public:
    OpenCloseQstEditWidget(KS::CKsActionOpenCloseQst* action, QWidget* parent = nullptr);

    bool applyChanges() override;
    bool checkValidity();

    DBTableColumnSelection* addressBookSelection() const { return m_addressBook; }
    DBTableColumnSelection* assignmentSelection() const { return m_assignment; }
    DBTableColumnSelection* statementDateSelection() const { return m_statementDate; }
    QListView* axisView() const { return m_axisView; }
    QStandardItemModel* axisModel() const { return m_axisModel; }
    QRadioButton* closeRadio() const { return m_close; }
    QRadioButton* openRadio() const { return m_open; }
    QCheckBox* previousAnswerBox() const { return m_pastAndFuture; }

public slots:
    void refreshClientDB() override;
    // Replaces the whole list; check marks that should survive have to be passed in as the
    // selection.
    void fillDiffusionAxis(const QStringList& value, const QStringList& selected);
    QStringList selectedAxes();

private:
    DBTableColumnSelection* m_addressBook;
    DBTableColumnSelection* m_assignment;
    DBTableColumnSelection* m_statementDate;
    QListView* m_axisView;
    // The check states of its items are the only record of the chosen axes while the editor is
    // open.
    QStandardItemModel* m_axisModel;
    // Together with m_open this edits a single flag of the configuration.
    QRadioButton* m_close;
    QRadioButton* m_open;
    QCheckBox* m_pastAndFuture;
};

} // namespace KSUI
