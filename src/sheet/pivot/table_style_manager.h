#pragma once

#include <QString>
#include <vector>

namespace KS {

class CSAXElement;
class CDifferentialStyle;

// The pivot and table styles of a workbook: the defaults and those read from files.
class CTableStyleManager
{
public:
    CTableStyleManager();

    // Drops every style and loads the defaults again.
    void reset();
    int styleCount() const { return int(m_names.size()); }
    // Reads a "tableStyle" element of a file and keeps it; false with a reason
    // when it is not taken.
    bool readTableStyle(const CSAXElement& element, const std::vector<CDifferentialStyle>& dxfs,
                        QString& error);

private:
    void loadDefaults();

    std::vector<QString> m_names;
};

} // namespace KS
