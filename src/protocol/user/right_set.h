#pragma once

#include <QString>

#include <array>

namespace KS {

// 128 one-byte right flags; in its text form the last character is flag 0.
class CRightSet
{
public:
    static constexpr int size = 128;

    CRightSet() { m_flags.fill(0); }
    explicit CRightSet(const QString& text);

    // Throws std::out_of_range for an index of 128 or more.
    bool at(int index) const;
    QString toString() const;

    bool operator==(const CRightSet& other) const { return m_flags == other.m_flags; }

private:
    std::array<quint8, size> m_flags;
};

} // namespace KS
