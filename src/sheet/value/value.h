#pragma once

#include "sheet/value/cell_address.h"
#include "sheet/value/range_ref.h"

#include <QString>
#include <cstring>
#include <vector>

namespace KS {

class CSheet;
class CXmlWriter;
class CSAXElement;
class CFormatSettings;

// The 20-byte cell value: a 16-byte payload, the type, the display kind and the
// flags. Packed to 4 bytes so vectors of values have a stride of 20.
class alignas(4) CValue
{
public:
    enum Type : quint8
    {
        TypeEmpty = 0,
        TypeBoolean = 1,
        TypeNumber = 2,
        TypeString = 3,
        TypeError = 4,
        TypeReference = 5,
    };
    // How a number is shown; the number formats map their codes to the same kinds.
    enum DisplayKind : quint8
    {
        KindNone = 0,
        KindNumber = 1,
        KindPercent = 2,
        KindDateTime = 3,
        KindDate = 4,
        KindTime = 5,
    };
    enum Flag : quint8
    {
        QuotePrefix = 0x1, // typed with a leading apostrophe: stays text
    };

    CValue() { std::memset(m_payload, 0, sizeof m_payload); }
    CValue(const QString& text);
    CValue(QString&& text);
    // Inline for the plain types, which results are made of; texts go out of line.
    CValue(const CValue& other) : m_type(other.m_type), m_kind(other.m_kind), m_flags(other.m_flags)
    {
        std::memcpy(m_payload, other.m_payload, sizeof m_payload);
        if (m_type == TypeString)
            shareText();
    }
    CValue(CValue&& other) noexcept : m_type(other.m_type), m_kind(other.m_kind), m_flags(other.m_flags)
    {
        std::memcpy(m_payload, other.m_payload, sizeof m_payload);
        if (m_type == TypeString)
            other.emptyMovedText();
    }
    CValue& operator=(const CValue& other)
    {
        if (m_type == TypeString || other.m_type == TypeString)
            return assignText(other);
        if (this != &other)
            copyPlain(other);
        return *this;
    }
    CValue& operator=(CValue&& other) noexcept
    {
        if (m_type == TypeString || other.m_type == TypeString)
            return moveText(std::move(other));
        if (this != &other)
            copyPlain(other);
        return *this;
    }
    ~CValue()
    {
        if (m_type == TypeString)
            releaseText();
    }

    static CValue fromSerial(double serial);
    static CValue fromCell(CSheet* sheet, CellAddress address);
    static CValue fromRange(CSheet* sheet, const CellRange& range);

    // Implicit intersection of a reference with the context cell's column and
    // row; other values are themselves. Ranges of several rows and columns
    // intersect only when singleLineOnly is false.
    static const CValue& resolveReference(const CValue& value, const Cell& context, bool singleLineOnly);
    // The computed values of a reference's clipped area, column by column; any
    // other value gives a vector holding it.
    static std::vector<CValue> expandToVector(const CValue& value);

    // Shared constants: the empty value, the "#VALUE!" error and the empty text.
    static const CValue& emptyValue();
    static const CValue& valueError();
    static const QString& emptyString();

    void clear();
    void setNumber(double number)
    {
        if (m_type == TypeString)
            releaseText();
        std::memset(m_payload, 0, sizeof m_payload);
        std::memcpy(m_payload, &number, sizeof number);
        m_type = TypeNumber;
        m_kind = KindNumber;
    }
    void setNumber(int number) { setNumber(double(number)); }
    void setDateTime(double serial);
    void setBoolean(bool value);
    void setError(int code);
    void setString(const QString& text);
    void setString(QString&& text);
    void setReference(CSheet* sheet, CellAddress address);
    void setReference(CSheet* sheet, const CellRange& range);

    Type type() const { return Type(m_type); }
    quint8 displayKind() const { return m_kind; }
    void setDisplayKind(quint8 kind) { m_kind = kind; }
    quint8 flags() const { return m_flags; }
    void setFlags(quint8 flags) { m_flags = flags; }
    bool hasQuotePrefix() const { return m_flags & QuotePrefix; }

    bool isEmpty() const { return m_type == TypeEmpty; }
    bool isBoolean() const { return m_type == TypeBoolean; }
    bool isNumber() const { return m_type == TypeNumber; }
    bool isString() const { return m_type == TypeString; }
    bool isError() const { return m_type == TypeError; }
    bool isReference() const { return m_type == TypeReference; }

    bool boolean() const { return m_payload[0] != 0; }
    double number() const
    {
        double d;
        std::memcpy(&d, m_payload, sizeof d);
        return d;
    }
    QString text() const; // empty unless a text value
    qint32 errorCode() const
    {
        qint32 code;
        std::memcpy(&code, m_payload, sizeof code);
        return code;
    }
    RangeRef reference() const
    {
        RangeRef ref;
        std::memcpy(&ref, m_payload, sizeof ref);
        return ref;
    }

    bool isInteger() const;
    bool isInteger53() const;

    void writeXml(CXmlWriter& writer, const QString& elementName) const;
    void readXml(const CSAXElement& element, const CFormatSettings& settings);

    // Order, equality and hashing (see the value operators).
    static int compare(const CValue& a, const CValue& b, bool emptyBeforeText);
    static int sortCompare(const CValue& a, const CValue& b, bool ascending);
    bool operator==(const CValue& other) const;
    bool operator!=(const CValue& other) const { return !(*this == other); }
    static bool isSameAs(const CValue& a, const CValue& b);
    static quint32 hash(const CValue& a);
    static quint32 keyHash(const CValue& a);
    static quint32 foldedKeyHash(const CValue& a);

private:
    void releaseText();
    void storeText(QString&& text);
    void shareText();
    void emptyMovedText();
    CValue& assignText(const CValue& other);
    CValue& moveText(CValue&& other) noexcept;
    void copyPlain(const CValue& other)
    {
        std::memcpy(m_payload, other.m_payload, sizeof m_payload);
        m_type = other.m_type;
        m_kind = other.m_kind;
        m_flags = other.m_flags;
    }

    unsigned char m_payload[16];
    quint8 m_type = TypeEmpty;
    quint8 m_kind = KindNone;
    quint8 m_flags = 0;
};

static_assert(sizeof(CValue) == 20, "a cell value is 20 bytes");
static_assert(sizeof(RangeRef) == 16, "a reference fills the value payload");

inline uint qHash(const CValue& value, uint seed = 0)
{
    return CValue::keyHash(value) ^ seed;
}

// Number ERROR.TYPE reports for an error value; -1 for an unknown code.
int errorTypeNumber(const CValue& error);

// Fresh values of one type, for results built on the fly.
CValue makeError(int code);
CValue makeBoolean(bool value);
inline CValue makeNumber(double value)
{
    CValue v;
    v.setNumber(value);
    return v;
}

} // namespace KS
