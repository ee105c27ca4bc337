// The message selection dialog and the rich text dialog.
#include "admin/messages/message_dialog.h"
#include "admin/messages/select_message_dialog.h"
#include "core/ui/safe_text_document.h"
#include "model/model/ks_model.h"
#include "support/widget_env.h"
#include "ui/kit/text/message_edits.h"
#include "ui/kit/text/rich_text_edit.h"
#include "ui/kit/text/rich_text_edit_dialog.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

namespace {

// Inserts a heap-allocated message under its own id; nothing in this test deletes it. The tests
// use type 4 for messages the dialog has to offer and type 0 for one it has to leave out.
void addClosing(KS::CKsModel& model, qint64 id, int type, const QString& name)
{
    auto* message = new KS::CKsMessage(id);
    message->setType(type);
    message->setName(name);
    model.messages().insert(id, message);
}

// Creates the folder first, because this helper is the only place here that does; repeated calls
// are harmless since mkpath succeeds on an existing path. The name "select_message_dialog" comes
// back as "admin/select_message_dialog".
QString screenshotName(const char* name)
{
    QDir(qEnvironmentVariable("KS_TEST_BUILD_DIR", QDir::tempPath()))
        .mkpath(QStringLiteral("screenshots/admin"));
    return QStringLiteral("admin/") + QString::fromLatin1(name);
}

} // namespace

