// The conversation of an entity: reply and validation cards, follow-up
// message cards and the popup that orders them and sends follow-ups, against
// the loopback stand-in.
#include "pages/pages_fixture.h"

#include "actions/wait/wait_action.h"
#include "admin/users/user_list_widget.h"
#include "app/dialogs/message_dialogs.h"
#include "core/ui/error_box.h"
#include "model/publication/ks_publication.h"
#include "pages/conversation/answer_item_widget.h"
#include "pages/conversation/chat_item_widget.h"
#include "pages/conversation/conversation_popup_frame.h"
#include "pages/page_common.h"
#include "support/chat_reply.h"
#include "support/drawn_picture.h"
#include "support/hostile_images.h"
#include "support/warning_watch.h"
#include "ui/kit/text/message_edits.h"
#include "ui/kit/text/rich_text_edit.h"
#include "ui/kit/text/rich_text_edit_dialog.h"
#include "ui/kit/widgets/extended_label.h"
#include "ui/kit/widgets/kpi_list_widget.h"
#include "ui/kit/widgets/plain_text_label.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTextDocument>
#include <QXmlStreamReader>

#include <memory>

using KSTest::CannedReply;
using KSUI::AnswerItemWidget;
using KSUI::ConversationEntry;

namespace {

// Matches no user of the session that loginAs sets up, so cards show the address itself, and the
// logged-in manager is not taken for the author of the reply.
const QString kRespondent = QStringLiteral("resp@example.org");

// The questionnaire id is the answer id plus 500, so a request's parameters show which of the two
// ids was sent: answer 10 goes with questionnaire 510, and answer 0, a questionnaire nobody
// replied to, with 500.
KS::ReplyRecord makeRecord(qint64 answerId, qint8 status, const QString& sent)
{
    KS::ReplyRecord r;
    r.answerId = answerId;
    r.questionnaireId = 500 + answerId;
    r.validationStatus = status;
    r.answerSentDate = QDateTime::fromString(sent, Qt::ISODate);
    // The text has no offset and is parsed as local time; changing the time spec keeps the clock
    // reading and only relabels it, so 09:30 becomes 09:30 UTC on any machine.
    r.answerSentDate.setTimeSpec(Qt::UTC);
    r.effectiveAddress = kRespondent;
    r.comment = QStringLiteral("Reply %1").arg(answerId);
    r.fileName = QStringLiteral("Visit %1.qstx").arg(answerId);
    r.hasAnswerViewRight = true;
    r.hasCloseQuestionnaireRight = true;
    // Same order and same second numbers as tileColumns, Site before Region, so the values line up
    // with the columns of the entry.
    r.axisValues = {{QStringLiteral("Paris"), 8}, {QStringLiteral("North"), 4}};
    return r;
}

// A record of the manager's own, validated the day after it was sent, with the
// comment or the validation comment given.
KS::ReplyRecord commentedRecord(qint64 answerId, bool validation, const QString& comment)
{
    KS::ReplyRecord r = makeRecord(answerId, 1, "2026-03-02T09:30:00");
    // The validator's login and the reply's address both belong to the logged-in manager, so the
    // edit button is there whether the card shows the reply or its validation.
    r.validator = QStringLiteral("manager");
    r.validationTime = r.answerSentDate.addDays(1);
    r.effectiveAddress = QStringLiteral("manager@example.org");
    (validation ? r.validationComment : r.comment) = comment;
    return r;
}

// An entry with these columns shows a tile list, while one with the Region column alone shows
// none; cardStates checks both.
std::vector<KS::ReplyAxisColumn> tileColumns()
{
    return {{QStringLiteral("Site"), QStringLiteral("System.String"), 8},
            {QStringLiteral("Region"), QStringLiteral("System.String"), 4}};
}

// The same record can make two cards: the reply itself, or with `validation` set, the validator's
// answer to it.
ConversationEntry makeEntry(const KS::ReplyRecord& record, bool validation, bool tiles)
{
    ConversationEntry e;
    e.record = record;
    e.isValidation = validation;
    if (tiles)
        e.columns = tileColumns();
    else
        e.columns = {{QStringLiteral("Region"), QStringLiteral("System.String"), 4}};
    return e;
}

// Keeps the menu's own order, so comparing with a list checks the order of the entries as well as
// their presence.
QStringList menuTexts(QMenu* menu)
{
    QStringList texts;
    for (QAction* a : menu->actions())
        texts << a->text();
    return texts;
}

// The text must match exactly, and the result is null when there is no such entry. Several tests
// trigger the result directly, so their records must have the rights that bring the entry into the
// menu.
QAction* menuAction(QMenu* menu, const QString& text)
{
    for (QAction* a : menu->actions()) {
        if (a->text() == text)
            return a;
    }
    return nullptr;
}

// An empty string means the card has no label of that object name, so renaming the label in the
// card makes these comparisons fail.
QString personName(QWidget* card)
{
    auto* label = card->findChild<QLabel*>(QStringLiteral("personName"));
    return label ? label->text() : QString();
}

bool saveShot(QWidget* widget, const QString& name)
{
    return KSTest::saveScreenshot(widget, QStringLiteral("conversation/") + name);
}

// Closes every error box, recording its title.
void closeErrorBox(QWidget* w, QStringList* titles)
{
    if (auto* box = qobject_cast<KSUI::ErrorBox*>(w)) {
        titles->append(box->windowTitle());
        box->accept();
    } else if (auto* info = qobject_cast<QMessageBox*>(w)) {
        // Message boxes with another icon, such as a question, are left open and unrecorded. A
        // handler can therefore answer the question itself and still pass every window here, as
        // menuCommands does.
        if (info->icon() == QMessageBox::Information) {
            titles->append(info->windowTitle());
            info->accept();
        }
    }
}

// The text of the "Comment" element of a comment command's document.
QString commentOf(const QString& document)
{
    QXmlStreamReader reader(document);
    while (!reader.atEnd()) {
        // The reader undoes the XML escaping, so a comment sent as escaped markup comes back as
        // the user typed it and can be compared character for character.
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == QLatin1String("Comment"))
            return reader.readElementText();
    }
    // A visible marker rather than an empty string, so that a document without the element is not
    // mistaken for an emptied comment.
    return QStringLiteral("(no comment element)");
}

QStringList messagesOf(const QVector<KS::ErrorRecord>& records)
{
    QStringList texts;
    for (const KS::ErrorRecord& record : records)
        texts << record.message;
    return texts;
}

// Codes stay in order of arrival, so a test can state a fallback as a sequence, such as 1102 then
// 1027. A `from` at or past the end of the log gives an empty list.
QList<int> codesAfter(const KSTest::StandInServer& server, int from)
{
    QList<int> codes;
    const QList<KSTest::ReceivedRequest> all = server.requests();
    for (int i = from; i < all.size(); ++i)
        codes << all[i].code;
    return codes;
}

} // namespace

// Drives the conversation cards and the popup against a scripted server on the loopback. One
// fixture serves the whole run, and the session, the request log and the page errors are shared,
// so init puts them back before every test row. A test scripts the replies, installs a handler for
// the modal windows, acts as the user would, and then compares the requests received, the signals
// emitted and the window titles seen. Scripted replies survive a clearing of the log, which lets
// one test look at several steps separately.
class TestConversation : public QObject
{
    Q_OBJECT
private:
    // Exists from initTestCase to cleanupTestCase. server() dereferences it without a check, so it
    // can be used only between those two.
    std::unique_ptr<KSTest::PagesFixture> m_fixture;
    KSTest::StandInServer& server() { return m_fixture->server; }

    // Logs in as "manager" with a profile level; the session knows the manager
    // and the validator "vera" (with a photo).
    void loginAs(int profile)
    {
        KS::CKsSession session(QStringLiteral("TOKEN"), QStringLiteral("manager"),
                               KSTest::ProtocolEnv::httpInstance(server()), QString(), profile);
        CSessionManager::instance()->setSession(session);
        // The ids matter to the chat tests: a follow-up whose fromUserId is 2 is shown as vera's,
        // while 99 belongs to nobody in this list. The logins and addresses are what validators
        // and respondents are matched against.
        KS::CKsUserList users;
        KS::CKsUser manager;
        manager.setId(1);
        manager.setLogin(QStringLiteral("manager"));
        manager.setEMail(QStringLiteral("manager@example.org"));
        manager.setPrivilege(2);
        users.users.append(manager);
        KS::CKsUser vera;
        vera.setId(2);
        vera.setLogin(QStringLiteral("vera"));
        vera.setEMail(QStringLiteral("vera@example.org"));
        vera.setPrivilege(1);
        QImage photo(40, 40, QImage::Format_RGB32);
        photo.fill(QColor(QStringLiteral("#c06040")));
        vera.setPhoto(photo);
        users.users.append(vera);
        CSessionManager::instance()->setUsers(users);
    }

private slots:
    void initTestCase()
    {
        m_fixture = std::make_unique<KSTest::PagesFixture>(true);
        // A failure here makes Qt Test skip every test function, so none of them runs without a
        // server.
        QVERIFY(m_fixture->start());
    }
    void cleanupTestCase() { m_fixture.reset(); }
    // Qt Test calls this before each data row, not just once per function. A test that logs in
    // with another level, logs out or leaves page errors behind therefore does not affect the next
    // row.
    void init()
    {
        loginAs(2);
        server().clearLog();
        KSUI::pageErrors().clear();
    }

