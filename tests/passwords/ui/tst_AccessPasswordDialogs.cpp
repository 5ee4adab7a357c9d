/*
 * Drives the dialogs that set, change, ask for and configure the access password, by typing into
 * their fields and clicking their buttons. Message and input boxes are answered and logged by the
 * test environment, so an answer has to be queued before the click that opens the box. The
 * new-password dialog only hands back its results, which the tests read from it, while the prompt
 * and the options dialog work on the settings, which the tests fill beforehand and read
 * afterwards. The prompt's count of wrong entries is shared by its instances and is reset before
 * each test.
 */
#include "passwords/AccessPassword.h"
#include "passwords/LegacyPasswordScrambler.h"
#include "passwords/ListKeyLock.h"
#include "passwords/PasswordListKey.h"
#include "passwords/ui/NewPasswordDialog.h"
#include "passwords/ui/PasswordOptionsDialog.h"
#include "passwords/ui/PasswordPromptDialog.h"
#include "platform/SettingsStore.h"
#include "settings/Options.h"
#include "support/FindControl.h"
#include "support/TestEnvironment.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {
// Types the text into the dialog's password field and presses OK.
void enter(QDialog& dialog, const QString& text)
{
    // Key clicks pass through the field's own handling of typed text, such as lower case and the
    // length limit. click() runs the dialog's handler before it returns, so the caller can check
    // the outcome at once.
    auto* field = findControl<QLineEdit>(dialog, "edPassword");
    field->clear();
    QTest::keyClicks(field, text);
    findControl<QPushButton>(dialog, "btOK")->click();
}

QString prompt(const QDialog& dialog)
{
    return findControl<QLabel>(dialog, "lblPrompt")->text();
}

// Must run before a prompt is created: the hint is already in the prompt's label after
// construction.
void storePassword(const QString& password)
{
    SettingsStore settings;
    QVERIFY(write(settings, Opt::Master::Passwd, AccessPassword::hash(password, 1000)));
    QVERIFY(write(settings, Opt::Master::Hint, QStringLiteral("the usual")));
}
} // namespace

class tst_AccessPasswordDialogs final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this before each test function. Without it, wrong entries of one test would
    // use up the tries of the next.
    void init() { PasswordPromptDialog::resetWrongEntryCounter(); }
    void fieldTakesTwentyLowerCaseCharacters();
    void setNewPassword();
    void secondEntryMustMatch();
    void trailingBlankOfTheFirstEntryIsAccepted();
    void changeNeedsTheOriginal();
    void blankNewPasswordRemovesIt();
    void promptRightAndWrong();
    void promptShowsTheHint();
    void promptMigratesTheScrambledValue();
    void promptRefusesAMalformedValue();
    void optionsDialog();
    void newPasswordLocksTheListKey();
    void promptKeepsTheListKeyLockedUnderThePassword();
};

void tst_AccessPasswordDialogs::fieldTakesTwentyLowerCaseCharacters()
{
    TestEnvironment env;
    NewPasswordDialog dialog{QString(), QString()};
    auto* field = findControl<QLineEdit>(dialog, "edPassword");
    QCOMPARE(field->echoMode(), QLineEdit::Password);
    // 21 letters are typed and the last one, U, is dropped at the limit of twenty.
    QTest::keyClicks(field, QStringLiteral("ABCdefGHIjklMNOpqrSTU"));
    QCOMPARE(field->text(), QStringLiteral("abcdefghijklmnopqrst"));
    // The field is full, so without this nothing more could be typed. The umlauts show that lower
    // case is not limited to ASCII.
    field->clear();
    QTest::keyClicks(field, QStringLiteral("ÄÖÜ"));
    QCOMPARE(field->text(), QStringLiteral("äöü"));
}

