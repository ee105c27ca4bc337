#pragma once

#include "actions/kernel/diffusion_panel.h"

class QCheckBox;
class QRadioButton;

namespace KS {
class ActionLaunchRestitutionConfig;
class ActionRestitutionQstConfig;
class ActionXLFrlSimpleConfig;
class CKsActionLaunchRestitution;
class CKsActionRestitutionQst;
class CKsActionXLFrlSimple;
} // namespace KS

namespace KSUI {

// The send and store options of the questionnaire and Excel restitutions
// (rows 10 and 11): each compression box only counts with its option.
class OutputOptionRows : public QObject
{
    Q_OBJECT
public:
    OutputOptionRows(bool* sendMails, bool* zipMails, bool* writeFiles, bool* zipFiles, QGridLayout* grid,
                     QWidget* panel);
    // Shows the stored options, then writes every change back.
    void loadAndConnect();
    // At least one of sending and storing; false after queueing why.
    bool checkValidity() const;

    QCheckBox* sendMailsBox() const { return m_send; }
    QCheckBox* zipMailsBox() const { return m_zipMails; }
    QCheckBox* storeFilesBox() const { return m_store; }
    QCheckBox* zipFilesBox() const { return m_zipFiles; }

private:
    bool* m_sendMails;
    bool* m_zipMailsValue;
    bool* m_writeFiles;
    bool* m_zipFilesValue;
    QCheckBox* m_send;
    QCheckBox* m_zipMails;
    QCheckBox* m_store;
    QCheckBox* m_zipFiles;
};

// The "Diffusion" tab of a restitution launch: the kernel, the file name and the statement date.
class RestitutionDiffusionPanel : public DiffusionPanel
{
    Q_OBJECT
public:
    RestitutionDiffusionPanel(const KS::CKsActionLaunchRestitution* action,
                              KS::ActionLaunchRestitutionConfig* config, QWidget* parent = nullptr);
};

// The "Diffusion" tab of a questionnaire restitution: the launch restitution's
// rows, then whether the documents are sent and stored.
class RestitutionQstDiffusionPanel : public DiffusionPanel
{
    Q_OBJECT
public:
    RestitutionQstDiffusionPanel(const KS::CKsActionRestitutionQst* action,
                                 KS::ActionRestitutionQstConfig* config, QWidget* parent = nullptr);

    bool checkValidity();
    OutputOptionRows* outputOptions() const { return m_output; }

private:
    OutputOptionRows* m_output;
};

// The "Diffusion" tab of an Excel restitution: the kernel, the generated
// file's name and format, whether it is sent and stored.
class RestitutionXlsDiffusionPanel : public DiffusionPanel
{
    Q_OBJECT
public:
    RestitutionXlsDiffusionPanel(const KS::CKsActionXLFrlSimple* action, KS::ActionXLFrlSimpleConfig* config,
                                 QWidget* parent = nullptr);

    bool checkValidity();
    // The chosen format into the configuration; called once the checks passed.
    void applyFormat();

    OutputOptionRows* outputOptions() const { return m_output; }
    QRadioButton* excelButton() const { return m_excel; }
    QRadioButton* pdfButton() const { return m_pdf; }

private:
    KS::ActionXLFrlSimpleConfig* m_config;
    QRadioButton* m_excel;
    QRadioButton* m_pdf;
    OutputOptionRows* m_output;
};

} // namespace KSUI
