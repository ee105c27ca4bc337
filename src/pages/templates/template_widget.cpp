/*
 * Shows one template as a card with its title, preview, description and last edit, and runs the
 * menu commands on it; a second class draws a template file's first sheet into a thumbnail. The
 * card follows its model by signals: the spinner starts before an update, and stops when the
 * update arrives, the pull fails or the model is deleted. Dialogs and commands can let a list
 * rebuild delete the card, so handlers that go on afterwards work from locals and guarded
 * pointers. Changes to the list itself are only asked for, through shouldRefreshModelsList.
 */
#include "pages/templates/template_widget.h"

#include "admin/templates/template_dialog.h"

#include "admin/projects/move_to_another_project_dialog.h"
#include "core/error/error_manager.h"
#include "core/file/file_helpers.h"
#include "core/settings/settings.h"
#include "core/ui/message_box.h"
#include "model/model/ks_model.h"
#include "model/vault/data_vault.h"
#include "pages/page_common.h"
#include "protocol/commands/edit_commands.h"
#include "protocol/commands/file_commands.h"
#include "protocol/user/ks_user.h"
#include "qst/package/qst_document.h"
#include "ui/kit/widgets/screenshot_widget.h"
#include "ui/kit/widgets/waiting_spinner_widget.h"
#include "ui/sheetview/sheet_view.h"

#include <QContextMenuEvent>
#include <QCursor>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QListWidgetItem>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSaveFile>
#include <QSettings>
#include <QVBoxLayout>

