#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

// "Edit Abbreviation": one code and the text that replaces it. The caller sets both before
// showing the dialog and reads them back after OK.
class AbbreviationEditDialog final : public QDialog
{
    Q_OBJECT
public:
    explicit AbbreviationEditDialog(QWidget* parent = nullptr);

    QString code() const;
    void setCode(const QString& code);
    QString text() const;
    void setText(const QString& text);

Q_SIGNALS:
    // "&Help" was pressed; whoever shows the program's help connects to it.
    void helpRequested();

private:
    QLineEdit* m_codeEdit = nullptr;
    QLineEdit* m_textEdit = nullptr;
    QPushButton* m_okButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QPushButton* m_helpButton = nullptr;
};
