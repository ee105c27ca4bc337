#include "answer/page/answer_page.h"

#include "answer/dialogs/constraint_errors_dialog.h"
#include "answer/dialogs/pattern_filter_dialog.h"
#include "answer/dialogs/value_errors_dialog.h"
#include "answer/mail/email_config_dialog.h"
#include "answer/mail/email_wizard.h"
#include "answer/page/answer_grid_frame.h"
#include "answer/page/answer_page_services.h"
#include "answer/page/answer_resources.h"
#include "answer/transport/address_validation.h"
#include "answer/transport/answer_sender.h"
#include "answer/transport/http_config_dialog.h"
#include "app/shell/page_factory.h"
#include "core/app_context.h"
#include "core/error/error_manager.h"
#include "core/file/file_helpers.h"
#include "core/localization/localization.h"
#include "core/log/logger.h"
#include "core/number/units.h"
#include "core/settings/settings.h"
#include "core/ui/message_box.h"
#include "core/ui/wait_cursor.h"
#include "protocol/commands/answer_commands.h"
#include "protocol/session/session_manager.h"
#include "protocol/user/ks_user.h"
#include "qst/components/component_definition.h"
#include "qst/multitab_group.h"
#include "qst/package/qst_document.h"
#include "qst/package/qst_export.h"
#include "qst/package/qst_reader.h"
#include "qst/patterns/pattern_builder.h"
#include "qst/patterns/pattern_filter.h"
#include "qst/qst_answer_checker.h"
#include "qst/qst_dump.h"
#include "qst/qst_sheet.h"
#include "qst/qst_workbook.h"
#include "qst/undo/cancel_manager.h"
#include "sheet/clipboard/clipboard_manager.h"
#include "sheet/rules/validation_constraint.h"
#include "sheet/value/a1_reference.h"
#include "sheet/workbook/sheet.h"
#include "ui/kit/dialogs/export_excel_dialog.h"
#include "ui/kit/text/rich_text_edit_dialog.h"
#include "ui/sheetview/print/dlg_print.h"
#include "ui/sheetview/print/print_settings.h"
#include "ui/sheetview/workbook_view.h"
#include "ui/sheetview/zoom_trackbar.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImage>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QLockFile>
#include <QMenu>
#include <QNetworkProxyFactory>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QShortcut>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>

#include <algorithm>

namespace KSUI {

namespace {

const char* const kRecentFiles = "recentFiles";
const char* const kRecentXlsxFiles = "recentXlsxFiles";
const char* const kLastOpenDir = "AnswerLastOpenDir";
const char* const kLastXlsxDir = "AnswerLastXlsxDir";
const char* const kStatusFunctions = "StatusSelectionFunctions";
const char* const kQstFilter = QT_TRANSLATE_NOOP("KSUI::AnswerPage", "Korvane Questionnaire (*.qstx)");
const char* const kButtonSheet = "QToolButton         { background-color: transparent; border: 0px  }\n"
                                 "QToolButton:hover   { background-color: rgba(255, 255, 255, 150); }\n"
                                 "QToolButton:pressed { background-color: rgba(255, 255, 255, 50);  }";
const int kSyncBeforeSendFlag = 0x80;

// The string-table keys of the six selection statistics, in menu order.
const char* const kStatusFunctionKeys[6] = {"strStatusSelectionFunctionAverage",
                                            "strStatusSelectionFunctionCountA",
                                            "strStatusSelectionFunctionCount",
                                            "strMin",
                                            "strMax",
                                            "strStatusSelectionFunctionSum"};

// Source texts, icons and shortcuts of the commands, by ActionId.
struct ActionSpec
{
    const char* text;
    const char* icon;
    QKeySequence::StandardKey standardKey;
    const char* keys;
};

// clang-format off
const ActionSpec kActionSpecs[AnswerPage::ActionCount] = {
    {QT_TRANSLATE_NOOP("KSUI::AnswerPage", "Close"), ":/icons/clear", QKeySequence::Close, nullptr},
    {QT_TRANSLATE_NOOP("KSUI::AnswerPage", "Open..."), ":/icons/open", QKeySequence::Open, nullptr},
    {QT_TRANSLATE_NOOP("KSUI::AnswerPage", "Save"), ":/icons/save", QKeySequence::Save, nullptr},
    {QT_TRANSLATE_NOOP("KSUI::AnswerPage", "Save as..."), ":/icons/saveas", QKeySequence::SaveAs, nullptr},
    {QT_TRANSLATE_NOOP("KSUI::AnswerPage", "Print"), ":/icons/print", QKeySequence::Print, nullptr},
    {QT_TRANSLATE_NOOP("KSUI::AnswerPage", "Exit"), nullptr, QKeySequence::Quit, nullptr},
    {QT_TRANSLATE_NOOP("KSUI::AnswerPage", "Copy"), nullptr, QKeySequence::Copy, nullptr},
    {QT_TRANSLATE_NOOP("KSUI::AnswerPage", "Paste"), nullptr, QKeySequence::Paste, nullptr},
    {QT_TRANSLATE_NOOP("KSUI::AnswerPage", "Special Paste"), nullptr, QKeySequence::UnknownKey, "Ctrl+Shift+V"},
    {QT_TRANSLATE_NOOP("KSUI::AnswerPage", "Undo"), ":/svgicons/undo", QKeySequence::Undo, nullptr},
    {QT_TRANSLATE_NOOP("KSUI::AnswerPage", "Redo"), ":/svgicons/redo", QKeySequence::UnknownKey, "Ctrl+Shift+Z"},
    {QT_TRANSLATE_NOOP("KSUI::AnswerPage", "Insert a line below"), ":/images/top_add_row", QKeySequence::UnknownKey, "Ctrl+Enter"},
    {QT_TRANSLATE_NOOP("KSUI::AnswerPage", "Delete the line"), ":/images/top_remove_row", QKeySequence::UnknownKey, "Ctrl+Del"},
    {QT_TRANSLATE_NOOP("KSUI::AnswerPage", "Select pattern"), nullptr, QKeySequence::UnknownKey, "Ctrl+Shift+Space"},
    {QT_TRANSLATE_NOOP("KSUI::AnswerPage", "Select pattern row"), nullptr, QKeySequence::UnknownKey, "Shift+Space"},
    {QT_TRANSLATE_NOOP("KSUI::AnswerPage", "Select pattern column"), nullptr, QKeySequence::UnknownKey, "Ctrl+Space"},
    {QT_TRANSLATE_NOOP("KSUI::AnswerPage", "Sort A to Z"), ":/images/Icone_AZ_Sort", QKeySequence::UnknownKey, nullptr},
    {QT_TRANSLATE_NOOP("KSUI::AnswerPage", "Sort Z to A"), ":/images/Icone_ZA_Sort", QKeySequence::UnknownKey, nullptr},
    {QT_TRANSLATE_NOOP("KSUI::AnswerPage", "Filter..."), ":/icons/filter", QKeySequence::UnknownKey, nullptr},
    {QT_TRANSLATE_NOOP("KSUI::AnswerPage", "Clear all filtering"), ":/icons/deletefilter", QKeySequence::UnknownKey, nullptr},
    {QT_TRANSLATE_NOOP("KSUI::AnswerPage", "Clear overfiltering filters"), nullptr, QKeySequence::UnknownKey, nullptr},
    {nullptr, nullptr, QKeySequence::UnknownKey, "Ctrl+Alt+Shift+D"},
    {QT_TRANSLATE_NOOP("KSUI::AnswerPage", "Export to Excel"), ":/svgicons/export", QKeySequence::UnknownKey, nullptr},
    {QT_TRANSLATE_NOOP("KSUI::AnswerPage", "Import from Excel"), ":/svgicons/import", QKeySequence::UnknownKey, nullptr},
    {QT_TRANSLATE_NOOP("KSUI::AnswerPage", "Synchronization"), ":/icons/sync", QKeySequence::UnknownKey, nullptr},
    {QT_TRANSLATE_NOOP("KSUI::AnswerPage", "Synchronization"), ":/icons/sync", QKeySequence::UnknownKey, nullptr},
    {QT_TRANSLATE_NOOP("KSUI::AnswerPage", "View constraints"), ":/svgicons/check-data", QKeySequence::UnknownKey, nullptr},
    {nullptr, ":/svgicons/save-draft", QKeySequence::UnknownKey, nullptr},
    {nullptr, ":/svgicons/send", QKeySequence::UnknownKey, "Ctrl+Alt+Shift+T"},
    {QT_TRANSLATE_NOOP("KSUI::AnswerPage", "Log"), ":/icons/log", QKeySequence::UnknownKey, nullptr},
    {QT_TRANSLATE_NOOP("KSUI::AnswerPage", "E-mail settings..."), nullptr, QKeySequence::UnknownKey, nullptr},
    {QT_TRANSLATE_NOOP("KSUI::AnswerPage", "Web settings..."), nullptr, QKeySequence::UnknownKey, nullptr},
    {QT_TRANSLATE_NOOP("KSUI::AnswerPage", "Connection wizard..."), nullptr, QKeySequence::UnknownKey, nullptr},
    {QT_TRANSLATE_NOOP("KSUI::AnswerPage", "Go to the previous cell within the constraint"), ":/icons/backward", QKeySequence::UnknownKey, nullptr},
    {QT_TRANSLATE_NOOP("KSUI::AnswerPage", "Go to the next cell within the constraint"), ":/icons/forward", QKeySequence::UnknownKey, nullptr},
    {QT_TRANSLATE_NOOP("KSUI::AnswerPage", "Validation"), ":/svgicons/validation", QKeySequence::UnknownKey, nullptr},
    {QT_TRANSLATE_NOOP("KSUI::AnswerPage", "Invalidation"), ":/svgicons/invalidation", QKeySequence::UnknownKey, nullptr},
};
// clang-format on

QString documentsFolder()
{
    const QStringList locations = QStandardPaths::standardLocations(QStandardPaths::DocumentsLocation);
    return locations.isEmpty() ? QString() : locations.last();
}

} // namespace

// ---- construction

AnswerPage::AnswerPage(QWidget* parent) : AnswerPageBase(parent), document(std::make_unique<KS::CQst>())
{
    // Values a paste could not write are listed in the import errors dialog.
    document->workbook()->refusedValuesCallback = [](const KS::ClipboardValueList& values, QWidget* owner) {
        KS::CDlgXLImportErrors dialog(values, true, owner);
        dialog.exec();
    };
    KS::initAnswerResources();
    setCaption(QString());
    QNetworkProxyFactory::setUseSystemConfiguration(true);
    setAttribute(Qt::WA_AlwaysShowToolTips);
    setContextMenuPolicy(Qt::NoContextMenu);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* row = new QFrame(this);
    toolBar = new QToolBar(row);
    ensureAnswerViewFactory(document->workbook());
    workbookView = document->createView(this);
    statusBar = new QStatusBar(this);
    statusBar->setMaximumHeight(80);
    statusBar->setStyleSheet(
        QStringLiteral("QStatusBar { background: #20afd0; } QStatusBar::item { border: none; }"));

    createActions();

    // The log is shared by every page of the process: cleared by the first one only.
    logPath = KS::logFilePath();
    static bool logCleared = false;
    if (!logCleared) {
        logCleared = true;
        QFile::remove(logPath);
    }
    document->logFilePath = logPath;
    document->serverInfoCheck = [this](QString& errorText) { return publicationStatusAllowsLoad(errorText); };
    KS::CWorkbook* workbook = document->workbook();
    workbook->editingStateCallback = [this](bool open) { updateActions(!open, false); };
    workbook->activeSheetCallback = [this](KS::CSheet* sheet, bool) { updateSelectionLabels(sheet); };
    workbook->cellMenuCallback = [this](const KS::Cell& cell) { return execCellMenu(cell); };
    workbook->commandMenuCallback = [this](const KS::Cell& cell, QMenu* menu) {
        fillCommandMenu(cell, menu);
    };
    workbook->cellMessageCallback = [this](const KS::Cell& cell) { return cellMessage(cell); };
    workbook->sheetMenuCallback = [this](KS::CSheet* sheet) { return execSheetTabMenu(sheet); };
    // A zoom from the grid (wheel, pinch) or another active sheet moves the slider.
    workbook->changedCallback = [this] {
        if (zoomBar)
            zoomBar->updateFromSheet();
    };
    // Undo and Redo follow the history. Queued: a change comes from inside the
    // model's own work, which must not meet the event processing of updateActions.
    document->cancelManager().setChangeCallback([this] {
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (!sending && !synchronizing && !editorOpen())
                    updateActions(true, false);
            },
            Qt::QueuedConnection);
    });
    // Picture buttons inside the questionnaire start the page's Excel commands.
    document->workbook()->exportExcelCallback = [this] { exportToXLSX(); };
    document->workbook()->importExcelCallback = [this] { importXLSX(); };
    document->workbook()->log(0, QStringLiteral("KSAnswer 1.0.0.0"));

    buildStatusBar();
    buildToolBar(row);
    layout->addWidget(row, 0, Qt::AlignTop);
    if (workbookView && workbookView->widget()) {
        layout->addWidget(workbookView->widget(), 1);
        workbookView->widget()->hide();
    } else {
        layout->addStretch(1);
    }
    layout->addWidget(statusBar, 0, Qt::AlignBottom);

    connect(commentEdit, &QTextEdit::textChanged, this, &AnswerPage::enforceCommentLimit);
    updateRecentFiles();
    updateRecentXlsxFiles();
    hideDocumentWidgets();
    updateActions(true, false);
    updateStatusBar();
}

