// Attachment cells: what a file must pass to be attached, and attaching,
// saving and opening the attached bytes.
#include "core/file/file_helpers.h"
#include "core/localization/localization.h"
#include "qst/components/component_definition.h"
#include "qst/package/qst_document.h"
#include "qst/qst_cell_info.h"
#include "qst/qst_prompts.h"
#include "qst/qst_sheet.h"
#include "sheet/value/value_text.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QUrl>

#include <memory>

// Stays outside the namespace because Q_INIT_RESOURCE declares the resource's init function where
// it is used, and inside KS that name would not match the global one.
static void initAttachmentIcons()
{
    Q_INIT_RESOURCE(attachment_icons);
}

namespace KS {

namespace {
constexpr qint64 kMegabyte = 1048576;
// Enough of a file for the executable tests of its start.
constexpr qint64 kHeadBytes = 65536;

QWidget* viewWidget(const Cell& cell)
{
    // Gives null when the cell has no sheet, workbook or view; the prompts then get no parent
    // widget.
    CWorkbook* wb = cell.sheet ? cell.sheet->workbook() : nullptr;
    return wb && wb->view() ? wb->view()->widget() : nullptr;
}

QString withoutQuote(const QString& name)
{
    // Removes one quote only, the counterpart of the one that Attach puts before a stored name.
    return name.startsWith(QLatin1Char('\'')) ? name.mid(1) : name;
}

// The bytes judged under the name as given and under the name Open writes
// them with, which may be cut or cleaned.
bool isRefusedAttachment(const QString& name, const QByteArray& bytes)
{
    return isRefusedExecutable(name, bytes) || isRefusedExecutable(safeBaseName(name), bytes);
}

// Opened copies live in one folder of this user's own, for the whole run.
QTemporaryDir* openedCopies()
{
    static std::unique_ptr<QTemporaryDir> dir;
    // The folder is made on first use and made again if the last attempt failed. Being static, it
    // is destroyed at normal program exit, and QTemporaryDir then removes the copies with it.
    // Callers must handle null, which means that no folder could be created.
    if (!dir || !dir->isValid())
        dir = std::make_unique<QTemporaryDir>();
    return dir->isValid() ? dir.get() : nullptr;
}
} // namespace

QString CQstComponentAttachment::dialogFilter() const
{
    const QString t = m_filter.trimmed();
    if (!t.contains(QLatin1Char('|')))
        return QString(t).replace(QLatin1Char(';'), QLatin1Char(' '));
    const QStringList parts = t.split(QLatin1Char('|'));
    // Labels and patterns must come in pairs; with an odd number of parts the text is returned as
    // it is, only trimmed.
    if (parts.size() % 2 != 0)
        return t;
    QString out;
    for (int i = 0; i < parts.size(); i += 2) {
        if (i > 0)
            out += QLatin1String(";;");
        out += parts.at(i) + QLatin1String(" (") +
               QString(parts.at(i + 1)).replace(QLatin1Char(';'), QLatin1Char(' ')) + QLatin1Char(')');
    }
    return out;
}

bool CQstComponentAttachment::isExtensionAllowed(const QString& extension) const
{
    const QString f = m_filter.trimmed();
    QString e = extension.trimmed();
    // Brings the extension to the form of the patterns: "png" and ".png" both become "*.png". An
    // empty extension stays empty, so it matches only "*.*" or an empty pattern.
    if (!e.isEmpty()) {
        if (!e.startsWith(QLatin1Char('.')))
            e.prepend(QLatin1Char('.'));
        e.prepend(QLatin1Char('*'));
    }
    QStringList lists;
    if (!f.contains(QLatin1Char('|'))) {
        lists.append(f);
    } else {
        const QStringList parts = f.split(QLatin1Char('|'));
        // Patterns sit at the odd positions: in "Images|*.png" index 0 is the label and index 1
        // the pattern.
        for (int i = 1; i < parts.size(); i += 2)
            lists.append(parts.at(i));
    }
    for (const QString& list : lists) {
        for (const QString& pattern : list.split(QLatin1Char(';'))) {
            // Patterns are compared whole, ignoring case: "*.PNG" accepts png, but "*.tif*" does
            // not accept tiff. They are not trimmed, so a space after a semicolon prevents a
            // match.
            if (pattern == QLatin1String("*.*") || pattern.compare(e, Qt::CaseInsensitive) == 0)
                return true;
        }
    }
    return false;
}

qint64 CQstComponentAttachment::maxBytes() const
{
    // Zero or a negative limit means the cap alone applies. The comparison is made in double,
    // before the conversion, so a huge limit cannot overflow qint64. A limit of 0.5 gives 524288
    // bytes.
    if (m_maxMegabytes <= 0 || m_maxMegabytes * double(kMegabyte) >= double(kEntryCap))
        return kEntryCap;
    return qint64(m_maxMegabytes * double(kMegabyte));
}

namespace {
bool checkSize(const CQstComponentAttachment& component, qint64 size, QString& message)
{
    if (size <= component.maxBytes())
        return true;
    // Beyond the package cap the message names 256; below it, the component's own limit, so 12 MB
    // against a limit of 10 names 10.
    const double limit = size > CQstComponentAttachment::kEntryCap
                             ? double(CQstComponentAttachment::kEntryCap / kMegabyte)
                             : component.maxMegabytes();
    message = loadString("strMsgTooBigFile").arg(QLocale::system().toString(limit, 'g', 6));
    return false;
}
} // namespace

bool CQstComponentAttachment::checkFile(const QString& path, bool testExtension, QString& message) const
{
    return checkedSize(path, testExtension, message) >= 0;
}

qint64 CQstComponentAttachment::checkedSize(const QString& path, bool testExtension, QString& message) const
{
    // Cleared first, so that a message left by an earlier call cannot pass for the reason of this
    // one.
    message.clear();
    const QString p = withoutQuote(path);
    const QFileInfo info(p);
    if (testExtension && !m_filter.isEmpty() && !isExtensionAllowed(info.suffix())) {
        message = loadString("strMsgWrongFileExt").arg(info.suffix());
        return -1;
    }
    // A script or launcher by name is refused as such, even when it cannot be read.
    if (hasExecutableSuffix(p)) {
        message = loadString("strMsgNoExeInPj");
        return -1;
    }
    // Directories, pipes and devices are never read.
    if (!info.isFile()) {
        message = loadString("strUnableToOpenFileCheckAlreadyInUse").arg(p);
        return -1;
    }
    // The size is tested before the file is opened, so an oversized file is refused without
    // reading any of it.
    if (!checkSize(*this, info.size(), message))
        return -1;
    QFile file(p);
    // A file that cannot be opened gives an empty head and is then judged by the remaining tests;
    // readFile reports the failure when its own open fails.
    const QByteArray head = file.open(QIODevice::ReadOnly) ? file.read(kHeadBytes) : QByteArray();
    if (isRefusedFile(p) || isRefusedAttachment(info.fileName(), head)) {
        message = loadString("strMsgNoExeInPj");
        return -1;
    }
    // The same size that passed the check, which readFile uses as its reading limit. Zero is a
    // valid result for an empty file, so callers test for a negative one.
    return info.size();
}

bool CQstComponentAttachment::checkData(const QString& fileName, const QByteArray& bytes, bool testExtension,
                                        QString& message) const
{
    message.clear();
    const QString name = withoutQuote(fileName);
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    // A dot in first place does not start an extension: ".profile" has none, while "a.tar.gz" has
    // "gz".
    const QString extension = dot > 0 ? name.mid(dot + 1) : QString();
    if (testExtension && !m_filter.isEmpty() && !isExtensionAllowed(extension)) {
        message = loadString("strMsgWrongFileExt").arg(extension);
        return false;
    }
    if (!checkSize(*this, bytes.size(), message))
        return false;
    // Judges all the bytes, where checkedSize looked only at the first kHeadBytes of the file.
    if (isRefusedAttachment(name, bytes)) {
        message = loadString("strMsgNoExeInPj");
        return false;
    }
    return true;
}

bool CQstComponentAttachment::readFile(const QString& path, bool testExtension, QByteArray& bytes,
                                       QString& message) const
{
    bytes.clear();
    const qint64 checked = checkedSize(path, testExtension, message);
    if (checked < 0)
        return false;
    const QString p = withoutQuote(path);
    QFile file(p);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // The byte past what was checked tells that the file grew: nothing more is
    // read, however large it has become.
    QByteArray read = readAtMost(file, checked + 1);
    // If 100 bytes were checked, 101 are asked for, and receiving 101 means the file grew. The
    // message stays empty here.
    if (read.size() > checked || file.error() != QFileDevice::NoError)
        return false;
    // A file that shrank after the room for it was taken leaves the room unused.
    if (read.capacity() > read.size() + 1)
        read.squeeze();
    // The bytes may differ from what the check looked at.
    if (!checkData(QFileInfo(p).fileName(), read, testExtension, message))
        return false;
    // Assigned only after every check has passed, so on failure the caller's array stays empty
    // from the clear above.
    bytes = read;
    return true;
}

QString CQstComponentAttachment::cellFileName(const Cell& cell) const
{
    if (!cell.sheet)
        return QString();
    const CValue& value = cell.value();
    if (value.isEmpty())
        return QString();
    CWorkbook* wb = cell.sheet->workbook();
    bool ok = false;
    // The value is written out in the workbook's own culture and language, which matters when the
    // cell holds something other than text.
    return valueToPlainTextWith(value, wb->culture(), wb->language(), ok);
}

bool CQstComponentAttachment::onClicked(const Cell& cell, int action) const
{
    auto* info = cell.sheet ? dynamic_cast<CQstCellInfo*>(cell.cellInfo()) : nullptr;
    // The cell must carry this very definition; one that names another component is left alone.
    if (!info || info->component() != this)
        return false;
    QstPrompts& prompts = QstPrompts::current();
    QWidget* parent = viewWidget(cell);

    if (action == Attach) {
        if (m_readOnly || cell.isLocked())
            return false;
        const QString path =
            prompts.openFileName(parent, loadStringWithoutEllipsis("strOpen"), dialogFilter());
        if (path.isEmpty())
            return false;
        QString message;
        QByteArray bytes;
        // Read before the undo step, so that a file that cannot be read leaves no step.
        if (!readFile(path, false, bytes, message)) {
            prompts.warning(parent, message.isEmpty()
                                        ? loadString("strUnableToOpenFileCheckAlreadyInUse").arg(path)
                                        : message);
            return false;
        }
        const QString name = QFileInfo(path).fileName();
        // The undo step is pushed while the cell still holds its old name and bytes, so it must
        // stay ahead of the two changes below.
        qst()->cancelManager().pushInput(loadString("strSheetAttachmentUndo").arg(path), cell, true);
        info->setData(bytes);
        // Stored as text, whatever the name looks like.
        cell.sheet->setCellInput(QLatin1Char('\'') + name, cell.column(), cell.row());
        return true;
    }

    // Saving and opening need stored bytes; attaching has already returned above.
    if (info->data().isEmpty())
        return false;
    const QString name = cellFileName(cell);
    if (action == Save) {
        // The name came with the package: only its safe base name is proposed.
        const QString proposed = safeBaseName(name);
        const QString path = prompts.saveFileName(parent, loadStringWithoutEllipsis("strSave"), proposed,
                                                  QLatin1String("*.") + QFileInfo(proposed).suffix());
        if (path.isEmpty())
            return false;
        QSaveFile file(path);
        // The steps stop at the first failure. Without a commit QSaveFile drops its temporary
        // file, so a file already at that path keeps its old content.
        if (!file.open(QIODevice::WriteOnly) || file.write(info->data()) != info->data().size() ||
            !file.commit())
            prompts.warning(parent, loadString("strUnableToWriteFile").arg(path));
        return false;
    }
    if (action == Open || action == 3) {
        const QString base = safeBaseName(name);
        // Checked again on opening because the stored bytes may have come with the package and not
        // through readFile.
        if (isRefusedAttachment(name, info->data())) {
            prompts.warning(parent, loadString("strMsgNoExeInPj"));
            return false;
        }
        QTemporaryDir* dir = openedCopies();
        if (!dir || base.isEmpty())
            return false;
        const QString path = dir->filePath(base);
        // An earlier copy of the same name must go first, since NewOnly makes the open fail when
        // the file exists. If it cannot be removed, nothing is opened.
        QFile::remove(path);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return false;
        // Access is narrowed to the owner before any content is written.
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        const bool written = file.write(info->data()) == info->data().size();
        // Closing flushes the buffered bytes, so the test below and the desktop see the whole
        // file.
        file.close();
        if (!written)
            return false;
        // The desktop types the copy it is given: that file is judged last.
        if (isRefusedFile(path)) {
            QFile::remove(path);
            prompts.warning(parent, loadString("strMsgNoExeInPj"));
            return false;
        }
        openWithDesktop(QUrl::fromLocalFile(path));
        return false;
    }
    return false;
}

QImage CQstComponentAttachment::saveIcon()
{
    static const QImage icon = [] {
        // The resource must be registered before the path is looked up, or the image would load as
        // null. The static runs this once, and returned copies share the pixel data.
        initAttachmentIcons();
        return QImage(QStringLiteral(":/attachment/SAVE"));
    }();
    return icon;
}

QImage CQstComponentAttachment::attachIcon()
{
    static const QImage icon = [] {
        // Registers the resource here too, so neither icon depends on the other being asked for
        // first.
        initAttachmentIcons();
        return QImage(QStringLiteral(":/attachment/ASC"));
    }();
    return icon;
}

bool CQstWorkbook::attachmentClicked(const Cell& cell, int action, int x, int y)
{
    Q_UNUSED(x)
    Q_UNUSED(y)
    auto* info = cell.sheet ? dynamic_cast<CQstCellInfo*>(cell.cellInfo()) : nullptr;
    // Cells without questionnaire info or with another kind of component give false; for the rest,
    // true means that a file was attached.
    auto* attachment = info ? dynamic_cast<CQstComponentAttachment*>(info->component()) : nullptr;
    return attachment && attachment->onClicked(cell, action);
}

} // namespace KS
