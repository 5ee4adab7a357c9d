#pragma once

#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

// The "Sync" page of the options: the CalDAV account (server address, user name, password,
// calendar), "Sync every N minutes" and "Sync now". Every field is written at once (the
// password into the desktop's secret store, the others into the settings).
class SyncOptionsPage final : public QWidget
{
    Q_OBJECT

public:
    explicit SyncOptionsPage(QWidget* parent = nullptr);

    // Loads the fields from the settings.
    void load();
    // The line under the fields: the last sync's result or a problem with the fields.
    void setStatus(const QString& text);

Q_SIGNALS:
    void syncNowRequested();
    void intervalChanged();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void saveServer();
    void saveUser();
    void saveCalendar();
    void savePassword();
    void saveInterval();

    QLineEdit* edSyncServer = nullptr;
    QLineEdit* edSyncUser = nullptr;
    QLineEdit* edSyncPassword = nullptr;
    QLineEdit* edSyncCalendar = nullptr;
    QCheckBox* cbSyncEvery = nullptr;
    QSpinBox* edSyncMinutes = nullptr;
    QPushButton* btSyncNow = nullptr;
    QLabel* lblSyncStatus = nullptr;
};
