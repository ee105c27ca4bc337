#pragma once

#include "model/compartment/compartment.h"
#include "model/database/table.h"
#include "model/message/ks_message.h"

#include <vector>

namespace KS {

// A model as an action sees it: identity, mail settings, messages, compartments.
class ActionModelData
{
public:
    ActionModelData() = default;
    // Copies every message (same ids) and every other field.
    ActionModelData(const ActionModelData& other);
    // The same as a copy: fresh messages, owned, in place of the ones held.
    ActionModelData& operator=(const ActionModelData& other);
    // Deletes the messages only when it owns them.
    ~ActionModelData();

    // Fills the description from a `Model` element.
    void readModel(const CSAXElement& element);

    CKsMessageMap messages;
    bool ownsMessages = true;
    QString name;
    QString project;
    QString blobName;
    qint64 modelId = 0;
    int modelType = 0;
    bool pollSendFirst = false;
    bool pollSendNext = false;
    bool pollSendRefusCampClosed = false;
    bool pollSendRefusQstClosed = false;
    bool useAddrValidation = false;
    std::vector<ModelCompartment> compartments;
};

// Moves the source's messages into the target, whose own messages are deleted,
// and copies the other fields.
void assignMessageOptions(ActionModelData& target, ActionModelData& source);

// The model context of an action configuration.
struct ActionMetada
{
    ActionModelData model;
    std::vector<Table> clientTables;
    bool HasPublishURL = false;
    bool HasPublishSetup = false;
    bool HasXLStoPDF = false;

    // Reads the metadata reply's root, or an action's `MetaData` child.
    void read(const CSAXElement& root);
};

} // namespace KS
