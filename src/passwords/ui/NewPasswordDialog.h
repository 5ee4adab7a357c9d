#pragma once

#include <QDialog>

#include <functional>

class PasswordField;
class QLabel;

// Changes the access password in up to three steps: the original password (when one is
// set), the new one, and the new one again; a blank new password removes it. On OK the
// caller reads newValue() (the hash to store, empty when the password was removed) and
// hint() (unchanged when the password was removed).
class NewPasswordDialog final : public QDialog
{
    Q_OBJECT
public:
    NewPasswordDialog(const QString& storedValue, const QString& hint, QWidget* parent = nullptr);

    const QString& newValue() const { return m_newValue; }
    const QString& hint() const { return m_hint; }
    // Makes what is kept beside a new password (the password list's key locked under it);
    // newLock() holds its result, empty when the password was removed.
    void setLockMaker(std::function<QString(const QString& password)> maker)
    {
        m_lockMaker = std::move(maker);
    }
    const QString& newLock() const { return m_newLock; }
    int step() const { return m_step; }

private:
    void onOk();
    void toNewPassword();

    QLabel* lblPrompt = nullptr;
    QLabel* lblBlank = nullptr;
    PasswordField* edPassword = nullptr;
    QString m_storedValue;
    QString m_hint;
    QString m_newValue;
    QString m_newLock;
    std::function<QString(const QString&)> m_lockMaker;
    QString m_first;
    int m_step = 2;
};
