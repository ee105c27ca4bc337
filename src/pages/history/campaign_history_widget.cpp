/*
 * Turns one HistoryEntry into a framed card: the constructor keeps its own copy of the entry,
 * fills two labels from the publication, and colours the frame by the status that
 * historyValidationStatus derives from the entity's records.
 */
#include "pages/history/campaign_history_widget.h"

#include "model/model/ks_model.h"
#include "pages/page_common.h"
#include "protocol/commands/answer_status.h"

#include <QHBoxLayout>
#include <QLabel>

namespace KSUI {

CampaignHistoryWidget::CampaignHistoryWidget(const HistoryEntry& entry, QWidget* parent)
    : QFrame(parent), m_entry(entry)
{
    auto* layout = new QHBoxLayout(this);
    // The publication pointer is guarded and may be null by now. Without it both labels stay
    // empty; without a model only the name does.
    const KS::CKsPublication* publication = m_entry.publication;
    const KS::CKsModel* model = publication ? publication->model() : nullptr;
    m_name = new QLabel(model ? model->name() : QString(), this);
    m_name->setTextFormat(Qt::PlainText);
    m_name->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_name->setStyleSheet(QStringLiteral("color: #4e4e4e;"));
    m_date = new QLabel(publication ? statementDateText(publication->statementDate) : QString(), this);
    m_date->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_date->setStyleSheet(QStringLiteral("color: #4e4e4e;"));
    layout->addWidget(m_name, 0);
    layout->addWidget(m_date, 0);
    // Must match the QFrame#CampaignHistoryWidget selector in styleSheetFor, or the colours do not
    // apply. The selector also keeps the border and background off the labels inside.
    setObjectName(QStringLiteral("CampaignHistoryWidget"));
    setStyleSheet(styleSheetFor(historyValidationStatus(m_entry.entity)));
}

QString CampaignHistoryWidget::styleSheetFor(int validationStatus)
{
    switch (validationStatus) {
    case KS::ValidationValidated:
        return QStringLiteral(
            "QFrame#CampaignHistoryWidget { border: 1px solid #78C094; background: #E1F5E9; "
            "margin: 5px;  border-radius: 5px; }");
    case KS::ValidationInvalidated:
        return QStringLiteral("QFrame#CampaignHistoryWidget { border: 1px solid red; background: #E27170; "
                              "margin: 5px;  border-radius: 5px; }");
    case KS::ValidationDraft:
        return QStringLiteral(
            "QFrame#CampaignHistoryWidget { border: 1px solid #875425; background: #EBC77D; "
            "margin: 5px;  border-radius: 5px; }");
    // Takes the remaining statuses, such as the 0 that historyValidationStatus returns for an
    // entity without records.
    default:
        return QStringLiteral(
            "QFrame#CampaignHistoryWidget { border: 1px solid #63B7C8; background: #D5F2F8; "
            "margin: 5px;  border-radius: 5px; }");
    }
}

} // namespace KSUI
