/*
 * Builds the dialogs that ask for a validation comment, list log entries, show an SQL script and
 * present the product. Each one is assembled in its constructor from child widgets that the dialog
 * owns through Qt parenting. The validation dialog has two constructors that share build(), and
 * its caller reads the comment and the validate flag once it is accepted. Log entries go from
 * LogsModel through a sorting and filtering proxy to the table, whose header sends filter changes
 * back to the proxy.
 */
#include "app/dialogs/message_dialogs.h"

#include "app/shell_resources.h"
#include "core/localization/localization.h"
#include "core/number/units.h"
#include "ui/kit/filters/filterable_header_view.h"
#include "ui/kit/filters/generic_filter_proxy_model.h"
#include "ui/kit/kit_resources.h"
#include "ui/kit/text/rich_text_edit.h"

#include <QColor>
#include <QCoreApplication>
#include <QDate>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSvgWidget>
#include <QTableView>
#include <QTextEdit>
#include <QVBoxLayout>

namespace KSUI {

namespace {
const char kActiveStyle[] =
    "font-weight: bold; color: white; background: #20afd0; border: none; border-radius: 5px;";
const char kInactiveStyle[] =
    "font-weight: bold; color: white; background: #B1D9E2; border: none; border-radius: 5px;";
// Or-ed with windowFlags() at each use, so the flags a dialog already has are kept.
const Qt::WindowFlags kResizable = Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint;

const char kWebSite[] = "https://www.korvane.com";
const char kSupportMail[] = "support@korvane.com";
const char kSupportPhone[] = "+33 1 84 60 27 50";
const char kSupportSite[] = "https://support.korvane.com";
const int kFirstYear = 2004;

// The rich text format is forced so that the anchor is not left to Qt's text detection. Opening
// external links hands a clicked address to the desktop, and the browser interaction flags also
// let the user select the text and reach links by keyboard.
QLabel* linkLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::RichText);
    label->setOpenExternalLinks(true);
    label->setTextInteractionFlags(Qt::TextBrowserInteraction);
    return label;
}
} // namespace

// ---- validation

ValidationDialog::ValidationDialog(int selected, int validatable, int invalidatable, int withoutResponse,
                                   QWidget* parent)
    : QDialog(parent)
{
    setWindowFlags(windowFlags() | kResizable);
    QString summary;
    // The summary is left out when it would only repeat the title, that is when every selected
    // entity can go both ways and has a response. With 5 selected, 3 validatable, 2 invalidatable
    // and 1 without response, the title counts 5 - 1 = 4 entities and the summary gives all four
    // numbers.
    if (!(selected == validatable && selected == invalidatable && withoutResponse == 0)) {
        summary = tr("There are %Ln selected entities", nullptr, selected) +
                  tr(", %Ln can be validated", nullptr, validatable) +
                  tr(", %Ln can be invalidated", nullptr, invalidatable);
        if (withoutResponse > 0)
            summary += tr(" (%Ln have no response)", nullptr, withoutResponse);
    }
    // Both buttons are shown whatever the counts; a count of zero only makes its button inactive.
    build(tr("Validation of %Ln entities", nullptr, selected - withoutResponse), summary, true, true,
          validatable > 0, invalidatable > 0, false);
}

// Asks for the comment of an action already chosen: only the matching button is shown, it is
// active, and the title doubles as the header above the editor.
ValidationDialog::ValidationDialog(bool validateReply, QWidget* parent) : QDialog(parent)
{
    setWindowFlags(windowFlags() | kResizable);
    build(validateReply ? tr("Enter validation comment") : tr("Enter invalidation comment"), QString(),
          validateReply, !validateReply, validateReply, !validateReply, true);
}

// `active` changes the style only and the button stays enabled. It is build() that makes an
// inactive button do nothing, by not connecting it.
QPushButton* ValidationDialog::makeButton(const QString& icon, const QString& text, bool active)
{
    auto* button = new QPushButton(QIcon(icon), text, this);
    button->setCursor(Qt::PointingHandCursor);
    button->setFixedHeight(35);
    button->setStyleSheet(QString::fromLatin1(active ? kActiveStyle : kInactiveStyle));
    return button;
}

