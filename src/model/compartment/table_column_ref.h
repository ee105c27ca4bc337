#pragma once

#include "model/database/table.h"

#include <QString>

#include <vector>

namespace KS {

class CSAXElement;
class CXmlWriter;

// A column of the client database that gives a statement date ("DateArrete").
struct TableColumnRef
{
    QString Table;
    QString Column;

    bool isEmpty() const { return Table.isEmpty() && Column.isEmpty(); }
};

void readColumnRef(TableColumnRef& ref, const CSAXElement& element);
// The two attributes, on the element the caller opened.
void writeColumnRef(const TableColumnRef& ref, CXmlWriter& writer);
void clearColumnRef(TableColumnRef& ref);
// False, with a message queued, when the table or its column is not in the client database.
bool checkColumnRef(const TableColumnRef& ref, const std::vector<Table>& clientTables);

} // namespace KS
