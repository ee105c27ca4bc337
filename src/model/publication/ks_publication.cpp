#include "model/publication/ks_publication.h"

#include "core/xml/sax_element.h"
#include "core/xml/server_vocabulary.h"
#include "model/model/ks_model.h"

#include <set>

namespace KS {

namespace {

// Publication fields that only this reader names.
namespace Tag {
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

KsId toId(const QString& text)
{
    bool ok = false;
    const qint64 v = text.toLongLong(&ok);
    return ok ? v : 0;
}

int toInt(const QString& text)
{
    bool ok = false;
    const int v = text.toInt(&ok);
    return ok ? v : 0;
}

QDateTime utcDateTime(const QString& text)
{
    QDateTime t = QDateTime::fromString(text, Qt::ISODate);
    t.setTimeSpec(Qt::UTC);
    return t;
}

} // namespace

void CKsPublicationBase::readXml(const CSAXElement& element)
{
    for (const auto& child : element.children) {
        const QString& n = child->name;
        const QString& t = child->text;
        if (n == XmlName::Id)
            setId(toId(t));
        else if (n == Tag::ModelId)
            modelId = toId(t);
        else if (n == XmlName::DateArrete)
            statementDate = QDate::fromString(t, Qt::ISODate);
        else if (n == Tag::DateExecution)
            executionDate = utcDateTime(t);
        else if (n == Tag::LastRelaunchDate)
            lastRelaunchDate = utcDateTime(t);
        else if (n == Tag::NbQstSent)
            nbQstSent = toInt(t);
        else if (n == Tag::NbQstReponse)
            nbQstReponse = toInt(t);
        else if (n == Tag::NbReponse)
            nbReponse = toInt(t);
        else if (n == Tag::NbReponseRefuse)
            nbReponseRefuse = toInt(t);
        else if (n == Tag::NbValid)
            nbValid = toInt(t);
        else if (n == Tag::NbInvalid)
            nbInvalid = toInt(t);
        else if (n == Tag::NbEnAttente)
            nbEnAttente = toInt(t);
        else if (n == XmlName::NbQstRead)
            nbQstRead = toInt(t);
        else if (n == XmlName::AddValidationAxes)
            addValidationAxes = toInt(t) != 0;
        else if (n == XmlName::Status)
            status = static_cast<qint8>(toInt(t) & 0xFF);
        else if (n == Tag::ClosedTime) {
            if (!t.isEmpty())
                closedTime = QDateTime::fromString(t, Qt::ISODate);
        } else if (n == Tag::NbLaunch)
            nbLaunch = toInt(t);
        else if (n == XmlName::AId)
            actionId = toId(t);
        else if (n == XmlName::Restitution)
            restitution = toInt(t) != 0;
        else if (n == Tag::HasValidationRight)
            hasValidationRight = toInt(t) != 0;
        else if (n == Tag::HasDeleteRight)
            hasDeleteRight = toInt(t) != 0;
        else if (n == Tag::HasViewQstEnvoyeRight)
            hasViewQstEnvoyeRight = toInt(t) != 0;
    }
}

QString CKsPublication::modelName() const
{
    return m_model ? m_model->name() : QString();
}

void CKsSentRestitutionList::read(const CSAXElement& list)
{
    restitutions.clear();
    for (const auto& child : list.children) {
        CKsSentRestitution r;
        r.id = toId(child->childText(XmlName::Id));
        r.sendDate = utcDateTime(child->childText(XmlName::DateEnvoi));
        r.receptionDate = utcDateTime(child->childText(XmlName::DateReception));
        if (const CSAXElement* kernel = child->findChild(XmlName::Kernel))
            r.kernel.readRow(*kernel);
        r.email = child->childText(XmlName::EMail);
        r.cId = toId(child->childText(XmlName::CId));
        r.read = toInt(child->childText(XmlName::Read)) != 0;
        restitutions.push_back(std::move(r));
    }
}

KernelValueSet CKsSentRestitutionList::kernelColumns() const
{
    std::set<KernelValue> keys;
    for (const CKsSentRestitution& r : restitutions) {
        for (const KernelValue& v : r.kernel.values) {
            if (v.usage & UsageKey)
                keys.insert(v);
        }
    }
    KernelValueSet row;
    row.values.assign(keys.begin(), keys.end());
    return row;
}

} // namespace KS
