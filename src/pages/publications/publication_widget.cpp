/*
 * Shows one model's campaigns or restitutions as a card whose date combo decides what the rest
 * displays. The model's signals drive it: a new publication list refills the combo, and the
 * selected row then sets the button, the information line, the lock on the thumbnail and the
 * chart. Combo rows carry guarded pointers, so a row whose publication was deleted reads as null.
 * The card opens nothing itself: its buttons emit signals with the current publication or model,
 * for its owner to act on.
 */
#include "pages/publications/publication_widget.h"

#include "core/number/units.h"
#include "model/model/ks_model.h"
#include "model/project/ks_project.h"
#include "pages/page_common.h"
#include "pages/publications/publication_chart_view.h"
#include "protocol/user/ks_user.h"
#include "ui/kit/widgets/screenshot_widget.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace KSUI {

namespace {
const char* const kRepliesStyle =
    "QPushButton#RepliesButton { font-weight: bold; color: white; background: grey; border: none; "
    "border-radius: 5px; }";
const char* const kClosedStyle =
    "QPushButton#RepliesButton { font-weight: bold; color: white; background: red; border: none; "
    "border-radius: 5px; }";
} // namespace

// Static, so that the mosaic can work out its number of columns before a card exists.
QSize PublicationWidget::cardMinimumSize()
{
    return KS::scaleSizeFrom96Dpi(480, 300);
}

