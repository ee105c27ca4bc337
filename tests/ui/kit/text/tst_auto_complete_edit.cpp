// The completing text edit: when the completion opens and closes, which keys
// the popup takes, and where an accepted completion is inserted.

#include "ui/kit/text/auto_complete_text_edit.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QStringListModel>
#include <QTest>
#include <QTextCursor>

using KSUI::AutoCompleteTextEdit;

// Each slot builds its own fixture, so neither text nor popup state passes between tests; keys go
// to the edit, and the text, the popup and the completer's prefix tell the outcome.
class TestAutoCompleteEdit : public QObject
{
    Q_OBJECT

    struct Fixture
    {
        Fixture()
        {
            completer.setModel(&model);
            // The model is in place before the edit gets the completer, and the edit is shown and
            // focused last, ready for typed keys.
            edit.setCompleter(&completer);
            edit.resize(300, 80);
            edit.show();
            edit.setFocus();
        }
        QStringListModel model{QStringList{"apple", "apricot", "banana", "bandana"}};
        QCompleter completer;
        AutoCompleteTextEdit edit;
        bool popupShown() const { return completer.popup()->isVisible(); }
    };

private slots:
    void setCompleterConfigures()
    {
        Fixture f;
        QCOMPARE(f.completer.widget(), static_cast<QWidget*>(&f.edit));
        QCOMPARE(f.completer.completionMode(), QCompleter::PopupCompletion);
        QCOMPARE(f.completer.caseSensitivity(), Qt::CaseInsensitive);
        // Replacing the completer cuts the old one off.
        QCompleter other;
        f.edit.setCompleter(&other);
        // Emitting the signal by hand stands in for a choice in the old popup; an empty text
        // proves the edit no longer listens.
        emit f.completer.activated(QStringLiteral("apple"));
        QCOMPARE(f.edit.toPlainText(), QString());
        f.edit.setCompleter(nullptr);
        QTest::keyClicks(&f.edit, "apr");
        QCOMPARE(f.edit.toPlainText(), QString("apr"));
    }

    void opensFromThreeLetters()
    {
        Fixture f;
        QTest::keyClicks(&f.edit, "ap");
        QVERIFY(!f.popupShown());
        QTest::keyClicks(&f.edit, "r");
        QVERIFY(f.popupShown());
        QCOMPARE(f.completer.completionPrefix(), QString("apr"));
        QTest::keyClicks(&f.edit, ",");
        QVERIFY(!f.popupShown());
    }

    void returnGoesToThePopup()
    {
        Fixture f;
        QTest::keyClicks(&f.edit, "ban");
        QVERIFY(f.popupShown());
        // Qt hands a key event over as accepted, so a cleared flag means the edit ignored it and
        // left Return to the popup.
        QKeyEvent ret(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(&f.edit, &ret);
        QVERIFY(!ret.isAccepted());
        QVERIFY(!f.edit.toPlainText().contains('\n'));
        QCOMPARE(f.edit.toPlainText(), QString("ban"));
    }

    void shortcutAndModifiers()
    {
        Fixture f;
        QTest::keyClicks(&f.edit, "a");
        // One letter is below the three that open the popup, so only the shortcut can have opened
        // it here.
        QTest::keyClick(&f.edit, Qt::Key_E, Qt::ControlModifier);
        QVERIFY(f.popupShown());
        QCOMPARE(f.completer.completionPrefix(), QString("a"));
        QCOMPARE(f.edit.toPlainText(), QString("a")); // the shortcut types nothing
        // Hidden first, so that a visible popup below could come only from the chord.
        f.completer.popup()->hide();
        // Ctrl+Shift with no text produced does nothing.
        QKeyEvent chord(QEvent::KeyPress, Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier, QString());
        QApplication::sendEvent(&f.edit, &chord);
        QVERIFY(!f.popupShown());
        QCOMPARE(f.edit.toPlainText(), QString("a"));
    }

    void insertCompletionInsideWord()
    {
        Fixture f;
        f.edit.setPlainText("one apr two");
        QTextCursor c = f.edit.textCursor();
        c.setPosition(5); // inside "apr"
        f.edit.setTextCursor(c);
        f.completer.setCompletionPrefix("apr");
        // The whole word around the cursor is replaced: apr starts at 4, apricot has 7 letters,
        // and the cursor ends behind it at 4 + 7 = 11.
        f.edit.insertCompletion("apricot");
        QCOMPARE(f.edit.toPlainText(), QString("one apricot two"));
        QCOMPARE(f.edit.textCursor().position(), 11);
    }
};

QTEST_MAIN(TestAutoCompleteEdit)
#include "tst_auto_complete_edit.moc"
