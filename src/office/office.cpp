#include "office/office.h"

#include "office/xlsx/xlsx_reader.h"
#include "sheet/workbook/workbook.h"

namespace KS {

namespace {

// No writer of documents exists yet: it answers "cannot", as a workbook
// without one does.
int writeDocument(CWorkbook*, const QString&)
{
    return -1;
}

} // namespace

void installOfficeServices()
{
    CWorkbook::Services services = CWorkbook::services();
    services.fileReader = readXlsxFile;
    services.fileWriter = writeDocument;
    CWorkbook::installServices(services);
}

} // namespace KS
