/*
 * Turns typed text into values and values into text under one culture and formula language, and
 * caches the range contents and criteria that formulas share. Cached vectors load a cell on first
 * access and criteria are built on first request. Both stay as they were read until clear drops
 * them, so clear has to run before changed cells are read through the cache again. The text
 * functions at the end all go through valueText, steered by a mode number. A cell finds its
 * manager through its workbook or gets a per-thread fallback.
 */
#include "sheet/value_manager.h"

#include "sheet/criterion.h"
#include "sheet/formula/localized_names.h"
#include "sheet/serial_date.h"
#include "sheet/sheet.h"
#include "sheet/value_operators.h"
#include "sheet/workbook.h"

namespace KS {

CValueManager::CCachedVectorValue::CCachedVectorValue(const RangeRef& rangeKey) : key(rangeKey)
{
    area = key.clippedToUsedArea();
    const qint64 rows = qint64(cellRow(area.last)) - cellRow(area.first) + 1;
    const qint64 columns = qint64(cellColumn(area.last)) - cellColumn(area.first) + 1;
    if (key.sheet && rows > 0 && columns > 0) {
        m_rows = int(rows);
        m_columns = int(columns);
        entries.resize(size_t(rows * columns));
    }
}

// Cells are numbered down each column first, so the row count divides the index. In an area B2:C4,
// with 3 rows, index 4 gives column offset 1 and row offset 1, which is C3. The index must be
// below the size of entries, which stays empty when the key has no sheet or clipping leaves no
// rows or columns.
const CValue& CValueManager::CCachedVectorValue::valueAt(qint64 index)
{
    Entry& entry = entries[size_t(index)];
    if (!entry.loaded) {
        const int column = cellColumn(area.first) + int(index / m_rows);
        const int row = cellRow(area.first) + int(index % m_rows);
        entry.value = key.sheet->computedValue(column, row);
        entry.loaded = true;
    }
    return entry.value;
}

CValueManager::CValueManager(CWorkbook* workbook) : m_workbook(workbook)
{
    m_criteria.max_load_factor(1.0f);
    m_vectors.max_load_factor(1.0f);
}

CValueManager::~CValueManager()
{
    clear();
}

// A vector that is not kept lives as long as the caller's shared pointer. A kept one also outlives
// clear while a caller still holds it.
std::shared_ptr<CValueManager::CCachedVectorValue> CValueManager::cachedVector(const RangeRef& key)
{
    const auto found = m_vectors.find(key);
    if (found != m_vectors.end())
        return found->second;
    auto vector = std::make_shared<CCachedVectorValue>(key);
    // Only ranges that several formulas read are worth keeping for the pass.
    if (m_workbook && m_workbook->dependencyIndex().hasSeveralDependents(key))
        m_vectors.emplace(key, vector);
    return vector;
}

CCriterion* CValueManager::criterion(const CValue& value, int mode)
{
    CriterionKey key{value, mode};
    const auto found = m_criteria.find(key);
    if (found != m_criteria.end())
        return found->second.get();
    auto criterion = std::make_unique<CCriterion>(m_workbook);
    criterion->set(value, mode, this);
    // The map owns the criterion through a unique_ptr, so this raw pointer stays good while
    // further criteria are added. It dangles once clear has run.
    CCriterion* raw = criterion.get();
    m_criteria.emplace(std::move(key), std::move(criterion));
    return raw;
}

void CValueManager::clear()
{
    m_vectors.clear();
    m_criteria.clear();
}

CValue CValueManager::parseInput(const QString& text, bool forceText) const
{
    CValue value;
    if (text.isEmpty())
        return value;
    // Tested before the apostrophe, so forced text keeps a leading apostrophe as part of its
    // content and gets no quote flag.
    if (forceText) {
        value.setString(text);
        return value;
    }
    if (text.startsWith(QLatin1Char('\''))) {
        value.setString(text.mid(1));
        value.setFlags(value.flags() | CValue::QuotePrefix);
        return value;
    }
    bool ok = false;
    const QString trimmed = text.trimmed();
    // "50 %" is read as 50 and stored as 0.5 of percent kind. When the part before the sign is no
    // number, the text goes on through the tests below.
    if (trimmed.endsWith(QLatin1Char('%'))) {
        const double x = textToNumber(trimmed.left(trimmed.size() - 1).trimmed(), m_settings, ok);
        if (ok) {
            value.setNumber(x / 100.0);
            value.setDisplayKind(CValue::KindPercent);
            return value;
        }
    }
    const double x = textToNumber(trimmed, m_settings, ok);
    if (ok) {
        value.setNumber(x);
        return value;
    }
    const double serial = parseDateTimeText(trimmed, m_settings, ok);
    if (ok)
        return CValue::fromSerial(serial);
    FormulaError code = ErrorSyntax;
    if (parseErrorLiteral(trimmed, m_language, code)) {
        value.setError(code);
        return value;
    }
    bool flag = false;
    if (parseBoolLiteral(trimmed, m_language, flag)) {
        value.setBoolean(flag);
        value.setDisplayKind(CValue::KindNumber);
        return value;
    }
    // The original text is stored, not the trimmed one, so blanks around plain text survive.
    value.setString(text);
    return value;
}

namespace {

QString numberText(const CValueManager& manager, double x)
{
    // Fifteen digits hide binary rounding: the sum 0.1 + 0.2 comes out as 0.3.
    QString text = QString::number(x, 'g', 15);
    const QChar decimal = manager.formatSettings().m_DecimalSeparator;
    if (decimal != QLatin1Char('.'))
        text.replace(QLatin1Char('.'), decimal);
    return text;
}

QString valueText(const CValueManager& manager, const CValue& value, int mode, bool* ok)
{
    if (ok)
        *ok = true;
    switch (value.type()) {
    case CValue::TypeEmpty:
        return QString();
    case CValue::TypeBoolean:
        return boolLiteral(value.boolean(), manager.formulaLanguage());
    case CValue::TypeNumber:
        // Mode 1 differs from modes 0 and 2 here alone: 0.5 of percent kind gives "50%" instead of
        // "0.5".
        if (mode == 1 && value.displayKind() == CValue::KindPercent)
            return numberText(manager, value.number() * 100.0) + QLatin1Char('%');
        return numberText(manager, value.number());
    case CValue::TypeString:
        return value.text();
    case CValue::TypeError:
        return localizedName(value.errorCode(), manager.formulaLanguage());
    default:
        if (ok)
            *ok = false;
        return QString();
    }
}

} // namespace

QString valueToPlainText(const CValueManager& manager, const CValue& value, bool* ok)
{
    return valueText(manager, value, 0, ok);
}

QString valueToDisplayText(const CValueManager& manager, const CValue& value, bool* ok)
{
    return valueText(manager, value, 1, ok);
}

QString valueToDisplayTextNoPercent(const CValueManager& manager, const CValue& value, bool* ok)
{
    return valueText(manager, value, 2, ok);
}

CValueManager& valueManagerOf(const Cell& cell)
{
    if (cell.sheet && cell.sheet->workbook())
        return cell.sheet->workbook()->valueManager();
    // Cells outside a workbook read the en-US way; only the owning thread uses it.
    thread_local CValueManager fallback;
    return fallback;
}

} // namespace KS
