/*
 * Loads the conventions of each culture from an XML table into a hash and looks them up by name.
 * The first call of formatSettingsRepository() registers the resource, parses it and keeps the
 * result for the life of the process. Parsing goes in two steps: the texts of a record are
 * gathered as written, then toSettings() turns them into separators, patterns and numbers. The
 * reading functions share one reader, so a function that moves it must stop at the end of the
 * element it was given.
 */
#include "sheet/numfmt/format_settings_repository.h"

#include <QFile>
#include <QXmlStreamReader>

// Stands outside KS because Q_INIT_RESOURCE declares a function that would otherwise be looked for
// inside the namespace when linking.
static void initCultureData()
{
    Q_INIT_RESOURCE(culture_data);
}

namespace KS {

namespace {

QString normalised(const QString& cultureName)
{
    QString key = cultureName;
    key.replace(QLatin1Char('_'), QLatin1Char('-'));
    return key;
}

// Separators are single characters in the settings: ". " gives ".", and an empty text gives the
// null character.
QChar firstUnit(const QString& text)
{
    return text.isEmpty() ? QChar(0) : text.at(0);
}

// Currency layouts beyond the known ones read as the last layout of each table,
// so a consumer indexing a table by them stays in range.
qint32 currencyPattern(const QString& text, qint32 last)
{
    bool ok = false;
    const qint32 value = text.trimmed().toInt(&ok);
    // With last = 3, "2" stays 2, "7" and "-1" give 3, and text that is no number gives 0.
    if (!ok)
        return 0;
    return (value < 0 || value > last) ? last : value;
}

struct FmtValues
{
    // All values stay text until the whole record is read, so the children may come in any order
    // and a missing one is an empty string.
    QString toString, name, twoLetter, threeLetter, threeLetterWindows;
    QString shortDate, longDate, dateSeparator, shortTime, longTime, timeSeparator, am, pm;
    QString listSeparator, thousandSeparator, decimalSeparator, window;
    QString currencyPositive, currencyNegative;

