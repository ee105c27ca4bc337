/*
 * Copies and fills the description of a model, with care for who deletes its messages. The message
 * map holds raw pointers, and the ownsMessages flag decides whether the destructor clears it.
 * Copying makes new message objects, while assignMessageOptions hands over the existing pointers
 * and takes ownership from the source. Assignment joins the two: it builds a full copy, then lets
 * the target take that copy's messages.
 */
#include "model/message/action_model_data.h"

#include "core/xml/sax_element.h"
#include "core/xml/server_vocabulary.h"
#include "protocol/object/ks_object.h"

namespace KS {

namespace {
} // namespace

ActionModelData::ActionModelData(const ActionModelData& other)
    // The messages below are fresh copies, so the copy owns them whatever the source does.
    : ownsMessages(true), name(other.name), project(other.project), blobName(other.blobName),
      modelId(other.modelId), modelType(other.modelType), pollSendFirst(other.pollSendFirst),
      pollSendNext(other.pollSendNext), pollSendRefusCampClosed(other.pollSendRefusCampClosed),
      pollSendRefusQstClosed(other.pollSendRefusQstClosed), useAddrValidation(other.useAddrValidation),
      compartments(other.compartments)
{
    messages.setAppendMode(other.messages.appendMode());
    for (auto it = other.messages.map().cbegin(); it != other.messages.map().cend(); ++it) {
        if (!it.value())
            continue;
        // A message is a QObject and cannot be copy-constructed, so assign fills a new one. That
        // also copies the id and the model pointer, so both messages refer to the same model.
        auto* copy = new CKsMessage;
        copy->assign(*it.value());
        messages.insert(it.key(), copy);
    }
}

ActionModelData& ActionModelData::operator=(const ActionModelData& other)
{
    if (this == &other)
        return *this;
    // The temporary copy gives up its messages in assignMessageOptions, so its destructor does not
    // clear them when this method returns.
    ActionModelData copy(other);
    // Messages held for another owner are let go, not deleted.
    if (!ownsMessages)
        messages.takeAll();
    assignMessageOptions(*this, copy);
    messages.setAppendMode(other.messages.appendMode());
    ownsMessages = true;
    return *this;
}

ActionModelData::~ActionModelData()
{
    if (ownsMessages)
        messages.clear();
}

void ActionModelData::readModel(const CSAXElement& element)
{
    modelId = toKsId(element.childText(XmlName::Id));
    name = element.childText(XmlName::Name);
    project = element.childText(XmlName::Project);
    blobName = element.childText(XmlName::BlobName);
    modelType = element.childInt(XmlName::Type);
    pollSendFirst = element.childFlag(XmlName::PollSendFirst);
    pollSendNext = element.childFlag(XmlName::PollSendNext);
    pollSendRefusCampClosed = element.childFlag(XmlName::PollSendRefusCampClosed);
    pollSendRefusQstClosed = element.childFlag(XmlName::PollSendRefusQstClosed);
    useAddrValidation = element.childFlag(XmlName::UseAddrValidation);
    if (const CSAXElement* list = element.findChild(XmlName::Messages)) {
        // Goes through CKsMessageMap::update, so the map's append mode decides whether the list is
        // added to the messages already held.
        messages.update(*list);
    } else {
        // A missing list is handled as an empty one, so the map still gets its update; in append
        // mode that changes nothing.
        const CSAXElement empty(QString(), XmlName::Messages);
        messages.update(empty);
    }
    // Unlike the messages, compartments from an earlier read stay when the element is missing.
    if (const CSAXElement* list = element.findChild(XmlName::Compartments)) {
        compartments.clear();
        for (const auto& child : list->children)
            compartments.push_back(readModelCompartment(*child));
    }
}

void assignMessageOptions(ActionModelData& target, ActionModelData& source)
{
    // The two objects must be distinct, since this clears the target before the source is read. A
    // target that does not own its messages must release them first, as operator= does, and set
    // its own flag afterwards, because the flag is not changed here.
    target.messages.clear();
    for (auto it = source.messages.map().cbegin(); it != source.messages.map().cend(); ++it)
        target.messages.insert(it.key(), it.value());
    // The source's map still lists the same pointers, which now stay valid only as long as the
    // target keeps them.
    source.ownsMessages = false;
    target.name = source.name;
    target.project = source.project;
    target.blobName = source.blobName;
    target.modelId = source.modelId;
    target.modelType = source.modelType;
    target.pollSendFirst = source.pollSendFirst;
    target.pollSendNext = source.pollSendNext;
    target.pollSendRefusCampClosed = source.pollSendRefusCampClosed;
    target.pollSendRefusQstClosed = source.pollSendRefusQstClosed;
    target.useAddrValidation = source.useAddrValidation;
    target.compartments = source.compartments;
}

void ActionMetada::read(const CSAXElement& root)
{
    HasPublishURL = root.childFlag(XmlName::HasPublishURL);
    HasPublishSetup = root.childFlag(XmlName::HasPublishSetup);
    HasXLStoPDF = root.childFlag(XmlName::HasXLStoPDF);
    if (const CSAXElement* db = root.findChild(XmlName::ClientDatabase))
        readTables(clientTables, *db);
    // The local pointer hides the member of the same name, hence the explicit this.
    if (const CSAXElement* model = root.findChild(XmlName::Model))
        this->model.readModel(*model);
}

} // namespace KS
