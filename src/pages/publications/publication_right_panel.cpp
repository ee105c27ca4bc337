/*
 * Lays out the side panel of a publication and keeps its widgets in step with the publication's
 * state. The constructor builds one of two forms: restitution panels have no integration date and
 * no group of reply commands. setPublication() stores the data and shows it through
 * setCampaignOpened(), except during a wait, when it only stores. Ending the wait with
 * setWaiting(false) shows what was stored. The chart is separate: it changes only when
 * refreshChart() is called.
 */
#include "pages/publications/publication_right_panel.h"

#include "model/model/ks_model.h"
#include "pages/page_common.h"
#include "pages/publications/publication_chart_view.h"
#include "ui/kit/widgets/styled_check_box.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace KSUI {

namespace {
const char* const kButtonStyle =
    "font-weight: bold; color: white; background: #20afd0; border: none; border-radius: 5px;";
// A command that cannot act is drawn faded: drawn as one that can, its click
// would seem lost.
const char* const kDisabledButtonStyle = "QPushButton:disabled { background: #a6dde9; color: #f2fafc; }";
// The top margin makes room for the title, which sits centred in the margin, above the border.
const char* const kGroupStyle =
    "    QGroupBox {        background-color: transparent;        border: 1px solid lightgrey;        "
    "border-radius: 5px;        margin-top: 2ex;    }    QGroupBox::title {        subcontrol-origin: "
    "margin;  "
    "      subcontrol-position: top center;         padding: 0 15px;    }";

// A date line: icon on the left, text on the right, both on white.
QFrame* dateFrame(const QString& icon, QLabel*& text, QWidget* parent)
{
    auto* frame = new QFrame(parent);
    frame->setObjectName(QStringLiteral("LastsWidget"));
    frame->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    frame->setStyleSheet(
        QStringLiteral("QFrame#LastsWidget { background: #F3F3F3; } QFrame#LastsWidget > QLabel "
                       "{ background: white; padding: 5px; }"));
    auto* layout = new QHBoxLayout(frame);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* picture = new QLabel(frame);
    picture->setPixmap(sharedPixmap(icon, 20, 20));
    // The picture drops its right-hand rounding and the text its left-hand one, so the two read as
    // a single box.
    picture->setStyleSheet(
        QStringLiteral("border-radius: 5px; border-top-right-radius: 0px; border-bottom-right-radius: 0px;"));
    layout->addWidget(picture);
    // `text` is a reference to the caller's pointer: this hands the label back, while the frame
    // owns it.
    text = new QLabel(frame);
    // Rich text by design: the bold caption; the date inside is ours.
    text->setTextFormat(Qt::RichText);
    text->setStyleSheet(QStringLiteral(
        "border-radius: 5px; border-top-left-radius: 0px; border-bottom-left-radius: 0px; color: #4e4e4e;"));
    layout->addWidget(text, 1);
    return frame;
}

// The same caption serves for measuring, for the empty line and for the real date, so the reserved
// room fits what is shown later.
QString publicationCaption()
{
    return PublicationRightPanel::tr("<b>Last Publication Date:</b><br> %1");
}

QString integrationCaption()
{
    return PublicationRightPanel::tr("<b>Last Integration Date:</b><br> %1");
}

// The dates come once the page has read them: a date line takes from the start
// the room of its caption over the widest date, so that the panel does not
// move, nor cut the line, when they come. Until then it shows its caption.
void reserveDateRoom(QLabel* label, const QString& caption)
{
    // Applies the style sheet now. Before that, font and padding are not final and the measure
    // would be wrong.
    label->ensurePolished();
    label->setText(caption.arg(widestDateTimeText(label->font())));
    // The hint is taken while the widest text is set. The minimum size stays when the next line
    // takes the date out again.
    label->setMinimumSize(label->sizeHint());
    label->setText(caption.arg(QString()));
}
} // namespace

QPushButton* PublicationRightPanel::panelButton(const QString& icon, const QString& text)
{
    auto* button = new QPushButton(sharedIcon(icon), text, this);
    button->setCursor(Qt::PointingHandCursor);
    button->setFixedHeight(30);
    // Bare declarations cannot stand beside a rule with a selector, so the common style is wrapped
    // in its own rule before the disabled one is added.
    button->setStyleSheet(QStringLiteral("QPushButton { %1 } %2")
                              .arg(QLatin1String(kButtonStyle), QLatin1String(kDisabledButtonStyle)));
    return button;
}

