#pragma once

#include "model/compartment/compartment.h"

#include <QAbstractItemModel>

#include <memory>
#include <vector>

namespace KS {
// How an integration exports its answers; only 1 changes the compartment rules.
using ExportMode = int;
} // namespace KS

namespace KSUI {

// One compartment of the tree; owns its children.
struct CompartmentTreeNode
{
    CompartmentTreeNode() = default;
    // A compartment without a destination table gets one unnamed default table.
    explicit CompartmentTreeNode(const KS::Compartment& compartment);
    CompartmentTreeNode(const CompartmentTreeNode& other);
    CompartmentTreeNode& operator=(const CompartmentTreeNode&) = delete;

    CompartmentTreeNode* append(std::unique_ptr<CompartmentTreeNode> child);

    std::vector<std::unique_ptr<CompartmentTreeNode>> children;
    KS::Compartment compartment;
    CompartmentTreeNode* parent = nullptr;
};

// One table of the integration order: a node and a table position in it.
struct IntegrationOrderEntry
{
    QModelIndex index;
    int position = 0;
    bool operator==(const IntegrationOrderEntry& o) const
    {
        return index == o.index && position == o.position;
    }
};

// The unnamed destination table a compartment starts with.
KS::CompartmentTable defaultCompartmentTable();

// The compartments of a questionnaire model as a tree (root, multitab groups,
// patterns, transpositions) with their destination tables. The shape is fixed
// at construction; the delegate edits the tables.
class CompartmentTreeModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    CompartmentTreeModel(const std::vector<KS::Compartment>& compartments, bool integrationMode,
                         QObject* parent = nullptr);
    ~CompartmentTreeModel() override;

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& index) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    void buildIntegrationOrder();
    std::vector<KS::Compartment> compartmentList() const;
    bool checkValidity(KS::ExportMode mode) const;
    void setEditingIntegrationOrder(bool on);
    void appendToIntegrationOrder(const QModelIndex& index, int position);
    void renumberIntegrationOrder();
    int integrationOrderNumber(const QModelIndex& index, int position) const;
    void setTableName(const QModelIndex& index, int position, const QString& text);
    void addTable(const QModelIndex& index, const KS::CompartmentTable& table);
    void removeTable(const QModelIndex& index, int position);
    void setSorting(const QModelIndex& index, int position, const std::vector<KS::SortEntry>& entries);
    bool isIntegrationMode() const { return m_integrationMode; }
    bool isEditingIntegrationOrder() const { return m_editing; }

    // The node of a valid index of this model; null otherwise.
    CompartmentTreeNode* nodeAt(const QModelIndex& index) const;
    const std::vector<IntegrationOrderEntry>& integrationOrder() const { return m_order; }

private:
    // Pre-order, top node first.
    std::vector<QModelIndex> walk() const;
    KS::CompartmentTable* tableAt(const IntegrationOrderEntry& entry) const;
    void announce(const QModelIndex& index);

    std::vector<KS::Compartment> m_compartments;
    std::unique_ptr<CompartmentTreeNode> m_root;
    std::vector<IntegrationOrderEntry> m_order;
    int m_expectedOrderCount = 0;
    bool m_integrationMode;
    bool m_editing = false;
};

} // namespace KSUI
