/*
 * Connects the workbook layer to the office formats by installing the functions it calls to read
 * and write xlsx files, convert EMF pictures to SVG and read a package from a device.
 */
#include "office/office.h"

#include "office/emf/emf_converter.h"
#include "office/xlsx/xlsx_reader.h"
#include "office/xlsx/xlsx_writer.h"
#include "sheet/workbook/workbook.h"

#include <QBuffer>

namespace KS {

namespace {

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
    // Starts from the services already set, so entries not assigned here keep their values.
    CWorkbook::Services services = CWorkbook::services();
    services.fileReader = readXlsxFile;
    services.fileWriter = writeXlsxFile;
    services.emfToSvg = emfToSvg;
    services.packageReader = [](CWorkbook* workbook, QIODevice* device, int option) {
        CXLSXReader reader(workbook);
        return reader.read(device, option);
    };
    CWorkbook::installServices(services);
}

} // namespace KS
