#include "office/office.h"

#include "office/emf/emf_converter.h"
#include "office/xlsx/xlsx_reader.h"
#include "sheet/workbook/workbook.h"

#include <QBuffer>

namespace KS {

namespace {

// No writer of documents exists yet: it answers "cannot", as a workbook
// without one does.
int writeDocument(CWorkbook*, const QString&)
{
    return -1;
}

bool emfToSvg(const QByteArray& emf, QByteArray* svg)
{
    QBuffer buffer(svg);
    // Destroyed before the buffer it may still write into.
    CEmfConverter converter;
    return converter.convert(emf, &buffer);
}

} // namespace

void installOfficeServices()
{
    CWorkbook::Services services = CWorkbook::services();
    services.fileReader = readXlsxFile;
    services.fileWriter = writeDocument;
    services.emfToSvg = emfToSvg;
    CWorkbook::installServices(services);
}

} // namespace KS
