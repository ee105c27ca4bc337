#pragma once

#include "qst/package/qst_reader.h"
#include "sheet/value/value.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace KS {

class CQstMultitabGroup;
class CQstPatternBuilder;
class CQstSheet;
struct Cell;

// One record of a cell file of the answers part.
struct CellAnswer
{
    CValue value;
    QString formula;
    int media = -1;
    bool hasValue = false;
};

// The records of one cell file, by component index, in the order the
// component elements come (a repeated index is ignored).
struct ComponentAnswers
{
    int component = 0;
    int recordCount = 0;             // every record of the element
    std::vector<CellAnswer> records; // with values: the records kept
};

using AnswerList = std::vector<ComponentAnswers>;

// A cell file ("##root##.xml" or a pattern's file); without readValues only the
// record counts are kept. Records are streamed, never held as one tree: those
// past recordLimit (negative: none) are skipped, and with refuseOverLimit the
// first of them ends the parse.
class CSAXAnswersReader : public CQstPartParser<int>
{
public:
    CSAXAnswersReader(CQstReader* reader, bool readValues, int recordLimit = -1,
                      bool refuseOverLimit = false);
    const AnswerList& answers() const { return m_answers; }
    bool overLimit() const { return m_overLimit; }

protected:
    void startElement(CSAXElement& element, bool& collect) override;
    void endElement(CSAXElement& element) override;

private:
    CQstReader* m_reader;
    bool m_readValues;
    int m_recordLimit;
    bool m_refuseOverLimit;
    bool m_overLimit = false;
    AnswerList m_answers;
};

// The item names of a multitab group, in document order.
class CSAXMOItemsReader : public CQstPartParser<bool>
{
public:
    explicit CSAXMOItemsReader(QStringList* items) : m_items(items) {}

protected:
    void startElement(CSAXElement& element, bool& collect) override;
    void endElement(CSAXElement& element) override;

private:
    QStringList* m_items;
};

// A pattern's filter entry: the root's first child holds the filter.
class CSAXPatternFilterReader : public CQstPartParser<bool>
{
public:
    CSAXPatternFilterReader(CQstReader* reader, CQstPatternBuilder* pattern)
        : m_reader(reader), m_pattern(pattern)
    {
    }

protected:
    void startElement(CSAXElement& element, bool& collect) override;
    void endElement(CSAXElement& element) override;

private:
    CQstReader* m_reader;
    CQstPatternBuilder* m_pattern;
};

// "answers/##infos##.xml" as the client reads it back.
struct AnswersInfo
{
    int activeIndex = 0;
    QString comment;
    void loadFromXml(const CSAXElement& root);
};

// Reads the answers part on top of a freshly built questionnaire workbook;
// lives for one call of load.
class CQstAnswersLoader
{
public:
    explicit CQstAnswersLoader(CQstReader* reader) : m_reader(reader) {}

    // Entries whose names begin with "answers/", in package order: 0 or a load result.
    int load(const QStringList& entries);

    // Inserts the item sheets of the group before its templates and takes the
    // templates out of the tab order.
    void createMultitabItems(CQstMultitabGroup* group, const QStringList& names);
    // VORI.* calls over the group's templates span every item.
    void expandMultiSheetFormula(CQstMultitabGroup* group, const Cell& cell, const QStringList& names);

private:
    int resizePattern(const QString& entry, CQstPatternBuilder* pattern);
    int readPatternValues(const QString& entry, CQstPatternBuilder* pattern);
    int readRootValues();
    int readPatternFilter(const QString& entry, CQstPatternBuilder* pattern);
    int readInfos();
    // recordLimit as the reader takes it; a pattern file refuses records past it.
    int parseCells(const QString& entry, bool readValues, int recordLimit, const CQstPatternBuilder* pattern,
                   AnswerList& answers);
    void applyAnswer(const CellAnswer& answer, const Cell& cell);
    void expandAllInitialLines();
    QString basePath(const CQstSheet* sheet) const;

    CQstReader* m_reader;
    QStringList m_entries;
};

} // namespace KS
