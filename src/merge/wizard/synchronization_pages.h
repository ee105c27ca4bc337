/*
 * Declares the steps of the synchronization wizard: retrieval, review of patterns, choice of
 * single cells, application, summary and error. They keep little state of their own and exchange
 * data through the SynchronizationWizard passed to their constructors. Pages with work to do put
 * it into process(), while the two review pages fill themselves in initializePage() and hand over
 * the user's choice in validatePage().
 */
#pragma once

#include "merge/sync/changed_cell.h"
#include "merge/wizard/assistant_pages.h"
#include "merge/wizard/pattern_list_page.h"

#include <vector>

class QLabel;

namespace KS {

class QstChangedCellModel;
class SynchronizationWizard;

class SynchronizationInfoPage : public AssistantInfoPage
{
    Q_OBJECT
public:
    explicit SynchronizationInfoPage(QWidget* parent = nullptr);
};

// Fetches the server's tables once, as soon as it is shown.
class SynchronizationFileLoadingPage : public AssistantPage<SynchronizationWizard, KSUI::ProcessPage>
{
    Q_OBJECT
public:
    explicit SynchronizationFileLoadingPage(SynchronizationWizard* wizard);
    int nextId() const override;

protected slots:
    void process() override;
};

// Is itself the pattern list, through the second template argument, so the entries, the completion
// rule and the hint are inherited and only the source and the destination of the rows are added.
class SynchronizationPatternListPage : public AssistantPage<SynchronizationWizard, PatternListPage>
{
    Q_OBJECT
public:
    explicit SynchronizationPatternListPage(SynchronizationWizard* wizard);
    bool isExcelMode() const override { return false; }
    void initializePage() override;
    bool validatePage() override;
    int nextId() const override;
};

// The single cells the server would change, each with a check box.
class TranspoPage : public AssistantPage<SynchronizationWizard, QWizardPage>
{
    Q_OBJECT
public:
    explicit TranspoPage(SynchronizationWizard* wizard);
    ~TranspoPage() override;
    void initializePage() override;
    bool validatePage() override;
    int nextId() const override;
    QstChangedCellModel* model() const { return m_model; }
    QTableView* view() const { return m_view; }

private:
    // The model holds a pointer to this vector, so a new content has to be followed by a reset of
    // the model.
    std::vector<ChangedCell> m_cells;
    QstChangedCellModel* m_model;
    KSUI::CGenericFilterProxyModel* m_proxy;
    QTableView* m_view;
};

class SynchronizationApplyPage : public AssistantPage<SynchronizationWizard, KSUI::ProcessPage>
{
    Q_OBJECT
public:
    explicit SynchronizationApplyPage(SynchronizationWizard* wizard);
    int nextId() const override;

protected slots:
    void process() override;
};

class SynchronizationSummaryPage : public AssistantPage<SynchronizationWizard, QWizardPage>
{
    Q_OBJECT
public:
    explicit SynchronizationSummaryPage(SynchronizationWizard* wizard);
    void initializePage() override;
    int nextId() const override;
    QLabel* patternsLabel() const { return m_patterns; }
    QLabel* fieldsLabel() const { return m_fields; }

private:
    QLabel* m_patterns;
    QLabel* m_fields;
};

class SynchronizationErrorPage : public AssistantPage<SynchronizationWizard, KSUI::ErrorPage>
{
    Q_OBJECT
public:
    explicit SynchronizationErrorPage(SynchronizationWizard* wizard);
    // Whatever text has been stored is shown as an information, while the Excel import's error
    // page decides this at run time.
    bool isInformation() const override { return true; }
    QString errorText() const override;
};

} // namespace KS
