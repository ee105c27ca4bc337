#pragma once

#include <functional>
#include <typeindex>
#include <typeinfo>

class QWidget;

// How the shell makes the pages that libraries above it own. The shell knows
// such a page by its placeholder class (shell_pages.h), which carries the
// signals and virtuals the main window wires; the owning library installs a
// factory of its real page, derived from the placeholder, at start-up. Without
// one the shell makes the placeholder itself.
namespace KSUI {

namespace detail {
using PageMaker = std::function<QWidget*(QWidget* parent)>;
void setPageMaker(std::type_index page, PageMaker maker);
// Null when no factory is installed for the page or it made nothing.
QWidget* makePage(std::type_index page, QWidget* parent);
// A placeholder says in a sentence why it is empty.
void explainPlaceholder(QWidget* page);
} // namespace detail

// An empty factory removes the one installed for Page.
template <class Page> void setPageFactory(std::function<Page*(QWidget* parent)> factory)
{
    detail::PageMaker maker;
    if (factory)
        maker = [factory = std::move(factory)](QWidget* parent) -> QWidget* { return factory(parent); };
    detail::setPageMaker(std::type_index(typeid(Page)), std::move(maker));
}

template <class Page> Page* createPage(QWidget* parent)
{
    // The maker wraps a factory of Page, so what it made is a Page.
    if (QWidget* page = detail::makePage(std::type_index(typeid(Page)), parent))
        return static_cast<Page*>(page);
    auto* page = new Page(parent);
    detail::explainPlaceholder(page);
    return page;
}

} // namespace KSUI