namespace KSUI {

namespace {

QString templateAnswerLogin(const QString& login)
{
    // An empty login gets a fallback word, so "by" is not followed by nothing.
    return login.isEmpty() ? TemplateWidget::tr("Answer") : login;
}

} // namespace

TemplateWidget::TemplateWidget(KS::CKsModel* model, QListWidgetItem* item, QWidget* parent)
    : QFrame(parent), m_model(model), m_item(item)
{
    initPagesResources();
    if (model) {
        // Direct connections run the slots inside the model's emit, so the card drops its pointer
        // before the deletion goes on.
        connect(model, &KS::CKsModel::aboutToBeUpdated, this, &TemplateWidget::onModelAboutToBeUpdated,
                Qt::DirectConnection);
        connect(model, &KS::CKsModel::updated, this, &TemplateWidget::onModelUpdated, Qt::DirectConnection);
        connect(model, &KS::CKsModel::aboutToBeDeleted, this, &TemplateWidget::onModelAboutToBeDeleted,
                Qt::DirectConnection);
        // A view of the model that ends unread never says "updated".
        if (KS::DataVault* vault = pageVault())
            connect(vault, &KS::DataVault::pullFailed, this, &TemplateWidget::onPullFailed);
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* head = new QHBoxLayout;
    m_title = new QLabel(this);
    // Names and descriptions are shown as plain text, so markup in them appears literally instead
    // of being interpreted.
    m_title->setTextFormat(Qt::PlainText);
    m_title->setWordWrap(true);
    m_title->setStyleSheet(QStringLiteral(
        "font-weight: bold; font-size: 16px; padding: 5px; background: #F3F3F3; color: #4e4e4e;"));
    m_title->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    head->addWidget(m_title, 1);
    auto* menuButton = new QPushButton(QIcon(QStringLiteral(":/icons/bar_solid")), QString(), this);
    menuButton->setFixedWidth(40);
    menuButton->setFlat(true);
    connect(menuButton, &QPushButton::clicked, this, [this] { showMenu(QCursor::pos()); });
    head->addWidget(menuButton, 0, Qt::AlignRight);
    m_expand = new QPushButton(QIcon(QStringLiteral(":/icons/collapse-minus")), QString(), this);
    m_expand->setToolTip(tr("Collapse template"));
    m_expand->setFixedWidth(40);
    m_expand->setFlat(true);
    connect(m_expand, &QPushButton::clicked, this, &TemplateWidget::onExpandBtnClicked);
    head->addWidget(m_expand, 0, Qt::AlignRight);
    layout->addLayout(head);

    m_strip = new QFrame(this);
    m_strip->setObjectName(QStringLiteral("LeftWidget"));
    auto* stripLayout = new QHBoxLayout(m_strip);
    stripLayout->setContentsMargins(5, 5, 5, 5);
    stripLayout->setSpacing(0);
    m_preview = new ScreenshotWidget(m_strip);
    m_preview->setFixedSize(240, 150);
    stripLayout->addWidget(m_preview, 1);
    m_description = new QLabel(m_strip);
    m_description->setTextFormat(Qt::PlainText);
    m_description->setFrameShape(QFrame::NoFrame);
    m_description->setWordWrap(true);
    m_description->setStyleSheet(QStringLiteral("color: white; margin-top: 5px;"));
    // With this policy a right click on the label raises the signal below instead of a context
    // menu event. Its position is relative to the label, hence the mapping to global coordinates.
    m_description->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_description, &QLabel::customContextMenuRequested, this,
            [this](const QPoint& pos) { showMenu(m_description->mapToGlobal(pos)); });
    stripLayout->addWidget(m_description, 0, Qt::AlignTop);
    layout->addWidget(m_strip);

    auto* editRow = new QHBoxLayout;
    editRow->setContentsMargins(5, 5, 5, 5);
    m_lastEditIcon = new QLabel(this);
    m_lastEditIcon->setPixmap(QIcon(QStringLiteral(":/svgicons/last-edit-icon")).pixmap(20, 20));
    m_lastEditIcon->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    editRow->addWidget(m_lastEditIcon);
    m_lastEdit = new QLabel(this);
    // Rich text is needed for the bold caption, which is why onModelUpdated() escapes the login it
    // inserts.
    m_lastEdit->setTextFormat(Qt::RichText);
    m_lastEdit->setWordWrap(true);
    m_lastEdit->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    m_lastEdit->setStyleSheet(QStringLiteral("color: #676767;"));
    m_lastEdit->setAttribute(Qt::WA_TransparentForMouseEvents);
    editRow->addWidget(m_lastEdit, 1);
    layout->addLayout(editRow);

    // Decided once, when the card is built; onModelUpdated() does not revisit it.
    if (model && model->hasPublications()) {
        auto* row = new QHBoxLayout;
        row->setContentsMargins(5, 5, 5, 5);
        m_lastPublication =
            new QPushButton(QIcon(QStringLiteral(":/svgicons/date")), tr("Go to last publication"), this);
        m_lastPublication->setCursor(Qt::PointingHandCursor);
        m_lastPublication->setStyleSheet(QStringLiteral(
            "background: #20afd0; color: white; border-radius: 5px; font-weight: bold; padding: 2px;"));
        m_lastPublication->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
        // The model can be deleted while the card still stands, so it is tested at the click and
        // not only when the button is made.
        connect(m_lastPublication, &QPushButton::clicked, this, [this] {
            if (m_model)
                emit shouldGoToLastPublication(m_model);
        });
        row->addWidget(m_lastPublication, 1);
        layout->addLayout(row);
    }

    // Type 0 gets the blue strip, other types the green one; exportFileName() draws the same line
    // when it picks the xlsx extension. The selector names the frame, so the background does not
    // spread to its children.
    m_strip->setStyleSheet(model && model->type() != 0
                               ? QStringLiteral("QFrame#LeftWidget { background: rgb(33,115,70); }")
                               : QStringLiteral("QFrame#LeftWidget { background: #20afd0; }"));
    setObjectName(QStringLiteral("TemplateWidget"));
    setStyleSheet(QStringLiteral("QFrame#TemplateWidget { margin: 5px; background: white; border: 1px solid "
                                 "lightgrey; border-radius: 5px; }"));
    grabGesture(Qt::TapAndHoldGesture);
    m_spinner = new WaitingSpinnerWidget(this);
    // Comes last because it uses the labels, the preview and the spinner made above. Without a
    // model it only stops the spinner.
    onModelUpdated();
}

void TemplateWidget::onModelAboutToBeUpdated()
{
    m_spinner->start();
}

void TemplateWidget::onModelUpdated()
{
    // Stopped before the model is tested, so that a deleted model does not leave the spinner
    // turning.
    m_spinner->stop();
    if (!m_model)
        return;
    m_title->setText(m_model->name());
    // Emptied first, so a model that has lost its preview does not keep showing the old picture.
    m_previewPixmap = QPixmap();
    if (!m_model->preview().isEmpty())
        m_previewPixmap.loadFromData(m_model->preview());
    m_preview->setPixmap(m_previewPixmap);
    m_preview->update();
    m_description->setText(m_model->description());
    // A model never edited has no stamp to show, and no pencil beside none.
    const bool edited = m_model->updateTimeStamp().isValid();
    m_lastEditIcon->setVisible(edited);
    m_lastEdit->setVisible(edited);
    if (!edited)
        m_lastEdit->clear();
    else
        m_lastEdit->setText(tr("<b>Last edit by:</b> %1 on %2")
                                .arg(templateAnswerLogin(m_model->updateLogin()).toHtmlEscaped(),
                                     localDateTimeText(m_model->updateTimeStamp())));
}

void TemplateWidget::onPullFailed(KS::PulledList list, QObject* parent)
{
    // The vault reports failures for any list and any parent, so only the details of this card's
    // own model count. Testing parent first keeps a null parent from matching a card whose model
    // is gone.
    if (list == KS::PulledList::ModelDetails && parent && parent == m_model)
        m_spinner->stop();
}

void TemplateWidget::onModelAboutToBeDeleted()
{
    // Cleared before the call, which then stops the spinner and returns, leaving the last texts in
    // place without touching the dying model.
    m_model = nullptr;
    onModelUpdated();
}

void TemplateWidget::onExpandBtnClicked()
{
    m_expanded = !m_expanded;
    // The strip is shown or hidden before sizeHint() is read, so the height already reflects the
    // new state.
    m_strip->setVisible(m_expanded);
    const int height = sizeHint().height();
    setFixedHeight(height);
    // The list row takes its height from the item, not from the card, so both have to be set. A
    // negative height gives an invalid size, which withdraws the item's hint.
    if (m_item)
        m_item->setSizeHint(height < 0 ? QSize() : QSize(0, height));
    m_expand->setIcon(
        QIcon(m_expanded ? QStringLiteral(":/icons/collapse-minus") : QStringLiteral(":/icons/expand-plus")));
    m_expand->setToolTip(m_expanded ? tr("Collapse template") : tr("Expand template"));
}

void TemplateWidget::setExpanded(bool expand)
{
    // Sets the opposite state and lets the toggle flip it. setExpanded(true) stores false, then
    // the handler makes it true and also updates height, icon and tooltip, even if the card was
    // open already.
    m_expanded = !expand;
    onExpandBtnClicked();
}

QMenu* TemplateWidget::createMenu()
{
    const KS::CKsUser* user = pageUser();
    // Without a user, or with a privilege below 3, there is no menu at all, and callers must
    // expect null.
    if (!user || user->privilege() < 3)
        return nullptr;
    // Has no parent: the caller owns it, and it does not go away with the card.
    auto* menu = new QMenu;
    menu->addAction(QIcon(QStringLiteral(":/svgicons/export-template")), tr("Export Template"), this,
                    &TemplateWidget::onExportModel);
    menu->addAction(QIcon(QStringLiteral(":/svgicons/duplicate-action")), tr("Duplicate Template"), this,
                    &TemplateWidget::onDuplicateModel);
    menu->addAction(QIcon(QStringLiteral(":/svgicons/edit-action")), tr("Edit"), this,
                    &TemplateWidget::onEditModel);
    menu->addAction(QIcon(QStringLiteral(":/icons/sync")), tr("Move to another project"), this,
                    &TemplateWidget::onMoveModel);
    menu->addAction(QIcon(QStringLiteral(":/svgicons/delete-template")), tr("Delete Template"), this,
                    &TemplateWidget::onDeleteModel);
    menu->addAction(QIcon(QStringLiteral(":/svgicons/Template_Figures")), tr("Statistics"), this,
                    &TemplateWidget::onModelStatistics);
    return menu;
}

void TemplateWidget::showMenu(const QPoint& globalPos)
{
    // The chosen handler runs inside exec(), and its own event loop may delete the card. The menu
    // is held by this local and no member is used afterwards, so it is still freed properly.
    std::unique_ptr<QMenu> menu(createMenu());
    if (menu)
        menu->exec(globalPos);
}

void TemplateWidget::contextMenuEvent(QContextMenuEvent* event)
{
    showMenu(event->globalPos());
}

QString TemplateWidget::exportFileName(const KS::CKsModel& model)
{
    // Both names come from the server: only a safe base name is proposed.
    QString name = KS::serverFileName(model.blobName());
    if (name.isEmpty())
        name = KS::safeBaseName(model.name());
    if (name.isEmpty())
        name = QStringLiteral("template");
    // Kept portable: the export may be copied to a system that refuses these.
    static const QString refused = QStringLiteral("<>:\"|?*");
    // Each refused character becomes an underscore, so a base name of "Q1: sales?" turns into "Q1_
    // sales_".
    for (QChar& c : name) {
        if (refused.contains(c))
            c = QLatin1Char('_');
    }
    // Templates of a non-zero type are proposed as xlsx whatever extension the stored name had;
    // the others keep their name as it is.
    if (model.type() != 0)
        return KS::replaceExtension(name, QStringLiteral("xlsx"));
    return name;
}

void TemplateWidget::onExportModel()
{
    if (!m_model)
        return;
    // A list answer during the command or the file dialog may replace this
    // card: the export goes on from locals.
    const QPointer<KS::CKsModel> model = m_model;
    const QPointer<QWidget> owner = window();
    // The content is loaded only when the model does not hold it yet. The model is tested again
    // afterwards, since it may go during the load.
    if (model->data().isEmpty() && pageVault())
        pageVault()->loadModelDetails(model);
    if (!model)
        return;
    // An empty package would only fail later, when someone opens it.
    if (model->data().isEmpty()) {
        pageErrors().reportWarning(
            tr("Export Template"),
            tr("The template \"%1\" holds no file: there is nothing to export.").arg(model->name()), owner);
        return;
    }
    QSettings& settings = KS::appSettings();
    const QString dir = KS::existingStartFolder(settings.value(QStringLiteral("QstxLastOpenDir")).toString());
    const bool excel = model->type() != 0;
    const QString proposed = QDir(dir).filePath(exportFileName(*model));
    const QString fileName = QFileDialog::getSaveFileName(owner, tr("Export Template"), proposed,
                                                          excel ? tr("Excel workbook (*.xlsx)")
                                                                : tr("Korvane Questionnaire (*.qstx)"));
    // An empty name means the user cancelled. The model is tested once more because the dialog ran
    // an event loop.
    if (fileName.isEmpty() || !model)
        return;
    // The folder is remembered before the write, so it is kept even when the export fails.
    settings.setValue(QStringLiteral("QstxLastOpenDir"), QFileInfo(fileName).absolutePath());
    QSaveFile file(fileName);
    // QSaveFile writes to a temporary file and replaces the target only in commit(), so a failure
    // at any of the three steps leaves an existing file as it was. A short write counts as a
    // failure too.
    if (!file.open(QIODevice::WriteOnly) || file.write(model->data()) != model->data().size() ||
        !file.commit()) {
        pageErrors().reportError(tr("Error exporting template"), file.errorString(), owner);
    }
}

void TemplateWidget::onDuplicateModel()
{
    if (!m_model)
        return;
    // The error report needs only the window, so a failure is still shown when the card has gone;
    // the refresh signal needs the card itself.
    QPointer<TemplateWidget> self(this);
    const QPointer<QWidget> owner = window();
    KS::CKsCommandCopyModelAndActions command(m_model->id());
    if (!command.exec(pageSession(), false, -1) || !command.isOk())
        pageErrors().reportWarnings(tr("Error duplicating template"), owner);
    else if (self)
        emit self->shouldRefreshModelsList(true);
}

void TemplateWidget::onEditModel()
{
    if (!m_model)
        return;
    QPointer<KS::CKsModel> model(m_model);
    // The window owns the dialog: a list rebuild may delete this card meanwhile.
    KS::TemplateDialog dialog(model, window());
    // Only a result of 1 pulls the details again. After the dialog nothing here touches the card,
    // only the guarded model and the vault.
    if (dialog.execEdit() == 1 && model && pageVault())
        pageVault()->pullModelDetails(model, true, true);
}

void TemplateWidget::onMoveModel()
{
    if (!m_model)
        return;
    QPointer<TemplateWidget> self(this);
    // The window owns the dialog: a list rebuild may delete this card meanwhile.
    MoveToAnotherProjectDialog dialog(window());
    // The dialog runs before self is tested, and the order matters: the signal is a member call
    // and must not be made on a deleted card.
    if (dialog.exec(m_model) == 1 && self)
        emit shouldRefreshModelsList(false);
}

void TemplateWidget::onDeleteModel()
{
    if (!m_model)
        return;
    Question question;
    question.title = tr("Delete template");
    question.text = tr("Are your sure about deleting template %1").arg(m_model->name());
    question.yes = tr("Yes");
    question.no = tr("No");
    // Makes No the default answer, because the deletion goes ahead on Yes without a further
    // question.
    question.defaultNo = true;
    // A list answer during the question or the command may replace this card:
    // the deletion goes on from locals.
    QPointer<TemplateWidget> self(this);
    const QPointer<KS::CKsModel> model = m_model;
    const QPointer<QWidget> owner = window();
    // Anything but Yes ends here, as does a model that vanished while the question was open.
    if (ask(owner, question) != QMessageBox::Yes || !model)
        return;
    KS::CKsCommandDeleteModel command(model->id());
    if (!command.exec(pageSession(), false, -1) || !command.isOk())
        pageErrors().reportWarnings(tr("Error deleting template"), owner);
    else if (self)
        emit self->shouldRefreshModelsList(false);
}

void TemplateWidget::onModelStatistics()
{
    if (!m_model)
        return;
    // The tags make the message box treat the text as rich text, so the logins put into it are
    // escaped.
    const QString br = QStringLiteral("<br>");
    QString text;
    // %Ln shows the count in the locale's format and lets the translation choose its singular or
    // plural form.
    text += tr("Number of publication(s) : %Ln", "", m_model->publications().size()) + br;
    text += tr("Number of action(s) : %Ln", "", m_model->actions().size()) + br;
    text += tr("Number of message(s) : %Ln", "", m_model->messages().size()) + br;
    text += tr("Date of Creation : %1").arg(localDateTimeText(m_model->createTimeStamp())) + br;
    text += tr("By : %1").arg(templateAnswerLogin(m_model->createLogin()).toHtmlEscaped()) + br;
    text += tr("Date of last modification : %1").arg(localDateTimeText(m_model->updateTimeStamp())) + br;
    text += tr("By : %1").arg(templateAnswerLogin(m_model->updateLogin()).toHtmlEscaped()) + br;
    QMessageBox::about(window(), tr("Statistics of template %1").arg(m_model->name()), text);
}

} // namespace KSUI

