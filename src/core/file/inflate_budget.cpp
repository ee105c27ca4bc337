#include "core/file/inflate_budget.h"

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

namespace KS {

namespace {
thread_local CInflateBudget* t_current = nullptr;
}

bool CInflateBudget::consume(qint64 partBytesSoFar, qint64 bytes)
{
    if (m_exceeded)
        return false;
    m_total += bytes;
    if (partBytesSoFar + bytes > m_partLimit || m_total > m_totalLimit) {
        m_exceeded = true;
        m_exceededPart = m_currentPart;
        return false;
    }
    return true;
}

void CInflateBudget::limitToPackage(qint64 packageBytes)
{
    if (packageBytes > m_totalLimit / kPackageRatio)
        return;
    m_totalLimit = qMin(m_totalLimit, qMax(kMinPackageLimit, qMax<qint64>(packageBytes, 0) * kPackageRatio));
}

CInflateBudget* CInflateBudget::current()
{
    return t_current;
}

CInflateBudgetScope::CInflateBudgetScope(CInflateBudget* budget) : m_previous(t_current)
{
    t_current = budget;
}

CInflateBudgetScope::~CInflateBudgetScope()
{
    t_current = m_previous;
}

CBoundedZipEntry::CBoundedZipEntry(QuaZip* zip, CInflateBudget* budget)
    : m_file(new QuaZipFile(zip)), m_budget(budget)
{
}

CBoundedZipEntry::~CBoundedZipEntry()
{
    if (m_file->isOpen())
        m_file->close();
    delete m_file;
}

bool CBoundedZipEntry::openEntry(const QString& name)
{
    if (!m_file->open(QIODevice::ReadOnly) || m_file->getZipError() != UNZ_OK)
        return false;
    if (m_budget)
        m_budget->setCurrentPart(name);
    m_read = 0;
    return open(QIODevice::ReadOnly);
}

qint64 CBoundedZipEntry::readData(char* data, qint64 maxSize)
{
    if (m_overBudget)
        return -1;
    const qint64 got = m_file->read(data, maxSize);
    if (got < 0 || m_file->getZipError() != UNZ_OK)
        return -1;
    if (got == 0)
        return m_file->atEnd() ? -1 : 0;
    if (m_budget && !m_budget->consume(m_read, got)) {
        m_overBudget = true;
        return -1;
    }
    m_read += got;
    return got;
}

} // namespace KS
