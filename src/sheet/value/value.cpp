/*
 * Keeps the text side of a tagged 16-byte value in order, along with the setters, factories and
 * integer tests built on it. A text is a QString whose bytes lie in the payload, so a copy must
 * add a reference, a move must blank its source, and an overwrite must release the old text. The
 * header's inline members deal with plain types and call in here once a text is involved. The
 * setters release first, then zero the payload, then write, which leaves unused bytes zero.
 */
#include "sheet/value/value.h"

#include <cmath>
#include <new>

namespace KS {

namespace {

// The payload holds a QString's data pointer at 4-byte alignment, so the string
// is moved in and out through aligned scratch storage.
struct TextSlot
{
    // Raw bytes, so no QString constructor or destructor runs by itself; a reference is taken or
    // dropped only where the code says so.
    alignas(QString) unsigned char bytes[sizeof(QString)];
};

static_assert(sizeof(QString) <= 16, "a text fits the value payload");

QString compact(QString&& text)
{
    if (text.isEmpty())
        return QString();
    // A buffer without slack is kept even when shared: the cells read from one
    // shared string hold one buffer between them.
    if (text.capacity() == text.size())
        return std::move(text);
    // Copies just the characters: a 3-character text in a buffer with room for 100 stops holding
    // that room.
    return QString(text.constData(), text.size());
}

} // namespace

CValue::CValue(const QString& text) : CValue()
{
    storeText(QString(text));
}

CValue::CValue(QString&& text) : CValue()
{
    storeText(std::move(text));
}

// Expects the payload to be a byte copy of the other value's already. Without the extra reference
// both values would release the same one.
void CValue::shareText()
{
    // The payload holds the other value's text: one more reference to its buffer.
    TextSlot slot;
    std::memcpy(slot.bytes, m_payload, sizeof(QString));
    TextSlot copy;
    new (copy.bytes) QString(*reinterpret_cast<const QString*>(slot.bytes));
    std::memcpy(m_payload, copy.bytes, sizeof(QString));
}

// The bytes now belong to the destination, so they are overwritten without a destructor call. The
// type stays TypeString: a moved-from text is an empty text, not an empty value.
void CValue::emptyMovedText()
{
    TextSlot empty;
    new (empty.bytes) QString();
    std::memcpy(m_payload, empty.bytes, sizeof(QString));
}

CValue& CValue::assignText(const CValue& other)
{
    if (this != &other) {
        // The copy takes its reference before the old text is let go, and the old text is freed at
        // the latest when the copy dies.
        CValue copy(other);
        *this = std::move(copy);
    }
    return *this;
}

CValue& CValue::moveText(CValue&& other) noexcept
{
    if (this == &other)
        return *this;
    // Two texts trade buffers, so nothing is freed here and the old text goes when the other value
    // does. Kind and flags are copied, not traded.
    if (m_type == TypeString && other.m_type == TypeString) {
        unsigned char mine[sizeof(QString)];
        std::memcpy(mine, m_payload, sizeof(QString));
        std::memcpy(m_payload, other.m_payload, sizeof(QString));
        std::memcpy(other.m_payload, mine, sizeof(QString));
        m_kind = other.m_kind;
        m_flags = other.m_flags;
        return *this;
    }
    releaseText();
    copyPlain(other);
    if (m_type == TypeString)
        other.emptyMovedText();
    return *this;
}

// Leaves an empty type and a zero payload, so a second call does nothing. Kind and flags stay as
// they were.
void CValue::releaseText()
{
    if (m_type != TypeString)
        return;
    TextSlot slot;
    std::memcpy(slot.bytes, m_payload, sizeof(QString));
    reinterpret_cast<QString*>(slot.bytes)->~QString();
    std::memset(m_payload, 0, sizeof m_payload);
    m_type = TypeEmpty;
}

// The payload must not hold a text on entry, since it is overwritten without a release. The kind
// is left to the caller.
void CValue::storeText(QString&& text)
{
    TextSlot slot;
    new (slot.bytes) QString(compact(std::move(text)));
    std::memset(m_payload, 0, sizeof m_payload);
    std::memcpy(m_payload, slot.bytes, sizeof(QString));
    m_type = TypeString;
}

QString CValue::text() const
{
    if (m_type != TypeString)
        return QString();
    TextSlot slot;
    std::memcpy(slot.bytes, m_payload, sizeof(QString));
    // Returning makes a counted copy; the slot is not destroyed, so the payload keeps its own
    // reference.
    return *reinterpret_cast<const QString*>(slot.bytes);
}

const CValue& CValue::emptyValue()
{
    static const CValue empty;
    return empty;
}

const CValue& CValue::valueError()
{
    static const CValue error = [] {
        CValue v;
        v.setError(1);
        return v;
    }();
    return error;
}

const QString& CValue::emptyString()
{
    static const QString empty;
    return empty;
}

CValue makeError(int code)
{
    CValue v;
    v.setError(code);
    return v;
}

CValue makeBoolean(bool value)
{
    CValue v;
    v.setBoolean(value);
    return v;
}

CValue CValue::fromSerial(double serial)
{
    CValue v;
    v.setNumber(serial);
    double whole = 0;
    const double fraction = std::modf(serial, &whole);
    // 2.5 becomes a date with time, 2.0 a date and 0.25 a time; 0 has no fraction and so counts as
    // a date.
    if (whole != 0 && fraction != 0)
        v.m_kind = KindDateTime;
    else if (fraction == 0)
        v.m_kind = KindDate;
    else
        v.m_kind = KindTime;
    return v;
}

CValue CValue::fromCell(CSheet* sheet, CellAddress address)
{
    CValue v;
    v.setReference(sheet, address);
    return v;
}

CValue CValue::fromRange(CSheet* sheet, const CellRange& range)
{
    CValue v;
    v.setReference(sheet, range);
    return v;
}

// The flags survive, a quote prefix included.
void CValue::clear()
{
    releaseText();
    std::memset(m_payload, 0, sizeof m_payload);
    m_type = TypeEmpty;
    m_kind = KindNone;
}

void CValue::setDateTime(double serial)
{
    setNumber(serial);
    // Has to follow setNumber, which resets the kind to KindNumber.
    m_kind = KindDateTime;
}

void CValue::setBoolean(bool value)
{
    // A boolean replacing a boolean keeps its display kind; after another type the kind starts
    // afresh.
    const bool wasBoolean = m_type == TypeBoolean;
    releaseText();
    std::memset(m_payload, 0, sizeof m_payload);
    m_payload[0] = value ? 1 : 0;
    m_type = TypeBoolean;
    if (!wasBoolean)
        m_kind = KindNumber;
}

void CValue::setError(int code)
{
    const bool wasError = m_type == TypeError;
    releaseText();
    std::memset(m_payload, 0, sizeof m_payload);
    const qint32 c = code;
    std::memcpy(m_payload, &c, sizeof c);
    m_type = TypeError;
    if (!wasError)
        m_kind = KindNone;
}

void CValue::setString(const QString& text)
{
    setString(QString(text));
}

void CValue::setString(QString&& text)
{
    // Read before releaseText, which turns a text into the empty type.
    const bool wasText = m_type == TypeString;
    releaseText();
    storeText(std::move(text));
    if (!wasText)
        m_kind = KindNone;
}

void CValue::setReference(CSheet* sheet, CellAddress address)
{
    setReference(sheet, CellRange{address, address});
}

void CValue::setReference(CSheet* sheet, const CellRange& range)
{
    releaseText();
    std::memset(m_payload, 0, sizeof m_payload);
    const RangeRef ref(sheet, range);
    std::memcpy(m_payload, &ref, sizeof ref);
    m_type = TypeReference;
    m_kind = KindNone;
}

static bool isIntegerBelow(const CValue& v, double bound)
{
    if (!v.isNumber())
        return false;
    const double magnitude = std::fabs(v.number());
    // Written as a negation so that NaN fails too.
    if (!(magnitude < bound))
        return false;
    // The slack works upwards only: 5 plus 1e-13 passes, 5 minus 1e-13 has a fraction near 1 and
    // fails.
    return magnitude - std::floor(magnitude) <= 1e-12;
}

bool CValue::isInteger() const
{
    // The bound is exclusive on the magnitude, so -2147483648 is refused as well.
    return isIntegerBelow(*this, 2147483648.0);
}

bool CValue::isInteger53() const
{
    return isIntegerBelow(*this, 9007199254740992.0);
}

int errorTypeNumber(const CValue& error)
{
    // Indexed by error code, 0 to 10: code 1 gives 3, code 7 gives 101.
    static const int numbers[11] = {100, 3, 2, 7, 5, 6, 4, 101, 102, 103, 104};
    const qint32 code = error.errorCode();
    if (!error.isError() || code < 0 || code > 10)
        return -1;
    return numbers[code];
}

} // namespace KS
