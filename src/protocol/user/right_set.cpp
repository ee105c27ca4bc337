/*
 * Converts between a text of zeros and ones and an array of flags, reading the text from its right
 * end.
 */
#include "protocol/user/right_set.h"

#include <stdexcept>

namespace KS {

CRightSet::CRightSet(const QString& text)
{
    m_flags.fill(0);
    const QString trimmed = text.trimmed();
    // Over-long text leaves every flag clear; shorter text is padded on the left, so "110" sets
    // flags 1 and 2.
    if (trimmed.size() > size)
        return;
    const QString padded = QString(size - trimmed.size(), QLatin1Char('0')) + trimmed;
    for (int i = 0; i < size; ++i)
        m_flags[size_t(i)] = padded.at(size - 1 - i) != QLatin1Char('0') ? 1 : 0;
}

bool CRightSet::at(int index) const
{
    if (index < 0 || index >= size)
        throw std::out_of_range("array::at");
    return m_flags[size_t(index)] != 0;
}

QString CRightSet::toString() const
{
    QString text(size, QLatin1Char('0'));
    for (int i = 0; i < size; ++i) {
        if (m_flags[size_t(i)])
            text[size - 1 - i] = QLatin1Char('1');
    }
    return text;
}

} // namespace KS
