#pragma once

#include <QList>
#include <QString>
#include <QWizard>

class QLabel;

namespace KS {

// What the import and synchronization wizards share: frame, titles and the
// summary texts.
void setUpImportWizard(QWizard* wizard);
QList<QWizard::WizardButton> forwardButtonLayout();
QList<QWizard::WizardButton> backButtonLayout();
// A page title: 16 px, dark blue, "Segoe UI".
QString importPageTitle(const QString& text);
// A bold 14 px section heading of a summary page.
QLabel* importHeadingLabel(const QString& text, QWidget* parent);

// "No pattern imported", or the patterns and rows imported.
QString importedPatternsText(int patterns, int rows);
// The fields updated outside patterns.
QString updatedFieldsText(int fields);

} // namespace KS
