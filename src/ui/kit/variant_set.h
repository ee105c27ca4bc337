#pragma once

#include <QSet>
#include <QVariant>

namespace KSUI {

// A QVariant usable as a hash key: equal as QVariant, hashed by its type.
struct VariantKey
{
    QVariant value;
    bool operator==(const VariantKey& other) const { return value == other.value; }
};

uint qHash(const VariantKey& key, uint seed = 0);

using VariantSet = QSet<VariantKey>;

VariantSet toVariantSet(const QVariantList& values);
QVariantList toVariantList(const VariantSet& set);

} // namespace KSUI
