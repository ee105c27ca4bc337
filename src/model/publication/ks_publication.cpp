/*
 * Reads publications and sent restitutions from XML and resolves what a publication refers to. A
 * publication stores just an action id; the action itself is looked up through the model, whose
 * pointer is set when the model rebuilds its publication lists. Until then the lookups give an
 * empty name or null. The sent restitutions keep their kernel values row by row, and kernelColumns
 * merges the key values of those rows into one set.
 */
#include "model/publication/ks_publication.h"

#include "core/text/text_helpers.h"
#include "core/xml/sax_element.h"
#include "core/xml/server_vocabulary.h"
#include "model/action/integration_actions.h"
#include "model/action/kernel_actions.h"
#include "model/model/ks_model.h"

#include <set>

namespace KS {

namespace {

// Publication fields that only this reader names.
namespace Tag {
// These names are compared case-sensitively with the element names, so they must match the
// server's spelling exactly.
const QString ModelId = QStringLiteral("ModelId");
const QString DateExecution = QStringLiteral("DateExecution");
const QString LastRelaunchDate = QStringLiteral("LastRelaunchDate");
const QString NbQstSent = QStringLiteral("NbQstSent");
const QString NbQstReponse = QStringLiteral("NbQstReponse");
const QString NbReponse = QStringLiteral("NbReponse");
const QString NbReponseRefuse = QStringLiteral("NbReponseRefuse");
const QString NbValid = QStringLiteral("NbValid");
const QString NbInvalid = QStringLiteral("NbInvalid");
const QString NbEnAttente = QStringLiteral("NbEnAttente");
const QString ClosedTime = QStringLiteral("ClosedTime");
const QString NbLaunch = QStringLiteral("NbLaunch");
const QString HasValidationRight = QStringLiteral("HasValidationRight");
const QString HasDeleteRight = QStringLiteral("HasDeleteRight");
const QString HasViewQstEnvoyeRight = QStringLiteral("HasViewQstEnvoyeRight");
} // namespace Tag

} // namespace

// Walks the children once, so an absent one keeps its old value, an unknown one is ignored and the
// last of a repeated one wins. The statement date and the restitution flag decide a publication's
// place in the model's lists, so these need rebuilding after a read.
void CKsPublicationBase::readXml(const CSAXElement& element)
{
    for (const auto& child : element.children) {
        const QString& n = child->name;
        const QString& t = child->text;
        // Counters and flags whose text is no number become 0 or false. Status keeps the low 8
        // bits as a signed value: 255 is stored as -1, and 256 as 0.
        if (n == XmlName::Id)
            setId(toKsId(t));
        else if (n == Tag::ModelId)
            modelId = toKsId(t);
        else if (n == XmlName::DateArrete)
            statementDate = QDate::fromString(t, Qt::ISODate);
        else if (n == Tag::DateExecution)
            executionDate = utcDateTime(t);
        else if (n == Tag::LastRelaunchDate)
            lastRelaunchDate = utcDateTime(t);
        else if (n == Tag::NbQstSent)
            nbQstSent = t.toInt();
        else if (n == Tag::NbQstReponse)
            nbQstReponse = t.toInt();
        else if (n == Tag::NbReponse)
            nbReponse = t.toInt();
        else if (n == Tag::NbReponseRefuse)
            nbReponseRefuse = t.toInt();
        else if (n == Tag::NbValid)
            nbValid = t.toInt();
        else if (n == Tag::NbInvalid)
            nbInvalid = t.toInt();
        else if (n == Tag::NbEnAttente)
            nbEnAttente = t.toInt();
        else if (n == XmlName::NbQstRead)
            nbQstRead = t.toInt();
        else if (n == XmlName::AddValidationAxes)
            addValidationAxes = t.toInt() != 0;
        else if (n == XmlName::Status)
            status = static_cast<qint8>(t.toInt() & 0xFF);
        else if (n == Tag::ClosedTime) {
            // An empty element keeps the earlier closing time. The text is parsed directly, not
            // through utcDateTime, so without an offset it counts as local time.
            if (!t.isEmpty())
                closedTime = QDateTime::fromString(t, Qt::ISODate);
        } else if (n == Tag::NbLaunch)
            nbLaunch = t.toInt();
        else if (n == XmlName::AId)
            actionId = toKsId(t);
        else if (n == XmlName::Restitution)
            restitution = t.toInt() != 0;
        else if (n == Tag::HasValidationRight)
            hasValidationRight = t.toInt() != 0;
        else if (n == Tag::HasDeleteRight)
            hasDeleteRight = t.toInt() != 0;
        else if (n == Tag::HasViewQstEnvoyeRight)
            hasViewQstEnvoyeRight = t.toInt() != 0;
    }
}

QString CKsPublication::modelName() const
{
    return m_model ? m_model->name() : QString();
}

// Null without a model, when the model has no action with this id, or when that action is of
// another kind, which the cast filters out.
CKsActionLaunchCampaign* CKsPublication::launchAction() const
{
    if (!m_model)
        return nullptr;
    return dynamic_cast<CKsActionLaunchCampaign*>(m_model->actions().value(actionId));
}

CKsActionIntCamp* CKsPublication::integrationAction() const
{
    if (!m_model)
        return nullptr;
    // The first action in the order of lessByLastModification is taken; others of the same type
    // are ignored.
    const QList<CKsAction*> actions = m_model->actions().actionsOfType(IntCamp, lessByLastModification);
    return actions.isEmpty() ? nullptr : dynamic_cast<CKsActionIntCamp*>(actions.first());
}

// Replaces the earlier list. Each entry starts from a fresh object, so a child without a Kernel
// element gets no values from the one before it.
void CKsSentRestitutionList::read(const CSAXElement& list)
{
    restitutions.clear();
    for (const auto& child : list.children) {
        CKsSentRestitution r;
        r.id = toKsId(child->childText(XmlName::Id));
        r.sendDate = utcDateTime(child->childText(XmlName::DateEnvoi));
        r.receptionDate = utcDateTime(child->childText(XmlName::DateReception));
        if (const CSAXElement* kernel = child->findChild(XmlName::Kernel))
            r.kernel.readRow(*kernel);
        r.email = child->childText(XmlName::EMail);
        r.cId = toKsId(child->childText(XmlName::CId));
        r.read = child->childText(XmlName::Read).toInt() != 0;
        restitutions.push_back(std::move(r));
    }
}

// Gives the union of the key values over all rows, in the sort order of KernelValue. Rows with
// keys A, B and B, C yield A, B, C; an empty list yields an empty set.
KernelValueSet CKsSentRestitutionList::kernelColumns() const
{
    std::set<KernelValue> keys;
    for (const CKsSentRestitution& r : restitutions) {
        for (const KernelValue& v : r.kernel.values) {
            // Tests a single bit, so a value that has other usages besides the key is taken too.
            // Of values that compare as equal, the set keeps the first one met.
            if (v.usage & UsageKey)
                keys.insert(v);
        }
    }
    KernelValueSet row;
    row.values.assign(keys.begin(), keys.end());
    return row;
}

} // namespace KS
