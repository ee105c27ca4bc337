/*
 * Reads and writes a questionnaire model as XML and keeps the objects below it wired to it.
 * readXml fills the scalar fields, merges the messages and replaces the compartments, while
 * writeXml emits a smaller set of fields. Actions, triggers and publications live in maps of their
 * own, so after a merge into one of these the matching adopt method or rebuildPublicationLists has
 * to run to set the back pointers and tell listeners. The campaign and restitution lists borrow
 * pointers from the publication map, and the last and find methods search those lists, not the
 * map.
 */
#include "model/model/ks_model.h"

#include "core/text/text_helpers.h"
#include "core/xml/sax_element.h"
#include "core/xml/server_vocabulary.h"
#include "core/xml/xml_writer.h"

#include <algorithm>

namespace KS {

namespace {

// Only a child with text replaces the bytes.
void readBytes(const CSAXElement& element, const QString& name, QByteArray& bytes)
{
    const CSAXElement* child = element.findChild(name);
    if (child && !child->text.isEmpty())
        bytes = QByteArray::fromBase64(child->text.toUtf8());
}

QString flagText(bool v)
{
    return v ? QStringLiteral("1") : QStringLiteral("0");
}

// The strict comparison keeps the first of equal dates. Since rebuildPublicationLists puts the
// latest statement date in front, a tie goes to the publication with the later statement date. An
// empty list gives null.
CKsPublication* latestExecution(const QList<CKsPublication*>& list)
{
    CKsPublication* best = nullptr;
    for (CKsPublication* p : list) {
        if (!best || p->executionDate > best->executionDate)
            best = p;
    }
    return best;
}

// Matches on publicationId(), not on the map key; null when no entry has it.
CKsPublication* findIn(const QList<CKsPublication*>& list, const KsPublicationId& id)
{
    for (CKsPublication* p : list) {
        if (p->publicationId() == id)
            return p;
    }
    return nullptr;
}

} // namespace

CKsModel::CKsModel(KsId id, bool ownsMessages)
    : CKsNamedObject(id), m_ownsMessages(ownsMessages),
      m_triggers(XmlName::TId, [](KsId triggerId, const CSAXElement& element) {
          // The Type child is handed to create along with the id; text that is no decimal number
          // arrives as 0.
          return CKsTrigger::create(element.childText(XmlName::Type).toInt(nullptr, 10), triggerId);
      })
{
}

CKsModel::~CKsModel()
{
    // The maps don't delete their objects when destroyed, so clear() has to do it here. A model
    // that doesn't own its messages skips this and just drops the pointers, because clearing would
    // delete objects that another holder still uses.
    if (m_ownsMessages)
        m_messages.clear();
    m_actions.clear();
    m_triggers.clear();
    m_publications.clear();
}

// Merging into the map sets no model, so this has to follow it. The signal comes last, when the
// actions already have their back pointers.
void CKsModel::adoptActions()
{
    for (CKsAction* action : m_actions.values())
        action->setModel(this);
    emit actionListUpdated();
}

// The factory passes create a type and an id but no model; triggers get theirs here, before
// listeners are told.
void CKsModel::adoptTriggers()
{
    for (CKsTrigger* trigger : m_triggers.values())
        trigger->setModel(this);
    emit triggerListUpdated();
}

void CKsModel::readXml(const CSAXElement& element)
{
    // A childless element leaves the whole model untouched. Without this test the unconditional
    // reads below would overwrite the name and the other leading fields.
    if (element.children.empty())
        return;
    setName(element.childText(XmlName::Name));
    m_blobName = element.childText(XmlName::BlobName);
    m_excelName = element.childText(XmlName::ExcelName);
    bool ok = false;
    const KsId projectId = element.childText(XmlName::ProjectId).toLongLong(&ok, 10);
    m_projectId = ok ? projectId : 0;
    m_pollSendFirst = element.childFlag(XmlName::PollSendFirst);
    m_pollSendNext = element.childFlag(XmlName::PollSendNext);
    m_pollSendRefusCampClosed = element.childFlag(XmlName::PollSendRefusCampClosed);
    m_pollSendRefusQstClosed = element.childFlag(XmlName::PollSendRefusQstClosed);
    m_useAddrValidation = element.childFlag(XmlName::UseAddrValidation);
    m_description = element.childText(XmlName::Description);

    // The fields above are assigned on each read that gets this far; from here on an absent child
    // keeps the old value. The count is reduced to a flag: 3 gives true, 0 or unreadable text
    // gives false.
    if (element.findChild(XmlName::NbPublications))
        m_hasPublications = element.childText(XmlName::NbPublications).toInt() > 0;
    if (element.findChild(XmlName::Type))
        m_type = element.childText(XmlName::Type).toInt();
    if (element.findChild(XmlName::CreateTimeStamp))
        m_createTimeStamp = utcDateTime(element.childText(XmlName::CreateTimeStamp));
    if (element.findChild(XmlName::CreateLogin))
        m_createLogin = element.childText(XmlName::CreateLogin);
    if (element.findChild(XmlName::UpdateTimeStamp))
        m_updateTimeStamp = utcDateTime(element.childText(XmlName::UpdateTimeStamp));
    if (element.findChild(XmlName::ExcelTimeStamp))
        m_excelTimeStamp = utcDateTime(element.childText(XmlName::ExcelTimeStamp));
    if (element.findChild(XmlName::FileTimeStamp))
        m_fileTimeStamp = utcDateTime(element.childText(XmlName::FileTimeStamp));
    if (element.findChild(XmlName::UpdateLogin))
        m_updateLogin = element.childText(XmlName::UpdateLogin);

    // A read can replace these bytes but not empty them; the setters can.
    readBytes(element, XmlName::Data, m_data);
    readBytes(element, XmlName::Preview, m_preview);
    readBytes(element, XmlName::Excel, m_excel);

    if (const CSAXElement* messages = element.findChild(XmlName::Messages)) {
        m_messages.update(*messages);
        // The merge may have made new messages, so the back pointer is set on the whole map before
        // messagesLoaded goes out.
        for (CKsMessage* m : m_messages.values())
            m->setModel(this);
        emit messagesLoaded();
    }
    if (const CSAXElement* compartments = element.findChild(XmlName::Compartments)) {
        // Compartments are replaced, not merged, so references to elements of compartments() don't
        // survive this.
        m_compartments.clear();
        readCompartmentsUnchecked(*compartments, m_compartments);
    }
}

// Timestamps, logins, compartments and the publication flag are not written, so this is no full
// copy of the model.
void CKsModel::writeXml(CXmlWriter& writer) const
{
    writer.writeStartElement(XmlName::Model);
    writer.writeTextElement(XmlName::Name, name());
    writer.writeTextElement(XmlName::BlobName, m_blobName);
    writer.writeTextElement(XmlName::ExcelName, m_excelName);
    writer.writeTextElementLongLong(XmlName::ProjectId, m_projectId);
    writer.writeTextElement(XmlName::PollSendFirst, flagText(m_pollSendFirst));
    writer.writeTextElement(XmlName::PollSendNext, flagText(m_pollSendNext));
    writer.writeTextElement(XmlName::PollSendRefusCampClosed, flagText(m_pollSendRefusCampClosed));
    writer.writeTextElement(XmlName::PollSendRefusQstClosed, flagText(m_pollSendRefusQstClosed));
    writer.writeTextElement(XmlName::UseAddrValidation, flagText(m_useAddrValidation));
    writer.writeTextElementInt(XmlName::Type, m_type);
    writer.writeTextElement(XmlName::Description, m_description);
    // An empty payload is left out, and a reader of the result then keeps the bytes it already
    // has.
    if (!m_data.isEmpty())
        writer.writeTextElement(XmlName::Data, QString::fromLatin1(m_data.toBase64()));
    if (!m_preview.isEmpty())
        writer.writeTextElement(XmlName::Preview, QString::fromLatin1(m_preview.toBase64()));
    if (!m_excel.isEmpty())
        writer.writeTextElement(XmlName::Excel, QString::fromLatin1(m_excel.toBase64()));
    writer.writeStartElement(XmlName::Messages);
    for (const CKsMessage* m : m_messages.values())
        m->writeXml(writer);
    writer.writeEndElement();
    writer.writeEndElement();
}

// Has to follow a change to the publication map: a merge deletes publications that are no longer
// listed, and the two lists would hold dangling pointers until rebuilt. The map yields ascending
// ids, which is the order the stable sort keeps for equal dates.
void CKsModel::rebuildPublicationLists()
{
    m_restitutions.clear();
    m_campaigns.clear();
    for (CKsPublication* p : m_publications.values()) {
        p->setModel(this);
        (p->restitution ? m_restitutions : m_campaigns).append(p);
    }
    // A null date is earlier than every date, so it sorts last.
    auto laterFirst = [](const CKsPublication* a, const CKsPublication* b) {
        // Two undated entries give false in both directions and so count as equal, as the sort
        // requires. Ids 3 without a date, 5 with 31 March and 8 with 30 June come out as 8, 5, 3.
        if (!a->statementDate.isValid())
            return false;
        if (!b->statementDate.isValid())
            return true;
        return a->statementDate > b->statementDate;
    };
    std::stable_sort(m_restitutions.begin(), m_restitutions.end(), laterFirst);
    std::stable_sort(m_campaigns.begin(), m_campaigns.end(), laterFirst);
    // Both lists are complete before the first signal, so a slot on one may read the other.
    emit publicationListUpdated();
    emit campaignListUpdated();
    emit restitutionListUpdated();
}

CKsPublication* CKsModel::lastCampaign() const
{
    return latestExecution(m_campaigns);
}

CKsPublication* CKsModel::lastRestitution() const
{
    return latestExecution(m_restitutions);
}

CKsPublication* CKsModel::findCampaign(const KsPublicationId& id) const
{
    return findIn(m_campaigns, id);
}

CKsPublication* CKsModel::findRestitution(const KsPublicationId& id) const
{
    return findIn(m_restitutions, id);
}

} // namespace KS
