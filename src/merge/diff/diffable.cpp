/*
 * Supplies the searches and key extraction a table gets once it can list its columns and produce a
 * row. findRow reads row after row until one fits, so its cost grows with the table;
 * DiffablePattern replaces it with a hash.
 */
#include "merge/diff/diffable.h"

#include <algorithm>

namespace KS {

FoundRow IDiffable::findRow(const RowValues& key) const
{
    if (key.isEmpty())
        return {};
    std::vector<QString> compared = keyColumns();
    if (compared.empty())
        compared = columnNames();
    for (int r = 0; r < rowCount(); ++r) {
        RowValues values = row(r);
        bool matches = true;
        for (const QString& column : compared) {
            const auto mine = values.constFind(column);
            const auto wanted = key.constFind(column);
            // A column absent on either side fails the match, even against an empty text, so a key
            // must carry all compared columns.
            if (mine == values.constEnd() || wanted == key.constEnd() || *mine != *wanted) {
                matches = false;
                break;
            }
        }
        if (matches)
            return FoundRow{r, std::move(values)};
    }
    return {};
}

RowValues IDiffable::keyOf(const RowValues& values) const
{
    RowValues key;
    // Without key columns the result is empty, and findRow finds nothing for it.
    for (const QString& column : keyColumns())
        key.insert(column, values.value(column));
    return key;
}

RowValues IDiffable::rowKey(int row) const
{
    return keyOf(this->row(row));
}

std::set<QString> IDiffable::valueColumns(int row) const
{
    const std::vector<QString> keys = keyColumns();
    std::set<QString> columns;
    const RowValues values = this->row(row);
    for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
        if (std::find(keys.begin(), keys.end(), it.key()) == keys.end())
            columns.insert(it.key());
    }
    return columns;
}

} // namespace KS
