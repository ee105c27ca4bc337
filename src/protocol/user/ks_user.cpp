#include "protocol/user/ks_user.h"

#include <QObject>

namespace KS {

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
    if (!m_firstname.isEmpty() && !m_lastname.isEmpty())
        return QStringLiteral("%1 %2").arg(m_firstname, m_lastname);
    return m_login;
}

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
    for (const CKsUser& u : users) {
        if (u.email() == email)
            return &u;
    }
    return nullptr;
}

const CKsUser* findUserByEmailOrLogin(const QVector<CKsUser>& users, const QString& text)
{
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
