// Number format codes as files and users write them: parse in three cultures,
// render numbers, dates and texts, and map the code to another culture.
#include "sheet/numfmt/number_format.h"
#include "sheet/numfmt/number_format_table.h"

#include <QColor>
#include <QCoreApplication>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // Static, so the application object outlives this call and is still there for each input that
    // follows.
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1024)
        return 0;
    // The three tables are built once, at the first input that passes the size check, and reused
    // afterwards, so state they gather carries over between inputs.
    static KS::CNumberFormatTable en(nullptr, QStringLiteral("en-US"));
    static KS::CNumberFormatTable fr(nullptr, QStringLiteral("fr-FR"));
    static KS::CNumberFormatTable de(nullptr, QStringLiteral("de-DE"));
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), int(size));
    // Zero, negatives, a fraction near zero, a value close to the double maximum of about 1.8e308,
    // and infinity.
    static const double values[] = {0.0,    -1.5,     1234567.891, 45292.75,
                                    1e-300, 9.99e307, -0.0001,     std::numeric_limits<double>::infinity()};
    for (KS::CNumberFormatTable* table : {&en, &fr, &de}) {
        // A fresh copy for each table: nothing parse does to code can reach the next culture's
        // round.
        QString code = text;
        auto format = std::make_unique<KS::CNumberFormat>(table);
        // A code refused in one culture is still tried in the others.
        if (!format->parse(code))
            continue;
        QString out;
        QColor color;
        for (double v : values)
            format->format(v, out, color);
        format->formatText(QStringLiteral("text"), out, color);
        (void)format->mappedFormatCode(&en);
        (void)format->displayKind();
    }
    return 0;
}