void ValidationDialog::build(const QString& title, const QString& summary, bool showValidate,
                             bool showInvalidate, bool validateActive, bool invalidateActive,
                             bool titleIsHeader)
{
    // Comes before the icons are loaded, since a ":/" path finds nothing until its resources are
    // registered.
    initKitResources();
    setWindowTitle(title);
    setMinimumSize(600, 300);
    m_comment = new RichTextEdit(this);
    m_comment->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    auto* layout = new QVBoxLayout(this);
    m_header = new QLabel(titleIsHeader ? title : tr("Enter validation comment"), this);
    layout->addWidget(m_header);
    layout->addWidget(m_comment);
    // m_summary is assigned only in this branch, just as each button pointer below is assigned
    // only when its button is shown.
    if (!summary.isEmpty()) {
        layout->addSpacing(1);
        m_summary = new QLabel(summary, this);
        layout->addWidget(m_summary);
    }
    auto* row = new QHBoxLayout;
    row->addStretch();
    if (showValidate) {
        m_validateButton =
            makeButton(QStringLiteral(":/svgicons/answer-validated"), tr("Validate"), validateActive);
        // Accepting from here leaves `validate` at the value it already has; only the other button
        // changes it.
        if (validateActive)
            connect(m_validateButton, &QPushButton::clicked, this, &QDialog::accept);
        row->addWidget(m_validateButton, 0, Qt::AlignLeft);
    }
    if (showInvalidate) {
        m_invalidateButton =
            makeButton(QStringLiteral(":/svgicons/answer-invalidated-1"), tr("Invalidate"), invalidateActive);
        if (invalidateActive)
            connect(m_invalidateButton, &QPushButton::clicked, this, [this] {
                // Set before accept(), which emits its signals at once and ends the modal loop:
                // code reacting to the acceptance must already see the choice.
                validate = false;
                accept();
            });
        row->addWidget(m_invalidateButton, 0, Qt::AlignLeft);
    }
    auto* cancel = new QPushButton(tr("Cancel"), this);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    row->addWidget(cancel, 0, Qt::AlignRight);
    layout->addLayout(row);
}

QString ValidationDialog::getComment() const
{
    return m_comment->html(true);
}

// ---- logs

LogsModel::LogsModel(const KS::LogEntryList& entries, QObject* parent)
    : QAbstractTableModel(parent), m_entries(entries)
{
}

int LogsModel::rowCount(const QModelIndex& parent) const
{
    // A table model has no children, so any valid parent reports zero rows; columnCount() follows
    // the same rule.
    return parent.isValid() ? 0 : int(m_entries.size());
}

int LogsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 4;
}

QVariant LogsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_entries.size()))
        return QVariant();
    const KS::LogEntry& entry = m_entries[size_t(index.row())];
    if (role == Qt::BackgroundRole) {
        // Only the type column is coloured; the other cells keep the view's own background.
        if (index.column() != 2)
            return QVariant();
        const QString& type = entry.category;
        if (type == QLatin1String("ERR"))
            return QColor(244, 96, 96);
        if (type == QLatin1String("WARN"))
            return QColor(243, 209, 121);
        if (type == QLatin1String("DIAG"))
            return QColor(220, 232, 186);
        // These categories are painted white explicitly, whereas an unlisted one returns an empty
        // variant and takes the view's default background. The list is static, so it is built once
        // and not on each paint.
        static const QStringList white{"INFO", "CMD", "SQL", "DBG", "TIME", "TCP"};
        return white.contains(type) ? QVariant(QColor(Qt::white)) : QVariant();
    }
    // Two roles share the switch below: DisplayRole gives what is shown, UserRole what the proxy
    // sorts on.
    if (role != Qt::DisplayRole && role != Qt::UserRole)
        return QVariant();
    switch (index.column()) {
    case 0:
        return entry.index;
    case 1:
        // Sorting needs the time itself, because the day comes first in the text: "02/01/2025"
        // would sort before "31/12/2024". Only the displayed form is converted to local time.
        return role == Qt::UserRole
                   ? QVariant(entry.time)
                   : QVariant(entry.time.toLocalTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")));
    case 2:
        return entry.category;
    case 3:
        return entry.text();
    default:
        return QVariant();
    }
}

QVariant LogsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    // The section numbers must stay in step with the columns of data() and with the column indexes
    // LogsViewDialog uses.
    switch (section) {
    case 0:
        return tr("lines");
    case 1:
        return tr("timestamp");
    case 2:
        return tr("type");
    case 3:
        return tr("log");
    default:
        return QVariant();
    }
}

LogsViewDialog::LogsViewDialog(const KS::LogEntryList& entries, QWidget* parent) : QDialog(parent)
{
    setWindowFlags(windowFlags() | kResizable);
    setMinimumSize(KS::scaleSizeFrom96Dpi(800, 600));
    setWindowTitle(tr("Logs"));
    auto* model = new LogsModel(entries, this);
    m_proxy = new CGenericFilterProxyModel(this);
    m_proxy->setSourceModel(model);
    m_proxy->setDynamicSortFilter(true);
    // Must match the role under which LogsModel::data() returns raw values; with the default
    // display role, timestamps would sort as text.
    m_proxy->setSortRole(Qt::UserRole);
    m_proxy->setFilterCaseSensitivity(Qt::CaseInsensitive);
    m_table = new QTableView(this);
    auto* header = new FilterableHeaderView(Qt::Horizontal, m_table);
    m_table->setHorizontalHeader(header);
    m_table->setModel(m_proxy);
    connect(header, &FilterableHeaderView::filterUpdated, m_proxy, &CGenericFilterProxyModel::updateFilter);
    // Column 3 is the message text; the other three columns keep the header's default filter
    // setting.
    header->setFilterEnabled(3, false);
    m_table->setSortingEnabled(true);
    // Enabling sorting already sorts by whatever section the header indicates, so the starting
    // order is set explicitly afterwards: by entry index, lowest first.
    m_table->sortByColumn(0, Qt::AscendingOrder);
    m_table->verticalHeader()->hide();
    // The hidden header still governs row heights, so this mode lets a row grow to fit a message
    // of several lines.
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_table->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_table->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Per-section modes need the sections to exist, so this comes after setModel(). The three
    // short columns fit their content and the message column takes the remaining width.
    for (int c = 0; c < 3; ++c)
        header->setSectionResizeMode(c, QHeaderView::ResizeToContents);
    header->setSectionResizeMode(3, QHeaderView::Stretch);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->grabGesture(Qt::TapAndHoldGesture);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_table);
    layout->addWidget(buttons);
}

