#pragma once

#include "actions/base/base_edit_action_widget.h"

class QTextEdit;

namespace KSUI {

// The SQL action: the statement text the server runs. The text is plain: what
// the user types is what the server gets, markup characters included.
class ExecuteSQlEditWidget : public BaseEditActionWidget
{
    Q_OBJECT
public:
    ExecuteSQlEditWidget(KS::CKsAction* action, QWidget* parent = nullptr);
    bool applyChanges() override;

    QTextEdit* sqlEdit() const { return m_sql; }

private:
    QTextEdit* m_sql;
};

} // namespace KSUI
