/*
 * Builds the publication options of a launch as nested check boxes and converts between them and
 * one integer of bit flags. load() puts the stored flags into the widgets and connects the boxes
 * to flagsChanged; flags() goes the other way and rebuilds the integer from the widgets. The panel
 * keeps no pointer to the configuration, so its owner listens to flagsChanged and stores flags()
 * itself. The synchronization action travels apart from the flags, through syncActionId(), and
 * choosing another one raises no flagsChanged.
 */
#include "actions/launch/delivery_options_panel.h"

#include "model/action/action_config.h"
#include "model/action/ks_action.h"
#include "model/model/ks_model.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace KSUI {

namespace {

// The layout created here stays on the box, so a caller can add widgets below the help text
// through layout(), as the mail fallback does.
QGroupBox* helpGroup(const QString& title, const QString& help, QWidget* parent)
{
    auto* box = new QGroupBox(title, parent);
    box->setCheckable(true);
    // A checkable QGroupBox is checked by default, so the unchecked start has to be set.
    box->setChecked(false);
    auto* layout = new QVBoxLayout(box);
    auto* label = new QLabel(help, box);
    label->setWordWrap(true);
    layout->addWidget(label);
    return box;
}

} // namespace

// Members are initialised in the order the header declares them: m_descending must stay declared
// before the boxes and buttons that take it as parent. With campaign false, the submission group,
// its mail fallback and the sync before submission keep their null defaults, which load() and
// flags() test for.
DeliveryOptionsPanel::DeliveryOptionsPanel(bool campaign, QWidget* parent)
    : QWidget(parent),
      m_httpCheck(helpGroup(
          tr("HTTP check"),
          tr("When opening a qstx file, Answer checks the status of the questionnaire sent for this entity."),
          this)),
      m_httpDelivery(
          helpGroup(tr("HTTP delivery"),
                    tr("The mail sent does not include any attached qstx file. The qstx file can be "
                       "accessed through the variable [[PUBLISH_URL]] used in the sent mail."),
                    this)),
      m_descending(new QGroupBox(tr("Descending synchronization of inert patterns"), this)),
      m_syncOnOpening(new QCheckBox(tr("Sync on questionnaire opening"), m_descending)),
      m_fullSync(new QCheckBox(tr("Authorize full synchronization"), m_descending)),
      m_syncGroup(new QButtonGroup(this)), m_useThis(new QRadioButton(tr("Use this action"), m_descending)),
      m_useOther(new QRadioButton(campaign ? tr("Use the following Action")
                                           : tr("Use the following Action", "restitution"),
                                  m_descending)),
      m_syncAction(new QComboBox(m_descending))
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_httpCheck);
    layout->addWidget(m_httpDelivery);
    if (campaign) {
        m_httpSubmission =
            helpGroup(tr("HTTP data submission"),
                      tr("KSAnswer sends its answer to KSServer by communicating to KSWeb using HTTP "
                         "(it does not use mail)"),
                      this);
        m_mailFallback = new QCheckBox(tr("Send by email if HTTP fails"), m_httpSubmission);
        m_httpSubmission->layout()->addWidget(m_mailFallback);
        layout->addWidget(m_httpSubmission);
    }
    m_descending->setCheckable(true);
    m_descending->setChecked(false);
    auto* sync = new QVBoxLayout(m_descending);
    sync->addWidget(m_useThis);
    auto* other = new QHBoxLayout;
    other->addWidget(m_useOther);
    other->addWidget(m_syncAction, 1);
    sync->addLayout(other);
    sync->addWidget(m_syncOnOpening);
    if (campaign) {
        m_syncBeforeSubmission = new QCheckBox(tr("Sync before submission"), m_descending);
        sync->addWidget(m_syncBeforeSubmission);
    }
    sync->addWidget(m_fullSync);
    layout->addWidget(m_descending);
    layout->addStretch(1);

    m_syncGroup->setExclusive(true);
    m_syncGroup->addButton(m_useThis, 0);
    m_syncGroup->addButton(m_useOther, 1);
    // Button 1 becoming checked is the one case that opens the combo. Any other toggle puts it
    // back on entry 0, the blank one, so that an earlier choice does not linger behind "Use this
    // action".
    connect(m_syncGroup, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (id == 1 && checked) {
            m_syncAction->setEnabled(true);
        } else {
            m_syncAction->setCurrentIndex(0);
            m_syncAction->setEnabled(false);
        }
    });
}

