/*
 * Builds the Diffusion tabs of three restitution actions on top of DiffusionPanel and puts the
 * user's choices into the action's configuration. The launch panel only parameterises the base,
 * while the questionnaire and Excel panels add an OutputOptionRows that edits four booleans of the
 * configuration through raw pointers, so the configuration must outlive the panel. Check boxes
 * write back at once, but the Excel format stays in the radio buttons until applyFormat copies it,
 * after checkValidity has returned true.
 */
#include "actions/kernel/restitution_diffusion_panels.h"

#include "admin/variables/variable_menus.h"
#include "core/app_context.h"
#include "core/error/error_manager.h"
#include "model/action/action_config.h"
#include "model/action/kernel_actions.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>

namespace KSUI {

namespace {

void refuse(const QString& text)
{
    KS::AppContext::errorManager()->addMessage(text, KS::ErrorKindClient, false);
}

} // namespace

// Keeps the four pointers, not the values. They share one type, so swapping two arguments compiles
// and silently binds a box to the wrong option. The panel is the parent of this object and of the
// four boxes, and deletes them.
OutputOptionRows::OutputOptionRows(bool* sendMails, bool* zipMails, bool* writeFiles, bool* zipFiles,
                                   QGridLayout* grid, QWidget* panel)
    : QObject(panel), m_sendMails(sendMails), m_zipMailsValue(zipMails), m_writeFiles(writeFiles),
      m_zipFilesValue(zipFiles), m_send(new QCheckBox(tr("Send emails"), panel)),
      m_zipMails(new QCheckBox(tr("Compression"), panel)), m_store(new QCheckBox(tr("Store files"), panel)),
      m_zipFiles(new QCheckBox(tr("Compression"), panel))
{
    grid->addWidget(m_send, 10, 0);
    grid->addWidget(m_zipMails, 10, 1);
    grid->addWidget(m_store, 11, 0);
    grid->addWidget(m_zipFiles, 11, 1);
}

void OutputOptionRows::loadAndConnect()
{
    // The boxes take the stored values before any signal is connected, so showing them writes
    // nothing back. Call this once: a second call would connect every lambda again.
    m_send->setChecked(*m_sendMails);
    m_zipMails->setEnabled(*m_sendMails);
    m_zipMails->setChecked(*m_zipMailsValue);
    m_store->setChecked(*m_writeFiles);
    m_zipFiles->setEnabled(*m_writeFiles);
    m_zipFiles->setChecked(*m_zipFilesValue);
    connect(m_zipMails, &QCheckBox::toggled, this, [this](bool on) { *m_zipMailsValue = on; });
    connect(m_zipFiles, &QCheckBox::toggled, this, [this](bool on) { *m_zipFilesValue = on; });
    // Unchecking the option also unchecks its compression box, whose own handler then clears the
    // stored flag. With both flags true, unchecking 'Send emails' leaves both false; checking it
    // again enables compression but leaves it off.
    connect(m_send, &QCheckBox::toggled, this, [this](bool on) {
        *m_sendMails = on;
        m_zipMails->setEnabled(on);
        if (!on)
            m_zipMails->setChecked(false);
    });
    connect(m_store, &QCheckBox::toggled, this, [this](bool on) {
        *m_writeFiles = on;
        m_zipFiles->setEnabled(on);
        if (!on)
            m_zipFiles->setChecked(false);
    });
}

bool OutputOptionRows::checkValidity() const
{
    // The configuration stands for the boxes here because their handlers keep it current;
    // compression plays no part.
    if (*m_sendMails || *m_writeFiles)
        return true;
    refuse(tr("At least one of 'Send emails' or 'Store files' option must be checked"));
    return false;
}

RestitutionDiffusionPanel::RestitutionDiffusionPanel(const KS::CKsActionLaunchRestitution* action,
                                                     KS::ActionLaunchRestitutionConfig* config,
                                                     QWidget* parent)
    : DiffusionPanel(action, config, &config->TaggedQstName,
                     Statement{&config->DateArrete, &config->PersoErrorAsErrors,
                               tr("Blocking Customization Error"), tr("strKsMustSelectDateArreteCol"), -1,
                               tr("Statment Date Table")},
                     parent)
{
    // The callback holds the configuration pointer and passes it on when it fills the menu, so the
    // sections are built from the configuration as it is then.
    installFileNameMenu(
        [config](QMenu* menu, const WidgetUtils::InsertCallback& insert, const KS::CKsModel* model) {
            WidgetUtils::addSystemVariablesMenu(menu, insert, -1);
            WidgetUtils::addRootColumnsMenu(menu, model, insert);
            WidgetUtils::addKernelColumnsMenu(menu, model, config, insert);
        });
}

// The initializer list can already use grid() because the base class is complete by then.
// DoZipFiles goes with sending, DoZipCopiedFiles with storing.
RestitutionQstDiffusionPanel::RestitutionQstDiffusionPanel(const KS::CKsActionRestitutionQst* action,
                                                           KS::ActionRestitutionQstConfig* config,
                                                           QWidget* parent)
    : DiffusionPanel(action, config, &config->TaggedQstName,
                     Statement{&config->DateArrete, &config->PersoErrorAsErrors,
                               tr("Blocking Customization Error"), tr("strKsMustSelectDateArreteCol"), 1,
                               tr("Statment Date Table")},
                     parent),
      m_output(new OutputOptionRows(&config->DoSendMails, &config->DoZipFiles, &config->DoWriteFiles,
                                    &config->DoZipCopiedFiles, grid(), this))
{
    installFileNameMenu(
        [config](QMenu* menu, const WidgetUtils::InsertCallback& insert, const KS::CKsModel* model) {
            WidgetUtils::addSystemVariablesMenu(menu, insert, -1);
            WidgetUtils::addRootColumnsMenu(menu, model, insert);
            WidgetUtils::addRestitutionKernelColumnsMenu(menu, model, config, insert);
        });
    m_output->loadAndConnect();
}

bool RestitutionQstDiffusionPanel::checkValidity()
{
    // A failure in the base checks skips the output check, so the latter adds no second message.
    return DiffusionPanel::checkValidity() && m_output->checkValidity();
}

// Unlike the other two panels, this one gives the base no Statement. The radio buttons exclude
// each other because they share a parent; no button group is involved.
RestitutionXlsDiffusionPanel::RestitutionXlsDiffusionPanel(const KS::CKsActionXLFrlSimple* action,
                                                           KS::ActionXLFrlSimpleConfig* config,
                                                           QWidget* parent)
    : DiffusionPanel(action, config, &config->FullGeneratedFilesPath, parent), m_config(config),
      m_excel(new QRadioButton(tr("Excel"), this)), m_pdf(new QRadioButton(tr("PDF"), this)),
      m_output(new OutputOptionRows(&config->DoSendMails, &config->DoZipFiles, &config->DoWriteFiles,
                                    &config->DoZipCopiedFiles, grid(), this))
{
    grid()->addWidget(new QLabel(tr("Generated file format"), this), 9, 0);
    // Side by side: the wide column 1 would push PDF far from Excel.
    auto* formats = new QHBoxLayout;
    formats->addWidget(m_excel);
    formats->addWidget(m_pdf);
    formats->addStretch(1);
    grid()->addLayout(formats, 9, 1, 1, 2);
    installFileNameMenu(
        [config](QMenu* menu, const WidgetUtils::InsertCallback& insert, const KS::CKsModel* model) {
            WidgetUtils::addDiffusionAxesMenu(menu, model, config, insert);
        });
    m_output->loadAndConnect();
    // PDF needs the server's converter.
    if (!m_config->metadata.HasXLStoPDF) {
        // This must precede the choice of the button below, which asks m_pdf whether it is
        // enabled.
        m_pdf->setEnabled(false);
        m_pdf->setToolTip(tr("The server cannot convert workbooks to PDF"));
    }
    // Format 1 is Excel and 2 is PDF. A stored 2 without the converter shows Excel, and the
    // configuration keeps 2 until applyFormat writes 1.
    if (m_config->Format == 1 || (m_config->Format == 2 && !m_pdf->isEnabled())) {
        m_excel->setChecked(true);
    } else if (m_config->Format == 2) {
        m_pdf->setChecked(true);
    } else {
        // Any other value, say 3, leaves both buttons unchecked, so checkValidity refuses until
        // the user picks one.
        KS::AppContext::errorManager()->reportWarning(
            tr("Unknown file format"),
            tr("The generated file format %1 is unknown: choose Excel or PDF.").arg(m_config->Format), this);
    }
}

bool RestitutionXlsDiffusionPanel::checkValidity()
{
    if (!DiffusionPanel::checkValidity() || !m_output->checkValidity())
        return false;
    if (!m_excel->isChecked() && !m_pdf->isChecked()) {
        refuse(tr("You must choose the generated file format"));
        return false;
    }
    return true;
}

void RestitutionXlsDiffusionPanel::applyFormat()
{
    // With no button checked this would write 2, hence the need for checkValidity to pass first.
    m_config->Format = m_excel->isChecked() ? 1 : 2;
}

} // namespace KSUI
