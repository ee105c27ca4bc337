/*
 * Turns a flat list of compartments into a tree of at most four levels and holds the table
 * settings edited in it. The constructor sorts the list and builds nodes that own their copy of a
 * compartment; model indexes carry pointers to these nodes, and the edit methods change them in
 * place and announce the row. In integration mode m_order lists the numbered tables: normally it
 * mirrors the idx stored in the tables, and during an order edit it holds the picks made so far.
 * appendToIntegrationOrder writes the picks back once all expected tables are chosen, while ending
 * the edit earlier rebuilds the list from the stored numbers. compartmentList and checkValidity
 * read the tree in display order through walk.
 */
#include "actions/compartments/compartment_tree_model.h"

#include "core/app_context.h"
#include "core/error/error_manager.h"

#include <QSet>

#include <algorithm>

namespace KSUI {

// The unnamed line a user fills in later. The node constructor uses it for compartments without
// tables, and so does the menu command that adds one.
KS::CompartmentTable defaultCompartmentTable()
{
    KS::CompartmentTable table;
    table.UseLastResponseAxes = true;
    return table;
}

// Each new node has at least one table, so its row has a line on which a table can be chosen.
CompartmentTreeNode::CompartmentTreeNode(const KS::Compartment& c) : compartment(c)
{
    if (compartment.tables.empty())
        compartment.tables.push_back(defaultCompartmentTable());
}

// Copies the whole subtree. append sets each child's parent to the new node, so no pointer leads
// back into the source tree.
CompartmentTreeNode::CompartmentTreeNode(const CompartmentTreeNode& other) : compartment(other.compartment)
{
    for (const auto& child : other.children)
        append(std::make_unique<CompartmentTreeNode>(*child));
}

// Takes ownership and returns a plain pointer. It stays valid while children grows, because the
// vector holds unique_ptrs and the node itself does not move; the model indexes depend on this.
CompartmentTreeNode* CompartmentTreeNode::append(std::unique_ptr<CompartmentTreeNode> child)
{
    child->parent = this;
    children.push_back(std::move(child));
    return children.back().get();
}

namespace {

using Candidates = std::vector<const KS::Compartment*>;

// Tables and settings come from the given compartment, but the three names are the caller's, so a
// group node can be made from any of its members.
std::unique_ptr<CompartmentTreeNode> nodeFor(const KS::Compartment& from, const QString& mo,
                                             const QString& pb, const QString& tr)
{
    KS::Compartment c = from;
    c.MO = mo;
    c.PB = pb;
    c.TR = tr;
    return std::make_unique<CompartmentTreeNode>(c);
}

// Names equal but for case sort next to each other in any order, so a name
// already given a node is remembered, not only the last one.
void addTranspositions(CompartmentTreeNode* n, const Candidates& candidates)
{
    // The empty name is marked as done from the start, so a compartment without TR gets no child
    // node here.
    QSet<QString> done{QString()};
    for (const KS::Compartment* c : candidates) {
        if (c->MO == n->compartment.MO && c->PB == n->compartment.PB && !done.contains(c->TR)) {
            n->append(nodeFor(*c, c->MO, c->PB, c->TR));
            done.insert(c->TR);
        }
    }
}

void addPatterns(CompartmentTreeNode* n, const Candidates& candidates)
{
    QSet<QString> done{QString()};
    for (const KS::Compartment* c : candidates) {
        // A pattern node comes only from an entry without TR. Entries with the same PB are then
        // collected, and addTranspositions hangs those with a TR below it.
        if (c->MO != n->compartment.MO || !c->TR.isEmpty() || done.contains(c->PB))
            continue;
        CompartmentTreeNode* pattern = n->append(nodeFor(*c, c->MO, c->PB, QString()));
        done.insert(c->PB);
        Candidates same;
        for (const KS::Compartment* t : candidates) {
            if (t->PB == c->PB)
                same.push_back(t);
        }
        addTranspositions(pattern, same);
    }
}

// Finds the row of a node by searching its siblings, since nodes do not store their row. A node
// without a parent is reported as row 0.
int positionIn(const CompartmentTreeNode* node)
{
    const CompartmentTreeNode* p = node->parent;
    if (!p)
        return 0;
    for (size_t i = 0; i < p->children.size(); ++i) {
        const KS::Compartment& c = p->children[i]->compartment;
        if (p->children[i].get() == node ||
            c.sameAs(node->compartment.MO, node->compartment.PB, node->compartment.TR))
            return int(i);
    }
    return 0;
}

// Adds the message to the application's error manager; without one the message is dropped.
void queue(const QString& message)
{
    if (KS::ErrorManager* errors = KS::AppContext::errorManager())
        errors->addMessage(message, KS::ErrorKindClient, false);
}

} // namespace

CompartmentTreeModel::CompartmentTreeModel(const std::vector<KS::Compartment>& compartments,
                                           bool integrationMode, QObject* parent)
    : QAbstractItemModel(parent), m_compartments(compartments),
      m_root(std::make_unique<CompartmentTreeNode>()), m_integrationMode(integrationMode)
{
    // The display role holds the compartment itself; as text it reads as its
    // short name, for views that search or show it as text.
    static const bool converter = QMetaType::registerConverter<KS::Compartment, QString>(
        [](const KS::Compartment& c) { return KS::displayName(c, false); });
    // Being static, the converter is registered once, however many models are created.
    Q_UNUSED(converter);
    // Stable: names equal but for case keep the order they came in.
    std::stable_sort(m_compartments.begin(), m_compartments.end(),
                     [](const KS::Compartment& a, const KS::Compartment& b) {
                         // Compares MO, then PB, then TR, ignoring case. An empty name sorts
                         // first, so A with no PB comes before A with PB B, and the group node for
                         // A is made from A's own entry when there is one.
                         int c = QString::compare(a.MO, b.MO, Qt::CaseInsensitive);
                         if (c == 0)
                             c = QString::compare(a.PB, b.PB, Qt::CaseInsensitive);
                         if (c == 0)
                             c = QString::compare(a.TR, b.TR, Qt::CaseInsensitive);
                         return c < 0;
                     });
    // These pointers lead into m_compartments, so they are taken after the sort, and the vector
    // must not change until the tree is built.
    Candidates all;
    for (const KS::Compartment& c : m_compartments)
        all.push_back(&c);

    CompartmentTreeNode* top = nullptr;
    // The entry with no names becomes the single top row. If the list has none, an empty
    // compartment takes its place, so the tree is never without a top.
    auto root = std::find_if(m_compartments.begin(), m_compartments.end(), [](const KS::Compartment& c) {
        return c.MO.isEmpty() && c.PB.isEmpty() && c.TR.isEmpty();
    });
    if (root != m_compartments.end())
        top = m_root->append(std::make_unique<CompartmentTreeNode>(*root));
    else
        top = m_root->append(std::make_unique<CompartmentTreeNode>());

    // Entries without MO form no group; they are placed directly under the top row after this
    // loop. For example, A, A/B, A/B/C and an entry with only PB D give the top row with children
    // A and D, B under A, and C under B.
    QSet<QString> groups{QString()};
    for (const KS::Compartment& c : m_compartments) {
        if (groups.contains(c.MO))
            continue;
        CompartmentTreeNode* group = top->append(nodeFor(c, c.MO, QString(), QString()));
        groups.insert(c.MO);
        Candidates candidates;
        for (const KS::Compartment* k : all) {
            if (k->MO == c.MO && (c.PB.isEmpty() || k->PB == c.PB))
                candidates.push_back(k);
        }
        addPatterns(group, candidates);
        addTranspositions(group, candidates);
    }
    addPatterns(top, all);
    addTranspositions(top, all);
    // Has to come last, since it walks the finished tree.
    buildIntegrationOrder();
}

CompartmentTreeModel::~CompartmentTreeModel() = default;

// Null for an invalid index or one from another model. The model check must come before the cast,
// because a foreign index may carry an unrelated pointer.
CompartmentTreeNode* CompartmentTreeModel::nodeAt(const QModelIndex& index) const
{
    if (!index.isValid() || index.model() != this)
        return nullptr;
    return static_cast<CompartmentTreeNode*>(index.internalPointer());
}

// m_root itself is never shown: an invalid parent stands for it, so the top row is its only child.
QModelIndex CompartmentTreeModel::index(int row, int column, const QModelIndex& parent) const
{
    if (!hasIndex(row, column, parent))
        return QModelIndex();
    const CompartmentTreeNode* p = parent.isValid() ? nodeAt(parent) : m_root.get();
    if (!p || row >= int(p->children.size()))
        return QModelIndex();
    return createIndex(row, column, p->children[size_t(row)].get());
}

QModelIndex CompartmentTreeModel::parent(const QModelIndex& index) const
{
    const CompartmentTreeNode* n = nodeAt(index);
    // A child of the hidden root reports no parent, which makes it a top-level row for the views.
    if (!n || !n->parent || n->parent == m_root.get())
        return QModelIndex();
    return createIndex(positionIn(n->parent), 0, n->parent);
}

int CompartmentTreeModel::rowCount(const QModelIndex& parent) const
{
    // Only column 0 has children, the usual rule for Qt tree models.
    if (parent.column() > 0)
        return 0;
    const CompartmentTreeNode* p = parent.isValid() ? nodeAt(parent) : m_root.get();
    return p ? int(p->children.size()) : 0;
}

int CompartmentTreeModel::columnCount(const QModelIndex&) const
{
    return 1;
}

QVariant CompartmentTreeModel::data(const QModelIndex& index, int role) const
{
    const CompartmentTreeNode* n = nodeAt(index);
    if (!n || role != Qt::DisplayRole)
        return QVariant();
    // The whole compartment travels in the variant as a copy, from which the delegate draws the
    // row. Edits must go through the model's methods.
    return QVariant::fromValue(n->compartment);
}

Qt::ItemFlags CompartmentTreeModel::flags(const QModelIndex& index) const
{
    return index.isValid() ? QAbstractItemModel::flags(index) : Qt::NoItemFlags;
}

QVariant CompartmentTreeModel::headerData(int, Qt::Orientation, int) const
{
    return QVariant();
}

// Lists the rows depth first, each parent before its children, using its own stack instead of
// recursion.
std::vector<QModelIndex> CompartmentTreeModel::walk() const
{
    std::vector<QModelIndex> out;
    std::vector<QModelIndex> stack;
    if (rowCount() > 0)
        stack.push_back(index(0, 0));
    while (!stack.empty()) {
        const QModelIndex at = stack.back();
        stack.pop_back();
        out.push_back(at);
        if (flags(at) & Qt::ItemNeverHasChildren)
            continue;
        // Pushed from last to first, so row 0 is taken off the stack first: a top row with A and
        // D, where A has child B, gives top, A, B, D.
        for (int r = rowCount(at) - 1; r >= 0; --r)
            stack.push_back(index(r, 0, at));
    }
    return out;
}

// Gives write access to the tree's own table, or null if the node or the position does not exist.
// Adding or removing a table of the node invalidates the pointer.
KS::CompartmentTable* CompartmentTreeModel::tableAt(const IntegrationOrderEntry& entry) const
{
    CompartmentTreeNode* n = nodeAt(entry.index);
    if (!n || entry.position < 0 || size_t(entry.position) >= n->compartment.tables.size())
        return nullptr;
    return &n->compartment.tables[size_t(entry.position)];
}

void CompartmentTreeModel::announce(const QModelIndex& index)
{
    if (index.isValid())
        emit dataChanged(index, index);
}

// Collects the tables that have a number, in tree order, and sorts them by it. The stored numbers
// are only read, so 2 and 5 stay 2 and 5 in places 0 and 1. The expected count tells a later edit
// how many tables have to be picked.
void CompartmentTreeModel::buildIntegrationOrder()
{
    m_order.clear();
    m_expectedOrderCount = 0;
    for (const QModelIndex& at : walk()) {
        const std::vector<KS::CompartmentTable>& tables = nodeAt(at)->compartment.tables;
        for (size_t i = 0; i < tables.size(); ++i) {
            if (tables[i].idx > 0)
                m_order.push_back({at, int(i)});
        }
    }
    // Stable, so tables with the same number keep their order in the tree.
    std::stable_sort(m_order.begin(), m_order.end(),
                     [this](const IntegrationOrderEntry& a, const IntegrationOrderEntry& b) {
                         return tableAt(a)->idx < tableAt(b)->idx;
                     });
    m_expectedOrderCount = int(m_order.size());
}

// One entry per node in display order, including a top row that the constructor added. Unnamed
// tables are dropped from the copies, so the tree keeps its empty lines.
std::vector<KS::Compartment> CompartmentTreeModel::compartmentList() const
{
    std::vector<KS::Compartment> out;
    for (const QModelIndex& at : walk()) {
        KS::Compartment c = nodeAt(at)->compartment;
        KS::removeUnnamedTables(c.tables);
        out.push_back(std::move(c));
    }
    return out;
}

// Queues a message for each problem and goes on, so one call can report several compartments. The
// integration checks run in integration mode only; the test for at least one named table runs in
// both modes.
bool CompartmentTreeModel::checkValidity(KS::ExportMode mode) const
{
    bool ok = true;
    const std::vector<QModelIndex> nodes = walk();
    if (m_integrationMode) {
        // Shared by all compartments, because an intermediate table name may be used once in the
        // whole tree.
        QSet<QString> intermediate;
        for (const QModelIndex& at : nodes) {
            const KS::Compartment& c = nodeAt(at)->compartment;
            for (const KS::CompartmentTable& t : c.tables) {
                const QString prefix = tr("Error in compartment configuration %1, %2, %3 : ")
                                           .arg(KS::displayName(c, false), t.TableName)
                                           .arg(t.integrationType);
                QString message;
                if (!t.IntermediateTableName.isEmpty() && intermediate.contains(t.IntermediateTableName))
                    message = tr("Duplicate Intermadiate Table \"%1\"").arg(t.IntermediateTableName);
                else if (!t.IntermediateTableName.isEmpty())
                    intermediate.insert(t.IntermediateTableName);
                // Type 1 needs both key axes and axes to update. Type 0 needs its own axes unless
                // it uses those of the last response, and that choice is refused when mode is 1.
                if (message.isEmpty() && t.integrationType == 1) {
                    if (t.KeyAxes.isEmpty())
                        message = prefix + tr("empty key axes");
                    else if (t.UpdateAxes.isEmpty())
                        message = prefix + tr("empty axes to be modified");
                } else if (message.isEmpty() && t.integrationType == 0) {
                    if (!t.UseLastResponseAxes && t.axes.isEmpty())
                        message = prefix + tr("pivot custom axes empty");
                    else if (t.UseLastResponseAxes && mode == 1)
                        message = prefix + tr("pivot use last response");
                }
                if (!message.isEmpty()) {
                    queue(message);
                    ok = false;
                    // Leaves the table loop only: the first problem of a compartment is reported
                    // and the next compartment is still checked.
                    break;
                }
            }
        }
    }
    int withoutTable = 0;
    for (const QModelIndex& at : nodes) {
        const auto& tables = nodeAt(at)->compartment.tables;
        if (std::none_of(tables.begin(), tables.end(),
                         [](const KS::CompartmentTable& t) { return !t.TableName.isEmpty(); }))
            ++withoutTable;
    }
    // The test fails only when no node at all has a named table; single compartments without one
    // are accepted.
    if (withoutTable == int(nodes.size())) {
        queue(tr("At least one compartment should have a table"));
        ok = false;
    }
    return ok;
}

// Switching on is ignored outside integration mode.
void CompartmentTreeModel::setEditingIntegrationOrder(bool on)
{
    const bool was = m_editing;
    m_editing = on && m_integrationMode;
    // Only the picks are cleared. m_expectedOrderCount keeps its value, as it is the number of
    // picks that completes the edit.
    if (m_editing)
        m_order.clear();
    else if (was)
        buildIntegrationOrder(); // an unfinished edit leaves the stored numbers in force
    // All rows are announced, because the outline colour and the numbers depend on the edit state
    // in each of them.
    for (const QModelIndex& at : walk())
        announce(at);
}

// Adds the clicked table as the next pick. A click outside an edit, on an unnamed table or on one
// already picked has no effect.
void CompartmentTreeModel::appendToIntegrationOrder(const QModelIndex& index, int position)
{
    const IntegrationOrderEntry entry{index, position};
    const KS::CompartmentTable* table = tableAt(entry);
    if (!m_editing || !table || table->TableName.isEmpty() ||
        std::find(m_order.begin(), m_order.end(), entry) != m_order.end())
        return;
    m_order.push_back(entry);
    // The numbers must be written before the edit ends, since ending it rebuilds m_order from the
    // stored idx and would lose the picks. With three tables picked as third, first, second, the
    // third gets 1, the first 2 and the second 3.
    if (int(m_order.size()) == m_expectedOrderCount) {
        renumberIntegrationOrder();
        setEditingIntegrationOrder(false);
    } else {
        announce(index);
    }
}

// Stores each table's place in m_order, counted from 1, as its idx. Tables that already have the
// right number are skipped, and a row with several changed tables is announced once.
void CompartmentTreeModel::renumberIntegrationOrder()
{
    std::vector<QModelIndex> changed;
    for (size_t k = 0; k < m_order.size(); ++k) {
        KS::CompartmentTable* table = tableAt(m_order[k]);
        if (!table || table->idx == int(k) + 1)
            continue;
        table->idx = int(k) + 1;
        if (std::find(changed.begin(), changed.end(), m_order[k].index) == changed.end())
            changed.push_back(m_order[k].index);
    }
    for (const QModelIndex& at : changed)
        announce(at);
}

// Outside an edit this is the stored idx, or 0 if there is no such table. During an edit it is the
// place among the picks, counted from 1, or -1 if not picked yet.
int CompartmentTreeModel::integrationOrderNumber(const QModelIndex& index, int position) const
{
    const IntegrationOrderEntry entry{index, position};
    if (!m_editing) {
        const KS::CompartmentTable* table = tableAt(entry);
        return table ? table->idx : 0;
    }
    const auto it = std::find(m_order.begin(), m_order.end(), entry);
    return it == m_order.end() ? -1 : int(it - m_order.begin()) + 1;
}

// Stores the name and keeps the integration numbers without gaps when a name is cleared. Giving
// the same name again leaves the sorting alone but still announces the row.
void CompartmentTreeModel::setTableName(const QModelIndex& index, int position, const QString& text)
{
    const IntegrationOrderEntry entry{index, position};
    KS::CompartmentTable* table = tableAt(entry);
    if (!table)
        return;
    if (text != table->TableName) {
        table->TableName = text;
        // The sort entries were chosen from the columns of the previous table, so they go with it.
        if (!m_integrationMode)
            table->sorting.clear();
    }
    if (m_integrationMode) {
        const auto found = std::find(m_order.begin(), m_order.end(), entry);
        if (text.isEmpty()) {
            table->idx = 0;
            if (found != m_order.end()) {
                // The place is saved before the erase, which invalidates the iterator. Only the
                // tables behind it move up: with A 1, B 2 and C 3, clearing B leaves A at 1 and
                // gives C 2.
                const size_t from = size_t(found - m_order.begin());
                m_order.erase(found);
                std::vector<QModelIndex> changed{index};
                for (size_t k = from; k < m_order.size(); ++k) {
                    if (KS::CompartmentTable* later = tableAt(m_order[k])) {
                        later->idx = int(k) + 1;
                        if (std::find(changed.begin(), changed.end(), m_order[k].index) == changed.end())
                            changed.push_back(m_order[k].index);
                    }
                }
                m_expectedOrderCount = int(m_order.size());
                for (const QModelIndex& at : changed)
                    announce(at);
                // The changed list starts with this row, so it has already been announced.
                return;
            }
        } else if (table->idx == 0 && found == m_order.end()) {
            // A table named for the first time goes to the end of the order: outside an edit, with
            // three tables numbered, it gets 4.
            m_order.push_back(entry);
            m_expectedOrderCount = int(m_order.size());
            if (!m_editing)
                table->idx = m_expectedOrderCount;
        }
    }
    announce(index);
}

// The order is left as it is; an unnumbered table joins it when setTableName gives it a name.
void CompartmentTreeModel::addTable(const QModelIndex& index, const KS::CompartmentTable& table)
{
    CompartmentTreeNode* n = nodeAt(index);
    if (!n)
        return;
    n->compartment.tables.push_back(table);
    announce(index);
}

void CompartmentTreeModel::removeTable(const QModelIndex& index, int position)
{
    CompartmentTreeNode* n = nodeAt(index);
    if (!n || position < 0 || size_t(position) >= n->compartment.tables.size())
        return;
    n->compartment.tables.erase(n->compartment.tables.begin() + position);
    // Positions after the removed table moved: the order is read again from the tables.
    if (!m_editing)
        buildIntegrationOrder();
    announce(index);
}

// Replaces the whole list of sort entries of one table; a position that does not exist is ignored.
void CompartmentTreeModel::setSorting(const QModelIndex& index, int position,
                                      const std::vector<KS::SortEntry>& entries)
{
    KS::CompartmentTable* table = tableAt({index, position});
    if (!table)
        return;
    table->sorting = entries;
    announce(index);
}

} // namespace KSUI
