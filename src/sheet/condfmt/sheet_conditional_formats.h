#pragma once

namespace KS {

class CSheet;

// A sheet's conditional formatting: its blocks of ranges and rules.
class CSheetConditionalFormats
{
public:
    explicit CSheetConditionalFormats(CSheet* sheet) : m_sheet(sheet) {}
    virtual ~CSheetConditionalFormats();
    CSheetConditionalFormats(const CSheetConditionalFormats&) = delete;
    CSheetConditionalFormats& operator=(const CSheetConditionalFormats&) = delete;

    CSheet* sheet() const { return m_sheet; }
    // Removes every block.
    virtual void clear();
    // Replaces the blocks by copies of the source's and indexes the cells again.
    virtual void copyFrom(const CSheetConditionalFormats& source);

private:
    CSheet* m_sheet;
};

} // namespace KS
