/*
 * Shows the local help pages in a text browser inside a window of its own. showTopic asks
 * HelpPages for the file, loads it and brings the window to the front; links between pages are
 * followed by the browser itself.
 */
#include "help/ui/HelpWindow.h"

#include "help/HelpPages.h"
#include "platform/Shell.h"

#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

// Qt::Window makes this a separate window even when it has a parent.
HelpWindow::HelpWindow(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(QStringLiteral("Orvenda Help"));
    resize(640, 560);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_browser = new QTextBrowser(this);
    m_browser->setObjectName(QStringLiteral("helpBrowser"));
    m_browser->setOpenLinks(true);
    m_browser->setOpenExternalLinks(false);
    m_browser->setSearchPaths({HelpPages::folder()});
    // Only the local pages open here; anything else is the browser's.
    connect(m_browser, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
        if (!url.isRelative() && !url.isLocalFile()) {
            m_browser->backward();
            Shell::instance().open(url.toString(QUrl::FullyEncoded));
        }
    });
    layout->addWidget(m_browser);
}

bool HelpWindow::showTopic(int topic)
{
    const QString page = HelpPages::pagePath(topic);
    if (page.isEmpty())
        return false;
    m_browser->setSource(QUrl::fromLocalFile(page));
    // The title comes from the loaded document, so it is read after setSource.
    setWindowTitle(QStringLiteral("Orvenda Help - ") + pageTitle());
    show();
    // A window that is already open behind others comes forward.
    raise();
    activateWindow();
    return true;
}

QString HelpWindow::pageTitle() const
{
    return m_browser->documentTitle();
}
