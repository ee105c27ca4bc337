#pragma once

#include "sheet/value/value.h"

#include <QByteArray>
#include <QString>

namespace KS {

struct Cell;
class CXLSXWriter;

// Per-cell object through which the questionnaire and the clipboard attach their
// own data and answers to a cell; the sheet's cell-info map owns it.
class CCustomCellInfo
{
public:
    virtual ~CCustomCellInfo();
    virtual int controlKind() const = 0;
    virtual CCustomCellInfo* clone() const = 0;
    virtual bool isAnswerCell() const = 0;
    // The value a cleared cell takes; false when it takes none.
    virtual bool defaultValue(CValue& value) const = 0;
    virtual bool isLocked() const { return false; }
    // The formula a package writer puts in the cell in place of its content;
    // false when there is none.
    virtual bool exportFormula(const CXLSXWriter* writer, const Cell& cell, QString& text) const
    {
        Q_UNUSED(writer);
        Q_UNUSED(cell);
        Q_UNUSED(text);
        return false;
    }
    virtual void setData(const QByteArray& bytes) { m_data = bytes; }
    // False when the cell's value stays out of exported files.
    virtual bool isExportable() const { return true; }
    // False when copying the cell leaves it out of the clipboard.
    virtual bool isCopyable() const { return true; }

    const QByteArray& data() const { return m_data; }

protected:
    CCustomCellInfo() = default;

private:
    QByteArray m_data;
};

} // namespace KS