PublicationRightPanel::PublicationRightPanel(bool restitution, QWidget* parent)
    : QFrame(parent), m_restitution(restitution)
{
    initPagesResources();
    m_layout = new QVBoxLayout(this);

    auto* chartFrame = new QFrame(this);
    chartFrame->setStyleSheet(QStringLiteral("QFrame { background:  transparent; }"));
    chartFrame->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    chartFrame->setMaximumHeight(200);
    auto* chartLayout = new QHBoxLayout(chartFrame);
    chartLayout->setContentsMargins(0, 0, 0, 0);
    // Only the chart of the replies passes right clicks on.
    if (restitution)
        m_chart = new RestitutionChartView(false, chartFrame);
    else
        m_chart = new RepliesChartView(true, chartFrame);
    m_chart->setMinimumSize(120, 120);
    m_chart->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    chartLayout->addWidget(m_chart);
    // Stretch 5 against the spacers' 1 favours the chart when there is height to spare, up to the
    // frame's limit of 200.
    m_layout->addWidget(chartFrame, 5);

    m_layout->addWidget(
        dateFrame(QStringLiteral(":/svgicons/last-publication-date"), m_lastPublication, this));
    reserveDateRoom(m_lastPublication, publicationCaption());
    // A restitution panel never creates the integration line, the group or its three buttons.
    // Methods that touch them must test the mode or the pointer first.
    if (restitution) {
        m_layout->addStretch(1);
    } else {
        m_layout->addWidget(
            dateFrame(QStringLiteral(":/svgicons/last-integration-date"), m_lastIntegration, this));
        reserveDateRoom(m_lastIntegration, integrationCaption());
        m_layout->addStretch(1);
        m_group = new QGroupBox(this);
        m_group->setStyleSheet(QLatin1String(kGroupStyle));
        m_group->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        auto* groupLayout = new QVBoxLayout(m_group);
        groupLayout->setContentsMargins(15, 5, 15, 5);
        m_integrate = panelButton(QStringLiteral(":/svgicons/integration-action"), tr("Integrate replies"));
        m_followUp = panelButton(QStringLiteral(":/svgicons/follow-up-white"), tr("Follow up"));
        m_validate = panelButton(QStringLiteral(":/svgicons/answer-validated"), tr("Validate"));
        groupLayout->addWidget(m_integrate);
        groupLayout->addWidget(m_followUp);
        groupLayout->addWidget(m_validate);
        m_layout->addWidget(m_group);
        m_layout->addStretch(1);
        connect(m_integrate, &QPushButton::clicked, this, &PublicationRightPanel::integrateRepliesBtnClicked);
        connect(m_followUp, &QPushButton::clicked, this, &PublicationRightPanel::followUpBtnClicked);
        connect(m_validate, &QPushButton::clicked, this, &PublicationRightPanel::validateBtnClicked);
    }
    m_actions = panelButton(QStringLiteral(":/svgicons/run-action"), tr("Actions"));
    m_publications = panelButton(QStringLiteral(":/svgicons/publications"), tr("Publications"));
    m_layout->addWidget(m_actions);
    m_layout->addWidget(m_publications);

    auto* statusRow = new QHBoxLayout;
    m_status = new StyledCheckBox(false, this);
    m_statusLabel = new QLabel(this);
    m_statusLabel->setStyleSheet(QStringLiteral("color: #4e4e4e;"));
    m_statusLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Hidden while the page reads the state, the switch and the delete button
    // keep their room, so that the panel does not move when the state comes.
    QSizePolicy kept = m_status->sizePolicy();
    kept.setRetainSizeWhenHidden(true);
    m_status->setSizePolicy(kept);
    statusRow->addWidget(m_status);
    statusRow->addWidget(m_statusLabel, 1);
    m_layout->addLayout(statusRow);

    m_delete = new QPushButton(tr("Delete"), this);
    m_delete->setObjectName(QStringLiteral("DeleteButton"));
    m_delete->setCursor(Qt::PointingHandCursor);
    m_delete->setFixedHeight(30);
    m_delete->setStyleSheet(QStringLiteral("QPushButton#DeleteButton { font-weight: bold; color: white; "
                                           "background: red; border: none; border-radius: 5px; }"
                                           "QPushButton#DeleteButton:disabled { background: #f2a6a6; }"));
    kept = m_delete->sizePolicy();
    kept.setRetainSizeWhenHidden(true);
    m_delete->setSizePolicy(kept);
    m_layout->addWidget(m_delete);

    setObjectName(QStringLiteral("RightWidget"));
    setStyleSheet(
        QStringLiteral("QFrame#RightWidget { background: #F3F3F3; border-bottom: 1px solid lightgrey; }"));

    connect(m_actions, &QPushButton::clicked, this, &PublicationRightPanel::actionsBtnClicked);
    connect(m_publications, &QPushButton::clicked, this, &PublicationRightPanel::publicationsBtnClicked);
    // clicked comes from the user alone, while setChecked() does not emit it. With toggled, each
    // setCampaignOpened() that moves the switch would start a state command.
    connect(m_status, &QCheckBox::clicked, this, &PublicationRightPanel::statusCheckBoxClicked);
    connect(m_delete, &QPushButton::clicked, this, &PublicationRightPanel::deleteButtonClicked);
}

