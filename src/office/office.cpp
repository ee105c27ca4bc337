#include "office/office.h"

#include "sheet/workbook/workbook.h"

namespace KS {

namespace {

// No reader or writer of documents exists yet: both answer "cannot", as a
// workbook without them does.
int readDocument(CWorkbook*, const QString&)
{
    return -1;
}

int writeDocument(CWorkbook*, const QString&)
{
    return -1;
}

} // namespace

void installOfficeServices()
{
    CWorkbook::Services services = CWorkbook::services();
    services.fileReader = readDocument;
    services.fileWriter = writeDocument;
    CWorkbook::installServices(services);
}

} // namespace KS
