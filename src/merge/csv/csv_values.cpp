/*
 * Keeps a column either as a view into a shared row table or as its own strings, switching to the
 * latter on append.
 */
#include "merge/csv/csv_values.h"

namespace KS {

CsvValues::CsvValues(const QStringList& values)
{
    for (const QString& value : values)
        append(value);
}

void CsvValues::detach()
{
    // The move leaves m_table null, while the local keeps the rows alive for the loop.
    const std::shared_ptr<const CsvRows> table = std::move(m_table);
    m_own = QStringList();
    m_own.reserve(m_size);
    m_chars = 0;
    for (int i = 0; i < m_size; ++i) {
        m_own.append(table->at(i, m_column));
        m_chars += m_own.constLast().size();
    }
}

bool CsvValues::append(QStringView value)
{
    if (m_table)
        detach();
    // With m_chars at kMaxChars - 2, two more characters fit and three are refused; a view stays
    // detached either way.
    if (value.size() > kMaxChars - m_chars)
        return false;
    m_own.append(value.toString());
    m_chars += value.size();
    ++m_size;
    return true;
}

void CsvValues::clear()
{
    m_table.reset();
    m_own.clear();
    m_size = 0;
    m_chars = 0;
}

QStringList CsvValues::toList() const
{
    if (!m_table)
        return m_own;
    QStringList list;
    list.reserve(m_size);
    for (int i = 0; i < m_size; ++i)
        list.append(at(i));
    return list;
}

bool CsvValues::operator==(const CsvValues& other) const
{
    if (size() != other.size())
        return false;
    // Compares text, so a view can equal a column of own strings.
    for (int i = 0; i < size(); ++i) {
        if (at(i) != other.at(i))
            return false;
    }
    return true;
}

} // namespace KS