AnswerPage::~AnswerPage()
{
    releaseLock();
    // The grid frame may call its workbook as it goes, so it goes before the
    // document that owns the workbook, which then forgets it.
    if (workbookView) {
        delete workbookView->widget();
        document->workbook()->detachView(workbookView);
        workbookView = nullptr;
    }
}

void AnswerPage::createActions()
{
    for (int i = 0; i < ActionCount; ++i) {
        const ActionSpec& spec = kActionSpecs[i];
        auto* act = new QAction(this);
        if (spec.icon)
            act->setIcon(QIcon(QLatin1String(spec.icon)));
        if (spec.standardKey != QKeySequence::UnknownKey)
            act->setShortcuts(spec.standardKey);
        // Redo's platform key is replaced by Ctrl+Shift+Z, as users of the grid expect.
        if (spec.keys)
            act->setShortcut(QKeySequence(QLatin1String(spec.keys)));
        if (!act->shortcut().isEmpty()) {
            act->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            addAction(act);
        }
        actions[i] = act;
    }
    actions[ActLog]->setMenuRole(QAction::ApplicationSpecificRole);
    retranslateActions();

    connect(actions[ActClose], &QAction::triggered, this, &AnswerPage::closeCommand);
    connect(actions[ActOpen], &QAction::triggered, this, &AnswerPage::openFile);
    connect(actions[ActSave], &QAction::triggered, this, &AnswerPage::saveFile);
    connect(actions[ActSaveAs], &QAction::triggered, this, &AnswerPage::saveFileAs);
    connect(actions[ActPrint], &QAction::triggered, this, &AnswerPage::print);
    connect(actions[ActExit], &QAction::triggered, this, &QWidget::close);
    connect(actions[ActUndo], &QAction::triggered, this, &AnswerPage::undo);
    connect(actions[ActRedo], &QAction::triggered, this, &AnswerPage::redo);
    connect(actions[ActExport], &QAction::triggered, this, &AnswerPage::exportToXLSX);
    connect(actions[ActImport], &QAction::triggered, this, &AnswerPage::importXLSX);
    connect(actions[ActInertSync], &QAction::triggered, this, &AnswerPage::runInertSync);
    connect(actions[ActSyncWizard], &QAction::triggered, this, &AnswerPage::runSyncWizard);
    connect(actions[ActViewConstraints], &QAction::triggered, this, &AnswerPage::checkConstraint);
    connect(actions[ActDraft], &QAction::triggered, this, &AnswerPage::saveDraft);
    connect(actions[ActSend], &QAction::triggered, this, [this] { send(false); });
    connect(actions[ActLog], &QAction::triggered, this, &AnswerPage::viewLog);
    connect(actions[ActEmailSettings], &QAction::triggered, this, &AnswerPage::configEmail);
    connect(actions[ActConnectionWizard], &QAction::triggered, this, &AnswerPage::wizardEmail);
    connect(actions[ActWebSettings], &QAction::triggered, this, [this] {
        KS::CDlgHttpConfig dialog(this);
        dialog.exec();
    });
    connect(actions[ActValidation], &QAction::triggered, this, &AnswerPage::validateAnswer);
    connect(actions[ActCopy], &QAction::triggered, this, &AnswerPage::copySelection);
    connect(actions[ActPaste], &QAction::triggered, this, [this] { pasteSelection(false); });
    connect(actions[ActSpecialPaste], &QAction::triggered, this, [this] { pasteSelection(true); });
    connect(actions[ActInsertLine], &QAction::triggered, this, &AnswerPage::insertPattern);
    connect(actions[ActDeleteLine], &QAction::triggered, this, &AnswerPage::deletePattern);
    connect(actions[ActSelectPattern], &QAction::triggered, this, [this] { selectPatternPart(0); });
    connect(actions[ActSelectPatternRow], &QAction::triggered, this, [this] { selectPatternPart(1); });
    connect(actions[ActSelectPatternColumn], &QAction::triggered, this, [this] { selectPatternPart(2); });
    connect(actions[ActSortAscending], &QAction::triggered, this,
            [this] { sortPattern(actions[ActSortAscending], true); });
    connect(actions[ActSortDescending], &QAction::triggered, this,
            [this] { sortPattern(actions[ActSortDescending], false); });
    connect(actions[ActFilter], &QAction::triggered, this, &AnswerPage::filterPattern);
    connect(actions[ActClearFilter], &QAction::triggered, this, &AnswerPage::clearPatternFilter);
    connect(actions[ActClearOverFiltering], &QAction::triggered, this, &AnswerPage::clearOverFiltering);
    connect(actions[ActDump], &QAction::triggered, this, &AnswerPage::dumpWorkbook);
    connect(actions[ActPreviousConstraintCell], &QAction::triggered, this,
            [this] { goToConstraintCell(false); });
    connect(actions[ActNextConstraintCell], &QAction::triggered, this, [this] { goToConstraintCell(true); });
    connect(actions[ActInvalidation], &QAction::triggered, this, &AnswerPage::invalidateAnswer);

    for (int i = 0; i < maxRecent; ++i) {
        auto* recent = new QAction(this);
        recent->setVisible(false);
        connect(recent, &QAction::triggered, this, &AnswerPage::openRecent);
        recentFileActions.append(recent);
        auto* xlsx = new QAction(this);
        xlsx->setVisible(false);
        connect(xlsx, &QAction::triggered, this, &AnswerPage::importRecentXlsx);
        recentXlsxActions.append(xlsx);
    }

    nextSheetShortcut = new QShortcut(QKeySequence(QStringLiteral("Ctrl+PgDown")), this);
    previousSheetShortcut = new QShortcut(QKeySequence(QStringLiteral("Ctrl+PgUp")), this);
    nextSheetShortcut->setContext(Qt::WindowShortcut);
    previousSheetShortcut->setContext(Qt::WindowShortcut);
    connect(nextSheetShortcut, &QShortcut::activated, this, [this] {
        if (workbookView)
            workbookView->activateNextTab();
    });
    connect(previousSheetShortcut, &QShortcut::activated, this, [this] {
        if (workbookView)
            workbookView->activatePreviousTab();
    });
}

void AnswerPage::retranslateActions()
{
    for (int i = 0; i < ActionCount; ++i) {
        if (kActionSpecs[i].text && i != ActDraft && i != ActSend)
            actions[i]->setText(tr(kActionSpecs[i].text));
    }
    if (draftButton) {
        draftButton->setText(tr("Draft"));
        sendButton->setText(tr("Send"));
        settingsButton->setText(tr("Settings"));
    }
}

static QToolButton* menuButton(QWidget* parent, QAction* defaultAction, const QList<QAction*>& entries)
{
    auto* button = new QToolButton(parent);
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    auto* menu = new QMenu(button);
    menu->addActions(entries);
    button->setMenu(menu);
    button->setDefaultAction(defaultAction);
    button->setPopupMode(QToolButton::MenuButtonPopup);
    return button;
}

void AnswerPage::buildToolBar(QWidget* row)
{
    toolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    toolBar->setFloatable(false);
    toolBar->setMovable(false);
    toolBar->addWidget(menuButton(toolBar, actions[ActOpen], recentFileActions));
    toolBar->addAction(actions[ActSave]);
    toolBar->addAction(actions[ActSaveAs]);
    toolBar->addSeparator();
    toolBar->addAction(actions[ActPrint]);
    toolBar->addSeparator();
    toolBar->addAction(actions[ActUndo]);
    toolBar->addAction(actions[ActRedo]);
    toolBar->addAction(actions[ActExport]);
    // QToolBar hides a widget through the action it returns; keep it tied to the import action.
    QAction* importHolder = toolBar->addWidget(menuButton(toolBar, actions[ActImport], recentXlsxActions));
    connect(actions[ActImport], &QAction::changed, importHolder,
            [this, importHolder] { importHolder->setVisible(actions[ActImport]->isVisible()); });
    toolBar->addAction(actions[ActInertSync]);
    toolBar->addAction(actions[ActViewConstraints]);
    toolBar->addAction(actions[ActValidation]);
    toolBar->addAction(actions[ActInvalidation]);
    toolBar->addAction(actions[ActSyncWizard]);

    settingsButton = new QToolButton(row);
    settingsButton->setIcon(QIcon(QStringLiteral(":/icons/settings")));
    settingsButton->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    settingsButton->setIconSize(toolBar->iconSize());
    // A styled button draws its menu arrow over the text under the icon: room is made beside it.
    settingsButton->setStyleSheet(QLatin1String(kButtonSheet) +
                                  QLatin1String("\nQToolButton { padding-right: 12px; }"
                                                "\nQToolButton::menu-indicator { subcontrol-origin: padding;"
                                                " subcontrol-position: right center; }"));
    settingsButton->setPopupMode(QToolButton::InstantPopup);
    auto* settingsMenu = new QMenu(settingsButton);
    settingsMenu->addAction(actions[ActEmailSettings]);
    settingsMenu->addAction(actions[ActWebSettings]);
    settingsMenu->addAction(actions[ActConnectionWizard]);
    settingsMenu->addAction(actions[ActLog]);
    settingsButton->setMenu(settingsMenu);

    auto* rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->setSpacing(0);
    rowLayout->addWidget(toolBar, 1);
    rowLayout->addSpacing(1);
    rowLayout->addWidget(settingsButton);
    retranslateActions();
}

