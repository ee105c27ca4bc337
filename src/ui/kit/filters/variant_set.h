#pragma once

#include <QSet>
#include <QVariant>

class QAbstractItemModel;

namespace KSUI {

// A QVariant usable as a hash key: equal as QVariant, hashed by its type.
struct VariantKey
{
    QVariant value;
    bool operator==(const VariantKey& other) const
    {
        // Texts, the usual case, compare without QVariant's conversion machinery.
        if (value.userType() == QMetaType::QString && other.value.userType() == QMetaType::QString)
            return *static_cast<const QString*>(value.constData()) ==
                   *static_cast<const QString*>(other.value.constData());
        return value == other.value;
    }
};

uint qHash(const VariantKey& key, uint seed = 0);

using VariantSet = QSet<VariantKey>;
// Where each of a list of distinct values stands in it.
using VariantPositions = QHash<VariantKey, int>;

// The positions of the list's values; false when two of them are equal.
bool variantPositions(const QVariantList& values, VariantPositions& positions);

VariantSet toVariantSet(const QVariantList& values);
// The valid values of one column of a model under a role.
VariantSet columnValueSet(const QAbstractItemModel* model, int column, int role);
// Whether a check-state value reads as Qt::Checked; an invalid or unconvertible one does not.
bool isCheckedValue(const QVariant& value);
QVariantList toVariantList(const VariantSet& set);

} // namespace KSUI
