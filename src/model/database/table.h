#pragma once

#include <QMetaType>
#include <QString>
#include <QStringList>

#include <vector>

namespace KS {

class CSAXElement;

// Kind of a client database table; 0 when the server gives none.
enum TableType : int
{
    TableTypeUnknown = 0,
    TableTypeTable = 1,
    TableTypeView = 2
};

struct TableColumn
{
    QString name;
    QString type; // the database type name as the server spells it
};

// A table or view of the client database with its columns.
struct Table
{
    std::vector<TableColumn> columns;
    QString name;
    TableType type = TableTypeUnknown;

    // Appends the element's `Column` children to the columns already read.
    void read(const CSAXElement& element);
    QStringList columnNames() const;
    // The column names once each, in the table's order.
    QStringList distinctColumnNames() const;
    bool hasNoName() const { return name.isEmpty(); }
};

// The answer of the table list command.
struct TableList
{
    std::vector<Table> tables;
};

// Replaces the tables with one per child element, whatever its name.
void readTables(std::vector<Table>& tables, const CSAXElement& element);

// Exact, case-sensitive lookups; end() when nothing matches.
std::vector<TableColumn>::const_iterator findColumn(const std::vector<TableColumn>& columns,
                                                    const QString& name);
std::vector<Table>::const_iterator findTable(const std::vector<Table>& tables, const QString& name);
std::vector<Table>::const_iterator findTableByName(const std::vector<Table>& tables, const QString& name);
QStringList tableNames(const std::vector<Table>& tables);
// Column names of the table that also occur in the list, each once, in no set order.
QStringList commonColumnNames(const Table& table, const QStringList& names);

} // namespace KS

Q_DECLARE_METATYPE(KS::Table)
Q_DECLARE_METATYPE(KS::TableType)
