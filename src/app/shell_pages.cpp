#include "app/shell_pages.h"

namespace KSUI {

bool AnswerPage::closeQst()
{
    m_path.clear();
    return true;
}

bool AnswerPage::openDocument(const QString& path, bool closeFirst, bool /*lockFile*/)
{
    if (closeFirst && !closeQst())
        return false;
    m_path = path;
    return true;
}

} // namespace KSUI
