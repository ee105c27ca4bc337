/*
 * Turns a publication's answer list into table rows: a check box, four status and date columns,
 * then one column for each axis column. setAnswers works out the row states, dates and axis texts
 * under a model reset, so data() mostly looks values up. Sort keys of number and date columns are
 * parsed later, on the first sort, and kept until the next reset. The fact, text and key vectors
 * run parallel to the entities and axis columns, and the private helpers index them unchecked, so
 * they must be rebuilt together and data() must check the index first.
 */
#include "pages/replies/replies_table_model.h"

#include "model/publication/ks_publication.h"
#include "pages/page_common.h"
#include "protocol/commands/answer_status.h"

#include <QBrush>
#include <QColor>
#include <QIcon>
#include <QLocale>

namespace KSUI {

namespace {

constexpr int kCentred = Qt::AlignHCenter | Qt::AlignVCenter;

const KS::ReplyRecord& noRecord()
{
    // Stands in for an entity without a suitable record. It is static, so the pointers and
    // references handed out stay valid after the return.
    static const KS::ReplyRecord record;
    return record;
}

QString stateText(KS::ReplyState state)
{
    // The filter values; "Not Answered" is capitalised like the other tables' headers.
    if (state == KS::NotAnswered)
        return RepliesTableModel::tr("Not Answered");
    return KS::answerStatusText(int(state));
}

QColor stateColour(KS::ReplyState state)
{
    switch (state) {
    case KS::NotAnswered:
        return QColor(QStringLiteral("#BEBEa9a9a9BE"));
    case KS::WaitingReply:
        return QColor(QStringLiteral("#f4b183"));
    case KS::InvalidatedReply:
        return QColor(QStringLiteral("#c00000"));
    // Both validated states leave the switch for the green below. A reply after validation is told
    // apart by the warning icon in data(), not by its colour.
    case KS::ValidatedReply:
    case KS::ReplyAfterValidation:
        break;
    }
    return QColor(QStringLiteral("#a9d18e"));
}

enum class AxisKind
{
    Text,
    Number,
    DateTime
};

// Matches the type name exactly; a name that is neither the date type nor in the number list sorts
// as text.
AxisKind axisKind(const QString& type)
{
    if (type == QLatin1String("System.DateTime"))
        return AxisKind::DateTime;
    static const QStringList numbers{QStringLiteral("System.Int16"),  QStringLiteral("System.Int32"),
                                     QStringLiteral("System.Int64"),  QStringLiteral("System.Decimal"),
                                     QStringLiteral("System.Double"), QStringLiteral("System.Single"),
                                     QStringLiteral("System.Byte")};
    return numbers.contains(type) ? AxisKind::Number : AxisKind::Text;
}

// Chosen apart from the sort kind: System.Decimal sorts as a number yet is centred, while
// System.Int32 is right-aligned.
int axisAlignment(const QString& type)
{
    if (type == QLatin1String("System.DateTime") || type == QLatin1String("System.Int32") ||
        type == QLatin1String("System.Int64"))
        return Qt::AlignRight | Qt::AlignVCenter;
    if (type == QLatin1String("System.String"))
        return Qt::AlignLeft | Qt::AlignVCenter;
    return kCentred;
}

// Numbers sort as numbers: the list wrote decimals with the system locale.
// What does not read as a number sorts after every number.
QVariant numberKey(const QString& text)
{
    // Three readings are tried in turn. Where the system writes a decimal comma, "42" is settled
    // as a whole number and "12,5" by the system locale; the C locale is the last resort for a
    // decimal point.
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return QVariant();
    bool ok = false;
    const qlonglong whole = trimmed.toLongLong(&ok);
    // Whole numbers are returned as double too, so that the valid keys of a column share one type.
    // Above 2^53, neighbouring integers can get the same key.
    if (ok)
        return double(whole);
    const double value = QLocale::system().toDouble(trimmed, &ok);
    if (ok)
        return value;
    const double plain = QLocale::c().toDouble(trimmed, &ok);
    return ok ? QVariant(plain) : QVariant();
}

} // namespace

RepliesTableModel::RepliesTableModel(QObject* parent) : QAbstractTableModel(parent) {}

std::vector<RepliesTableModel::StatusText> RepliesTableModel::statusTexts()
{
    // As data() shows them: unanswered, then the aggregate validation statuses;
    // only a validated entity can have a later reply.
    return {{tr("Not answered"), false},
            {KS::validationStatusText(0), false},
            {KS::validationStatusText(1), true},
            {KS::validationStatusText(2), false}};
}

RepliesTableModel::RowFacts RepliesTableModel::factsOf(const KS::ReplyEntity& entity)
{
    RowFacts facts;
    const std::vector<KS::ReplyRecord>& records = entity.records;
    facts.latest = KS::latestReplyIndex(entity);
    facts.reference = KS::referenceReplyIndex(entity);
    facts.aggregate = KS::entityValidationStatus(entity);
    // Index -1 falls back to the default record, so the tests below can read either record without
    // asking whether it exists.
    const KS::ReplyRecord& reference = facts.reference < 0 ? noRecord() : records[size_t(facts.reference)];
    const KS::ReplyRecord& latest = facts.latest < 0 ? noRecord() : records[size_t(facts.latest)];
    // The aggregate decides first, the dates only refine it. With aggregate 1, a reference sent on
    // 3 May and a latest record sent on 5 May with validationStatus 0 give ReplyAfterValidation;
    // an equal date or a non-zero status gives ValidatedReply.
    if (facts.aggregate == 2)
        facts.state = KS::InvalidatedReply;
    else if (facts.aggregate == 1)
        facts.state = latest.validationStatus != 0 || latest.answerSentDate == reference.answerSentDate
                          ? KS::ValidatedReply
                          : KS::ReplyAfterValidation;
    else
        facts.state = reference.answerId > 0 ? KS::WaitingReply : KS::NotAnswered;
    facts.integration = KS::lastIntegrationDate(entity);
    facts.followUp = KS::lastFollowUpDate(entity.conversation);
    return facts;
}

void RepliesTableModel::setAnswers(KS::CKsPublication* publication, const KS::CKsAnswerList& list)
{
    // Copies the list and hands the temporary to the overload below, so the caller's list stays
    // intact and the filling is written once.
    setAnswers(publication, KS::CKsAnswerList(list));
}

void RepliesTableModel::setAnswers(KS::CKsPublication* publication, KS::CKsAnswerList&& list)
{
    // Views must not read the model until endResetModel: in between, the vectors have differing
    // sizes.
    beginResetModel();
    m_publication = publication;
    m_records = std::move(list.records);
    m_entities = std::move(list.entities);
    m_columns = std::move(list.axisColumns);
    // Checks belong to row numbers, which mean nothing after a new list, so each reset starts with
    // no row checked.
    m_checked = QBitArray(int(m_entities.size()), false);
    // Has to be filled before the axis texts, because referenceRecord() reads the record index
    // from here.
    m_facts.clear();
    m_facts.reserve(m_entities.size());
    for (const KS::ReplyEntity& entity : m_entities)
        m_facts.push_back(factsOf(entity));
    m_axisFacts.clear();
    for (const KS::ReplyAxisColumn& c : m_columns)
        m_axisFacts.push_back({int(axisKind(c.type)), axisAlignment(c.type)});
    // An empty inner vector means "not parsed yet"; axisSortKey() tests for that. Dropping the old
    // keys here keeps them from outliving their rows.
    m_sortKeys.assign(m_columns.size(), std::vector<QVariant>());
    m_axisTexts.assign(m_columns.size(), std::vector<QVariant>(m_entities.size()));
    // Copies by position, up to the shorter of the two lists. With three axis columns and a record
    // of two values, the third cell keeps its invalid QVariant.
    for (int r = 0; r < int(m_entities.size()); ++r) {
        const std::vector<KS::ReplyAxisValue>& values = referenceRecord(r)->axisValues;
        for (size_t k = 0; k < values.size() && k < m_columns.size(); ++k)
            m_axisTexts[k][size_t(r)] = values[k].text;
    }
    endResetModel();
}

KS::ReplyState RepliesTableModel::rowState(int row) const
{
    // Unlike the private helpers, this accepts any row number and answers NotAnswered outside the
    // table.
    return row >= 0 && row < int(m_facts.size()) ? m_facts[size_t(row)].state : KS::NotAnswered;
}

const KS::ReplyRecord* RepliesTableModel::referenceRecord(int row) const
{
    // The row must be in range. The result is not null, but it points into m_entities and lasts
    // only until the next reset.
    const int index = m_facts[size_t(row)].reference;
    return index < 0 ? &noRecord() : &m_entities[size_t(row)].records[size_t(index)];
}

int RepliesTableModel::rowCount(const QModelIndex& parent) const
{
    // The table is flat: a valid parent is a cell, and cells have no children.
    return parent.isValid() ? 0 : int(m_entities.size());
}

int RepliesTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : FixedColumns + int(m_columns.size());
}

