#pragma once

#include "merge/sync/synchronization_data.h"

#include <QWizard>

namespace KS {

class CQst;

// Brings a questionnaire up to date with the server's data: retrieval, the
// patterns to review, the single cells to confirm, the application and a
// summary. Page ids: 0 info, 1 retrieval, 2 patterns, 3 cells, 5 apply,
// 4 summary, 6 error.
class SynchronizationWizard : public QWizard
{
    Q_OBJECT
public:
    enum PageId
    {
        InfoPageId = 0,
        LoadingPageId = 1,
        PatternListPageId = 2,
        TranspoPageId = 3,
        SummaryPageId = 4,
        ApplyPageId = 5,
        ErrorPageId = 6,
    };

    SynchronizationWizard(CQst* document, QWidget* parent = nullptr);
    ~SynchronizationWizard() override;

    SynchronizationData& data() { return m_data; }
    const QString& errorText() const { return m_errorText; }
    void setErrorText(const QString& text) { m_errorText = text; }

    // Ending on the error page is always a rejection.
    void done(int result) override;

private:
    QString m_errorText;
    SynchronizationData m_data;
};

} // namespace KS
