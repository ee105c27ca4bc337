#include "app/shell/page_factory.h"

#include <unordered_map>

namespace KSUI::detail {

namespace {
std::unordered_map<std::type_index, PageMaker>& pageMakers()
{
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

QWidget* makePage(std::type_index page, QWidget* parent)
{
    const auto found = pageMakers().find(page);
    return found == pageMakers().end() ? nullptr : found->second(parent);
}

} // namespace KSUI::detail
