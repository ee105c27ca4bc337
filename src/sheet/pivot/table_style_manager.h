#pragma once

#include <QString>
#include <vector>

namespace KS {

// The pivot and table styles of a workbook: the defaults and those read from files.
class CTableStyleManager
{
public:
    CTableStyleManager();

    // Drops every style and loads the defaults again.
    void reset();
    int styleCount() const { return int(m_names.size()); }

private:
    void loadDefaults();

    std::vector<QString> m_names;
};

} // namespace KS
