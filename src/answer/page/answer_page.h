#pragma once

#include "answer/print/answer_print.h"
#include "app/shell/shell_pages.h"
#include "core/localization/localizable.h"
#include "protocol/session/ks_session.h"
#include "sheet/value/cell_address.h"

#include <QList>
#include <QString>

#include <memory>
#include <vector>

class QAction;
class QLabel;
class QLockFile;
class QMenu;
class QProgressBar;
class QShortcut;
class QStatusBar;
class QTextEdit;
class QToolBar;
class QToolButton;
class QPrinter;

namespace KS {
class CQst;
class CQstPatternBuilder;
class CQstSheet;
class CSheet;
class IWorkbookView;
class CZoomTrackbar;
} // namespace KS

namespace KSUI {

// The respondent's workspace: one questionnaire document shown in the grid,
// with its tool bar, status bar, comment and the Send and Draft buttons.
// answer_page.cpp builds the view and keeps its enabling; the actions are made
// in answer_page_actions.cpp, the grid's menus in answer_grid_menus.cpp and the
// commands in one answer_<concept>_commands.cpp each (file, send, Excel, print,
// pattern, multitab, edit).
class AnswerPage : public AnswerPageBase, public KS::ILocalizable
{
    Q_OBJECT
public:
    // The commands, in the order they are created.
    enum ActionId
    {
        ActClose,
        ActOpen,
        ActSave,
        ActSaveAs,
        ActPrint,
        ActExit,
        ActCopy,
        ActPaste,
        ActSpecialPaste,
        ActUndo,
        ActRedo,
        ActInsertLine,
        ActDeleteLine,
        ActSelectPattern,
        ActSelectPatternRow,
        ActSelectPatternColumn,
        ActSortAscending,
        ActSortDescending,
        ActFilter,
        ActClearFilter,
        ActClearOverFiltering,
        ActDump,
        ActExport,
        ActImport,
        ActInertSync,
        ActSyncWizard,
        ActViewConstraints,
        ActDraft,
        ActSend,
        ActLog,
        ActEmailSettings,
        ActWebSettings,
        ActConnectionWizard,
        ActPreviousConstraintCell,
        ActNextConstraintCell,
        ActValidation,
        ActInvalidation,
        ActionCount
    };
    static constexpr int maxRecent = 10;
    static constexpr int kCommentLimit = 1024;

    explicit AnswerPage(QWidget* parent = nullptr);
    ~AnswerPage() override;

    // AnswerPageBase
    QString openedQstPath() const override { return filePath; }
    bool closeQst() override;
    void openPath(const QString& path, bool closeFirst, bool useLock) override;
    bool openStream(const QString& blobName, const QByteArray& stream, qint64 answerId, bool hasRights,
                    bool showValidation, bool showDraft, bool forcePreview, bool campaignClosed) override;
    bool openRestitutionStream(const QString& blobName, const QByteArray& stream, qint64 rstId,
                               bool markAsRead) override;
    void queryClose(QCloseEvent* event) override;
    bool belongsToCurrentLogon() const override;
    void updateCaption() override { refreshCaption(false); }
    void setDraftAllowed(bool allowed) override;
    void applyValidationAddress() override;
    void refresh(bool force) override;

    void languageChanged() override;

    KS::CQst& qst() { return *document; }
    QAction* action(ActionId id) const { return actions[id]; }
    QToolBar* toolBarWidget() const { return toolBar; }
    QToolButton* sendButtonWidget() const { return sendButton; }
    QToolButton* draftButtonWidget() const { return draftButton; }
    QTextEdit* commentEditor() const { return commentEdit; }
    QLabel* addressText() const { return addressLabel; }
    QMenu* statusMenu() const { return statusFunctionsMenu; }
    const QList<QAction*>& recentFiles() const { return recentFileActions; }
    KS::PrintSettings& printSettingsRecord() { return printSettings; }
    KS::IWorkbookView* view() const { return workbookView; }
    bool isSent() const { return sent; }
    bool isReceivedFromServer() const { return receivedFromServer; }
    bool hasLock() const { return lockFile != nullptr; }
    bool isDraftAllowed() const { return draftAllowed; }
    bool isBusy() const;

    void updateActions(bool enabled, bool documentLoaded);
    void refreshCaption(bool force);
    void updateStatusBar();
    void addRecentFile(const QString& key, const QString& path);
    void updateRecentFiles();
    void updateRecentXlsxFiles();
    void updateSpreadsheetLanguage();
    void updateSelectionLabels(KS::CSheet* sheet);
    QLabel* selectionStatsText() const { return selectionStatsLabel; }
    QLabel* selectionRefText() const { return selectionRefLabel; }
    KS::CZoomTrackbar* zoomTrackbar() const { return zoomBar; }

