#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace KS {

class CSAXElement;

// The contents of a client table as the table-data command returns them.
struct ViewTableData
{
    struct Column
    {
        QString name;
        bool isDateTime = false;
        bool isNumber = false;
    };

    std::vector<Column> columns;
    std::vector<QStringList> lines; // a database null is an empty string
    int total = 0;                  // set by the command from the reply's leading field
};

// Reads columns and lines from the answer's root; total is left alone.
void readTableData(ViewTableData& data, const CSAXElement& root);

} // namespace KS