void AnswerPage::buildStatusBar()
{
    auto* addressBox = new QWidget(statusBar);
    auto* addressLayout = new QHBoxLayout(addressBox);
    addressLayout->setContentsMargins(0, 0, 0, 0);
    addressIcon = new QLabel(addressBox);
    auto* refreshButton = new QToolButton(addressBox);
    refreshButton->setIcon(QIcon(QStringLiteral(":/images/refresh_icon")));
    refreshButton->setAutoRaise(true);
    refreshButton->setCursor(Qt::PointingHandCursor);
    connect(refreshButton, &QToolButton::clicked, this, [this] {
        if (documentOpen() && !isBusy()) {
            document->workbook()->recalcVolatiles();
            document->workbook()->refreshView();
        }
        updateStatusBar();
    });
    addressLayout->addWidget(addressIcon);
    addressLayout->addWidget(refreshButton);
    addressLabel = new QLabel(statusBar);
    progress = new QProgressBar(statusBar);
    progress->hide();
    statusBar->addWidget(addressBox);
    statusBar->addWidget(addressLabel);
    statusBar->addWidget(progress, 1);

    auto* selectionBox = new QWidget(statusBar);
    auto* selectionLayout = new QVBoxLayout(selectionBox);
    selectionLayout->setContentsMargins(0, 0, 0, 0);
    selectionRefLabel = new QLabel(selectionBox);
    selectionRefLabel->setStyleSheet(QStringLiteral("QLabel { border: 1px solid black; } "));
    selectionRefLabel->hide();
    selectionStatsLabel = new QLabel(selectionBox);
    selectionStatsLabel->hide();
    selectionStatsLabel->setContextMenuPolicy(Qt::CustomContextMenu);
    selectionLayout->addWidget(selectionRefLabel);
    selectionLayout->addWidget(selectionStatsLabel);
    statusBar->addPermanentWidget(selectionBox, 1);

    statusFunctionsMenu = new QMenu(this);
    const int packed = KS::appSettings().value(QLatin1String(kStatusFunctions), 12).toInt();
    for (int i = 0; i < 6; ++i) {
        statusFunctions[i] = packed & (1 << (i + 1));
        QAction* entry = statusFunctionsMenu->addAction(KS::loadString(kStatusFunctionKeys[i]));
        entry->setCheckable(true);
        entry->setChecked(statusFunctions[i]);
        entry->setData(i);
        connect(entry, &QAction::toggled, this, &AnswerPage::toggleStatusFunction);
    }
    connect(selectionStatsLabel, &QWidget::customContextMenuRequested, this,
            [this] { statusFunctionsMenu->popup(QCursor::pos()); });

    commentEdit = new QTextEdit(statusBar);
    commentEdit->setAcceptRichText(false);
    commentEdit->setPlaceholderText(tr("Comment"));
    statusBar->addPermanentWidget(commentEdit, 1);

    const auto bigButton = [this](QAction* act) {
        auto* button = new QToolButton(statusBar);
        button->setIcon(act->icon());
        button->setIconSize(QSize(40, 40));
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setStyleSheet(QLatin1String(kButtonSheet));
        connect(button, &QToolButton::clicked, act, &QAction::trigger);
        return button;
    };
    draftButton = bigButton(actions[ActDraft]);
    sendButton = bigButton(actions[ActSend]);
    statusBar->addPermanentWidget(draftButton);
    statusBar->addPermanentWidget(sendButton);
    zoomBar = new KS::CZoomTrackbar(document->workbook(), statusBar);
    zoomBar->hide();
    statusBar->addPermanentWidget(zoomBar);
}

void AnswerPage::toggleStatusFunction(bool checked)
{
    auto* entry = qobject_cast<QAction*>(sender());
    if (!entry)
        return;
    statusFunctions[entry->data().toInt()] = checked;
    int packed = 0;
    for (int i = 0; i < 6; ++i) {
        if (statusFunctions[i])
            packed |= 1 << (i + 1);
    }
    KS::appSettings().setValue(QLatin1String(kStatusFunctions), packed);
    if (documentOpen()) {
        KS::CWorkbook* workbook = document->workbook();
        workbook->activeSheetChanged(workbook->activeSheet(), false);
    }
}

// ---- state

bool AnswerPage::publicationStatusAllowsLoad(QString& errorText)
{
    if (document->isPreviewMode())
        return true;
    KS::AnswerSender sender(document.get(), this);
    QString text;
    switch (sender.checkPublicationStatus(text)) {
    case KS::AnswerSender::StatusUsable:
        return true;
    case KS::AnswerSender::StatusCampaignDeleted:
    case KS::AnswerSender::StatusCampaignClosed:
    case KS::AnswerSender::StatusQstClosed:
        showWarningBox(this, text);
        return true;
    default:
        showErrorBox(this, text);
        errorText = text;
        return false;
    }
}

bool AnswerPage::hasSession() const
{
    KS::CKsSession* session = CSessionManager::instance()->session();
    return session && !session->token.isEmpty();
}

bool AnswerPage::editorOpen() const
{
    return workbookView && workbookView->isEditorOpen();
}

bool AnswerPage::isBusy() const
{
    return !documentOpen() || editorOpen() || synchronizing || sending;
}

int AnswerPage::undoCount() const
{
    const auto& hook = KS::AnswerPageServices::current().undoCount;
    return hook ? hook(*document) : document->cancelManager().undoCount();
}

int AnswerPage::redoCount() const
{
    const auto& hook = KS::AnswerPageServices::current().redoCount;
    return hook ? hook(*document) : document->cancelManager().redoCount();
}

bool AnswerPage::hasUnsentChanges() const
{
    return document->modified || undoCount() > 0;
}

QString AnswerPage::lastDir(const char* key) const
{
    const QString folder = KS::appSettings().value(QLatin1String(key)).toString();
    return folder.isEmpty() ? documentsFolder() : folder;
}

void AnswerPage::hideDocumentWidgets()
{
    actions[ActInertSync]->setVisible(false);
    actions[ActSyncWizard]->setVisible(false);
    commentEdit->setVisible(false);
    draftButton->setVisible(false);
    sendButton->setVisible(false);
}

