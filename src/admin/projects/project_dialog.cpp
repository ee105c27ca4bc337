/*
 * Asks for a project's name and picture and sends them to the server as an insert or an edit
 * command. insert() and edit() run the dialog modally, then fillProject() copies the widgets into
 * a fresh CKsProject that the command is built on. The radio buttons decide the picture: a sector
 * given by its index, or the image in m_picture, which choosePicture() or edit() sets. Both calls
 * return true only when the command ran and reported success; a cancelled dialog returns false
 * without a warning.
 */
#include "admin/projects/project_dialog.h"

#include "core/app_context.h"
#include "core/error/error_manager.h"
#include "core/file/file_helpers.h"
#include "core/settings/settings.h"
#include "model/commands/model_edit_commands.h"
#include "model/project/ks_project.h"
#include "protocol/session/session_manager.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QVBoxLayout>

namespace KS {

namespace {
const char kLastDirKey[] = "ProjectImageLastOpenDir";

// ran is also false when a check before the command failed, so isOk() is not asked about a command
// that was never executed.
bool succeeded(bool ran, const CKsCommand& command)
{
    return ran && command.isOk();
}
} // namespace

ProjectDialog::ProjectDialog(QWidget* parent) : QDialog(parent)
{
    KSUI::LogonDialogs::hold(this, m_logon);
    setObjectName(QStringLiteral("ProjectDialog"));
    resize(463, 140);
    setWindowTitle(QStringLiteral("Dialog"));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    layout->addLayout(grid);

    auto* nameLabel = new QLabel(tr("Name"), this);
    nameLabel->setObjectName(QStringLiteral("nameLabel"));
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("nameLineEdit"));
    auto* imageLabel = new QLabel(tr("Image"), this);
    imageLabel->setObjectName(QStringLiteral("imageLabel"));
    m_fromList = new QRadioButton(tr("From predefined list"), this);
    m_fromList->setObjectName(QStringLiteral("imageIndexRadioButton"));
    m_sectors = new QComboBox(this);
    m_sectors->setObjectName(QStringLiteral("imageIndexComboBox"));
    m_fromFile = new QRadioButton(tr("From local file"), this);
    m_fromFile->setObjectName(QStringLiteral("imageRadioButton"));
    m_browse = new QPushButton(tr("Browse"), this);
    m_browse->setObjectName(QStringLiteral("imageButton"));
    grid->addWidget(nameLabel, 0, 0);
    grid->addWidget(m_name, 0, 1, 1, 2);
    grid->addWidget(imageLabel, 1, 0);
    grid->addWidget(m_fromList, 1, 1);
    grid->addWidget(m_sectors, 1, 2);
    grid->addWidget(m_fromFile, 2, 1);
    grid->addWidget(m_browse, 2, 2);

    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_buttons->setObjectName(QStringLiteral("buttonBox"));
    m_buttons->button(QDialogButtonBox::Cancel)->setText(tr("Cancel"));
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(m_buttons);

    setTabOrder(m_name, m_fromList);
    setTabOrder(m_fromList, m_sectors);
    setTabOrder(m_sectors, m_fromFile);
    setTabOrder(m_fromFile, m_browse);
    setWindowFlags(windowFlags() | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint);

    // The position in this table is the image index saved with a project: "None" is 0, "Finance" 3
    // and "RSE" 16. Inserting or reordering entries would make saved indexes point to other
    // sectors, so new ones belong at the end.
    const char* const sectors[] = {QT_TR_NOOP("None"),
                                   QT_TR_NOOP("Audit"),
                                   QT_TR_NOOP("Consulting"),
                                   QT_TR_NOOP("Finance"),
                                   QT_TR_NOOP("HR"),
                                   QT_TR_NOOP("IT"),
                                   QT_TR_NOOP("Legal"),
                                   QT_TR_NOOP("Logistics"),
                                   QT_TR_NOOP("Marketing"),
                                   QT_TR_NOOP("Project Management"),
                                   QT_TR_NOOP("Purchases"),
                                   QT_TR_NOOP("Quality"),
                                   QT_TR_NOOP("RD"),
                                   QT_TR_NOOP("Sales"),
                                   QT_TR_NOOP("Global Management"),
                                   QT_TR_NOOP("Production"),
                                   QT_TR_NOOP("RSE")};
    // The bound must equal the length of the table. QT_TR_NOOP only marks the texts for
    // translation; tr() looks them up here, while the untranslated index goes along as item data.
    for (int index = 0; index < 17; ++index)
        m_sectors->addItem(tr(sectors[index]), index);

