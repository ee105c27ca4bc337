/*
 * Turns user accounts from the server's XML into values and back, and searches lists of them.
 * Reading fills more than writing returns: rights, notification choice and login statistics are
 * read but not written. A flag set while reading marks the stock picture, so that writing can tell
 * it from a real photo. The password goes the other way only: it is set locally, written
 * enciphered and never read.
 */
#include "protocol/user/ks_user.h"

#include "core/number/units.h"
#include "core/settings/settings.h"
#include "core/text/text_helpers.h"
#include "core/xml/sax_element.h"
#include "core/xml/server_vocabulary.h"
#include "core/xml/xml_writer.h"

#include <QBuffer>
#include <QObject>

// Has to stay outside the namespace: Q_INIT_RESOURCE declares a function that must be found at
// global scope, or the program does not link.
static void initUserImages()
{
    Q_INIT_RESOURCE(user_images);
}

namespace KS {

namespace {

const char* flagText(bool v)
{
    return v ? "1" : "0";
}

} // namespace

QImage stockUserPicture()
{
    // The static runs the registration once, on the first call, before the resource path below is
    // looked up.
    static const bool ready = (initUserImages(), true);
    Q_UNUSED(ready);
    return QImage(QStringLiteral(":/images/user_nopic"));
}

void CKsUser::read(const CSAXElement& element)
{
    setId(toKsId(element.childText(XmlName::UId)));
    m_login = element.childText(XmlName::Login);
    m_firstname = element.childText(XmlName::Firstname);
    m_lastname = element.childText(XmlName::Lastname);
    m_email = element.childText(XmlName::EMail);
    m_privilege = element.childInt(XmlName::Privilege);
    m_locked = element.childInt(XmlName::Locked) != 0;
    m_isGest = element.childInt(XmlName::IsGest) != 0;
    // A user with m_isGest set has no rights, whatever count the server sends, so m_isGest must be
    // read first.
    m_hasRights = !m_isGest && element.childInt(XmlName::RightsCount) != 0;
    m_identifier = element.childText(XmlName::Identifier);
    m_mustChangePwd = element.childInt(XmlName::MustChangePwd) != 0;

    const QByteArray jpeg = QByteArray::fromBase64(element.childText(XmlName::Photo).toUtf8());
    m_photo = QImage::fromData(jpeg, "JPEG");
    // Empty or undecodable data gives a null image, so this one test covers both a missing and a
    // broken photo.
    m_photoIsStock = m_photo.isNull();
    if (m_photoIsStock)
        m_photo = stockUserPicture();

    m_emailNotifications = element.childBool(XmlName::EmailNotifications, false);
    // Without this element the date keeps its earlier value, which in a fresh user is an invalid
    // date.
    if (element.findChild(XmlName::DateLastLogin)) {
        m_dateLastLogin = utcDateTime(element.childText(XmlName::DateLastLogin));
    }
    m_nbLogins = element.childInt(XmlName::NbLogins);
}

void CKsUser::writeXml(CXmlWriter& writer) const
{
    writer.writeTextElementLongLong(XmlName::UId, id());
    writer.writeTextElement(XmlName::Login, m_login);
    writer.writeTextElementInt(XmlName::Privilege, m_privilege);
    writer.writeTextElement(XmlName::Firstname, m_firstname);
    writer.writeTextElement(XmlName::Lastname, m_lastname);
    writer.writeTextElement(XmlName::Identifier, m_identifier);
    writer.writeTextElement(XmlName::EMail, m_email);
    writer.writeTextElement(XmlName::MustChangePwd, QLatin1String(flagText(m_mustChangePwd)));
    writer.writeTextElement(XmlName::Locked, QLatin1String(flagText(m_locked)));
    if (!m_password.isEmpty()) {
        // The cipher output starts with its initialisation vector.
        const QByteArray sealed = encryptSettingString(m_password);
        // The first 16 bytes are the vector and the rest is the cipher text, each encoded on its
        // own. For 48 sealed bytes, 32 go here as 44 characters and 16 go below as 24. Both cuts
        // must follow the layout encryptSettingString produces.
        writer.writeTextElement(XmlName::CypheredPwd, QString::fromLatin1(sealed.mid(16).toBase64()));
        writer.writeTextElement(XmlName::CypheredInit, QString::fromLatin1(sealed.left(16).toBase64()));
    }
    // setPhoto clears the stock flag, so a picture chosen by the user passes here; a null one
    // writes no element at all.
    if (!m_photo.isNull() && !m_photoIsStock) {
        // The aspect ratio is ignored, so a 400 by 200 photo is squeezed into the same target size
        // as a square one.
        const QImage scaled =
            m_photo.scaled(scaleSizeFrom96Dpi(100, 100), Qt::IgnoreAspectRatio, Qt::FastTransformation);
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        scaled.save(&buffer, "JPEG");
        writer.writeTextElement(XmlName::Photo, QString::fromLatin1(jpeg.toBase64()));
    }
}

void CKsUserList::read(const CSAXElement& list)
{
    users.clear();
    // Counts all children, including those skipped below, so it is an upper bound.
    users.reserve(static_cast<int>(list.children.size()));
    for (const auto& child : list.children) {
        if (child->name != XmlName::Item)
            continue;
        // Appended empty and filled in place, which spares copying a filled user into the list.
        users.append(CKsUser());
        users.last().read(*child);
    }
}

QString privilegeName(int privilege)
{
    switch (privilege) {
    case PrivilegeReplier:
        return QObject::tr("Replier");
    case PrivilegeValidator:
        return QObject::tr("Validator");
    case PrivilegeManager:
        return QObject::tr("Manager");
    case PrivilegeDeveloper:
        return QObject::tr("Developer");
    case PrivilegeAdministrator:
        return QObject::tr("Administrator");
    default:
        return QString();
    }
}

QString CKsUser::displayName() const
{
    // Both names are needed: a user with only a last name is shown by login. Passing both to one
    // arg() call keeps a "%2" inside the first name from being replaced.
    if (!m_firstname.isEmpty() && !m_lastname.isEmpty())
        return QStringLiteral("%1 %2").arg(m_firstname, m_lastname);
    return m_login;
}

// The result points into the caller's vector, as in the searches below, and is valid only while
// that vector is neither changed nor destroyed.
const CKsUser* findUserByLogin(const QVector<CKsUser>& users, const QString& login)
{
    for (const CKsUser& u : users) {
        if (u.login() == login)
            return &u;
    }
    return nullptr;
}

const CKsUser* findUserByEmail(const QVector<CKsUser>& users, const QString& email)
{
    // An empty email matches the first user who has none.
    for (const CKsUser& u : users) {
        if (u.email() == email)
            return &u;
    }
    return nullptr;
}

const CKsUser* findUserByEmailOrLogin(const QVector<CKsUser>& users, const QString& text)
{
    // Both fields are tested user by user, so list order decides: a login match on the first user
    // wins over an email match on the second.
    for (const CKsUser& u : users) {
        if (u.email() == text || u.login() == text)
            return &u;
    }
    return nullptr;
}

const CKsUser* findUserById(const QVector<CKsUser>& users, KsId id)
{
    for (const CKsUser& u : users) {
        if (u.id() == id)
            return &u;
    }
    return nullptr;
}

} // namespace KS
