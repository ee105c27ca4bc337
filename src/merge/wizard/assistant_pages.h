#pragma once

#include "ui/kit/dialogs/wizard_pages.h"

class QAbstractItemModel;
class QTableView;

namespace KSUI {
class CGenericFilterProxyModel;
class FilterableHeaderView;
} // namespace KSUI

namespace KS {

// A page of the import or synchronization assistant, kept with its assistant:
// the assistant holds what the pages read and write.
template <class Wizard, class Page> class AssistantPage : public Page
{
public:
    explicit AssistantPage(Wizard* wizard) : Page(wizard), m_wizard(wizard) {}

protected:
    Wizard* const m_wizard;
};

// The introduction of an assistant: its title and message, the setting that
// stops showing it, and the page that follows.
class AssistantInfoPage : public KSUI::InfoPage
{
    Q_OBJECT
public:
    int nextId() const override { return m_next; }
    QString infoText() override { return m_text; }
    QString settingsKey() override { return m_settingsKey; }

protected:
    // The texts come translated by the page.
    AssistantInfoPage(const QString& title, const QString& text, const QString& settingsKey, int next,
                      QWidget* parent);

private:
    QString m_text;
    QString m_settingsKey;
    int m_next;
};

// A table of the assistant's pages sorted on its first column, with a filter
// in each header section; returns that header.
KSUI::FilterableHeaderView* setUpFilteredTable(QTableView* view, KSUI::CGenericFilterProxyModel* proxy,
                                               QAbstractItemModel* source);

} // namespace KS
