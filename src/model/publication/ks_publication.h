#pragma once

#include "model/kernel/kernel_value.h"
#include "model/object/ks_objects_map.h"

#include <QDate>
#include <QDateTime>
#include <QMetaType>
#include <QObject>

#include <vector>

namespace KS {

class CKsAction;
class CKsActionIntCamp;
class CKsActionLaunchCampaign;
class CKsModel;

// A publication across answers: its model and statement date.
struct KsPublicationId
{
    KsId modelId = 0;
    QDate statementDate;

    bool operator==(const KsPublicationId& o) const
    {
        return modelId == o.modelId && statementDate == o.statementDate;
    }
};

// One launch of a model: a campaign, or a restitution of results.
class CKsPublicationBase : public CKsObject
{
public:
    explicit CKsPublicationBase(KsId id = 0) : CKsObject(id) {}

    // Children with known names are read; the others, and absent ones, leave their field alone.
    void readXml(const CSAXElement& element) override;

    KsPublicationId publicationId() const { return {modelId, statementDate}; }

    KsId modelId = 0;
    QDate statementDate;
    QDateTime executionDate;
    QDateTime lastRelaunchDate;
    int nbQstSent = 0;
    int nbQstReponse = 0;
    int nbReponse = 0;
    int nbReponseRefuse = 0;
    int nbValid = 0;
    int nbInvalid = 0;
    int nbEnAttente = 0;
    int nbQstRead = 0;
    bool addValidationAxes = false;
    qint8 status = 0;
    QDateTime closedTime;
    int nbLaunch = 0;
    KsId actionId = 0;
    bool restitution = false;
    bool hasValidationRight = true;
    bool hasDeleteRight = true;
    bool hasViewQstEnvoyeRight = true;
};

class CKsPublication : public QObject, public CKsPublicationBase
{
    Q_OBJECT
public:
    explicit CKsPublication(KsId id = 0) : CKsPublicationBase(id) {}

    CKsModel* model() const { return m_model; }
    void setModel(CKsModel* model) { m_model = model; }
    // Require the owning model.
    QString modelName() const;
    // The model's launch-campaign action with this publication's action id, or null.
    CKsActionLaunchCampaign* launchAction() const;
    // The model's least recently modified integration action, or null.
    CKsActionIntCamp* integrationAction() const;

signals:
    void aboutToBeDeleted();
    void aboutToBeUpdated();
    void updated();

private:
    CKsModel* m_model = nullptr;
};

// One restitution document received by the current user.
struct CKsSentRestitution
{
    KsId id = 0;
    QDateTime sendDate;
    KernelValueSet kernel;
    QString email;
    KsId cId = 0;
    bool read = false;
    QDateTime receptionDate;
};

class CKsSentRestitutionList
{
public:
    void read(const CSAXElement& list);
    // The key values of every record, once each, by column then usage.
    KernelValueSet kernelColumns() const;

    std::vector<CKsSentRestitution> restitutions;
};

} // namespace KS

// Travels in item data and queued connections.
Q_DECLARE_METATYPE(KS::KsPublicationId)
