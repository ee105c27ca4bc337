#pragma once

// The cells of the XLSX benchmarks, the same on every machine: 100,000 rows x
// 10 columns; 70 % numbers, a tenth of them dates; 30 % short strings, half of
// them from a pool of 500 words.
#include <QGuiApplication>
#include <QString>

namespace KSBench {

constexpr int kXlsxRows = 100000;
constexpr int kXlsxColumns = 10;
constexpr int kXlsxPoolWords = 500;

// A 64-bit linear congruential generator.
struct Lcg
{
    quint64 state = 0x2545F4914F6CDD1Dull;
    quint32 next()
    {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return quint32(state >> 33);
    }
};

inline QString poolWord(int i)
{
    static const char* const syllables[] = {"ka", "lo", "mi", "ne", "ru", "sa", "to", "vi", "zo", "be"};
    return QString::fromLatin1(syllables[i % 10]) + QLatin1String(syllables[(i / 10) % 10]) +
           QLatin1String(syllables[(i / 100) % 10]);
}

// Fonts and images need a GUI application; offscreen, so benchmarks run headless.
inline void ensureGuiApplication()
{
    if (!QCoreApplication::instance()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "bench_xlsx";
        static char* argv[] = {name, nullptr};
        // Never destroyed: torn down among the exit handlers, it crashed in
        // Qt's OpenGL thread storage after the results were printed.
        static QGuiApplication* const app = new QGuiApplication(argc, argv);
        Q_UNUSED(app);
    }
}

} // namespace KSBench