void tst_AccessPasswordDialogs::setNewPassword()
{
    TestEnvironment env;
    // An empty stored value means that no password is set, so the dialog skips the question for
    // the original one.
    NewPasswordDialog dialog{QString(), QString()};
    // The dialog has to be shown for the visibility checks: a child of a hidden window counts as
    // not visible, whatever its own state.
    dialog.show();
    QCOMPARE(prompt(dialog), QStringLiteral("Type in your new password"));
    QVERIFY(!findControl<QLabel>(dialog, "lblBlank")->isVisible());
    enter(dialog, QStringLiteral("Secret"));
    QCOMPARE(prompt(dialog), QStringLiteral("Type it in again"));
    QVERIFY(findControl<QLineEdit>(dialog, "edPassword")->text().isEmpty());
    env.boxes().setNextInput(QStringLiteral("my hint"));
    // Matches "Secret" because the field has turned both entries into lower case before they are
    // compared.
    enter(dialog, QStringLiteral("secret"));
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // The whole log is compared, so this also shows that the hint question was the only box.
    QCOMPARE(env.boxes().log(),
             QStringList{QStringLiteral("Input: Password hint in case you forget | Optional hint "
                                        "(in case you forget the password):")});
    QCOMPARE(dialog.hint(), QStringLiteral("my hint"));
    QVERIFY(AccessPassword::isHash(dialog.newValue()));
    QCOMPARE(AccessPassword::verify(dialog.newValue(), QStringLiteral("secret")),
             AccessPassword::Check::Match);
}

void tst_AccessPasswordDialogs::secondEntryMustMatch()
{
    TestEnvironment env;
    NewPasswordDialog dialog{QString(), QString()};
    dialog.show();
    enter(dialog, QStringLiteral("one"));
    enter(dialog, QStringLiteral("two"));
    QCOMPARE(env.boxes().log(),
             QStringList{QStringLiteral("Error: Passwords did not match.  Try again.")});
    QCOMPARE(prompt(dialog), QStringLiteral("Type in your new password"));
    QVERIFY(dialog.isVisible());
    // Step 1 asks for the original password and step 2 for the new one. A mismatch goes back to
    // step 2, so both entries have to be typed again.
    QCOMPARE(dialog.step(), 2);
    // Cancel at any step leaves nothing behind.
    findControl<QPushButton>(dialog, "btCancel")->click();
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QVERIFY(dialog.newValue().isEmpty());
}

void tst_AccessPasswordDialogs::trailingBlankOfTheFirstEntryIsAccepted()
{
    TestEnvironment env;
    NewPasswordDialog dialog{QString(), QString()};
    dialog.show();
    enter(dialog, QStringLiteral("abc "));
    // The input box gives no text back. The password is still accepted, just without a hint.
    env.boxes().setNextInput(std::nullopt);
    enter(dialog, QStringLiteral("abc"));
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(dialog.hint().isEmpty());
    // The hash fits the entry without the blank, so the password can be typed later as it was the
    // second time.
    QCOMPARE(AccessPassword::verify(dialog.newValue(), QStringLiteral("abc")),
             AccessPassword::Check::Match);
}

void tst_AccessPasswordDialogs::changeNeedsTheOriginal()
{
    TestEnvironment env;
    const QString stored = AccessPassword::hash(QStringLiteral("old"), 1000);
    NewPasswordDialog dialog(stored, QStringLiteral("h"));
    dialog.show();
    QCOMPARE(prompt(dialog), QStringLiteral("&Type in your original password:"));
    enter(dialog, QStringLiteral("wrong"));
    QCOMPARE(env.boxes().log(),
             QStringList{QStringLiteral("Error: Invalid original password.  Try again.")});
    // A wrong original password leaves the dialog open at the same step; the new password cannot
    // be reached without the right one.
    QCOMPARE(dialog.step(), 1);
    enter(dialog, QStringLiteral("old"));
    QCOMPARE(dialog.step(), 2);
    QCOMPARE(prompt(dialog), QStringLiteral("Type in your new password"));
    QVERIFY(findControl<QLabel>(dialog, "lblBlank")->isVisible());
    enter(dialog, QStringLiteral("new"));
    env.boxes().setNextInput(QStringLiteral("newer hint"));
    enter(dialog, QStringLiteral("new"));
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(AccessPassword::verify(dialog.newValue(), QStringLiteral("new")),
             AccessPassword::Check::Match);
    QCOMPARE(dialog.hint(), QStringLiteral("newer hint"));
}

