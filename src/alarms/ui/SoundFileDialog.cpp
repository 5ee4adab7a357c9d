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
    lblTitle = new ShadowLabel(this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    lblTitle->setText(QStringLiteral("Sound file - wav or mp3"));
    QFont title(QStringLiteral("Times New Roman"));
    title.setPixelSize(24);
    lblTitle->setFont(title);
    layout->addWidget(lblTitle, 0, 0, 1, 3);

    auto* label = new QLabel(QStringLiteral("S&ound file"), this);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setMaxLength(MaxName);
    Edit1->setMinimumWidth(360);
    label->setBuddy(Edit1);
    layout->addWidget(label, 1, 0);
    layout->addWidget(Edit1, 1, 1);
    auto* btSearch = makeDialogButton(QStringLiteral("&Search"), QStringLiteral("btSearch"));
    layout->addWidget(btSearch, 1, 2);

    Label2 = new QLabel(
        QStringLiteral(
            "The daily alarms can play a WAV file or sound file such as an MP3 or WMA song.  "
            "Leave the field blank for the default alarm setting.  Each alarm can have a "
            "unique sound associated with it."),
        this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setWordWrap(true);
    layout->addWidget(Label2, 2, 0, 1, 3);

    auto* buttons = new QHBoxLayout;
    auto* btTest = makeDialogButton(QStringLiteral("&Test"), QStringLiteral("btTest"));
    auto* btStop = makeDialogButton(QStringLiteral("Sto&p"), QStringLiteral("btStop"));
    auto* btClear = makeDialogButton(QStringLiteral("Clear"), QStringLiteral("btClear"));
    auto* btOK = new QPushButton(QStringLiteral("OK"), this);
    btOK->setObjectName(QStringLiteral("btOK"));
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
    connect(btClear, &QPushButton::clicked, Edit1, &QLineEdit::clear);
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
    Edit1->setText(name.left(MaxName));
}

QString SoundFileDialog::fileName() const
{
    return Edit1->text();
}

void SoundFileDialog::setExplanation(const QString& text)
{
    Label2->setText(text);
}

void SoundFileDialog::setTitleStyle(int shadowDepth, const QColor& colour)
{
    lblTitle->setShadowDepth(shadowDepth);
    lblTitle->setTextColor(colour);
}

void SoundFileDialog::search()
{
    // The chooser and the error box below are shown over this dialog and stay above it: the
    // dialog keeps being topmost (changing that while it is shown would end it).
    const QFileInfo current(Edit1->text());
    const std::optional<QString> chosen = Pickers::instance().openFileName(
        this, QStringLiteral("Sound file"), current.absolutePath(),
        QStringLiteral("Song files (*.wma *.mp3 *.mp2 *.cda *.ogg *.flac);;Wav files (*.wav);;"
                       "All files (*)"));
    if (chosen)
        Edit1->setText(chosen->left(MaxName));
}

void SoundFileDialog::test()
{
    const QString name = Edit1->text();
    if (IsBlank(name) || !QFileInfo(name).isFile() || !m_player)
        return;
    m_player(name, true, false);
    m_playing = true;
}

void SoundFileDialog::stopSound()
{
    if (m_player)
        m_player(QString(), false, false);
    m_playing = false;
}

void SoundFileDialog::accept()
{
    const QString name = Edit1->text();
    if (!IsBlank(name) && !QFileInfo(name).isFile()) {
        ErrorBox(QStringLiteral("The sound file - \"") + name +
                 QStringLiteral("\" does not exist.  Correct the entry."));
        Edit1->setFocus();
        return;
    }
    QDialog::accept();
}
