#pragma once

#include "merge/csv/csv_rows.h"
#include "merge/csv/csv_text_source.h"

#include <QChar>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <memory>

namespace KS {

// The values of one column. A column read from a table is a view of that
// table's column, shared by its copies, so a table of millions of fields
// costs no string per field until one is asked for. A column built from
// texts, or appended to, holds its own strings; appending to a view first
// copies its values.
class CsvValues
{
public:
    // A column's text stays below QString's limit; the reader stops before it.
    static constexpr int kMaxChars = 1 << 30;

    CsvValues() = default;
    // Column `column` of a table no longer growing.
    CsvValues(std::shared_ptr<const CsvRows> table, int column)
        : m_table(std::move(table)), m_column(column), m_size(m_table->rows())
    {
    }
    CsvValues(const QStringList& values);

    int size() const { return m_size; }
    bool isEmpty() const { return m_size == 0; }
    QString at(int i) const { return m_table ? m_table->at(i, m_column) : m_own.at(i); }
    QString front() const { return at(0); }
    // False, and nothing kept, when the column would pass kMaxChars.
    bool append(QStringView value);
    bool append(CsvField value) { return append(value.toString()); }
    void clear();
    QStringList toList() const;
    QString join(QChar separator) const { return toList().join(separator); }
    bool operator==(const CsvValues& other) const;

private:
    // Copies a table's column into strings of its own.
    void detach();

    std::shared_ptr<const CsvRows> m_table;
    int m_column = 0;
    QStringList m_own;
    int m_size = 0;
    qint64 m_chars = 0;
};

} // namespace KS