// The order matters: the thumbnail must exist before onModelUpdated runs, and the buttons, chart
// and grid before the closing call to onPublicationsLoaded, which reaches onDateChanged and
// touches them all.
PublicationWidget::PublicationWidget(KS::CKsModel* model, bool restitution, QWidget* parent)
    : QFrame(parent), m_model(model), m_restitution(restitution)
{
    initPagesResources();
    if (model) {
        connect(model, &KS::CKsModel::updated, this, &PublicationWidget::onModelUpdated);
        // Direct, so the handler runs inside the model's signal, while the model can still be
        // disconnected.
        connect(model, &KS::CKsModel::aboutToBeDeleted, this, &PublicationWidget::onModelAboutToBeDeleted,
                Qt::DirectConnection);
        connect(model, &KS::CKsModel::publicationListUpdated, this, &PublicationWidget::onPublicationsLoaded);
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* top = new QFrame(this);
    top->setObjectName(QStringLiteral("TopFrame"));
    top->setStyleSheet(QStringLiteral("QFrame#TopFrame { background: lightgrey; border-top-left-radius: 5px; "
                                      "border-top-right-radius: 5px; }"));
    auto* topLayout = new QHBoxLayout(top);
    auto* kind = new QLabel(top);
    kind->setPixmap(sharedPixmap(restitution ? QStringLiteral(":/svgicons/dashboard-white")
                                             : QStringLiteral(":/svgicons/dcp-without-dspd-white"),
                                 30, 30));
    topLayout->addWidget(kind);
    m_name = new QLabel(model ? model->name() : QString(), top);
    // A model name holding markup characters shows as typed.
    m_name->setTextFormat(Qt::PlainText);
    m_name->setWordWrap(true);
    m_name->setStyleSheet(QStringLiteral("font-weight: bold; color: #4e4e4e;"));
    topLayout->addWidget(m_name);
    m_dates = new QComboBox(top);
    m_dates->setFixedHeight(30);
    m_dates->setFixedWidth(200);
    m_dates->setStyleSheet(pageComboStyleSheet(false));
    topLayout->addWidget(m_dates, 1, Qt::AlignRight);
    connect(m_dates, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &PublicationWidget::onDateChanged);
    layout->addWidget(top, 1, Qt::AlignTop);

    m_grid = new QGridLayout;
    m_grid->setContentsMargins(10, 10, 10, 10);
    m_grid->setColumnStretch(0, 1);
    m_grid->setColumnStretch(1, 1);
    m_grid->setRowStretch(1, 1);

    m_screenshot = new ScreenshotWidget(this);
    m_screenshot->setFixedSize(240, 150);
    m_screenshot->setObjectName(QStringLiteral("ImageWidget"));
    m_screenshot->setStyleSheet(
        QStringLiteral("QLabel#ImageWidget { background: white; padding: 5px; border: 1px solid grey; }"));
    // Without loaded details there is no preview to read yet; the model's updated signal brings
    // the thumbnail later.
    if (model && model->detailsLoaded())
        onModelUpdated();
    else
        m_screenshot->setPixmap(QPixmap());
    m_grid->addWidget(m_screenshot, 1, 0, 1, 2, Qt::AlignHCenter);

    m_chartFrame = new QFrame(this);
    m_chartFrame->setStyleSheet(QStringLiteral("QFrame { background:  transparent; }"));
    m_chartFrame->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_chartFrame->setMaximumHeight(200);
    auto* chartLayout = new QHBoxLayout(m_chartFrame);
    chartLayout->setContentsMargins(0, 0, 0, 0);
    if (restitution)
        m_chart = new RestitutionChartView(false, m_chartFrame);
    else
        m_chart = new RepliesChartView(true, m_chartFrame);
    chartLayout->addWidget(m_chart);
    // The chart frame stays out of the grid and hidden until onDateChanged meets a publication
    // with the validation right.
    m_chartFrame->hide();

    m_info = new QLabel(this);
    m_info->setStyleSheet(QStringLiteral("color: #676767;"));
    m_info->setAlignment(Qt::AlignCenter);
    m_grid->addWidget(m_info, 2, 0);

    m_kindButton = new QPushButton(this);
    m_kindButton->setCursor(Qt::PointingHandCursor);
    m_kindButton->setFixedHeight(40);
    if (restitution) {
        m_kindButton->setText(tr("Restitution"));
        m_kindButton->setObjectName(QStringLiteral("RestitutionButton"));
        m_kindButton->setStyleSheet(QStringLiteral(
            "QPushButton#RestitutionButton { font-weight: bold; color: white; background: grey; "
            "border: none; border-radius: 5px; }"));
        // The publication is looked up at the click and not captured here, so the signal follows
        // the combo's current row and nothing is sent for a deleted one.
        connect(m_kindButton, &QPushButton::clicked, this, [this] {
            if (KS::CKsPublication* publication = currentPublication())
                emit shouldGoToRestitution(publication);
        });
    } else {
        // This button gets its text and colour in onDateChanged, since they depend on the state of
        // the selected campaign.
        m_kindButton->setObjectName(QStringLiteral("RepliesButton"));
        connect(m_kindButton, &QPushButton::clicked, this, [this] {
            if (KS::CKsPublication* publication = currentPublication())
                emit shouldGoToReplies(publication);
        });
    }
    m_actionsButton = new QPushButton(tr("Actions"), this);
    m_actionsButton->setCursor(Qt::PointingHandCursor);
    m_actionsButton->setFixedHeight(40);
    m_actionsButton->setObjectName(QStringLiteral("ActionsButton"));
    m_actionsButton->setStyleSheet(QStringLiteral(
        "QPushButton#ActionsButton { font-weight: bold; color: white; background: #20afd0; border: "
        "none; border-radius: 5px; }"));
    connect(m_actionsButton, &QPushButton::clicked, this, [this] {
        if (m_model)
            emit shouldGoToActions(m_model->project(), m_model->id());
    });
    m_grid->addWidget(m_actionsButton, 3, 0);
    m_grid->addWidget(m_kindButton, 3, 1);
    layout->addLayout(m_grid);

    setObjectName(QStringLiteral("PublicationWidget"));
    setStyleSheet(QStringLiteral("QFrame#PublicationWidget { background: #F3F3F3; border-radius: 5px; }"));
    setMinimumSize(cardMinimumSize());
    setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Fixed);

    // A list that gave no count still leaves the publications it loaded: a
    // card shows them rather than an empty date list and a button without text.
    if (model && (model->hasPublications() || !model->publications().isEmpty()))
        onPublicationsLoaded();
}

// Reads row 0 whatever row is selected, so choosing another date in the combo does not change the
// card's own date. A deleted first publication gives a null date, even when later rows are still
// alive.
QDateTime PublicationWidget::publicationDate() const
{
    if (m_dates->count() == 0)
        return QDateTime();
    const auto publication = m_dates->itemData(0).value<QPointer<KS::CKsPublication>>();
    return publication ? publication->statementDate.startOfDay() : QDateTime();
}