void PublicationRightPanel::setPublication(KS::CKsPublication* publication,
                                           const QString& lastIntegrationDate)
{
    // Stored before the tests below, so that a publication set during a wait is not lost. Null
    // replaces the old one but leaves the lines as they are.
    m_publication = publication;
    m_lastIntegrationText = lastIntegrationDate;
    if (!publication)
        return;
    if (m_waiting)
        return;
    // The label reads rich text, so the date is escaped before it goes into the caption.
    m_lastPublication->setText(
        publicationCaption().arg(localDateTimeText(publication->executionDate).toHtmlEscaped()));
    if (!m_restitution) {
        m_lastIntegration->setText(integrationCaption().arg(lastIntegrationDate.toHtmlEscaped()));
        // Integration needs both a model and an integration action; lacking one, the button is
        // faded.
        m_integrate->setEnabled(publication->model() && publication->integrationAction());
    }
    // Only 0 reads as open: 1 and 2 both show "Closed".
    setCampaignOpened(publication->status == 0);
}

void PublicationRightPanel::setCampaignOpened(bool opened)
{
    // During a wait the switch and Delete are hidden, and setVisible() below could bring Delete
    // back.
    if (m_waiting)
        return;
    m_status->setChecked(opened);
    m_statusLabel->setText(tr("Status: %1").arg(opened ? tr("Opened") : tr("Closed")));
    // Both conditions count: a closed switch over a cached status of 0 or 2 still hides Delete.
    // Whoever changes the status must write it before calling this.
    m_delete->setVisible(!opened && deletable());
}

void PublicationRightPanel::setWaiting(bool waiting)
{
    // A repeated call does nothing. A second false would replay setPublication() and undo a later
    // setIntegrateRepliesEnabled().
    if (waiting == m_waiting)
        return;
    // Changed before the rest, because setPublication() and setCampaignOpened() return early while
    // it is true.
    m_waiting = waiting;
    // The casts give the list one element type. On a restitution panel the first three are null
    // and are skipped. Actions and Publications are left out, so they keep working during a wait.
    for (QWidget* command : {static_cast<QWidget*>(m_integrate), static_cast<QWidget*>(m_followUp),
                             static_cast<QWidget*>(m_validate), static_cast<QWidget*>(m_status),
                             static_cast<QWidget*>(m_delete)}) {
        if (command)
            command->setEnabled(!waiting);
    }
    if (waiting) {
        // A value not read is not shown as one: the switch's side would say a state too.
        m_lastPublication->setText(publicationCaption().arg(QString()));
        if (m_lastIntegration)
            m_lastIntegration->setText(integrationCaption().arg(QString()));
        m_statusLabel->clear();
        m_status->hide();
        m_delete->hide();
        return;
    }
    // Only the switch is shown here. Delete comes back through setCampaignOpened(), if the
    // publication allows it.
    m_status->show();
    // Runs after all commands were enabled above, so that the integrate button ends up with the
    // state its publication calls for.
    if (m_publication)
        setPublication(m_publication, m_lastIntegrationText);
}

bool PublicationRightPanel::deletable() const
{
    // Only a closed publication can be deleted, whatever set the switch: other
    // non-zero statuses read "Closed" too.
    return m_publication && m_publication->status == 1 && m_publication->hasDeleteRight;
}

void PublicationRightPanel::setIntegrateRepliesEnabled(bool enabled)
{
    // A call made during a wait is dropped; setPublication() works the button out again when the
    // wait ends with a publication.
    if (m_integrate && !m_waiting)
        m_integrate->setEnabled(enabled);
}

void PublicationRightPanel::setSelectedEntityCount(int count)
{
    // Restitution panels have no group to title.
    if (!m_group)
        return;
    // 0 clears the title, 1 takes the singular, 5 gives "5 selected entities".
    if (count == 1)
        m_group->setTitle(tr("1 selected entity"));
    else if (count == 0)
        m_group->setTitle(QString());
    else
        m_group->setTitle(tr("%1 selected entities").arg(count));
}

void PublicationRightPanel::refreshChart()
{
    // Without a publication the last drawing stays.
    if (!m_publication)
        return;
    m_chart->showPublication(m_publication);
    // Puts the chart beneath its sibling widgets in the stacking order.
    m_chart->lower();
}

void PublicationRightPanel::setDeleteButtonVisible(bool visible)
{
    // Set directly, without asking deletable(); the next setCampaignOpened() outside a wait
    // decides again.
    m_delete->setVisible(visible);
}

} // namespace KSUI
