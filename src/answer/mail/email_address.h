/*
 * Holds the two texts as given, without checking them or signalling a change; as a QObject an
 * instance cannot be copied, so it is handed on by pointer or reference.
 */
#pragma once

#include <QObject>
#include <QString>

// A mailbox: display name and address.
class EmailAddress : public QObject
{
    Q_OBJECT
public:
    explicit EmailAddress(const QString& address = QString(), const QString& name = QString())
        : m_name(name), m_address(address)
    {
    }

    void setName(const QString& name) { m_name = name; }
    void setAddress(const QString& address) { m_address = address; }
    const QString& name() const { return m_name; }
    const QString& address() const { return m_address; }

private:
    QString m_name;
    QString m_address;
};
