#pragma once

#include "pages/history/history_entry.h"

#include <QFrame>

class QLabel;

namespace KSUI {

// One card of the history: the template's name and the statement date on the
// colours of the validation state of the entity's reference reply.
class CampaignHistoryWidget : public QFrame
{
    Q_OBJECT
public:
    explicit CampaignHistoryWidget(const HistoryEntry& entry, QWidget* parent = nullptr);

    const HistoryEntry& entry() const { return m_entry; }
    QLabel* nameLabel() const { return m_name; }
    QLabel* dateLabel() const { return m_date; }

    // The style sheet of a card for a validation status.
    static QString styleSheetFor(int validationStatus);

private:
    HistoryEntry m_entry;
    QLabel* m_name = nullptr;
    QLabel* m_date = nullptr;
};

} // namespace KSUI
