#pragma once

#include <QWidget>

class QTextBrowser;

// The program's help: one window that shows the HTML page of a topic and follows the links
// between the pages; links to the web go to the desktop's browser.
class HelpWindow final : public QWidget
{
    Q_OBJECT
public:
    explicit HelpWindow(QWidget* parent = nullptr);

    // Shows the page of the topic; false (and nothing shown) when the page is missing.
    bool showTopic(int topic);
    QString pageTitle() const;

private:
    QTextBrowser* m_browser = nullptr;
};