QVariant RepliesTableModel::axisSortKey(int row, int axis) const
{
    const auto kind = AxisKind(m_axisFacts[size_t(axis)].kind);
    if (kind == AxisKind::Text)
        return axisData(row, axis, Qt::DisplayRole);
    std::vector<QVariant>& keys = m_sortKeys[size_t(axis)];
    // The first request parses the whole column and later ones only index it, so a sort does not
    // parse a text again at each comparison.
    if (keys.empty()) {
        keys.resize(m_entities.size());
        for (int r = 0; r < int(m_entities.size()); ++r) {
            const QString text = axisData(r, axis, Qt::DisplayRole).toString();
            if (kind == AxisKind::Number) {
                keys[size_t(r)] = numberKey(text);
            } else {
                // One kind of key for the whole column keeps the order total: the
                // dates in time order, then what does not read as a date, as text.
                const QDateTime date = QDateTime::fromString(text, QStringLiteral("dd/MM/yyyy HH:mm:ss"));
                // The prefix puts dates first and the ISO form makes text order equal time order:
                // "05/03/2024 14:07:00" becomes "02024-03-05T14:07:00", and "n/a" becomes "1n/a".
                keys[size_t(r)] =
                    date.isValid() ? QLatin1Char('0') + date.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"))
                                   : QLatin1Char('1') + text;
            }
        }
    }
    return keys[size_t(row)];
}

