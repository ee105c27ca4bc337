#pragma once

#include "answer/mail/mail_sender.h"
#include "core/xml/sax_reader.h"

#include <QDialog>

#include <memory>
#include <vector>

class QComboBox;
class QFormLayout;
class QLineEdit;

// One known mail provider of the provider list.
struct MailProvider
{
    QString name;
    QString suffix;
    QString host;
    int port = 0;
    int ssl = 0;
};

// Reads the provider list: one provider per child element of the root.
class CMailConfigsReader : public KS::CMixedSAXParser<bool>
{
public:
    std::vector<MailProvider> providers;

protected:
    void startElement(KS::CSAXElement& element, bool& collect) override;
    void endElement(KS::CSAXElement& element) override;
};

// The provider configuration string of the SMTP sender.
QString formatProviderConfig(const QString& host, const QString& address, int securityMode, int port);
// The account for an address: a matching provider of the list, else the first
// detected account of that address (type 6 before type 0), else an empty one.
KS::MailAccount findProviderAccount(const QString& address, const std::vector<KS::MailAccount>& detected);
// Where the provider list is read from; tests point it elsewhere.
void setMailConfigsPath(const QString& path);

// The manual mail settings: sending mode, the sender's own form, the user's
// address, and the validation mail.
class CDlgEmailConfig : public QDialog
{
    Q_OBJECT
public:
    explicit CDlgEmailConfig(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~CDlgEmailConfig() override;

    QComboBox* typeCombo() const { return m_typeCombo; }
    QLineEdit* addressEdit() const { return m_addressEdit; }
    QFormLayout* formLayout() const { return m_form; }

public slots:
    void onMessageTypeChanged(int index);
    void saveAll();
    void sendValidation();

private:
    std::vector<std::unique_ptr<KS::IMail>> m_senders;
    QFormLayout* m_form;
    KS::IMail* m_current = nullptr;
    QLineEdit* m_addressEdit;
    QComboBox* m_typeCombo;
};
