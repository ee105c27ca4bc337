#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <quazip/unzip.h>

class QuaZip;

namespace KS {

// Where each entry of an open zip starts, read from its central directory
// once: selecting a part then costs one seek, never a new walk of a directory
// that a damaged or hostile file may make slow to walk.
class CZipEntryIndex
{
public:
    // Walks the directory of an open zip (at most kMaxEntries entries).
    explicit CZipEntryIndex(QuaZip* zip);

    QuaZip* zip() const { return m_zip; }
    bool contains(const QString& name) const { return m_positions.contains(name); }
    // Makes the entry the zip's current file; false when it is not there.
    bool select(const QString& name) const;
    // Names in directory order.
    const QStringList& names() const { return m_names; }

    static constexpr int kMaxEntries = 100000;

    // The index made current on this thread for a zip, else null.
    static const CZipEntryIndex* current(const QuaZip* zip);

private:
    friend class CZipEntryIndexScope;
    QuaZip* m_zip;
    QHash<QString, unz64_file_pos> m_positions;
    QStringList m_names;
};

// Makes an index the current one of this thread for its lifetime.
class CZipEntryIndexScope
{
public:
    explicit CZipEntryIndexScope(const CZipEntryIndex* index);
    ~CZipEntryIndexScope();
    CZipEntryIndexScope(const CZipEntryIndexScope&) = delete;
    CZipEntryIndexScope& operator=(const CZipEntryIndexScope&) = delete;

private:
    const CZipEntryIndex* m_previous;
};

// Selects an entry through the current index of that zip when there is one,
// else by the zip's own search.
bool selectZipEntry(QuaZip* zip, const QString& name);

} // namespace KS
