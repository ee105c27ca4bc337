#pragma once

#include "model/database/table.h"

#include <QStringList>

#include <vector>

namespace KSUI {

// The cached client-database list (loaded once when still empty); empty without a login.
const std::vector<KS::Table>& cachedClientTables();
// The table of that exact name in the cached list; null for an empty name or one it lacks.
const KS::Table* cachedTable(const QString& name);

// The list with an entry, without columns, for each stored name it lacks: a
// table the server no longer lists stays choosable, so accepting a dialog does
// not write it back empty.
std::vector<KS::Table> withStoredTables(std::vector<KS::Table> tables, const QStringList& names,
                                        KS::TableType type);

} // namespace KSUI
