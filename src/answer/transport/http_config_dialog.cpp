/*
 * Lets the user choose the proxy and the timeouts, and keeps them in the application settings. The
 * constructor builds the controls and fills them from the settings, updateHostState enables host
 * and port only for the custom proxy, and accept() checks and stores the values. Cancel writes
 * nothing. The settings hold milliseconds while the dialog shows seconds, so both directions
 * convert by 1000.
 */
#include "answer/transport/http_config_dialog.h"

#include "core/localization/localization.h"
#include "core/number/number_helpers.h"
#include "core/settings/settings.h"
#include "core/ui/message_box.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSpinBox>
#include <QVBoxLayout>

namespace KS {

namespace {
// Bounds in seconds for both timeouts, stored as 5000 to 600000 milliseconds.
constexpr int kMinSeconds = 5;
constexpr int kMaxSeconds = 600;
} // namespace

CDlgHttpConfig::CDlgHttpConfig(QWidget* parent, Qt::WindowFlags flags) : QDialog(parent, flags)
{
    // Without a title the window system would show the process name.
    setWindowTitle(QString::fromLatin1(KSUI::kMessageBoxTitle));
    auto* layout = new QVBoxLayout(this);

    auto* proxyBox = new QGroupBox(QStringLiteral("Proxy"), this);
    auto* proxyLayout = new QVBoxLayout(proxyBox);
    m_noProxy = new QRadioButton(loadString("strNoProxy"), proxyBox);
    m_systemProxy = new QRadioButton(loadString("strSystemProxy"), proxyBox);
    m_customProxy = new QRadioButton(loadString("strCustomProxy"), proxyBox);
    m_noProxy->setObjectName(QStringLiteral("noProxy"));
    m_systemProxy->setObjectName(QStringLiteral("systemProxy"));
    m_customProxy->setObjectName(QStringLiteral("customProxy"));
    m_group = new QButtonGroup(this);
    m_group->setExclusive(true);
    // The ids are the stored ProxyMode values: 0 for no proxy, 1 for the system's, 2 for a custom
    // one. Renumbering them would change the meaning of settings already saved, and accept() tests
    // for 2.
    m_group->addButton(m_noProxy, 0);
    m_group->addButton(m_systemProxy, 1);
    m_group->addButton(m_customProxy, 2);
    proxyLayout->addWidget(m_noProxy);
    proxyLayout->addWidget(m_systemProxy);
    proxyLayout->addWidget(m_customProxy);
    auto* hostRow = new QHBoxLayout;
    m_host = new QLineEdit(proxyBox);
    m_host->setObjectName(QStringLiteral("host"));
    m_port = new QLineEdit(proxyBox);
    m_port->setObjectName(QStringLiteral("port"));
    hostRow->addWidget(new QLabel(loadString("strHost"), proxyBox));
    hostRow->addWidget(m_host);
    hostRow->addWidget(new QLabel(loadString("strPort"), proxyBox));
    hostRow->addWidget(m_port);
    proxyLayout->addLayout(hostRow);
    layout->addWidget(proxyBox);

    auto* timeoutBox = new QGroupBox(QStringLiteral("Timeouts (sec.)"), this);
    auto* timeoutRow = new QHBoxLayout(timeoutBox);
    m_connection = new QSpinBox(timeoutBox);
    m_connection->setObjectName(QStringLiteral("connection"));
    m_read = new QSpinBox(timeoutBox);
    m_read->setObjectName(QStringLiteral("read"));
    m_connection->setRange(kMinSeconds, kMaxSeconds);
    m_read->setRange(kMinSeconds, kMaxSeconds);
    timeoutRow->addWidget(new QLabel(loadString("strConnection"), timeoutBox));
    timeoutRow->addWidget(m_connection);
    timeoutRow->addWidget(new QLabel(loadString("strRead"), timeoutBox));
    timeoutRow->addWidget(m_read);
    layout->addWidget(timeoutBox);

    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton(loadString("strOK"), this);
    ok->setObjectName(QStringLiteral("ok"));
    auto* cancel = new QPushButton(loadString("strCancel"), this);
    cancel->setObjectName(QStringLiteral("cancel"));
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addStretch();
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &CDlgHttpConfig::accept);
    connect(cancel, &QPushButton::clicked, this, &CDlgHttpConfig::reject);
    grabGesture(Qt::TapAndHoldGesture);

    QSettings& settings = appSettings();
    // A missing setting selects the system proxy. For a stored number without a button, button()
    // returns null and no choice is checked; accept() then saves 0.
    if (QAbstractButton* b = m_group->button(settings.value(QStringLiteral("ProxyMode"), 1).toInt()))
        b->setChecked(true);
    m_host->setText(settings.value(QStringLiteral("ProxyServer")).toString());
    m_port->setText(settings.value(QStringLiteral("ProxyPort")).toString());
    // Whole seconds only, and the spin box clamps to its range. A stored 12500 shows as 12 and a
    // stored 2000 as 5, so OK writes back 12000 and 5000. The range must therefore be set before
    // the value.
    m_connection->setValue(settings.value(QStringLiteral("ConnectTimeout"), 10000).toInt() / 1000);
    m_read->setValue(settings.value(QStringLiteral("ReadTimeout"), 60000).toInt() / 1000);
    // buttonClicked comes from clicks, not from setChecked(), so the state for the loaded mode
    // needs the direct call below.
    connect(m_group, qOverload<QAbstractButton*>(&QButtonGroup::buttonClicked), this,
            &CDlgHttpConfig::updateHostState);
    updateHostState();
}

// Disabling keeps the texts, so switching to another mode and back loses nothing typed.
void CDlgHttpConfig::updateHostState()
{
    const bool custom = m_customProxy->isChecked();
    m_host->setEnabled(custom);
    m_port->setEnabled(custom);
}

void CDlgHttpConfig::accept()
{
    // checkedId() is -1 when no button is checked, which becomes 0, no proxy.
    const int mode = qMax(0, m_group->checkedId());
    QSettings& settings = appSettings();
    // Host and port are checked and stored only for the custom proxy. In the other modes the
    // stored pair stays as it was, and a bad port in the disabled field does not block OK.
    if (mode == 2) {
        bool ok = false;
        const int port = parseInt(m_port->text(), &ok, true);
        // Ports 1 and 65535 pass, 0 and 65536 do not. Both checks come before the first
        // setValue(), so a refused entry leaves the settings unchanged and the dialog open for
        // correction.
        if (!ok || port < 1 || port > 65535) {
            KSUI::showErrorBox(this, loadString("strInvalidProxyPort").arg(m_port->text()));
            return;
        }
        if (m_host->text().isEmpty()) {
            KSUI::showErrorBox(this, loadString("strEmptyHostName"));
            return;
        }
        settings.setValue(QStringLiteral("ProxyServer"), m_host->text());
        // The port is stored as typed, not as the parsed number, and the constructor shows that
        // text again.
        settings.setValue(QStringLiteral("ProxyPort"), m_port->text());
    }
    settings.setValue(QStringLiteral("ProxyMode"), mode);
    settings.setValue(QStringLiteral("ConnectTimeout"), m_connection->value() * 1000);
    settings.setValue(QStringLiteral("ReadTimeout"), m_read->value() * 1000);
    // Closes the dialog with the accepted result, so it comes last, after the values are stored.
    QDialog::accept();
}

} // namespace KS
