#pragma once

#include "sheet/numfmt/number_format.h"
#include "sheet/numfmt/number_format_types.h"

#include <QColor>
#include <QString>
#include <QVector>

namespace KS {

class CNumberFormatTable;
class CFormatSettings;

// Reads the text of one section of a number-format code in the conventions of
// its table's culture: keyword letters, colour words, separators and currency.
// One per table; a scan keeps its result until the next one.
class CNumberFormatScanner
{
public:
    explicit CNumberFormatScanner(CNumberFormatTable* table);
    ~CNumberFormatScanner();
    CNumberFormatScanner(const CNumberFormatScanner&) = delete;
    CNumberFormatScanner& operator=(const CNumberFormatScanner&) = delete;

    // Keyword vocabulary.
    QString keyword(int code) const;
    int keywordAt(const QString& code, int position) const;
    bool colorFromName(QString& name, QColor& color) const;
    QString colorName(const QColor& color) const;
    static const QString& overflowText();
    const QString& currencySymbol() const { return m_currencySymbol; }
    static QColor numberedColor(int n);

    // Scanning; 0 is success, otherwise the failing character position.
    int scanFormat(QString& text);
    void copyInfo(CNumberFormat::SubFormat& target, int count) const;

    void reset();
    int previousKeyword(int i) const;
    int nextKeyword(int i) const;
    QChar previousChar(int i) const;
    QChar nextChar(int i) const;
    int previousType(int i) const;
    void skipStrings(int& i, int& position) const;
    bool isHundredthSecondZero(int i, bool decimalSeparatorSeen) const;
    bool isLastBlankBeforeFraction(int i) const;
    bool insertSymbol(int i, int type, const QString& text);
    int scanCalendar(int& i, int& position);

    // Results of the last scan.
    QString sStr[NF_MAX_SYMBOLS];
    int nType[NF_MAX_SYMBOLS] = {};
    int nResult = 0;
    int eST = NUMBERFORMAT_UNDEFINED;
    int nT = 0;
    int nPre = 0;
    int nPost = 0;
    int nExp = 0;
    int nSymbols = 0;
    int nExpAt = -1;
    int nBlankAt = -1;
    int nDecAt = -1;
    int nCurrAt = 0;
    bool bSawExp = false;
    bool bSawFrac = false;
    bool bSawBlank = false;
    bool bSawDecSep = false;
    bool bT = false;

private:
    int scanSymbols(const QString& text);
    int nextSymbol(const QString& text, int& position, QString& symbol) const;
    int scanType();
    int finalScan(QString& text);
    bool finalDateTime(int& i, int& count, bool dateOnly, bool timeOnly, bool& timePart);
    bool finalNumber(int& i, int& count);
    int groupDigits();
    void makeEmpty(int i);
    void buildCode(QString& text);
    const CFormatSettings& settings() const;
    QChar thousandChar() const;
    QChar hundredthSecondSeparator() const;
    void setCultureTexts();

    CNumberFormatTable* m_table;
    int m_startOf[NF_MAX_SYMBOLS + 1] = {};
    int m_failPos = -1;
    QVector<QString> m_keywords;
    QColor m_standardColors[10];
    QString m_englishColorNames[10];
    QString m_currencySymbol;
    QString m_currencyCopy;
    QString m_upperCurrency;
};

// Strips a leading backslash, or the double quotes around a quoted text.
// 0 nothing removed, 1 backslash, 2 quotes.
int unquoteSymbol(QString& text);

} // namespace KS
