// Every road that shows a server's text (or a package's) to Qt's text layout:
// each is fed bodies whose layout never returned, and shows them, laid out,
// with the text after the trouble still there. Each road runs under its own
// time-out, so a road that hangs again fails instead of stalling the suite.
#include "admin/messages/message_dialog.h"
#include "admin/messages/message_widget.h"
#include "core/ui/error_box.h"
#include "core/ui/text/html_plain_text.h"
#include "model/message/ks_message.h"
#include "model/model/ks_model.h"
#include "model/notification/notification.h"
#include "model/publication/ks_publication.h"
#include "pages/conversation/answer_item_widget.h"
#include "pages/conversation/chat_item_widget.h"
#include "pages/conversation/conversation_popup_frame.h"
#include "pages/notifications/notification_widget.h"
#include "pages/pages_fixture.h"
#include "sheet/io/cell_comment.h"
#include "support/chat_reply.h"
#include "support/plain_bodies.h"
#include "support/returns_within.h"
#include "support/xml_tree.h"
#include "ui/kit/text/message_edits.h"
#include "ui/kit/text/rich_text_edit.h"
#include "ui/kit/text/rich_text_edit_dialog.h"
#include "ui/kit/widgets/elided_label.h"
#include "ui/kit/widgets/extended_label.h"
#include "ui/kit/widgets/plain_text_label.h"
#include "ui/sheetview/editors/comment_view.h"

#include <QAbstractTextDocumentLayout>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextList>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

const QString kAfter = QStringLiteral("after it");

// What a road shows once it has laid the body out.
struct RoadView
{
    // An editor that refused the text before editing: it showed nothing.
    bool refused = false;
    qreal documentHeight = 0;
    int widgetHeight = 0;
    QString text;
    // Where a road shows more than the body: what follows it is in sight.
    bool restInSight = true;
};

RoadView viewOf(QTextEdit* edit)
{
    RoadView shown;
    edit->grab(); // lays out and paints as a shown window does
    shown.documentHeight = edit->document()->documentLayout()->documentSize().height();
    shown.widgetHeight = edit->height();
    shown.text = edit->toPlainText();
    return shown;
}

// A plain text's label: Qt's plain-text layout counts its height in lines.
RoadView viewOf(KSUI::PlainTextLabel* label)
{
    RoadView shown;
    label->grab();
    shown.documentHeight = label->document()->documentLayout()->documentSize().height();
    shown.widgetHeight = label->height();
    shown.text = label->text();
    return shown;
}

// What a copy of all an edit shows puts on the clipboard.
template <class Edit> QString copiedAll(Edit* edit)
{
    QGuiApplication::clipboard()->clear();
    edit->selectAll();
    edit->copy();
    return QGuiApplication::clipboard()->text();
}

// A text as HTML: its line ends as line breaks.
QString asHtml(const QString& text)
{
    QString html = text.toHtmlEscaped();
    html.replace(QLatin1String("\r\n"), QLatin1String("<br>"));
    html.replace(QLatin1Char('\r'), QLatin1String("<br>"));
    html.replace(QChar::LineSeparator, QLatin1String("<br>"));
    return QStringLiteral("<p>") + html + QStringLiteral("</p>");
}

// Lists nested deeper than Qt reads in time, empty: the body goes to the
// plain road unread.
const QString kUnreadable =
    QStringLiteral("<ul><li>").repeated(100) + QStringLiteral("</li></ul>").repeated(100);

// A table whose cell padding overflowed Qt's fixed-point layout: it never returned.
QString paddedTable()
{
    return QStringLiteral("<p>before</p><table cellpadding=\"1e30\"><tr><td>cell</td></tr></table><p>%1</p>")
        .arg(kAfter);
}

// Line heights each within the per-length bound that add up past Qt's limit.
QString summedHeights()
{
    return QStringLiteral("<p style=\"line-height:16384px\">x</p>").repeated(520) +
           QStringLiteral("<p>%1</p>").arg(kAfter);
}

