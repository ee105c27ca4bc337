#pragma once

namespace KS {

class CNumberFormat;

// What the pivot table writer asks of the package writer: the numFmtId that the
// styles part gave a number format, -1 when it gave none.
class INumberFormatWriter
{
public:
    virtual ~INumberFormatWriter() = default;
    virtual int numberFormatId(const CNumberFormat* format) const = 0;
};

} // namespace KS