    // The grid's context menus: each fills the menu and says whether it has one;
    // the exec forms show it at the cursor.
    bool fillCellMenu(const KS::Cell& cell, QMenu& menu);
    bool execCellMenu(const KS::Cell& cell);
    void fillCommandMenu(const KS::Cell& cell, QMenu* menu);
    QString cellMessage(const KS::Cell& cell);
    bool fillSheetTabMenu(KS::CSheet* sheet, QMenu& menu);
    bool execSheetTabMenu(KS::CSheet* sheet);
    const std::vector<KS::CellAddress>& constraintCellList() const { return constraintCells; }
    // Prints the areas chosen in printSettings on a printer already set up.
    int printOn(QPrinter& printer);

public slots:
    void openFile();
    void openRecent();
    bool saveFile();
    bool saveFileAs();
    void print();
    void undo();
    void redo();
    void send(bool draft = false);
    void saveDraft() { send(true); }
    void validateAnswer() { review(true); }
    void invalidateAnswer() { review(false); }
    void checkConstraint();
    void viewLog();
    bool configEmail();
    bool wizardEmail();
    void exportToXLSX();
    void importXLSX();
    void importRecentXlsx();
    void closeCommand();
    void insertPattern();
    void deletePattern();
    void sortPattern(QAction* action, bool ascending);
    void selectPatternPart(int kind);
    void filterPattern();
    void clearPatternFilter();
    void clearOverFiltering();
    void dumpWorkbook();
    void copySelection();
    void pasteSelection(bool special);
    void insertMultitabItem(bool after);
    void deleteMultitabItem();
    void renameMultitabItem();
    void goToConstraintCell(bool next);

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void createActions();
    void retranslateActions();
    void buildToolBar(QWidget* row);
    void buildStatusBar();
    bool takeLock(const QString& path);
    void releaseLock();
    void hideDocumentWidgets();
    void afterLoad();
    bool loadFromBytes(const QString& name, const QByteArray& bytes, bool forced);
    // What the user reads when a questionnaire from the server does not open: what and why.
    static QString receiveFailureText(const QString& name, const QByteArray& bytes, int result,
                                      const QString& errorText);
    bool saveTo(const QString& path);
    void review(bool validate);
    void runInertSync();
    void runSyncWizard();
    void enforceCommentLimit();
    void toggleStatusFunction(bool checked);
    bool hasSession() const;
    // The logon the questionnaire was opened under, taken when it loads; none without a session.
    void rememberLogon();
    // The logon the questionnaire goes with: its own, else (opened without one) the current one.
    quint64 ownLogon() const;
    // A later logon of the questionnaire's own account takes the place of its logon that is
    // over; false when there is none.
    bool takeOverSameAccountLogon();
    // The status line and the caption follow the logon as soon as it changes.
    void followLogon();
    // False, after saying why, when the questionnaire's logon is over and no later logon of its
    // own account has taken its place: nothing it sends may go under another account.
    bool logonAllowsSending();
    // The publication-status check run while a package loads.
    bool publicationStatusAllowsLoad(QString& errorText);
    bool documentOpen() const { return !filePath.isEmpty(); }
    bool editorOpen() const;
    bool hasUnsentChanges() const;
    int undoCount() const;
    int redoCount() const;
    QString lastDir(const char* key) const;
    void removeRecent(const QString& key, const QString& path);
    QString missingFileText(const QString& path) const;
    void rememberXlsxFolder(const QString& path);
    int printArea(QPainter& painter, QPrinter& printer, bool newPageFirst);
    // The pattern under the active sheet's single selected cell, with its line
    // (from 1); none when busy or the selection is larger.
    KS::CQstPatternBuilder* currentPattern(int& line, KS::Cell& cell) const;
    void setPatternTexts(KS::CQstPatternBuilder* pattern, const KS::Cell& cell);
    void addPatternEntries(KS::CQstPatternBuilder* pattern, QMenu& menu, bool commandMenu);
    bool askMultitabName(const QString& title, const QString& start, QString& name);
    void resetHistory(bool markModified);

    QToolBar* toolBar = nullptr;
    QStatusBar* statusBar = nullptr;
    std::unique_ptr<KS::CQst> document;
    QProgressBar* progress = nullptr;
    KS::CZoomTrackbar* zoomBar = nullptr;
    KS::IWorkbookView* workbookView = nullptr;
    QString logPath;
    QString filePath;
    QAction* actions[ActionCount] = {};
    QShortcut* nextSheetShortcut = nullptr;
    QShortcut* previousSheetShortcut = nullptr;
    QLabel* addressIcon = nullptr;
    QLabel* addressLabel = nullptr;
    QTextEdit* commentEdit = nullptr;
    QToolButton* sendButton = nullptr;
    QToolButton* draftButton = nullptr;
    QToolButton* settingsButton = nullptr;
    QList<QAction*> recentFileActions;
    QList<QAction*> recentXlsxActions;
    QLabel* selectionStatsLabel = nullptr;
    QLabel* selectionRefLabel = nullptr;
    bool statusFunctions[6] = {};
    std::vector<KS::CellAddress> constraintCells;
    QMenu* statusFunctionsMenu = nullptr;
    bool synchronizing = false;
    KS::PrintSettings printSettings;
    QLockFile* lockFile = nullptr;
    bool receivedFromServer = false;
    bool noLocalFile = false;
    bool sent = false;
    qint64 answerId = 0;
    qint64 restitutionId = 0;
    bool draftAllowed = false;
    bool sending = false;
    bool historyUpdateQueued = false;
    // No token: the questionnaire was opened without a session.
    KS::CKsSession logon;
    QString logonAddress;
};

// Makes the main window create AnswerPage for its answer pages and windows.
void installAnswerPage();

} // namespace KSUI