    // Switching buttons fires toggled on both of them. Each handler ignores its own unchecking, so
    // the newly checked button alone decides which control is enabled.
    connect(m_fromList, &QRadioButton::toggled, this, [this](bool checked) {
        if (!checked)
            return;
        m_sectors->setEnabled(true);
        m_browse->setEnabled(false);
    });
    connect(m_fromFile, &QRadioButton::toggled, this, [this](bool checked) {
        if (!checked)
            return;
        m_sectors->setEnabled(false);
        m_browse->setEnabled(true);
    });
    // Checked after the handlers are connected, so that the first one runs and sets the starting
    // state.
    m_fromList->setChecked(true);
    m_browse->setEnabled(false);
    connect(m_browse, &QPushButton::clicked, this, &ProjectDialog::choosePicture);
    grabGesture(Qt::TapAndHoldGesture);
}

QImage ProjectDialog::defaultPicture()
{
    QImage image(QStringLiteral(":/projectsimages/default"));
    if (image.isNull()) {
        // Without the pages' pictures (or their SVG reader) a plain card still shows.
        image = QImage(480, 160, QImage::Format_RGB32);
        image.fill(Qt::white);
    }
    return image;
}

// Starts in the folder used last and decodes the chosen file at once, so that an unreadable
// picture is reported while the user can still choose another, and not after OK.
void ProjectDialog::choosePicture()
{
    const QString folder = existingStartFolder(appSettings().value(QLatin1String(kLastDirKey)).toString());
    const QString path =
        QFileDialog::getOpenFileName(this, tr("Select project's image"), folder, tr("Images (*.jpg *.jpeg)"));
    // A cancelled choice keeps the picture chosen before.
    if (path.isEmpty())
        return;
    // Stored before decoding: the folder is remembered even when the picture turns out to be
    // unreadable.
    appSettings().setValue(QLatin1String(kLastDirKey), QFileInfo(path).absolutePath());
    QImageReader reader(path);
    const QImage image = reader.read();
    if (image.isNull()) {
        // A failed read also drops the picture held before; unless another is chosen,
        // fillProject() then sends the default one.
        m_picture = QImage();
        AppContext::errorManager()->reportWarning(tr("Select project's image"),
                                                  tr("The picture \"%1\" cannot be read.").arg(path), this);
        return;
    }
    m_picture = image;
}

// Writes the name, picture and image index into the project. "Legal" from the list gives index 6
// with the default picture; a chosen file gives index 0 with that file's image, or with the
// default picture when none is held. "None" gives index 0 as well, and edit() opens a project with
// index 0 in file mode.
void ProjectDialog::fillProject(CKsProject& project) const
{
    project.setName(m_name->text());
    const bool fromFile = m_fromFile->isChecked();
    project.setImage(fromFile && !m_picture.isNull() ? m_picture : defaultPicture());
    project.setImageIndex(fromFile ? 0 : m_sectors->currentData().toInt());
}

// Runs the dialog for a new project, which is built with id 0. Cancelling returns before any
// project or command exists.
bool ProjectDialog::insert()
{
    setWindowTitle(tr("Insert new project"));
    if (exec() != QDialog::Accepted)
        return false;
    CKsProject project(0);
    fillProject(project);
    CKsCommandInsertProject command(&project);
    const bool ran = m_logon.isCurrent() && command.exec(m_logon.session(), false, -1);
    if (!succeeded(ran, command)) {
        AppContext::errorManager()->reportWarnings(tr("Insert new project error"), nullptr);
        return false;
    }
    return true;
}

// Loads the project into the widgets, runs the dialog and sends a new record under the same id.
// The project passed in is only read, so a successful edit does not show in it through this
// method.
bool ProjectDialog::edit(CKsProject* project)
{
    if (!project)
        return false;
    setWindowTitle(tr("Edit project"));
    m_name->setText(project->name());
    if (project->imageIndex() != 0) {
        m_fromList->setChecked(true);
        // An index that is not in the list gives -1, which leaves the combo without a selection;
        // fillProject() would then read 0 from its empty data.
        m_sectors->setCurrentIndex(
            m_sectors->findData(project->imageIndex(), Qt::UserRole, Qt::MatchExactly));
    } else {
        m_fromFile->setChecked(true);
        // Held so that OK without choosing a new file sends the project's present picture back
        // instead of the default one.
        m_picture = project->image().copy();
    }
    // The page may drop the project while the dialog runs: what is sent is read now.
    const KsId id = project->id();
    const QString description = project->description();
    if (exec() != QDialog::Accepted)
        return false;
    CKsProject record(id);
    fillProject(record);
    // The dialog has no field for the description, so it is carried over by hand; otherwise the
    // record would go out without it.
    record.setDescription(description);
    CKsCommandEditProject command(&record, 0);
    // An id of 0 or below is never sent; it ends in the same warning as a refused command.
    const bool ran = id > 0 && m_logon.isCurrent() && command.exec(m_logon.session(), false, -1);
    if (!succeeded(ran, command)) {
        AppContext::errorManager()->reportWarnings(tr("Edit project error"), nullptr);
        return false;
    }
    return true;
}

} // namespace KS
