#pragma once

#include <QByteArray>
#include <QDialog>
#include <QUrl>

#include <optional>

class QLabel;
class QListWidget;
class QNetworkAccessManager;
class QPushButton;
class QStatusBar;
class QTextBrowser;
class QWidget;

// "Version Check": fetches the latest version number and the release notes from the version
// service and says whether this program is up to date.
class VersionCheckDialog final : public QDialog
{
    Q_OBJECT
public:
    // A download that has not finished after this long is given up.
    static constexpr int TimeoutMs = 20000;

    // base: the version service's address (the setting "Version/Server").
    explicit VersionCheckDialog(const QString& base, QWidget* parent = nullptr);

    // "Check version now".
    void checkVersionNow();
    QString statusText() const;

private:
    void CheckTheVersion();
    // The body of a document, or nothing after a failure (the status bar tells it).
    std::optional<QByteArray> download(const QUrl& url);
    void gotoUpdatePage();

    QString m_base;
    QNetworkAccessManager* m_network = nullptr;
    QLabel* lblTitle = nullptr;
    QWidget* pnlIntro = nullptr;
    QTextBrowser* reNotes = nullptr;
    QListWidget* lbVersion = nullptr;
    QPushButton* btCheck = nullptr;
    QPushButton* btUpdate = nullptr;
    QPushButton* btClose = nullptr;
    QStatusBar* StatusBar1 = nullptr;
};
