/*
 * Stores the element tree that the XML reader fills, and converts its text to typed values on
 * request. Attribute getters look names up through findAttributePtr() and child getters through
 * findChild(), each taking the first exact match in document order. A default stands in for a
 * missing item, and in childInt() and attributeThousandths() for an empty one too; malformed text
 * gives whatever its conversion yields. Nothing is cached, so each call searches and converts
 * again.
 */
#include "core/xml/sax_element.h"

#include "core/number/number_helpers.h"

namespace KS {

namespace {

constexpr uint kNoColor = 0x1FFFFFFF;

QColor colorFromBgr(uint v)
{
    // Tested before the masks below, which would turn this value into plain white (255, 255, 255).
    if (v == kNoColor)
        return QColor();
    // 0x0000FF gives pure red and 0xFF0000 pure blue; bits above the lowest 24 are ignored.
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

const CSAXAttribute& emptyAttribute()
{
    // Static, so the reference stays valid after the call and every failed lookup shares one
    // object.
    static const CSAXAttribute empty;
    return empty;
}

// Collected trees stay in memory while loaders run: keep no spare capacity.
QString compact(QString s)
{
    s.squeeze();
    return s;
}

} // namespace

QColor colorFromHex(const QString& text)
{
    bool ok = false;
    const uint v = text.toUInt(&ok, 16);
    return ok ? colorFromBgr(v) : QColor(Qt::black);
}

QColor colorFromHexRef(const QStringRef& text)
{
    bool ok = false;
    const uint v = text.toUInt(&ok, 16);
    return ok ? colorFromBgr(v) : QColor();
}

QString colorToHex(const QColor& color)
{
    static const char digits[] = "0123456789ABCDEF";
    // Blue comes first, the reverse of colorFromBgr(): pure red is written as 0000FF. Alpha is not
    // written.
    const int parts[3] = {color.blue(), color.green(), color.red()};
    QChar out[6];
    for (int i = 0; i < 3; ++i) {
        out[2 * i] = QLatin1Char(digits[(parts[i] >> 4) & 0xF]);
        out[2 * i + 1] = QLatin1Char(digits[parts[i] & 0xF]);
    }
    return QString(out, 6);
}

CSAXAttribute::CSAXAttribute(QString name, QString value) : name(std::move(name)), value(std::move(value)) {}

bool CSAXAttribute::toBool() const
{
    return value == QLatin1String("1") || value == QLatin1String("true");
}

int CSAXAttribute::toInt() const
{
    return parseInt(value);
}

double CSAXAttribute::toDouble() const
{
    return parseDouble(value, QLatin1Char('.'));
}

uint CSAXAttribute::toUIntHex() const
{
    return value.toUInt(nullptr, 16);
}

qlonglong CSAXAttribute::toLongLongHex() const
{
    return value.toLongLong(nullptr, 16);
}

QColor CSAXAttribute::toColor() const
{
    return colorFromHex(value);
}

CSAXElement::CSAXElement(QString prefix, QString name)
    : prefix(compact(std::move(prefix))), name(compact(std::move(name)))
{
}

CSAXElement::~CSAXElement()
{
    // Tear the subtree down without recursion: hostile documents can nest deeply.
    std::vector<std::unique_ptr<CSAXElement>> pending = std::move(children);
    while (!pending.empty()) {
        // The node dies at the end of this pass, after its children have moved to the pending
        // list. Its own destructor then finds no children, so the call depth stays the same
        // however deep the tree is.
        std::unique_ptr<CSAXElement> node = std::move(pending.back());
        pending.pop_back();
        for (auto& child : node->children)
            pending.push_back(std::move(child));
        node->children.clear();
    }
}

void CSAXElement::addAttribute(QString name, QString value)
{
    attributes.emplace_back(compact(std::move(name)), compact(std::move(value)));
}

void CSAXElement::appendChild(std::unique_ptr<CSAXElement> child)
{
    children.push_back(std::move(child));
}

void CSAXElement::setText(QString text)
{
    this->text = compact(std::move(text));
}

QString CSAXElement::qualifiedName() const
{
    if (prefix.isEmpty())
        return name;
    return prefix + QLatin1Char(':') + name;
}

const CSAXElement* CSAXElement::findChild(const QString& name) const
{
    for (const auto& child : children) {
        // Direct children only; deeper descendants are not searched. The pointer belongs to this
        // element and dies with it.
        if (child->name == name)
            return child.get();
    }
    return nullptr;
}

QString CSAXElement::childText(const QString& name) const
{
    const CSAXElement* child = findChild(name);
    return child ? child->text : QString();
}

int CSAXElement::childInt(const QString& name, int defaultValue) const
{
    const CSAXElement* child = findChild(name);
    // An empty child counts as missing here, while childBool() reads the same empty child as false
    // whatever the default.
    if (!child || child->text.isEmpty())
        return defaultValue;
    return child->text.toInt(nullptr, 10);
}

bool CSAXElement::childBool(const QString& name, bool defaultValue) const
{
    const CSAXElement* child = findChild(name);
    if (!child)
        return defaultValue;
    bool ok = false;
    // A number outside the 16-bit range fails here: 70000 is then compared with "True" below and
    // gives false.
    const short v = child->text.toShort(&ok, 10);
    if (ok)
        return v != 0;
    // The case matters: "true" gives false here, although CSAXAttribute::toBool() accepts it.
    return child->text == QLatin1String("True");
}

const CSAXAttribute* CSAXElement::findAttributePtr(const QString& name) const
{
    // A linear scan, so the first of two equal names wins. The pointer reaches into the vector,
    // and a later addAttribute() may invalidate it.
    for (const CSAXAttribute& a : attributes) {
        if (a.name == name)
            return &a;
    }
    return nullptr;
}

const CSAXAttribute& CSAXElement::findAttribute(const QString& name) const
{
    const CSAXAttribute* a = findAttributePtr(name);
    return a ? *a : emptyAttribute();
}

QString CSAXElement::attributeValue(const QString& name) const
{
    const CSAXAttribute* a = findAttributePtr(name);
    return a ? a->value : QString();
}

QString CSAXElement::attributeValueOr(const QString& name, const QString& defaultValue) const
{
    const CSAXAttribute* a = findAttributePtr(name);
    return a ? a->value : defaultValue;
}

bool CSAXElement::attributeBool(const QString& name, bool defaultValue) const
{
    const CSAXAttribute* a = findAttributePtr(name);
    // A present attribute decides by itself: an empty value gives false even when the default is
    // true.
    return a ? a->toBool() : defaultValue;
}

int CSAXElement::attributeInt(const QString& name, int defaultValue) const
{
    const CSAXAttribute* a = findAttributePtr(name);
    return a ? a->toInt() : defaultValue;
}

uint CSAXElement::attributeUnsigned(const QString& name, uint defaultValue) const
{
    const CSAXAttribute* a = findAttributePtr(name);
    if (!a)
        return defaultValue;
    const qlonglong v = a->value.toLongLong(nullptr, 10);
    // The negation is done in unsigned arithmetic because the lowest 64-bit value has no positive
    // signed counterpart. "-5" gives 5, and 4294967297 gives 1 once cut to 32 bits.
    const quint64 magnitude = v < 0 ? 0 - quint64(v) : quint64(v);
    return uint(magnitude);
}

qlonglong CSAXElement::attributeLongLong(const QString& name, qlonglong defaultValue) const
{
    const CSAXAttribute* a = findAttributePtr(name);
    return a ? a->value.toLongLong(nullptr, 10) : defaultValue;
}

double CSAXElement::attributeDouble(const QString& name, double defaultValue) const
{
    const CSAXAttribute* a = findAttributePtr(name);
    return a ? a->toDouble() : defaultValue;
}

uint CSAXElement::attributeHex(const QString& name, uint defaultValue) const
{
    const CSAXAttribute* a = findAttributePtr(name);
    return a ? a->toUIntHex() : defaultValue;
}

QColor CSAXElement::attributeColor(const QString& name, const QColor& defaultValue) const
{
    const CSAXAttribute* a = findAttributePtr(name);
    return a ? a->toColor() : defaultValue;
}

int CSAXElement::attributeThousandths(const QString& name, int defaultValue) const
{
    const CSAXAttribute* a = findAttributePtr(name);
    if (!a || a->value.isEmpty())
        return defaultValue;
    // The length is shortened instead of the string, so dropping the per cent sign makes no copy.
    int length = a->value.size();
    if (a->value.endsWith(QLatin1Char('%')))
        --length;
    const int v = parseInt(a->value.constData(), length);
    // The size of the number alone picks the unit, with or without a per cent sign: 999 becomes
    // 999000, while 1000 stays 1000 and -1000 stays -1000. Scaled values stay below one million,
    // so the product cannot overflow.
    return (v > -1000 && v < 1000) ? v * 1000 : v;
}

} // namespace KS
