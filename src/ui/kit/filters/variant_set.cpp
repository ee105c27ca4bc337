/*
 * Wraps QVariants as hash keys so that lists and model columns can be compared as sets or looked
 * up by position. VariantKey decides equality, and the hash picks a branch by stored type. Sets
 * have no defined order, so a list passed through one loses its order and its duplicates.
 */
#include "ui/kit/filters/variant_set.h"

#include <QAbstractItemModel>
#include <QDate>
#include <QDateTime>
#include <QStringList>
#include <QTime>

namespace KSUI {

uint qHash(const VariantKey& key, uint)
{
    const QVariant& v = key.value;
    switch (v.type()) {
    case QVariant::Bool:
    case QVariant::Int:
    case QVariant::UInt:
    case QVariant::Char:
        return v.toUInt();
    case QVariant::LongLong:
    case QVariant::ULongLong: {
        // A small positive value hashes as it does in an Int: for 5, (5 >> 31) ^ 5 is 5.
        const quint64 n = v.toULongLong();
        return uint((n >> 31) ^ n);
    }
    case QVariant::Double:
        return ::qHash(v.toDouble(), 0);
    case QVariant::String:
        return ::qHash(*static_cast<const QString*>(v.constData()), 0);
    case QVariant::Date:
        return ::qHash(v.toDate(), 0);
    case QVariant::Time:
        return ::qHash(v.toTime(), 0);
    case QVariant::DateTime:
        return ::qHash(v.toDateTime(), 0);
    case QVariant::StringList: {
        uint h = 0;
        for (const QString& s : v.toStringList())
            h ^= ::qHash(s, 0) + 0x9e3779b9 + (h << 6) + (h >> 2);
        return h;
    }
    default:
        // Every other type shares one hash, so equality alone separates such keys.
        return 1;
    }
}

VariantSet toVariantSet(const QVariantList& values)
{
    VariantSet set;
    set.reserve(values.size());
    for (const QVariant& v : values)
        set.insert(VariantKey{v});
    return set;
}

bool variantPositions(const QVariantList& values, VariantPositions& positions)
{
    positions.clear();
    positions.reserve(values.size());
    for (int i = 0; i < values.size(); ++i)
        positions.insert(VariantKey{values.at(i)}, i);
    // An equal value replaces the earlier position: a, b, a leaves a at 2 and b at 1, two entries
    // for three values, hence false.
    return positions.size() == values.size();
}

VariantSet columnValueSet(const QAbstractItemModel* model, int column, int role)
{
    VariantSet set;
    const int rows = model->rowCount();
    for (int r = 0; r < rows; ++r) {
        const QVariant v = model->data(model->index(r, column), role);
        if (v.isValid())
            set.insert(VariantKey{v});
    }
    return set;
}

bool isCheckedValue(const QVariant& value)
{
    bool ok = false;
    const int state = value.toInt(&ok);
    // Bool true converts to 1, which is Qt::PartiallyChecked, and so does not count as checked.
    return ok && state == Qt::Checked;
}

QVariantList toVariantList(const VariantSet& set)
{
    QVariantList list;
    list.reserve(set.size());
    for (const VariantKey& k : set)
        list << k.value;
    return list;
}

} // namespace KSUI