void AnswerPage::updateActions(bool enabled, bool documentLoaded)
{
    toolBar->setEnabled(enabled);
    const bool available =
        (documentLoaded || (documentOpen() && !editorOpen())) && !synchronizing && !sending;
    const bool transmit = available && !document->isPreviewMode();
    const auto set = [this](int id, bool condition) {
        actions[id]->setEnabled(actions[id]->isVisible() && condition);
    };
    for (int id : {ActInsertLine,
                   ActDeleteLine,
                   ActSelectPattern,
                   ActSelectPatternRow,
                   ActSelectPatternColumn,
                   ActSortAscending,
                   ActSortDescending,
                   ActFilter,
                   ActClearFilter,
                   ActSave,
                   ActSaveAs,
                   ActClose,
                   ActPrint,
                   ActExport,
                   ActImport,
                   ActInertSync,
                   ActSyncWizard,
                   ActViewConstraints,
                   ActCopy,
                   ActPaste,
                   ActSpecialPaste,
                   ActDump})
        set(id, available);
    set(ActOpen, enabled);
    set(ActUndo, available && undoCount() > 0);
    set(ActRedo, available && redoCount() > 0);
    set(ActDraft, transmit);
    set(ActSend, transmit);
    for (int id :
         {ActLog, ActConnectionWizard, ActEmailSettings, ActWebSettings, ActClearOverFiltering, ActExit})
        set(id, enabled);
    commentEdit->setEnabled(available && enabled);
    draftButton->setEnabled(available && enabled && actions[ActDraft]->isEnabled());
    sendButton->setEnabled(available && enabled && actions[ActSend]->isEnabled());
    draftButton->setVisible(hasSession() && draftAllowed && documentOpen() && !document->isPreviewMode());

    const auto& hook = KS::AnswerPageServices::current().topLabel;
    const auto label = [&](bool redo) {
        if (redo ? redoCount() == 0 : undoCount() == 0)
            return QString();
        return hook ? hook(*document, redo)
                    : document->cancelManager().topLabel(redo ? KS::CCancelManager::RedoStack
                                                              : KS::CCancelManager::UndoStack);
    };
    const QString undoLabel = label(false);
    const QString redoLabel = label(true);
    actions[ActUndo]->setToolTip(undoLabel.isEmpty() ? tr("Undo") : undoLabel);
    actions[ActRedo]->setToolTip(redoLabel.isEmpty() ? tr("Redo") : redoLabel);
    for (QAction* recent : recentFileActions + recentXlsxActions)
        recent->setEnabled(enabled);
    statusBar->setEnabled(available && enabled);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void AnswerPage::refreshCaption(bool force)
{
    QString instance;
    if (hasSession())
        instance = CSessionManager::instance()->session()->instance.name;
    if (documentOpen())
        setWindowTitle(instance.isEmpty() ? filePath : filePath + QStringLiteral(" - ") + instance);
    else
        setWindowTitle(instance.isEmpty() ? QStringLiteral("KSAnswer")
                                          : QStringLiteral("KSAnswer - ") + instance);

    if (!documentOpen() && !force) {
        setCaption(QStringLiteral("KSAnswer"));
        return;
    }
    const QString documentName = document->serverInfo.documentName;
    const QFileInfo info(filePath);
    QString name;
    if (KS::isInTempDirectory(filePath) && !documentName.isEmpty())
        name = documentName;
    else if (info.exists())
        name = info.completeBaseName();
    else
        name = documentName;
    name.remove(QStringLiteral(".qstx"));
    if (document->isRestitution()) {
        name += QStringLiteral(" [%1]").arg(tr("Restitution"));
        if (document->isPreview())
            name += QStringLiteral(" [%1]").arg(tr("Preview"));
    } else if (document->isPreviewMode()) {
        name += QStringLiteral(" [%1]").arg(tr("Preview"));
    }
    setCaption(name);
}

void AnswerPage::updateStatusBar()
{
    QString text;
    QString icon = QStringLiteral(":/icons/validated_address");
    if (hasSession()) {
        const KS::CKsUser* user = CSessionManager::instance()->currentUser();
        text = user ? user->email() : QString();
    } else {
        QDateTime when;
        const QString address = KS::currentUserEmail();
        if (KS::isAddressValidated(when)) {
            text = address;
        } else {
            text = address.isEmpty() ? tr("Address not configured")
                                     : tr("Address %1 not validated").arg(address);
            const bool required = documentOpen() && !editorOpen() && !synchronizing &&
                                  document->serverInfo.requiresValidationAddress;
            icon = required ? QStringLiteral(":/icons/unvalidated_address_red")
                            : QStringLiteral(":/icons/unvalidated_address_orange");
        }
    }
    const int size = KS::scaleFrom96Dpi(16);
    addressIcon->setPixmap(QIcon(icon).pixmap(size, size));
    addressIcon->setProperty("iconName", icon);
    addressLabel->setText(QStringLiteral("  ") + text);
    updateSelectionLabels(documentOpen() ? document->workbook()->activeSheet() : nullptr);
    zoomBar->setVisible(documentOpen() && document->workbook()->updateCount() == 0);
    zoomBar->updateFromSheet();
    actions[ActValidation]->setVisible(actions[ActValidation]->isVisible() && receivedFromServer);
    const QList<QAction*> entries = statusFunctionsMenu->actions();
    for (int i = 0; i < entries.size() && i < 6; ++i)
        entries[i]->setText(KS::loadString(kStatusFunctionKeys[i]));
}

void AnswerPage::updateSelectionLabels(KS::CSheet* sheet)
{
    QStringList parts;
    bool single = true;
    if (sheet) {
        for (const KS::CellRange& range : sheet->selection().ranges()) {
            parts << KS::rangeText(range, 0);
            single = single && range.first == range.last;
        }
    }
    single = single && parts.size() <= 1;
    if (single || !sheet)
        selectionStatsLabel->clear();
    else
        selectionStatsLabel->setText(sheet->selection().summaryText(statusFunctions) + QStringLiteral("   "));
    selectionRefLabel->setText(
        parts.isEmpty() ? QString() : QLatin1Char(' ') + parts.join(QStringLiteral(", ")) + QLatin1Char(' '));
    selectionRefLabel->setVisible(documentOpen() && !parts.isEmpty());
    selectionStatsLabel->setVisible(documentOpen() && !selectionStatsLabel->text().isEmpty());
}

// ---- recent lists

void AnswerPage::addRecentFile(const QString& key, const QString& path)
{
    if (path.isEmpty() || KS::isInTempDirectory(path))
        return;
    QSettings& settings = KS::appSettings();
    QStringList list = settings.value(key).toStringList();
    list.removeAll(path);
    list.prepend(path);
    while (list.size() > maxRecent)
        list.removeLast();
    settings.setValue(key, list);
}

void AnswerPage::removeRecent(const QString& key, const QString& path)
{
    QSettings& settings = KS::appSettings();
    QStringList list = settings.value(key).toStringList();
    list.removeAll(path);
    settings.setValue(key, list);
}

static void fillRecentActions(const QList<QAction*>& actions, const char* key)
{
    const QStringList list = KS::appSettings().value(QLatin1String(key)).toStringList();
    for (int i = 0; i < actions.size(); ++i) {
        QAction* act = actions[i];
        if (i < list.size()) {
            act->setText(QFileInfo(list[i]).fileName());
            act->setData(list[i]);
            act->setStatusTip(list[i]);
            act->setVisible(true);
        } else {
            act->setVisible(false);
        }
    }
}

void AnswerPage::updateRecentFiles()
{
    fillRecentActions(recentFileActions, kRecentFiles);
}

void AnswerPage::updateRecentXlsxFiles()
{
    fillRecentActions(recentXlsxActions, kRecentXlsxFiles);
}

// ---- opening

void AnswerPage::openFile()
{
    if (!closeQst())
        return;
    static bool folderRead = false;
    QString start;
    if (!folderRead) {
        folderRead = true;
        start = lastDir(kLastOpenDir);
    }
    const QString path = QFileDialog::getOpenFileName(this, tr("Open..."), start, tr(kQstFilter));
    openPath(path, false, true);
}

void AnswerPage::openRecent()
{
    if (!closeQst())
        return;
    auto* act = qobject_cast<QAction*>(sender());
    if (!act)
        return;
    const QString path = act->data().toString();
    if (QFileInfo::exists(path)) {
        openPath(path, false, true);
        return;
    }
    showInformationBox(this, missingFileText(path));
    removeRecent(QLatin1String(kRecentFiles), path);
    updateRecentFiles();
}

bool AnswerPage::takeLock(const QString& path)
{
    releaseLock();
    lockFile = new QLockFile(path + QStringLiteral(".lck"));
    lockFile->setStaleLockTime(0);
    if (lockFile->tryLock(100))
        return true;
    QString reason;
    switch (lockFile->error()) {
    case QLockFile::LockFailedError: {
        qint64 pid = 0;
        QString host;
        QString application;
        lockFile->getLockInfo(&pid, &host, &application);
        reason = tr("It is already opened by ") + host;
        break;
    }
    case QLockFile::PermissionError:
        reason = tr("Access denied");
        break;
    default:
        reason = tr("Unknown error");
        break;
    }
    delete lockFile;
    lockFile = nullptr;
    showErrorBox(this, tr("Cannot open file ") + path + QStringLiteral("\n\n") + reason);
    return false;
}

void AnswerPage::releaseLock()
{
    if (lockFile) {
        lockFile->unlock();
        delete lockFile;
        lockFile = nullptr;
    }
}

void AnswerPage::openPath(const QString& path, bool closeFirst, bool useLock)
{
    if (path.isEmpty() || (closeFirst && !closeQst()))
        return;
    bool drafts = false;
    const KS::AnswerPageServices& services = KS::AnswerPageServices::current();
    if (services.checkPackageFile) {
        if (!services.checkPackageFile(path, drafts))
            return;
    } else {
        QFile probe(path);
        if (!probe.open(QIODevice::ReadOnly))
            return;
    }
    draftAllowed = drafts;
    updateActions(false, false);
    zoomBar->hide();
    selectionRefLabel->hide();
    selectionStatsLabel->hide();
    if (useLock && !takeLock(path)) {
        hideDocumentWidgets();
        updateActions(true, false);
        return;
    }
    QString errorText;
    int result;
    {
        KSUI::CWaitCursor wait;
        wait.show();
        result = document->load(path, errorText);
    }
    if (result != KS::LoadOk) {
        releaseLock();
        hideDocumentWidgets();
        if (workbookView && workbookView->widget())
            workbookView->widget()->hide();
        filePath.clear();
        updateActions(true, false);
        refreshCaption(false);
        showErrorBox(this,
                     result == KS::LoadServerInfoRefused ? errorText : KS::loadResultText(result, path));
        return;
    }
    if (!KS::isInTempDirectory(path)) {
        KS::appSettings().setValue(QLatin1String(kLastOpenDir), QFileInfo(path).absolutePath());
        KS::appSettings().sync();
    }
    filePath = path;
    receivedFromServer = noLocalFile = false;
    addRecentFile(QLatin1String(kRecentFiles), path);
    afterLoad();
}

void AnswerPage::afterLoad()
{
    const bool preview = document->isPreviewMode();
    if (workbookView) {
        workbookView->refresh();
        if (QWidget* grid = workbookView->widget())
            grid->show();
    }
    sendButton->setVisible(!preview);
    commentEdit->setVisible(document->properties.version >= 7 && !preview);
    commentEdit->setPlainText(document->comment);
    sent = false;
    const int flags = document->serverInfo.publicationFlags;
    actions[ActInertSync]->setVisible(!document->isPreview() && (flags & 0x10) && !(flags & 0x100));
    actions[ActSyncWizard]->setVisible(!document->isPreview() && (flags & 0x100));
    actions[ActExport]->setVisible(document->properties.allowExcelExport);
    actions[ActImport]->setVisible(document->properties.allowExcelImport);
    for (int id : {ActSave, ActSaveAs, ActDraft, ActSend})
        actions[id]->setVisible(!preview);
    updateActions(true, true);
    updateRecentFiles();
    updateStatusBar();
    refreshCaption(true);
    if (!receivedFromServer) {
        actions[ActValidation]->setVisible(false);
        actions[ActInvalidation]->setVisible(false);
    }
    if (flags & 0x40) {
        QAction* sync = actions[(flags & 0x100) ? ActSyncWizard : ActInertSync];
        if (sync->isVisible())
            sync->trigger();
    }
    const std::vector<KS::Cell> errors = document->workbook()->collectValueErrors();
    if (!errors.empty()) {
        KS::CDlgValueErrors dialog(errors, this);
        dialog.exec();
    }
}

bool AnswerPage::loadFromBytes(const QString& name, const QByteArray& bytes, bool forced)
{
    updateActions(false, false);
    zoomBar->hide();
    selectionRefLabel->hide();
    selectionStatsLabel->hide();
    QString errorText;
    int result;
    {
        KSUI::CWaitCursor wait;
        wait.show();
        result = document->loadFromData(bytes, errorText);
    }
    if (result != KS::LoadOk) {
        hideDocumentWidgets();
        filePath.clear();
        updateActions(true, false);
        refreshCaption(false);
        showErrorBox(this, errorText.isEmpty() ? KS::loadResultText(result, name) : errorText);
        return false;
    }
    document->serverInfo.forcePreview = forced;
    filePath = name;
    receivedFromServer = noLocalFile = true;
    afterLoad();
    return true;
}

bool AnswerPage::openStream(const QString& blobName, const QByteArray& stream, qint64 id, bool hasRights,
                            bool showValidation, bool showDraft, bool forcePreview, bool campaignClosed)
{
    if (!closeQst())
        return false;
    bool drafts = false;
    const auto& check = KS::AnswerPageServices::current().checkPackageData;
    if (!hasRights && check && !check(stream, drafts))
        return false;
    answerId = id;
    draftAllowed = hasRights && showDraft;
    if (!loadFromBytes(blobName, stream, showValidation || forcePreview))
        return false;
    const bool review = hasRights && showValidation;
    for (int act : {ActValidation, ActInvalidation}) {
        actions[act]->setVisible(review);
        actions[act]->setEnabled(review && !campaignClosed);
    }
    draftButton->setVisible(draftAllowed && hasSession() && !document->isPreviewMode());
    if (campaignClosed) {
        // A closed campaign takes no more answers for this document.
        for (int act : {ActDraft, ActSend})
            actions[act]->setVisible(false);
        draftButton->setEnabled(false);
        sendButton->setEnabled(false);
    }
    return true;
}

bool AnswerPage::openRestitutionStream(const QString& blobName, const QByteArray& stream, qint64 rstId,
                                       bool markAsRead)
{
    if (!closeQst())
        return false;
    if (markAsRead && hasSession()) {
        KS::CKsCommandMarkAsReadSentRestitution command(rstId);
        command.exec(*CSessionManager::instance()->session(), false);
    }
    restitutionId = rstId;
    draftAllowed = false;
    if (!loadFromBytes(blobName, stream, false))
        return false;
    actions[ActValidation]->setVisible(false);
    actions[ActInvalidation]->setVisible(false);
    draftButton->setVisible(false);
    return true;
}

// ---- saving and closing

bool AnswerPage::saveFile()
{
    if (isBusy())
        return false;
    if (noLocalFile || KS::isInTempDirectory(filePath))
        return saveFileAs();
    return saveTo(filePath);
}

bool AnswerPage::saveFileAs()
{
    if (isBusy())
        return false;
    QString proposed = filePath;
    if (KS::isInTempDirectory(filePath) || noLocalFile) {
        const QString name = document->serverInfo.documentName.isEmpty() ? QFileInfo(filePath).fileName()
                                                                         : document->serverInfo.documentName;
        proposed = lastDir(kLastOpenDir) + QLatin1Char('/') + KS::safeBaseName(name);
    }
    const QString path = QFileDialog::getSaveFileName(this, tr("Save as"), proposed, tr(kQstFilter));
    if (path.isEmpty())
        return false;
    return saveTo(path);
}

bool AnswerPage::saveTo(const QString& path)
{
    const KS::AnswerPageServices& services = KS::AnswerPageServices::current();
    int result;
    {
        KSUI::CWaitCursor wait;
        wait.show();
        if (document->properties.version > 6)
            document->comment = commentEdit->toPlainText();
        result = services.save ? services.save(*document, path, false) : document->save(path, false);
    }
    if (result != 0) {
        showErrorBox(this, services.saveErrorText ? services.saveErrorText(result, path)
                                                  : KS::saveResultText(result, path));
        return false;
    }
    filePath = path;
    if (services.resetHistory)
        services.resetHistory(*document, false);
    else
        document->cancelManager().reset(false);
    document->modified = false;
    updateActions(true, false);
    if (!noLocalFile)
        addRecentFile(QLatin1String(kRecentFiles), path);
    updateRecentFiles();
    updateStatusBar();
    refreshCaption(false);
    return true;
}

bool AnswerPage::closeQst()
{
    if (!documentOpen())
        return true;
    if (synchronizing || sending) {
        showWarningBox(this, tr("Synchronization in progress..."));
        return false;
    }
    if (editorOpen()) {
        showWarningBox(this, tr("Cannot close as long as a cell is being edited"));
        return false;
    }
    if (!document->isPreviewMode() && hasUnsentChanges() && !sent) {
        const QMessageBox::StandardButton answer = askYesNoCancel(
            this,
            tr("Your answers have neither been transmitted nor saved. Do you want to save your answers?"));
        if (answer == QMessageBox::Cancel)
            return false;
        // A failed or cancelled save keeps the page open: the answers would be lost.
        if (answer == QMessageBox::Yes && !(noLocalFile ? saveFileAs() : saveFile()))
            return false;
    }
    filePath.clear();
    return true;
}

void AnswerPage::queryClose(QCloseEvent* event)
{
    if (closeQst())
        event->accept();
    else
        event->ignore();
    releaseLock();
}

void AnswerPage::closeEvent(QCloseEvent* event)
{
    const bool accepted = closeQst();
    releaseLock();
    if (!accepted) {
        event->ignore();
        return;
    }
    AnswerPageBase::closeEvent(event);
}

void AnswerPage::closeCommand()
{
    if (!hasSession()) {
        emit shouldResetAnswer();
        return;
    }
    if (closeQst())
        close();
}

void AnswerPage::setDraftAllowed(bool allowed)
{
    draftAllowed = allowed;
    draftButton->setVisible(allowed && hasSession() && documentOpen() && !document->isPreviewMode());
}

void AnswerPage::applyValidationAddress()
{
    if (documentOpen() && !editorOpen() && !synchronizing) {
        document->workbook()->recalcVolatiles();
        document->workbook()->refreshView();
    }
    updateStatusBar();
}

void AnswerPage::refresh(bool force)
{
    AnswerPageBase::refresh(force);
    refreshCaption(false);
}

void AnswerPage::updateSpreadsheetLanguage()
{
    if (KS::AnswerPageServices::current().resetHistory)
        KS::AnswerPageServices::current().resetHistory(*document, false);
    else
        document->cancelManager().reset(false);
}

void AnswerPage::languageChanged()
{
    retranslateActions();
    commentEdit->setPlaceholderText(tr("Comment"));
    updateRecentFiles();
    updateStatusBar();
    refreshCaption(false);
}

void AnswerPage::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        languageChanged();
    AnswerPageBase::changeEvent(event);
}

