#pragma once

#include <QDateTime>
#include <QString>
#include <QVector>
#include <QtGlobal>

#include <vector>

namespace KS {

class CSAXElement;
class CXmlWriter;

// Roles of a kernel column in its row.
enum KernelUsage : int
{
    UsageEmail = 1,
    UsageKey = 2,
    UsageSecondKey = 4,
    UsageGroup = 8
};

// One typed cell of a kernel ("V").
struct KernelValue
{
    QString display; // shown text; never written
    QString raw;
    QString type;
    QString column;
    int usage = 0;
    bool isNull = false;

    void readValue(const CSAXElement& element);
    void writeValue(CXmlWriter& writer) const;

    // Equal when every field but the display is equal; the hash is for hashing only.
    bool operator==(const KernelValue& other) const;
    bool operator!=(const KernelValue& other) const { return !(*this == other); }
    // By column, then usage.
    bool operator<(const KernelValue& other) const;
};

uint qHash(const KernelValue& value, uint seed = 0);

// One row of a kernel ("VS").
struct KernelValueSet
{
    std::vector<KernelValue> values;
    bool selected = false;
    QString email; // the recipient chosen for the row; written only

    void readRow(const CSAXElement& element);
    void writeRow(CXmlWriter& writer) const;

    bool operator==(const KernelValueSet& other) const { return values == other.values; }
    bool operator!=(const KernelValueSet& other) const { return !(*this == other); }
};

uint rowHash(const KernelValueSet& row);
inline uint qHash(const KernelValueSet& row, uint seed = 0)
{
    return rowHash(row) ^ seed;
}

// A row of a follow-up list.
struct FollowUpValueSet : KernelValueSet
{
    qint8 ValidationStatus = 0;
    bool HasAnswers = false;
    bool extra = false;
    QDateTime LCST;
};

// Reads the rows of a "Kernel" element; rows after the first (the header row) are sorted by key.
void readKernel(std::vector<KernelValueSet>& rows, const CSAXElement& element);
// Reads the "VS" children of a "List" element, in document order.
void readFollowUpList(std::vector<FollowUpValueSet>& rows, const CSAXElement& element);
void reorderValues(KernelValueSet& row, bool grouped);
QString rowEmail(const KernelValueSet& row);
KernelValueSet filteredRow(const KernelValueSet& row, int mask);
// The row's key values, in order, against the texts; a mismatch on a value that is also
// the e-mail is tolerated when asked. Texts shorter than the keys never match.
bool matchesKeys(const KernelValueSet& row, const QStringList& texts, bool tolerateEmail);

} // namespace KS
