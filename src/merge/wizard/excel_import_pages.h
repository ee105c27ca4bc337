/*
 * Declares the steps of the Excel import wizard, from the introduction to the summary and the
 * error page. Except for the introduction, the pages take the ExcelImportWizard in their
 * constructors, and it holds what they share: the importer, the document and the error code and
 * text. The order of the steps lies in the nextId() overrides, which name the following page by
 * its id, and not in the order in which the pages are registered. Long work goes into the
 * process() slots, while choices made by the user are taken over in validatePage().
 */
#pragma once

#include "merge/review/pattern_diff_entry.h"
#include "merge/wizard/assistant_pages.h"

#include <QAbstractListModel>
#include <QWizardPage>

#include <vector>

class QLabel;
class QListView;
class QTableView;

namespace KSUI {
class CGenericFilterProxyModel;
class InvalidImportValuesModel;
class SelectAllProxyModel;
} // namespace KSUI

namespace KS {

class ExcelImportWizard;
// A forward declaration is enough for the pointer below, but code that calls methods through
// list() has to include pattern_list_page.h itself.
class PatternListPage;

class ImportInfoPage : public AssistantInfoPage
{
    Q_OBJECT
public:
    explicit ImportInfoPage(QWidget* parent = nullptr);
};

// Starts the importer's thread once and moves on when it reports.
class LoadFilePage : public AssistantPage<ExcelImportWizard, KSUI::ProcessPage>
{
    Q_OBJECT
public:
    explicit LoadFilePage(ExcelImportWizard* wizard);
    void initializePage() override;
    int nextId() const override;

protected slots:
    void process() override;

private slots:
    void onResultReady(int code, const QString& message);
};

class SheetSelectionPage : public AssistantPage<ExcelImportWizard, QWizardPage>
{
    Q_OBJECT
public:
    // Has no Q_OBJECT because moc does not handle nested classes, so it cannot declare signals or
    // slots of its own and has to manage with those of QAbstractListModel.
    class SheetSelectionModel : public QAbstractListModel
    {
    public:
        explicit SheetSelectionModel(QObject* parent = nullptr) : QAbstractListModel(parent) {}
        int rowCount(const QModelIndex& parent = QModelIndex()) const override;
        // The base class would answer with section numbers; an invalid QVariant leaves the header
        // without text.
        QVariant headerData(int, Qt::Orientation, int) const override { return QVariant(); }
        QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
        bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
        void setNames(const QStringList& names);

    private:
        struct Row
        {
            QString name;
            bool ticked = false;
        };
        std::vector<Row> m_rows;
    };

    explicit SheetSelectionPage(ExcelImportWizard* wizard);
    void initializePage() override;
    // QWizard calls this when the user leaves the page with Back, not on the way forward.
    void cleanupPage() override;
    // Next stays enabled even with no sheet ticked, so a selection can be turned down only when
    // validatePage() runs.
    bool isComplete() const override { return true; }
    bool validatePage() override;
    int nextId() const override;
    QListView* view() const { return m_view; }
    SheetSelectionModel* model() const { return m_model; }

private:
    QMap<QString, QString> selection() const;

    SheetSelectionModel* m_model;
    QListView* m_view;
    bool m_hasSelection = false;
};

// Prepares the import, then lists the patterns whose lines differ.
class DualPatternPage : public AssistantPage<ExcelImportWizard, KSUI::DualProcessPage>
{
    Q_OBJECT
public:
    explicit DualPatternPage(ExcelImportWizard* wizard);
    void initializePage() override;
    void cleanupPage() override;
    bool isComplete() const override;
    bool validatePage() override;
    int nextId() const override;
    PatternListPage* list() const { return m_list; }

public slots:
    void openDiffView(const QModelIndex& index);

protected slots:
    void process() override;
    void resetDoneWidget() override;

private:
    // PatternListPage is a QWizardPage too, but the wizard registers only the page around it.
    // QWizard therefore asks DualPatternPage, not the list, whether the step is complete and what
    // follows it.
    PatternListPage* m_list;
};

class ApplyDataPage : public AssistantPage<ExcelImportWizard, KSUI::ProcessPage>
{
    Q_OBJECT
public:
    explicit ApplyDataPage(ExcelImportWizard* wizard);
    void initializePage() override;
    int nextId() const override;

protected slots:
    void process() override;
};

class SummaryPage : public AssistantPage<ExcelImportWizard, QWizardPage>
{
    Q_OBJECT
public:
    explicit SummaryPage(ExcelImportWizard* wizard);
    void initializePage() override;
    // QWizard reads -1 as "no next page", so the wizard ends here.
    int nextId() const override { return -1; }
    QLabel* patternsLabel() const { return m_patterns; }
    QLabel* fieldsLabel() const { return m_fields; }
    QLabel* countLabel() const { return m_count; }
    QTableView* invalidView() const { return m_view; }
    KSUI::InvalidImportValuesModel* invalidModel() const { return m_model; }

private:
    QLabel* m_patterns;
    QLabel* m_fields;
    QLabel* m_count;
    KSUI::InvalidImportValuesModel* m_model;
    KSUI::CGenericFilterProxyModel* m_proxy;
    QTableView* m_view;
};

class ImportErrorPage : public AssistantPage<ExcelImportWizard, KSUI::ErrorPage>
{
    Q_OBJECT
public:
    explicit ImportErrorPage(ExcelImportWizard* wizard);
    // A failure is an error; nothing to update is an information.
    bool isInformation() const override;
    QString errorText() const override;
};

} // namespace KS
