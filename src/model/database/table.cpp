/*
 * Builds the client table list from XML and answers name lookups on it. Loading fills each table
 * in place, one per child element, and the lookups then scan the vectors in order, so the first of
 * several equal names wins. The iterators they return point into the caller's vector and stop
 * being valid once it is reloaded.
 */
#include "model/database/table.h"

#include "core/xml/sax_element.h"
#include "core/xml/server_vocabulary.h"

#include <QSet>

#include <algorithm>

namespace KS {

void Table::read(const CSAXElement& element)
{
    type = static_cast<TableType>(element.attributeInt(XmlName::Type));
    name = element.childText(XmlName::Name);
    for (const auto& child : element.children) {
        if (child->name == XmlName::Column)
            columns.push_back({child->attributeValue(XmlName::Name), child->attributeValue(XmlName::Type)});
    }
}

QStringList Table::columnNames() const
{
    QStringList names;
    // One name per column, repeats included, so an index here is also an index into columns.
    names.reserve(static_cast<int>(columns.size()));
    for (const TableColumn& c : columns)
        names << c.name;
    return names;
}

QStringList Table::distinctColumnNames() const
{
    QStringList names;
    for (const TableColumn& c : columns) {
        // The first occurrence fixes the position: columns B, A, B give B, A.
        if (!names.contains(c.name))
            names << c.name;
    }
    return names;
}

void readTables(std::vector<Table>& tables, const CSAXElement& element)
{
    tables.clear();
    tables.reserve(element.children.size());
    for (const auto& child : element.children) {
        tables.emplace_back();
        tables.back().read(*child);
    }
}

std::vector<TableColumn>::const_iterator findColumn(const std::vector<TableColumn>& columns,
                                                    const QString& name)
{
    return std::find_if(columns.begin(), columns.end(), [&](const TableColumn& c) { return c.name == name; });
}

std::vector<Table>::const_iterator findTable(const std::vector<Table>& tables, const QString& name)
{
    return std::find_if(tables.begin(), tables.end(), [&](const Table& t) { return t.name == name; });
}

std::vector<Table>::const_iterator findTableByName(const std::vector<Table>& tables, const QString& name)
{
    return findTable(tables, name);
}

QStringList tableNames(const std::vector<Table>& tables)
{
    QStringList names;
    for (const Table& t : tables)
        names << t.name;
    return names;
}

QStringList commonColumnNames(const Table& table, const QStringList& names)
{
    const QStringList own = table.columnNames();
    // The sets drop repeats and order: own columns A, B, B against names B, C give just B. A
    // caller that shows the result has to sort it itself.
    QSet<QString> common(own.begin(), own.end());
    common.intersect(QSet<QString>(names.begin(), names.end()));
    return QStringList(common.begin(), common.end());
}

} // namespace KS
