/*
 * Adds persistence and an editable form to the SMTP sender, and provides the factory that creates
 * it. Settings, session and form share the inherited fields: loadSettings() fills them from the
 * application settings, buildSettingsForm() shows them, applySettingsForm() copies edits back, and
 * saveSettings() writes them out. Edits therefore reach storage only when apply is followed by
 * save.
 */
#include "answer/mail/mail_smtp_answer.h"

#include "core/crypto/legacy_mail_password.h"
#include "core/localization/localization.h"
#include "core/log/logger.h"
#include "core/settings/settings.h"

#include <QSettings>
#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace {
// These strings are the stored keys; after changing one, loadSettings() no longer finds values
// saved under the old key.
const QString kServer = QStringLiteral("SMTP Server");
const QString kPort = QStringLiteral("SMTP Port");
const QString kSslMode = QStringLiteral("SMTP SSL Mode");
const QString kLogin = QStringLiteral("SMTP Login");
const QString kPwd = QStringLiteral("SMTP Pwd");
const QString kLegacyPassword = QStringLiteral("SMTP Password");
const QString kTimeout = QStringLiteral("SMTP Timeout");
// In seconds; serves as both the default and the lower limit, so a stored 2 loads as 5.
constexpr int kMinTimeout = 5;
} // namespace

CMailSMTPAnswer::~CMailSMTPAnswer() = default;

bool CMailSMTPAnswer::loadSettings()
{
    QSettings& settings = KS::appSettings();
    m_host = settings.value(kServer).toString();
    bool ok = false;
    const uint port = settings.value(kPort).toUInt(&ok);
    // A missing, non-numeric or oversized port such as 70000 falls back to 25, whatever the
    // security mode; a stored 0 is kept and makes the load return false.
    m_port = ok && port <= 0xFFFF ? quint16(port) : quint16(25);
    m_securityMode = settings.value(kSslMode, 0).toInt();
    m_login = settings.value(kLogin).toString();
    m_password.clear();
    const QByteArray enciphered = settings.value(kPwd).toByteArray();
    if (!enciphered.isEmpty())
        m_password = KS::decryptSettingString(enciphered);
    // The older key is consulted only when the current one yields no password; its value stays in
    // the settings until saveSettings() removes it.
    if (m_password.isEmpty()) {
        const QString legacy = settings.value(kLegacyPassword).toString();
        if (!legacy.isEmpty())
            m_password = KS::decryptLegacyMailPassword(legacy);
    }
    m_timeout = qMax(kMinTimeout, settings.value(kTimeout, kMinTimeout).toInt());
    return !m_host.isEmpty() && m_port != 0;
}

void CMailSMTPAnswer::saveSettings()
{
    QSettings& settings = KS::appSettings();
    settings.setValue(kServer, m_host);
    settings.setValue(kPort, uint(m_port));
    settings.setValue(kSslMode, m_securityMode);
    settings.setValue(kLogin, m_login);
    // An empty password is stored as an empty array, which loadSettings() recognises without
    // trying to decipher it.
    settings.setValue(kPwd, m_password.isEmpty() ? QByteArray() : KS::encryptSettingString(m_password));
    // The older clear-ish form is gone once the enciphered one is written.
    settings.remove(kLegacyPassword);
    settings.setValue(kTimeout, m_timeout);
    settings.sync();
}

