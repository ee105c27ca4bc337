// What each answer component lets into its cells, and the messages of a refusal.
#include "core/localization/localization.h"
#include "core/number/number_helpers.h"
#include "qst/components/component_definition.h"
#include "qst/package/qst_document.h"
#include "sheet/value/serial_date.h"
#include "sheet/workbook/data_source.h"
#include "sheet/workbook/sheet.h"
#include "sheet/workbook/value_manager.h"
#include "sheet/workbook/workbook.h"

#include <QLocale>

#include <cmath>

namespace KS {

namespace {
// "add": a further line under what the message already says.
void addMessage(QString& message, const QString& text)
{
    if (message.isEmpty())
        message = text;
    else
        message += QLatin1Char('\n') + text;
}

// Written without the system locale: 1234 stays 1234, with no group separator.
QString integerBound(double bound)
{
    return QStringLiteral("%1").arg(bound, 0, 'g', -1);
}

// Up to ten significant digits in the system locale, so 2.5 may read 2,5.
QString numericBound(double bound)
{
    return QLocale::system().toString(bound, 'g', 10);
}

QString dateBound(double serial)
{
    return serialToQDate(serial).toString(QLocale::system().dateFormat(QLocale::ShortFormat));
}

QString timeBound(double serial)
{
    return serialToQTime(serial).toString(QLocale::system().timeFormat(QLocale::ShortFormat));
}

const CFormatSettings& cultureOf(const Cell& cell)
{
    return valueManagerOf(cell).formatSettings();
}

QString nameForMessage(const CQstComponentDefinition& component)
{
    return component.label().isEmpty() ? component.name() : component.label();
}

// Membership in the cell's fixed list; false with the message unchanged without one.
bool checkFixedList(const CQstComponentDefinition& component, const QString& text, const Cell& cell,
                    QString& message)
{
    const CDataSource* source = cell.sheet ? cell.dataSource() : nullptr;
    if (!source || source->kind != CDataSource::ValueList)
        return false;
    if (source->values.contains(text))
        return true;
    // Both arguments go in through one call, so a %2 typed by the user is not filled as a place
    // marker.
    message = loadString("strItemsErrValueNoInSet").arg(text, nameForMessage(component));
    return false;
}

// A text constraint (type 0) sees the input as typed, since its length is what counts. Other types
// first get the plain number form, so formatted input is judged by its value.
bool checkTyped(const ValueConstraint& constraint, const QString& text, const Cell& cell, QString& message)
{
    const QString plain = constraint.type != 0 ? plainNumberText(text, cell) : text;
    return ValueConstraint::check(constraint, plain, cultureOf(cell), true, message);
}

// Day or time bounds of date and time components; a refusal sets the message.
template <typename Compare>
bool checkSerialBounds(double serial, bool hasMin, double min, bool hasMax, double max, Compare compare,
                       const char* between, const char* lessThan, const char* greaterThan,
                       QString (*boundText)(double), QString& message)
{
    // compare gives a negative result for before and a positive one for after, so the bounds
    // themselves are allowed. With both bounds set, either breach gives the message that names
    // both; with one set, the message names that one.
    const bool below = hasMin && compare(serial, min) < 0;
    const bool above = hasMax && compare(serial, max) > 0;
    if (hasMin && hasMax) {
        if (below || above) {
            message = loadString(between).arg(boundText(min), boundText(max));
            return false;
        }
    } else if (below) {
        message = loadString(lessThan).arg(boundText(min));
        return false;
    } else if (above) {
        message = loadString(greaterThan).arg(boundText(max));
        return false;
    }
    return true;
}
} // namespace

// Type 0 limits the length, type 1 wants an integer, type 2 a number, and other types accept
// everything. message is not cleared at the start and bound lines are appended to it, so callers
// should pass it empty. Type 1 with bounds 1 and 10 gives two lines for abc, first that it is no
// integer and then the range; for 12 it gives the range line alone.
bool ValueConstraint::check(const ValueConstraint& constraint, const QString& text,
                            const CFormatSettings& culture, bool stripPercent, QString& message)
{
    QString v = text;
    // The percent sign is dropped without dividing: 12% is compared with the bounds as 12.
    if (constraint.type == 2 && stripPercent && v.endsWith(QLatin1Char('%')))
        v.chop(1);
    bool ok = false;
    double n = 0;
    const char* between = nullptr;
    const char* lessThan = nullptr;
    const char* moreThan = nullptr;
    QString (*boundText)(double) = nullptr;
    switch (constraint.type) {
    case 0:
        // A limit of 0 means none; a text of exactly maxLength characters passes.
        if (constraint.maxLength > 0 && v.size() > constraint.maxLength) {
            message = loadString("strValueTypeErrorStringOverflow").arg(v).arg(constraint.maxLength);
            return false;
        }
        return true;
    case 1:
        // Base 10 without a decimal sign: 1.5 fails, and so does a value beyond 64 bits. A failed
        // parse does not return yet, so that the bounds below can add their line.
        n = double(v.toLongLong(&ok, 10));
        if (!ok)
            message = loadString("strValueTypeErrorNotAnInteger").arg(v);
        between = "strValueTypeErrorIntegerBetween";
        lessThan = "strValueTypeErrorIntegerLessThan";
        moreThan = "strValueTypeErrorIntegerMoreThan";
        boundText = integerBound;
        break;
    case 2:
        n = parseDouble(v, culture.m_DecimalSeparator, &ok);
        if (!ok)
            message = loadString("strValueTypeErrorNotNumeric").arg(v);
        between = "strValueTypeErrorNumericBetween";
        lessThan = "strValueTypeErrorNumericLessThan";
        moreThan = "strValueTypeErrorNumericMoreThan";
        boundText = numericBound;
        break;
    default:
        return true;
    }
    // The parse result is tested first, because after a failure n says nothing about the input.
    if (constraint.hasMin && constraint.hasMax) {
        if (!ok || constraint.min > n || n > constraint.max) {
            QString line = loadString(between);
            // The integer message is filled one argument at a time, the numeric one at once.
            line = constraint.type == 1 ? line.arg(boundText(constraint.min)).arg(boundText(constraint.max))
                                        : line.arg(boundText(constraint.min), boundText(constraint.max));
            addMessage(message, line);
            return false;
        }
    } else if (constraint.hasMin) {
        if (!ok || constraint.min > n) {
            addMessage(message, loadString(lessThan).arg(boundText(constraint.min)));
            return false;
        }
    } else if (constraint.hasMax) {
        if (!ok || n > constraint.max) {
            addMessage(message, loadString(moreThan).arg(boundText(constraint.max)));
            return false;
        }
    }
    // Reached when no bound was broken. With no bounds set, abc is refused here and its message is
    // already in place.
    return ok;
}

// Gives the plain form of input that parses to a number whose display kind is at most KindPercent.
// Otherwise, or when the conversion fails, the text comes back unchanged and is left to the parse
// in ValueConstraint::check.
QString plainNumberText(const QString& text, const Cell& cell)
{
    const CValueManager& manager = valueManagerOf(cell);
    const CValue value = manager.parseInput(text, cell.sheet && cell.hasTextFormat());
    if (!value.isNumber() || value.displayKind() > CValue::KindPercent)
        return text;
    bool ok = false;
    const QString plain = valueToPlainText(manager, value, &ok);
    return ok ? plain : text;
}

bool CQstComponentDefinition::checkValue(const QString&, const Cell&, QString&) const
{
    return true;
}

bool CQstComponentControl::checkValue(const QString& text, const Cell&, QString& message) const
{
    if (m_maxLength == 0 || text.size() <= m_maxLength)
        return true;
    message = loadString("strValueTypeErrorStringOverflow").arg(text).arg(m_maxLength);
    return false;
}

bool CQstComponentEdit::checkValue(const QString& text, const Cell& cell, QString& message) const
{
    // Empty text passes whatever the constraint, so a required answer is not enforced here.
    return text.isEmpty() || checkTyped(m_constraint, text, cell, message);
}

bool CQstComponentCombo::checkValue(const QString& text, const Cell& cell, QString& message) const
{
    if (text.isEmpty())
        return true;
    if (m_editable)
        return checkTyped(m_constraint, text, cell, message);
    const CDataSource* source = cell.sheet ? cell.dataSource() : nullptr;
    // A closed list without a source refuses the text and leaves message unchanged. A source of
    // another kind is accepted unchecked, because checkFixedList would refuse anything but a
    // ValueList.
    if (!source)
        return false;
    if (source->kind != CDataSource::ValueList)
        return true;
    return checkFixedList(*this, text, cell, message);
}

bool CQstComponentRadioGroup::checkValue(const QString& text, const Cell& cell, QString& message) const
{
    // Unlike the combo, a source of another kind refuses a non-empty text here, with message left
    // as it was.
    return text.isEmpty() || checkFixedList(*this, text, cell, message);
}

bool CQstComponentDate::checkValue(const QString& text, const Cell& cell, QString& message) const
{
    if (text.isEmpty())
        return true;
    bool ok = false;
    const double serial = parseDateTimeText(text, cultureOf(cell), ok);
    // A date is a whole serial: 45000 passes, while 45000.5 also carries a time of day and is
    // refused.
    if (!ok || serial != std::floor(serial)) {
        message = loadString("strDateCheckValueInvalid").arg(text);
        return false;
    }
    return checkSerialBounds(serial, m_hasMin, m_min, m_hasMax, m_max, compareSerialDates,
                             "strDateCheckValueBetween", "strDateCheckValueLessThan",
                             "strDateCheckValueGreaterThan", dateBound, message);
}

bool CQstComponentTime::checkValue(const QString& text, const Cell& cell, QString& message) const
{
    if (text.isEmpty())
        return true;
    bool ok = false;
    const double serial = parseDateTimeText(text, cultureOf(cell), ok);
    // A time is a fraction of a day: 0.75 is 18:00 and passes, while 1.25 also carries a day and
    // is refused.
    if (!ok || std::trunc(serial) != 0) {
        message = loadString("strTimeCheckValueInvalid").arg(text);
        return false;
    }
    return checkSerialBounds(serial, m_hasMin, m_min, m_hasMax, m_max, compareSerialTimes,
                             "strTimeCheckValueBetween", "strTimeCheckValueLessThan",
                             "strTimeCheckValueGreaterThan", timeBound, message);
}

// The text is checked as an integer with both bounds switched on. Empty text is refused, unlike in
// the edit, date and time components, because it does not parse as an integer.
bool CQstComponentScrollBar::checkValue(const QString& text, const Cell& cell, QString& message) const
{
    ValueConstraint constraint;
    constraint.type = 1;
    constraint.min = m_min;
    constraint.max = m_max;
    constraint.hasMin = constraint.hasMax = true;
    constraint.maxLength = 0;
    return ValueConstraint::check(constraint, text, cultureOf(cell), false, message);
}

} // namespace KS
