#pragma once

#include "model/publication/ks_publication.h"
#include "model/reply/answer_list.h"

#include <QAbstractTableModel>
#include <QBitArray>
#include <QPointer>
#include <QVariant>

#include <vector>

namespace KS {

// Where the replies of one entity stand, derived from its records.
enum ReplyState
{
    NotAnswered = 0,
    WaitingReply = 1,
    ValidatedReply = 2,
    InvalidatedReply = 3,
    ReplyAfterValidation = 4
};
} // namespace KS

namespace KSUI {

// The replies of one publication, one row per entity: the selection check, the
// validation status, the last integration, answer and follow-up, then one
// column per axis column of the list.
class RepliesTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    static constexpr int FixedColumns = 5;
    static constexpr int EmphasisRole = Qt::UserRole;
    static constexpr int SortRole = Qt::UserRole + 1;
    static constexpr int CursorRole = Qt::UserRole + 2;
    static constexpr int FilterRole = Qt::UserRole + 3;

    explicit RepliesTableModel(QObject* parent = nullptr);

    // Every text the status column may show, and whether the warning icon is
    // drawn before it (a reply received after the validated one).
    struct StatusText
    {
        QString text;
        bool warning = false;
    };
    static std::vector<StatusText> statusTexts();

    void setAnswers(KS::CKsPublication* publication, const KS::CKsAnswerList& list);
    void setAnswers(KS::CKsPublication* publication, KS::CKsAnswerList&& list);

    KS::CKsPublication* publication() const { return m_publication; }
    const std::vector<KS::ReplyRecord>& records() const { return m_records; }
    const std::vector<KS::ReplyEntity>& entities() const { return m_entities; }
    const std::vector<KS::ReplyAxisColumn>& columns() const { return m_columns; }
    bool isChecked(int row) const { return row >= 0 && row < m_checked.size() && m_checked.testBit(row); }
    KS::ReplyState rowState(int row) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

signals:
    void oneSelected();

private:
    // What a row shows is derived from its entity alone, which never changes
    // between two resets: it is worked out once per reset.
    struct RowFacts
    {
        int reference = -1; // record index in the entity, -1: none
        int latest = -1;
        qint8 aggregate = 0;
        KS::ReplyState state = KS::NotAnswered;
        QDateTime integration;
        QDateTime followUp;
    };
    static RowFacts factsOf(const KS::ReplyEntity& entity);
    const KS::ReplyRecord* referenceRecord(int row) const;
    QVariant axisData(int row, int axis, int role) const;
    QVariant axisSortKey(int row, int axis) const;

    // Per axis column, from its type name: how it sorts and aligns.
    struct AxisFacts
    {
        int kind = 0; // 0 text, 1 number, 2 date-time
        int alignment = 0;
    };

    QPointer<KS::CKsPublication> m_publication;
    std::vector<KS::ReplyRecord> m_records;
    std::vector<KS::ReplyEntity> m_entities;
    std::vector<KS::ReplyAxisColumn> m_columns;
    QBitArray m_checked;
    std::vector<RowFacts> m_facts;
    std::vector<AxisFacts> m_axisFacts;
    // The reference record's axis texts, column by column (invalid: the record
    // holds no such value): the header reads whole columns at every reset.
    std::vector<std::vector<QVariant>> m_axisTexts;
    // Sort keys of the typed axis columns, parsed on the first sort by the column.
    mutable std::vector<std::vector<QVariant>> m_sortKeys;
};

} // namespace KSUI
