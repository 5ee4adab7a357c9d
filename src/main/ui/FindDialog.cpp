/*
 * Builds a modeless search dialog that does no searching itself: it hands the text and the options
 * to whoever listens to its signals. The widgets hold the only copy of the settings, so the
 * getters and setters go straight to them. Asking for the next match leaves the dialog open, and
 * each request carries the values as they stand at that moment.
 */
#include "main/ui/FindDialog.h"
#include "widgets/DialogButton.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

FindDialog::FindDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FindDialog1"));
    setWindowTitle(QStringLiteral("Find"));
    setModal(false);

    m_findEdit = new QLineEdit;
    m_findEdit->setObjectName(QStringLiteral("edFind"));
    m_findEdit->setMinimumWidth(fontMetrics().averageCharWidth() * 32);
    auto* lblFind = new QLabel(QStringLiteral("Fi&nd what:"));
    lblFind->setBuddy(m_findEdit);
    // Fires for setFindText as well as for typing, so the button also follows text set by the
    // program.
    connect(m_findEdit, &QLineEdit::textChanged, this, &FindDialog::updateButtons);

    m_wholeWordBox = new QCheckBox(QStringLiteral("Match &whole word only"));
    m_wholeWordBox->setObjectName(QStringLiteral("cbWholeWord"));
    m_matchCaseBox = new QCheckBox(QStringLiteral("Match &case"));
    m_matchCaseBox->setObjectName(QStringLiteral("cbMatchCase"));

    auto* gbDirection = new QGroupBox(QStringLiteral("Direction"));
    gbDirection->setObjectName(QStringLiteral("gbDirection"));
    m_upOption = new QRadioButton(QStringLiteral("&Up"));
    m_upOption->setObjectName(QStringLiteral("rbUp"));
    m_downOption = new QRadioButton(QStringLiteral("&Down"));
    m_downOption->setObjectName(QStringLiteral("rbDown"));
    m_downOption->setChecked(true);
    auto* direction = new QHBoxLayout(gbDirection);
    direction->addWidget(m_upOption);
    direction->addWidget(m_downOption);

    m_findNextButton = new QPushButton(QStringLiteral("&Find Next"));
    m_findNextButton->setObjectName(QStringLiteral("btFindNext"));
    // Enter in the text field presses this button, but not while it is disabled.
    m_findNextButton->setDefault(true);
    m_cancelButton = makeDialogButton(QStringLiteral("Cancel"), QStringLiteral("btCancel"));
    connect(m_findNextButton, &QPushButton::clicked, this, &FindDialog::requestFindNext);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    // Cancel, Escape and the window's close button all end in finished, so closed is emitted for
    // each of them.
    connect(this, &QDialog::finished, this, [this] { Q_EMIT closed(); });

    auto* options = new QVBoxLayout;
    // Pushes the two boxes down, level with the Direction group, which is aligned to the bottom of
    // the same row.
    options->addStretch(1);
    options->addWidget(m_wholeWordBox);
    options->addWidget(m_matchCaseBox);

    auto* fields = new QGridLayout;
    fields->addWidget(lblFind, 0, 0);
    fields->addWidget(m_findEdit, 0, 1, 1, 2);
    fields->addLayout(options, 1, 0, 1, 2);
    fields->addWidget(gbDirection, 1, 2, Qt::AlignRight | Qt::AlignBottom);
    fields->setColumnStretch(1, 1);
    fields->setVerticalSpacing(10);

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(m_findNextButton);
    buttons->addWidget(m_cancelButton);
    buttons->addStretch(1);

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(fields, 1);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    // Keeps the dialog at its size hint, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The field starts empty and has sent no textChanged yet, so the button is disabled here.
    updateButtons();
}

QString FindDialog::findText() const
{
    return m_findEdit->text();
}

void FindDialog::setFindText(const QString& text)
{
    m_findEdit->setText(text);
}

bool FindDialog::wholeWord() const
{
    return m_wholeWordBox->isChecked();
}

void FindDialog::setWholeWord(bool on)
{
    m_wholeWordBox->setChecked(on);
}

bool FindDialog::matchCase() const
{
    return m_matchCaseBox->isChecked();
}

void FindDialog::setMatchCase(bool on)
{
    m_matchCaseBox->setChecked(on);
}

bool FindDialog::down() const
{
    return m_downOption->isChecked();
}

// Checks the wanted button instead of clearing the other: Qt ignores setChecked(false) on the
// checked button of an exclusive pair.
void FindDialog::setDown(bool on)
{
    (on ? m_downOption : m_upOption)->setChecked(true);
}

void FindDialog::requestFindNext()
{
    // Enter in an empty field reaches here only through a direct call.
    if (m_findEdit->text().isEmpty())
        return;
    Q_EMIT findNext(m_findEdit->text(), wholeWord(), matchCase(), down());
}

void FindDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, such as a restore after minimising; the
    // cursor and selection then stay as the user left them.
    if (event->spontaneous())
        return;
    m_findEdit->setFocus();
    // With the old text selected, typing replaces it. A receiver of shown that calls setFindText
    // clears this selection.
    m_findEdit->selectAll();
    Q_EMIT shown();
}

void FindDialog::updateButtons()
{
    // Nothing to look for: an empty text would match every task.
    m_findNextButton->setEnabled(!m_findEdit->text().isEmpty());
}
