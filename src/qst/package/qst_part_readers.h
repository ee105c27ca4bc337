#pragma once

#include "qst/package/qst_reader.h"

#include <QColor>
#include <QFont>

namespace KS {

struct BorderSide;
class CConditionalFormula;
class CWorkbook;

// Reads a part's root element into an object through its readXml.
template <typename T> class CQstRootReader : public CQstPartParser<bool>
{
public:
    explicit CQstRootReader(T* target) : m_target(target) {}

protected:
    void startElement(CSAXElement& element, bool& collect) override
    {
        collect = element.isRoot;
        states.push_back(collect);
    }
    void endElement(CSAXElement& element) override
    {
        const bool root = !states.empty() && states.back();
        if (!states.empty())
            states.pop_back();
        if (root && m_target)
            m_target->readXml(element);
    }

private:
    T* m_target;
};

// "1fffffff" or text that is not hexadecimal give no colour after the comma.
BorderSide parseBorderSide(const QString& text);

using QstWorkbookReaderState = int;
using QstStylesReaderState = int;
using QstTablesReaderState = int;
using QstComponentsReaderState = int;
using QstContainersReaderState = int;

// "workbook.xml": the sheets and the defined names.
class CQstSAXWorkbookReader : public CQstPartParser<QstWorkbookReaderState>
{
public:
    explicit CQstSAXWorkbookReader(CQstReader* reader) : m_reader(reader) {}

protected:
    void startElement(CSAXElement& element, bool& collect) override;
    void endElement(CSAXElement& element) override;

private:
    void readSheets(const CSAXElement& element);
    void readDefinedNames(const CSAXElement& element);
    CQstReader* m_reader;
};

// "styles.xml": fonts, number formats, cell styles, differential styles, table styles.
class CQstSAXStylesReader : public CQstPartParser<QstStylesReaderState>
{
public:
    struct FontEntry
    {
        QFont font;
        QColor colour;
        int rotation = 0;
    };

    explicit CQstSAXStylesReader(CQstReader* reader);

protected:
    void startElement(CSAXElement& element, bool& collect) override;
    void endElement(CSAXElement& element) override;

private:
    void readFonts(const CSAXElement& element);
    void readFormat(const CSAXElement& element);
    void readCellStyle(const CSAXElement& element);
    void readDifferentialStyle(const CSAXElement& element);
    void readTableStyles(const CSAXElement& element);
    CQstReader* m_reader;
    std::vector<FontEntry> m_fonts;
};

// "tables.xml": comments, conditional-format lists and lock rules, which sheet
// cells name by index.
class CQstSAXTablesReader : public CQstPartParser<QstTablesReaderState>
{
public:
    explicit CQstSAXTablesReader(CQstReader* reader) : m_reader(reader) {}

protected:
    void startElement(CSAXElement& element, bool& collect) override;
    void endElement(CSAXElement& element) override;

    // A condition from "t", "op" and the operand children "f", "v", "f2", "v2".
    static std::unique_ptr<CConditionalFormula> readConditionalFormula(CWorkbook* workbook,
                                                                       const CSAXElement& element);

private:
    void readComment(const CSAXElement& element);
    void readConditionalFormatList(const CSAXElement& element);
    CQstReader* m_reader;
    int m_listCounter = 0;
};

// "components.xml": one component definition per child of each "components".
class CQstSAXComponentsReader : public CQstPartParser<QstComponentsReaderState>
{
public:
    explicit CQstSAXComponentsReader(CQstReader* reader) : m_reader(reader) {}

protected:
    void startElement(CSAXElement& element, bool& collect) override;
    void endElement(CSAXElement& element) override;

private:
    CQstReader* m_reader;
};

// "containers.xml": the patterns, handed to their sheets, and the multitab
// groups, handed to the document.
class CQstSAXContainersReader : public CQstPartParser<QstContainersReaderState>
{
public:
    explicit CQstSAXContainersReader(CQstReader* reader) : m_reader(reader) {}

    // Why a pattern or group name cannot name answers entries; empty when it can.
    static QString invalidContainerName(const QString& name, bool group);

protected:
    void startElement(CSAXElement& element, bool& collect) override;
    void endElement(CSAXElement& element) override;

private:
    CQstReader* m_reader;
};

} // namespace KS
