#pragma once

#include <QDialog>

class AnalogueClock;
class QLabel;
class QTimer;

// "How to contact us": the program's name and version, the program folder, two clocks showing
// the time, and the maker's address; the web link runs the version check.
class AboutDialog final : public QDialog
{
    Q_OBJECT
public:
    explicit AboutDialog(QWidget* parent = nullptr);

Q_SIGNALS:
    void versionCheckRequested();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refreshClocks();

    QLabel* lblFolder = nullptr;
    AnalogueClock* m_clocks[2] = {nullptr, nullptr};
    QTimer* m_clockTimer = nullptr;
};