void tst_AccessPasswordDialogs::blankNewPasswordRemovesIt()
{
    TestEnvironment env;
    NewPasswordDialog dialog(AccessPassword::hash(QStringLiteral("old"), 1000),
                             QStringLiteral("h"));
    dialog.show();
    enter(dialog, QStringLiteral("old"));
    // Blanks alone count as no password. One such entry ends the dialog, with no second entry to
    // confirm it.
    enter(dialog, QStringLiteral("   "));
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // An empty value means removal only together with Accepted. A cancelled dialog has an empty
    // value too, so the result must be looked at first.
    QVERIFY(dialog.newValue().isEmpty());
    QCOMPARE(dialog.hint(), QStringLiteral("h"));
}

void tst_AccessPasswordDialogs::promptRightAndWrong()
{
    TestEnvironment env;
    storePassword(QStringLiteral("right"));
    {
        PasswordPromptDialog dialog;
        QVERIFY(dialog.windowFlags() & Qt::WindowStaysOnTopHint);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Orvenda password"));
        dialog.show();
        enter(dialog, QStringLiteral("right"));
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(env.boxes().log().isEmpty());
    }
    {
        PasswordPromptDialog dialog;
        dialog.show();
        enter(dialog, QStringLiteral("wrong"));
        QVERIFY(dialog.isVisible());
        // The counter reads 2 after the first wrong entry, so it starts at 1, and the right
        // password typed in the block above used up no try.
        QCOMPARE(PasswordPromptDialog::wrongEntryCounter(), 2);
        QVERIFY(findControl<QLineEdit>(dialog, "edPassword")->text().isEmpty());
        enter(dialog, QStringLiteral("wrong"));
        QVERIFY(dialog.isVisible());
        QCOMPARE(PasswordPromptDialog::wrongEntryCounter(), 3);
        // The third wrong entry of the run closes the prompt with failure.
        enter(dialog, QStringLiteral("wrong"));
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        // Each wrong entry shows its message, including the one that closes the prompt.
        QCOMPARE(env.boxes().log(), QStringList(3, QStringLiteral("Error: Invalid password")));
    }
    {
        // The counter lives for the whole run: a later prompt ends at the first wrong entry.
        PasswordPromptDialog dialog;
        dialog.show();
        enter(dialog, QStringLiteral("nope"));
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    }
}

void tst_AccessPasswordDialogs::promptShowsTheHint()
{
    TestEnvironment env;
    storePassword(QStringLiteral("x"));
    PasswordPromptDialog dialog;
    QCOMPARE(findControl<QLabel>(dialog, "lblHint")->text(), QStringLiteral("the usual"));
}

void tst_AccessPasswordDialogs::promptMigratesTheScrambledValue()
{
    TestEnvironment env;
    SettingsStore settings;
    QVERIFY(write(settings, Opt::Master::Passwd,
                  LegacyPasswordScrambler::scramble(
                      "legacy", LegacyPasswordScrambler::defaultKey().toLatin1(), 200)));
    // The prompt accepts the scrambled form and, once the right password is typed, stores a hash
    // in its place. The value is read back from the settings because the prompt writes it there
    // itself.
    PasswordPromptDialog dialog;
    dialog.show();
    enter(dialog, QStringLiteral("legacy"));
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    const QString stored = read(settings, Opt::Master::Passwd);
    QVERIFY(AccessPassword::isHash(stored));
    QCOMPARE(AccessPassword::verify(stored, QStringLiteral("legacy")),
             AccessPassword::Check::Match);
}

void tst_AccessPasswordDialogs::promptRefusesAMalformedValue()
{
    TestEnvironment env;
    SettingsStore settings;
    // The value starts like a hash but has no usable fields. It must not let anybody in.
    QVERIFY(write(settings, Opt::Master::Passwd, QStringLiteral("pbkdf2-sha256$x$y")));
    PasswordPromptDialog dialog;
    dialog.show();
    enter(dialog, QStringLiteral("anything"));
    // A single entry ends the prompt, unlike a wrong password, which leaves further tries: no
    // entry could match a value that cannot be read.
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(env.boxes().log().size(), 1);
    QVERIFY(env.boxes().log().at(0).startsWith(
        QStringLiteral("Error: The stored access password cannot be read.")));
}