// One unbroken run: Qt's line breaking grows with its square.
QString longRun()
{
    return QString(128 * 1024, QLatin1Char('x')) + QLatin1Char(' ') + kAfter;
}

// Style rules that every element is matched against: Qt's reading grows with
// elements times rules.
QString styleBlocks(int times)
{
    return QStringLiteral("<p>x</p><style>p{color:red}</style>").repeated(times) +
           QStringLiteral("<p>%1</p>").arg(kAfter);
}

// Items nested past what Qt reads in time: its reading grows with the square
// of the depth.
QString nestedListItems(int depth)
{
    return QStringLiteral("<ul><li>x").repeated(depth) + kAfter +
           QStringLiteral("</li></ul>").repeated(depth);
}

QString bodyNamed(const QString& name)
{
    if (name == QLatin1String("padded table"))
        return paddedTable();
    if (name == QLatin1String("summed heights"))
        return summedHeights();
    if (name == QLatin1String("nested list items"))
        return nestedListItems(14500);
    if (name == QLatin1String("60,000 nested list items"))
        return nestedListItems(60000);
    if (name == QLatin1String("4,000 style blocks"))
        return styleBlocks(4000);
    if (name == QLatin1String("200,000-character word"))
        return KSTest::longWord(200000);
    if (name == QLatin1String("256 KB of newlines"))
        return KSTest::newlines(256 * 1024);
    if (name == QLatin1String("600,000 lines"))
        return KSTest::shortLines(600000);
    if (name == QLatin1String("1.2 MB text"))
        return KSTest::plainWords(1200 * 1024);
    return longRun();
}

// What the road shows of the body whatever the bound cuts.
QString keptOf(const QString& name)
{
    if (name == QLatin1String("padded table") || name == QLatin1String("summed heights") ||
        name.endsWith(QLatin1String("nested list items")) || name == QLatin1String("long run") ||
        name == QLatin1String("4,000 style blocks"))
        return kAfter;
    return KSTest::kPlainFirstLine;
}

} // namespace

