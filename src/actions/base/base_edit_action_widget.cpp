/*
 * Shows and stores the fields that all action editors share. The constructor builds the grid and
 * fills it from the action, and editors derived from it add their own widgets below through
 * editorLayout. On applying, applyChanges finds the configuration and applyCommonFields checks the
 * name before it writes anything.
 */
#include "actions/base/base_edit_action_widget.h"

#include "core/app_context.h"
#include "core/error/error_manager.h"
#include "core/number/units.h"
#include "model/action/ks_action.h"
#include "model/model/ks_model.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

namespace KSUI {

BaseEditActionWidget::BaseEditActionWidget(KS::CKsAction* action, QWidget* parent)
    : QWidget(parent), m_action(action), m_name(new QLineEdit(this)), m_description(new QLineEdit(this)),
      m_timeout(new QSpinBox(this)), m_canExecute(new QCheckBox(tr("Can Execute"), this)),
      m_visible(new QCheckBox(tr("Visible"), this)), m_layout(new QVBoxLayout())
{
    // 35791394 minutes are 2147483640 seconds, just under the int limit of 2147483647; one minute
    // more would overflow.
    m_timeout->setRange(0, maxTimeoutMinutes);
    auto* grid = new QGridLayout();
    grid->addWidget(new QLabel(tr("Name"), this), 0, 0);
    grid->addWidget(m_name, 0, 1);
    grid->addWidget(new QLabel(tr("SQL Timeout (min)"), this), 0, 2);
    grid->addWidget(m_timeout, 0, 3);
    grid->addWidget(new QLabel(tr("Description"), this), 1, 0);
    grid->addWidget(m_description, 1, 1);
    grid->addWidget(m_canExecute, 1, 2);
    grid->addWidget(m_visible, 1, 3);
    grid->setColumnStretch(1, 1);
    m_layout->addLayout(grid, 32);
    setLayout(m_layout);

    if (m_action) {
        m_visible->setChecked(m_action->isVisible());
        // The box shows the opposite of the stored flag, and applyCommonFields inverts it again.
        m_canExecute->setChecked(!m_action->isNonExecutable());
        QString name = m_action->name();
        // An unnamed action gets a proposed name made of its type and its model, for example "Type
        // Model". It stands only in the field until the changes are applied.
        if (name.isEmpty())
            name = QStringLiteral("%1 %2").arg(KS::actionTypeName(m_action->type()),
                                               m_action->model() ? m_action->model()->name() : QString());
        m_name->setText(name);
        m_description->setText(m_action->description());
        // Integer division keeps whole minutes: 150 seconds show as 2.
        if (auto* config = dynamic_cast<const KS::BaseActionConfig*>(m_action->config()))
            m_timeout->setValue(config->CommandTimeout / 60);
    }
    setMinimumSize(KS::scaleSizeFrom96Dpi(800, 200));
    grabGesture(Qt::TapAndHoldGesture);
}

bool BaseEditActionWidget::checkName() const
{
    if (!m_name->text().isEmpty())
        return true;
    KS::AppContext::errorManager()->addMessage(tr("Empty Action Name"), KS::ErrorKindClient, false);
    return false;
}

bool BaseEditActionWidget::applyChanges()
{
    if (!m_action)
        return false;
    auto* config = dynamic_cast<KS::BaseActionConfig*>(m_action->config());
    if (!config)
        return false;
    return applyCommonFields(*config);
}

// Accepts any configuration, but only a BaseActionConfig receives the time-out; for others just
// the action's own fields are written. An empty name returns before the first write, so the action
// stays as it was.
bool BaseEditActionWidget::applyCommonFields(KS::IActionConfig& config)
{
    if (!m_action || !checkName())
        return false;
    m_action->setNonExecutable(!m_canExecute->isChecked());
    m_action->setName(m_name->text());
    m_action->setDescription(m_description->text());
    // The range keeps minutes × 60 inside an int.
    if (auto* base = dynamic_cast<KS::BaseActionConfig*>(&config))
        base->CommandTimeout = m_timeout->value() * 60;
    m_action->setVisible(m_visible->isChecked());
    return true;
}

} // namespace KSUI