QVariant RepliesTableModel::axisData(int row, int axis, int role) const
{
    const QVariant& text = m_axisTexts[size_t(axis)][size_t(row)];
    switch (role) {
    case Qt::DisplayRole:
    case FilterRole:
        // A missing value is given as an empty string, so display and filtering get a string
        // either way.
        return text.isValid() ? text : QVariant(QString());
    case SortRole:
        return axisSortKey(row, axis);
    case EmphasisRole: {
        const KS::ReplyRecord* record = referenceRecord(row);
        // Either of the bits worth 2 and 4 is enough: a usage of 5 is emphasised, a usage of 1 is
        // not. The size test comes first because a record may hold fewer values than there are
        // columns.
        return axis < int(record->axisValues.size()) && (record->axisValues[size_t(axis)].usage & 6) != 0;
    }
    case Qt::TextAlignmentRole:
        return text.isValid() ? m_axisFacts[size_t(axis)].alignment : kCentred;
    case CursorRole:
        return int(Qt::PointingHandCursor);
    default:
        return QVariant();
    }
}

QVariant RepliesTableModel::data(const QModelIndex& index, int role) const
{
    const int row = index.row();
    const int column = index.column();
    // The only bounds check before axisData() and referenceRecord() index their vectors directly.
    if (!index.isValid() || row < 0 || column < 0 || row >= rowCount() || column >= columnCount())
        return QVariant();
    if (column >= FixedColumns)
        return axisData(row, column - FixedColumns, role);
    if (role == Qt::TextAlignmentRole)
        return kCentred;
    // Answered before the cursor role below, so the check column reports no cursor, text or sort
    // key of its own.
    if (column == 0)
        return role == Qt::CheckStateRole ? QVariant(m_checked.testBit(row) ? Qt::Checked : Qt::Unchecked)
                                          : QVariant();
    if (role == CursorRole)
        return int(Qt::PointingHandCursor);
    const RowFacts& facts = m_facts[size_t(row)];
    const KS::ReplyRecord* reference = referenceRecord(row);
    if (column == 1) {
        switch (role) {
        case Qt::DisplayRole:
        case SortRole:
            if (reference->answerId <= 0)
                return tr("Not answered");
            return KS::validationStatusText(facts.aggregate);
        // The filter uses the finer state: a validated entity and one with a later reply show the
        // same status text but filter apart.
        case FilterRole:
            return stateText(facts.state);
        case Qt::BackgroundRole:
            return QBrush(stateColour(facts.state));
        case Qt::ForegroundRole:
            return QBrush(Qt::white);
        case Qt::DecorationRole:
            if (facts.state == KS::ReplyAfterValidation) {
                static const QIcon warning(QStringLiteral(":/icons/warning"));
                return warning;
            }
            return QVariant();
        case Qt::ToolTipRole:
            if (facts.state == KS::ReplyAfterValidation)
                return tr("An answer has been received and has been waiting since the last validated one");
            return QVariant();
        default:
            return QVariant();
        }
    }
    const QDateTime date = column == 2   ? facts.integration
                           : column == 3 ? reference->answerSentDate
                                         : facts.followUp;
    switch (role) {
    case Qt::DisplayRole:
        return localDateTimeText(date);
    // The raw date is returned so that sorting follows time, whatever format the display text has.
    case SortRole:
    case FilterRole:
        return date;
    case Qt::BackgroundRole:
        return QBrush(QColor(QStringLiteral("#B1D9E2")));
    // Columns 2 and 3 change colour together: an answer sent at 10:00 and last integrated at 09:00
    // colours both, one integrated at 11:00 neither.
    case Qt::ForegroundRole:
        // An answer not integrated yet; never integrated counts as before any answer.
        if (column != 4 && reference->answerSentDate.isValid() &&
            (!facts.integration.isValid() || facts.integration < reference->answerSentDate))
            return QBrush(QColor(0xd1, 0x8a, 0x1f));
        return QVariant();
    default:
        return QVariant();
    }
}

