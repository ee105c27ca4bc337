#pragma once

#include "sheet/value/cell_address.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QDialog>
#include <QFont>
#include <QStyledItemDelegate>

#include <vector>

class QLabel;
class QTableView;

namespace KSUI {
class CGenericFilterProxyModel;
}

namespace KS {

class CQstAnswerChecker;
using AnswerCheckResult = CQstAnswerChecker;

// One link of the "Go to" column.
struct ConstraintTarget
{
    QString text;
    Cell cell;
    QColor colour;
};

struct ConstraintErrorEntry
{
    QString sheetName;
    QString message;
    std::vector<ConstraintTarget> targets;
};

// Sheet, message and the row's own position (column 2), over the dialog's rows.
class CConstraintErrorModel : public QAbstractTableModel
{
public:
    static constexpr int kEntryRole = Qt::UserRole + 1;

    CConstraintErrorModel(const std::vector<ConstraintErrorEntry>* entries, QObject* parent);
    ~CConstraintErrorModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    const std::vector<ConstraintErrorEntry>* m_entries;
};

// Paints the rows as text and the "Go to" column as links that move to their cell.
class CConstraintDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit CConstraintDelegate(QObject* parent);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

    // The link under the point when the links are laid out from rect's left edge; -1 for none.
    int targetAt(const ConstraintErrorEntry& entry, const QRect& rect, const QPoint& point) const;
    static int textMargin();

private:
    const ConstraintErrorEntry* entryOf(const QModelIndex& index) const;

    QFont m_linkFont;
    QFont m_plainFont;
};

// The problems found by the pre-send check, with links to their cells.
class CDlgConstraintErrors : public QDialog
{
    Q_OBJECT
public:
    CDlgConstraintErrors(const AnswerCheckResult& result, QWidget* parent = nullptr,
                         Qt::WindowFlags flags = Qt::WindowFlags());

    const std::vector<ConstraintErrorEntry>& entries() const { return m_entries; }
    // Opened by a send in place of sending: the dialog says above its list that
    // nothing was sent.
    void markSendRefused();
    QLabel* notice() const { return m_notice; }
    QTableView* table() const { return m_table; }
    KSUI::CGenericFilterProxyModel* proxy() const { return m_proxy; }

    static QString linkText(const Cell& cell);
    static QColor linkColour(const Cell& cell);

private:
    void buildRows(const AnswerCheckResult& result);

    QLabel* m_notice = nullptr;
    QTableView* m_table = nullptr;
    KSUI::CGenericFilterProxyModel* m_proxy = nullptr;
    std::vector<ConstraintErrorEntry> m_entries;
};

} // namespace KS
