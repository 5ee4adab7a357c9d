#pragma once

#include <QDialog>

class QCheckBox;

// "Password Options": whether the access password is asked at start-up and before the
// password list opens. OK stores both; Cancel stores nothing.
class PasswordOptionsDialog final : public QDialog
{
    Q_OBJECT
public:
    explicit PasswordOptionsDialog(QWidget* parent = nullptr);

    void accept() override;

private:
    QCheckBox* m_askOnStartupBox = nullptr;
    QCheckBox* m_askForListBox = nullptr;
};
