/*
 * Fills the metadata from the direct children of an element and leaves the model's details to its
 * readXml; an absent child leaves its member unchanged.
 */
#include "model/model/client_metadata.h"

#include "core/xml/sax_element.h"
#include "core/xml/server_vocabulary.h"

namespace KS {

void CKsClientMetadata::read(const CSAXElement& root)
{
    for (const auto& child : root.children) {
        // Text that is no number clears a flag, since toInt then gives 0.
        if (child->name == XmlName::HasPublishURL)
            HasPublishURL = child->text.toInt() != 0;
        else if (child->name == XmlName::HasXLStoPDF)
            HasXLStoPDF = child->text.toInt() != 0;
        else if (child->name == XmlName::ClientDatabase)
            readTables(clientTables, *child);
        else if (child->name == XmlName::Model)
            model.readXml(*child);
    }
}

} // namespace KS
