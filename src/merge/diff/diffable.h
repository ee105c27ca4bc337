#pragma once

#include "merge/diff/row_values.h"

#include <QString>

#include <set>
#include <vector>

namespace KS {

// A table of keyed rows the merge engine compares with a pattern: server CSV
// tables, an imported Excel sheet, a pattern itself. Implementations are owned
// and destroyed through their own type, hence no virtual destructor.
class IDiffable
{
public:
    // The first row whose compared columns (the key columns, else all) hold
    // exactly the key's texts; row -1 for an empty key or no match.
    virtual FoundRow findRow(const RowValues& key) const;
    virtual RowValues rowKey(int row) const;
    // The key columns' texts of the values, empty where the values lack them.
    virtual RowValues keyOf(const RowValues& values) const;
    // The row's columns that are not key columns (all of them without keys).
    virtual std::set<QString> valueColumns(int row) const;
    virtual RowValues row(int row) const = 0;
    virtual int rowCount() const = 0;
    virtual int columnCount() const = 0;
    virtual std::vector<QString> columnNames() const = 0;
    virtual std::vector<QString> keyColumns() const = 0;

protected:
    IDiffable() = default;
    IDiffable(const IDiffable&) = default;
    IDiffable& operator=(const IDiffable&) = default;
    ~IDiffable() = default;
};

} // namespace KS
