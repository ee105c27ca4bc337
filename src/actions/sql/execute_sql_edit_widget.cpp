#include "actions/sql/execute_sql_edit_widget.h"

#include "core/app_context.h"
#include "core/error/error_manager.h"
#include "model/action/ks_action.h"

#include <QFontDatabase>
#include <QLabel>
#include <QTextEdit>
#include <QVBoxLayout>

namespace KSUI {

ExecuteSQlEditWidget::ExecuteSQlEditWidget(KS::CKsAction* action, QWidget* parent)
    : BaseEditActionWidget(action, parent), m_sql(new QTextEdit(this))
{
    editorLayout()->addWidget(new QLabel(QStringLiteral("SQL"), this));
    editorLayout()->addWidget(m_sql, 1);
    m_sql->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_sql->setAcceptRichText(false);
    m_sql->setLineWrapMode(QTextEdit::NoWrap);
    // Always plain: a query that looks like markup ("<html>…", "<b>" in a literal) would
    // otherwise be shown as rich text and saved back without its tags.
    if (auto* config = action ? dynamic_cast<const KS::ActionExecSQLConfig*>(action->config()) : nullptr)
        m_sql->setPlainText(config->SQL);
}

bool ExecuteSQlEditWidget::applyChanges()
{
    if (!BaseEditActionWidget::applyChanges())
        return false;
    const QString sql = m_sql->toPlainText();
    if (sql.isEmpty()) {
        KS::AppContext::errorManager()->addMessage(tr("Empty SQL query"), KS::ErrorKindClient, false);
        return false;
    }
    auto* config = dynamic_cast<KS::ActionExecSQLConfig*>(action()->config());
    if (!config)
        return false;
    config->SQL = sql;
    return true;
}

} // namespace KSUI