namespace KS {

TemplateScreenshot::TemplateScreenshot(const QString& path, const QSize& size, QWidget* parent)
    : m_document(std::make_unique<CQst>())
{
    QString error;
    // load() returns 0 on success. On failure no view is made and the pixmap stays null, which is
    // how saveThumbnail() notices; the error text is not passed on.
    if (m_document->load(path, error) != 0 || !m_document->workbook())
        return;
    m_view = new CSheetView(m_document->workbook(), parent);
    // Lets the view be laid out and drawn without a window appearing.
    m_view->setAttribute(Qt::WA_DontShowOnScreen);
    render(size);
}

TemplateScreenshot::~TemplateScreenshot()
{
    m_pixmap = QPixmap();
    // The view goes before the document, because it draws from the workbook the document owns.
    delete m_view.data();
    m_document.reset();
}

void TemplateScreenshot::render(const QSize& size)
{
    if (!m_view)
        return;
    CWorkbook* workbook = m_document->workbook();
    // The picture shows the first sheet at 100 percent, whichever sheet and zoom the file was
    // saved with.
    workbook->setActiveSheetIndex(0);
    if (CSheet* sheet = workbook->activeSheet())
        sheet->setZoom(100);
    // The view gets a fixed area, so its layout does not depend on the size of the thumbnail asked
    // for. The rebuild follows the sheet, zoom and size changes in order to take them in.
    m_view->setFixedSize(1500, 1500);
    m_view->rebuild();
    {
        // This first picture is thrown away: QWidget::render() also makes a widget that was never
        // shown carry out its pending layout, ahead of the real drawing below. An invalid size is
        // replaced by one pixel, since a null pixmap cannot be painted on.
        QPixmap scratch(size.isValid() ? size : QSize(1, 1));
        m_view->render(&scratch, QPoint(0, 0), QRegion(),
                       QWidget::DrawWindowBackground | QWidget::DrawChildren);
    }
    // Only the width is passed on, so the requested height does not set the height of the result.
    m_pixmap = m_view->renderToPixmap(size.width(), 1.0);
}

void TemplateScreenshot::saveThumbnail(QIODevice* device, const char* format, const QString& path,
                                       const QSize& size, QWidget* parent)
{
    // Lives on the stack, so the view and the document are released on return and the parent is
    // needed only during the call.
    TemplateScreenshot shot(path, size, parent);
    // With no device, or a file that gave no picture, nothing is written and nothing is reported;
    // a caller that cares has to look at the device. Quality -1 is Qt's default for the format.
    if (device && !shot.pixmap().isNull())
        shot.pixmap().save(device, format, -1);
}

} // namespace KS
