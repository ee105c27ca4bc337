#pragma once

// A questionnaire package with answers and its server's information (without
// them it is a preview, which closes without a question), saved once by the
// program so that it reads as the program writes it; of the instance named,
// when one is. False when it could not be written.

#include "qst/package/qst_document.h"
#include "support/qst_package.h"

#include <QString>

namespace KSTest {

inline bool writeAnsweredQuestionnaire(const QString& path, const QString& instance = QString())
{
    QstPackage package;
    package.sheets({"First"})
        .sheet(0, "<rows><r r=\"2\"><c c=\"2\"><v>42</v></c></r></rows>")
        .props(QStringLiteral("version=\"8\" ppi=\"96\""))
        .serverInfo("csntId=\"1A\" qsntId=\"3E8\"",
                    "<repo>R1</repo><ConsoAddr>conso@example.org</ConsoAddr>" +
                        (instance.isEmpty() ? QString() : "<InstanceName>" + instance + "</InstanceName>"));
    if (!package.write(path))
        return false;
    KS::CQst document;
    QString error;
    return document.load(path, error) == 0 && document.save(path) == 0;
}

} // namespace KSTest
