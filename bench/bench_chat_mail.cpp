// Opening a conversation whose one chat mail is tall, as the replies page
// opens it: from the fill to the card's body laid out, its row in the list
// sized and the view at the newest message. Bodies: one word of 200,000
// characters, 256 KB of short lines (plain), 3,000 paragraphs (rich).
#include "model/publication/ks_publication.h"
#include "model/reply/answer_list.h"
#include "offscreen_main.h"
#include "pages/conversation/chat_item_widget.h"
#include "pages/conversation/conversation_popup_frame.h"
#include "support/chat_reply.h"

#include <QApplication>
#include <QListWidget>

#include <benchmark/benchmark.h>

#include <functional>

namespace {

void openChatMail(benchmark::State& state, const std::function<QString()>& body)
{
    const QString text = body();
    KS::CKsPublication publication(301);
    QWidget page;
    page.resize(1100, 760);
    page.show();
    QApplication::processEvents();
    for (auto _ : state) {
        KSUI::ConversationPopupFrame popup(&page);
        const KS::ReplyEntity entity = KSTest::replyWithOneChat(text);
        popup.fill(&publication, {}, entity, false, &page);
        // What the event loop still has to do for it: layouts, the rows' sizes, paint.
        for (int i = 0; i < 20; ++i)
            QApplication::processEvents();
        popup.grab();
        benchmark::DoNotOptimize(popup.conversationWidget()->count());
    }
    state.counters["KB"] = text.size() / 1024.0;
}

// A conversation of many short chat mails: each card's body is laid out in
// its own steps, and the view ends at the newest message.
void openConversation(benchmark::State& state)
{
    const int count = int(state.range(0));
    KS::CKsPublication publication(301);
    QWidget page;
    page.resize(1100, 760);
    page.show();
    QApplication::processEvents();
    KS::ReplyEntity entity;
    for (int i = 0; i < count; ++i) {
        KS::CKsChatItem chat(i + 1);
        chat.sentDate = QDateTime(QDate(2026, 3, 7), QTime(8, 0), Qt::UTC).addSecs(60 * i);
        chat.bodyText =
            QStringLiteral("Could you check question %1 and send the questionnaire again?").arg(i);
        entity.conversation.push_back(chat);
    }
    for (auto _ : state) {
        KSUI::ConversationPopupFrame popup(&page);
        popup.fill(&publication, {}, entity, false, &page);
        for (int i = 0; i < 20; ++i)
            QApplication::processEvents();
        popup.grab();
        benchmark::DoNotOptimize(popup.conversationWidget()->count());
    }
}

} // namespace

// clang-format off
BENCHMARK_CAPTURE(openChatMail, word_200000, [] { return QString(200000, QLatin1Char('w')); })->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(openChatMail, lines_256KB, [] { return QStringLiteral("x\n").repeated(131072); })->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(openChatMail, paragraphs_3000, [] { return QStringLiteral("<p>lorem ipsum dolor sit amet consectetur adipiscing elit</p>").repeated(3000); })->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(openChatMail, typical_line, [] { return QStringLiteral("Could you check question 12 and send the questionnaire again?"); })->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(openConversation)->Arg(50)->Unit(benchmark::kMillisecond)->Iterations(3);
// clang-format on

KS_OFFSCREEN_BENCHMARK_MAIN()
