#pragma once

#include "model/database/table.h"

#include <QMetaType>
#include <QString>
#include <QStringList>

#include <vector>

namespace KS {

class CSAXElement;
class CXmlWriter;

// A model's description of one of its compartments.
struct ModelCompartment
{
    bool Sync = false;
    bool CannotHaveTable = false;
    QStringList axes;
    QString MO;
    QString PB;
    QString TR;
};

struct SortEntry
{
    QString column;
    bool direction = false;
};

// One destination table of a compartment with its sorting and integration settings.
struct CompartmentTable
{
    QStringList axes; // integration type 0
    bool NewRecordsOnly = false;
    bool UseLastResponseAxes = false;
    std::vector<SortEntry> sorting;
    QString TableName;
    QString IntermediateTableName;
    QString IntermediateViewName;
    QString KeyTableName;
    QString eefString;      // meaningful only when eef is 3
    QStringList KeyAxes;    // integration type 1
    QStringList UpdateAxes; // integration type 1
    bool AddDataForNonExistingKeys = false;
    int eef = 0;
    int integrationType = 0;
    int idx = 0; // rank among all destination tables of a list, from 1
    bool PurgeData = false;
};

// A compartment with its destination tables; MO, PB and TR identify it (all
// empty for the root).
struct Compartment
{
    std::vector<CompartmentTable> tables;
    QStringList axes;
    QString MO;
    QString PB;
    QString TR;
    bool CannotHaveTable = false;
    bool Sync = false;

    bool sameAs(const QString& mo, const QString& pb, const QString& tr) const
    {
        return MO == mo && PB == pb && TR == tr;
    }
};

ModelCompartment readModelCompartment(const CSAXElement& element);
// The root description, or an empty one when there is none.
ModelCompartment rootModelCompartment(const std::vector<ModelCompartment>& list);
// Distinct axis names of all descriptions, in no particular order.
QStringList allAxes(const std::vector<ModelCompartment>& list);

// Reads a "Compartments" element; with client tables, names that match nothing
// there are reported and dropped (see checkCompartment).
void readCompartments(const CSAXElement& element, std::vector<Compartment>& compartments,
                      const std::vector<Table>& clientTables, bool sortCheck);
void readCompartmentsUnchecked(const CSAXElement& element, std::vector<Compartment>& compartments);
// One "Compartment" element per destination table; the caller opens "Compartments".
void writeCompartments(CXmlWriter& writer, const std::vector<Compartment>& compartments);

// Checks table and column names against the client database; what matches
// nothing is reported to the error manager and removed or cleared.
void checkCompartment(Compartment& compartment, const std::vector<Table>& clientTables, bool sortCheck);
void checkCompartments(std::vector<Compartment>& compartments, const std::vector<Table>& clientTables,
                       bool sortCheck);
// Ranks 1, 2, 3 ... over the named tables of all compartments, by their idx.
void renumberTables(std::vector<Compartment>& compartments);

QString displayName(const Compartment& compartment, bool full);
bool hasSorting(const Compartment& compartment);
Compartment* findCompartment(std::vector<Compartment>& compartments, const QString& mo, const QString& pb,
                             const QString& tr);
const Compartment* findCompartment(const std::vector<Compartment>& compartments, const QString& mo,
                                   const QString& pb, const QString& tr);
Compartment* findRootCompartment(std::vector<Compartment>& compartments);
// A copy of base whose compartments take the tables of their counterpart in
// updates; updates without a counterpart go to others.
std::vector<Compartment> mergeCompartments(const std::vector<Compartment>& base,
                                           const std::vector<Compartment>& updates,
                                           std::vector<Compartment>& others);
// An empty MO or PB matches every compartment.
QList<Compartment*> filterCompartments(std::vector<Compartment>& compartments, const QString& mo,
                                       const QString& pb);
QList<Compartment*> filterCompartments(const QList<Compartment*>& compartments, const QString& mo,
                                       const QString& pb);
void removeUnnamedTables(std::vector<CompartmentTable>& tables);
// By MO, then PB, then TR, case-insensitive, ascending.
void sortCompartments(std::vector<Compartment>& compartments);

} // namespace KS

Q_DECLARE_METATYPE(KS::Compartment)
