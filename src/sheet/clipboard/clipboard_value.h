#pragma once

#include "sheet/value/cell_address.h"
#include "sheet/value/value.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <vector>

namespace KS {

class CCustomCellInfo;

// One value on its way into a cell: its text, why it was refused, and where
// it stands in the apply step.
class CClipboardValue
{
public:
    enum Flag : quint8
    {
        QuotePrefix = 0x01,
        Pending = 0x02,
        HasLockRule = 0x04,
        HasConditioning = 0x08,
        LockedNow = 0x10,
        HiddenNow = 0x20,
        Unchanged = 0x40,
    };

    CClipboardValue();
    CClipboardValue(const Cell& target, const CValue& source);
    CClipboardValue(const Cell& target, const QString& text);
    virtual ~CClipboardValue();
    CClipboardValue(const CClipboardValue&) = delete;
    CClipboardValue& operator=(const CClipboardValue&) = delete;

    // Prepares the text before applying.
    virtual void clipboardText();
    // The attached component; none in a plain workbook.
    virtual CCustomCellInfo* attachment() const { return nullptr; }
    virtual void applyToCell();

    // True when the value equals what the target holds now.
    bool compareWithTarget();

    const QString& text() const { return m_text; }
    void setText(const QString& text) { m_text = text; }
    const QString& message() const { return m_message; }
    void setMessage(const QString& message) { m_message = message; }
    const QByteArray& data() const { return m_data; }
    void setData(const QByteArray& data) { m_data = data; }
    const Cell& target() const { return m_target; }
    const CValue& parsedValue() const { return m_parsed; }
    quint8 flags() const { return m_flags; }
    bool testFlag(Flag flag) const { return m_flags & flag; }
    void setFlag(Flag flag, bool on) { m_flags = on ? quint8(m_flags | flag) : quint8(m_flags & ~flag); }

protected:
    QString m_text;
    QString m_message;
    QByteArray m_data;
    Cell m_target;
    CValue m_parsed;
    quint8 m_flags = Pending;
};

using ClipboardValueList = std::vector<std::unique_ptr<CClipboardValue>>;

} // namespace KS
