#pragma once

// Messages of rich text that may come from a server, each a text edit showing
// one picture at 32 × 32, in a scroll area as a conversation shows them.

#include "core/ui/safe_text_document.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QStringList>
#include <QTextEdit>
#include <QVBoxLayout>

namespace KSTest {

class PictureMessages
{
public:
    // One message for each picture source (a data: URL); shown by showAll() or showScrolled().
    explicit PictureMessages(const QStringList& sources)
    {
        auto* column = new QWidget;
        auto* layout = new QVBoxLayout(column);
        for (const QString& source : sources) {
            auto* message = new QTextEdit;
            KSUI::useSafeDocument(message);
            message->setHtml(
                QStringLiteral("<p>Message</p><img src=\"%1\" width=\"32\" height=\"32\">").arg(source));
            message->setFixedSize(200, 90);
            layout->addWidget(message);
            m_messages << message;
        }
        m_area.setWidget(column);
    }
    PictureMessages(const PictureMessages&) = delete;
    PictureMessages& operator=(const PictureMessages&) = delete;

    // Every message in view at once.
    void showAll()
    {
        m_area.resize(260, 100 * m_messages.size() + 40);
        m_area.show();
    }
    // A view 400 pixels high over the messages.
    void showScrolled()
    {
        m_area.resize(260, 400);
        m_area.show();
    }
    void paint() { m_area.grab(); }
    // Scrolls from top to bottom, painting each page.
    void scrollThrough()
    {
        QScrollBar* bar = m_area.verticalScrollBar();
        for (int y = 0;; y += bar->pageStep()) {
            bar->setValue(y);
            m_area.grab();
            if (y >= bar->maximum())
                break;
        }
    }

    // The pictures the messages' documents decoded so far.
    int decodes() const
    {
        int decodes = 0;
        for (QTextEdit* message : m_messages)
            decodes += qobject_cast<KSUI::SafeTextDocument*>(message->document())->decodeCount();
        return decodes;
    }

    const QList<QTextEdit*>& messages() const { return m_messages; }

private:
    QScrollArea m_area;
    QList<QTextEdit*> m_messages;
};

} // namespace KSTest
