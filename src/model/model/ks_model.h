/*
 * Holds one questionnaire model: its scalar fields, its binary payloads and the maps of its
 * messages and publications. A map of models makes it by id, calls readXml between
 * aboutToBeUpdated and updated, and deletes it after aboutToBeDeleted. The restitution and
 * campaign lists are sorted views on the publication map, correct as of the last
 * rebuildPublicationLists. The setters store their value and emit nothing, so listeners don't hear
 * of such a change.
 */
#pragma once

#include "model/compartment/compartment.h"
#include "model/message/ks_message.h"
#include "model/object/ks_objects_map.h"
#include "model/publication/ks_publication.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QObject>

#include <vector>

namespace KS {

// Declared here, not included, because the project header includes this one.
class CKsProject;
class CXmlWriter;

// A questionnaire template of the server with its messages and publications.
class CKsModel : public QObject, public CKsNamedObject
{
    Q_OBJECT
public:
    // Models of the project map own their messages; dialog copies point at messages owned elsewhere.
    explicit CKsModel(KsId id = 0, bool ownsMessages = true);
    // Deletes the publications, and the messages if they are owned, so pointers to them obtained
    // earlier die with the model.
    ~CKsModel() override;

    // Fields the element does not list keep their values.
    void readXml(const CSAXElement& element) override;
    void writeXml(CXmlWriter& writer) const;

    // After a publication list was merged: sorts campaigns and restitutions,
    // latest statement date first.
    void rebuildPublicationLists();
    // The publication with the latest execution date; the first of equal dates.
    CKsPublication* lastCampaign() const;
    // Null when there are no restitutions, as lastCampaign is without campaigns.
    CKsPublication* lastRestitution() const;
    // Searches the campaigns alone: the id of a restitution gives null, and so does a campaign
    // merged in since the last rebuild.
    CKsPublication* findCampaign(const KsPublicationId& id) const;
    CKsPublication* findRestitution(const KsPublicationId& id) const;

    // Null until setProject runs, which CKsProject::adoptModels does after a model list was
    // merged. The model doesn't own it.
    CKsProject* project() const { return m_project; }
    void setProject(CKsProject* project) { m_project = project; }
    // readXml sets the model on the messages it merges; code that changes this map directly has to
    // do that itself.
    CKsMessageMap& messages() { return m_messages; }
    const CKsMessageMap& messages() const { return m_messages; }
    bool ownsMessages() const { return m_ownsMessages; }
    // After changing this map, call rebuildPublicationLists, or the two lists below go stale.
    CKsObjectsMap<CKsPublication>& publications() { return m_publications; }
    const CKsObjectsMap<CKsPublication>& publications() const { return m_publications; }
    // A reference to the live list, which the next rebuild clears and refills, so don't iterate
    // over it while a rebuild can run.
    const QList<CKsPublication*>& restitutions() const { return m_restitutions; }
    const QList<CKsPublication*>& campaigns() const { return m_campaigns; }
    const QByteArray& data() const { return m_data; }
    const std::vector<Compartment>& compartments() const { return m_compartments; }
    KsId projectId() const { return m_projectId; }
    const QString& blobName() const { return m_blobName; }
    const QString& createLogin() const { return m_createLogin; }
    const QString& updateLogin() const { return m_updateLogin; }
    const QDateTime& createTimeStamp() const { return m_createTimeStamp; }
    const QDateTime& updateTimeStamp() const { return m_updateTimeStamp; }
    int type() const { return m_type; }
    bool pollSendFirst() const { return m_pollSendFirst; }
    bool pollSendNext() const { return m_pollSendNext; }
    bool pollSendRefusCampClosed() const { return m_pollSendRefusCampClosed; }
    bool pollSendRefusQstClosed() const { return m_pollSendRefusQstClosed; }
    bool useAddrValidation() const { return m_useAddrValidation; }
    const QString& description() const { return m_description; }
    const QByteArray& preview() const { return m_preview; }
    // Comes from the count in the XML, not from the publication map, so it can be true while
    // publications() is empty.
    bool hasPublications() const { return m_hasPublications; }
    const QByteArray& excel() const { return m_excel; }
    const QString& excelName() const { return m_excelName; }
    const QDateTime& excelTimeStamp() const { return m_excelTimeStamp; }
    const QDateTime& fileTimeStamp() const { return m_fileTimeStamp; }
    // Changed through setDetailsLoaded alone; readXml leaves it as it is.
    bool detailsLoaded() const { return m_detailsLoaded; }

    void setData(const QByteArray& v) { m_data = v; }
    void setCompartments(const std::vector<Compartment>& v) { m_compartments = v; }
    void setProjectId(KsId v) { m_projectId = v; }
    void setBlobName(const QString& v) { m_blobName = v; }
    void setType(int v) { m_type = v; }
    void setPollSendFirst(bool v) { m_pollSendFirst = v; }
    void setPollSendNext(bool v) { m_pollSendNext = v; }
    void setPollSendRefusCampClosed(bool v) { m_pollSendRefusCampClosed = v; }
    void setPollSendRefusQstClosed(bool v) { m_pollSendRefusQstClosed = v; }
    void setUseAddrValidation(bool v) { m_useAddrValidation = v; }
    void setDescription(const QString& v) { m_description = v; }
    void setPreview(const QByteArray& v) { m_preview = v; }
    void setExcel(const QByteArray& v) { m_excel = v; }
    void setExcelName(const QString& v) { m_excelName = v; }
    void setDetailsLoaded(bool v) { m_detailsLoaded = v; }

signals:
    // Emitted by CKsObjectsMap just before it deletes the model, but not while cacheTearingDown is
    // set.
    void aboutToBeDeleted();
    // This signal and updated bracket readXml during a map merge. A direct readXml call, as
    // CKsClientMetadata makes, emits neither.
    void aboutToBeUpdated();
    void updated();
    // Sent by readXml when the element has a Messages child, even one without entries.
    void messagesLoaded();
    void actionListUpdated();
    void triggerListUpdated();
    // Sent by rebuildPublicationLists along with the next two, whether or not the order changed.
    void publicationListUpdated();
    void campaignListUpdated();
    void restitutionListUpdated();

private:
    CKsProject* m_project = nullptr;
    CKsMessageMap m_messages;
    // Fixed at construction; decides whether the destructor deletes the messages.
    bool m_ownsMessages;
    // Owns the publications that the two lists below point to.
    CKsObjectsMap<CKsPublication> m_publications;
    QList<CKsPublication*> m_restitutions;
    QList<CKsPublication*> m_campaigns;
    QByteArray m_data;
    std::vector<Compartment> m_compartments;
    KsId m_projectId = 0;
    QString m_blobName;
    QString m_createLogin;
    QString m_updateLogin;
    // Null until a CreateTimeStamp child is read; it has no setter and isn't written back.
    QDateTime m_createTimeStamp;
    QDateTime m_updateTimeStamp;
    int m_type = 0;
    bool m_pollSendFirst = false;
    bool m_pollSendNext = false;
    bool m_pollSendRefusCampClosed = false;
    bool m_pollSendRefusQstClosed = false;
    bool m_useAddrValidation = false;
    QString m_description;
    QByteArray m_preview;
    bool m_hasPublications = false;
    QByteArray m_excel;
    QString m_excelName;
    QDateTime m_excelTimeStamp;
    QDateTime m_fileTimeStamp;
    bool m_detailsLoaded = false;
};

} // namespace KS
