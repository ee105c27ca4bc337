#pragma once

#include <QString>

namespace KS {

// The sheet base class. Only what the value layer reads of it lives here so far;
// the cell store and the row and column models extend it.
class CSheet
{
public:
    CSheet() = default;
    explicit CSheet(const QString& name) : m_name(name) {}
    virtual ~CSheet();
    CSheet(const CSheet&) = delete;
    CSheet& operator=(const CSheet&) = delete;

    const QString& name() const { return m_name; }
    void setName(const QString& name) { m_name = name; }

    // Highest column and row holding a value or a formula; 0 for an empty sheet.
    virtual int maxContentColumn() const { return 0; }
    virtual int maxContentRow() const { return 0; }

    // Size in bytes of a file attached to the cell; -1 when the cell carries none.
    virtual int attachmentSize(int column, int row) const
    {
        Q_UNUSED(column);
        Q_UNUSED(row);
        return -1;
    }

private:
    QString m_name;
};

} // namespace KS
