#pragma once

#include "sheet/style/differential_style.h"

#include <QHash>
#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace KS {

class CSAXElement;
class CXmlWriter;

// The areas of a table a table style formats; alphabetical, as the file names them.
enum TableStyleElementType : int
{
    BlankRow = 0,
    FirstColumn,
    FirstColumnStripe,
    FirstColumnSubheading,
    FirstHeaderCell,
    FirstRowStripe,
    FirstRowSubheading,
    FirstSubtotalColumn,
    FirstSubtotalRow,
    FirstTotalCell,
    HeaderRow,
    LastColumn,
    LastHeaderCell,
    LastTotalCell,
    PageFieldLabels,
    PageFieldValues,
    SecondColumnStripe,
    SecondColumnSubheading,
    SecondRowStripe,
    SecondRowSubheading,
    SecondSubtotalColumn,
    SecondSubtotalRow,
    ThirdColumnSubheading,
    ThirdRowSubheading,
    ThirdSubtotalColumn,
    ThirdSubtotalRow,
    TotalRow,
    WholeTable,
    TableStyleElementCount
};

// The name of an element type; empty outside the range.
QString tableStyleElementName(int type);
// The element type of a name (exact match), -1 when it names none.
int tableStyleElementType(const QString& name);

// One table style: a differential format per element type, null where unset.
struct TableStyle
{
    void setElement(int type, std::unique_ptr<CDifferentialStyle> style);
    const CDifferentialStyle* element(int type) const
    {
        return type >= 0 && type < TableStyleElementCount ? elements[size_t(type)].get() : nullptr;
    }

    QString name;
    std::array<std::unique_ptr<CDifferentialStyle>, TableStyleElementCount> elements;
    bool builtIn = false;
};

// The table styles of a workbook: the built-in pivot styles, then those of the
// loaded file, in load order. Names need not be unique: lookups take the first.
class CTableStyleManager
{
public:
    CTableStyleManager();
    ~CTableStyleManager();
    CTableStyleManager(const CTableStyleManager&) = delete;
    CTableStyleManager& operator=(const CTableStyleManager&) = delete;

    // Drops every style and loads the built-in ones again.
    void reset() { loadDefaultStyles(); }
    void loadDefaultStyles();
    void setStylesFromElement(const CSAXElement& element);
    void loadFromXml(const CSAXElement& root) { setStylesFromElement(root); }
    static std::unique_ptr<TableStyle> readDefaultTableStyle(const CSAXElement& element);
    // A "tableStyle" element of a file, its elements taken from the file's dxfs.
    static std::unique_ptr<TableStyle> readTableStyle(const CSAXElement& element,
                                                      const std::vector<CDifferentialStyle>& dxfs);
    void appendTableStyle(std::unique_ptr<TableStyle> style);
    // Reads a file's style and appends it; always taken (unknown elements are skipped).
    bool readTableStyle(const CSAXElement& element, const std::vector<CDifferentialStyle>& dxfs,
                        QString& error);

    const TableStyle* findStyle(const QString& name) const;
    const TableStyle* styleAt(int index) const;
    int styleCount() const { return int(m_styles.size()); }
    int customStyleCount() const;

    // dxfId: the index the writer gave a differential format, -1 when none.
    static void writeTableStyle(const TableStyle& style, CXmlWriter& writer,
                                const std::function<int(const CDifferentialStyle&)>& dxfId);
    static void writeDefaultTableStyle(const TableStyle& style, CXmlWriter& writer);
    void saveToFile(const QString& path) const;

private:
    std::vector<std::shared_ptr<const TableStyle>> m_styles;
};

} // namespace KS
