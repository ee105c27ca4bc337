/*
 * Reads a project and its picture from XML, writes the document that carries it back, and searches
 * across its models. The project owns the models, and they own their publications, so the lookups
 * hand out borrowed pointers.
 */
#include "model/project/ks_project.h"

#include "core/xml/sax_element.h"
#include "core/xml/server_vocabulary.h"

#include <QBuffer>
#include <QXmlStreamWriter>

namespace KS {

CKsProject::CKsProject(KsId id) : CKsNamedObject(id), m_models(XmlName::MId) {}

CKsProject::CKsProject(KsId id, const QString& name, const QString& description, const QImage& image,
                       int imageIndex)
    : CKsNamedObject(id, name), m_models(XmlName::MId), m_description(description), m_image(image),
      m_imageIndex(imageIndex)
{
}

CKsProject::~CKsProject()
{
    // The map doesn't delete its models by itself.
    m_models.clear();
}

void CKsProject::readXml(const CSAXElement& element)
{
    setName(element.childText(XmlName::Name));
    m_description = element.childText(XmlName::Description);
    m_nbPublications = element.childText(XmlName::NbPublications).toLongLong();
    m_nbTemplates = element.childText(XmlName::NbTemplates).toLongLong();
    m_nbActions = element.childText(XmlName::NbActions).toLongLong();
    m_hasManagerRights = element.childText(XmlName::HasManagerRights).toInt() != 0;
    const int index = element.childInt(XmlName::ImageIndex);
    // Keeps the index within the 17 pictures: 16 stays, while 17 or -1 becomes 0.
    m_imageIndex = index < 0 || index > 16 ? 0 : index;
    // Without this child the old picture stays; with data that can't be decoded it becomes a null
    // image.
    if (const CSAXElement* data = element.findChild(XmlName::Data)) {
        QByteArray bytes = QByteArray::fromBase64(data->text.toUtf8());
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        QImage image;
        image.load(&buffer, "JPG");
        m_image = image;
    }
}

QString CKsProject::toXmlDocument() const
{
    QString text;
    QXmlStreamWriter writer(&text);
    writer.writeStartDocument();
    writer.writeStartElement(XmlName::Project);
    writer.writeTextElement(XmlName::Name, name());
    writer.writeTextElement(XmlName::Description, m_description);
    writer.writeTextElement(XmlName::ImageIndex, QString::number(m_imageIndex));
    QByteArray jpeg;
    // A null image still yields an empty Data element, which readXml turns back into a null image.
    if (!m_image.isNull()) {
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        m_image.save(&buffer, "JPEG");
    }
    writer.writeTextElement(XmlName::Data, QString::fromLatin1(jpeg.toBase64()));
    // Also closes the Project element, which is still open here.
    writer.writeEndDocument();
    return text;
}

void CKsProject::adoptModels()
{
    for (CKsModel* model : m_models.values())
        model->setProject(this);
}

// Models are searched in ascending id order and the first hit wins; null if none has the action.
CKsAction* CKsProject::findAction(KsId actionId) const
{
    for (const CKsModel* model : m_models.values()) {
        if (CKsAction* action = model->actions().value(actionId))
            return action;
    }
    return nullptr;
}

QList<CKsAction*> CKsProject::actionsOfType(int type) const
{
    QList<CKsAction*> out;
    for (const CKsModel* model : m_models.values())
        out << model->actions().actionsOfType(type);
    return out;
}

// The target borrows these pointers: empty it with takeAll(), as clear() would delete the models'
// publications. Inserting doesn't replace, so a second call on the same map stores each pointer
// twice.
void CKsProject::gatherPublications(CKsObjectsMap<CKsPublication>& publications) const
{
    for (const CKsModel* model : m_models.values()) {
        for (CKsPublication* p : model->publications().values())
            publications.insert(p->id(), p);
    }
}

} // namespace KS
