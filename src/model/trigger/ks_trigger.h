/*
 * Holds the cached state of one trigger: who made it and when, the source it watches and the
 * actions it starts. The three read methods fill separate groups of fields, so a fresh list answer
 * does not disturb a configuration loaded earlier. Editors change the configuration in place
 * through the non-const accessors, and writeXml turns it back into XML.
 */
#pragma once

#include "model/action/sequence_entry.h"
#include "model/compartment/table_column_ref.h"
#include "protocol/object/ks_object.h"

#include <QDateTime>
#include <QIcon>
#include <QObject>
#include <QSet>
#include <QString>

#include <vector>

namespace KS {

// Only pointers and references to these two are used here, so the declarations are enough.
class CKsModel;
class CXmlWriter;

// The publication and table a trigger watches.
struct TriggerSource
{
    KsId actionId = 0;
    QSet<QString> diffusionAxes;
    // Separate from the trigger's own statementDateColumn(): writeXml puts this one inside the
    // source element and the other after the triggered actions.
    TableColumnRef statementDateColumn;
    QString table;
};

// The diffusion axes chosen for one triggered action.
struct ActionAxisSelection
{
    KsId actionId = 0;
    QSet<QString> axes;
};

// Makes the server run actions of a model when answers arrive or change state.
class CKsTrigger : public QObject, public CKsNamedObject
{
    Q_OBJECT
public:
    CKsTrigger(KsId id = 0, int type = 0);
    // The arguments are in the reverse order of the constructor: create(2, 40) makes the trigger
    // with id 40 and type 2. It has no QObject parent, so the caller owns it.
    static CKsTrigger* create(int type, KsId id) { return new CKsTrigger(id, type); }

    // Reads a trigger element of a list answer; the configuration is left alone.
    void readXml(const CSAXElement& element) override;
    // Null: nothing happens.
    void readSource(const CSAXElement* source);
    void readActionDiffusionAxes(const CSAXElement& element);
    // Writes the configuration into the element the caller has opened.
    void writeXml(CXmlWriter& writer) const;

    // Both lookups accept any number; one outside 0 to 5 gives an empty string or a null icon.
    static QString typeName(int type);
    static QIcon typeIcon(int type);
    QString typeName() const { return typeName(m_type); }
    QIcon typeIcon() const { return typeIcon(m_type); }

    int type() const { return m_type; }
    void setType(int v) { m_type = v; }
    bool isActivated() const { return m_activated; }
    void setActivated(bool v) { m_activated = v; }
    QString description() const { return m_description; }
    void setDescription(const QString& v) { m_description = v; }
    KsId modelId() const { return m_modelId; }
    void setModelId(KsId v) { m_modelId = v; }
    const QString& createLogin() const { return m_createLogin; }
    const QString& updateLogin() const { return m_updateLogin; }
    const QDateTime& createTimeStamp() const { return m_createTimeStamp; }
    const QDateTime& updateTimeStamp() const { return m_updateTimeStamp; }
    const QDateTime& execTimeStamp() const { return m_execTimeStamp; }
    CKsModel* model() const { return m_model; }
    // Sets the pointer only: m_modelId does not follow and has to be set on its own.
    void setModel(CKsModel* model) { m_model = model; }
    TriggerSource& source() { return m_source; }
    const TriggerSource& source() const { return m_source; }
    // The reference is to the live vector, so adding or removing entries can invalidate pointers
    // into it.
    std::vector<SequenceEntry>& triggeredActions() { return m_triggeredActions; }
    const std::vector<SequenceEntry>& triggeredActions() const { return m_triggeredActions; }
    const std::vector<ActionAxisSelection>& actionDiffusionAxes() const { return m_actionDiffusionAxes; }
    void setActionDiffusionAxes(const std::vector<ActionAxisSelection>& v) { m_actionDiffusionAxes = v; }
    TableColumnRef& statementDateColumn() { return m_statementDateColumn; }
    const TableColumnRef& statementDateColumn() const { return m_statementDateColumn; }
    KsId userId() const { return m_userId; }
    void setUserId(KsId v) { m_userId = v; }

signals:
    // Neither the setters nor the read methods emit these; whoever changes or deletes a trigger
    // has to announce it.
    void aboutToBeDeleted();
    void aboutToBeUpdated();
    void updated();

private:
    KsId m_modelId = 0;
    QString m_description;
    QString m_createLogin;
    QString m_updateLogin;
    // The three stamps are invalid QDateTime values until readXml finds something to put in them.
    QDateTime m_createTimeStamp;
    QDateTime m_updateTimeStamp;
    QDateTime m_execTimeStamp;
    bool m_activated = false;
    int m_type = 0;
    // Not owned: the trigger never deletes it. Null until setModel() is called.
    CKsModel* m_model = nullptr;
    TriggerSource m_source;
    std::vector<SequenceEntry> m_triggeredActions;
    std::vector<ActionAxisSelection> m_actionDiffusionAxes;
    TableColumnRef m_statementDateColumn;
    KsId m_userId = 0;
};

} // namespace KS