class TestServerTextRoads : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<KSTest::PagesFixture> m_fixture;

    RoadView throughMessageEditor(const QString& body)
    {
        KS::CKsModel model(201);
        auto* message = new KS::CKsMessage(601);
        message->setType(5);
        message->setName(QStringLiteral("Follow-up"));
        message->setBodyText(body);
        model.messages().insert(601, message);
        KSUI::MessageDialog dialog;
        RoadView shown;
        shown.refused = true;
        QTimer::singleShot(0, &dialog, [&] {
            dialog.resize(800, 600);
            shown = viewOf(dialog.richTextEdit()->textArea());
            dialog.reject();
        });
        dialog.edit(message, &model);
        return shown;
    }

    RoadView throughCommentEditor(const QString& body)
    {
        KSUI::RichTextEditDialog dialog(QStringLiteral("Edit comment"), QString(), body);
        dialog.show();
        return viewOf(dialog.findChild<KSUI::RichTextEdit*>()->textArea());
    }

    RoadView throughErrorDetails(const QString& body)
    {
        KSUI::ErrorBox box(QIcon(), QStringLiteral("Error"), QStringLiteral("The server refused."),
                           QDialogButtonBox::Ok);
        box.setDetailedText(body);
        box.show();
        box.onShowDetailClicked();
        return viewOf(box.detailsArea());
    }

    RoadView throughNotification(const QString& body)
    {
        // Names from the server sit inside the card's own markup.
        KS::CKsNotification notification;
        notification.readXml(*KSTest::parseTree("<N><Id>1</Id><Type>1</Type><ModelName>" +
                                                body.toHtmlEscaped().toUtf8() + "</ModelName></N>"));
        KSUI::NotificationWidget card(&notification);
        card.resize(600, 200);
        card.show();
        return viewOf(qobject_cast<QTextEdit*>(card.messageLabel()));
    }

    RoadView throughMessageCard(const QString& body)
    {
        KS::CKsModel model(201);
        KS::CKsMessage message(601);
        message.setType(5);
        message.setBodyText(body);
        KSUI::MessageWidget card(&model, message);
        card.resize(600, 300);
        card.show();
        card.grab();
        // The card shows the body's first lines, elided; the message keeps it whole.
        const KSUI::ElidedLabel* label = card.bodyLabel();
        RoadView shown;
        shown.documentHeight = label->text().isEmpty() ? 0 : label->height();
        shown.widgetHeight = label->height();
        shown.text = label->fullText();
        return shown;
    }

    RoadView throughChat(const QString& body)
    {
        KS::CKsChatItem chat(1);
        chat.bodyText = body;
        KSUI::ChatItemWidget item(chat);
        item.resize(600, 200);
        item.show();
        if (!item.bodyWidget())
            return viewOf(item.plainBodyWidget());
        return viewOf(item.bodyWidget());
    }

    // A follow-up in the conversation, as the replies page opens it: the
    // newest message at the bottom of the view, with its date.
    RoadView throughConversation(const QString& body)
    {
        KS::CKsPublication publication(301);
        QWidget page;
        page.resize(1100, 760);
        page.show();
        KSUI::ConversationPopupFrame popup(&page);
        const KS::ReplyEntity entity = KSTest::replyWithOneChat(body);
        popup.fill(&publication, {}, entity, false, &page);
        const QRect inside = page.rect().adjusted(10, 10, -10, -10);
        QListWidget* list = popup.conversationWidget();
        auto* card = qobject_cast<KSUI::ChatItemWidget*>(list->itemWidget(list->item(0)));
        if (!card || !QTest::qWaitFor([&] { return popup.geometry() == inside; }, 5000))
            return RoadView();
        // Its text is laid out in steps, the label growing with each; a plain
        // text's label is measured once shown.
        KSUI::ExtendedLabel* label = card->bodyWidget();
        KSUI::PlainTextLabel* plainLabel = card->plainBodyWidget();
        const auto settled = [label, plainLabel] {
            if (plainLabel)
                return plainLabel->isVisible() && plainLabel->height() > 0;
            const qreal full = 2 * label->frameWidth() + label->document()->size().height();
            return label->height() == std::min(int(full), KSUI::ExtendedLabel::kMaxShownHeight);
        };
        const QLabel* stamp = nullptr;
        for (const QLabel* one : card->findChildren<QLabel*>()) {
            if (one->text().contains(QLatin1String("Sent on")))
                stamp = one;
        }
        const auto stampInSight = [list, card, stamp] {
            return stamp && card->isVisible() && stamp->isVisible() &&
                   list->viewport()->rect().contains(
                       QRect(stamp->mapTo(list->viewport(), QPoint()), stamp->size()));
        };
        const bool laidOut = QTest::qWaitFor(settled, 10000);
        const bool inSight = laidOut && QTest::qWaitFor(stampInSight, 5000);
        RoadView shown = plainLabel ? viewOf(plainLabel) : viewOf(label);
        shown.restInSight = inSight && settled() && stampInSight();
        return shown;
    }

    RoadView throughValidationComment(const QString& body)
    {
        KSUI::ConversationEntry entry;
        entry.isValidation = true;
        entry.record.validationComment = body;
        KSUI::AnswerItemWidget card(entry, false);
        card.resize(600, 200);
        card.show();
        return viewOf(card.commentWidget());
    }

    RoadView throughReplyComment(const QString& body)
    {
        // Typed by the respondent as plain text.
        KSUI::ConversationEntry entry;
        entry.record.comment = body;
        KSUI::AnswerItemWidget card(entry, false);
        card.resize(600, 200);
        card.show();
        return viewOf(card.plainCommentWidget());
    }

    RoadView throughSheetComment(const QString& body)
    {
        KS::CellComment comment;
        comment.rect = QRect(0, 0, 200, 80);
        comment.html = body;
        QWidget view;
        view.resize(600, 400);
        KS::CCommentView popup(&view);
        view.show();
        popup.showComment(comment, QRect(10, 10, 60, 20));
        return viewOf(popup.textBox());
    }

    RoadView through(const QString& road, const QString& body)
    {
        const QHash<QString, std::function<RoadView(const QString&)>> roads{
            {QStringLiteral("message editor"), [this](const QString& b) { return throughMessageEditor(b); }},
            {QStringLiteral("comment editor"), [this](const QString& b) { return throughCommentEditor(b); }},
            {QStringLiteral("error details"), [this](const QString& b) { return throughErrorDetails(b); }},
            {QStringLiteral("notification"), [this](const QString& b) { return throughNotification(b); }},
            {QStringLiteral("message card"), [this](const QString& b) { return throughMessageCard(b); }},
            {QStringLiteral("chat body"), [this](const QString& b) { return throughChat(b); }},
            {QStringLiteral("conversation"), [this](const QString& b) { return throughConversation(b); }},
            {QStringLiteral("validation comment"),
             [this](const QString& b) { return throughValidationComment(b); }},
            {QStringLiteral("reply comment"), [this](const QString& b) { return throughReplyComment(b); }},
            {QStringLiteral("sheet comment"), [this](const QString& b) { return throughSheetComment(b); }},
        };
        return roads.value(road)(body);
    }

