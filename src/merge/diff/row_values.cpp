/*
 * Folds the names and texts of a row into one running hash, where order matters, and tells blank
 * rows from filled ones.
 */
#include "merge/diff/row_values.h"

#include <QHash>

namespace KS {

namespace {
quint64 mix(quint64 h, const QString& text)
{
    // The fixed seed 0 keeps the result independent of Qt's per-process hash seed.
    const quint32 t = quint32(qHash(text, 0)) + 0x9E3779B9u;
    return h ^ ((h << 6) + (h >> 2) + quint64(t));
}
} // namespace

size_t RowValuesHash::operator()(const RowValues& values) const
{
    quint64 h = 0;
    for (auto it = values.constBegin(); it != values.constEnd(); ++it)
        h = mix(mix(h, it.key()), it.value());
    return size_t(h);
}

bool hasOnlyEmptyTexts(const RowValues& values)
{
    for (const QString& text : values) {
        if (!text.isEmpty())
            return false;
    }
    return true;
}

} // namespace KS