void AnswerPage::showEvent(QShowEvent* event)
{
    const bool noSession = !hasSession();
    actions[ActEmailSettings]->setVisible(noSession);
    actions[ActWebSettings]->setVisible(noSession);
    actions[ActConnectionWizard]->setVisible(noSession);
    updateStatusBar();
    AnswerPageBase::showEvent(event);
}

void AnswerPage::paintEvent(QPaintEvent* event)
{
    static const QImage background(QStringLiteral(":/images/background"));
    if (!background.isNull()) {
        QPainter painter(this);
        painter.setOpacity(0.3);
        const QImage scaled =
            background.scaled(size(), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        painter.drawImage((width() - scaled.width()) / 2, (height() - scaled.height()) / 2, scaled);
    }
    AnswerPageBase::paintEvent(event);
}

// ---- commands

void AnswerPage::enforceCommentLimit()
{
    const QString text = commentEdit->toPlainText();
    if (text.size() <= kCommentLimit)
        return;
    QTextCursor cursor = commentEdit->textCursor();
    const int position = cursor.position();
    const QSignalBlocker block(commentEdit);
    commentEdit->setPlainText(text.left(kCommentLimit));
    cursor = commentEdit->textCursor();
    cursor.setPosition(qMin(position, kCommentLimit));
    commentEdit->setTextCursor(cursor);
}

void AnswerPage::undo()
{
    const auto& step = KS::AnswerPageServices::current().step;
    KSUI::CWaitCursor wait;
    wait.show();
    if (step)
        step(*document, false);
    else
        document->cancelManager().undo();
    updateActions(true, false);
}

void AnswerPage::redo()
{
    const auto& step = KS::AnswerPageServices::current().step;
    KSUI::CWaitCursor wait;
    wait.show();
    if (step)
        step(*document, true);
    else
        document->cancelManager().redo();
    updateActions(true, false);
}

void AnswerPage::checkConstraint()
{
    if (isBusy())
        return;
    KS::AnswerCheckResult result;
    {
        KSUI::CWaitCursor wait;
        wait.show();
        result.check(*document, true);
    }
    if (result.isEmpty()) {
        showInformationBox(this, tr("All of the data are correctly filled in."));
        return;
    }
    KS::CDlgConstraintErrors dialog(result, this);
    dialog.exec();
}

void AnswerPage::viewLog()
{
    QFile file(logPath);
    const QString text = file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("logDialog"));
    dialog.resize(KS::scaleFrom96Dpi(900), KS::scaleFrom96Dpi(700));
    auto* layout = new QVBoxLayout(&dialog);
    auto* view = new QPlainTextEdit(text, &dialog);
    view->setReadOnly(true);
    auto* closeButton = new QPushButton(tr("Close"), &dialog);
    connect(closeButton, &QPushButton::clicked, &dialog, &QDialog::accept);
    layout->addWidget(view);
    layout->addWidget(closeButton, 0, Qt::AlignRight);
    dialog.exec();
}

bool AnswerPage::configEmail()
{
    const auto& hook = KS::AnswerPageServices::current().configEmail;
    bool accepted;
    if (hook) {
        accepted = hook(this);
    } else {
        CDlgEmailConfig dialog(this);
        accepted = dialog.exec() == QDialog::Accepted;
    }
    if (accepted)
        updateStatusBar();
    return accepted;
}

bool AnswerPage::wizardEmail()
{
    const auto& hook = KS::AnswerPageServices::current().wizardEmail;
    bool accepted;
    if (hook) {
        accepted = hook(this);
    } else {
        CDlgEmailWizard wizard(this);
        accepted = wizard.exec() == QDialog::Accepted;
    }
    if (accepted)
        updateStatusBar();
    return accepted;
}

QString AnswerPage::missingFileText(const QString& path) const
{
    return tr("File ") + QStringLiteral("'%1'").arg(path) + tr(" does not exist anymore.");
}

// The chosen file's folder is where the next Excel dialog starts.
void AnswerPage::rememberXlsxFolder(const QString& path)
{
    if (!path.isEmpty() && QFileInfo(path).absoluteDir().exists())
        KS::appSettings().setValue(QLatin1String(kLastXlsxDir), QFileInfo(path).absolutePath());
    KS::appSettings().sync();
}

void AnswerPage::exportToXLSX()
{
    if (!document->properties.allowExcelExport || isBusy())
        return;
    const auto& exporter = KS::AnswerPageServices::current().exportXlsx;
    if (!exporter) {
        showErrorBox(this, tr("Export to Excel is not available."));
        return;
    }
    QString proposed = KS::replaceExtension(filePath, QStringLiteral("xlsx"));
    if (!QFileInfo::exists(proposed))
        proposed =
            QDir(lastDir(kLastXlsxDir)).absoluteFilePath(KS::safeBaseName(QFileInfo(proposed).fileName()));
    const QString path =
        QFileDialog::getSaveFileName(this, tr("Save"), proposed, tr("Excel workbook (*.xlsx)"));
    rememberXlsxFolder(path);
    if (path.isEmpty())
        return;
    updateActions(false, false);
    QStringList warnings;
    QString errorText;
    bool done;
    {
        KSUI::CWaitCursor wait;
        wait.show();
        done = exporter(*document, path, warnings, errorText);
    }
    if (done) {
        KS::CDlgExportExcel notice(path, warnings, this);
        notice.exec();
    } else {
        showErrorBox(this, errorText);
    }
    updateActions(true, false);
    addRecentFile(QLatin1String(kRecentXlsxFiles), path);
    updateRecentXlsxFiles();
}

void AnswerPage::importXLSX()
{
    if (isBusy() || !document->properties.allowExcelImport)
        return;
    const auto& wizard = KS::AnswerPageServices::current().runExcelImportWizard;
    if (!wizard) {
        showErrorBox(this, tr("Import from Excel is not available."));
        return;
    }
    const QString path = QFileDialog::getOpenFileName(this, tr("Open..."), lastDir(kLastXlsxDir),
                                                      tr("Excel workbook (*.xlsx)"));
    rememberXlsxFolder(path);
    if (path.isEmpty())
        return;
    wizard(path, *document, this);
    addRecentFile(QLatin1String(kRecentXlsxFiles), path);
    updateRecentXlsxFiles();
}

void AnswerPage::importRecentXlsx()
{
    if (!document->properties.allowExcelImport)
        return;
    auto* act = qobject_cast<QAction*>(sender());
    if (!act)
        return;
    const QString path = act->data().toString();
    if (!QFileInfo::exists(path)) {
        showInformationBox(this, missingFileText(path));
        removeRecent(QLatin1String(kRecentXlsxFiles), path);
        updateRecentXlsxFiles();
        return;
    }
    const auto& wizard = KS::AnswerPageServices::current().runExcelImportWizard;
    if (!wizard) {
        showErrorBox(this, tr("Import from Excel is not available."));
        return;
    }
    wizard(path, *document, this);
    addRecentFile(QLatin1String(kRecentXlsxFiles), path);
}

void AnswerPage::runInertSync()
{
    if (isBusy())
        return;
    const auto& sync = KS::AnswerPageServices::current().syncInertPatterns;
    if (!sync) {
        showErrorBox(this, tr("Synchronization is not available."));
        return;
    }
    synchronizing = true;
    updateActions(false, false);
    if (workbookView)
        workbookView->beginUpdate();
    QString errorText;
    const bool done = sync(*document, this, errorText);
    synchronizing = false;
    if (!done)
        showErrorBox(this, errorText);
    updateActions(true, false);
    if (workbookView)
        workbookView->endUpdate();
}

void AnswerPage::runSyncWizard()
{
    if (!documentOpen())
        return;
    const auto& wizard = KS::AnswerPageServices::current().runSynchronizationWizard;
    if (!wizard) {
        showErrorBox(this, tr("Synchronization is not available."));
        return;
    }
    wizard(*document, this);
    updateActions(true, false);
}

// ---- sending and review

