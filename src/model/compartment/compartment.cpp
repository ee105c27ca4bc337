/*
 * Reads, checks, numbers and writes the assignment of tables to compartments, a compartment being
 * known by its MO, PB and TR values. The XML is flat, with one element per table, so reading
 * groups elements with the same three values into one Compartment and writing spreads them out
 * again. A checked read runs in three steps: parse, compare with the client's tables, renumber.
 * Renumbering comes last because the check can remove tables and leave gaps. The other functions
 * find, merge, filter and sort compartments by the same three values.
 */
#include "model/compartment/compartment.h"

#include "core/app_context.h"
#include "core/error/error_manager.h"
#include "core/xml/sax_element.h"
#include "core/xml/server_vocabulary.h"
#include "core/xml/xml_writer.h"

#include <QObject>
#include <QSet>

#include <algorithm>

namespace KS {

namespace {


// "1" or "true", as configurations write their flags.
bool attributeTrue(const CSAXElement& element, const QString& name)
{
    return element.findAttribute(name).toBool();
}

// The names come from the Name attribute of the children of Axes, not from their text. Without an
// Axes element the list is empty.
QStringList axisNames(const CSAXElement& element)
{
    QStringList names;
    if (const CSAXElement* axes = element.findChild(XmlName::Axes)) {
        for (const auto& child : axes->children)
            names << child->attributeValue(XmlName::Name);
    }
    return names;
}

// With skipEmpty, children without text are dropped. The axes of integration type 0 are read that
// way, while key and update axes keep their empty entries.
QStringList childTexts(const CSAXElement& list, bool skipEmpty)
{
    QStringList texts;
    for (const auto& child : list.children) {
        if (!skipEmpty || !child->text.isEmpty())
            texts << child->text;
    }
    return texts;
}

void sortCaseInsensitive(QStringList& list)
{
    // Strings that differ only in case compare as equal, so their order relative to each other is
    // not fixed.
    std::sort(list.begin(), list.end(), [](const QString& a, const QString& b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
}

// Reported to the user by the code that started the reading.
void queueMessage(const QString& text)
{
    // Without an error manager the message is silently dropped and reading goes on.
    if (ErrorManager* manager = AppContext::errorManager())
        manager->addMessage(text, 1, false);
}

bool hasClientTable(const std::vector<Table>& clientTables, const QString& name)
{
    return findTable(clientTables, name) != clientTables.end();
}

// Builds one table from its flat element. Only the fields that belong to the integration type
// found are read; those of the other type keep their defaults.
CompartmentTable readTable(const CSAXElement& element, int idx)
{
    CompartmentTable t;
    t.eef = element.attributeInt(XmlName::eef);
    // The string accompanies the value 3 only, and the writer applies the same condition.
    if (t.eef == 3)
        t.eefString = element.childText(XmlName::eefString);
    t.idx = idx;
    t.TableName = element.childText(XmlName::TableName);
    t.PurgeData = element.childFlag(XmlName::PurgeData);
    t.IntermediateTableName = element.childText(XmlName::IntermediateTableName);
    t.IntermediateViewName = element.childText(XmlName::IntermediateViewName);
    t.KeyTableName = element.childText(XmlName::KeyTableName);
    if (const CSAXElement* sorting = element.findChild(XmlName::Sorting)) {
        // The element text is the column and the Direction attribute its direction. The order of
        // the entries is kept, since it is the order of the sort keys.
        for (const auto& sort : sorting->children)
            t.sorting.push_back({sort->text, attributeTrue(*sort, XmlName::Direction)});
    }
    if (const CSAXElement* integration = element.findChild(XmlName::Integration)) {
        t.integrationType = integration->attributeInt(XmlName::type);
        if (t.integrationType == 0) {
            t.UseLastResponseAxes = integration->childFlag(XmlName::UseLastResponseAxes);
            t.NewRecordsOnly = integration->childFlag(XmlName::NewRecordsOnly);
            t.axes.clear();
            const CSAXElement* axes = integration->findChild(XmlName::Axes);
            // A table that uses the axes of the last response has no list of its own, so an Axes
            // element present beside that flag is ignored.
            if (!t.UseLastResponseAxes && axes) {
                t.axes << childTexts(*axes, true);
                sortCaseInsensitive(t.axes);
            }
        } else if (t.integrationType == 1) {
            t.AddDataForNonExistingKeys = integration->childFlag(XmlName::AddDataForNonExistingKeys);
            t.KeyAxes.clear();
            if (const CSAXElement* keys = integration->findChild(XmlName::KeyAxes)) {
                // The lists are sorted after reading, so the order in the XML is lost and writing
                // them back gives alphabetical order.
                t.KeyAxes << childTexts(*keys, false);
                sortCaseInsensitive(t.KeyAxes);
            }
            t.UpdateAxes.clear();
            if (const CSAXElement* updates = integration->findChild(XmlName::UpdateAxes)) {
                t.UpdateAxes << childTexts(*updates, false);
                sortCaseInsensitive(t.UpdateAxes);
            }
        }
    }
    return t;
}

// Adds to the given compartments without clearing them, so tables can also join a compartment from
// an earlier read. Two elements with MO "A", PB "B" and no TR end up as one compartment holding
// two tables.
void readList(const CSAXElement& element, std::vector<Compartment>& compartments)
{
    for (const auto& child : element.children) {
        // A missing idx counts as 0, which puts the table ahead of those with positive numbers
        // when they are renumbered.
        const int idx = child->hasAttribute(XmlName::idx) ? child->attributeInt(XmlName::idx) : 0;
        Compartment c;
        c.Sync = attributeTrue(*child, XmlName::Sync);
        c.MO = child->childText(XmlName::MO);
        c.PB = child->childText(XmlName::PB);
        c.TR = child->childText(XmlName::TR);
        c.CannotHaveTable = child->childFlag(XmlName::CannotHaveTable);
        c.axes = axisNames(*child);
        // The table is first placed in the new compartment; if a match exists, it is moved over
        // from there and the rest of c is discarded.
        c.tables.push_back(readTable(*child, idx));
        // The first element of a compartment fixes its flags and axes.
        if (Compartment* existing = findCompartment(compartments, c.MO, c.PB, c.TR))
            existing->tables.push_back(std::move(c.tables.front()));
        else
            compartments.push_back(std::move(c));
    }
}

// An empty list still writes the enclosing element, with nothing inside.
void writeAxisList(CXmlWriter& writer, const QString& name, const QStringList& axes)
{
    writer.writeStartElement(name);
    for (const QString& axis : axes)
        writer.writeTextElement(XmlName::Axis, axis);
    writer.writeEndElement();
}

QString flagText(bool v)
{
    return v ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

ModelCompartment readModelCompartment(const CSAXElement& element)
{
    ModelCompartment m;
    m.Sync = element.attributeInt(XmlName::Sync) != 0;
    m.CannotHaveTable = element.childFlag(XmlName::CannotHaveTable);
    // The value is assigned only when the element exists; otherwise the member keeps its default.
    if (element.findChild(XmlName::MO))
        m.MO = element.childText(XmlName::MO);
    if (element.findChild(XmlName::PB))
        m.PB = element.childText(XmlName::PB);
    if (element.findChild(XmlName::TR))
        m.TR = element.childText(XmlName::TR);
    m.axes = axisNames(element);
    return m;
}

// The root is the entry whose MO, PB and TR are all empty. The first such entry wins, and a
// default one is returned when there is none, so the caller cannot tell the two cases apart by the
// key values.
ModelCompartment rootModelCompartment(const std::vector<ModelCompartment>& list)
{
    for (const ModelCompartment& m : list) {
        if (m.MO.isEmpty() && m.PB.isEmpty() && m.TR.isEmpty())
            return m;
    }
    return ModelCompartment();
}

QStringList allAxes(const std::vector<ModelCompartment>& list)
{
    QSet<QString> names;
    for (const ModelCompartment& m : list) {
        for (const QString& a : m.axes)
            names.insert(a);
    }
    // The set removes repeated names but has no defined order, so a caller that shows or compares
    // the list has to sort it.
    return QStringList(names.begin(), names.end());
}

void readCompartments(const CSAXElement& element, std::vector<Compartment>& compartments,
                      const std::vector<Table>& clientTables, bool sortCheck)
{
    readList(element, compartments);
    // An empty table list means there is nothing to compare with. Checking against it would report
    // and remove every named table.
    if (!clientTables.empty())
        checkCompartments(compartments, clientTables, sortCheck);
    // Must follow the check, so that removed tables leave no gaps in the numbers.
    renumberTables(compartments);
}

void readCompartmentsUnchecked(const CSAXElement& element, std::vector<Compartment>& compartments)
{
    readList(element, compartments);
    renumberTables(compartments);
}

// Writes one Compartment element per table and repeats MO, PB and TR in each. A compartment
// without tables therefore writes nothing.
void writeCompartments(CXmlWriter& writer, const std::vector<Compartment>& compartments)
{
    for (const Compartment& c : compartments) {
        for (const CompartmentTable& t : c.tables) {
            writer.writeStartElement(XmlName::Compartment);
            // Attributes belong to the start tag, so idx and eef have to be written before the
            // first child element.
            writer.writeAttributeInt(XmlName::idx, t.idx);
            writer.writeAttributeInt(XmlName::eef, t.eef);
            if (t.eef == 3)
                writer.writeTextElement(XmlName::eefString, t.eefString);
            // Empty key values are left out; for the root compartment all three are missing.
            if (!c.MO.isEmpty())
                writer.writeTextElement(XmlName::MO, c.MO);
            if (!c.PB.isEmpty())
                writer.writeTextElement(XmlName::PB, c.PB);
            if (!c.TR.isEmpty())
                writer.writeTextElement(XmlName::TR, c.TR);
            writer.writeTextElement(XmlName::TableName, t.TableName);
            if (!t.sorting.empty()) {
                writer.writeStartElement(XmlName::Sorting);
                for (const SortEntry& s : t.sorting) {
                    writer.writeStartElement(XmlName::Sort);
                    // The direction goes in as an attribute before the column text, matching what
                    // readTable expects.
                    writer.writeAttributeBool(XmlName::Direction, s.direction);
                    writer.writeCharacters(s.column);
                    writer.writeEndElement();
                }
                writer.writeEndElement();
            }
            writer.writeTextElement(XmlName::PurgeData, flagText(t.PurgeData));
            writer.writeTextElement(XmlName::IntermediateTableName, t.IntermediateTableName);
            writer.writeTextElement(XmlName::IntermediateViewName, t.IntermediateViewName);
            writer.writeTextElement(XmlName::KeyTableName, t.KeyTableName);
            writer.writeStartElement(XmlName::Integration);
            writer.writeAttributeInt(XmlName::type, t.integrationType);
            // Types 0 and 1 each have their own fields. For another value only the type attribute
            // is written.
            if (t.integrationType == 1) {
                writer.writeTextElement(XmlName::AddDataForNonExistingKeys,
                                        flagText(t.AddDataForNonExistingKeys));
                writeAxisList(writer, XmlName::KeyAxes, t.KeyAxes);
                writeAxisList(writer, XmlName::UpdateAxes, t.UpdateAxes);
            } else if (t.integrationType == 0) {
                writer.writeTextElement(XmlName::UseLastResponseAxes, flagText(t.UseLastResponseAxes));
                writer.writeTextElement(XmlName::NewRecordsOnly, flagText(t.NewRecordsOnly));
                // Mirrors the reader, which ignores the axes when this flag is set.
                if (!t.UseLastResponseAxes)
                    writeAxisList(writer, XmlName::Axes, t.axes);
            }
            writer.writeEndElement(); // Integration
            writer.writeEndElement(); // Compartment
        }
    }
}

// Removes or clears whatever refers to a table or column the client does not have, and queues a
// message for each case. A missing main table drops the whole entry, while a missing intermediate
// view, intermediate table or key table only empties that name.
void checkCompartment(Compartment& compartment, const std::vector<Table>& clientTables, bool sortCheck)
{
    auto& tables = compartment.tables;
    // The index moves on only when an entry is kept. With tables A, X, B and X unknown, erasing X
    // at index 1 brings B to index 1, where the next pass checks it.
    for (std::size_t i = 0; i < tables.size();) {
        CompartmentTable& t = tables[i];
        // A table without a name is kept, but its intermediate and key names are still checked
        // below.
        if (!t.TableName.isEmpty()) {
            const auto client = findTable(clientTables, t.TableName);
            if (client == clientTables.end()) {
                // The message has to be built before the erase, which leaves t referring to
                // another element or to none.
                queueMessage(QObject::tr("strKsCannotFindTable %1").arg(t.TableName));
                tables.erase(tables.begin() + static_cast<std::ptrdiff_t>(i));
                continue;
            }
            // Sorting is checked only for a named table found at the client, since its columns are
            // needed for the comparison.
            if (sortCheck) {
                const QStringList columns = client->columnNames();
                auto& sorting = t.sorting;
                for (auto it = sorting.begin(); it != sorting.end();) {
                    if (columns.contains(it->column)) {
                        ++it;
                        continue;
                    }
                    queueMessage(QObject::tr("strKsCannotFindColumn %1 %2").arg(client->name, it->column));
                    // erase returns the entry after the removed one, so the iterator must not be
                    // advanced as well.
                    it = sorting.erase(it);
                }
            }
        }
        if (!t.IntermediateViewName.isEmpty() && !hasClientTable(clientTables, t.IntermediateViewName)) {
            queueMessage(QObject::tr("strKsCannotFindTable %1").arg(t.IntermediateViewName));
            t.IntermediateViewName.clear();
        }
        if (!t.IntermediateTableName.isEmpty() && !hasClientTable(clientTables, t.IntermediateTableName)) {
            queueMessage(QObject::tr("strKsCannotFindTable %1").arg(t.IntermediateTableName));
            t.IntermediateTableName.clear();
        }
        if (!t.KeyTableName.isEmpty() && !hasClientTable(clientTables, t.KeyTableName)) {
            queueMessage(QObject::tr("strKsCannotFindTable %1").arg(t.KeyTableName));
            t.KeyTableName.clear();
            return; // the following tables stay unchecked, as the server's own check does
        }
        ++i;
    }
}

void checkCompartments(std::vector<Compartment>& compartments, const std::vector<Table>& clientTables,
                       bool sortCheck)
{
    // An early return from one compartment ends the check of that compartment only; the next one
    // is checked as usual.
    for (Compartment& c : compartments)
        checkCompartment(c, clientTables, sortCheck);
}

// Gives named tables the numbers 1, 2, 3 and so on across all compartments, keeping their relative
// order. Named tables with idx 7, 2 and 4 become 3, 1 and 2. Unnamed tables are left out and keep
// their old idx.
void renumberTables(std::vector<Compartment>& compartments)
{
    // Holds pointers into the table vectors, so no table may be added or removed until the numbers
    // are assigned.
    std::vector<CompartmentTable*> named;
    for (Compartment& c : compartments) {
        for (CompartmentTable& t : c.tables) {
            if (!t.TableName.isEmpty())
                named.push_back(&t);
        }
    }
    // Tables with the same idx may come out in either order, as the sort is not stable.
    std::sort(named.begin(), named.end(),
              [](const CompartmentTable* a, const CompartmentTable* b) { return a->idx < b->idx; });
    int rank = 0;
    for (CompartmentTable* t : named)
        t->idx = ++rank;
}

// The short form shows the most specific value present: TR, else PB, else MO. The full form shows
// all three; MO "A" and TR "C" without PB give "A | Ø | C".
QString displayName(const Compartment& compartment, bool full)
{
    if (compartment.MO.isEmpty() && compartment.PB.isEmpty() && compartment.TR.isEmpty())
        return QObject::tr("Root");
    if (!full) {
        if (!compartment.TR.isEmpty())
            return compartment.TR;
        return compartment.PB.isEmpty() ? compartment.MO : compartment.PB;
    }
    // The character Ø stands in for an empty part, so that the positions in the full form stay
    // readable.
    const QString none = QString(QChar(0x00D8));
    auto part = [&](const QString& s) { return s.isEmpty() ? none : s; };
    return QStringList{part(compartment.MO), part(compartment.PB), part(compartment.TR)}.join(
        QStringLiteral(" | "));
}

bool hasSorting(const Compartment& compartment)
{
    return std::any_of(compartment.tables.begin(), compartment.tables.end(),
                       [](const CompartmentTable& t) { return !t.sorting.empty(); });
}

// Returns the first match or null. The pointer leads into the vector and is valid only until the
// vector grows, shrinks or is reordered.
Compartment* findCompartment(std::vector<Compartment>& compartments, const QString& mo, const QString& pb,
                             const QString& tr)
{
    for (Compartment& c : compartments) {
        if (c.sameAs(mo, pb, tr))
            return &c;
    }
    return nullptr;
}

const Compartment* findCompartment(const std::vector<Compartment>& compartments, const QString& mo,
                                   const QString& pb, const QString& tr)
{
    for (const Compartment& c : compartments) {
        if (c.sameAs(mo, pb, tr))
            return &c;
    }
    return nullptr;
}

Compartment* findRootCompartment(std::vector<Compartment>& compartments)
{
    // The root is the compartment with three empty key values, so this searches for exactly that.
    // Null means there is none.
    return findCompartment(compartments, QString(), QString(), QString());
}

// Starts from a copy of base and replaces the tables of each compartment that updates also
// contains; flags and axes stay those of base. With base A, B and updates B, C, the result is A
// and B with the new tables, while C goes to others.
std::vector<Compartment> mergeCompartments(const std::vector<Compartment>& base,
                                           const std::vector<Compartment>& updates,
                                           std::vector<Compartment>& others)
{
    std::vector<Compartment> merged = base;
    for (const Compartment& u : updates) {
        // If updates names the same compartment twice, the later tables replace the earlier ones.
        if (Compartment* c = findCompartment(merged, u.MO, u.PB, u.TR))
            c->tables = u.tables;
        else
            others.push_back(u);
    }
    return merged;
}

namespace {
bool matchesFilter(const Compartment& c, const QString& mo, const QString& pb)
{
    // An empty filter value matches everything, so it cannot be used to pick only the compartments
    // whose MO or PB is empty. The comparison is case-sensitive, unlike the sorting below.
    return (mo.isEmpty() || c.MO == mo) && (pb.isEmpty() || c.PB == pb);
}
} // namespace

QList<Compartment*> filterCompartments(std::vector<Compartment>& compartments, const QString& mo,
                                       const QString& pb)
{
    // The result points into the given vector, so it must not be used after that vector is resized
    // or sorted.
    QList<Compartment*> out;
    for (Compartment& c : compartments) {
        if (matchesFilter(c, mo, pb))
            out << &c;
    }
    return out;
}

// Narrows an earlier result further without copying compartments. Null entries are dropped, and
// the same lifetime limit applies to the pointers.
QList<Compartment*> filterCompartments(const QList<Compartment*>& compartments, const QString& mo,
                                       const QString& pb)
{
    QList<Compartment*> out;
    for (Compartment* c : compartments) {
        if (c && matchesFilter(*c, mo, pb))
            out << c;
    }
    return out;
}

void removeUnnamedTables(std::vector<CompartmentTable>& tables)
{
    // remove_if moves the named tables to the front in their old order, and erase then cuts off
    // the rest. The idx values are not touched.
    tables.erase(std::remove_if(tables.begin(), tables.end(),
                                [](const CompartmentTable& t) { return t.TableName.isEmpty(); }),
                 tables.end());
}

// Orders by MO, then PB, then TR, ignoring case. An empty value comes before a filled one, so the
// root moves to the front and a compartment precedes those below it. Sorting moves the elements,
// so pointers obtained earlier then refer to other compartments.
void sortCompartments(std::vector<Compartment>& compartments)
{
    std::sort(compartments.begin(), compartments.end(), [](const Compartment& a, const Compartment& b) {
        int c = QString::compare(a.MO, b.MO, Qt::CaseInsensitive);
        if (c == 0)
            c = QString::compare(a.PB, b.PB, Qt::CaseInsensitive);
        if (c == 0)
            c = QString::compare(a.TR, b.TR, Qt::CaseInsensitive);
        return c < 0;
    });
}

} // namespace KS
