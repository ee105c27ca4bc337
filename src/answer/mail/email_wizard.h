/*
 * Declares a four-page Qt wizard for setting up a mail account. The pages share state through the
 * wizard: each keeps a typed pointer to it, and its public fields carry the address, password,
 * detected accounts and chosen account. Routing lives in the nextId() overrides: the selection
 * page leads to the test page, the test page to the conclusion, and the first page follows a
 * stored value.
 */
#pragma once

#include "answer/mail/mail_sender.h"

#include <QWizard>
#include <QWizardPage>

#include <vector>

class QLineEdit;
class QTableWidget;
class QTextEdit;
class QVBoxLayout;

// Guides the respondent from an e-mail address to working mail settings and a
// validated address; Finish saves the tested account.
class CDlgEmailWizard : public QWizard
{
    Q_OBJECT
public:
    // The nextId() overrides return these numbers, so the pages have to be registered with the
    // wizard under the same ids.
    enum PageId
    {
        PageIntro = 0,
        PageSelection = 1,
        PageTestSettings = 2,
        PageConclusion = 3
    };

    explicit CDlgEmailWizard(QWidget* parent = nullptr);

    bool testAccount(const KS::MailAccount& account);
    virtual void saveChosenAccount();
    static QTextEdit* makeInfoText(const char* key, QWidget* parent);

    std::vector<KS::MailAccount> detectedAccounts;
    KS::MailAccount chosenAccount;
    QString password;
    QString address;
};

class CDlgEmailWizardPageIntro : public QWizardPage
{
    Q_OBJECT
public:
    explicit CDlgEmailWizardPageIntro(CDlgEmailWizard* wizard);
    void initializePage() override;
    bool validatePage() override;
    int nextId() const override { return m_nextId; }
    QLineEdit* addressEdit() const { return m_addressEdit; }

private:
    CDlgEmailWizard* m_wizard;
    QLineEdit* m_addressEdit;
    // QWizard reads nextId() after validatePage() succeeds, so another target has to be stored
    // here before that call returns true; until then the conclusion comes next.
    int m_nextId = CDlgEmailWizard::PageConclusion;
};

class CDlgEmailWizardPageSelection : public QWizardPage
{
    Q_OBJECT
public:
    explicit CDlgEmailWizardPageSelection(CDlgEmailWizard* wizard);
    void initializePage() override;
    bool validatePage() override;
    int nextId() const override { return CDlgEmailWizard::PageTestSettings; }
    QTableWidget* table() const { return m_table; }

private:
    CDlgEmailWizard* m_wizard;
    QTableWidget* m_table;
};

class CDlgEmailWizardPageTestSettings : public QWizardPage
{
    Q_OBJECT
public:
    explicit CDlgEmailWizardPageTestSettings(CDlgEmailWizard* wizard);
    void initializePage() override;
    bool validatePage() override;
    int nextId() const override { return CDlgEmailWizard::PageConclusion; }
    QLineEdit* addressEdit() const { return m_addressEdit; }

public slots:
    void onSendValidation();

private:
    CDlgEmailWizard* m_wizard;
    QLineEdit* m_addressEdit;
};

class CDlgEmailWizardPageConclusion : public QWizardPage
{
    Q_OBJECT
public:
    explicit CDlgEmailWizardPageConclusion(CDlgEmailWizard* wizard);
    void initializePage() override;
    bool validatePage() override;
    // -1 tells QWizard that no page follows, which makes this the final page.
    int nextId() const override { return -1; }

private:
    bool accountChosen() const;

    CDlgEmailWizard* m_wizard;
    QVBoxLayout* m_layout;
    QTextEdit* m_info = nullptr;
};