    void cardStates_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<qint64>("answerId");
        // A comma-separated set of words that cardStates turns into rights and states of the
        // record. They are matched as whole words, so a misspelt one has no effect and raises no
        // error.
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("border");
        QTest::addColumn<QString>("background");
        QTest::addColumn<QString>("buttons"); // validate, invalidate, open to validate
        QTest::addColumn<QString>("openTip");
        QTest::addColumn<QStringList>("menu");
        const QString blue = "2px solid #63B7C8", green = "2px solid #78C094", red = "2px solid red";
        // The two entries of an open questionnaire; they come last in the menu, after the entries
        // that depend on the validation status or on a refusal.
        const QStringList closeEntries{"Close qstx", "Close qstx and its answers"};
        // clang-format off
        QTest::newRow("waiting-reply") << 0 << qint64(10) << "right,tiles,integrated" << blue << "#D5F2F8" << "V I O" << "Open" << closeEntries;
        // A decided reply offers only the opposite decision: a validated one can be invalidated,
        // and an invalidated one validated. Both gain an entry that clears the status.
        QTest::newRow("validated-reply") << 1 << qint64(11) << "right,tiles" << green << "#E1F5E9" << "I O" << "Open" << (QStringList{"Clear validation status"} + closeEntries);
        QTest::newRow("invalidated-reply") << 2 << qint64(12) << "right,tiles" << red << "#E27170" << "V O" << "Open" << (QStringList{"Clear validation status"} + closeEntries);
        // Status 3 is a draft: there is nothing to validate yet, so the three buttons are missing
        // although the right and the tiles are there, and the tooltip says it is a draft.
        QTest::newRow("draft") << 3 << qint64(13) << "right,tiles" << "2px dashed #875425" << "#EBC77D" << "" << "Open draft" << closeEntries;
        // A validation card takes the colours of its decision but does not offer to decide again;
        // only opening the file remains.
        QTest::newRow("validation-card") << 1 << qint64(14) << "right,tiles,validation" << green << "#E1F5E9" << "O" << "Open" << (QStringList{"Clear validation status"} + closeEntries);
        QTest::newRow("invalidation-card") << 2 << qint64(15) << "right,tiles,validation" << red << "#E27170" << "O" << "Open" << (QStringList{"Clear validation status"} + closeEntries);
        // The right alone is not enough for the two decision buttons: without tile columns only
        // the button that opens the file to validate it is left.
        QTest::newRow("no-tile-column") << 0 << qint64(16) << "right" << blue << "#D5F2F8" << "O" << "Open" << closeEntries;
        QTest::newRow("no-validation-right") << 0 << qint64(17) << "tiles" << blue << "#D5F2F8" << "" << "Open" << closeEntries;
        // A refused reply keeps the colours of a waiting one, as its validation status is still 0.
        // The refusal shows in the tooltip, and in the menu for a user who has the right to accept
        // it.
        QTest::newRow("refused-reply") << 0 << qint64(18) << "tiles,refused,accept" << blue << "#D5F2F8" << "" << "Refused answer" << (QStringList{"Accept answer"} + closeEntries);
        // Without a reply there is no answer file to open for validation, yet the sent
        // questionnaire itself can still be validated or invalidated.
        QTest::newRow("sent-without-reply") << 0 << qint64(0) << "right,tiles" << blue << "#D5F2F8" << "V I" << "Open" << closeEntries;
        // "noclose-right-kept" is a different word from "noclose", so the close right stays on.
        // That right is what lets a closed questionnaire offer the two entries that open it again.
        QTest::newRow("closed-questionnaire") << 0 << qint64(19) << "closed,noclose-right-kept" << blue << "#D5F2F8" << "" << "Open" << QStringList{"Open qstx", "Open qstx and its answers"};
        QTest::newRow("no-close-right") << 0 << qint64(20) << "noclose" << blue << "#D5F2F8" << "" << "Open" << QStringList();
        // clang-format on
    }
    void cardStates()
    {
        QFETCH(int, status);
        QFETCH(qint64, answerId);
        QFETCH(QString, setup);
        QFETCH(QString, border);
        QFETCH(QString, background);
        QFETCH(QString, buttons);
        QFETCH(QString, openTip);
        QFETCH(QStringList, menu);
        // Splitting first makes the later lookups compare whole words; a search in the unsplit
        // text would find "noclose" inside "noclose-right-kept" and take the right away.
        const QStringList flags = setup.split(',');
        KS::ReplyRecord r = makeRecord(answerId, qint8(status), "2026-03-02T09:30:00");
        r.hasValidationRight = flags.contains("right");
        if (flags.contains("integrated"))
            r.integrationDate = QDateTime(QDate(2026, 3, 3), QTime(10, 0), Qt::UTC);
        r.refusalStatus = flags.contains("refused") ? 1 : 0;
        r.hasAcceptRefusedRight = flags.contains("accept");
        r.questionnaireClosed = flags.contains("closed");
        r.hasCloseQuestionnaireRight = !flags.contains("noclose");
        const bool validation = flags.contains("validation");
        // These fields are filled for the validation cards alone; the decided replies of the other
        // rows carry a status without validator, comment or time.
        if (validation) {
            r.validator = QStringLiteral("vera");
            r.validationComment = QStringLiteral("<p>Checked <b>twice</b></p>");
            r.validationTime = QDateTime(QDate(2026, 3, 4), QTime(8, 0), Qt::UTC);
        }
        AnswerItemWidget card(makeEntry(r, validation, flags.contains("tiles")), true);
        card.resize(1000, card.sizeHint().height());
        card.show();

        // The border and the background are compared as one run of text, so the card must write
        // them side by side in this exact form.
        QVERIFY(card.styleSheet().contains("border: " + border + "; background: " + background + ";"));
        // The wider margin changes side: a reply has 200 px on its left and stands towards the
        // right, a validation the reverse, which gives the two sides of a conversation.
        QVERIFY(card.styleSheet().contains(validation ? "margin-left: 100px; margin-right: 200px;"
                                                      : "margin-right: 100px; margin-left: 200px;"));
        // A button that is not offered is a null pointer, not a hidden widget. The letters are
        // collected in the fixed order V, I, O, so the first row gives "V I O " before trimming.
        QString shown;
        if (card.validateReplyButton())
            shown += "V ";
        if (card.invalidateReplyButton())
            shown += "I ";
        if (card.openToValidateFileButton())
            shown += "O ";
        QCOMPARE(shown.trimmed(), buttons);
        QCOMPARE(card.openFileButton()->toolTip(), openTip);
        QCOMPARE(menuTexts(card.menu()), menu);

        // Who wrote: the validator by login, the respondent by address.
        QCOMPARE(personName(&card), validation ? QStringLiteral("vera") : kRespondent);
        // A validation comment is rich text in one widget and a reply comment is plain text in
        // another. The markup of the first is gone from its plain reading, so "Checked" and the
        // bold "twice" read as two plain words.
        QCOMPARE(validation ? card.commentWidget()->toPlainText() : card.plainCommentWidget()->text(),
                 validation ? QStringLiteral("Checked twice") : QStringLiteral("Reply %1").arg(answerId));
        QCOMPARE(card.findChildren<KSUI::KpiListWidget*>().size() == 1, flags.contains("tiles"));
        // The date lines are recognised by their bold start: one for the reception, and a second
        // one only when the record has an integration date.
        QStringList lines;
        for (QLabel* l : card.findChildren<QLabel*>()) {
            if (l->text().startsWith("<b>"))
                lines << l->text();
        }
        // A validation card dates from the validation, 4 March, and a reply card from its sending,
        // 2 March. Only the date is compared, not the hour that may follow it.
        const QString received = validation ? QStringLiteral("04/03/2026") : QStringLiteral("02/03/2026");
        QVERIFY2(lines.value(0).startsWith("<b>Received on </b>" + received), qPrintable(lines.join('|')));
        QCOMPARE(lines.size(), flags.contains("integrated") ? 2 : 1);
        QVERIFY(saveShot(&card, "card-" + QString::fromLatin1(QTest::currentDataTag())));
    }

    // The first card is built and read under the manager's level before the second login, so the
    // two menus differ by the profile alone; the record is the same.
    void deleteIsOfferedToAdministratorsOnly()
    {
        const KS::ReplyRecord r = makeRecord(10, 0, "2026-03-02T09:30:00");
        AnswerItemWidget manager(makeEntry(r, false, true), true);
        QVERIFY(!menuTexts(manager.menu()).contains("Delete answer"));
        loginAs(4);
        AnswerItemWidget administrator(makeEntry(r, false, true), true);
        QVERIFY(menuTexts(administrator.menu()).contains("Delete answer"));
    }

    void unknownPeopleAndServerTextsArePlain()
    {
        KS::ReplyRecord r = makeRecord(10, 1, "2026-03-02T09:30:00");
        // An address with markup that matches no user: it must come out letter by letter, which
        // also requires the label to be in plain text format.
        r.effectiveAddress = QStringLiteral("<b>x</b>@example.org");
        r.comment = QStringLiteral("<img src=\"http://evil.example/p.png\">hi");
        // No user has this login, so the validation card has no name to look up and falls back to
        // its text for unknown people.
        r.validator = QStringLiteral("ghost");
        r.validationComment = QStringLiteral("<p>ok <a href=\"http://evil.example\">here</a>"
                                             "<img src=\"http://evil.example/p.png\"></p>");
        r.validationTime = r.answerSentDate.addDays(1);
        r.axisValues[0].text = QStringLiteral("<i>Paris</i>");
        AnswerItemWidget reply(makeEntry(r, false, true), true);
        QCOMPARE(personName(&reply), r.effectiveAddress);
        QCOMPARE(reply.findChild<QLabel*>("personName")->textFormat(), Qt::PlainText);
        // The respondent's comment is shown as typed, markup and all.
        QCOMPARE(reply.plainCommentWidget()->text(), r.comment);
        // Both conditions are needed: the label's text would still equal the raw string if the
        // label were left to detect rich text and drew it in italics.
        bool tileShowsMarkup = false;
        for (QLabel* l : reply.findChildren<KSUI::KpiListWidget*>().value(0)->findChildren<QLabel*>())
            tileShowsMarkup |= l->text() == "<i>Paris</i>" && l->textFormat() == Qt::PlainText;
        QVERIFY(tileShowsMarkup);

        AnswerItemWidget validation(makeEntry(r, true, true), true);
        QCOMPARE(personName(&validation), QStringLiteral("Unkown")); // as the English texts spell it
        // The link's words stay readable while its target is removed. The HTML is searched as well
        // as the plain text because a kept target would not show in the latter.
        const QString html = validation.commentWidget()->toHtml();
        QCOMPARE(validation.commentWidget()->toPlainText(), QStringLiteral("ok here"));
        QVERIFY(!html.contains("href"));
        QVERIFY(!html.contains("evil.example"));
    }

    // Chat bodies and validation comments are server HTML: the pictures they name
    // (path, FIFO, file://, http://, a resource we lack) open nothing.
    void serverPicturesOpenNothing()
    {
        KSTest::HostileImages probes;
        QVERIFY(probes.isReady());
        KS::ReplyRecord r = makeRecord(10, 1, "2026-03-02T09:30:00");
        r.validator = QStringLiteral("ghost");
        r.validationComment = probes.html();
        r.validationTime = r.answerSentDate.addDays(1);
        AnswerItemWidget validation(makeEntry(r, true, true), true);
        KS::CKsChatItem chat(7);
        // Id 2 is vera, a known user, while the validation card above comes from an unknown login;
        // the body and the comment carry the same pictures.
        chat.fromUserId = 2;
        chat.bodyText = probes.html();
        KSUI::ChatItemWidget talk(chat);
        validation.show();
        talk.show();
        // Grabbing paints the card into an image, so a picture that was looked up only while
        // laying out or drawing would have been opened before the probes are read.
        validation.grab();
        talk.grab();
        QCOMPARE(probes.touched(), QStringList());
        // The text placed after the pictures must still be shown, which rules out a body that
        // opened nothing because it was dropped as a whole.
        QVERIFY(validation.commentWidget()->toPlainText().contains(QStringLiteral("after them")));
        QVERIFY(talk.bodyWidget()->toPlainText().contains(QStringLiteral("after them")));
    }

    // A chat body or a validation comment drawing a 4096 x 4096 photo at a size
    // no int holds: the card shows the photo at the bounded size, and no widget
    // is given a negative size.
    void absurdPictureSizeShown_data()
    {
        // The two kinds of card hold their rich text in the same label class, so the same two
        // sizes are tried through each.
        QTest::addColumn<bool>("validation");
        QTest::addColumn<QString>("size"); // the image's attributes after its source
        // clang-format off
        QTest::newRow("chat body, 1e30 wide")            << false << "width=\"1e30\"";
        QTest::newRow("chat body, 1e9 by 1e9")           << false << "width=\"1e9\" height=\"1e9\"";
        QTest::newRow("validation comment, 1e30 wide")   << true  << "width=\"1e30\"";
        QTest::newRow("validation comment, 1e9 by 1e9")  << true  << "width=\"1e9\" height=\"1e9\"";
        // clang-format on
    }
    void absurdPictureSizeShown()
    {
        QFETCH(bool, validation);
        QFETCH(QString, size);
        // The picture travels inside the HTML as a data URL and is a single flat colour, so the
        // test needs no file and can recognise the picture by one pixel.
        const QString html =
            QStringLiteral("<img src=\"%1\" %2><p>after it</p>")
                .arg(KSTest::dataUrl(KSTest::flatRgbPng(4096, qRgb(40, 200, 0)), QStringLiteral("image/png")),
                     size);
        // Installed before the card is built, so that warnings from its construction and first
        // layout are caught too.
        KSTest::WarningWatch warnings;
        // Owns the card for the rest of the test; `label` points to a child of it and is valid
        // only as long as the card is.
        std::unique_ptr<QWidget> card;
        KSUI::ExtendedLabel* label = nullptr;
        if (validation) {
            KS::ReplyRecord r = makeRecord(10, 1, "2026-03-02T09:30:00");
            r.validator = QStringLiteral("ghost");
            r.validationComment = html;
            r.validationTime = r.answerSentDate.addDays(1);
            auto* item = new AnswerItemWidget(makeEntry(r, true, true), true);
            card.reset(item);
            label = item->commentWidget();
        } else {
            KS::CKsChatItem chat(7);
            chat.fromUserId = 2;
            chat.bodyText = html;
            auto* item = new KSUI::ChatItemWidget(chat);
            card.reset(item);
            label = item->bodyWidget();
        }
        card->show();
        QCOMPARE(warnings.containing(QStringLiteral("Negative sizes")), QStringList());
        QVERIFY(QTest::qWaitForWindowExposed(card.get()));
        // Either size ends at the same bound of 16384 a side, four times the picture's own 4096.
        QCOMPARE(KSTest::drawnImageSize(label->document()), QSizeF(16384, 16384));
        // The size alone would also fit an empty frame, so the colour shows that the photo itself
        // was drawn.
        QCOMPARE(KSTest::colourAtTextStart(label), qRgb(40, 200, 0));
        // Strictly greater, because the paragraph after the picture needs height of its own below
        // it.
        QVERIFY(label->height() > 16384);
        QVERIFY(label->toPlainText().contains(QStringLiteral("after it")));
    }

    // The rows follow the choice of request. A reply is fetched by 1102 to be modified or 1027 to
    // be read, a questionnaire without reply by 1103 or 1044 in the same way. Request 1121 asks
    // first whether the user is in the entity, and the record's rights decide when that does not.
    void openQuestionnaire_data()
    {
        QTest::addColumn<qint64>("answerId");
        QTest::addColumn<QString>("rights");
        QTest::addColumn<QByteArray>("inEntity");
        QTest::addColumn<QString>("refused"); // codes answered ERR
        QTest::addColumn<QList<int>>("fetches");
        // Zero is a valid id, that of a questionnaire without reply, so -1 is what stands for no
        // signal.
        QTest::addColumn<qint64>("emittedId"); // -1: nothing emitted
        QTest::addColumn<bool>("showDraft");
        QTest::addColumn<bool>("warned");
        // clang-format off
        QTest::newRow("member gets the modifiable reply") << qint64(10) << "" << QByteArray("OK\t1\t1") << "" << QList<int>{1102} << qint64(10) << true << false;
        // Membership does not outweigh a closed questionnaire: the modifiable copy is not even
        // asked for, and the file is not shown as a draft.
        QTest::newRow("closed questionnaire gives the read-only reply") << qint64(10) << "closed" << QByteArray("OK\t1\t0") << "" << QList<int>{1027} << qint64(10) << false << false;
        // The refusal of the first request is not reported, as the user still gets a file; only
        // when the read-only copy is refused too, in the next row, is there a warning.
        QTest::newRow("modifiable copy refused falls back silently") << qint64(10) << "modif" << QByteArray("OK\t0\t0") << "1102" << QList<int>{1102, 1027} << qint64(10) << false << false;
        QTest::newRow("both refused warn") << qint64(10) << "modif" << QByteArray("OK\t0\t0") << "1102,1027" << QList<int>{1102, 1027} << qint64(-1) << false << true;
        QTest::newRow("reader outside the entity") << qint64(10) << "" << QByteArray("OK\t0\t0") << "" << QList<int>{1027} << qint64(10) << false << false;
        // The failed check counts as not being a member, and the view right that makeRecord grants
        // still opens the read-only reply. The failure is reported all the same, so this row both
        // emits and warns.
        QTest::newRow("failed membership check falls back to the rights") << qint64(10) << "" << QByteArray("ERR\t10060\tNo entity") << "" << QList<int>{1027} << qint64(10) << false << true;
        // Lacking the right is no error: nothing is fetched, nothing is emitted and no warning
        // appears.
        QTest::newRow("no right fetches nothing") << qint64(10) << "noview" << QByteArray("OK\t0\t0") << "" << QList<int>() << qint64(-1) << false << false;
        QTest::newRow("sent questionnaire for a member") << qint64(0) << "" << QByteArray("OK\t1\t1") << "" << QList<int>{1103} << qint64(0) << true << false;
        // Without a reply the fallback runs between the questionnaire requests, from 1103 to 1044,
        // after the refusal of the first.
        QTest::newRow("sent questionnaire refused for modification") << qint64(0) << "qmodif" << QByteArray("OK\t0\t0") << "1103" << QList<int>{1103, 1044} << qint64(0) << false << false;
        QTest::newRow("sent questionnaire read-only") << qint64(0) << "qview" << QByteArray("OK\t0\t0") << "" << QList<int>{1044} << qint64(0) << false << false;
        // clang-format on
    }
    void openQuestionnaire()
    {
        QFETCH(qint64, answerId);
        QFETCH(QString, rights);
        QFETCH(QByteArray, inEntity);
        QFETCH(QString, refused);
        QFETCH(QList<int>, fetches);
        QFETCH(qint64, emittedId);
        QFETCH(bool, showDraft);
        QFETCH(bool, warned);
        // Set before the four file requests; each successful one answers with a file named after
        // its own code, such as "dir/Visit 1102.qstx", so the emitted name shows which request
        // supplied the file.
        server().script(1121, inEntity);
        for (int code : {1102, 1027, 1103, 1044}) {
            server().script(code, refused.contains(QString::number(code))
                                      ? QByteArray("ERR\t10070\tNot available")
                                      : "OK\t<R><BlobName>dir/Visit " + QByteArray::number(code) +
                                            ".qstx</BlobName><Data>UEs=</Data></R>");
        }
        KS::ReplyRecord r = makeRecord(answerId, 0, "2026-03-02T09:30:00");
        r.questionnaireClosed = rights.contains("closed");
        r.hasAnswerViewRightForModif = rights.contains("modif");
        r.hasAnswerViewRight = !rights.contains("noview");
        r.hasQuestionnaireViewRightForModif = rights.contains("qmodif");
        r.hasQuestionnaireViewRight = rights.contains("qview");
        // Stands for the window around the card and owns the card, which goes with it at the end
        // of the test.
        QWidget host;
        auto* card = new AnswerItemWidget(makeEntry(r, false, true), true, &host);
        QSignalSpy opened(card, &KSUI::ConversationItemWidget::openStreamRequested);
        QStringList titles;
        // Must be installed before the call: a modal box keeps openQuestionnaire from returning
        // until something closes it.
        KSTest::ModalAnswerer answerer([&](QWidget* w) { closeErrorBox(w, &titles); });
        card->openQuestionnaire(false);
        // The window must be usable again whichever way the call ended, including the rows where
        // the fetch is refused or never made.
        QVERIFY(host.isEnabled());

        QCOMPARE(server().requestsOf(1121).size(), 1);
        QCOMPARE(m_fixture->paramsOf(1121).value(0), QStringList{QString::number(500 + answerId)});
        // The membership check is counted on its own above and taken out here, which leaves the
        // file requests in the order they were made.
        QList<int> fetched = codesAfter(server(), 0);
        fetched.removeAll(1121);
        QCOMPARE(fetched, fetches);
        // Reply requests take the answer id and questionnaire requests the questionnaire id:
        // answer 10 is asked for as "10" from 1102, but answer 0 as "500" from 1103.
        for (int code : fetches)
            QCOMPARE(m_fixture->paramsOf(code).value(0).value(0),
                     QString::number(code == 1103 || code == 1044 ? 500 + answerId : answerId));
        QCOMPARE(opened.size(), emittedId < 0 ? 0 : 1);
        if (emittedId >= 0) {
            const QList<QVariant> args = opened.first();
            // The last request is the one that succeeded, so after a fallback from 1102 to 1027
            // the name must be "Visit 1027.qstx". The directory in front of the blob name is not
            // passed on.
            QCOMPARE(args.at(0).toString(), QStringLiteral("Visit %1.qstx").arg(fetches.last()));
            QCOMPARE(args.at(2).toLongLong(), emittedId);
            QCOMPARE(args.at(3).toBool(), true);
            QCOMPARE(args.at(4).toBool(), false);
            QCOMPARE(args.at(5).toBool(), showDraft);
        }
        // The box belongs to the rows that end without a file. A failed membership check warns
        // too, but there the reply still opens and this title must not appear.
        QCOMPARE(titles.contains("Error while getting file"), warned && emittedId < 0);
        // A refused membership check is announced to the window at once, not as a box of the card.
        const bool announced = KSUI::pageErrors().hasCode(10060);
        QCOMPARE(!titles.isEmpty() || announced, warned);
    }

    // Draft 30 is opened while the card knows of a later draft, 31. The id column holds the one
    // that must be fetched, which is not always the card's own.
    void olderDraftAsksWhichToOpen_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<qint64>("fetchedId"); // -1: nothing
        QTest::newRow("latest") << "Open latest draft" << qint64(31);
        QTest::newRow("this one") << "Open this draft" << qint64(30);
        QTest::newRow("cancel") << "Cancel" << qint64(-1);
    }
    void olderDraftAsksWhichToOpen()
    {
        QFETCH(QString, button);
        QFETCH(qint64, fetchedId);
        server().script(1121, "OK\t1\t1");
        server().script(1102, "OK\t<R><BlobName>draft.qstx</BlobName><Data>UEs=</Data></R>");
        QWidget host;
        auto* card = new AnswerItemWidget(makeEntry(makeRecord(30, 3, "2026-03-01T08:00:00"), false, true),
                                          true, &host);
        // This id is what makes the card ask; the popup sets it on older drafts and leaves it 0 on
        // the newest.
        card->setLastDraftId(31);
        QSignalSpy opened(card, &KSUI::ConversationItemWidget::openStreamRequested);
        QString asked;
        KSTest::ModalAnswerer answerer([&](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            // Leaves only this handler when it fails; the test itself goes on and then finds
            // `asked` empty.
            QVERIFY(box);
            asked = box->text();
            // The buttons carry texts of their own rather than standard roles, so they are found
            // by what the user reads on them.
            for (QAbstractButton* b : box->buttons()) {
                if (b->text() == button)
                    b->click();
            }
        });
        card->openQuestionnaire(false);
        QCOMPARE(asked, QStringLiteral("You are about to open a draft which is not the latest created"));
        QVERIFY(host.isEnabled());
        QCOMPARE(opened.size(), fetchedId < 0 ? 0 : 1);
        // Choosing the latest draft changes both the request and the emitted id to 31, although
        // the click was made on the card of draft 30.
        if (fetchedId >= 0) {
            QCOMPARE(m_fixture->paramsOf(1102), QList<QStringList>{{QString::number(fetchedId)}});
            QCOMPARE(opened.first().at(2).toLongLong(), fetchedId);
        } else {
            QVERIFY(server().requestsOf(1102).isEmpty());
        }

        // The newest draft opens without a question.
        server().clearLog();
        AnswerItemWidget newest(makeEntry(makeRecord(31, 3, "2026-03-05T08:00:00"), false, true), true);
        QSignalSpy newestOpened(&newest, &KSUI::ConversationItemWidget::openStreamRequested);
        // The same handler is still installed, so a question from this second card would raise its
        // count; the count is compared before and after the call.
        const int questions = answerer.count;
        newest.openQuestionnaire(false);
        QCOMPARE(answerer.count, questions);
        QCOMPARE(newestOpened.size(), 1);
    }

    // The code and parameters are what the server must receive, and the warning is the box title
    // when it refuses. Closing sends the questionnaire id, 540 for answer 40, followed by 1 when
    // the answers are closed with it and 0 when not.
    void menuCommands_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<int>("code");
        QTest::addColumn<QStringList>("params");
        QTest::addColumn<QString>("warning");
        // clang-format off
        QTest::newRow("clear") << "Clear validation status" << 1055 << QStringList{"40"} << "Error clearing validation status";
        QTest::newRow("delete") << "Delete answer" << 1076 << QStringList{"40"} << "Error deleting answer";
        QTest::newRow("accept") << "Accept answer" << 1070 << QStringList{"40"} << "Error accepting answer";
        QTest::newRow("close") << "Close qstx" << 1082 << QStringList{"540", "0"} << "Error closing qstx";
        QTest::newRow("close with answers") << "Close qstx and its answers" << 1082 << QStringList{"540", "1"} << "Error closing qstx and its answers";
        // clang-format on
    }
    void menuCommands()
    {
        QFETCH(QString, entry);
        QFETCH(int, code);
        QFETCH(QStringList, params);
        QFETCH(QString, warning);
        loginAs(4);
        // Holds the conditions of the five entries at once: status 1 for clearing, a refusal with
        // the right to accept it, the close right from makeRecord, and the administrator's login
        // for deleting.
        KS::ReplyRecord r = makeRecord(40, 1, "2026-03-02T09:30:00");
        r.hasValidationRight = true;
        r.refusalStatus = 1;
        r.hasAcceptRefusedRight = true;
        AnswerItemWidget card(makeEntry(r, false, true), true);
        QSignalSpy refresh(&card, &KSUI::ConversationItemWidget::refreshRequest);
        QStringList titles;
        QStringList questions;
        // The question is answered with Yes and the window then passed on; it is no information
        // box, so only error boxes and notices add a title.
        KSTest::ModalAnswerer answerer([&](QWidget* w) {
            if (auto* box = qobject_cast<QMessageBox*>(w)) {
                questions << box->text();
                box->button(QMessageBox::Yes)->click();
            }
            closeErrorBox(w, &titles);
        });
        QAction* action = menuAction(card.menu(), entry);
        QVERIFY(action);

        // The first round succeeds: one request with the exact parameters and one request to
        // refresh. Only deletion, 1076, may have asked a question by then.
        server().script(code, "OK\t1");
        action->trigger();
        QCOMPARE(m_fixture->paramsOf(code), QList<QStringList>{params});
        QCOMPARE(refresh.size(), 1);
        QCOMPARE(questions.size(), code == 1076 ? 1 : 0);

        // The same entry refused by the server: the request is made, but the refresh count stays
        // at 1, since nothing changed there.
        server().script(code, "ERR\t10080\tRefused");
        action->trigger();
        QCOMPARE(server().requestsOf(code).size(), 2);
        QCOMPARE(refresh.size(), 1);
        // The titles were collected over both rounds, so a single one also shows that the success
        // went without a box.
        QCOMPARE(titles, QStringList{warning});
    }

    void deleteAnswerAsksFirst()
    {
        loginAs(4);
        AnswerItemWidget card(makeEntry(makeRecord(40, 0, "2026-03-02T09:30:00"), false, true), true);
        // Answers No, the counterpart of the Yes in menuCommands. The handler's count shows that
        // the question was really asked, so the empty log comes from the answer and not from an
        // entry that did nothing.
        KSTest::ModalAnswerer answerer([](QWidget* w) {
            if (auto* box = qobject_cast<QMessageBox*>(w))
                box->button(QMessageBox::No)->click();
        });
        menuAction(card.menu(), "Delete answer")->trigger();
        QCOMPARE(answerer.count, 1);
        QVERIFY(server().requestsOf(1076).isEmpty());
    }

    void openingAChatQuestionnaire()
    {
        // The modifiable copy is refused and the read-only one is given, so one call goes through
        // the membership check, the first attempt and the fallback.
        server().script(1121, "OK\t0\t1");
        server().script(1103, "ERR\t10070\tNot available");
        server().script(1044, "OK\t<R><BlobName>Visit.qstx</BlobName><Data>UEs=</Data></R>");
        KS::CKsChatItem chat(7);
        chat.questionnaireId = 77;
        // The right to modify is what leads to 1103 first; the plain view right is not set, and
        // the fallback to 1044 is made nevertheless.
        chat.hasQuestionnaireViewRightForModif = true;
        chat.hasCloseQuestionnaireRight = true;
        chat.fromUserId = 2;
        chat.bodyText = QStringLiteral("<p>Please <a href=\"http://evil.example\">answer</a></p>");
        QWidget host;
        auto* card = new KSUI::ChatItemWidget(chat, &host);
        QCOMPARE(personName(card), QStringLiteral("vera"));
        QCOMPARE(card->bodyWidget()->toPlainText(), QStringLiteral("Please answer"));
        QVERIFY(!card->bodyWidget()->toHtml().contains("href"));
        QCOMPARE(menuTexts(card->menu()), (QStringList{"Close qstx", "Close qstx and its answers"}));
        QSignalSpy opened(card, &KSUI::ConversationItemWidget::openStreamRequested);
        card->openQuestionnaire();
        QCOMPARE(codesAfter(server(), 0), (QList<int>{1121, 1103, 1044}));
        QCOMPARE(m_fixture->paramsOf(1044), QList<QStringList>{{"77"}});
        QCOMPARE(opened.size(), 1);
        // A follow-up carries a questionnaire and no reply, so the emitted answer id is 0 while
        // the server was asked for questionnaire 77.
        QCOMPARE(opened.first().at(2).toLongLong(), 0);
        QCOMPARE(opened.first().at(5).toBool(), true);
        QVERIFY(host.isEnabled());

        // The same follow-up once more, now closed and from a sender outside the user list; a new
        // card is built because the first was made from the earlier state.
        chat.questionnaireClosed = true;
        chat.fromUserId = 99;
        KSUI::ChatItemWidget closed(chat);
        QCOMPARE(personName(&closed), QStringLiteral("UNKNOWN"));
        QCOMPARE(menuTexts(closed.menu()), (QStringList{"Open qstx", "Open qstx and its answers"}));
        server().script(1151, "OK\t1");
        QSignalSpy refresh(&closed, &KSUI::ConversationItemWidget::refreshRequest);
        menuAction(closed.menu(), "Open qstx and its answers")->trigger();
        // The entry sends the questionnaire id followed by 1, for opening the answers with it, in
        // the same form as the closing entries.
        QCOMPARE(m_fixture->paramsOf(1151), (QList<QStringList>{{"77", "1"}}));
        QCOMPARE(refresh.size(), 1);
        QTest::mouseClick(closed.openFileButton(), Qt::LeftButton);
        QCOMPARE(server().requestsOf(1121).size(), 1); // a closed questionnaire's button does nothing
    }

    // The two buttons share one dialog and differ only in the request they send, 1041 or 1042.
    void validationButtonsSendTheComment_data()
    {
        QTest::addColumn<bool>("validate");
        QTest::addColumn<int>("code");
        QTest::newRow("validate") << true << 1041;
        QTest::newRow("invalidate") << false << 1042;
    }
    void validationButtonsSendTheComment()
    {
        QFETCH(bool, validate);
        QFETCH(int, code);
        KS::ReplyRecord r = makeRecord(50, 0, "2026-03-02T09:30:00");
        r.hasValidationRight = true;
        AnswerItemWidget card(makeEntry(r, false, true), true);
        QSignalSpy refresh(&card, &KSUI::ConversationItemWidget::refreshRequest);
        server().script(code, "OK\t1");
        // The click does not return until the dialog is closed, so the handler has to be in place
        // first; it writes into the text field inside the comment editor and accepts.
        KSTest::ModalAnswerer answerer([](QWidget* w) {
            if (auto* dialog = qobject_cast<KSUI::ValidationDialog*>(w)) {
                dialog->commentEditor()->findChild<QTextEdit*>()->setPlainText("Looks right");
                dialog->accept();
            }
        });
        QTest::mouseClick(validate ? card.validateReplyButton() : card.invalidateReplyButton(),
                          Qt::LeftButton);
        const QList<QStringList> sent = m_fixture->paramsOf(code);
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent[0].value(0), QStringLiteral("50"));
        // The comment is sent inside a document, so its words are searched for instead of compared
        // with the whole parameter.
        QVERIFY2(sent[0].value(1).contains("Looks right"), qPrintable(sent[0].join('|')));
        QCOMPARE(refresh.size(), 1);
    }

    void editingComments()
    {
        // The validator edits a validation comment in the rich-text editor.
        loginAs(2);
        // The manager is the validator here but not the author of the reply, whose address is
        // still the respondent's.
        KS::ReplyRecord r = makeRecord(60, 1, "2026-03-02T09:30:00");
        r.validator = QStringLiteral("manager");
        r.validationComment = QStringLiteral("Fine");
        r.validationTime = r.answerSentDate.addDays(1);
        AnswerItemWidget validation(makeEntry(r, true, true), true);
        QVERIFY(validation.editCommentButton());
        server().script(1072, "OK\t1");
        server().script(1136, "OK\t1");
        KSTest::ModalAnswerer answerer([](QWidget* w) {
            // The rich dialog has to be tested first: its editor contains a MessageTextEdit as
            // well, so the second branch would also match it.
            if (auto* rich = qobject_cast<KSUI::RichTextEditDialog*>(w)) {
                rich->editor()->findChild<QTextEdit*>()->setPlainText("Fine indeed");
                rich->accept();
            } else if (auto* area = w->findChild<KSUI::MessageTextEdit*>()) {
                static_cast<QTextEdit*>(area)->setPlainText("Corrected");
                static_cast<QDialog*>(w)->accept();
            }
        });
        QTest::mouseClick(validation.editCommentButton(), Qt::LeftButton);
        QCOMPARE(server().requestsOf(1072).size(), 1);
        QCOMPARE(m_fixture->paramsOf(1072)[0].value(0), QStringLiteral("60"));
        QVERIFY(m_fixture->paramsOf(1072)[0].join('|').contains("Fine indeed"));
        // The card shows the new text without being rebuilt, once the server has accepted it.
        QCOMPARE(validation.commentWidget()->toPlainText(), QStringLiteral("Fine indeed"));

        // The respondent edits the reply comment as plain text; others may not.
        r.effectiveAddress = QStringLiteral("manager@example.org");
        AnswerItemWidget reply(makeEntry(r, false, true), true);
        QTest::mouseClick(reply.editCommentButton(), Qt::LeftButton);
        QCOMPARE(m_fixture->paramsOf(1136).value(0).value(0), QStringLiteral("60"));
        QVERIFY(m_fixture->paramsOf(1136).value(0).join('|').contains("Corrected"));
        QCOMPARE(reply.plainCommentWidget()->text(), QStringLiteral("Corrected"));
        // Only the address changes back. The manager is still the validator, so validating a reply
        // does not give the right to edit the respondent's own comment.
        r.effectiveAddress = kRespondent;
        AnswerItemWidget someoneElses(makeEntry(r, false, true), true);
        QVERIFY(!someoneElses.editCommentButton());
    }

    // The editor starts from the comment as the server sent it, not from the label's
    // cleaned document or its "No comment": OK without an edit sends nothing (the
    // label's reading would drop a link, a no-break space, a line separator), and an
    // edit keeps the rest of the comment as the server has it.
    void editingStartsFromTheServersComment_data()
    {
        QTest::addColumn<bool>("validation");
        QTest::addColumn<QString>("comment");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("code");
        // Cards remove link targets from what they show, so an editor that started from the label
        // would lose this one.
        const QString link = QStringLiteral("<p>Read <a href=\"http://example.org/guide\">the guide</a></p>");
        // Holds a no-break space and a line separator, two characters that are easily turned into
        // an ordinary space and a line feed when text is read from a document.
        const QString plain = QStringLiteral("12\u00a0000 paid\u2028twice");
        // clang-format off
        QTest::newRow("validation, untouched")      << true  << link  << ""             << 1072;
        QTest::newRow("validation, typed")          << true  << link  << " again"       << 1072;
        // An empty `typed` means OK without an edit. Nothing may be sent then, in the rich editor
        // or in the plain one.
        QTest::newRow("reply, untouched")           << false << plain << ""             << 1136;
        // The angle brackets are part of what the respondent typed, so they must return as text
        // and not be read as bold.
        QTest::newRow("reply, typed")               << false << "Paid twice, see <b>file</b>" << " 12" << 1136;
        // The card shows a "No comment" text for this record, but the editor must open empty, so
        // that only the typed words are sent.
        QTest::newRow("reply without one, typed")   << false << ""    << "First remark" << 1136;
        // clang-format on
    }
    void editingStartsFromTheServersComment()
    {
        QFETCH(bool, validation);
        QFETCH(QString, comment);
        QFETCH(QString, typed);
        QFETCH(int, code);
        loginAs(2);
        AnswerItemWidget card(makeEntry(commentedRecord(61, validation, comment), validation, true), true);
        QVERIFY(card.editCommentButton());
        server().script(code, "OK\t1");
        // Filled before anything is typed, so it holds what the editor started with and not the
        // result.
        QStringList started;
        KSTest::ModalAnswerer answerer([&](QWidget* w) {
            if (auto* rich = qobject_cast<KSUI::RichTextEditDialog*>(w)) {
                KSUI::MessageTextEdit* area = rich->editor()->textArea();
                started << area->toHtml();
                if (!typed.isEmpty()) {
                    // The cursor is moved to the end first, so the expected result is simply the
                    // comment followed by the typed text.
                    area->moveCursor(QTextCursor::End);
                    QTest::keyClicks(area, typed);
                }
                rich->accept();
            } else if (auto* area = w->findChild<KSUI::MessageTextEdit*>()) {
                started << area->toPlainText();
                if (!typed.isEmpty()) {
                    area->moveCursor(QTextCursor::End);
                    QTest::keyClicks(area, typed);
                }
                static_cast<QDialog*>(w)->accept();
            }
        });
        QTest::mouseClick(card.editCommentButton(), Qt::LeftButton);
        QCOMPARE(answerer.count, 1);
        // The comparison is exact for rich text too: an untouched editor returns the server's own
        // string and not the document written out again as HTML.
        QCOMPARE(started, QStringList{comment});
        const QList<QStringList> sent = m_fixture->paramsOf(code);
        if (typed.isEmpty()) {
            QCOMPARE(sent, QList<QStringList>());
            return;
        }
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent[0].value(0), QStringLiteral("61"));
        const QString written = commentOf(sent[0].value(1));
        if (validation) {
            // An edited rich text is written out by the editor, so its HTML may differ from the
            // original. What must remain is the link's target, and the typed word must directly
            // follow the old text.
            QVERIFY2(written.contains("href=\"http://example.org/guide\"") &&
                         written.contains("the guide again"),
                     qPrintable(written));
        } else {
            // Plain text has no such freedom: "Paid twice, see <b>file</b>" with " 12" typed must
            // come back as exactly those characters.
            QCOMPARE(written, comment + typed);
        }

        // A second edit starts from what the server now holds.
        started.clear();
        // The handler holds `typed` by reference, so clearing it makes the second round an OK
        // without an edit.
        typed.clear();
        QTest::mouseClick(card.editCommentButton(), Qt::LeftButton);
        // The card must have kept exactly what it sent, as the second editor opens with that text.
        // Nothing is typed this time, so the number of requests stays at 1.
        QCOMPARE(started, QStringList{written});
        QCOMPARE(m_fixture->paramsOf(code).size(), 1);
    }

    // The editor sends exactly what the user typed into the comment as the server sent
    // it: no break mark the display puts into a long run, no cut of a long comment, no
    // half of a surrogate pair. A comment too long to edit is refused before editing.
    void editSendsWhatWasTyped_data()
    {
        QTest::addColumn<bool>("validation");
        QTest::addColumn<QString>("comment");
        QTest::addColumn<bool>("editable");
        // The 280 letters give no place to break the line, which is the case where the display
        // puts break marks of its own into the text.
        const QString link = QStringLiteral("http://example.org/") + QString(280, QLatin1Char('a'));
        // 150 faces, each stored as two UTF-16 units, make 300 units without a space; a break or a
        // cut after an odd number of them would split a pair.
        QString faces;
        for (int i = 0; i < 150; ++i)
            faces += QString::fromUcs4(U"\U0001F600");
        const QString wide(300000, QLatin1Char('w'));
        // clang-format off
        QTest::newRow("reply, long link")               << false << "See " + link + " now"            << true;
        QTest::newRow("reply, surrogate pairs")          << false << faces + " and " + faces           << true;
        QTest::newRow("reply, 16,384-character word")    << false << QString(16384, QLatin1Char('w'))  << true;
        // With the next row this shows that the total length is not what refuses it: 300,000
        // characters in one word are too much, while 37,500 lines of 8 characters, the same total,
        // can be edited.
        QTest::newRow("reply, 300,000-character word")   << false << wide                              << false;
        QTest::newRow("reply, 300,000 in short lines")   << false << QString("abc def\n").repeated(37500) << true;
        QTest::newRow("validation, long link")           << true  << "<p>See <a href=\"" + link + "\">" + link + "</a></p>" << true;
        QTest::newRow("validation, surrogate pairs")     << true  << "<p>" + faces + "</p>"            << true;
        // 1,048,577 is 2 to the power of 20, plus 1.
        QTest::newRow("reply, past the editor's length") << false << QString(1048577, QLatin1Char('w')) << false;
        // One letter with 5,000 combining accents counts as a single character on screen. It is
        // refused although it is far shorter than the 16,384-character word accepted above.
        QTest::newRow("reply, one endless cluster")      << false << "e" + QString(5000, QChar(0x0301)) << false;
        QTest::newRow("validation, font past the bound") << true  << "<p><span style=\"font-size:90000px\">big</span></p>" << true;
        // The text is only 20,000 letters long; it is the number of table cells that refuses it.
        QTest::newRow("validation, 20,000 cells")        << true  << "<table>" + QString("<tr><td>x</td></tr>").repeated(20000) + "</table>" << false;
        // clang-format on
    }
    void editSendsWhatWasTyped()
    {
        QFETCH(bool, validation);
        QFETCH(QString, comment);
        QFETCH(bool, editable);
        // Validation comments are sent by 1072 and reply comments by 1136, so the log also shows
        // that the right kind of edit was made.
        const int code = validation ? 1072 : 1136;
        AnswerItemWidget card(makeEntry(commentedRecord(62, validation, comment), validation, true), true);
        QVERIFY(card.editCommentButton());
        server().script(code, "OK\t1");
        const QString typed = QStringLiteral(" ok");
        QString started;
        KSTest::ModalAnswerer answerer([&](QWidget* w) {
            // Finds the text field in the rich dialog and in the plain one alike; a window without
            // such a field is left open.
            auto* area = w->findChild<KSUI::MessageTextEdit*>();
            if (!area)
                return;
            started = validation ? area->toHtml() : area->toPlainText();
            // Typed at the end of the text as shown, then OK.
            area->moveCursor(QTextCursor::End);
            QTest::keyClicks(area, typed);
            static_cast<QDialog*>(w)->accept();
        });
        QTest::mouseClick(card.editCommentButton(), Qt::LeftButton);
        const QList<QStringList> sent = m_fixture->paramsOf(code);
        const QStringList told = messagesOf(KSUI::pageErrors().snapshot());
        // A refusal has to come before the dialog: the handler is never called, nothing is sent,
        // and the user is told once through the page errors.
        if (!editable) {
            QCOMPARE(answerer.count, 0);
            QCOMPARE(sent, QList<QStringList>());
            QCOMPARE(told, QStringList{QStringLiteral(
                               "This text is too long to be edited here: nothing was changed.")});
            return;
        }
        QCOMPARE(answerer.count, 1);
        QCOMPARE(started, comment);
        QCOMPARE(told, QStringList());
        QCOMPARE(sent.size(), 1);
        const QString written = commentOf(sent[0].value(1));
        // U+200B is the break mark that the display adds to long runs; none of the comments
        // contains one, so a single one would come from the label.
        QCOMPARE(written.count(QChar(0x200B)), 0);
        QVERIFY(!written.contains(QStringLiteral("[\u2026]")));
        if (validation) {
            // Rich text goes back as the editor writes it, the text inside whole.
            QTextDocument document;
            // The two HTML texts are not compared directly, because the editor writes its own
            // markup; both are read into documents and their plain text compared.
            document.setHtml(written);
            QTextDocument given;
            given.setHtml(comment);
            QCOMPARE(document.toPlainText(), given.toPlainText() + typed);
        } else {
            // The lengths come first, so that a lost or added character fails with two short
            // numbers before the long texts are compared.
            QCOMPARE(written.size(), comment.size() + typed.size());
            QCOMPARE(written, comment + typed);
        }
    }

    // A comment dialog acts for the logon it opened under, whatever its parent: another
    // account signing in while it is open (an OpenID Connect reply delivered in the
    // dialog's loop) closes it, and the edit goes to neither account's server.
    void commentDialogGoesWithItsLogon_data()
    {
        QTest::addColumn<bool>("validation");
        QTest::addColumn<bool>("logout");
        QTest::newRow("reply comment, another account") << false << false;
        QTest::newRow("validation comment, another account") << true << false;
        QTest::newRow("reply comment, logout") << false << true;
    }
    void commentDialogGoesWithItsLogon()
    {
        QFETCH(bool, validation);
        QFETCH(bool, logout);
        const int code = validation ? 1072 : 1136;
        // A second server for the account that signs in. It accepts any request, so an edit
        // wrongly sent there would succeed and show in its log.
        KSTest::StandInServer other;
        QVERIFY(other.start());
        other.setFallback(CannedReply::text("OK\t1"));
        KS::ReplyRecord r = makeRecord(63, 1, "2026-03-02T09:30:00");
        r.validator = QStringLiteral("manager");
        r.validationComment = QStringLiteral("Fine");
        r.validationTime = r.answerSentDate.addDays(1);
        r.effectiveAddress = QStringLiteral("manager@example.org");
        AnswerItemWidget card(makeEntry(r, validation, true), true);
        server().script(code, "OK\t1");
        // The change of logon may delete the dialog and not only hide it; the guarded pointer
        // turns null then, so the later checks can still be made.
        QPointer<QDialog> dialog;
        bool openAfterLogon = false;
        KSTest::ModalAnswerer answerer([&](QWidget* w) {
            auto* area = w->findChild<KSUI::MessageTextEdit*>();
            if (!area)
                return;
            dialog = static_cast<QDialog*>(w);
            area->moveCursor(QTextCursor::End);
            // Typed before the logon changes, so there is an edit to lose; an untouched dialog
            // would send nothing in any case and prove nothing.
            QTest::keyClicks(area, QStringLiteral(" edited"));
            // The handler runs inside the dialog's own loop, so the session changes while the
            // click on the edit button has not yet returned.
            if (logout) {
                CSessionManager::instance()->logout();
            } else {
                const KS::CKsSession session(QStringLiteral("OTHERTOKEN"), QStringLiteral("asmith"),
                                             KSTest::ProtocolEnv::httpInstance(other), QString(), 2);
                CSessionManager::instance()->setSession(session);
            }
            // The user, still seeing it, would press OK.
            openAfterLogon = dialog && dialog->isVisible();
            if (openAfterLogon)
                dialog->accept();
        });
        QTest::mouseClick(card.editCommentButton(), Qt::LeftButton);
        QCOMPARE(answerer.count, 1);
        QVERIFY(!openAfterLogon);
        QVERIFY(!dialog || !dialog->isVisible());
        // The old server must not receive the edit after its session ended, nor the new one an
        // edit begun under another account.
        QCOMPARE(server().requestsOf(code).size(), 0);
        QCOMPARE(other.requestsOf(code).size(), 0);
        // The card keeps the old comment: an edit that was never sent must not be shown as if it
        // had been.
        QCOMPARE(validation ? card.commentWidget()->toPlainText() : card.plainCommentWidget()->text(),
                 validation ? QStringLiteral("Fine") : r.comment);
    }

    // While another account's logon waits for a nested loop to end, the earlier account's
    // cards are still shown: one clicked then acts for the logon it was read under, which
    // is no longer current, so it refuses, says so once, and sends to neither server.
    void cardOfAnEarlierLogonRefuses_data()
    {
        QTest::addColumn<QString>("click");
        QTest::newRow("edit reply comment") << "comment";
        QTest::newRow("edit validation comment") << "validation comment";
        QTest::newRow("validate") << "validate";
    }
    void cardOfAnEarlierLogonRefuses()
    {
        QFETCH(QString, click);
        const bool validation = click == QLatin1String("validation comment");
        KSTest::StandInServer other;
        QVERIFY(other.start());
        other.setFallback(CannedReply::text("OK\t1"));
        // A reply waiting for validation has status 0, which brings the validate button; the two
        // comment rows use a reply already validated.
        KS::ReplyRecord r = makeRecord(63, click == QLatin1String("validate") ? 0 : 1, "2026-03-02T09:30:00");
        r.validator = QStringLiteral("manager");
        r.validationComment = QStringLiteral("Fine");
        r.validationTime = r.answerSentDate.addDays(1);
        r.effectiveAddress = QStringLiteral("manager@example.org");
        r.hasValidationRight = true;
        AnswerItemWidget card(makeEntry(r, validation, true), true);
        QAbstractButton* button =
            click == QLatin1String("validate") ? card.validateReplyButton() : card.editCommentButton();
        QVERIFY(button);
        // Whatever dialog the card opens is answered as the user would: text added, OK.
        KSTest::ModalAnswerer user([](QWidget* w) {
            if (auto* area = w->findChild<KSUI::MessageTextEdit*>()) {
                area->moveCursor(QTextCursor::End);
                QTest::keyClicks(area, QStringLiteral(" edited"));
            }
            // Two handlers are installed and both see every window. This one leaves the nested
            // dialog alone, because accepting it would end the loop before the click was made.
            if (w->objectName() != QLatin1String("nested loop"))
                static_cast<QDialog*>(w)->accept();
        });
        // The sign-in completes in a nested loop; the change waits for that loop to end.
        QDialog nested;
        nested.setObjectName(QStringLiteral("nested loop"));
        bool waiting = false;
        // Counts the moments when a logon takes effect, which tells a session that was only set
        // from one that the application already uses.
        QSignalSpy takesEffect(KS::KsApplication::instance(), &KS::KsApplication::logonTakesEffect);
        KSTest::ModalAnswerer signIn([&](QWidget* w) {
            if (w != &nested)
                return;
            // Called inside the loop of `nested`, so the new session is set while its effect still
            // has to wait for that loop.
            CSessionManager::instance()->setSession(
                KS::CKsSession(QStringLiteral("ALICETOKEN"), QStringLiteral("alice"),
                               KSTest::ProtocolEnv::httpInstance(other), QString(), 2));
            // Read before the click: if the logon had already taken effect, the test would not be
            // looking at the gap it is meant for, and it fails further down.
            waiting = takesEffect.isEmpty();
            // The card was built under the manager's logon, so its click now belongs to a session
            // that is no longer current.
            QTest::mouseClick(button, Qt::LeftButton);
            nested.accept();
        });
        nested.exec();
        QVERIFY(waiting);
        // The new account's server must see no request of any kind, while the old one is checked
        // for the three codes that would change something.
        QCOMPARE(other.requestCount(), 0);
        for (int code : {1041, 1072, 1136})
            QCOMPARE(server().requestsOf(code).size(), 0);
        QCOMPARE(messagesOf(KSUI::pageErrors().snapshot()),
                 QStringList{QStringLiteral("This was read under another sign-in: nothing was sent.")});
    }

    // An entity with a question without reply, a validated reply with a
    // comment, an invalidated one without, two drafts and two follow-ups.
    KS::ReplyEntity sampleEntity()
    {
        KS::ReplyEntity entity;
        entity.axisValues = {QStringLiteral("Paris"), QStringLiteral("North")};
        // Sent on 20 February, before everything else, and for questionnaire 900, which the
        // follow-ups name as well. The popup makes no card for it.
        KS::ReplyRecord unanswered = makeRecord(0, 0, "2026-02-20T08:00:00");
        unanswered.questionnaireId = 900;
        KS::ReplyRecord validated = makeRecord(71, 1, "2026-03-01T08:00:00");
        validated.hasValidationRight = true;
        validated.validator = QStringLiteral("vera");
        validated.validationComment = QStringLiteral("<p>All <b>good</b></p>");
        validated.validationTime = QDateTime(QDate(2026, 3, 3), QTime(9, 0), Qt::UTC);
        validated.integrationDate = QDateTime(QDate(2026, 3, 4), QTime(7, 0), Qt::UTC);
        // Invalidated without a validation comment or time, so it gives a reply card but no second
        // card for the validation.
        KS::ReplyRecord invalidated = makeRecord(72, 2, "2026-03-02T08:00:00");
        invalidated.hasValidationRight = true;
        KS::ReplyRecord olderDraft = makeRecord(73, 3, "2026-03-05T08:00:00");
        KS::ReplyRecord newerDraft = makeRecord(74, 3, "2026-03-06T08:00:00");
        // Not in order of time, so the popup has to sort them. The unanswered record comes first
        // because the entity's users are requested with the first record's questionnaire, 900.
        entity.records = {unanswered, newerDraft, olderDraft, invalidated, validated};
        KS::CKsChatItem first(1);
        first.fromUserId = 1;
        first.sentDate = QDateTime(QDate(2026, 2, 25), QTime(8, 0), Qt::UTC);
        first.bodyText = QStringLiteral("Please answer before Friday.");
        first.fileName = QStringLiteral("Visit March.qstx");
        first.questionnaireId = 900;
        first.hasQuestionnaireViewRight = true;
        // A copy of the first follow-up with the same sender, questionnaire and right; the id,
        // date, body and file name are then replaced.
        KS::CKsChatItem second = first;
        second.setId(2);
        second.sentDate = QDateTime(QDate(2026, 3, 7), QTime(8, 0), Qt::UTC);
        second.bodyText = QStringLiteral("<p>Thanks, one more <b>detail</b> please.</p>");
        second.fileName = QStringLiteral("Visit April.QSTX");
        entity.conversation = {first, second};
        return entity;
    }

    void popupBuildsTheConversation()
    {
        // Answers for a member of the entity, which is what lets the popup show the two drafts;
        // the second half of the test changes this reply.
        server().script(1121, "OK\t1\t1");
        server().script(1141,
                        "OK\t2\t<Users><Item><EMail>vera@example.org</EMail><Privilege>1</Privilege></Item>"
                        "<Item><EMail>resp@example.org;other@example.org</EMail><Privilege>0</Privilege>"
                        "</Item><Item><EMail>manager@example.org</EMail><Privilege>2</Privilege></Item>"
                        "</Users>");
        KS::CKsPublication publication(301);
        publication.modelId = 201;
        publication.statementDate = QDate(2026, 3, 5);
        // Goes with the closed campaign that the opened file must report below; the second fill
        // sets the status to 0.
        publication.status = 1;
        publication.hasValidationRight = true;
        QWidget page;
        page.resize(1100, 760);
        page.show();
        KSUI::ConversationPopupFrame popup(&page);
        QSignalSpy opened(&popup, &KSUI::ConversationPopupFrame::openStreamRequested);
        QSignalSpy refresh(&popup, &KSUI::ConversationPopupFrame::refreshRequested);
        const KS::ReplyEntity entity = sampleEntity();
        popup.fill(&publication, tileColumns(), entity, true, &page);

        QVERIFY(popup.isPopupVisible());
        QCOMPARE(popup.parentWidget(), &page);
        // It slides in over the page, inside a margin of 10.
        QTRY_COMPARE_WITH_TIMEOUT(popup.geometry(), page.rect().adjusted(10, 10, -10, -10), 5000);
        // Users of the entity of the first record.
        QCOMPARE(m_fixture->paramsOf(1141), QList<QStringList>{{"900"}});
        // One membership check per draft.
        QCOMPARE(m_fixture->paramsOf(1121), (QList<QStringList>{{"573"}, {"574"}}));
        QVERIFY(popup.followUpWidget()->isVisibleTo(&popup));
        // The newest follow-up names the conversation; only ".qstx" in lower case is cut.
        QCOMPARE(popup.title()->text(), QStringLiteral("<b>Visit April.QSTX</b>"));

        QListWidget* list = popup.conversationWidget();
        // Turns each row into a letter and an id: R for a reply, V for a validation, C for a
        // follow-up, so the whole conversation is compared in a single list.
        QStringList order;
        for (int i = 0; i < list->count(); ++i) {
            QWidget* w = list->itemWidget(list->item(i));
            if (auto* card = qobject_cast<AnswerItemWidget*>(w))
                order << QString("%1%2")
                             .arg(card->conversationEntry().isValidation ? "V" : "R")
                             .arg(card->conversationEntry().record.answerId);
            else if (auto* chat = qobject_cast<KSUI::ChatItemWidget*>(w))
                order << QString("C%1").arg(chat->chatItem().id());
        }
        // The cards follow their own dates from 25 February to 7 March. Reply 71 of 1 March and
        // its validation of 3 March are therefore apart, with reply 72 of 2 March between them.
        QCOMPARE(order, (QStringList{"C1", "R71", "R72", "V71", "R73", "R74", "C2"}));
        auto* older = qobject_cast<AnswerItemWidget*>(list->itemWidget(list->item(4)));
        auto* newer = qobject_cast<AnswerItemWidget*>(list->itemWidget(list->item(5)));
        // The older draft knows the id of the newest, 74, and will ask before opening; the newest
        // has 0 and opens at once.
        QCOMPARE(older->lastDraft(), 74);
        QCOMPARE(newer->lastDraft(), 0);
        // The list opens scrolled to its end, where the most recent message stands.
        QCOMPARE(list->verticalScrollBar()->value(), list->verticalScrollBar()->maximum());
        QVERIFY(saveShot(&page, "popup-conversation"));

        // A file opened from a card names the closed campaign.
        server().script(1102, "OK\t<R><BlobName>draft.qstx</BlobName><Data>UEs=</Data></R>");
        newer->openQuestionnaire(false);
        // The card's signal reaches the popup's own signal, which adds the campaign's state as a
        // further argument, at index 6.
        QCOMPARE(opened.size(), 1);
        QCOMPARE(opened.first().at(2).toLongLong(), 74);
        QCOMPARE(opened.first().at(6).toBool(), true);
        server().script(1082, "OK\t1");
        menuAction(newer->menu(), "Close qstx")->trigger();
        // A command from a card's menu is passed on by the popup as its own request to refresh, so
        // the page needs to listen to the popup only.
        QCOMPARE(refresh.size(), 1);

        // The users beside the conversation; their toggle draws white figures
        // on its blue, as the cross beside it.
        const QImage usersIcon = popup.usersToggleButton()->icon().pixmap(24, 24).toImage();
        int white = 0;
        int coloured = 0;
        for (int y = 0; y < usersIcon.height(); ++y) {
            for (int x = 0; x < usersIcon.width(); ++x) {
                const QColor pixel = usersIcon.pixelColor(x, y);
                // Pixels less than half opaque are the soft edges or the background and are not
                // counted; the others must be nearly white in the three colours.
                if (pixel.alpha() >= 128)
                    ++(pixel.red() > 230 && pixel.green() > 230 && pixel.blue() > 230 ? white : coloured);
            }
        }
        QCOMPARE(coloured, 0);
        // More than 72 of the 576 pixels must be white, since an empty icon would also have no
        // coloured pixel.
        QVERIFY2(white > 24 * 24 / 8, qPrintable(QString::number(white)));
        QTest::mouseClick(popup.usersToggleButton(), Qt::LeftButton);
        QVERIFY(popup.usersWidget()->isVisible());
        QCoreApplication::processEvents();
        QVERIFY(saveShot(&page, "popup-with-users"));
        QTest::mouseClick(popup.usersToggleButton(), Qt::LeftButton);
        QVERIFY(!popup.usersWidget()->isVisible());

        // A draft hidden from a user outside the entity; no follow-up editor
        // without the validation right; reply file names name it then.
        server().clearLog();
        server().script(1121, "OK\t0\t0");
        publication.hasValidationRight = false;
        publication.status = 0;
        // The same records without the follow-ups, put into the same popup: the second fill must
        // replace the first conversation and not add to it.
        KS::ReplyEntity quiet = sampleEntity();
        quiet.conversation.clear();
        popup.fill(&publication, tileColumns(), quiet, false, &page);
        QTRY_COMPARE_WITH_TIMEOUT(popup.geometry(), page.rect().adjusted(10, 10, -10, -10), 5000);
        // Replies 71 and 72 and the validation of 71 remain. The two drafts are hidden from
        // someone outside the entity, and the unanswered record still has no card.
        QCOMPARE(popup.conversationWidget()->count(), 3);
        QVERIFY(!popup.followUpWidget()->isVisibleTo(&popup));
        // Reply file names name it now, hidden drafts included.
        QCOMPARE(popup.title()->text(), QStringLiteral("<b>Visit 74</b>"));
        QVERIFY(saveShot(&page, "popup-without-follow-up"));
    }

    void titleComesFromTheNewestFile_data()
    {
        QTest::addColumn<QString>("replyFile");
        // The title label shows rich text, so the file name is escaped inside the bold tags. Only
        // the lower-case suffix is removed, and a record without a file name leaves the tags
        // empty.
        QTest::addColumn<QString>("title");
        // clang-format off
        QTest::newRow("suffix cut") << "Visit <b>x</b>.qstx" << "<b>Visit &lt;b&gt;x&lt;/b&gt;</b>";
        QTest::newRow("upper-case suffix kept") << "Visit.QSTX" << "<b>Visit.QSTX</b>";
        QTest::newRow("no file name") << "" << "<b></b>";
        // clang-format on
    }
    void titleComesFromTheNewestFile()
    {
        QFETCH(QString, replyFile);
        QFETCH(QString, title);
        server().script(1141, "OK\t0\t<Users/>");
        KS::CKsPublication publication(301);
        QWidget page;
        page.resize(800, 600);
        KSUI::ConversationPopupFrame popup(&page);
        KS::ReplyEntity entity;
        KS::ReplyRecord r = makeRecord(80, 0, "2026-03-02T09:30:00");
        r.fileName = replyFile;
        entity.records = {r};
        // There are no follow-ups here, so the file name of the reply is what names the
        // conversation.
        popup.fill(&publication, tileColumns(), entity, false, &page);
        QCOMPARE(popup.title()->text(), title);
    }

    // A chat body taller than a card shows: its label stops at the most a
    // card shows and scrolls the rest by a visible bar, and the card and its
    // row in the list agree on the height.
    void tallBodyScrollsInItsCard_data()
    {
        // The bodies reach their height by different ways: many paragraphs, line breaks, one
        // wrapped paragraph, plain text, a word without a break, and lines without any letter.
        QTest::addColumn<QString>("body");
        const QString line = QStringLiteral("lorem ipsum dolor sit amet consectetur adipiscing elit");
        // clang-format off
        QTest::newRow("paragraphs")             << QStringLiteral("<p>%1</p>").arg(line).repeated(3000);
        QTest::newRow("forced breaks")          << QStringLiteral("<p>") + (line + QStringLiteral("<br>")).repeated(4000) + QStringLiteral("</p>");
        QTest::newRow("one long paragraph")     << QStringLiteral("<p>") + (line + QLatin1Char(' ')).repeated(4000) + QStringLiteral("</p>");
        QTest::newRow("plain lines")            << (line + QLatin1Char('\n')).repeated(4000);
        QTest::newRow("200,000-character word") << QString(200000, QLatin1Char('w'));
        QTest::newRow("256 KB of newlines")     << QString(256 * 1024, QLatin1Char('\n'));
        // clang-format on
    }
    void tallBodyScrollsInItsCard()
    {
        QFETCH(QString, body);
        server().script(1141, "OK\t0\t<Users/>");
        KS::CKsPublication publication(301);
        QWidget page;
        page.resize(1100, 760);
        // The page is really shown, because the checks below ask for a visible scroll bar and for
        // the list's rows as laid out.
        page.show();
        KSUI::ConversationPopupFrame popup(&page);
        const KS::ReplyEntity entity = KSTest::replyWithOneChat(body);
        popup.fill(&publication, tileColumns(), entity, false, &page);
        QListWidget* list = popup.conversationWidget();
        auto* card = qobject_cast<KSUI::ChatItemWidget*>(list->itemWidget(list->item(0)));
        QVERIFY(card);
        // A body is held by one of two widgets, depending on whether it is rich or plain text; the
        // other pointer is null, so the second is taken when the first is missing.
        QAbstractScrollArea* label = card->bodyWidget();
        if (!label)
            label = card->plainBodyWidget();
        QVERIFY(label);
        const int most = KSUI::ExtendedLabel::kMaxShownHeight;
        // Laid out in steps: it settles at the most a card shows, its bar on.
        const auto settled = [&] {
            // Each poll lets the pending events run first, as the layout advances through the
            // event loop and not in a single call.
            QApplication::processEvents();
            const QScrollBar* bar = label->verticalScrollBar();
            // Height, bar and row have to agree at the same moment. A label at its limit inside a
            // row of another height would cut the card or leave a gap under it.
            return label->height() == most && bar->isVisible() && bar->maximum() > 0 &&
                   list->visualItemRect(list->item(0)).height() == card->height() &&
                   list->item(0)->sizeHint().height() == card->sizeHint().height();
        };
        // The long limit is for the biggest bodies; the wait ends as soon as the conditions hold.
        QVERIFY2(QTest::qWaitFor(settled, 60000),
                 qPrintable(QStringLiteral("label %1, bar %2 of %3, card %4, row %5")
                                .arg(label->height())
                                .arg(label->verticalScrollBar()->isVisible())
                                .arg(label->verticalScrollBar()->maximum())
                                .arg(card->height())
                                .arg(list->visualItemRect(list->item(0)).height())));
        // The bar reaches the end of the text.
        label->verticalScrollBar()->setValue(label->verticalScrollBar()->maximum());
        // The end must still be the end after scrolling there: a range that grew on the way would
        // leave the bar short of its maximum.
        QCOMPARE(label->verticalScrollBar()->value(), label->verticalScrollBar()->maximum());
    }

    void entityWithoutRecords()
    {
        KS::CKsPublication publication(301);
        QWidget page;
        page.resize(800, 600);
        KSUI::ConversationPopupFrame popup(&page);
        // With no record there is no questionnaire to ask the users for, so the popup must open
        // empty without sending 1141.
        popup.fill(&publication, tileColumns(), KS::ReplyEntity(), false, &page);
        QCOMPARE(popup.conversationWidget()->count(), 0);
        QCOMPARE(popup.usersWidget()->topLevelItemCount(), 0);
        QVERIFY(server().requestsOf(1141).isEmpty());
    }

    void followUpSend()
    {
        server().script(1141, "OK\t0\t<Users/>");
        // The replies form a chain: 1051 gives the action 42, 1034 the entities for it, 1026
        // starts it and gives the run 55, and 1053 tells how that run ended.
        server().script(1051, "OK\t42\t<R><Name>Reminder</Name></R>");
        // Two sites come back, but the popup is open on Paris; Lyon is there to show that only the
        // popup's own entity is selected.
        server().script(1034, "OK\t<Reply><List><VS><V C=\"Site\" T=\"S\" U=\"2\">Lyon</V></VS>"
                              "<VS><V C=\"Site\" T=\"S\" U=\"2\">Paris</V></VS></List></Reply>");
        server().script(1026, "OK\t55");
        server().script(1053, "OK\t2\t0\t0\t");
        KS::CKsPublication publication(301);
        publication.modelId = 201;
        publication.statementDate = QDate(2026, 3, 5);
        QWidget page;
        page.resize(900, 600);
        KSUI::ConversationPopupFrame popup(&page);
        KS::ReplyEntity entity = sampleEntity();
        entity.records = {makeRecord(71, 0, "2026-03-01T08:00:00")};
        popup.fill(&publication, tileColumns(), entity, true, &page);
        QSignalSpy refresh(&popup, &KSUI::ConversationPopupFrame::refreshRequested);
        QStringList titles;
        KSTest::ModalAnswerer answerer([&](QWidget* w) { closeErrorBox(w, &titles); });

        // An empty message is refused before anything is sent.
        server().clearLog();
        QTest::mouseClick(popup.sendMessageButton(), Qt::LeftButton);
        // The refusal is local: the log was cleared after the fill, and it must still be empty
        // after the click.
        QCOMPARE(titles, QStringList{"Empty follow-up message"});
        QCOMPARE(server().requestCount(), 0);

        // Two blanks are not an empty message: it is sent, and the blanks must arrive unchanged in
        // the body.
        popup.messageEditor()->setPlainText("  ");
        popup.attachQuestionnaireBox()->setChecked(true);
        titles.clear();
        QTest::mouseClick(popup.sendMessageButton(), Qt::LeftButton);
        // The order is fixed by what each request needs from the one before: the entities and the
        // run need the action's id, and the status needs the id of the run.
        QCOMPARE(codesAfter(server(), 0), (QList<int>{1051, 1034, 1026, 1053}));
        QCOMPARE(m_fixture->paramsOf(1051), (QList<QStringList>{{"201", "3"}}));
        QCOMPARE(m_fixture->paramsOf(1034).value(0).value(0), QStringLiteral("42"));
        QVERIFY(m_fixture->paramsOf(1034).value(0).join('|').contains("2026-03-05"));
        const QStringList execute = m_fixture->paramsOf(1026).value(0);
        QCOMPARE(execute.value(0), QStringLiteral("42"));
        const QString document = execute.value(1);
        // Without automatic selection the document itself names the recipients, so Paris must be
        // in it and Lyon must not.
        QVERIFY2(document.contains("<AutoSelect>0</AutoSelect>"), qPrintable(document));
        QVERIFY(document.contains(">Paris</V>"));
        QVERIFY(!document.contains(">Lyon</V>"));
        QVERIFY(document.contains("<AttachQst>1</AttachQst>"));
        QVERIFY(document.contains("<BodyText>  </BodyText>"));
        QCOMPARE(m_fixture->paramsOf(1053), QList<QStringList>{{"55"}});
        QCOMPARE(titles, QStringList{"Action execution"});
        // A successful run asks the page to refresh and empties the editor, so that a second click
        // cannot send the same message again.
        QCOMPARE(refresh.size(), 1);
        QVERIFY(popup.messageEditor()->toPlainText().isEmpty());

        // A failed run keeps the text and reports it, with or without a server text.
        for (const QByteArray& status :
             {QByteArray("OK\t3\t12\t0\tNo recipient"), QByteArray("OK\t3\t12\t0\t")}) {
            // Both replies report a failed run, once with a text from the server and once with an
            // empty one; the box must appear in either case.
            server().script(1053, status);
            popup.messageEditor()->setPlainText("Second try");
            titles.clear();
            QTest::mouseClick(popup.sendMessageButton(), Qt::LeftButton);
            QCOMPARE(titles, QStringList{"Error while sending follow-up message"});
            // Still the single refresh of the successful run: a failure changes nothing on the
            // page and leaves the text in place for another try.
            QCOMPARE(refresh.size(), 1);
            QCOMPARE(popup.messageEditor()->toPlainText(), QStringLiteral("Second try"));
        }

        // A model without follow-up action.
        server().clearLog();
        // An id of 0 means that the model has no such action, so the chain stops after the first
        // request. The editor still holds "Second try", so the message is not refused for being
        // empty.
        server().script(1051, "OK\t0");
        titles.clear();
        QTest::mouseClick(popup.sendMessageButton(), Qt::LeftButton);
        QCOMPARE(codesAfter(server(), 0), QList<int>{1051});
        QCOMPARE(titles, QStringList{"Error while sending follow-up message"});
    }

    void variablesMenuInsertsIntoTheMessage()
    {
        KS::CKsPublication publication(301);
        QWidget page;
        KSUI::ConversationPopupFrame popup(&page);
        popup.fill(&publication, tileColumns(), KS::ReplyEntity(), false, &page);
        // Guarded, because the popup takes charge of releasing the menu; the pointer turning null
        // at the end is how the test sees that this happened.
        QPointer<QMenu> menu = new QMenu;
        // Queued before the signal is emitted: the menu runs its own loop while it is shown, and
        // without this the test would wait there for a user.
        QTimer::singleShot(0, [] {
            if (QWidget* shown = QApplication::activePopupWidget())
                shown->close();
        });
        KSUI::MessageTextEdit* editor = popup.messageEditor();
        emit editor->menuRequested(menu, QPoint(10, 10),
                                   [editor](const QString& v) { editor->insertVariable(v); });
        QVERIFY(menu); // released later, after the caller's turn
        QAction* variable = nullptr;
        for (QAction* a : menu->actions()) {
            // Takes the first entry a user could choose, skipping separators, disabled headings
            // and entries without a text.
            if (!variable && a->isEnabled() && !a->isSeparator() && !a->text().isEmpty())
                variable = a;
        }
        QVERIFY(variable);
        variable->trigger();
        // The editor was empty, so an inserted variable must be at the very start, in its double
        // square brackets.
        QVERIFY2(editor->toPlainText().startsWith("[["), qPrintable(editor->toPlainText()));
        QTRY_VERIFY_WITH_TIMEOUT(!menu, 5000);
    }

    // The popup (and its cards) may go with the page while a card or the
    // popup waits for the server: nothing is touched or emitted afterwards.
    void closingWhileARequestIsPending()
    {
        server().script(1141, "OK\t0\t<Users/>");
        KS::CKsPublication publication(301);
        // On the heap, because the test deletes it in the middle of a request; popup and card are
        // its descendants and go with it.
        auto* page = new QWidget;
        page->resize(900, 600);
        auto* popup = new KSUI::ConversationPopupFrame(page);
        KS::ReplyEntity entity;
        entity.records = {makeRecord(71, 0, "2026-03-01T08:00:00")};
        popup->fill(&publication, tileColumns(), entity, true, page);
        auto* card = qobject_cast<AnswerItemWidget*>(
            popup->conversationWidget()->itemWidget(popup->conversationWidget()->item(0)));
        QVERIFY(card);
        QSignalSpy opened(popup, &KSUI::ConversationPopupFrame::openStreamRequested);
        // The reply comes in pieces with pauses, so the timer's 20 ms are over while the card
        // still waits for it.
        server().script(1121, QList<CannedReply>{CannedReply::trickle("OK\t1\t1", 4, 100)});
        // Scripted to succeed, so the absence of this request further down means that the card
        // stopped, not that the server refused.
        server().script(1102, "OK\t<R><BlobName>a.qstx</BlobName><Data>UEs=</Data></R>");
        // Takes the page by value, as the variable is given a new page later, and looks the popup
        // up when the timer fires. It runs inside the card's wait for the server.
        QTimer::singleShot(20, [page] {
            page->findChild<KSUI::ConversationPopupFrame*>()->hidePopup(true);
            delete page;
        });
        // When this returns, the card, the popup and the page no longer exist; the lines that
        // follow use only the server's log and the spy, which outlive them.
        card->openQuestionnaire(false);
        QVERIFY(server().requestsOf(1102).isEmpty());
        QCOMPARE(opened.size(), 0);

        // The same while the popup fills its user list.
        server().clearLog();
        page = new QWidget;
        popup = new KSUI::ConversationPopupFrame(page);
        // This time it is the list of users that is slow, so the page goes while fill itself is
        // still running.
        server().script(1141, QList<CannedReply>{CannedReply::trickle("OK\t0\t<Users/>", 4, 100)});
        QTimer::singleShot(20, [page] { delete page; });
        popup->fill(&publication, tileColumns(), sampleEntity(), true, page);
        // The entity has two drafts, each of which would cause a membership check, so an empty log
        // shows that fill did not go on after the page was gone.
        QVERIFY(server().requestsOf(1121).isEmpty());
    }
};

KS_PAGES_TEST_MAIN(TestConversation)
#include "tst_conversation.moc"
