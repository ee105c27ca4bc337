/*
 * Opens and closes questionnaires by recording the path and swapping in a body widget made by the
 * installed factory.
 */
#include "app/shell_pages.h"

#include <QVBoxLayout>

namespace KSUI {

namespace {
AnswerPage::BodyFactory& bodyFactory()
{
    static AnswerPage::BodyFactory factory;
    return factory;
}
} // namespace

void AnswerPage::setBodyFactory(BodyFactory factory)
{
    bodyFactory() = std::move(factory);
}

bool AnswerPage::closeQst()
{
    m_path.clear();
    delete m_body;
    m_body = nullptr;
    return true;
}

bool AnswerPage::openDocument(const QString& path, bool closeFirst, bool /*lockFile*/)
{
    if (closeFirst && !closeQst())
        return false;
    m_path = path;
    if (bodyFactory()) {
        // Without closeFirst the previous body is still here; after closeQst the pointer is null
        // and the delete does nothing.
        delete m_body;
        m_body = bodyFactory()(this, path);
        if (m_body) {
            // The layout is made once and reused; deleting a body removes it from there.
            if (!layout()) {
                auto* box = new QVBoxLayout(this);
                box->setContentsMargins(0, 0, 0, 0);
            }
            layout()->addWidget(m_body);
        }
    }
    return true;
}

} // namespace KSUI
