/*
 * Lets the user type, browse for, test and clear a sound file name, and accepts only a blank name
 * or an existing file. The line edit is the single holder of the name: setFileName and search
 * write it, while test, accept and fileName read it. Sound goes through the m_player callback, and
 * m_playing records that a test was started, so the destructor knows to send a stop.
 */
#include "alarms/ui/SoundFileDialog.h"

#include "platform/MessageBoxes.h"
#include "platform/ui/Pickers.h"
#include "store/Utility.h"
#include "widgets/DialogButton.h"
#include "widgets/ShadowLabel.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

SoundFileDialog::SoundFileDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmGetMp3"));
    setWindowTitle(QStringLiteral("Get sound file"));
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    auto* layout = new QGridLayout(this);
    m_titleLabel = new ShadowLabel(this);
    m_titleLabel->setObjectName(QStringLiteral("lblTitle"));
    m_titleLabel->setText(QStringLiteral("Sound file - wav or mp3"));
    QFont title(QStringLiteral("Times New Roman"));
    title.setPixelSize(24);
    m_titleLabel->setFont(title);
    layout->addWidget(m_titleLabel, 0, 0, 1, 3);

    auto* label = new QLabel(QStringLiteral("S&ound file"), this);
    m_fileEdit = new QLineEdit(this);
    m_fileEdit->setObjectName(QStringLiteral("Edit1"));
    // The edit enforces the limit for typed text; setFileName and search also cut the names they
    // put in.
    m_fileEdit->setMaxLength(MaxName);
    m_fileEdit->setMinimumWidth(360);
    // The buddy makes the label's mnemonic, Alt+O, move the focus to the edit.
    label->setBuddy(m_fileEdit);
    layout->addWidget(label, 1, 0);
    layout->addWidget(m_fileEdit, 1, 1);
    auto* btSearch = makeDialogButton(QStringLiteral("&Search"), QStringLiteral("btSearch"));
    layout->addWidget(btSearch, 1, 2);

    m_explanationLabel = new QLabel(
        QStringLiteral(
            "The daily alarms can play a WAV file or sound file such as an MP3 or WMA song.  "
            "Leave the field blank for the default alarm setting.  Each alarm can have a "
            "unique sound associated with it."),
        this);
    m_explanationLabel->setObjectName(QStringLiteral("Label2"));
    m_explanationLabel->setWordWrap(true);
    layout->addWidget(m_explanationLabel, 2, 0, 1, 3);

    auto* buttons = new QHBoxLayout;
    auto* btTest = makeDialogButton(QStringLiteral("&Test"), QStringLiteral("btTest"));
    auto* btStop = makeDialogButton(QStringLiteral("Sto&p"), QStringLiteral("btStop"));
    auto* btClear = makeDialogButton(QStringLiteral("Clear"), QStringLiteral("btClear"));
    auto* btOK = new QPushButton(QStringLiteral("OK"), this);
    btOK->setObjectName(QStringLiteral("btOK"));
    // Enter in the edit triggers OK and therefore the file check in accept.
    btOK->setDefault(true);
    auto* btCancel = makeDialogButton(QStringLiteral("Cancel"), QStringLiteral("btCancel"));
    buttons->addWidget(btTest);
    buttons->addWidget(btStop);
    buttons->addWidget(btClear);
    buttons->addStretch(1);
    buttons->addWidget(btOK);
    buttons->addWidget(btCancel);
    layout->addLayout(buttons, 3, 0, 1, 3);

    connect(btSearch, &QPushButton::clicked, this, &SoundFileDialog::search);
    connect(btTest, &QPushButton::clicked, this, &SoundFileDialog::test);
    connect(btStop, &QPushButton::clicked, this, &SoundFileDialog::stopSound);
    // Clearing only empties the field; a test sound that is playing goes on until Stop or the end
    // of the dialog.
    connect(btClear, &QPushButton::clicked, m_fileEdit, &QLineEdit::clear);
    connect(btOK, &QPushButton::clicked, this, &SoundFileDialog::accept);
    connect(btCancel, &QPushButton::clicked, this, &SoundFileDialog::reject);
}

SoundFileDialog::~SoundFileDialog()
{
    // A test sound does not outlive the dialog.
    if (m_playing && m_player)
        m_player(QString(), false, false);
}

void SoundFileDialog::setFileName(const QString& name)
{
    m_fileEdit->setText(name.left(MaxName));
}

QString SoundFileDialog::fileName() const
{
    return m_fileEdit->text();
}

void SoundFileDialog::setExplanation(const QString& text)
{
    m_explanationLabel->setText(text);
}

void SoundFileDialog::setTitleStyle(int shadowDepth, const QColor& colour)
{
    m_titleLabel->setShadowDepth(shadowDepth);
    m_titleLabel->setTextColor(colour);
}

void SoundFileDialog::search()
{
    // The chooser and the error box below are shown over this dialog and stay above it: the
    // dialog keeps being topmost (changing that while it is shown would end it).
    const QFileInfo current(m_fileEdit->text());
    // The chooser starts in the folder of the current entry: "C:/Music/bell.mp3" opens "C:/Music".
    // A relative name is resolved against the working directory.
    const std::optional<QString> chosen = Pickers::instance().openFileName(
        this, QStringLiteral("Sound file"), current.absolutePath(),
        QStringLiteral("Song files (*.wma *.mp3 *.mp2 *.cda *.ogg *.flac);;Wav files (*.wav);;"
                       "All files (*)"));
    // No value means nothing was chosen, and the entry stays as it was.
    if (chosen)
        m_fileEdit->setText(chosen->left(MaxName));
}

void SoundFileDialog::test()
{
    const QString name = m_fileEdit->text();
    // Testing a blank name, a missing file or a folder does nothing and shows no message; the
    // error box is left to accept.
    if (IsBlank(name) || !QFileInfo(name).isFile() || !m_player)
        return;
    m_player(name, true, false);
    // Stays set until stopSound, even if the sound ends by itself, so the destructor may send a
    // stop when nothing is playing.
    m_playing = true;
}

void SoundFileDialog::stopSound()
{
    // An empty name with play false is the stop request. It is sent even when no test was started
    // here.
    if (m_player)
        m_player(QString(), false, false);
    m_playing = false;
}

void SoundFileDialog::accept()
{
    const QString name = m_fileEdit->text();
    // Blank is accepted because it stands for the default alarm sound. isFile() is false for a
    // folder, so a folder path is refused like a missing file.
    if (!IsBlank(name) && !QFileInfo(name).isFile()) {
        ErrorBox(QStringLiteral("The sound file - \"") + name +
                 QStringLiteral("\" does not exist.  Correct the entry."));
        m_fileEdit->setFocus();
        // The dialog stays open with the entry unchanged, so the name can be corrected in place.
        return;
    }
    QDialog::accept();
}
