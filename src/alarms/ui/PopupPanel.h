#pragma once

#include <QColor>
#include <QStringList>
#include <QWidget>

class QLabel;
class QListWidget;

// pnlPop: the popup summary of a day over the task area: the long date and how far it is from
// today, then the list of the day's holiday and tasks.
class PopupPanel final : public QWidget
{
    Q_OBJECT
public:
    explicit PopupPanel(QWidget* parent = nullptr);

    // Fills the panel. With holiday names the list takes the holiday colours and starts with
    // the names and an empty line.
    void fill(const QString& date, const QString& when, const QString& holidays,
              const QStringList& lines, const QColor& holidayBackground, const QColor& holidayText);
    QStringList lines() const;
    QListWidget* list() const { return m_list; }

private:
    QLabel* m_dateLabel = nullptr;
    QLabel* m_whenLabel = nullptr;
    QListWidget* m_list = nullptr;
};
