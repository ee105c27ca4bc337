#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <map>
#include <memory>
#include <vector>

class QIODevice;
class QuaZip;

namespace KS {

class CQst;
class CQstComponentDefinition;
class CQstPatternBuilder;
class CQstSheet;

// Writes a whole package: the kept definition entries, then a fresh answers
// part from the current state of the questionnaire workbook. Made for one save.
class CQstAnswersWriter
{
public:
    explicit CQstAnswersWriter(CQst* document);
    ~CQstAnswersWriter();
    CQstAnswersWriter(const CQstAnswersWriter&) = delete;
    CQstAnswersWriter& operator=(const CQstAnswersWriter&) = delete;

    // Save results: 0 ok, 1 cannot write, 2 an entry cannot be written.
    int saveFile(const QString& path, bool draft);
    int save(QIODevice* device, bool draft);

    // One cell of the answers: its sheet index orders cells of one item.
    struct AnswerCell
    {
        CQstSheet* sheet = nullptr;
        int sheetIndex = 0;
        quint32 address = 0;
        const CQstComponentDefinition* component = nullptr;
    };
    // The cells of one multitab item (or of the sheets outside groups).
    struct Item
    {
        QString name;
        int firstSheet = 0;
        std::vector<AnswerCell> rootCells;
        // Patterns in sheet order, each with its cells.
        std::vector<std::pair<CQstPatternBuilder*, std::vector<AnswerCell>>> patterns;
    };
    struct Group
    {
        QString name;
        std::vector<Item> items;
        std::vector<const Item*> itemsInSheetOrder; // numbered in this order
    };

private:
    // One entry of the answers part, named before anything is written.
    struct PlannedEntry
    {
        enum Kind
        {
            Infos,
            Media,
            Cells,
            Filter,
            Items,
            View
        };
        QString name;
        Kind kind = Infos;
        int index = 0;                // media number, sheet index, or pattern slot (-1: the root cells)
        const Group* group = nullptr; // Items
        const Item* item = nullptr;   // Cells and Filter
    };

    int collect();
    void planEntries();
    QString refusedPlan() const;
    int writePlanned(const PlannedEntry& entry, bool draft);
    int writeInfos(const QString& entryName, bool draft);
    int writeItems(const QString& entryName, const Group& group);
    int writePatternFilter(const QString& entryName, const CQstPatternBuilder* pattern);
    int writeCellFile(const QString& entryName, std::vector<AnswerCell> cells);
    int writeSheetView(const QString& entryName, CQstSheet* sheet);
    int writeEntry(const QString& entryName, const QByteArray& bytes);

    CQst* m_document;
    std::vector<PlannedEntry> m_plan;
    std::unique_ptr<QuaZip> m_zip;
    std::vector<Group> m_groups;
    QHash<const CQstComponentDefinition*, int> m_componentNumbers;
    QHash<QByteArray, int> m_medias;
    std::vector<const QByteArray*> m_mediaOrder;
    qint64 m_written = 0;
};

} // namespace KS
