/*
 * Moves a table and column name pair between memory and two XML attributes, and checks it against
 * the loaded client tables. Reading stores whatever names it finds, so checking is a separate step
 * for the caller.
 */
#include "model/compartment/table_column_ref.h"

#include "core/app_context.h"
#include "core/error/error_manager.h"
#include "core/xml/sax_element.h"
#include "core/xml/server_vocabulary.h"
#include "core/xml/xml_writer.h"

#include <QObject>

namespace KS {

void readColumnRef(TableColumnRef& ref, const CSAXElement& element)
{
    ref.Table = element.attributeValue(XmlName::Table);
    ref.Column = element.attributeValue(XmlName::Column);
}

void writeColumnRef(const TableColumnRef& ref, CXmlWriter& writer)
{
    writer.writeAttribute(XmlName::Table, ref.Table);
    writer.writeAttribute(XmlName::Column, ref.Column);
}

void clearColumnRef(TableColumnRef& ref)
{
    ref.Table = QString();
    ref.Column = QString();
}

bool checkColumnRef(const TableColumnRef& ref, const std::vector<Table>& clientTables)
{
    // A reference with either name empty counts as unset and passes without a lookup.
    if (ref.Table.isEmpty() || ref.Column.isEmpty())
        return true;
    ErrorManager* manager = AppContext::errorManager();
    const auto table = findTable(clientTables, ref.Table);
    // The table is tested first because the column lookup below dereferences the iterator. The
    // result is false even when there is no error manager to take the message.
    if (table == clientTables.end()) {
        if (manager)
            manager->addMessage(QObject::tr("strKsCannotFindTable %1").arg(ref.Table), 1, false);
        return false;
    }
    if (!table->columnNames().contains(ref.Column)) {
        if (manager)
            manager->addMessage(QObject::tr("strKsCannotFindColumn %1").arg(ref.Column), 1, false);
        return false;
    }
    return true;
}

} // namespace KS