bool RepliesTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // Only the check state of column 0 can be written; the rest comes from the answer list.
    if (!index.isValid() || index.column() != 0 || role != Qt::CheckStateRole || index.row() >= rowCount())
        return false;
    const int row = index.row();
    // A null value flips the check, so a caller need not know the current one. Otherwise only
    // Qt::Checked sets it; a partial state or an unreadable value clears it.
    if (value.isNull()) {
        m_checked.toggleBit(row);
    } else {
        bool ok = false;
        const int state = value.toInt(&ok);
        m_checked.setBit(row, ok && state == Qt::Checked);
    }
    // Sent once the bit is stored, so a listener that counts the checks sees the new state.
    // Section 0 is announced as well, for a header that sums up the rows.
    emit oneSelected();
    emit dataChanged(index, index);
    emit headerDataChanged(Qt::Horizontal, 0, 0);
    return true;
}

QVariant RepliesTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role == Qt::TextAlignmentRole)
        return kCentred;
    if (orientation != Qt::Horizontal)
        return QVariant();
    if (role == Qt::BackgroundRole)
        return section >= 1 && section <= 4 ? QVariant(QBrush(QColor(QStringLiteral("#20afd0"))))
                                            : QVariant();
    if (role != Qt::DisplayRole)
        return QVariant();
    switch (section) {
    case 0:
        return QVariant();
    case 1:
        return tr("Validation");
    case 2:
        return tr("Latest integration");
    case 3:
        return tr("Latest reply");
    case 4:
        return tr("Last follow up");
    default:
        break;
    }
    // Section 5 is axis 0. A section past the last axis column gets an empty name.
    const int axis = section - FixedColumns;
    return axis >= 0 && axis < int(m_columns.size()) ? m_columns[size_t(axis)].name : QString();
}

} // namespace KSUI
