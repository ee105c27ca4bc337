#pragma once

// What the integration dialog tests share: the stand-in's table list (1135)
// through the editor environment, a catcher of the boxes a dialog shows, and
// the screenshots folder.
#include "support/action_editor_env.h"
#include "support/box_catcher.h"

namespace KSTest {

// Saves the widget under <build>/screenshots/integration/<name>.png.
inline bool saveIntegrationScreenshot(QWidget* widget, const QString& name)
{
    const QString root = qEnvironmentVariable("KS_TEST_BUILD_DIR", QDir::tempPath());
    QDir(root).mkpath(QStringLiteral("screenshots/integration"));
    return saveScreenshot(widget, QStringLiteral("integration/") + name);
}

inline KS::Table cachedTable(const QString& name)
{
    const std::vector<KS::Table>& tables = KS::dataVault().dbTables(false).tables;
    const auto found = KS::findTableByName(tables, name);
    return found == tables.end() ? KS::Table() : *found;
}

inline KS::Table table(const QString& name, KS::TableType type, const QStringList& columns)
{
    KS::Table t;
    t.name = name;
    t.type = type;
    for (const QString& c : columns)
        t.columns.push_back({c, QStringLiteral("nvarchar")});
    return t;
}

} // namespace KSTest
