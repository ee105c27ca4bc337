#pragma once

#include "protocol/object/ks_object.h"

#include <QDateTime>
#include <QIcon>
#include <QString>

#include <vector>

namespace KS {

// Translated name of an execution status; "Invalid" outside -1 to 6.
QString statusName(int status);
// The status icon, built once; empty for -1 and unknown statuses.
QIcon statusIcon(int status);

// One run of an action on the server; the id is the execution id.
class CKsActionExecItem : public CKsObject
{
public:
    explicit CKsActionExecItem(KsId id = 0) : CKsObject(id) {}

    // Items are read by readExecItem.
    void readXml(const CSAXElement&) override {}

    QString statusName() const { return KS::statusName(status); }
    QIcon statusIcon() const { return KS::statusIcon(status); }

    QString name;
    qint64 actionId = 0;
    int type = 0;
    int status = 0;
    QDateTime queued;
    QDateTime started;
    QDateTime ended;
    QDateTime statementDate; // no time zone set
    QDateTime prepared;
    QString errorText;
    int errorCode = 0;
    QString login;
    bool hasWarning = false;
};

using CKsActionExecItemList = std::vector<CKsActionExecItem>;

void readExecItem(CKsActionExecItem& item, const CSAXElement& element);
// Replaces the list with one item per child of the root, whatever its name.
void readExecItemList(CKsActionExecItemList& list, const CSAXElement& root);

} // namespace KS
