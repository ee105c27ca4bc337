#pragma once

#include "sheet/value/value.h"

#include <QByteArray>
#include <QString>

namespace KS {

struct Cell;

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
    virtual bool exportFormula(void* context, const Cell& cell, QString& text) const
    {
        Q_UNUSED(context);
        Q_UNUSED(cell);
        Q_UNUSED(text);
        return false;
    }
    virtual void setData(const QByteArray& bytes) { m_data = bytes; }
    virtual bool isExportable() const { return true; }

    const QByteArray& data() const { return m_data; }

protected:
    CCustomCellInfo() = default;

private:
    QByteArray m_data;
};

} // namespace KS
