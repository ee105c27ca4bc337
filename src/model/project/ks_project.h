#pragma once

#include "model/model/ks_model.h"
#include "model/object/ks_objects_map.h"

#include <QImage>
#include <QObject>

namespace KS {

// A group of models, with the counters and picture the project pages show.
class CKsProject : public QObject, public CKsNamedObject
{
    Q_OBJECT
public:
    explicit CKsProject(KsId id = 0);
    CKsProject(KsId id, const QString& name, const QString& description, const QImage& image, int imageIndex);
    ~CKsProject() override;

    void readXml(const CSAXElement& element) override;
    // The document the insert and edit project commands send.
    QString toXmlDocument() const;
    // After a model list was merged into the model map.
    void adoptModels();
    // Fills a map that owns nothing with every publication of every model; it
    // must not outlive the models.
    void gatherPublications(CKsObjectsMap<CKsPublication>& publications) const;

    CKsObjectsMap<CKsModel>& models() { return m_models; }
    const CKsObjectsMap<CKsModel>& models() const { return m_models; }
    const QString& description() const { return m_description; }
    const QImage& image() const { return m_image; }
    int imageIndex() const { return m_imageIndex; }
    qint64 nbPublications() const { return m_nbPublications; }
    qint64 nbTemplates() const { return m_nbTemplates; }
    qint64 nbActions() const { return m_nbActions; }
    bool hasManagerRights() const { return m_hasManagerRights; }

    void setDescription(const QString& v) { m_description = v; }
    void setImage(const QImage& v) { m_image = v; }
    void setImageIndex(int v) { m_imageIndex = v; }

signals:
    void aboutToBeDeleted();
    void aboutToBeUpdated();
    void updated();
    void modelListUpdated(bool pullModels = true);

private:
    CKsObjectsMap<CKsModel> m_models;
    QString m_description;
    QImage m_image;
    int m_imageIndex = 0; // one of the 17 stock project pictures
    qint64 m_nbPublications = 0;
    qint64 m_nbTemplates = 0;
    qint64 m_nbActions = 0;
    bool m_hasManagerRights = false;
};

} // namespace KS
