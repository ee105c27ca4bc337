#pragma once

#include <QMetaType>
#include <QString>

namespace KS {

class CSAXElement;

// Id of a server object; 0 marks an object the server has not stored yet.
using KsId = qint64;

// Root of every client copy of a server object.
class CKsObject
{
public:
    explicit CKsObject(KsId id = 0) : m_id(id) {}
    virtual ~CKsObject() = default;
    CKsObject(const CKsObject&) = default;
    CKsObject& operator=(const CKsObject&) = default;

    // Fills the object from its element of a server answer.
    virtual void readXml(const CSAXElement& element) = 0;

    KsId id() const { return m_id; }
    void setId(KsId id) { m_id = id; }

private:
    KsId m_id = 0;
};

// A server object with a name.
class CKsNamedObject : public CKsObject
{
public:
    explicit CKsNamedObject(KsId id = 0) : CKsObject(id) {}
    CKsNamedObject(KsId id, const QString& name) : CKsObject(id), m_name(name) {}

    const QString& name() const { return m_name; }
    void setName(const QString& name) { m_name = name; }

private:
    QString m_name;
};

// A decimal 64-bit id; 0 when the text is not a number.
KsId toKsId(const QString& text);

// Reads the id of a list element: the attribute named by the tag when present,
// else the text of the first child of that name (0 when absent or not a number).
// False, with the id untouched, when the element has no child at all.
bool readObjectId(const QString& tag, KsId& id, const CSAXElement& element);

// Registers KS::KsId for signals and QVariant.
void registerObjectMetaTypes();

} // namespace KS
