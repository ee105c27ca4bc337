/*
 * Reads the vault's cached table list for lookups by name, and pads a copied list with stored
 * names it lacks.
 */
#include "admin/tables/stored_tables.h"

#include "model/vault/data_vault.h"

namespace KSUI {

const std::vector<KS::Table>& cachedClientTables()
{
    static const std::vector<KS::Table> none;
    if (!KS::hasDataVault())
        return none;
    return KS::dataVault().dbTables(false).tables;
}

const KS::Table* cachedTable(const QString& name)
{
    if (name.isEmpty())
        return nullptr;
    const std::vector<KS::Table>& tables = cachedClientTables();
    const auto found = KS::findTableByName(tables, name);
    // The pointer leads into the cached vector, so use it before that list can change.
    return found == tables.end() ? nullptr : &*found;
}

std::vector<KS::Table> withStoredTables(std::vector<KS::Table> tables, const QStringList& names,
                                        KS::TableType type)
{
    for (const QString& name : names) {
        // The check runs on the growing list, so a name given twice is added once.
        if (name.isEmpty() || KS::findTableByName(tables, name) != tables.end())
            continue;
        KS::Table extra;
        extra.name = name;
        extra.type = type;
        tables.push_back(extra);
    }
    return tables;
}

} // namespace KSUI
