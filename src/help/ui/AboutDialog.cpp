/*
 * Builds the contact box in its constructor and keeps its two clocks at the current time. A timer
 * calls refreshClocks once a minute, and showEvent calls it again so that the box opens with the
 * right time before it fades in. The box does not run the version check itself: a click on the
 * link is passed on as the signal versionCheckRequested, and its receiver decides what happens.
 */
#include "help/ui/AboutDialog.h"

#include "help/VersionCheck.h"
#include "platform/Clock.h"
#include "platform/ProgramFolder.h"
#include "widgets/AnalogueClock.h"
#include "widgets/DialogButton.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent), m_clockTimer(new QTimer(this))
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("How to contact us"));
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("Orvenda"), this);
    title->setObjectName(QStringLiteral("lblTitle"));
    QFont big(QStringLiteral("Times New Roman"));
    big.setPixelSize(32);
    big.setBold(true);
    title->setFont(big);
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);
    auto* version =
        new QLabel(QStringLiteral("Version ") + QLatin1String(VersionCheck::ProgramVersion), this);
    version->setObjectName(QStringLiteral("lblVersion"));
    version->setAlignment(Qt::AlignCenter);
    layout->addWidget(version);

    auto* clocks = new QHBoxLayout;
    clocks->addStretch(1);
    // The loop variable is a reference to the pointer, so the new clock is stored in m_clocks,
    // where refreshClocks finds it.
    for (AnalogueClock*& face : m_clocks) {
        face = new AnalogueClock(this);
        face->setFixedSize(72, 72);
        clocks->addWidget(face);
    }
    clocks->addStretch(1);
    layout->addLayout(clocks);

    // The programs and the data live apart: both folders are shown.
    lblFolder = new QLabel(QStringLiteral("Program: ") + ProgramFolder::programsFolder() +
                               QStringLiteral("\nData: ") + ProgramFolder::path(),
                           this);
    lblFolder->setObjectName(QStringLiteral("lblFolder"));
    lblFolder->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(lblFolder);

    // The target "check" is just a marker: the label does not open links by itself but reports the
    // click through linkActivated.
    auto* link = new QLabel(QStringLiteral("<a href=\"check\">www.quillmere.com</a>"), this);
    link->setObjectName(QStringLiteral("lblLink"));
    link->setAlignment(Qt::AlignCenter);
    connect(link, &QLabel::linkActivated, this, [this] { Q_EMIT versionCheckRequested(); });
    layout->addWidget(link);
    auto* latest = new QLabel(
        QStringLiteral("Do you have the latest version?  Click the link to find out."), this);
    latest->setAlignment(Qt::AlignCenter);
    layout->addWidget(latest);
    auto* maker =
        new QLabel(QStringLiteral("Quillmere Corporation\n100 Main Street\nAnytown"), this);
    maker->setObjectName(QStringLiteral("lblMaker"));
    maker->setAlignment(Qt::AlignCenter);
    layout->addWidget(maker);

    auto* close = makeDialogButton(QStringLiteral("Close"), QStringLiteral("btClose"));
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(close, 0, Qt::AlignHCenter);

    // The minute counts from the construction, not from the full minute, so the hands can be
    // almost a minute late while the box stays open.
    m_clockTimer->setInterval(60000);
    connect(m_clockTimer, &QTimer::timeout, this, &AboutDialog::refreshClocks);
    m_clockTimer->start();
    // This has to come after the loop that creates the clocks, because refreshClocks uses both
    // pointers unchecked.
    refreshClocks();
}

void AboutDialog::refreshClocks()
{
    // The clocks show the time of the clock seam.
    const QTime now = Clock::now().time();
    for (AnalogueClock* face : m_clocks)
        face->setTime(now);
}

void AboutDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    refreshClocks();
    // The box fades in.
    auto* fade = new QGraphicsOpacityEffect(this);
    // The widget takes ownership of the effect, and setting another one, or null, deletes it.
    setGraphicsEffect(fade);
    auto* animation = new QPropertyAnimation(fade, "opacity", this);
    animation->setDuration(250);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    // Once the fade is over the effect is taken off, so the box is painted directly again; the
    // animation deletes itself when it stops.
    connect(animation, &QPropertyAnimation::finished, this, [this] { setGraphicsEffect(nullptr); });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}
