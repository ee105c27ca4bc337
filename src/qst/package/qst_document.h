#pragma once

#include "qst/package/qst_properties.h"
#include "qst/package/server_sent_qst_info.h"
#include "qst/qst_workbook.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QWidget;

namespace KS {

class CNumberFormat;
class CQstComponentDefinition;
class IWorkbookView;

// One questionnaire: what its package says of itself and of the server that
// sent it, its workbook, its components and the definition entries that saving
// starts from.
class CQst
{
public:
    explicit CQst(const QString& cultureName = QString());
    ~CQst();
    CQst(const CQst&) = delete;
    CQst& operator=(const CQst&) = delete;

    // Empties the document for a new load.
    void clear();
    // Load results of CQstReader (0 loaded ... 10 unknown failure).
    int load(const QString& path, QString& errorText);
    int loadFromData(const QByteArray& bytes, QString& errorText);

    // Busy: a cell editor is open, view updates are suspended or an update bracket is open.
    bool isBusy() const;
    bool isPreview() const { return preview; }
    // The answers cannot be transmitted.
    bool isPreviewMode() const;
    // A complete restitution sent by the server.
    bool isRestitution() const;

    CQstWorkbook* workbook() const { return m_workbook.get(); }
    const std::vector<std::unique_ptr<CQstComponentDefinition>>& components() const { return m_components; }
    CQstComponentDefinition* componentAt(const Cell& cell) const;
    CQstComponentDefinition* componentAt(CSheet* sheet, int column, int row) const;
    void addComponent(CQstComponentDefinition* definition);

    IWorkbookView* createView(QWidget* parent);
    void hideView();
    void showView();

    CQstProperties properties;
    CKSServerSentQstInfo serverInfo;

private:
    std::unique_ptr<CQstWorkbook> m_workbook;
    std::vector<std::unique_ptr<CQstComponentDefinition>> m_components;

public:
    // Where the workbook's log lines go; empty drops them.
    QString logFilePath;
    // A zip of every entry of the last package outside "answers/".
    QByteArray definitionEntries;
    QString comment;
    // Called after the server information is read; false refuses the load (9).
    std::function<bool(QString& errorText)> serverInfoCheck;
    bool preview = false;
    bool modified = false;
    int sendMode = 0;
    QHash<const CNumberFormat*, int> numberFormatIds;
};

} // namespace KS