void CMailSMTPAnswer::buildSettingsForm(QWidget* parent, QFormLayout* form, bool editable, int row)
{
    // Removes an earlier form first; otherwise its widgets would remain while the members already
    // point to the new ones.
    clearSettingsForm();
    QFont bold = QApplication::font();
    bold.setBold(true);
    auto label = [&](const char* key) {
        auto* l = new QLabel(KS::loadString(key), parent);
        l->setFont(bold);
        return l;
    };
    m_serverLabel = label("strSmtpServer");
    m_serverEdit = new QLineEdit(m_host, parent);
    m_serverEdit->setEnabled(editable);
    form->insertRow(row, m_serverLabel, m_serverEdit);

    m_portLabel = label("strPortNumber");
    m_portRow = new QHBoxLayout;
    m_portEdit = new QLineEdit(QString::number(m_port), parent);
    m_portEdit->setMaxLength(5);
    m_portEdit->setFixedWidth(
        QFontMetrics(QApplication::font()).horizontalAdvance(QStringLiteral("8888888")));
    m_portEdit->setEnabled(editable);
    m_encryptionLabel = label("strEncryption");
    m_encryptionCombo = new QComboBox(parent);
    const char* modes[] = {"strNone", "strSslTls", "strStartTls", "strAuto"};
    for (int i = 0; i < 4; ++i)
        m_encryptionCombo->addItem(KS::loadString(modes[i]), i);
    // Works because each item's index equals the mode stored as its data.
    m_encryptionCombo->setCurrentIndex(m_securityMode);
    m_encryptionCombo->setEnabled(editable);
    m_portRow->addWidget(m_portEdit);
    m_portRow->addStretch();
    m_portRow->addWidget(m_encryptionLabel);
    m_portRow->addWidget(m_encryptionCombo);
    form->insertRow(row + 1, m_portLabel, m_portRow);

    m_loginLabel = label("strLogin");
    m_loginEdit = new QLineEdit(m_login, parent);
    m_loginEdit->setEnabled(editable);
    form->insertRow(row + 2, m_loginLabel, m_loginEdit);

    // A read-only form has no password row, so m_passwordEdit stays null and applySettingsForm()
    // leaves the password alone.
    if (editable) {
        m_passwordLabel = label("strPassword");
        m_passwordEdit = new QLineEdit(m_password, parent);
        m_passwordEdit->setEchoMode(QLineEdit::PasswordEchoOnEdit);
        form->insertRow(row + 3, m_passwordLabel, m_passwordEdit);
    }
}

// Deletes the widgets and nulls the pointers, so a repeated call does nothing. The members are
// plain pointers that do not notice a deletion elsewhere, so call this while the parent still
// holds the widgets.
void CMailSMTPAnswer::clearSettingsForm()
{
    QWidget* widgets[] = {m_serverLabel, m_serverEdit, m_portEdit,  m_encryptionLabel, m_encryptionCombo,
                          m_portLabel,   m_loginLabel, m_loginEdit, m_passwordLabel,   m_passwordEdit};
    for (QWidget* w : widgets)
        delete w;
    delete m_portRow;
    m_serverLabel = nullptr;
    m_serverEdit = nullptr;
    m_portRow = nullptr;
    m_portEdit = nullptr;
    m_encryptionLabel = nullptr;
    m_encryptionCombo = nullptr;
    m_portLabel = nullptr;
    m_loginLabel = nullptr;
    m_loginEdit = nullptr;
    m_passwordLabel = nullptr;
    m_passwordEdit = nullptr;
}

// Each field is copied only if its widget exists, so without a form nothing changes.
void CMailSMTPAnswer::applySettingsForm()
{
    if (m_serverEdit)
        m_host = m_serverEdit->text();
    if (m_loginEdit)
        m_login = m_loginEdit->text();
    if (m_passwordEdit)
        m_password = m_passwordEdit->text();
    if (m_portEdit) {
        bool ok = false;
        const ushort port = m_portEdit->text().toUShort(&ok, 10);
        // Text that is no 16-bit number, such as 99999, keeps the previous port.
        if (ok)
            m_port = port;
    }
    if (m_encryptionCombo)
        m_securityMode = m_encryptionCombo->currentIndex() < 0 ? 0 : m_encryptionCombo->currentData().toInt();
}

std::unique_ptr<KS::IMail> CMailFactory::createMail(int type)
{
    if (type == 0)
        return std::make_unique<CMailSMTPAnswer>(KS::logFilePath());
    return nullptr;
}

// A missing setting reads as -1, for which createMail() returns null; non-numeric text gives null
// as well, so callers have to check. The returned sender has not loaded its settings yet.
std::unique_ptr<KS::IMail> CMailFactory::createConfiguredMail()
{
    bool ok = false;
    const int type = KS::appSettings().value(QStringLiteral("Message Type"), -1).toInt(&ok);
    return ok ? createMail(type) : nullptr;
}

namespace KS {

IMailFactory* mailFactory()
{
    // Built on the first call and kept until the program ends; callers must not delete it.
    static CMailFactory factory;
    return &factory;
}

} // namespace KS