// Every test builds its own objects on the stack and shares only m_env with the others. Where a
// dialog takes a model, the model is declared first, so the dialog is destroyed while its model
// still exists.
class TestMessageSelection : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { m_env = std::make_unique<KSTest::WidgetEnv>(); }
    void cleanupTestCase() { m_env.reset(); }

    void listsTheMessagesOfTheType()
    {
        KS::CKsModel model(201);
        addClosing(model, 601, 4, QStringLiteral("Closing soon"));
        addClosing(model, 602, 0, QStringLiteral("Invitation"));
        addClosing(model, 603, 4, QStringLiteral("Closing today"));
        KSUI::SelectMessageDialog dialog(4, QStringLiteral("Close the campaign"),
                                         QStringLiteral("Which message goes to the late respondents?"),
                                         &model);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Close the campaign"));
        // Only 601 and 603 have type 4, so the three messages give two rows: row 0 is 601 and row
        // 1 is 603.
        QCOMPARE(dialog.combo()->count(), 2);
        QCOMPARE(dialog.combo()->itemText(1), QStringLiteral("Closing today"));
        // Pointers are compared: an unedited selection is the model's own object, not a copy.
        QCOMPARE(dialog.selectedMessage(), model.messages().value(601));
        dialog.combo()->setCurrentIndex(1);
        QCOMPARE(dialog.selectedMessage(), model.messages().value(603));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        KSTest::saveScreenshot(&dialog, screenshotName("select_message_dialog"));
    }

    void noMessageOfTheTypeSelectsNothing()
    {
        KS::CKsModel model(201);
        addClosing(model, 602, 0, QStringLiteral("Invitation"));
        KSUI::SelectMessageDialog dialog(4, QStringLiteral("Close"), QStringLiteral("Which message?"),
                                         &model);
        QCOMPARE(dialog.combo()->count(), 0);
        // With no row to select the result is null, so a caller has to check it before use.
        QVERIFY(!dialog.selectedMessage());
        QVERIFY(!dialog.editButton()->isEnabled());
    }

    void editedMessageKeepsItsShownName()
    {
        KS::CKsModel model(201);
        addClosing(model, 601, 4, QStringLiteral("Closing soon"));
        KSUI::SelectMessageDialog dialog(4, QStringLiteral("Close"), QStringLiteral("Which message?"),
                                         &model);
        QTimer poll;
        // The edit dialog runs its own event loop inside the emit below, so code after the emit
        // cannot reach it. The timer still fires in that loop, finds the dialog as the active
        // modal widget, types the new name and clicks OK. A tick that finds another window, or
        // none, does nothing.
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (auto* edit = qobject_cast<KSUI::MessageDialog*>(QApplication::activeModalWidget())) {
                edit->findChild<QLineEdit*>(QStringLiteral("nameLineEdit"))
                    ->setText(QStringLiteral("Closed"));
                edit->buttonBox()->button(QDialogButtonBox::Ok)->click();
            }
        });
        // Has to run before the emit, which returns only once the edit dialog is closed.
        poll.start(10);
        emit dialog.editButton()->pressed();
        // The edit goes to the dialog's own copy; the model keeps the server's message.
        QCOMPARE(model.messages().value(601)->name(), QStringLiteral("Closing soon"));
        QCOMPARE(dialog.combo()->itemText(0), QStringLiteral("Closing soon"));
        QVERIFY(dialog.selectedMessage());
        // A different pointer with the same id 601 shows that the edit made a copy that still
        // stands for the same message.
        QVERIFY(dialog.selectedMessage() != model.messages().value(601));
        QCOMPARE(dialog.selectedMessage()->name(), QStringLiteral("Closed"));
        QCOMPARE(dialog.selectedMessage()->id(), KS::KsId(601));
    }

    void richTextDialog_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("labelShown");
        QTest::newRow("with label") << "Enter validation comment" << true;
        QTest::newRow("empty label") << "" << false;
    }
    void richTextDialog()
    {
        QFETCH(QString, label);
        QFETCH(bool, labelShown);
        KSUI::RichTextEditDialog dialog(QStringLiteral("Validation comment"), label,
                                        QStringLiteral("<p>Checked <b>twice</b></p>"));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.size(), QSize(800, 300));
        QCOMPARE(dialog.minimumSize(), dialog.maximumSize()); // cannot be resized
        // The search wants a visible label with exactly this text. For the empty row a hidden
        // label and a missing one both pass, while a visible blank label fails.
        bool found = false;
        for (QLabel* l : dialog.findChildren<QLabel*>()) {
            if (l->text() == label && l->isVisible())
                found = true;
        }
        QCOMPARE(found, labelShown);
        QCOMPARE(dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->text(),
                 QStringLiteral("Cancel"));
        QVERIFY(dialog.html().contains(QStringLiteral("twice")));
        // One row saves the picture, so the two rows do not write to the same name.
        if (labelShown)
            KSTest::saveScreenshot(&dialog, screenshotName("rich_text_edit_dialog"));
    }

    void messageBodiesLoadNoLocalFiles()
    {
        // A picture on disk next to one in the application's resources.
        QTemporaryDir dir;
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(Qt::red);
        const QString local = dir.filePath(QStringLiteral("secret.png"));
        // The file has to exist, or a placeholder below could simply mean that there was nothing
        // to load.
        QVERIFY(image.save(local));
        KSUI::RichTextEdit editor;
        QTextDocument* document = editor.textArea()->document();
        // Asks the document for the resource directly, which goes through its loading code without
        // anything being laid out or painted.
        const auto picture = [document](const QUrl& url) {
            return qvariant_cast<QImage>(document->resource(QTextDocument::ImageResource, url));
        };
        // What is not loaded is the placeholder.
        const QImage placeholder = KSUI::SafeTextDocument::placeholderImage();
        QCOMPARE(picture(QUrl::fromLocalFile(local)), placeholder);
        // The same path without a scheme has to be refused as well as the file URL above.
        QCOMPARE(picture(QUrl(local)), placeholder);
        const QUrl data(
            QStringLiteral("data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAA"
                           "DUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg=="));
        // A data URL carries its own bytes and touches no file, so it is decoded: the real 1 x 1
        // picture comes back.
        QCOMPARE(picture(data).size(), QSize(1, 1));
    }

private:
    std::unique_ptr<KSTest::WidgetEnv> m_env;
};

QTEST_MAIN(TestMessageSelection)
#include "tst_message_selection.moc"
