#include "admin/tables/stored_tables.h"

#include "model/vault/data_vault.h"

namespace KSUI {

std::vector<KS::Table> cachedDbTables()
{
    if (!KS::hasDataVault())
        return {};
    return KS::dataVault().dbTables(false).tables;
}

bool isCachedDbTable(const QString& name)
{
    const std::vector<KS::Table> tables = cachedDbTables();
    return KS::findTableByName(tables, name) != tables.end();
}

std::vector<KS::Table> withStoredTables(std::vector<KS::Table> tables, const QStringList& names,
                                        KS::TableType type)
{
    for (const QString& name : names) {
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
