#pragma once

#include <QSet>
#include <QVariant>

class QAbstractItemModel;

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
// The valid values of one column of a model under a role.
VariantSet columnValueSet(const QAbstractItemModel* model, int column, int role);
// Whether a check-state value reads as Qt::Checked; an invalid or unconvertible one does not.
bool isCheckedValue(const QVariant& value);
QVariantList toVariantList(const VariantSet& set);

} // namespace KSUI
