#pragma once

#include "sheet/numfmt/culture_settings.h"
#include "sheet/value/formula_error.h"

#include <QColor>
#include <QString>
#include <memory>
#include <vector>

namespace KS {

class CWorkbook;
class CValue;
class CSAXElement;
class CNumberFormat;
class CNumberFormatStd;
class CNumberFormatScanner;
class CFormatSettings;
struct Cell;

// The number formats of one culture, identified by position. Ids 0-7 are the
// basic built-ins of the culture; General has no id and is answered as null.
class CNumberFormatTable
{
public:
    // An empty culture name takes the system locale's.
    CNumberFormatTable(CWorkbook* owner, const QString& cultureName);
    ~CNumberFormatTable();
    CNumberFormatTable(const CNumberFormatTable&) = delete;
    CNumberFormatTable& operator=(const CNumberFormatTable&) = delete;

    void addFormat(const QString& code);
    CNumberFormat* formatForCode(const QString& code);
    void resetToBasicFormats();
    // Appends the stored parsed form as the next id, without looking for an equal
    // format; null when the element is refused.
    CNumberFormat* addFormatFromElement(const CSAXElement& element);

    CNumberFormat* implicitFormat(const CValue& value) const;
    bool formatWith(const CValue& value, const CNumberFormat* format, QColor& color, QString& text) const;
    QString formatValue(const CValue& value, const CNumberFormat* format, QColor& color) const;
    // A cell's display text; the sheet may hide zeros. With useEditText, a text
    // format shows what the cell's editor would start from.
    QString formatCellValue(const Cell& cell, const CNumberFormat* format, QColor& color,
                            bool useEditText) const;

    QString dateCodeFromPattern(const QString& pattern) const;
    QString timeCodeFromPattern(const QString& pattern) const;
    QString groupedDecimalCode() const;
    QString currencyCode() const;
    QString positiveCurrencyCode(const QString& numberCode) const;
    QString negativeCurrencyCode(const QString& numberCode) const;
    // Formats standing for the spreadsheet files' numFmtIds 0-49, null where none.
    void standardNumFmts(CNumberFormat* (&formats)[50]);

    CWorkbook* owner() const { return m_owner; }
    // The culture and formula language of plain text (the workbook's); until
    // they are set the table speaks English words.
    void setPlainConventions(const CFormatSettings& settings, FormulaLanguage language)
    {
        m_plainSettings = settings;
        m_plainLanguage = language;
        m_hasPlainConventions = true;
    }
    CNumberFormatScanner* scanner() const { return m_scanner.get(); }
    const CCultureSettings& culture() const { return m_culture; }
    QChar hundredthSecondSeparator() const { return m_hundredthSecondSeparator; }
    // Month (1-12) and weekday (1-7, Monday first) names as the culture's locale
    // writes them in date codes, read once: dates take them per value.
    const QString& monthName(int month, bool longForm) const { return m_monthNames[longForm][month - 1]; }
    const QString& dayName(int dayOfWeek, bool longForm) const { return m_dayNames[longForm][dayOfWeek - 1]; }
    // Whether the locale writes numbers with the digits 0-9.
    bool writesAsciiDigits() const { return m_asciiDigits; }
    CNumberFormatStd* general() const { return m_general.get(); }
    int count() const { return int(m_formats.size()); }
    CNumberFormat* format(int id) const;
    int idOf(const CNumberFormat* format) const;

private:
    void addBuiltIns(bool extended);
    void readDateNames();
    // The value as text, in the owner's value context.
    QString plainText(const CValue& value, bool& ok) const;
    QString formatWithChosen(const CValue& value, const CNumberFormat* format, const QString& textSource,
                             QColor& color) const;

    CWorkbook* m_owner;
    // Conventions of plain text, handed over by the owning workbook.
    CFormatSettings m_plainSettings;
    FormulaLanguage m_plainLanguage = LanguageEN;
    bool m_hasPlainConventions = false;
    std::unique_ptr<CNumberFormatScanner> m_scanner;
    CCultureSettings m_culture;
    QChar m_hundredthSecondSeparator = QChar(0);
    QString m_monthNames[2][12];
    QString m_dayNames[2][7];
    bool m_asciiDigits = true;
    std::unique_ptr<CNumberFormatStd> m_general;
    std::vector<std::unique_ptr<CNumberFormat>> m_formats;
};

// "#" T "##0", then D and the decimals when there are any.
QString numberCode(QChar thousandSeparator, QChar decimalSeparator, int decimals);

} // namespace KS
