/*
 * Finds the mail settings for an address and lets the user edit them by hand. findProviderAccount
 * splits the address, looks it up in the provider list and falls back on the detected accounts.
 * The dialog keeps its senders in the same order as the combo box entries, and m_current points at
 * the one whose form is shown. Changing the entry swaps the form, OK saves and closes, and the
 * validation button saves before it sends.
 */
#include "answer/mail/email_config_dialog.h"

#include "answer/transport/address_validation.h"
#include "core/localization/localization.h"
#include "core/number/units.h"
#include "core/settings/settings.h"
#include "core/ui/message_box.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGestureEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>

// The provider list is a resource of this static library: registered before first use.
static void initMailConfigsResource()
{
    // The static initialiser runs the registration once, however often the function is called.
    // Q_INIT_RESOURCE does not work inside a namespace, so this function has to stay outside the
    // anonymous one below.
    static const bool done = [] {
        Q_INIT_RESOURCE(mail_configs);
        return true;
    }();
    Q_UNUSED(done);
}

namespace {

QString& mailConfigsPath()
{
    static QString path = QStringLiteral(":/mailconfigs.xml");
    return path;
}

QLabel* boldLabel(const char* key, QWidget* parent)
{
    auto* label = new QLabel(KS::loadString(key), parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

} // namespace

void CMailConfigsReader::startElement(KS::CSAXElement& element, bool& collect)
{
    // Each start pushes one entry and each end pops one, so the top of the stack tells endElement
    // whether the closing element is the root.
    collect = element.isRoot;
    states.push_back(collect);
}

void CMailConfigsReader::endElement(KS::CSAXElement& element)
{
    const bool root = !states.empty() && states.back();
    if (!states.empty())
        states.pop_back();
    if (!root)
        return;
    // Reached when the root closes, with its children complete; clearing first makes a second
    // parse replace the list instead of extending it.
    providers.clear();
    for (const auto& child : element.children) {
        MailProvider provider;
        provider.name = child->attributeValue(QStringLiteral("name"));
        provider.suffix = child->attributeValue(QStringLiteral("suffix"));
        provider.host = child->attributeValue(QStringLiteral("host"));
        provider.port = child->attributeInt(QStringLiteral("port"));
        provider.ssl = child->attributeInt(QStringLiteral("ssl"));
        providers.push_back(provider);
    }
}

QString formatProviderConfig(const QString& host, const QString& address, int securityMode, int port)
{
    // Host H, address A, mode 1 and port 465 give H;A;A;A;1;465, so the address fills three
    // fields.
    return QStringLiteral("%1;%2;%3;%4;%5;%6")
        .arg(host, address, address, address)
        .arg(securityMode)
        .arg(port);
}

void setMailConfigsPath(const QString& path)
{
    mailConfigsPath() = path;
}

KS::MailAccount findProviderAccount(const QString& address, const std::vector<KS::MailAccount>& detected)
{
    const int at = address.indexOf(QLatin1Char('@'));
    if (at < 0)
        return KS::MailAccount();
    // Splits at the first dot after the @: mail.example.org gives the domain mail and the rest
    // example.org. If the @, the dot or either part is missing, the result is an empty account and
    // the detected accounts are not searched.
    const int dot = address.indexOf(QLatin1Char('.'), at + 1);
    if (dot < 0)
        return KS::MailAccount();
    const QString domain = address.mid(at + 1, dot - at - 1);
    const QString rest = address.mid(dot + 1);
    if (domain.isEmpty() || rest.isEmpty())
        return KS::MailAccount();
    initMailConfigsResource();
    CMailConfigsReader reader;
    // A list that fails to parse is no error here; the search goes on with the detected accounts.
    if (reader.parseFile(mailConfigsPath()) == 0) {
        for (const MailProvider& provider : reader.providers) {
            if (provider.name.compare(domain, Qt::CaseInsensitive) != 0)
                continue;
            // The suffix * takes any rest. The first match wins, so such an entry hides later ones
            // of the same name.
            if (provider.suffix != QLatin1String("*") &&
                provider.suffix.compare(rest, Qt::CaseInsensitive) != 0)
                continue;
            KS::MailAccount account;
            account.displayName = provider.name;
            account.address = address;
            account.config = formatProviderConfig(provider.host, address, provider.ssl, provider.port);
            account.messageType = 0;
            return account;
        }
    }
    const KS::MailAccount* plain = nullptr;
    for (const KS::MailAccount& account : detected) {
        if (account.address != address)
            continue;
        // Type 6 returns at once, while the first type 0 is just remembered: types 0, 0, 6 give
        // the third account, types 0, 0 the first. Unlike the provider match, the address
        // comparison above is case-sensitive.
        if (account.messageType == 6)
            return account;
        if (account.messageType == 0 && !plain)
            plain = &account;
    }
    return plain ? *plain : KS::MailAccount();
}

CDlgEmailConfig::CDlgEmailConfig(QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags), m_form(new QFormLayout), m_addressEdit(new QLineEdit(this)),
      m_typeCombo(new QComboBox(this))
{
    // Without a title the window system would show the process name.
    setWindowTitle(QString::fromLatin1(KSUI::kMessageBoxTitle));
    resize(KS::scaleFrom96Dpi(400), KS::scaleFrom96Dpi(300));
    if (std::unique_ptr<KS::IMail> smtp = KS::mailFactory()->createMail(0))
        m_senders.push_back(std::move(smtp));
    const int wanted = KS::appSettings().value(QStringLiteral("Message Type"), -1).toInt();

    auto* layout = new QVBoxLayout(this);
    m_form->setLabelAlignment(Qt::AlignLeft);
    m_form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    m_form->setSpacing(KS::scaleFrom96Dpi(10));
    layout->addLayout(m_form);

    int selected = 0;
    for (const std::unique_ptr<KS::IMail>& sender : m_senders) {
        sender->loadSettings();
        if (sender->type() == wanted)
            selected = m_typeCombo->count();
        m_typeCombo->addItem(sender->name(), sender->type());
    }
    m_form->addRow(boldLabel("strMessageType", this), m_typeCombo);
    m_addressEdit->setText(KS::appSettings().value(QStringLiteral("Return Address")).toString());
    m_form->addRow(boldLabel("strEmail", this), m_addressEdit);

    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton(KS::loadString("strOK"), this);
    auto* cancel = new QPushButton(KS::loadString("strCancel"), this);
    auto* validation = new QPushButton(KS::loadString("strSendValidation"), this);
    validation->setObjectName(QStringLiteral("sendValidation"));
    validation->setDefault(true);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addStretch(1);
    buttons->addWidget(validation);
    layout->addLayout(buttons);

    connect(ok, &QPushButton::clicked, this, [this] {
        saveAll();
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(validation, &QPushButton::clicked, this, &CDlgEmailConfig::sendValidation);
    connect(m_typeCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CDlgEmailConfig::onMessageTypeChanged);
    {
        // The change is run once below, also when the index stays 0.
        const QSignalBlocker block(m_typeCombo);
        m_typeCombo->setCurrentIndex(selected);
    }
    onMessageTypeChanged(selected);
    grabGesture(Qt::TapAndHoldGesture);
}

CDlgEmailConfig::~CDlgEmailConfig()
{
    // This body runs before m_senders and the child widgets are destroyed, so sender and form both
    // still exist here.
    if (m_current)
        m_current->clearSettingsForm();
}

void CDlgEmailConfig::onMessageTypeChanged(int index)
{
    // With no sender even index 0 is out of range, so m_current stays null and saveAll does
    // nothing.
    if (index < 0 || index >= int(m_senders.size()))
        return;
    // The old sender has to clear its form before the new one builds into the same layout.
    if (m_current)
        m_current->clearSettingsForm();
    m_current = m_senders[index].get();
    m_current->buildSettingsForm(this, m_form, true, 1);
}

void CDlgEmailConfig::saveAll()
{
    if (!m_current)
        return;
    QSettings& settings = KS::appSettings();
    settings.setValue(QStringLiteral("Message Type"), m_current->type());
    settings.setValue(QStringLiteral("Return Address"), m_addressEdit->text());
    m_current->applySettingsForm();
    m_current->saveSettings();
}

void CDlgEmailConfig::sendValidation()
{
    // Saving first means the settings stay stored even if the mail fails or the user then cancels;
    // on failure the dialog stays open for another try.
    saveAll();
    QString errorText;
    if (KS::sendValidationMail(this, m_addressEdit->text(), errorText)) {
        KSUI::showInformationBox(
            this, KS::loadString("strTestMailSuccess").arg(KS::loadString("strTestMailSubject")));
        accept();
        return;
    }
    KSUI::showErrorBox(this, errorText);
}
