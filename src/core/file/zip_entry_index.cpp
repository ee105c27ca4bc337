#include "core/file/zip_entry_index.h"

#include <quazip/quazip.h>

namespace KS {

namespace {
thread_local const CZipEntryIndex* t_currentZipIndex = nullptr;
}

CZipEntryIndex::CZipEntryIndex(QuaZip* zip) : m_zip(zip)
{
    if (!zip)
        return;
    int count = 0;
    for (bool more = zip->goToFirstFile(); more && count < kMaxEntries; more = zip->goToNextFile(), ++count) {
        unz64_file_pos position;
        if (unzGetFilePos64(zip->getUnzFile(), &position) != UNZ_OK)
            break;
        const QString name = zip->getCurrentFileName();
        // The first of two entries of one name wins, as a search would find it.
        if (!m_positions.contains(name)) {
            m_positions.insert(name, position);
            m_names << name;
        }
    }
    // Back on an entry: the zip only opens its current file.
    zip->goToFirstFile();
}

bool CZipEntryIndex::select(const QString& name) const
{
    const auto found = m_positions.constFind(name);
    if (found == m_positions.constEnd())
        return false;
    unz64_file_pos position = *found;
    return unzGoToFilePos64(m_zip->getUnzFile(), &position) == UNZ_OK;
}

const CZipEntryIndex* CZipEntryIndex::current(const QuaZip* zip)
{
    return t_currentZipIndex && t_currentZipIndex->m_zip == zip ? t_currentZipIndex : nullptr;
}

CZipEntryIndexScope::CZipEntryIndexScope(const CZipEntryIndex* index) : m_previous(t_currentZipIndex)
{
    t_currentZipIndex = index;
}

CZipEntryIndexScope::~CZipEntryIndexScope()
{
    t_currentZipIndex = m_previous;
}

bool selectZipEntry(QuaZip* zip, const QString& name)
{
    if (!zip || name.isEmpty())
        return false;
    if (const CZipEntryIndex* index = CZipEntryIndex::current(zip))
        return index->select(name);
    return zip->setCurrentFile(name);
}

} // namespace KS