KS::CKsPublication* PublicationWidget::currentPublication() const
{
    if (m_dates->currentIndex() < 0)
        return nullptr;
    return m_dates->currentData().value<QPointer<KS::CKsPublication>>();
}

void PublicationWidget::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    // Half the width that remains after three spacings: a card 500 wide with a spacing of 6 gives
    // (500 - 18) / 2 = 241. This replaces the width of 240 set at construction; the height stays
    // 150.
    m_screenshot->setFixedWidth((width() - 3 * layout()->spacing()) / 2);
}

void PublicationWidget::onModelUpdated()
{
    if (!m_model)
        return;
    QPixmap pixmap;
    // Data that cannot be decoded leaves the pixmap null, and the thumbnail is then blank.
    pixmap.loadFromData(m_model->preview());
    m_screenshot->setPixmap(pixmap);
    m_screenshot->update();
}

void PublicationWidget::onModelAboutToBeDeleted()
{
    // The pointer still reaches the model at this point, so the disconnect has to come before it
    // is set to null. After it, no other signal of the dying model reaches the card.
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
    m_model = nullptr;
    onPublicationsLoaded();
}

void PublicationWidget::onPublicationsLoaded()
{
    // Clearing the combo and adding its first row both change the current index. Blocked signals
    // keep onDateChanged from running on a half-filled list; it is called once by hand when the
    // rows are in.
    const bool blocked = m_dates->blockSignals(true);
    m_dates->clear();
    if (!m_model) {
        qCritical("Publication card without a model: nothing to show");
        return;
    }
    // The card keeps to one kind for life, so a model with both campaigns and restitutions needs
    // two cards.
    const QList<KS::CKsPublication*>& list = m_restitution ? m_model->restitutions() : m_model->campaigns();
    for (KS::CKsPublication* publication : list)
        m_dates->addItem(statementDateText(publication->statementDate),
                         QVariant::fromValue(QPointer<KS::CKsPublication>(publication)));
    if (!list.isEmpty()) {
        m_dates->setCurrentIndex(0);
        onDateChanged();
    }
    m_dates->blockSignals(blocked);
}

void PublicationWidget::onDateChanged()
{
    // Without its model the card treats any combo row as no publication.
    KS::CKsPublication* publication = m_model ? currentPublication() : nullptr;
    if (!publication) {
        m_screenshot->setPixmap(QPixmap());
        m_name->setText(tr("No publication"));
        return;
    }
    if (!m_restitution) {
        const KS::CKsUser* user = pageUser();
        // Without a known user the button stays the ordinary one: the server decides.
        const bool closedForUser = publication->status == 1 && user && user->privilege() == 0;
        m_kindButton->setText(closedForUser ? tr("Campaign closed") : tr("Replies"));
        m_kindButton->setStyleSheet(QLatin1String(closedForUser ? kClosedStyle : kRepliesStyle));
    }
    m_info->setText(tr("Latest initiation on %1").arg(localDateTimeText(publication->executionDate)));
    m_screenshot->setLocked(publication->status == 1);
    m_actionsButton->setVisible(publication->hasValidationRight);
    // The thumbnail takes one cell or two depending on the publication, so both items leave the
    // grid before they are placed again. Removing the chart frame when it is not in the grid does
    // nothing, which covers the first call.
    m_grid->removeWidget(m_screenshot);
    m_grid->removeWidget(m_chartFrame);
    if (publication->hasValidationRight) {
        // The thumbnail keeps column 0, with the information line under it, and the chart takes
        // column 1 over both rows, 1 and 2.
        m_grid->addWidget(m_screenshot, 1, 0);
        m_chart->showPublication(publication);
        m_grid->addWidget(m_chartFrame, 1, 1, 2, 1);
        m_chartFrame->show();
    } else {
        // Without the validation right the thumbnail is centred over both columns, and the chart
        // is hidden without being given the publication.
        m_grid->addWidget(m_screenshot, 1, 0, 1, 2, Qt::AlignHCenter);
        m_chartFrame->hide();
    }
}

} // namespace KSUI
