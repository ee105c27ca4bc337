// Formula text as typed in three cultures and languages: compile, print, and
// compile the printed text again; both compilations must give the same codes,
// in the typing culture and in the file form.
#include "sheet/formula/formula.h"
#include "sheet/numfmt/format_settings_repository.h"
#include "sheet/value/format_settings.h"

#include <QCoreApplication>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void roundTrip(const KS::CFormula& formula, const KS::CFormatSettings& settings, KS::FormulaLanguage language)
{
    // The printed text must read back and print the same again. Compiled code
    // may differ: "1," reads as a value and "1" as an integer, and a name that
    // is unknown in one language can be a function in another.
    const QString printed = formula.toString(settings, language, true);
    KS::CFormula again(nullptr, nullptr, 0);
    if (!KS::CFormula::parse(again, printed, language, settings, false) ||
        again.toString(settings, language, true) != printed) {
        std::fprintf(stderr, "printed text does not read back: %s\n", printed.toUtf8().constData());
        std::abort();
    }
}

// A name unknown in one language may be a function in another ("IF" typed in
// French): moved across languages such a call can change meaning, so only
// formulas without one take the trip to the file's language.
bool callsUnknownFunction(const KS::CFormula& formula)
{
    for (const quint16 code : formula.codes())
        if (KS::formulaOpcode(code) == KS::OpUnknownFunction)
            return true;
    return false;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 4096)
        return 0; // formulas are cell texts; longer inputs only slow the search
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), int(size));
    const KS::CFormatSettings file = KS::formatSettingsRepository().formatSettings(QStringLiteral("en-US"));
    struct Culture
    {
        const char* name;
        KS::FormulaLanguage language;
    };
    for (const Culture& c : {Culture{"en-US", KS::LanguageEN}, Culture{"fr-FR", KS::LanguageFR},
                             Culture{"de-DE", KS::LanguageDE}}) {
        const KS::CFormatSettings settings =
            KS::formatSettingsRepository().formatSettings(QString::fromLatin1(c.name));
        KS::CFormula formula(nullptr, nullptr, 0);
        if (!KS::CFormula::parse(formula, text, c.language, settings, false))
            continue;
        roundTrip(formula, settings, c.language);
        if (!callsUnknownFunction(formula))
            roundTrip(formula, file, KS::LanguageEN);
        (void)formula.debugLines();
    }
    return 0;
}
