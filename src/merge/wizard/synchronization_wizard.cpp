/*
 * Assembles a QWizard of seven pages around synchronization data built on the given document,
 * starts it on the info page, and on closing lets the current page decide whether the caller's
 * result stands.
 */
#include "merge/wizard/synchronization_wizard.h"

#include "merge/wizard/synchronization_pages.h"
#include "merge/wizard/wizard_frame.h"

#include <QIcon>

namespace KS {

SynchronizationWizard::SynchronizationWizard(CQst* document, QWidget* parent)
    : QWizard(parent), m_data(document)
{
    setWindowTitle(tr("Synchronization"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/sync")));
    setUpImportWizard(this);
    // QWizard's default order is by ascending id, not by order of registration; by id the summary
    // (4) comes before the apply page (5).
    setPage(InfoPageId, new SynchronizationInfoPage(this));
    setPage(LoadingPageId, new SynchronizationFileLoadingPage(this));
    setPage(PatternListPageId, new SynchronizationPatternListPage(this));
    setPage(TranspoPageId, new TranspoPage(this));
    setPage(ApplyPageId, new SynchronizationApplyPage(this));
    setPage(SummaryPageId, new SynchronizationSummaryPage(this));
    setPage(ErrorPageId, new SynchronizationErrorPage(this));
    setStartId(InfoPageId);
    setButtonLayout(forwardButtonLayout());
}

SynchronizationWizard::~SynchronizationWizard() = default;

void SynchronizationWizard::done(int result)
{
    QWizard::done(currentId() == ErrorPageId ? QDialog::Rejected : result);
}

} // namespace KS
