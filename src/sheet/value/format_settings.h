#pragma once

#include <QChar>
#include <QLocale>
#include <QString>

namespace KS {

// Date, time, number and currency conventions of one culture. A plain value:
// every holder keeps its own copy.
class CFormatSettings
{
public:
    // The conventions of the platform's system locale.
    CFormatSettings();
    // One record of the culture table; time patterns come with "tt" already
    // turned into "AP".
    CFormatSettings(const QString& toString, const QString& name, const QString& twoLetterIsoLanguageName,
                    const QString& threeLetterIsoLanguageName, const QString& threeLetterWindowsLanguageName,
                    const QString& shortDateFormat, const QString& longDateFormat, QChar dateSeparator,
                    const QString& shortTimeFormat, const QString& longTimeFormat, QChar timeSeparator,
                    const QString& timeAmString, const QString& timePmString, QChar listSeparator,
                    QChar thousandSeparator, QChar decimalSeparator, quint16 twoDigitYearCenturyWindow,
                    qint32 currencyFormat, qint32 negCurrencyFormat);

    QString dump() const;

    QLocale m_Locale;
    QString m_ToString;
    QString m_Name;
    QString m_TwoLetterISOLanguageName;
    QString m_ThreeLetterISOLanguageName;
    QString m_ThreeLetterWindowsLanguageName;
    qint32 m_CurrencyFormat = 0;    // 0 $n, 1 n$, 2 $ n, 3 n $
    qint32 m_NegCurrencyFormat = 0; // 0-15, see currency layouts
    QString m_ShortDateFormat;
    QString m_LongDateFormat;
    QString m_TimeAMString;
    QString m_TimePMString;
    QString m_ShortTimeFormat;
    QString m_LongTimeFormat;
    QChar m_DateSeparator;
    QChar m_TimeSeparator;
    QChar m_ListSeparator;
    QChar m_ThousandSeparator;
    QChar m_DecimalSeparator;
    quint16 m_TwoDigitYearCenturyWindow = 0;
    qint32 m_DateOrder = 0; // 0 month first, 1 day first, 2 year first
    bool m_ShortDateStartsWithG = false;
    bool m_ShortDateHasE = false;

private:
    void deriveFromShortDate();
};

// Default last year of the two-digit-year window for cultures the table lacks.
constexpr quint16 DefaultTwoDigitYearCenturyWindow = 2029;

} // namespace KS
