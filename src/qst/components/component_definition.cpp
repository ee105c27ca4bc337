/*
 * Builds questionnaire controls from their XML elements and works out their default values. A
 * definition is made by its type letter through create and then filled by readXml, whose overrides
 * run the base version first and then take their own attributes. An absent attribute gets the
 * fallback passed at that read, which can differ from the member's initial value, so a definition
 * that was never read is not the same as one read from a bare element. Check boxes and scroll bars
 * also supply a default value, handed out as a pointer to storage the caller does not own.
 */
#include "qst/components/component_definition.h"

#include "core/xml/sax_element.h"
#include "sheet/workbook/sheet.h"

#include <cmath>

namespace KS {

namespace {
const QString kNameAttribute = QStringLiteral("h");
const QString kLabel = QStringLiteral("d");
const QString kMandatory = QStringLiteral("m");
const QString kSync = QStringLiteral("c");
const QString kNotExported = QStringLiteral("ne");
const QString kNotImported = QStringLiteral("ni");
const QString kMin = QStringLiteral("min");
const QString kMax = QStringLiteral("max");
const QString kSend = QStringLiteral("send");

const CValue& checkBoxFalse()
{
    // Built on first use and shared by all check box definitions, so callers get a const reference
    // to one object.
    static const CValue value = [] {
        CValue v;
        v.setBoolean(false);
        v.setDisplayKind(CValue::KindNumber);
        return v;
    }();
    return value;
}
} // namespace

void ValueConstraint::readXml(const CSAXElement& element)
{
    type = element.attributeInt(QStringLiteral("type"), 0);
    maxLength = element.attributeInt(QStringLiteral("maxlength"), 50);
    // Presence is kept apart from the number because 0 is a valid bound: min="0" gives hasMin
    // true, while no attribute gives false with the same 0 in min.
    hasMin = element.hasAttribute(kMin);
    min = element.attributeDouble(kMin, 0);
    hasMax = element.hasAttribute(kMax);
    max = element.attributeDouble(kMax, 0);
}

CQstComponentDefinition::CQstComponentDefinition(CQst* owner) : CQstObject(owner) {}

CQstComponentDefinition::~CQstComponentDefinition() = default;

void CQstComponentDefinition::readXml(const CSAXElement& element)
{
    m_name = element.attributeValue(kNameAttribute);
    m_label = element.attributeValue(kLabel);
    // The virtual call lets a subclass rule the flag out: controls, hyperlinks and scroll bars
    // stay optional even if their element carries the attribute.
    m_mandatory = canBeMandatory() ? element.attributeBool(kMandatory, false) : false;
    m_syncMarked = element.attributeBool(kSync, false);
    m_notExported = element.attributeBool(kNotExported, false);
    m_notImported = element.attributeBool(kNotImported, false);
}

bool CQstComponentDefinition::checkMandatory(CSheet* sheet, int column, int row) const
{
    const Cell cell{sheet, makeCellAddress(column, row)};
    // A locked or hidden cell passes even when the component is mandatory and the cell is empty.
    if (cell.isLocked() || cell.isConditionHidden() || !m_mandatory)
        return true;
    const CValue& value = cell.value();
    // Text is judged by its length without trimming, so a single space counts as an answer and an
    // empty string does not.
    if (value.isString())
        return !value.text().isEmpty();
    return !value.isEmpty();
}

// Letters are compared exactly, case included, so "e" gives an edit and "E" gives null. The new
// object still has its construction defaults until readXml is called on it.
CQstComponentDefinition* CQstComponentDefinition::create(const QString& letter, CQst* owner)
{
    if (letter == QLatin1String("e"))
        return new CQstComponentEdit(owner);
    if (letter == QLatin1String("c"))
        return new CQstComponentCombo(owner);
    if (letter == QLatin1String("k"))
        return new CQstComponentCheckBox(owner);
    if (letter == QLatin1String("r"))
        return new CQstComponentRadioGroup(owner);
    if (letter == QLatin1String("o"))
        return new CQstComponentControl(owner);
    if (letter == QLatin1String("d"))
        return new CQstComponentDate(owner);
    if (letter == QLatin1String("t"))
        return new CQstComponentTime(owner);
    if (letter == QLatin1String("h"))
        return new CQstComponentHyperlink(owner);
    if (letter == QLatin1String("a"))
        return new CQstComponentAttachment(owner);
    if (letter == QLatin1String("s"))
        return new CQstComponentScrollBar(owner);
    return nullptr;
}

void CQstComponentControl::readXml(const CSAXElement& element)
{
    CQstComponentDefinition::readXml(element);
    m_maxLength = element.attributeInt(QStringLiteral("maxlength"), 0);
    m_send = element.attributeBool(kSend, false);
}

namespace {
// A component element without a constraint child keeps the construction defaults.
void readConstraintChild(const CSAXElement& element, ValueConstraint& constraint)
{
    // Resetting first means that reading a definition again without the child drops the earlier
    // bounds.
    constraint = ValueConstraint();
    if (const CSAXElement* child = element.findChild(QStringLiteral("constraint")))
        constraint.readXml(*child);
}
} // namespace

void CQstComponentEdit::readXml(const CSAXElement& element)
{
    CQstComponentDefinition::readXml(element);
    readConstraintChild(element, m_constraint);
}

void CQstComponentCombo::readXml(const CSAXElement& element)
{
    CQstComponentDefinition::readXml(element);
    readConstraintChild(element, m_constraint);
    m_sort = quint8(element.attributeInt(QStringLiteral("sort"), 0));
    m_editable = element.attributeBool(QStringLiteral("edit"), false);
}

void CQstComponentDate::readXml(const CSAXElement& element)
{
    CQstComponentDefinition::readXml(element);
    m_hasMin = element.hasAttribute(kMin);
    // The bound keeps only its whole part, so 45000.75 becomes 45000.
    m_min = std::trunc(element.attributeDouble(kMin, 0));
    m_hasMax = element.hasAttribute(kMax);
    m_max = std::trunc(element.attributeDouble(kMax, 0));
}

void CQstComponentTime::readXml(const CSAXElement& element)
{
    // Calls the base reader directly, not the date one it inherits from, because that would
    // truncate the bounds to whole numbers. Here only the fraction is kept: 45000.75 becomes 0.75,
    // and 1.0 becomes 0.
    CQstComponentDefinition::readXml(element);
    m_hasMin = element.hasAttribute(kMin);
    m_min = std::fmod(element.attributeDouble(kMin, 0), 1.0);
    m_hasMax = element.hasAttribute(kMax);
    m_max = std::fmod(element.attributeDouble(kMax, 0), 1.0);
}

void CQstComponentRadioGroup::readXml(const CSAXElement& element)
{
    CQstComponentDefinition::readXml(element);
    m_cols = element.attributeInt(QStringLiteral("cols"), 0);
}

void CQstComponentAttachment::readXml(const CSAXElement& element)
{
    CQstComponentDefinition::readXml(element);
    m_maxMegabytes = element.attributeDouble(kMax, 0);
    // The file filter is the element's text, not an attribute; isExtensionAllowed and dialogFilter
    // parse it later.
    m_filter = element.text;
    m_readOnly = element.attributeBool(QStringLiteral("ro"), false);
    m_send = element.attributeBool(kSend, true);
    m_drawImage = element.attributeBool(QStringLiteral("DrawImageInsteadOfIcon"), false);
    m_keepProportion = element.attributeBool(QStringLiteral("KeepImageProportion"), false);
    m_stretch = element.attributeBool(QStringLiteral("Stretch"), false);
    m_noSaveIcon = element.attributeBool(QStringLiteral("NoSaveIcon"), false);
}

void CQstComponentCheckBox::readXml(const CSAXElement& element)
{
    CQstComponentDefinition::readXml(element);
    m_caption = element.text;
}

const CValue* CQstComponentCheckBox::defaultValue()
{
    return &checkBoxFalse();
}

CQstComponentHyperlink::CQstComponentHyperlink(CQst* owner) : CQstComponentDefinition(owner)
{
    // Overrides the base's initial true for a hyperlink that has not been read; reading sets the
    // mark from the attribute.
    m_syncMarked = false;
}

CQstComponentScrollBar::CQstComponentScrollBar(CQst* owner) : CQstComponentDefinition(owner)
{
    // Gives the cache a numeric value from construction on, before any element is read.
    m_defaultValueCache.setNumber(0);
    m_defaultValueCache.setDisplayKind(CValue::KindNumber);
}

void CQstComponentScrollBar::readXml(const CSAXElement& element)
{
    CQstComponentDefinition::readXml(element);
    m_min = element.attributeInt(kMin, 0);
    m_max = element.attributeInt(kMax, 0);
    m_incr = element.attributeInt(QStringLiteral("incr"), 0);
    m_value = element.attributeInt(QStringLiteral("value"), 0);
    m_defaultValueCache.setNumber(m_value);
    m_defaultValueCache.setDisplayKind(CValue::KindNumber);
    m_direction = quint8(element.attributeInt(QStringLiteral("direction"), 0));
    m_defType = quint8(element.attributeInt(QStringLiteral("defType"), 0));
}

int CQstComponentScrollBar::defaultPosition() const
{
    // With min 0 and max 101, type 2 gives 50, as the halving drops the fraction. Types other than
    // 0, 1 and 2 fall back to the value attribute.
    switch (m_defType) {
    case 0:
        return m_min;
    case 1:
        return m_max;
    case 2:
        // In 64 bits: min + max must not overflow before the halving.
        return int((qint64(m_min) + qint64(m_max)) / 2);
    default:
        return m_value;
    }
}

const CValue* CQstComponentScrollBar::defaultValue()
{
    // Recomputed on each call, so the result follows m_defType and not the plain value stored by
    // readXml. The pointer refers to a member: it lasts as long as the definition, and a later
    // call rewrites what it points to.
    m_defaultValueCache.setNumber(defaultPosition());
    m_defaultValueCache.setDisplayKind(CValue::KindNumber);
    return &m_defaultValueCache;
}

int CQstComponentScrollBar::position(const Cell& cell) const
{
    const CValue& value = cell.value();
    // The cell's number is returned without clamping to min and max; a cell that holds no integer
    // takes the default position.
    if (value.isInteger())
        return int(std::lround(value.number())); // 2.9999999999999 is 3, not 2
    return defaultPosition();
}

} // namespace KS
