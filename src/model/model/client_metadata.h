#pragma once

#include "model/database/table.h"
#include "model/model/ks_model.h"

#include <vector>

namespace KS {

// A model with its full definition and the client database tables.
struct CKsClientMetadata
{
    CKsModel model;
    std::vector<Table> clientTables;
    bool HasPublishURL = false;
    bool HasXLStoPDF = false;

    void read(const CSAXElement& root);
};

} // namespace KS
