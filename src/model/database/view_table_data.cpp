/*
 * Turns a table-data reply into column descriptions and rows of text. The column types are reduced
 * to two flags, date-time and number, while cell values stay as strings.
 */
#include "model/database/view_table_data.h"

#include "core/xml/sax_element.h"
#include "core/xml/server_vocabulary.h"

namespace KS {

void readTableData(ViewTableData& data, const CSAXElement& root)
{
    const CSAXElement* table = root.findChild(XmlName::Table);
    // Without a table element the function returns before touching anything, so earlier contents
    // stay.
    if (!table)
        return;
    data.columns.clear();
    for (const auto& child : table->children) {
        if (child->name != XmlName::Column)
            continue;
        const QString type = child->attributeValue(XmlName::Type);
        data.columns.push_back({child->attributeValue(XmlName::Name), type == XmlName::SystemDateTime,
                                type == XmlName::SystemDouble || type == XmlName::SystemDecimal});
    }
    if (const CSAXElement* lines = root.findChild(XmlName::Lines)) {
        for (const auto& line : lines->children) {
            QStringList cells;
            for (const auto& cell : line->children) {
                // A null still adds an empty cell, which keeps the later cells of the line at
                // their positions.
                const bool isNull = cell->hasAttribute(XmlName::N) && cell->attributeValue(XmlName::N) == "1";
                cells << (isNull ? QString() : cell->text);
            }
            data.lines.push_back(cells);
        }
    }
}

} // namespace KS
