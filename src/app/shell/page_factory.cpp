/*
 * Keeps one table from a page's type to the function that builds it, and builds pages from that
 * table on request. Installing a maker replaces the previous one, an empty maker removes it, and a
 * lookup without an entry gives null so the caller can build the placeholder instead.
 */
#include "app/shell/page_factory.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

#include <unordered_map>

namespace KSUI::detail {

namespace {
// Follows the interface language like every other text.
class NotAvailableLabel : public QLabel
{
public:
    explicit NotAvailableLabel(QWidget* parent) : QLabel(parent)
    {
        setAlignment(Qt::AlignCenter);
        setWordWrap(true);
        retranslate();
    }

protected:
    void changeEvent(QEvent* event) override
    {
        if (event->type() == QEvent::LanguageChange)
            retranslate();
        QLabel::changeEvent(event);
    }

private:
    void retranslate()
    {
        setText(
            QCoreApplication::translate("KSUI::PageFactory", "This page is not available in this version."));
    }
};

std::unordered_map<std::type_index, PageMaker>& pageMakers()
{
    // Built at first use, so a maker installed during another file's static initialisation still
    // finds a constructed table.
    static std::unordered_map<std::type_index, PageMaker> makers;
    return makers;
}
} // namespace

void setPageMaker(std::type_index page, PageMaker maker)
{
    if (maker)
        pageMakers()[page] = std::move(maker);
    else
        pageMakers().erase(page);
}

void explainPlaceholder(QWidget* page)
{
    // A page that already has a layout keeps its contents: QWidget takes only one layout.
    if (page->layout())
        return;
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(new NotAvailableLabel(page));
}

QWidget* makePage(std::type_index page, QWidget* parent)
{
    const auto found = pageMakers().find(page);
    return found == pageMakers().end() ? nullptr : found->second(parent);
}

} // namespace KSUI::detail
