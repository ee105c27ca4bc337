/*
 * Fills a caller's menu with titled sections whose entries pass a name to the insert callback.
 * Message variables are chosen by the context number and shown under a label, while column and
 * axis names come from the model, the action configuration or the data vault and are shown as they
 * are. Kernel sections join these sources: table columns, plus extra names, are kept when the
 * model's root compartment has them as axes. A missing model, configuration or vault leaves a
 * section with its title and fewer or no entries.
 */
#include "admin/variables/variable_menus.h"

#include "model/action/action_config.h"
#include "model/message/ks_message.h"
#include "model/model/ks_model.h"
#include "model/vault/data_vault.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QSet>
#include <QWidgetAction>

namespace WidgetUtils {

namespace {

void addVariable(QMenu* menu, const QString& token, const InsertCallback& insert)
{
    QAction* action = menu->addAction(KS::variableLabel(token));
    // The callback and token are captured by value, so they outlive this call; the action is the
    // context object, so the connection ends with it.
    QObject::connect(action, &QAction::triggered, action, [insert, token] { insert(token); });
}

const KS::Compartment* rootCompartment(const KS::CKsModel* model)
{
    if (!model)
        return nullptr;
    for (const KS::Compartment& c : model->compartments()) {
        // The root is the first compartment whose three fields are all empty; without one the
        // callers add no names.
        if (c.MO.isEmpty() && c.PB.isEmpty() && c.TR.isEmpty())
            return &c;
    }
    return nullptr;
}

QStringList kernelTableColumns(const KS::ActionConfigWithKernel* config)
{
    if (!config || !KS::hasDataVault())
        return {};
    const std::vector<KS::Table>& tables = KS::dataVault().dbTables(false).tables;
    const auto found = KS::findTableByName(tables, config->AffectationRuleTable.TableName);
    // An unknown table name gives an empty list, the same result as no configuration or no vault.
    return found == tables.end() ? QStringList() : found->columnNames();
}

// The names that are root axes, each once, in the order of `names`: the menu
// follows the table's column order.
QStringList rootAxesAmong(const QStringList& names, const KS::Compartment& root)
{
    const QSet<QString> axes(root.axes.begin(), root.axes.end());
    QStringList kept;
    for (const QString& name : names) {
        // With names B, A, B, X and axes A, B, C the result is B, A: X is no axis and the second B
        // is already kept.
        if (axes.contains(name) && !kept.contains(name))
            kept << name;
    }
    return kept;
}

void addKernelEntries(QMenu* menu, const KS::CKsModel* model, const KS::ActionConfigWithKernel* config,
                      const QStringList& extra, const InsertCallback& insert)
{
    addSectionHeader(menu, QObject::tr("Kernel"));
    // Table columns go first, so an extra name that is also a column keeps the column's place.
    const QStringList names = kernelTableColumns(config) + extra;
    const KS::Compartment* root = rootCompartment(model);
    if (!root)
        return;
    addNameEntries(menu, rootAxesAmong(names, *root), insert);
}

} // namespace

void addSectionHeader(QMenu* menu, const QString& text)
{
    menu->addSeparator();
    // The menu owns the action, and the action owns the label once it is the default widget.
    // Disabled, the title cannot be triggered.
    auto* action = new QWidgetAction(menu);
    auto* label = new QLabel(text);
    label->setMinimumHeight(25);
    label->setStyleSheet(QStringLiteral("padding-left: 20px; background: #20afd0; color: white;"));
    action->setDefaultWidget(label);
    action->setEnabled(false);
    menu->addAction(action);
}

void addSystemVariablesMenu(QMenu* menu, const InsertCallback& insert, int context)
{
    using namespace KS::MessageVariable;
    addSectionHeader(menu, QObject::tr("System's variables"));
    // An account message gets just URL_INSTANCE_PARAMS from this section.
    const bool account = context == KS::MessageAccountCreated;
    if (!account) {
        addVariable(menu, MODEL_NAME, insert);
        addVariable(menu, MODEL_FILE, insert);
        addVariable(menu, DATE_LAUNCH, insert);
    }
    addVariable(menu, URL_INSTANCE_PARAMS, insert);
    if (!account)
        addVariable(menu, URL_INSTANCE_ANSWER, insert);
}

// A publication message gets DATE_ARRETE, PUBLISH_URL and the two privileges; a follow-up gets the
// dates without DATE_REFUSED, then the four status and validation entries and the privileges.
void addAnswerVariablesMenu(QMenu* menu, int context, const InsertCallback& insert)
{
    using namespace KS::MessageVariable;
    if (context == KS::MessageAccountCreated) {
        addVariable(menu, USER_LOGIN, insert);
        addVariable(menu, USER_PASSWORD, insert);
    } else {
        if (context != KS::MessagePublication) {
            addVariable(menu, DATE_ANSWER, insert);
            addVariable(menu, DATE_RECEPTION, insert);
            if (context != KS::MessageFollowUp)
                addVariable(menu, DATE_REFUSED, insert);
        }
        addVariable(menu, DATE_ARRETE, insert);
        switch (context) {
        case KS::MessageCampaignClosing:
        case KS::MessageFollowUp:
        case KS::MessageAnswerValidated:
        case KS::MessageAnswerInvalidated:
            addVariable(menu, ANSWER_STATUS, insert);
            addVariable(menu, VALID_COMMENT, insert);
            addVariable(menu, VALID_VALIDATOR, insert);
            addVariable(menu, VALID_TIME, insert);
            break;
        case KS::MessagePublication:
            addVariable(menu, PUBLISH_URL, insert);
            break;
        default:
            break;
        }
    }
    addVariable(menu, USER_PRIVILEGE_FR, insert);
    addVariable(menu, USER_PRIVILEGE_EN, insert);
}

void addRootColumnsMenu(QMenu* menu, const KS::CKsModel* model, const InsertCallback& insert)
{
    addSectionHeader(menu, QObject::tr("Root"));
    if (const KS::Compartment* root = rootCompartment(model))
        addNameEntries(menu, root->axes, insert);
}

void addKernelColumnsMenu(QMenu* menu, const KS::CKsModel* model,
                          const KS::ActionLaunchPublicationConfig* config, const InsertCallback& insert)
{
    // A null config must not be dereferenced for its extra axes; kernelTableColumns() handles null
    // for the table part.
    addKernelEntries(menu, model, config, config ? config->AddValidationAxes : QStringList(), insert);
}

void addRestitutionKernelColumnsMenu(QMenu* menu, const KS::CKsModel* model,
                                     const KS::ActionConfigWithKernel* config, const InsertCallback& insert)
{
    addKernelEntries(menu, model, config, QStringList(), insert);
}

void addDiffusionAxesMenu(QMenu* menu, const KS::CKsModel*, const KS::ActionConfigWithKernel* config,
                          const InsertCallback& insert)
{
    addSectionHeader(menu, QObject::tr("Diffusion"));
    if (config)
        addNameEntries(menu, config->AffectationRuleTable.DiffusionAxis, insert);
}

void addNameEntries(QMenu* menu, const QStringList& names, const InsertCallback& insert)
{
    for (const QString& name : names) {
        QAction* action = menu->addAction(name);
        // A direct connection runs the callback inside the trigger, before the signal returns.
        QObject::connect(
            action, &QAction::triggered, action, [insert, name] { insert(name); }, Qt::DirectConnection);
    }
}

} // namespace WidgetUtils
