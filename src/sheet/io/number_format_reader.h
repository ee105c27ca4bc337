#pragma once

namespace KS {

class CNumberFormat;

// The number formats of a package being read, by numFmtId; pivot tables
// resolve their fields' formats through it while the package is read.
class INumberFormatReader
{
public:
    virtual ~INumberFormatReader() = default;
    // Null for a negative or unknown id; never adds a format.
    virtual CNumberFormat* numberFormat(int numFmtId) = 0;
};

} // namespace KS
