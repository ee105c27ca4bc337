#pragma once

#include <QColor>
#include <QString>
#include <QStringRef>

#include <memory>
#include <vector>

namespace KS {

// Colour text: a hexadecimal number in blue-green-red order (red in the low
// byte). 0x1FFFFFFF means no colour and gives an invalid colour.
// Text that is not hexadecimal gives opaque black.
QColor colorFromHex(const QString& text);
// Same rule, but text that is not hexadecimal gives an invalid colour.
QColor colorFromHexRef(const QStringRef& text);
// Six uppercase hexadecimal digits: blue, green, red.
QString colorToHex(const QColor& color);

// One attribute of an element: local name and value (entities resolved).
class CSAXAttribute
{
public:
    CSAXAttribute() = default;
    CSAXAttribute(QString name, QString value);

    // True exactly for "1" and "true".
    bool toBool() const;
    int toInt() const;       // parseInt; 0 when not a number
    double toDouble() const; // parseDouble with '.'; 0 when not a number
    uint toUIntHex() const;  // 0 when not hexadecimal
    qlonglong toLongLongHex() const;
    QColor toColor() const; // colorFromHex

    QString name;
    QString value;
};

// One element of a document. Outside a collected subtree only the element itself
// is filled; inside one, `children` holds the whole subtree. Names compare exactly
// (case-sensitive, local names).
class CSAXElement
{
public:
    CSAXElement(QString prefix, QString name);
    ~CSAXElement();
    CSAXElement(const CSAXElement&) = delete;
    CSAXElement& operator=(const CSAXElement&) = delete;

    void setRoot(bool root) { isRoot = root; }
    void addAttribute(QString name, QString value);
    void appendChild(std::unique_ptr<CSAXElement> child);
    void setText(QString text);
    // "prefix:name", or the name alone without a prefix.
    QString qualifiedName() const;

    const CSAXElement* findChild(const QString& name) const;
    // Text of the first child of that name; empty when there is none.
    QString childText(const QString& name) const;
    // Default when the child is missing or its text is empty; 0 when not a number.
    int childInt(const QString& name, int defaultValue = 0) const;
    // Default when missing; a 16-bit decimal is true when not 0; else true only for "True".
    bool childBool(const QString& name, bool defaultValue = false) const;
    // The child's number read as a flag: true when not 0 (missing or not a number: false).
    bool childFlag(const QString& name) const { return childInt(name) != 0; }

    // The attribute, or a shared empty one.
    const CSAXAttribute& findAttribute(const QString& name) const;
    bool hasAttribute(const QString& name) const { return findAttributePtr(name) != nullptr; }
    // Present attributes (even empty) give their value; absent ones the default.
    QString attributeValue(const QString& name) const;
    QString attributeValueOr(const QString& name, const QString& defaultValue) const;
    bool attributeBool(const QString& name, bool defaultValue = false) const;
    int attributeInt(const QString& name, int defaultValue = 0) const;
    // |value| of a decimal 64-bit number, truncated to 32 bits.
    uint attributeUnsigned(const QString& name, uint defaultValue = 0) const;
    qlonglong attributeLongLong(const QString& name, qlonglong defaultValue = 0) const;
    double attributeDouble(const QString& name, double defaultValue = 0) const;
    uint attributeHex(const QString& name, uint defaultValue = 0) const;
    QColor attributeColor(const QString& name, const QColor& defaultValue = QColor()) const;
    // Sizes and percentages kept in thousandths: "50" and "50%" give 50000,
    // values of 1000 and more are kept. Absent or empty gives the default.
    int attributeThousandths(const QString& name, int defaultValue = 0) const;

    // No attributes and no children.
    bool isEmpty() const { return attributes.empty() && children.empty(); }

    QString prefix;
    QString name;
    QString text; // last character run before the end tag; null when none
    std::vector<CSAXAttribute> attributes;
    std::vector<std::unique_ptr<CSAXElement>> children;
    bool isRoot = false;

private:
    const CSAXAttribute* findAttributePtr(const QString& name) const;
};

} // namespace KS
