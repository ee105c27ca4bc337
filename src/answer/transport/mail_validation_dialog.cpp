/*
 * Shows a form for a name and a return address, filled in from the settings, and sends the address
 * validation for the questionnaire it was given. The send button stores both fields before it
 * sends, and the dialog closes as accepted only when the sending succeeds. The questionnaire is
 * held by pointer and read at that moment, not when the dialog opens.
 */
#include "answer/transport/mail_validation_dialog.h"

#include "answer/transport/address_validation.h"
#include "core/localization/localization.h"
#include "core/number/units.h"
#include "core/settings/settings.h"
#include "core/ui/message_box.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>

namespace KS {

CDlgMailValidation::CDlgMailValidation(const CQst& qst, QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags), m_qst(&qst)
{
    // Without a title the window system would show the process name.
    setWindowTitle(QString::fromLatin1(KSUI::kMessageBoxTitle));
    // The size is given for 96 dpi and scaled to the screen, like the other pixel sizes here must
    // be.
    resize(scaleFrom96Dpi(400), scaleFrom96Dpi(250));
    auto* layout = new QVBoxLayout(this);
    auto* text = new QLabel(loadString("strFrmMailValidationBlabla")
                                .arg(loadString("strSendValidation"), loadString("strTestMailSubject")),
                            this);
    text->setObjectName(QStringLiteral("explanation"));
    layout->addWidget(text);
    layout->addStretch();

    auto* form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    m_name = new QLineEdit(settingUserId(), this);
    m_name->setObjectName(QStringLiteral("name"));
    m_address = new QLineEdit(settingReturnAddress(), this);
    m_address->setObjectName(QStringLiteral("address"));
    form->addRow(loadString("strWizardUserName"), m_name);
    form->addRow(loadString("strWizardEMailAddr"), m_address);
    layout->addLayout(form);
    layout->addStretch();

    auto* buttons = new QHBoxLayout;
    auto* send = new QPushButton(loadString("strSendValidation"), this);
    send->setObjectName(QStringLiteral("send"));
    // Pressing Enter in one of the fields therefore sends the validation.
    send->setDefault(true);
    auto* cancel = new QPushButton(loadString("strCancel"), this);
    cancel->setObjectName(QStringLiteral("cancel"));
    buttons->addWidget(send);
    buttons->addStretch();
    buttons->addWidget(cancel);
    layout->addLayout(buttons);

    connect(send, &QPushButton::clicked, this, &CDlgMailValidation::sendValidation);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    grabGesture(Qt::TapAndHoldGesture);
}

void CDlgMailValidation::sendValidation()
{
    // Both fields are stored as typed, before the sending and without a check here, so they stay
    // in the settings even if the sending fails and fill the form the next time.
    QSettings& settings = appSettings();
    settings.setValue(QLatin1String(keyUserId), m_name->text());
    settings.setValue(QLatin1String(keyReturnAddress), m_address->text());
    QString error;
    if (sendAddressValidation(this, *m_qst, m_address->text(), error)) {
        KSUI::showInformationBox(this,
                                 loadString("strTestMailSuccess").arg(loadString("strTestMailSubject")));
        accept();
        return;
    }
    // The dialog stays open after a failure, so the user can correct the address and send again.
    KSUI::showErrorBox(this, error);
}

} // namespace KS
