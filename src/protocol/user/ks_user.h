#pragma once

#include "protocol/object/ks_object.h"

#include <QDateTime>
#include <QImage>
#include <QMetaType>
#include <QVector>

namespace KS {

class CXmlWriter;

// Privilege levels of an account, compared by order.
enum KsPrivilege : int
{
    PrivilegeReplier = 0,
    PrivilegeValidator = 1,
    PrivilegeManager = 2,
    PrivilegeDeveloper = 3,
    PrivilegeAdministrator = 4
};

// Translated name of a privilege level; empty for other values.
QString privilegeName(int privilege);

// A user account of the server, a plain value.
class CKsUser : public CKsObject
{
public:
    CKsUser() = default;

    // Read directly by the user list; nothing to do here.
    void readXml(const CSAXElement& element) override { Q_UNUSED(element); }

    // Fills the user from an element of the user list answer. A missing or
    // unreadable photo gives the stock picture.
    void read(const CSAXElement& element);
    // Writes the user's children into the current element of an edit document;
    // the password goes enciphered, and only when one was set.
    void writeXml(CXmlWriter& writer) const;

    QString displayName() const;

    const QString& login() const { return m_login; }
    const QString& firstname() const { return m_firstname; }
    const QString& lastname() const { return m_lastname; }
    const QString& password() const { return m_password; }
    const QString& email() const { return m_email; }
    const QString& identifier() const { return m_identifier; }
    const QImage& photo() const { return m_photo; }
    int privilege() const { return m_privilege; }
    bool mustChangePwd() const { return m_mustChangePwd; }
    bool locked() const { return m_locked; }
    bool isGest() const { return m_isGest; }
    bool hasRights() const { return m_hasRights; }
    bool emailNotifications() const { return m_emailNotifications; }
    const QDateTime& dateLastLogin() const { return m_dateLastLogin; }
    int nbLogins() const { return m_nbLogins; }

    void setLogin(const QString& v) { m_login = v; }
    void setFirstname(const QString& v) { m_firstname = v; }
    void setLastname(const QString& v) { m_lastname = v; }
    void setPassword(const QString& v) { m_password = v; }
    void setEMail(const QString& v) { m_email = v; }
    void setIdentifier(const QString& v) { m_identifier = v; }
    void setMustChangePwd(bool v) { m_mustChangePwd = v; }
    void setPrivilege(int v) { m_privilege = v; }
    void setLocked(bool v) { m_locked = v; }
    void setPhoto(const QImage& v)
    {
        m_photo = v;
        m_photoIsStock = false;
    }
    // The photo is the stock picture put in place of a missing one.
    bool photoIsStock() const { return m_photoIsStock; }

private:
    QString m_login;
    QString m_firstname;
    QString m_lastname;
    QString m_password; // clear text from the editing dialog, never from the server
    QString m_email;
    QString m_identifier;
    QImage m_photo;
    int m_privilege = 0;
    bool m_mustChangePwd = false;
    bool m_locked = false;
    bool m_isGest = false;
    bool m_hasRights = false;
    bool m_emailNotifications = true;
    QDateTime m_dateLastLogin;
    int m_nbLogins = 0;
    bool m_photoIsStock = false; // never sent back as the user's own photo
};

// The server's user list in answer order.
class CKsUserList
{
public:
    // Replaces the users with the `Item` children of the list answer.
    void read(const CSAXElement& list);

    QVector<CKsUser> users;
};

// The picture shown for a user without a photo.
QImage stockUserPicture();

// First match or null; comparisons are exact and case-sensitive.
const CKsUser* findUserByLogin(const QVector<CKsUser>& users, const QString& login);
const CKsUser* findUserByEmail(const QVector<CKsUser>& users, const QString& email);
const CKsUser* findUserByEmailOrLogin(const QVector<CKsUser>& users, const QString& text);
const CKsUser* findUserById(const QVector<CKsUser>& users, KsId id);

} // namespace KS

Q_DECLARE_METATYPE(KS::CKsUser)
