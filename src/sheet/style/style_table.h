#pragma once

#include "sheet/style/cell_style.h"

#include <QVector>
#include <vector>

namespace KS {

class CDifferentialStyle;

// Intern table of cell styles: equal records are stored once and never move
// or change, so cells keep plain pointers to them until the table is cleared.
class CStyleTable
{
public:
    CStyleTable();
    ~CStyleTable();
    CStyleTable(const CStyleTable&) = delete;
    CStyleTable& operator=(const CStyleTable&) = delete;

    // The stored record equal to `record`, stored as a copy when there is none.
    const CellStyle* intern(const CellStyle& record);
    const CellStyle* find(const CellStyle& record) const;
    void grow();

    // Lays the differential format over `base` for the parts still in `wanted`
    // and removes the parts it applied from `wanted`.
    const CellStyle* deriveWithDifferentialStyle(const CellStyle& base, const CDifferentialStyle& dxf,
                                                 quint32& wanted);
    const CellStyle* deriveWithFillColor(const CellStyle& base, const QColor& colour, quint32& wanted);

    // Deletes every record; pointers to them become invalid. The size stays.
    void clear();

    quint32 bucketCount() const { return m_bucketCount; }
    quint32 entryCount() const { return m_entryCount; }
    // The records of one bucket from the head of its chain.
    QVector<const CellStyle*> chain(quint32 bucket) const;

private:
    struct Node
    {
        Node* next;
        CellStyle record;
        quint32 hash;
    };

    Node* findNode(const CellStyle& record, quint32 hash) const;
    void deleteNodes();

    std::vector<Node*> m_buckets;
    quint32 m_bucketCount = 0;
    quint32 m_entryCount = 0;
    int m_primeIndex = 7;
};

} // namespace KS