// When a non-empty configuration has no publish URL, its flags are cleared in the caller's object,
// not just on screen.
void DeliveryOptionsPanel::load(KS::ActionLaunchPublicationConfig* config, const KS::CKsAction* action)
{
    // Without any model context nothing says the server cannot publish over
    // HTTP: the stored flags stay as they are.
    if (!config->metadata.HasPublishURL && !config->isEmpty())
        config->PublicationFlags = 0;
    const quint32 stored = config->PublicationFlags;
    const QList<QPair<QGroupBox*, quint32>> groups{{m_httpCheck, HttpCheck},
                                                   {m_httpDelivery, HttpDelivery},
                                                   {m_httpSubmission, HttpSubmission},
                                                   {m_descending, DescendingSync}};
    for (const auto& group : groups) {
        if (!group.first)
            continue;
        // The state is set before the signal is connected, so a first load does not report itself
        // as a change.
        group.first->setChecked(stored & group.second);
        connect(group.first, &QGroupBox::toggled, this, &DeliveryOptionsPanel::flagsChanged);
    }
    const QList<QPair<QCheckBox*, QPair<QGroupBox*, quint32>>> boxes{
        {m_mailFallback, {m_httpSubmission, MailFallback}},
        {m_syncOnOpening, {m_descending, SyncOnOpening}},
        {m_syncBeforeSubmission, {m_descending, SyncBeforeSubmission}},
        {m_fullSync, {m_descending, FullSync}}};
    for (const auto& box : boxes) {
        if (!box.first)
            continue;
        // A sub-option shows only under a checked group, which is why the groups are filled first.
        // With stored flags 0x30, DescendingSync (0x10) checks its group, but MailFallback (0x20)
        // stays unchecked because HttpSubmission (0x8) is missing.
        box.first->setChecked(box.second.first->isChecked() && (stored & box.second.second));
        connect(box.first, &QCheckBox::toggled, this, &DeliveryOptionsPanel::flagsChanged);
    }

    m_syncAction->clear();
    m_syncAction->addItem(QString(), QVariant::fromValue<qint64>(0));
    if (action && action->model()) {
        for (const KS::CKsAction* other : action->model()->actions().actionsOfTypesExcept(
                 {KS::LaunchCampaign, KS::LaunchRestitution}, action->name()))
            m_syncAction->addItem(other->name(), QVariant::fromValue<qint64>(other->id()));
    }
    m_useThis->setChecked(true);
    m_syncAction->setEnabled(false);
    const qint64 syncId = action ? action->syncActionId() : 0;
    if (syncId > 0) {
        // The button goes first: the toggle handler resets the combo to entry 0 when "Use this
        // action" goes off, which would wipe an index chosen earlier.
        m_useOther->setChecked(true);
        // findData() returns -1 for an action that is not in the list; qMax turns that into the
        // blank entry, whose id is 0.
        m_syncAction->setCurrentIndex(qMax(0, m_syncAction->findData(QVariant::fromValue<qint64>(syncId))));
    }
}

quint32 DeliveryOptionsPanel::flags() const
{
    // Built from zero, so a sub-option left checked under an unchecked group is dropped. HTTP
    // check plus descending synchronization with full sync gives 0x1 + 0x10 + 0x100 = 0x111.
    quint32 flags = 0;
    if (m_httpCheck->isChecked())
        flags |= HttpCheck;
    if (m_httpDelivery->isChecked())
        flags |= HttpDelivery;
    if (m_httpSubmission && m_httpSubmission->isChecked()) {
        flags |= HttpSubmission;
        // No null test is needed here, since the constructor creates the fallback together with
        // its group.
        if (m_mailFallback->isChecked())
            flags |= MailFallback;
    }
    if (m_descending->isChecked()) {
        flags |= DescendingSync;
        if (m_syncOnOpening->isChecked())
            flags |= SyncOnOpening;
        if (m_syncBeforeSubmission && m_syncBeforeSubmission->isChecked())
            flags |= SyncBeforeSubmission;
        if (m_fullSync->isChecked())
            flags |= FullSync;
    }
    return flags;
}

// The blank entry also yields 0, so "the following action" with nothing chosen means the same as
// this action.
qint64 DeliveryOptionsPanel::syncActionId() const
{
    if (!m_descending->isChecked() || !m_useOther->isChecked())
        return 0;
    return m_syncAction->currentData().toLongLong();
}

} // namespace KSUI