void AnswerPage::send(bool draft)
{
    if (isBusy() || document->isPreviewMode())
        return;
    if (document->properties.version > 6) {
        document->comment = commentEdit->toPlainText();
        if (document->comment.isEmpty() &&
            !askYesNo(this, draft ? tr("Are you sure you want to save the draft without any comments ?")
                                  : tr("Are you sure you want to send the answer without any comments ?")))
            return;
    }
    const int flags = document->serverInfo.publicationFlags;
    const KS::AnswerPageServices& services = KS::AnswerPageServices::current();
    if (flags & kSyncBeforeSendFlag) {
        const bool wizard = flags & 0x100;
        QAction* syncAction = actions[wizard ? ActSyncWizard : ActInertSync];
        if (syncAction->isVisible()) {
            synchronizing = true;
            bool done;
            QString errorText;
            if (wizard) {
                done =
                    services.runSynchronizationWizard && services.runSynchronizationWizard(*document, this);
                errorText = tr("Cannot send the an answer without synchronizing the document");
            } else {
                done = services.syncInertPatterns && services.syncInertPatterns(*document, this, errorText);
                if (!services.syncInertPatterns)
                    errorText = tr("Cannot send the an answer without synchronizing the document");
            }
            synchronizing = false;
            if (!done) {
                showErrorBox(this, errorText);
                return;
            }
        }
    }
    if (!(flags & KS::AnswerSender::kWebFlag) &&
        KS::appSettings().value(QStringLiteral("Message Type"), -1).toInt() < 0 && !configEmail())
        return;

    const bool unsaved = hasUnsentChanges();
    bool done;
    {
        // One send at a time: the tool bar is off and closing is refused meanwhile.
        sending = true;
        updateActions(false, false);
        KSUI::CWaitCursor wait;
        wait.show();
        KS::AnswerSender sender(document.get(), this);
        done = sender.send(!hasSession(), draft);
        sending = false;
        updateActions(true, false);
    }
    if (!done) {
        updateStatusBar();
        return;
    }
    const bool session = hasSession();
    if (!draft && !session) {
        if (document->properties.askSaveAfterSend && unsaved) {
            if (askYesNo(this, tr("Successful transmission. Do you want to save your answers?")))
                actions[ActSaveAs]->trigger();
        } else {
            showInformationBox(this, tr("Successful transmission."));
        }
    }
    sent = true;
    emit answerSent();
    if (!session)
        emit shouldClose();
    else if (closeQst())
        close();
}

