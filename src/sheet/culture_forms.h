#pragma once

#include <QChar>
#include <QLocale>
#include <QString>

namespace KS {

// The conventions of one culture that values and dates are read and written
// with. Member names follow the culture records of the format repository, so a
// repository record converts member by member.
struct CultureForms
{
    QLocale m_Locale = QLocale::c();
    QString m_ShortDateFormat = QStringLiteral("M/d/yyyy");
    QString m_LongTimeFormat = QStringLiteral("h:mm:ss AP");
    QString m_TimeAMString = QStringLiteral("AM");
    QString m_TimePMString = QStringLiteral("PM");
    QChar m_DateSeparator = QLatin1Char('/');
    QChar m_TimeSeparator = QLatin1Char(':');
    QChar m_DecimalSeparator = QLatin1Char('.');
    QChar m_ThousandSeparator = QLatin1Char(',');
    QChar m_ListSeparator = QLatin1Char(',');
    quint16 m_TwoDigitYearCenturyWindow = 2029;
    int m_DateOrder = 0; // 0 month-day-year, 1 day-month-year, 2 year-month-day
    bool m_ShortDateStartsWithG = false;
    bool m_ShortDateHasE = false;
};

} // namespace KS
