/*
 * Presents a borrowed vector of PatternDiffEntry as a three-column table in which only the method
 * can be edited. Custom roles carry the selectable method texts, the method's number and the
 * reviewed mark. An entry is idle when there is nothing to decide about it, and that one test
 * steers its colour, font, choices and flags. Edits change only the entry's method or mark; its
 * diff is read here but never settled.
 */
#include "merge/review/pattern_diff_table_model.h"

#include "qst/patterns/pattern_builder.h"
#include "qst/qst_sheet.h"

#include <QColor>
#include <QCoreApplication>
#include <QFont>
#include <QGuiApplication>
#include <QPalette>

namespace KS {

namespace {
// Either flag alone is enough. An entry without a pattern cannot resize, so it is idle as soon as
// its diff is a no-op.
bool mayResize(const PatternDiffEntry& entry)
{
    return entry.pattern && (entry.pattern->addLine || entry.pattern->delLine);
}

// Nothing the user could decide: the pattern keeps its lines and no line differs.
bool isIdle(const PatternDiffEntry& entry)
{
    return !mayResize(entry) && entry.diff.isNoOp();
}

// The text colour tells the state: black for idle, gray for ignored, green or red for a customized
// diff depending on whether it is fully decided, and coral for the accepting methods. An invalid
// variant leaves the view's default colour, as for an identical diff.
QVariant foreground(const PatternDiffEntry& entry)
{
    if (isIdle(entry))
        return QColor(Qt::black);
    switch (entry.method) {
    case ResolutionMethod::Ignore:
        return QColor(Qt::gray);
    case ResolutionMethod::Customize:
        return entry.diff.isFullyDecided() ? QColor(Qt::darkGreen) : QColor(Qt::red);
    default:
        return entry.diff.isIdentical() ? QVariant() : QVariant(QColor(0xFF, 0x7F, 0x50));
    }
}
} // namespace

PatternDiffTableModel::PatternDiffTableModel(std::vector<PatternDiffEntry>* entries, QObject* parent)
    : QAbstractTableModel(parent), m_entries(entries)
{
    // setData() takes the method as a variant of this type, so the type is registered before a
    // view can use the model.
    registerResolutionMethodType();
}

int PatternDiffTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() || !m_entries ? 0 : int(m_entries->size());
}

int PatternDiffTableModel::columnCount(const QModelIndex&) const
{
    return 3;
}

QVariant PatternDiffTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return QVariant();
    const PatternDiffEntry& entry = (*m_entries)[size_t(index.row())];
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
        if (column == 0)
            return entry.pattern ? entry.pattern->name() : QString();
        if (column == 1)
            return entry.sheet ? entry.sheet->name() : QString();
        if (column == 2)
            return resolutionMethodText(entry.method);
        return QVariant();
    case Qt::FontRole:
        // Bold marks work still to be done: name and sheet stay bold until the entry is reviewed.
        // Idle rows are left out because they need no review.
        if (column < 2 && !entry.reviewed && !isIdle(entry)) {
            QFont font;
            font.setWeight(QFont::Bold);
            return font;
        }
        return QVariant();
    case Qt::BackgroundRole:
        if (isIdle(entry))
            return QGuiApplication::palette().color(QPalette::Disabled, QPalette::Window);
        return QVariant();
    case Qt::ForegroundRole:
        return foreground(entry);
    case MethodTextsRole: {
        if (column != 2)
            return QVariant();
        // Ignore is the only choice offered for an idle row, whatever method the entry holds.
        if (isIdle(entry))
            return QStringList{resolutionMethodText(ResolutionMethod::Ignore)};
        QStringList texts;
        // Counts from 0 to 5 through the enum, so its values must stay contiguous, with Customize
        // first and Ignore last.
        for (int m = ResolutionMethod::Customize; m <= ResolutionMethod::Ignore; ++m)
            texts << resolutionMethodText(ResolutionMethod::Method(m));
        return texts;
    }
    case MethodRole:
        return int(entry.method);
    default:
        return QVariant();
    }
}

bool PatternDiffTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || index.row() >= rowCount())
        return false;
    PatternDiffEntry& entry = (*m_entries)[size_t(index.row())];
    if (role == MethodRole) {
        if (!value.canConvert<ResolutionMethod::Method>())
            return false;
        bool ok = false;
        const int method = value.toInt(&ok);
        // Only the six methods: anything else would leave the entry without a text.
        if (!ok || method < ResolutionMethod::Customize || method > ResolutionMethod::Ignore)
            return false;
        entry.method = ResolutionMethod::Method(method);
        emit dataChanged(index, index, {MethodRole});
        return true;
    }
    if (role == ReviewedRole) {
        // The mark belongs to the entry and not to a column, so an index in any column can set it.
        entry.reviewed = value.toBool();
        emit dataChanged(index, index, {ReviewedRole});
        return true;
    }
    // Takes back a text such as MethodTextsRole lists. A text that matches no method is not
    // refused but sets Customize.
    if (role == Qt::EditRole && index.column() == 2 && value.canConvert<QString>()) {
        entry.method = resolutionMethodFromText(value.toString());
        emit dataChanged(index, index);
        return true;
    }
    return false;
}

QVariant PatternDiffTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    switch (section) {
    case 0:
        return QCoreApplication::translate("KS::PatternDiffTableModel", "Name");
    case 1:
        return QCoreApplication::translate("KS::PatternDiffTableModel", "Sheet");
    case 2:
        return QCoreApplication::translate("KS::PatternDiffTableModel", "Action");
    default:
        return QVariant();
    }
}

Qt::ItemFlags PatternDiffTableModel::flags(const QModelIndex& index) const
{
    const Qt::ItemFlags base = QAbstractTableModel::flags(index);
    if (!index.isValid() || index.row() >= rowCount())
        return base;
    const PatternDiffEntry& entry = (*m_entries)[size_t(index.row())];
    // Idle rows are disabled as a whole, so their method cannot be edited.
    if (isIdle(entry))
        return Qt::NoItemFlags;
    return index.column() == 2 ? base | Qt::ItemIsEditable : base;
}

void PatternDiffTableModel::reset()
{
    beginResetModel();
    endResetModel();
}

} // namespace KS