void tst_AccessPasswordDialogs::optionsDialog()
{
    TestEnvironment env;
    {
        PasswordOptionsDialog dialog;
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Password Options"));
        QVERIFY(findControl<QCheckBox>(dialog, "cbStartup")->isChecked());
        QVERIFY(!findControl<QCheckBox>(dialog, "cbPasswordList")->isChecked());
        findControl<QCheckBox>(dialog, "cbPasswordList")->setChecked(true);
        findControl<QPushButton>(dialog, "btCancel")->click();
    }
    SettingsStore settings;
    // Asks whether the value exists, because reading it would give false both when it is missing
    // and when it was stored as false.
    QVERIFY(!settings.ValueExists(QStringLiteral("Master"), QStringLiteral("PassList")));
    // Missing, "Startup" reads as off at start-up.
    QCOMPARE(read(settings, Opt::Master::Startup), false);
    {
        PasswordOptionsDialog dialog;
        // A missing "Startup" shows as checked in the dialog but reads as false from the settings,
        // so the box has to be cleared by hand to store a real false.
        findControl<QCheckBox>(dialog, "cbStartup")->setChecked(false);
        findControl<QCheckBox>(dialog, "cbPasswordList")->setChecked(true);
        findControl<QPushButton>(dialog, "btOK")->click();
    }
    QCOMPARE(read(settings, Opt::Master::Startup), false);
    QCOMPARE(read(settings, Opt::Master::PassList), true);
    PasswordOptionsDialog again;
    // The proof that false was written: had the value still been missing, the box would be checked
    // again.
    QVERIFY(!findControl<QCheckBox>(again, "cbStartup")->isChecked());
}

void tst_AccessPasswordDialogs::newPasswordLocksTheListKey()
{
    TestEnvironment env;
    // Filled by the lock maker through a reference and shared by both dialogs, so it has to
    // outlive them. It counts the calls as well as keeping the passwords.
    QStringList given;
    const auto maker = [&given](const QString& password) {
        given.append(password);
        return QStringLiteral("lock of ") + password;
    };
    NewPasswordDialog dialog{QString(), QString()};
    dialog.setLockMaker(maker);
    dialog.show();
    enter(dialog, QStringLiteral("Secret"));
    enter(dialog, QStringLiteral("secret"));
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // The password as it is kept (the field gives lower case).
    QCOMPARE(given, QStringList{QStringLiteral("secret")});
    QCOMPARE(dialog.newLock(), QStringLiteral("lock of secret"));

    NewPasswordDialog removal(AccessPassword::hash(QStringLiteral("secret"), 1000), QString());
    removal.setLockMaker(maker);
    removal.show();
    enter(removal, QStringLiteral("secret"));
    enter(removal, QString());
    QCOMPARE(removal.result(), int(QDialog::Accepted));
    QVERIFY(removal.newLock().isEmpty());
    // Still the one call from the first dialog: removing the password makes no lock, and the empty
    // lock goes with the empty password.
    QCOMPARE(given.size(), 1);
}

void tst_AccessPasswordDialogs::promptKeepsTheListKeyLockedUnderThePassword()
{
    // A password set before the archives carried the list's key: typing it locks the key.
    TestEnvironment env;
    // A static setting that outlasts this function, so it is set again at the end. It has to come
    // before the right password is typed, as that is when the lock is made.
    ListKeyLock::setNewLockIterations(1000);
    storePassword(QStringLiteral("right"));
    SettingsStore settings;
    {
        PasswordPromptDialog dialog;
        dialog.show();
        enter(dialog, QStringLiteral("wrong"));
        // A wrong entry must not make a lock, or the list's key would be locked under a password
        // that is not the user's.
        QVERIFY(PasswordListKey::storedLock(settings).isEmpty());
        enter(dialog, QStringLiteral("right"));
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }
    const QString lock = PasswordListKey::storedLock(settings);
    // Opening the lock with the typed password must give the very key the list uses, otherwise the
    // lock would be of no help in reading the list.
    QCOMPARE(ListKeyLock::open(lock, QStringLiteral("right")), PasswordListKey::get(settings).key);
    // Kept as it is by the next prompt.
    PasswordPromptDialog::resetWrongEntryCounter();
    PasswordPromptDialog again;
    again.show();
    enter(again, QStringLiteral("right"));
    QCOMPARE(PasswordListKey::storedLock(settings), lock);
    ListKeyLock::setNewLockIterations(0);
}

QTEST_MAIN(tst_AccessPasswordDialogs)
#include "tst_AccessPasswordDialogs.moc"
