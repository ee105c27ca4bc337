// Text typed into cells or read from files: A1 references (with sheet names)
// and dates, times and numbers in three cultures.
#include "sheet/numfmt/format_settings_repository.h"
#include "sheet/value/a1_reference.h"
#include "sheet/value/format_settings.h"
#include "sheet/value/value_text.h"

#include <QCoreApplication>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // Static, so the application object outlives this call and exists for the inputs that follow.
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Invalid UTF-8 becomes replacement characters rather than an error, so arbitrary bytes still
    // give a text to parse.
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), int(size));

    QString sheet;
    KS::CellRange range{};
    KS::RangeFlags flags{};
    if (KS::parseSheetRangeRef(text, sheet, range, flags)) {
        // What reads, prints; what prints, reads back the same.
        const QString printed = KS::sheetRangeText(sheet, range, flags);
        QString again;
        KS::CellRange range2{};
        KS::RangeFlags flags2{};
        // The sheet name and both corners must survive the round trip; flags2 is passed to the
        // call but not compared.
        if (!KS::parseSheetRangeRef(printed, again, range2, flags2) || again != sheet ||
            range2.first != range.first || range2.last != range.last)
            std::abort();
    }
    KS::CellAddress address = 0;
    bool columnAbsolute = false, rowAbsolute = false;
    // From here to the loop the results are ignored: the calls only have to return, so sheet,
    // range and flags may be overwritten.
    KS::parseSheetCellRef(text, sheet, address, columnAbsolute, rowAbsolute);
    KS::parseSheetColumnRange(text, sheet, range, flags);
    KS::parseSheetRowRange(text, sheet, range, flags);
    int reason = 0;
    KS::isValidDefinedName(text, reason);
    (void)KS::sanitizeSheetName(text);
    (void)KS::looksLikeR1C1Reference(text);

    for (const char* culture : {"en-US", "fr-FR", "de-DE"}) {
        const KS::CFormatSettings settings =
            KS::formatSettingsRepository().formatSettings(QString::fromLatin1(culture));
        bool ok = false;
        const KS::CValue date = KS::parseDateValue(text, settings, ok);
        // A text accepted as a date has to yield a number; for a rejected one the value is not
        // looked at.
        if (ok && !date.isNumber())
            std::abort();
        KS::parseNumberValue(text, settings, ok);
        // Whatever kind of value comes out goes on to the formatter, whose text is discarded.
        const KS::CValue typed = KS::parseInputValue(text, settings, 0, false);
        (void)KS::valueToDisplayTextWith(typed, settings, 0, ok);
    }
    return 0;
}