    CFormatSettings toSettings() const
    {
        QString shortTimeAp = shortTime;
        QString longTimeAp = longTime;
        // QLocale writes the AM/PM marker as "AP".
        shortTimeAp.replace(QLatin1String("tt"), QLatin1String("AP"));
        longTimeAp.replace(QLatin1String("tt"), QLatin1String("AP"));
        bool ok = false;
        // Fails for an empty text, a negative number or one above 65535, which then counts as 0.
        quint16 windowYear = window.trimmed().toUShort(&ok);
        if (!ok)
            windowYear = 0;
        // The arguments go by position and many neighbours share a type, so a swapped pair would
        // still compile.
        return CFormatSettings(toString, name, twoLetter, threeLetter, threeLetterWindows, shortDate,
                               longDate, firstUnit(dateSeparator), shortTimeAp, longTimeAp,
                               firstUnit(timeSeparator), am, pm, firstUnit(listSeparator),
                               firstUnit(thousandSeparator), firstUnit(decimalSeparator), windowYear,
                               currencyPattern(currencyPositive, 3), currencyPattern(currencyNegative, 15));
    }
};

QString firstAttribute(const QXmlStreamReader& xml)
{
    // The name of the attribute does not matter. The reader stays on the start tag, so the caller
    // still has to skip the element.
    const QXmlStreamAttributes attributes = xml.attributes();
    return attributes.isEmpty() ? QString() : attributes.first().value().toString();
}

// Reads the children of the current element by local name into the given slots,
// skipping anything else.
template <typename Slot> void readLeaves(QXmlStreamReader& xml, Slot&& slotFor)
{
    // The loop ends at the end tag of the current element, which works only if each child is read
    // or skipped whole. A child that comes twice overwrites the earlier text.
    while (xml.readNextStartElement()) {
        if (QString* target = slotFor(xml.name()))
            *target = xml.readElementText(QXmlStreamReader::SkipChildElements);
        else
            xml.skipCurrentElement();
    }
}

FmtValues readFmt(QXmlStreamReader& xml)
{
    FmtValues v;
    const QXmlStreamAttributes attributes = xml.attributes();
    v.toString = attributes.value(QLatin1String("ToString")).toString();
    v.name = attributes.value(QLatin1String("Name")).toString();
    v.twoLetter = attributes.value(QLatin1String("TwoLetterISOLanguageName")).toString();
    v.threeLetter = attributes.value(QLatin1String("ThreeLetterISOLanguageName")).toString();
    v.threeLetterWindows = attributes.value(QLatin1String("ThreeLetterWindowsLanguageName")).toString();
    while (xml.readNextStartElement()) {
        const QStringRef name = xml.name();
        if (name == QLatin1String("DateTime")) {
            readLeaves(xml, [&v](const QStringRef& leaf) -> QString* {
                if (leaf == QLatin1String("ShortDateFormat"))
                    return &v.shortDate;
                if (leaf == QLatin1String("LongDateFormat"))
                    return &v.longDate;
                if (leaf == QLatin1String("DateSeparator"))
                    return &v.dateSeparator;
                if (leaf == QLatin1String("ShortTimeFormat"))
                    return &v.shortTime;
                if (leaf == QLatin1String("LongTimeFormat"))
                    return &v.longTime;
                if (leaf == QLatin1String("TimeSeparator"))
                    return &v.timeSeparator;
                if (leaf == QLatin1String("TimeAMString"))
                    return &v.am;
                if (leaf == QLatin1String("TimePMString"))
                    return &v.pm;
                return nullptr;
            });
        } else if (name == QLatin1String("NumberFormat")) {
            readLeaves(xml, [&v](const QStringRef& leaf) -> QString* {
                if (leaf == QLatin1String("ThousandSeparator"))
                    return &v.thousandSeparator;
                if (leaf == QLatin1String("DecimalSeparator"))
                    return &v.decimalSeparator;
                if (leaf == QLatin1String("CurrencyPositivePattern"))
                    return &v.currencyPositive;
                if (leaf == QLatin1String("CurrencyNegativePattern"))
                    return &v.currencyNegative;
                return nullptr;
            });
        } else if (name == QLatin1String("ListSeparator")) {
            v.listSeparator = firstAttribute(xml);
            xml.skipCurrentElement();
        } else if (name == QLatin1String("TwoDigitYearCenturyWindow")) {
            v.window = firstAttribute(xml);
            xml.skipCurrentElement();
        } else {
            xml.skipCurrentElement();
        }
    }
    return v;
}

} // namespace

CFormatSettings CFormatSettingsRepository::formatSettings(const QString& cultureName) const
{
    auto it = m_settings.constFind(normalised(cultureName));
    // The POSIX locale ("C", as under LANG=C.UTF-8) names no culture: its month
    // names and patterns are not one any user writes, so English conventions
    // stand in for it.
    if (it == m_settings.constEnd() &&
        (cultureName == QLatin1String("C") || cultureName == QLatin1String("POSIX")))
        it = m_settings.constFind(QStringLiteral("en-US"));
    return it == m_settings.constEnd() ? CFormatSettings() : it.value();
}

bool CFormatSettingsRepository::contains(const QString& cultureName) const
{
    return m_settings.contains(normalised(cultureName));
}

void CFormatSettingsRepository::insert(const QString& cultureName, const CFormatSettings& settings)
{
    // The name is stored as given while lookups turn "_" into "-", so it has to come with "-" to
    // be found. A repeated name replaces the earlier record.
    m_settings.insert(cultureName, settings);
}

bool loadFormatSettingsRepository(CFormatSettingsRepository& repository, QIODevice* device)
{
    if (!device)
        return false;
    QXmlStreamReader xml(device);
    // Collected aside, because whether the document is well formed is known only once it has been
    // read to its end.
    QList<CFormatSettings> records;
    if (xml.readNextStartElement()) {
        bool seenFmts = false;
        while (xml.readNextStartElement()) {
            // Only the first fmts child of the root counts. Each child of it is read as a record,
            // whatever its name.
            if (seenFmts || xml.name() != QLatin1String("fmts")) {
                xml.skipCurrentElement();
                continue;
            }
            seenFmts = true;
            while (xml.readNextStartElement())
                records.append(readFmt(xml).toSettings());
        }
    }
    // Drain to the end so that a document broken after its records is refused too.
    while (!xml.atEnd())
        xml.readNext();
    if (xml.hasError())
        return false;
    for (const CFormatSettings& record : qAsConst(records))
        repository.insert(record.m_Name, record);
    return true;
}

void loadFormatSettingsRepository(CFormatSettingsRepository& repository)
{
    // Must come before the file is opened, as ":/" paths resolve only in registered resources. If
    // opening or reading fails, the repository stays as it was.
    initCultureData();
    QFile file(QStringLiteral(":/XMLDump.xml"));
    if (file.open(QIODevice::ReadOnly))
        loadFormatSettingsRepository(repository, &file);
}

const CFormatSettingsRepository& formatSettingsRepository()
{
    // Function-local statics are initialised once, other threads waiting for it.
    static const CFormatSettingsRepository repository = [] {
        // Nothing called from here may ask for formatSettingsRepository() itself: entering a
        // static's initialiser again is undefined behaviour.
        CFormatSettingsRepository filled;
        loadFormatSettingsRepository(filled);
        return filled;
    }();
    return repository;
}

} // namespace KS
