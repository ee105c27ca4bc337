/*
 * Builds the fixed table of page sizes and looks entries up by index or by list position, which
 * agree because entries are appended in index order.
 */
#include "ui/sheetview/print/print_settings.h"

namespace KS {

PrintSettings::PrintSettings()
{
    struct Size
    {
        const char* name;
        double width;
        double height;
    };
    static const Size sizes[] = {
        {"Custom", 21.0, 29.7}, {"A3", 29.7, 42.0}, {"A4", 21.0, 29.7},     {"A5", 14.8, 21.0},
        {"A6", 10.5, 14.8},     {"B4", 25.0, 35.3}, {"B5", 17.6, 25.0},     {"B6", 12.5, 17.6},
        {"C5", 16.2, 22.9},     {"C6", 11.4, 16.2}, {"DL Env", 11.0, 22.0}, {"Legal", 21.6, 35.6},
        {"Letter", 21.6, 27.9},
    };
    // The bound must equal the number of rows in sizes.
    for (int i = 0; i < 13; ++i) {
        PageSizeEntry entry;
        entry.index = i;
        entry.name = QLatin1String(sizes[i].name);
        // The Custom entry and any unknown index start at A4's size.
        entry.width = (i >= 1 && i <= 12) ? sizes[i].width : 21.0;
        entry.height = (i >= 1 && i <= 12) ? sizes[i].height : 29.7;
        pageSizes.append(entry);
    }
    // A4 is the starting choice.
    pageSizeEntry = pageSizes[2];
}

PageSizeEntry PrintSettings::pageSize(int index) const
{
    for (const PageSizeEntry& entry : pageSizes) {
        if (entry.index == index)
            return entry;
    }
    // An unknown index gets an unnamed entry with the default 21.0 by 29.7.
    PageSizeEntry none;
    none.index = index;
    return none;
}

// A position outside the list, such as -1 from an empty combo box, keeps the previous choice.
void PrintSettings::setPageSize(int position)
{
    if (position >= 0 && position < pageSizes.size())
        pageSizeEntry = pageSizes[position];
}

} // namespace KS
