#pragma once

#include <QIODevice>
#include <QString>

class QuaZip;
class QuaZipFile;

namespace KS {

// Counts the bytes inflated from one zip package, part by part, against two
// limits. The counts come from the bytes actually read, never from the sizes a
// zip header claims, so a forged header cannot slip past them.
class CInflateBudget
{
public:
    static constexpr qint64 kDefaultPartLimit = qint64(1) << 30;  // 1 GiB
    static constexpr qint64 kDefaultTotalLimit = qint64(1) << 32; // 4 GiB

    explicit CInflateBudget(qint64 partLimit = kDefaultPartLimit, qint64 totalLimit = kDefaultTotalLimit)
        : m_partLimit(partLimit), m_totalLimit(totalLimit)
    {
    }

    // A package may inflate to kPackageRatio times its own size, a small one to
    // kMinPackageLimit: real documents compress far less than a bomb does, and
    // a bomb must not be read to its end before a fixed limit stops it.
    static constexpr qint64 kPackageRatio = 100;
    static constexpr qint64 kMinPackageLimit = qint64(16) << 20; // 16 MiB
    // Lowers the total limit to what a package of that many bytes may inflate
    // to (an unknown size, 0 or less, gives the smallest limit).
    void limitToPackage(qint64 packageBytes);

    // Adds bytes read from the current part; false once a limit is passed.
    bool consume(qint64 partBytesSoFar, qint64 bytes);
    bool exceeded() const { return m_exceeded; }
    qint64 total() const { return m_total; }
    qint64 partLimit() const { return m_partLimit; }
    qint64 totalLimit() const { return m_totalLimit; }
    // Name of the part that passed a limit.
    const QString& exceededPart() const { return m_exceededPart; }
    void setCurrentPart(const QString& name) { m_currentPart = name; }

    // The budget the zip readers of this thread count against; null when none.
    static CInflateBudget* current();

private:
    friend class CInflateBudgetScope;
    qint64 m_partLimit;
    qint64 m_totalLimit;
    qint64 m_total = 0;
    bool m_exceeded = false;
    QString m_currentPart;
    QString m_exceededPart;
};

// Makes a budget the current one of this thread for its lifetime.
class CInflateBudgetScope
{
public:
    explicit CInflateBudgetScope(CInflateBudget* budget);
    ~CInflateBudgetScope();
    CInflateBudgetScope(const CInflateBudgetScope&) = delete;
    CInflateBudgetScope& operator=(const CInflateBudgetScope&) = delete;

private:
    CInflateBudget* m_previous;
};

// A read-only device over the current entry of a zip that counts what it
// inflates against a budget (none: no limit) and fails once the budget is spent.
class CBoundedZipEntry : public QIODevice
{
public:
    CBoundedZipEntry(QuaZip* zip, CInflateBudget* budget);
    ~CBoundedZipEntry() override;

    // Opens the zip's current entry; false when it cannot be opened.
    bool openEntry(const QString& name);
    bool isSequential() const override { return true; }
    bool overBudget() const { return m_overBudget; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QuaZipFile* m_file;
    CInflateBudget* m_budget;
    qint64 m_read = 0;
    bool m_overBudget = false;
};

} // namespace KS
