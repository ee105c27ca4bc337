/*
 * Copies a configuration by writing it as an XML document and reading that document into the
 * target. copyConfig sets up the target's metadata, makes the round trip through ConfigLoader and
 * then carries over the one flag it handles by hand. copyAction adds the action's common fields
 * around it.
 */
#include "actions/base/config_copy.h"

#include "core/xml/sax_element.h"
#include "core/xml/server_vocabulary.h"
#include "model/action/ks_action.h"
#include "protocol/command/reply_reader.h"

namespace KSUI {

namespace {

// Receives the parsed root and hands its Action element to the target; without that element the
// target reads nothing.
struct ConfigLoader
{
    KS::IActionConfig* config;
    void loadFromXml(const KS::CSAXElement& root)
    {
        if (const KS::CSAXElement* action = root.findChild(KS::XmlName::Action))
            config->read(*action);
    }
};

} // namespace

void copyConfig(const KS::IActionConfig& from, KS::IActionConfig& to)
{
    if (&from == &to || from.type() != to.type())
        return;
    // The metadata has to be in place before the document is read, because reading depends on it.
    to.metadata.clientTables = from.metadata.clientTables;
    to.metadata.HasPublishURL = from.metadata.HasPublishURL;
    to.metadata.HasPublishSetup = from.metadata.HasPublishSetup;
    to.metadata.HasXLStoPDF = from.metadata.HasXLStoPDF;
    KS::ActionModelData model(from.metadata.model);
    KS::assignMessageOptions(to.metadata.model, model);

    const QString document = KS::writeRootDocument([&](KS::CXmlWriter& writer) {
        writer.writeStartElement(KS::XmlName::Action);
        from.write(writer);
        writer.writeEndElement();
    });
    ConfigLoader loader{&to};
    KS::readReplyDocument(document, &loader, 0);

    // Set after the read, so that reading the document cannot change the copied value.
    auto* fromBase = dynamic_cast<const KS::BaseActionConfig*>(&from);
    if (auto* toBase = dynamic_cast<KS::BaseActionConfig*>(&to); fromBase && toBase)
        toBase->messagesChanged = fromBase->messagesChanged;
}

void copyAction(const KS::CKsAction& from, KS::CKsAction& to)
{
    if (&from == &to || from.type() != to.type())
        return;
    to.setName(from.name());
    to.setDescription(from.description());
    to.setModelId(from.modelId());
    to.setModel(from.model());
    to.setSyncActionId(from.syncActionId());
    to.setNonExecutable(from.isNonExecutable());
    to.setVisible(from.isVisible());
    if (from.config() && to.config())
        copyConfig(*from.config(), *to.config());
}

} // namespace KSUI
