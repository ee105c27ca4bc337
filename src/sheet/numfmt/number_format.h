#pragma once

#include "sheet/numfmt/number_format_types.h"

#include <QColor>
#include <QLocale>
#include <QString>
#include <QVector>

namespace KS {

class CFormatText;
class CNumberFormatTable;
class CSAXElement;

// A parsed number-format code: up to four sections with their colours and two
// conditions. Belongs to a table, which supplies the culture and the scanner;
// read-only once parsed.
class CNumberFormat
{
public:
    struct Symbol
    {
        QString sStr;
        int nType = 0;
    };

    struct SubFormat
    {
        QVector<Symbol> symbols;
        qint16 nT = 0;
        qint16 nPre = 0;
        qint16 nPost = 0;
        qint16 nExp = 0;
        unsigned eST = 0;
        bool bT = false;
        QColor color;

        bool equals(const SubFormat& other) const;
        QString dump() const;
    };

    explicit CNumberFormat(CNumberFormatTable* table);
    virtual ~CNumberFormat();
    CNumberFormat(const CNumberFormat&) = delete;
    CNumberFormat& operator=(const CNumberFormat&) = delete;

    // Value to text and colour; true when the chosen section rendered it.
    virtual bool format(double value, QString& text, QColor& color) const;
    bool formatText(const QString& value, QString& text, QColor& color) const;
    static QString generalText(double value, QChar decimalSeparator);
    QString formatGeneral(double value) const;
    // 1 when the value meets the condition (a NumberFormatCondition), 0 when not,
    // -1 for an operator outside the enumeration.
    static int matchesCondition(int op, double value, double limit);

    void reset();
    bool parse(QString& code);
    int nextBracketSymbol(QString& code, int& position, QString& text) const;
    int readLimitText(QString& code, int& position, QString& text) const;

    // Fills the format from its stored parsed form. Out-of-range counts, types or
    // more than four sections refuse the element: false and an undefined format.
    bool readXml(const CSAXElement& element);

    bool equals(const CNumberFormat& other) const;
    int displayKind() const;

    QString colorCode(int section, const CNumberFormatTable* target) const;
    QString sectionCode(int section, const CNumberFormatTable* target) const;
    QString mappedFormatCode(const CNumberFormatTable* target) const;

    QString dump() const;
    static QString typeName(int type);

    bool isTextFormat() const { return type & NUMBERFORMAT_TEXT; }

    SubFormat subFormats[4];
    double limit1 = 0;
    double limit2 = 0;
    int op1 = ConditionNone; // NumberFormatCondition
    int op2 = ConditionNone;
    CNumberFormatTable* table; // not owned; outlives the format
    unsigned type = NUMBERFORMAT_UNDEFINED;

private:
    bool formatSection(int s, double x, CFormatText& text) const;
    bool formatNumber(int s, double x, CFormatText& text) const;
    bool formatScientific(int s, double x, CFormatText& text) const;
    bool formatFraction(int s, double x, CFormatText& text) const;
    bool formatDate(int s, double x, CFormatText& text) const;
    bool formatTime(int s, double x, CFormatText& text) const;
    bool formatDateTime(int s, double x, CFormatText& text) const;
    bool formatLiteral(int s, CFormatText& text) const;
    void fillDecimals(int s, double value, CFormatText& digits, bool integral, int& symbol, int& k) const;
    void insertLiteral(const Symbol& sym, double value, CFormatText& text, int k) const;
    void fillInteger(int s, CFormatText& text, int symbol, int k, int places, double value) const;
    int fillPart(int s, CFormatText& part, int start, int stopType, int lowest) const;

public:
    static void approximateFraction(double f, quint64 maxDenominator, quint64& num, quint64& den);

protected:
    static void appendGeneral(CFormatText& text, double value, QChar decimalSeparator);

private:
    static void insertBlanks(CFormatText& text, int k, const QString& blank);
    static int blankWidth(const QString& blank);
};

// The General format of a table: no code, the General text of every number.
class CNumberFormatStd : public CNumberFormat
{
public:
    explicit CNumberFormatStd(CNumberFormatTable* table);
    bool format(double value, QString& text, QColor& color) const override;
};

// "[" operator limit "]" with the limit printed by the locale; empty for no operator.
QString conditionText(int op, double limit, const QLocale& locale);

} // namespace KS