void AnswerPage::review(bool validate)
{
    if (!receivedFromServer || isBusy())
        return;
    RichTextEditDialog dialog(validate ? tr("Validation comment") : tr("Invalidation comment"),
                              validate ? tr("Enter validation comment") : tr("Enter invalidation comment"),
                              QString(), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    std::unique_ptr<KS::CKsCommandValidationAnswer> command;
    if (validate)
        command = std::make_unique<KS::CKsCommandValidateAnswer>(answerId);
    else
        command = std::make_unique<KS::CKsCommandInvalidateAnswer>(answerId);
    command->setComment(dialog.html());
    bool done = false;
    {
        KSUI::CWaitCursor wait;
        wait.show();
        KS::CKsSession* session = CSessionManager::instance()->session();
        done = answerId > 0 && session && command->exec(*session, true) &&
               (command->status() == KS::ResponseStatus::OK || command->status() == KS::ResponseStatus::ACK);
    }
    if (!done) {
        const QString title = validate ? tr("Error validating reply") : tr("Error invalidating reply");
        if (answerId <= 0)
            KS::AppContext::errorManager()->reportWarning(title, tr("The answer has no server id."), this);
        else
            KS::AppContext::errorManager()->reportWarnings(title, this);
        return;
    }
    sent = true;
    emit answerSent();
    if (closeQst())
        close();
}

// ---- printing

void AnswerPage::print()
{
    if (!documentOpen())
        return;
    KS::CSheet* sheet = document->workbook()->activeSheet();
    bool selectionAllowed = false;
    if (sheet && !sheet->selection().ranges().empty()) {
        const auto& ranges = sheet->selection().ranges();
        selectionAllowed = ranges.size() > 1 || ranges.front().first != ranges.front().last;
    }
    const auto& dialog = KS::AnswerPageServices::current().printDialog;
    if (dialog && !dialog(printSettings, selectionAllowed, this))
        return;
    QPrinter printer(QPrinter::ScreenResolution);
    if (printSettings.destination != 1 && !printSettings.printerName.isEmpty())
        printer.setPrinterName(printSettings.printerName);
    printer.setPageOrientation(printSettings.orientation == 0 ? QPageLayout::Portrait
                                                              : QPageLayout::Landscape);
    printer.setPageSize(KS::printPageSize(printSettings));
    printer.setResolution(printSettings.dotsPerInch());
    printer.setPageMargins(QMarginsF(printSettings.marginLeftCm * 10, printSettings.marginTopCm * 10,
                                     printSettings.marginRightCm * 10, printSettings.marginBottomCm * 10),
                           QPageLayout::Millimeter);
    printer.setColorMode(printSettings.colour ? QPrinter::Color : QPrinter::GrayScale);
    if (printSettings.destination == 1) {
        const QString proposed = KS::replaceExtension(filePath, QStringLiteral("pdf"));
        const QString path = QFileDialog::getSaveFileName(this, KS::loadStringWithoutEllipsis("strSaveAs"),
                                                          proposed, KS::loadString("strFilterPdf"));
        if (path.isEmpty())
            return;
        QFile::remove(path);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
    }
    printOn(printer);
}

// Pixels before header entry index (the sum of entries 1 to index - 1).
static int pixelOffset(const KS::CHeaderModel& header, int index)
{
    return header.sizeBetween(1, index - 1);
}

// The grid of either frame: the workbook frame of the application, or the
// page's own when no frame factory is installed.
static KS::CSheetView* gridOf(KS::IWorkbookView* view)
{
    if (auto* frame = dynamic_cast<KS::CWorkbookView*>(view))
        return frame->sheetView();
    if (auto* frame = dynamic_cast<AnswerGridFrame*>(view))
        return frame->grid();
    return nullptr;
}

int AnswerPage::printArea(QPainter& painter, QPrinter& printer, bool newPageFirst)
{
    KS::CSheet* sheet = document->workbook()->activeSheet();
    KS::CSheetView* grid = gridOf(workbookView);
    if (printSettings.area == KS::AnswerPrintSettings::AreaVisible) {
        if (!grid)
            return 0;
        return KS::printPicture(painter, printer, grid->grab().toImage(), printSettings, newPageFirst);
    }
    QRect area = KS::usedSheetRect(sheet);
    if (printSettings.area == KS::AnswerPrintSettings::AreaSelection && !area.isEmpty() &&
        !sheet->selection().ranges().empty()) {
        QRect cut;
        for (const KS::CellRange& range : sheet->selection().ranges()) {
            const int c1 = KS::cellColumn(range.first), c2 = KS::cellColumn(range.last);
            const int r1 = KS::cellRow(range.first), r2 = KS::cellRow(range.last);
            cut |= QRect(
                QPoint(pixelOffset(sheet->columns(), c1), pixelOffset(sheet->rows(), r1)),
                QPoint(pixelOffset(sheet->columns(), c2 + 1) - 1, pixelOffset(sheet->rows(), r2 + 1) - 1));
        }
        area = cut.intersected(area);
    }
    // Each tile paints its own cells: the sheet is never drawn whole.
    return KS::printTiled(
        painter, printer, area,
        [sheet](QPainter& p, const QRect& part) { KS::paintSheetPart(p, sheet, part); }, printSettings,
        newPageFirst);
}

int AnswerPage::printOn(QPrinter& printer)
{
    QPainter painter;
    if (!painter.begin(&printer))
        return 0;
    int pages = 0;
    if (printSettings.area == KS::AnswerPrintSettings::AreaAllSheets) {
        KS::CWorkbook* workbook = document->workbook();
        const int active = workbook->activeSheetIndex();
        for (int i = 0; i < workbook->sheetCount(); ++i) {
            if (workbook->sheet(i)->isHidden())
                continue;
            workbook->setActiveSheetIndex(i);
            pages += printArea(painter, printer, pages > 0);
        }
        workbook->setActiveSheetIndex(active);
        if (workbookView)
            workbookView->refresh();
    } else {
        pages = printArea(painter, printer, false);
    }
    painter.end();
    return pages;
}

// ---- grid menus

KS::CQstPatternBuilder* AnswerPage::currentPattern(int& line, KS::Cell& cell) const
{
    line = 0;
    if (isBusy())
        return nullptr;
    auto* sheet = dynamic_cast<KS::CQstSheet*>(document->workbook()->activeSheet());
    if (!sheet || !sheet->selection().isOneCell())
        return nullptr;
    cell = KS::Cell{sheet, sheet->selection().currentCell()};
    return sheet->patternAt(cell.column(), cell.row(), line);
}

// Sort texts follow what the column holds: numbers, dates or anything else.
static int patternColumnKind(const KS::Cell& cell)
{
    auto* sheet = dynamic_cast<KS::CQstSheet*>(cell.sheet);
    const KS::CQstComponentDefinition* component =
        sheet ? sheet->componentAt(cell.column(), cell.row()) : nullptr;
    if (component) {
        switch (component->kind()) {
        case KS::CQstComponentDefinition::KindDate:
        case KS::CQstComponentDefinition::KindTime:
            return 2;
        case KS::CQstComponentDefinition::KindScrollBar:
            return 1;
        case KS::CQstComponentDefinition::KindEdit:
        case KS::CQstComponentDefinition::KindCombo:
            return component->hasValueType() ? 1 : 0;
        default:
            return 0;
        }
    }
    const KS::CValue& value = cell.value();
    if (!value.isNumber())
        return 0;
    return value.displayKind() >= KS::CValue::KindDateTime ? 2 : 1;
}

void AnswerPage::setPatternTexts(KS::CQstPatternBuilder* pattern, const KS::Cell& cell)
{
    const bool oneRow = pattern->lineHeight() == 1;
    actions[ActInsertLine]->setText(oneRow ? tr("Insert a line below") : tr("Insert an item below"));
    actions[ActDeleteLine]->setText(oneRow ? tr("Delete the line") : tr("Delete the item"));
    actions[ActSelectPattern]->setText(tr("Select pattern"));
    actions[ActSelectPatternRow]->setText(tr("Select pattern row"));
    actions[ActSelectPatternColumn]->setText(tr("Select pattern column"));
    switch (patternColumnKind(cell)) {
    case 1:
        actions[ActSortAscending]->setText(tr("Sort Smallest to Largest"));
        actions[ActSortDescending]->setText(tr("Sort Largest to Smallest"));
        break;
    case 2:
        actions[ActSortAscending]->setText(tr("Sort Oldest to Newest"));
        actions[ActSortDescending]->setText(tr("Sort Newest to Oldest"));
        break;
    default:
        actions[ActSortAscending]->setText(tr("Sort A to Z"));
        actions[ActSortDescending]->setText(tr("Sort Z to A"));
    }
}

void AnswerPage::addPatternEntries(KS::CQstPatternBuilder* pattern, QMenu& menu, bool commandMenu)
{
    const auto addIf = [&](int id, bool allowed) {
        actions[id]->setVisible(allowed);
        actions[id]->setEnabled(allowed);
        if (allowed)
            menu.addAction(actions[id]);
    };
    if (commandMenu) {
        addIf(ActInsertLine, pattern->addLine);
        addIf(ActDeleteLine, pattern->delLine);
        addIf(ActSelectPattern, true);
        addIf(ActSelectPatternRow, true);
        addIf(ActSelectPatternColumn, true);
        return;
    }
    if (!pattern->addLine && !pattern->delLine && !pattern->sort && !pattern->filter)
        return;
    if (pattern->addLine || pattern->delLine) {
        menu.addSeparator();
        addIf(ActInsertLine, pattern->addLine);
        addIf(ActDeleteLine, pattern->delLine);
    }
    if (pattern->sort) {
        menu.addSeparator();
        addIf(ActSortAscending, true);
        addIf(ActSortDescending, true);
    }
    if (pattern->filter) {
        menu.addSeparator();
        addIf(ActFilter, true);
        addIf(ActClearFilter, true);
    }
    menu.addSeparator();
    addIf(ActSelectPattern, true);
    addIf(ActSelectPatternColumn, true);
    addIf(ActSelectPatternRow, true);
}

bool AnswerPage::fillCellMenu(const KS::Cell& cell, QMenu& menu)
{
    if (isBusy() || !cell.sheet || document->workbook()->updateCount() > 0)
        return false;
    auto* sheet = dynamic_cast<KS::CQstSheet*>(cell.sheet);
    const KS::CQstComponentDefinition* component =
        sheet ? sheet->componentAt(cell.column(), cell.row()) : nullptr;
    const KS::CValue& value = cell.value();
    if (component && component->kind() == KS::CQstComponentDefinition::KindScrollBar && !cell.isLocked() &&
        (value.isEmpty() || (value.isNumber() && value.isInteger()))) {
        auto* edit = new QLineEdit(QString::number(value.isEmpty() ? 0 : qint64(value.number())), &menu);
        auto* holder = new QWidgetAction(&menu);
        holder->setDefaultWidget(edit);
        menu.addAction(holder);
        menu.addSeparator();
        connect(edit, &QLineEdit::returnPressed, &menu, [this, edit, cell, &menu] {
            bool ok = false;
            const int number = edit->text().toInt(&ok);
            if (!ok)
                return;
            KS::CWorkbook* workbook = document->workbook();
            KS::ScrollBarState state = workbook->scrollBarState(cell.sheet, cell.column(), cell.row());
            QString message;
            if (workbook->acceptScrollBarInput(cell, -1, state, message, number) == 0) {
                workbook->refreshView();
                menu.close();
            }
        });
    }
    menu.addAction(actions[ActCopy]);
    menu.addAction(actions[ActPaste]);
    int line = 0;
    KS::CQstPatternBuilder* pattern = sheet ? sheet->patternAt(cell.column(), cell.row(), line) : nullptr;
    if (pattern && cell.sheet->selection().isOneCell()) {
        setPatternTexts(pattern, cell);
        addPatternEntries(pattern, menu, false);
    }
    return true;
}

bool AnswerPage::execCellMenu(const KS::Cell& cell)
{
    QMenu menu(this);
    if (!fillCellMenu(cell, menu))
        return false;
    menu.exec(QCursor::pos());
    return true;
}

QString AnswerPage::cellMessage(const KS::Cell& cell)
{
    auto* sheet = dynamic_cast<KS::CQstSheet*>(cell.sheet);
    if (!sheet)
        return QString();
    const KS::CQstComponentDefinition* component = sheet->componentAt(cell.column(), cell.row());
    if (component && !component->checkMandatory(sheet, cell.column(), cell.row())) {
        int line = 0;
        KS::CQstPatternBuilder* pattern = sheet->patternAt(cell.column(), cell.row(), line);
        if (!(pattern && pattern->allowEmpty && pattern->isSingleEmptyLine()))
            return tr("Mandatory answer");
    }
    QString message;
    constraintCells.clear();
    KS::CValidationConstraint::checkCell(sheet->validations(), cell.address, &message, &constraintCells);
    return message;
}

void AnswerPage::fillCommandMenu(const KS::Cell& cell, QMenu* menu)
{
    if (!menu)
        return;
    menu->clear();
    const QString message = cellMessage(cell);
    if (!message.isEmpty()) {
        auto* label = new QLabel(message, menu);
        label->setStyleSheet(QStringLiteral("font-weight: bold;"));
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        auto* holder = new QWidgetAction(menu);
        holder->setDefaultWidget(label);
        menu->addAction(holder);
        menu->addSeparator();
    }
    if (!constraintCells.empty()) {
        const auto found = std::find(constraintCells.begin(), constraintCells.end(), cell.address);
        const int position = found == constraintCells.end() ? 0 : int(found - constraintCells.begin());
        const bool hasPrevious = position > 0;
        const bool hasNext = constraintCells.size() >= 2 && position < int(constraintCells.size()) - 1;
        if (hasPrevious || hasNext) {
            actions[ActPreviousConstraintCell]->setEnabled(hasPrevious);
            actions[ActNextConstraintCell]->setEnabled(hasNext);
            menu->addAction(actions[ActPreviousConstraintCell]);
            menu->addAction(actions[ActNextConstraintCell]);
        }
        menu->addSeparator();
    }
    auto* sheet = dynamic_cast<KS::CQstSheet*>(cell.sheet);
    int line = 0;
    if (KS::CQstPatternBuilder* pattern =
            sheet ? sheet->patternAt(cell.column(), cell.row(), line) : nullptr) {
        setPatternTexts(pattern, cell);
        addPatternEntries(pattern, *menu, true);
    }
}

void AnswerPage::goToConstraintCell(bool next)
{
    KS::CSheet* sheet = documentOpen() ? document->workbook()->activeSheet() : nullptr;
    if (!sheet || constraintCells.empty())
        return;
    const auto found =
        std::find(constraintCells.begin(), constraintCells.end(), sheet->selection().currentCell());
    const int position = found == constraintCells.end() ? 0 : int(found - constraintCells.begin());
    const int target = next ? position + 1 : position - 1;
    if (target < 0 || target >= int(constraintCells.size()))
        return;
    document->workbook()->goToCell(KS::Cell{sheet, constraintCells[size_t(target)]});
}

// ---- multitab items

static QString groupItemLabel(const KS::CQstMultitabGroup* group)
{
    return group->label().isEmpty() ? group->name() : group->label();
}

bool AnswerPage::fillSheetTabMenu(KS::CSheet* sheet, QMenu& menu)
{
    if (!documentOpen() || editorOpen() || synchronizing)
        return false;
    auto* qstSheet = dynamic_cast<KS::CQstSheet*>(sheet);
    KS::CQstMultitabGroup* group = qstSheet ? qstSheet->multitabGroup() : nullptr;
    if (!group)
        return false;
    const QString item = QStringLiteral("'%1'").arg(groupItemLabel(group));
    if (group->canAddDelete()) {
        connect(menu.addAction(tr("Insert a(n) ") + item + tr(" before")), &QAction::triggered, this,
                [this] { insertMultitabItem(false); });
        connect(menu.addAction(tr("Insert a(n) ") + item + tr(" after")), &QAction::triggered, this,
                [this] { insertMultitabItem(true); });
        connect(menu.addAction(tr("Delete this item")), &QAction::triggered, this,
                &AnswerPage::deleteMultitabItem);
    }
    if (group->canRename())
        connect(menu.addAction(tr("Rename this item")), &QAction::triggered, this,
                &AnswerPage::renameMultitabItem);
    return true;
}

bool AnswerPage::execSheetTabMenu(KS::CSheet* sheet)
{
    QMenu menu(this);
    if (!fillSheetTabMenu(sheet, menu))
        return false;
    if (!menu.isEmpty())
        menu.exec(QCursor::pos());
    return true;
}

void AnswerPage::resetHistory(bool markModified)
{
    const auto& hook = KS::AnswerPageServices::current().resetHistory;
    if (hook)
        hook(*document, markModified);
    else
        document->cancelManager().reset(markModified);
}

// The item name from the group's data source when it has one, else typed.
bool AnswerPage::askMultitabName(const QString& title, const QString& start, QString& name)
{
    auto* sheet = dynamic_cast<KS::CQstSheet*>(document->workbook()->activeSheet());
    KS::CQstMultitabGroup* group = sheet ? sheet->multitabGroup() : nullptr;
    if (!group)
        return false;
    QInputDialog dialog(this);
    dialog.setWindowTitle(title);
    dialog.setLabelText(tr("Value"));
    if (!group->itemSource().isEmpty()) {
        const auto& source = KS::AnswerPageServices::current().multitabItems;
        QStringList items;
        QString errorText;
        if (!source || !source(*group, items, errorText)) {
            showErrorBox(this, tr("Invalid items data source"));
            return false;
        }
        if (items.isEmpty()) {
            showWarningBox(this, tr("Items data source is empty"));
            return false;
        }
        dialog.setComboBoxItems(items);
        dialog.setComboBoxEditable(false);
        dialog.setTextValue(items.first());
    } else {
        dialog.setTextValue(start);
    }
    if (dialog.exec() != QDialog::Accepted)
        return false;
    name = dialog.textValue();
    return true;
}

void AnswerPage::insertMultitabItem(bool after)
{
    auto* sheet = isBusy() ? nullptr : dynamic_cast<KS::CQstSheet*>(document->workbook()->activeSheet());
    KS::CQstMultitabGroup* group = sheet ? sheet->multitabGroup() : nullptr;
    if (!group || !group->canAddDelete())
        return;
    const auto& add = KS::AnswerPageServices::current().addMultitabItem;
    if (!add) {
        showErrorBox(this, tr("Multitab items are not available."));
        return;
    }
    const QString title = tr("Insert a(n) ") + QStringLiteral("'%1'").arg(group->name()) +
                          (after ? tr(" after") : tr(" before"));
    // A refused name asks again; Cancel ends.
    for (QString name; askMultitabName(title, QString(), name);) {
        QString errorText;
        bool done;
        {
            KSUI::CWaitCursor wait;
            wait.show();
            done = add(*group, sheet, name, after, errorText);
        }
        resetHistory(true);
        updateActions(true, false);
        if (done)
            return;
        showErrorBox(this, errorText);
    }
}

void AnswerPage::deleteMultitabItem()
{
    auto* sheet = isBusy() ? nullptr : dynamic_cast<KS::CQstSheet*>(document->workbook()->activeSheet());
    KS::CQstMultitabGroup* group = sheet ? sheet->multitabGroup() : nullptr;
    if (!group || !group->canAddDelete())
        return;
    const auto& remove = KS::AnswerPageServices::current().deleteMultitabItem;
    if (!remove) {
        showErrorBox(this, tr("Multitab items are not available."));
        return;
    }
    if (!askYesNo(this,
                  tr("Are you sure you want to delete ") + QStringLiteral("'%1' ?").arg(sheet->itemName())))
        return;
    QString errorText;
    bool done;
    {
        KSUI::CWaitCursor wait;
        wait.show();
        done = remove(*group, sheet, errorText);
    }
    if (!done)
        showErrorBox(this, errorText);
    resetHistory(true);
    updateActions(true, false);
}

void AnswerPage::renameMultitabItem()
{
    auto* sheet = isBusy() ? nullptr : dynamic_cast<KS::CQstSheet*>(document->workbook()->activeSheet());
    KS::CQstMultitabGroup* group = sheet ? sheet->multitabGroup() : nullptr;
    if (!group || !group->canRename())
        return;
    const auto& rename = KS::AnswerPageServices::current().renameMultitabItem;
    if (!rename) {
        showErrorBox(this, tr("Multitab items are not available."));
        return;
    }
    const QString title = tr("Rename ") + group->name() + tr(" to: ");
    for (QString name; askMultitabName(title, sheet->name(), name);) {
        QString errorText;
        const bool done = rename(*group, sheet, name, errorText);
        resetHistory(true);
        updateActions(true, false);
        if (done)
            return;
        showErrorBox(this, errorText);
    }
}

// ---- pattern commands

void AnswerPage::insertPattern()
{
    int line = 0;
    KS::Cell cell;
    KS::CQstPatternBuilder* pattern = currentPattern(line, cell);
    if (!pattern || !pattern->addLine)
        return;
    updateActions(false, false);
    const QString label = pattern->lineHeight() == 1 ? tr("Insert a line below") : tr("Insert an item below");
    document->cancelManager().pushInsertPattern(label, pattern, line, 1);
    pattern->insertLines(line, 1);
    document->workbook()->focusView();
    updateActions(true, false);
}

static bool lineVisible(const KS::CQstPatternBuilder* pattern, int line)
{
    const KS::CellRange range = pattern->lineRange(line);
    for (int r = KS::cellRow(range.first); r <= KS::cellRow(range.last); ++r) {
        if (pattern->sheet()->rows().entry(r).isVisible())
            return true;
    }
    return false;
}

void AnswerPage::deletePattern()
{
    int line = 0;
    KS::Cell cell;
    KS::CQstPatternBuilder* pattern = currentPattern(line, cell);
    if (!pattern || !pattern->delLine)
        return;
    int visible = 0;
    for (int i = 1; i <= pattern->lineCount() && visible < 2; ++i)
        visible += lineVisible(pattern, i) ? 1 : 0;
    if (visible == 1) {
        showErrorBox(this,
                     tr("Unable to delete the line. A pattern must contain at least one visible line."));
        return;
    }
    updateActions(false, false);
    const bool wasLast = line == pattern->lineCount();
    // Line 1 is the template: its deletion cannot be undone, and with the
    // history gone only the modified mark still says there is something to save.
    if (line == 1)
        resetHistory(true);
    else
        document->cancelManager().pushDeletePattern(tr("Delete the line"), pattern, line);
    pattern->deleteLines(line, 1);
    if (wasLast) {
        const KS::CellRange last = pattern->lineRange(pattern->lineCount());
        document->workbook()->goToCell(
            KS::Cell{cell.sheet, KS::makeCellAddress(cell.column(), KS::cellRow(last.first))});
    }
    document->workbook()->focusView();
    updateActions(true, false);
}

void AnswerPage::sortPattern(QAction* action, bool ascending)
{
    int line = 0;
    KS::Cell cell;
    KS::CQstPatternBuilder* pattern = currentPattern(line, cell);
    if (!pattern || !pattern->sort)
        return;
    const auto& sort = KS::AnswerPageServices::current().sortPattern;
    if (!sort) {
        showErrorBox(this, tr("Sorting is not available."));
        return;
    }
    QString errorText;
    bool done;
    {
        KSUI::CWaitCursor wait;
        wait.show();
        done =
            sort(*pattern, cell.column(), ascending ? 1 : -1, action ? action->text() : QString(), errorText);
    }
    if (!done)
        showErrorBox(this, errorText);
    updateActions(true, false);
}

void AnswerPage::selectPatternPart(int kind)
{
    int line = 0;
    KS::Cell cell;
    KS::CQstPatternBuilder* pattern = currentPattern(line, cell);
    if (!pattern)
        return;
    const KS::CellRange lines{pattern->range().first, pattern->lineRange(pattern->lineCount()).last};
    int c1 = KS::cellColumn(lines.first), r1 = KS::cellRow(lines.first);
    int c2 = KS::cellColumn(lines.last), r2 = KS::cellRow(lines.last);
    if (kind == 1)
        r1 = r2 = cell.row();
    else if (kind == 2)
        c1 = c2 = cell.column();
    if (KS::CSheetView* grid = gridOf(workbookView)) {
        grid->setSelection(c1, r1, c2, r2, false, true, false, true);
        return;
    }
    KS::CSelection& selection = cell.sheet->selection();
    selection.clear();
    selection.appendRange({KS::makeCellAddress(c1, r1), KS::makeCellAddress(c2, r2)});
    selection.updateKind();
    updateSelectionLabels(cell.sheet);
}

void AnswerPage::filterPattern()
{
    int line = 0;
    KS::Cell cell;
    KS::CQstPatternBuilder* pattern = currentPattern(line, cell);
    if (!pattern || !pattern->filter)
        return;
    KS::CDlgPatternFilter dialog(pattern, cell.address, this);
    connect(&dialog, &KS::CDlgPatternFilter::clearAllFilters, this, &AnswerPage::clearPatternFilter,
            Qt::DirectConnection);
    if (dialog.okButton())
        dialog.exec();
    updateActions(true, false);
}

void AnswerPage::clearPatternFilter()
{
    int line = 0;
    KS::Cell cell;
    KS::CQstPatternBuilder* pattern = currentPattern(line, cell);
    if (!pattern || !pattern->filter)
        return;
    KSUI::CWaitCursor wait;
    wait.show();
    KS::CQstPatternFilter& filter = pattern->patternFilter();
    document->cancelManager().push(KS::loadString("strFilterPattern"),
                                   std::unique_ptr<KS::ICancelData>(filter.clone()));
    document->modified = true;
    filter.clear();
    filter.applyToSheet();
    updateActions(true, false);
}

void AnswerPage::clearOverFiltering()
{
    KS::CWorkbook* workbook = document->workbook();
    for (int i = 0; i < workbook->sheetCount(); ++i) {
        auto* sheet = dynamic_cast<KS::CQstSheet*>(workbook->sheet(i));
        for (int p = 0; sheet && p < sheet->patternCount(); ++p) {
            KS::CQstPatternFilter& filter = sheet->pattern(p)->patternFilter();
            if (filter.isOverFiltered()) {
                filter.clear();
                filter.applyToSheet();
            }
        }
    }
}

// ---- dump and clipboard

void AnswerPage::dumpWorkbook()
{
    if (!documentOpen())
        return;
    const auto& dump = KS::AnswerPageServices::current().dumpWorkbook;
    if (!dump) {
        showErrorBox(this, tr("The dump is not available."));
        return;
    }
    updateActions(false, false);
    QString errorText;
    bool done;
    {
        KSUI::CWaitCursor wait;
        wait.show();
        done = dump(*document, QFileInfo(logPath).absolutePath(), QStringLiteral("Answer"),
                    QStringLiteral(".dump"), 0xffff, errorText);
    }
    if (!done)
        showErrorBox(this, errorText);
    updateActions(true, false);
}

void AnswerPage::copySelection()
{
    if (editorOpen() || !documentOpen() || document->workbook()->updateCount() > 0)
        return;
    KS::CSheet* sheet = document->workbook()->activeSheet();
    if (!sheet || !sheet->allowCopyToClipboard)
        return;
    QString message;
    if (!KS::CClipboardManager::copySelection(sheet, message) && !message.isEmpty())
        showErrorBox(this, message);
}

void AnswerPage::pasteSelection(bool special)
{
    if (editorOpen() || !documentOpen() || document->workbook()->updateCount() > 0)
        return;
    if (KS::CSheet* sheet = document->workbook()->activeSheet())
        document->workbook()->pasteAtSelection(sheet, special);
    updateActions(true, false);
}

// ---- factory

void installAnswerPage()
{
    setPageFactory<AnswerPageBase>([](QWidget* parent) { return new AnswerPage(parent); });
    // The print dialog edits the page's settings through its own record.
    KS::AnswerPageServices services = KS::AnswerPageServices::current();
    if (!services.printDialog) {
        services.printDialog = [](KS::AnswerPrintSettings& page, bool selectionAllowed, QWidget*) {
            KS::PrintSettings record;
            record.colorMode = page.colour ? 1 : 0;
            record.orientation = page.orientation;
            record.toPdf = page.destination == 1 ? 1 : 0;
            record.scaleMode = page.scaleMode;
            record.setPageSize(page.standardSize ? page.pageSizeNumber : 0);
            record.customWidth = page.customWidthCm;
            record.customHeight = page.customHeightCm;
            record.marginLeft = page.marginLeftCm;
            record.marginRight = page.marginRightCm;
            record.marginTop = page.marginTopCm;
            record.marginBottom = page.marginBottomCm;
            record.area = page.area;
            record.resolution = page.resolutionIndex;
            record.scaleFactor = page.scaleFactor;
            record.copies = page.copies;
            record.keepAspectRatio = page.keepAspectRatio;
            ::DlgPrint dialog(&record, selectionAllowed);
            if (dialog.exec() != QDialog::Accepted)
                return false;
            page.colour = record.colorMode == 1;
            page.orientation = record.orientation;
            page.destination = record.toPdf ? 1 : 0;
            page.printerName = record.toPdf ? QString() : record.printer.printerName();
            page.scaleMode = record.scaleMode;
            page.standardSize = record.pageSizeEntry.index != 0;
            page.pageSizeNumber = record.pageSizeEntry.index;
            page.customWidthCm = record.customWidth;
            page.customHeightCm = record.customHeight;
            page.marginLeftCm = record.marginLeft;
            page.marginRightCm = record.marginRight;
            page.marginTopCm = record.marginTop;
            page.marginBottomCm = record.marginBottom;
            page.area = record.area;
            page.resolutionIndex = record.resolution;
            page.scaleFactor = record.scaleFactor;
            page.copies = record.copies;
            page.keepAspectRatio = record.keepAspectRatio;
            return true;
        };
        KS::AnswerPageServices::install(services);
    }
    // The questionnaire model's own operations behind the commands that no
    // other layer replaces.
    KS::AnswerPageServices& current = KS::AnswerPageServices::current();
    if (!current.exportXlsx)
        current.exportXlsx = [](KS::CQst& document, const QString& path, QStringList& warnings,
                                QString& error) {
            return KS::exportQuestionnaireToXlsx(&document, path, warnings, error);
        };
    if (!current.sortPattern)
        current.sortPattern = [](KS::CQstPatternBuilder& pattern, int column, int order, const QString& label,
                                 QString& error) {
            const KS::CellAddress at = KS::makeCellAddress(column, KS::cellRow(pattern.range().first));
            return pattern.sortLines(at, order, true, label, error);
        };
    if (!current.dumpWorkbook)
        current.dumpWorkbook = [](KS::CQst& document, const QString& folder, const QString& base,
                                  const QString& extension, int mask, QString& error) {
            KS::CQstWorkbook* workbook = document.workbook();
            KS::CQstDumpManager dump(workbook, workbook->invariantCulture(), 0, 0, false, false, false);
            return dump.dump(folder, base, extension, mask, error);
        };
    if (!current.multitabItems)
        current.multitabItems = [](KS::CQstMultitabGroup& group, QStringList& items, QString&) {
            KS::CQstSheet* sheet = nullptr;
            if (KS::CQst* document = group.qst())
                sheet = dynamic_cast<KS::CQstSheet*>(document->workbook()->activeSheet());
            return sheet && group.itemSourceValues(sheet, items);
        };
    if (!current.addMultitabItem)
        current.addMultitabItem = [](KS::CQstMultitabGroup& group, KS::CQstSheet* sheet, const QString& name,
                                     bool after, QString& error) {
            return group.addItem(sheet, name, after, true, error);
        };
    if (!current.deleteMultitabItem)
        current.deleteMultitabItem = [](KS::CQstMultitabGroup& group, KS::CQstSheet* sheet, QString& error) {
            return group.deleteItem(sheet->itemName(), error);
        };
    if (!current.renameMultitabItem)
        current.renameMultitabItem = [](KS::CQstMultitabGroup& group, KS::CQstSheet* sheet,
                                        const QString& name,
                                        QString& error) { return group.renameItem(sheet, name, error); };
    // The questionnaire's mail address and session checks read the logged-in user.
    KS::CQstWorkbook::sessionProvider = [] {
        KS::QstSessionInfo info;
        CSessionManager* manager = CSessionManager::instance();
        KS::CKsSession* session = manager->session();
        info.open = session && !session->token.isEmpty();
        if (info.open) {
            info.instanceName = session->instance.name;
            KS::CKsUser user;
            if (manager->currentUserCopy(&user))
                info.email = user.email();
        }
        QDateTime validatedAt;
        info.returnAddressValidated = KS::isAddressValidated(validatedAt);
        return info;
    };
}

} // namespace KSUI