private slots:
    void initTestCase()
    {
        m_fixture = std::make_unique<KSTest::PagesFixture>(true);
        QVERIFY(m_fixture->start());
        m_fixture->login(2);
    }
    void cleanupTestCase() { m_fixture.reset(); }

    void everyRoadLaysTheBodyOut_data()
    {
        QTest::addColumn<QString>("road");
        QTest::addColumn<QString>("body");
        const QStringList roads{"message editor", "comment editor",     "error details",
                                "chat body",      "validation comment", "sheet comment"};
        for (const QString& road : roads) {
            for (const char* body : {"padded table", "summed heights", "long run"})
                QTest::newRow(qPrintable(road + QStringLiteral(", ") + QLatin1String(body))) << road << body;
        }
        // clang-format off
        // The list's card reads the body into a document it never lays out, and
        // shows the first lines of its text.
        QTest::newRow("message card, padded table")   << "message card"  << "padded table";
        QTest::newRow("message card, summed heights") << "message card"  << "summed heights";
        // Plain text only: a respondent's comment, the server's names in a card.
        QTest::newRow("reply comment, long run")      << "reply comment" << "long run";
        QTest::newRow("notification, long run")       << "notification"  << "long run";
        // clang-format on
        // Bodies from outside on every road that shows them: a word of
        // 200,000 characters, reading nested past what Qt reads in time, and
        // plain texts whose HTML would be many times their size. A plain text
        // past its bound shows its beginning, a cut HTML body what follows it.
        const QStringList everyRoad{"message editor", "comment editor", "error details", "notification",
                                    "message card",   "chat body",      "conversation",  "validation comment",
                                    "reply comment",  "sheet comment"};
        for (const QString& road : everyRoad)
            QTest::newRow(qPrintable(road + QStringLiteral(", 200,000-character word")))
                << road << "200,000-character word";
        const QStringList htmlRoads{"message editor",     "comment editor", "error details",
                                    "message card",       "chat body",      "conversation",
                                    "validation comment", "sheet comment"};
        for (const QString& road : htmlRoads) {
            for (const char* body : {"nested list items", "4,000 style blocks"})
                QTest::newRow(qPrintable(road + QStringLiteral(", ") + QLatin1String(body))) << road << body;
        }
        // The list's card reads the body for its text alone.
        QTest::newRow("message card, 60,000 nested list items") << "message card"
                                                                << "60,000 nested list items";
        const QStringList plainRoads{"message editor", "error details",      "message card", "chat body",
                                     "conversation",   "validation comment", "reply comment"};
        for (const QString& road : plainRoads) {
            for (const char* body : {"256 KB of newlines", "600,000 lines", "1.2 MB text"})
                QTest::newRow(qPrintable(road + QStringLiteral(", ") + QLatin1String(body))) << road << body;
        }
    }
    void everyRoadLaysTheBodyOut()
    {
        QFETCH(QString, road);
        QFETCH(QString, body);
        RoadView shown;
        {
            const KSTest::ReturnsWithin guard(QTest::currentDataTag());
            shown = through(road, bodyNamed(body));
        }
        // The message editor refuses a body it cannot edit in time, before showing it.
        if (shown.refused) {
            QCOMPARE(road, QStringLiteral("message editor"));
            return;
        }
        QVERIFY2(shown.documentHeight > 0, qPrintable(QString::number(shown.documentHeight)));
        QVERIFY(shown.widgetHeight > 0);
        QVERIFY(shown.text.contains(keptOf(body)));
        QVERIFY(shown.restInSight);
    }

    // What a road shows carries the display's marks (break opportunities in
    // long runs, joiners in long rows of combining marks): a copy and a
    // read-back give the text as it was given, as Qt reads its line ends.
    void copyAndReadBackGiveTheTextAsGiven_data()
    {
        QTest::addColumn<QString>("road");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QString link = QStringLiteral("https://forms.example.com/answer?survey=31337&token=");
        while (link.size() < 238)
            link += QStringLiteral("0123456789");
        link.truncate(238);
        const QString line = QStringLiteral("x3").repeated(125);
        const QString marks = QLatin1Char('o') + QString(100, QChar(0x0308));
        struct Text
        {
            const char* name;
            QString given;
            QString expected;
        };
        // clang-format off
        const QVector<Text> texts{
            {"link after two CRLF",        "See\r\nthe form at\r\n" + link + " thanks",  "See\nthe form at\n" + link + " thanks"},
            {"400 lines of 250, CRLF",     (line + "\r\n").repeated(399) + line,           (line + "\n").repeated(399) + line},
            {"CR alone",                   "first\rsecond\r" + line,                        "first\nsecond\n" + line},
            {"line separator",             "first\u2028" + line + "\u2028last",             "first\n" + line + "\nlast"},
            {"marks on a letter after CRLF", "a\r\n" + marks + " " + line,                  "a\n" + marks + " " + line},
            {"a mark of its own",          "held\u200Bmark\r\n" + line,                    "held\u200Bmark\n" + line},
        };
        // clang-format on
        const QStringList plainRoads{"plain label",    "chat, plain",   "label plain text",
                                     "error message",  "error details", "unreadable details",
                                     "unreadable chat"};
        for (const Text& text : texts) {
            for (const QString& road : plainRoads)
                QTest::newRow(qPrintable(road + QStringLiteral(", ") + QLatin1String(text.name)))
                    << road << text.given << text.expected;
        }
        // Through HTML, line ends are line breaks: the bound reads the document.
        for (const Text& text : texts) {
            for (const char* road : {"chat, HTML", "error details, HTML"})
                QTest::newRow(
                    qPrintable(QLatin1String(road) + QStringLiteral(", ") + QLatin1String(text.name)))
                    << road << text.given << text.expected;
        }
    }
    void copyAndReadBackGiveTheTextAsGiven()
    {
        QFETCH(QString, road);
        QFETCH(QString, text);
        QFETCH(QString, expected);
        const bool viaHtml = road.endsWith(QLatin1String("HTML"));
        const bool unreadable = road.startsWith(QLatin1String("unreadable"));
        const QString body = viaHtml ? asHtml(text) : unreadable ? kUnreadable + asHtml(text) : text;
        QString copied;
        QString readBack = expected;
        QString shown;
        if (road == QLatin1String("plain label")) {
            KSUI::PlainTextLabel label;
            label.resize(600, 40);
            label.show();
            label.setText(body);
            shown = label.toPlainText();
            copied = copiedAll(&label);
            readBack = label.text();
        } else if (road.contains(QLatin1String("chat"))) {
            KS::CKsChatItem chat(1);
            chat.bodyText = body;
            KSUI::ChatItemWidget item(chat);
            item.resize(600, 200);
            item.show();
            if (auto* label = item.findChild<KSUI::PlainTextLabel*>()) {
                QVERIFY(!viaHtml && !unreadable);
                shown = label->toPlainText();
                copied = copiedAll(label);
                readBack = label->text();
            } else {
                auto* rich = item.findChild<KSUI::ExtendedLabel*>();
                QVERIFY(rich);
                // The unreadable body is shown as its text alone.
                if (unreadable)
                    QVERIFY(!rich->document()->begin().textList());
                shown = rich->toPlainText();
                copied = copiedAll(rich);
            }
        } else if (road == QLatin1String("label plain text")) {
            KSUI::ExtendedLabel label;
            label.resize(600, 40);
            label.show();
            label.setPlainText(body);
            shown = label.toPlainText();
            copied = copiedAll(&label);
        } else if (road == QLatin1String("error message")) {
            KSUI::ErrorBox box(QIcon(), QStringLiteral("Error"), QString(), QDialogButtonBox::Ok);
            box.setText(body);
            box.show();
            auto* message = box.findChild<QPlainTextEdit*>();
            QVERIFY(message);
            shown = message->toPlainText();
            copied = copiedAll(message);
            readBack = box.text();
        } else {
            KSUI::ErrorBox box(QIcon(), QStringLiteral("Error"), QStringLiteral("The server refused."),
                               QDialogButtonBox::Ok);
            box.setDetailedText(body);
            box.show();
            box.onShowDetailClicked();
            if (unreadable)
                QVERIFY(!box.detailsArea()->document()->begin().textList());
            shown = box.detailsArea()->toPlainText();
            copied = copiedAll(box.detailsArea());
            readBack = box.detailedText();
        }
        // The text does need its marks on every road.
        QVERIFY(shown.count(QChar(0x200B)) > text.count(QChar(0x200B)));
        QCOMPARE(copied, expected);
        QCOMPARE(readBack, expected);
    }

    // The manager's own message, written in the editor and read back from the
    // server, opens as written: the bound changes nothing a document within it.
    void saneMessageOpensAsWritten_data()
    {
        QTest::addColumn<QString>("body");
        QTest::newRow("formatted")
            << "<p>Dear <b>[[USER_LOGIN]]</b>,</p><p style=\"color:#ff0000\">Please answer "
               "<i>before</i> Friday.</p>";
        QTest::newRow("table")
            << "<table border=\"1\" cellpadding=\"4\"><tr><td>Site</td><td>[[Site]]</td></tr>"
               "</table><p>Thanks</p>";
        QTest::newRow("plain with line breaks") << "Dear customer,\n\na question about your answer.";
    }
    void saneMessageOpensAsWritten()
    {
        QFETCH(QString, body);
        KSUI::RichTextEdit reference;
        if (Qt::mightBeRichText(body))
            static_cast<QTextEdit*>(reference.textArea())->setHtml(body);
        else
            static_cast<QTextEdit*>(reference.textArea())->setPlainText(body);
        KS::CKsModel model(201);
        auto* message = new KS::CKsMessage(601);
        message->setType(5);
        message->setBodyText(body);
        model.messages().insert(601, message);
        KSUI::MessageDialog dialog;
        QString opened;
        QTimer::singleShot(0, &dialog, [&] {
            opened = dialog.richTextEdit()->textArea()->document()->toHtml();
            dialog.reject();
        });
        dialog.edit(message, &model);
        QCOMPARE(opened, reference.textArea()->toHtml());
    }
};

KS_PAGES_TEST_MAIN(TestServerTextRoads)
#include "tst_server_text_roads.moc"