// ---- SQL script

SqlCreationDialog::SqlCreationDialog(const QString& script, QWidget* parent) : QDialog(parent)
{
    setWindowFlags(windowFlags() | kResizable);
    setMinimumSize(KS::scaleSizeFrom96Dpi(600, 400));
    // The form as its designer description builds it.
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("SqlCreationDialog"));
    // The minimum size set above bounds this: at a scale of 1, the request for 400x300 gives
    // 600x400.
    resize(400, 300);
    auto* layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    m_text = new QTextEdit(this);
    m_text->setObjectName(QStringLiteral("textEdit"));
    m_text->setAcceptRichText(false);
    layout->addWidget(m_text);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->setObjectName(QStringLiteral("buttonBox"));
    layout->addWidget(buttons);
    // The context is spelled out because tr() would look under the class name with its namespace,
    // where a translation filed under the bare name is not found.
    setWindowTitle(QCoreApplication::translate("SqlCreationDialog", "Dialog"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    // Set as plain text so that characters such as "<" in the script appear literally. Read-only
    // mode still allows selecting and copying.
    m_text->setPlainText(script);
    m_text->setReadOnly(true);
}

// ---- about

const int AboutDialog::kReleaseYear = 2026;
// Shown after the release year, so the version label ends with "version 2026 (build 1)".
const int AboutDialog::kBuildNumber = 1;

AboutDialog::AboutDialog(QWidget* parent, Qt::WindowFlags flags) : QDialog(parent, flags)
{
    // Precedes the loading of ":/images/logo", which must be registered for the logo to appear.
    initShellResources();
    setWindowFlags(windowFlags() | kResizable);
    setWindowTitle(KS::loadString("strAboutAnswer"));
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* logo = new QSvgWidget(QStringLiteral(":/images/logo"), this);
    logo->setFixedSize(KS::scaleSizeFrom96Dpi(150, 50));
    top->addWidget(logo, 0, Qt::AlignTop);
    auto* labels = new QVBoxLayout;
    labels->addWidget(new QLabel(QStringLiteral("Korvane Answer") + QStringLiteral(" version ") +
                                     QStringLiteral("%1 (build %2)").arg(kReleaseYear).arg(kBuildNumber),
                                 this));
    // The range starts at the fixed first year and ends at the year of the system clock, so it can
    // differ from the release year shown above.
    labels->addWidget(new QLabel(QStringLiteral("© %1-%2 Korvane. All rights reserved.")
                                     .arg(kFirstYear)
                                     .arg(QDate::currentDate().year()),
                                 this));
    labels->addSpacing(KS::scaleFrom96Dpi(18));
    const QString site = QString::fromLatin1(kWebSite);
    const QString mail = QString::fromLatin1(kSupportMail);
    const QString support = QString::fromLatin1(kSupportSite);
    // One arg() call replaces both %1 markers, so the address serves as link target and as visible
    // text.
    labels->addWidget(
        linkLabel(KS::loadString("strAboutSite") + QStringLiteral("<a href=\"%1\">%1</a>").arg(site), this));
    labels->addWidget(linkLabel(
        KS::loadString("strAboutEmail") + QStringLiteral("<a href=\"mailto:%1\">%1</a>").arg(mail), this));
    labels->addWidget(new QLabel(KS::loadString("strAboutPhone") + QString::fromLatin1(kSupportPhone), this));
    labels->addWidget(linkLabel(
        QStringLiteral("Support website : ") + QStringLiteral("<a href=\"%1\">%1</a>").arg(support), this));
    labels->addSpacing(KS::scaleFrom96Dpi(18));
    // qVersion() gives the version of the Qt library loaded at run time, which can differ from the
    // one the program was built with.
    labels->addWidget(new QLabel(QStringLiteral("Qt version ") + QString::fromLatin1(qVersion()), this));
    top->addLayout(labels);
    layout->addLayout(top);
    layout->addStretch();
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
}

} // namespace KSUI
