#pragma once

#include "output/WebCalendar.h"

#include <QDate>
#include <QDialog>

class QCheckBox;
class QFontComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QWidget;

// "Publish Calendar as Web Page": one month page, or a year's month pages and index pages for
// a range of years, with every option kept in the settings section "WebCal". The caller hands
// in the calendar (store, filter, holidays) and the month of its selected date.
class WebCalendarDialog final : public QDialog
{
    Q_OBJECT
public:
    WebCalendarDialog(WebCalendar& calendar, const QDate& selected, bool mondayFirst,
                      QWidget* parent = nullptr);

    // The title label takes the font of the main window's date heading.
    void setTitleFont(const QFont& font);
    // The options as the controls hold them now.
    WebCalendarOptions currentOptions() const;
    QString outputFile() const;
    // Writes the pages; false when a check failed or the title was cancelled (the dialog
    // stays open then).
    bool PublishIt();

protected:
    void done(int result) override;

private:
    void readOptions();
    void storeOptions() const;
    void updateControls();
    void updateTitle();
    void publishAndLaunch();
    bool writePage(const QString& name, const QByteArray& bytes);
    // Month mode after a year's publish: the box holds that publish's index page; it takes the
    // selected month's own page instead.
    void proposeMonthFile();
    // Whether the pages may be written over a file another publish wrote (asks the user).
    bool mayReplace(const QStringList& files);
    static QString absolute(const QString& name);
    void chooseFile();
    void chooseFolder();
    void chooseColor(int which);

    WebCalendar& m_calendar;
    QDate m_selected;
    bool m_mondayFirst = false;
    QString m_title;
    quint32 m_colors[3] = {0xFFFFD9, 0xE0E0E0, 0xBBBB00};

    QLabel* m_titleLabel = nullptr;
    QTabWidget* m_tabs = nullptr;
    QRadioButton* m_monthOption = nullptr;
    QRadioButton* m_yearOption = nullptr;
    QWidget* m_monthPanel = nullptr;
    QWidget* m_yearPanel = nullptr;
    QWidget* m_yearRangePanel = nullptr;
    QLineEdit* m_fileEdit = nullptr;
    QLineEdit* m_folderEdit = nullptr;
    QSpinBox* m_startYearBox = nullptr;
    QSpinBox* m_endYearBox = nullptr;
    QCheckBox* m_detailsBox = nullptr;
    QCheckBox* m_doneColumnBox = nullptr;
    QCheckBox* m_alarmColumnBox = nullptr;
    QCheckBox* m_categoryColumnBox = nullptr;
    QCheckBox* m_generatedDateBox = nullptr;
    QCheckBox* m_timeBox = nullptr;
    QCheckBox* m_detailsInDayBox = nullptr;
    QWidget* m_truncationGroup = nullptr;
    QRadioButton* m_entireOption = nullptr;
    QRadioButton* m_truncateOption = nullptr;
    QWidget* m_truncatePanel = nullptr;
    QSpinBox* m_truncateLengthBox = nullptr;
    QCheckBox* m_categoryInDayBox = nullptr;
    QFontComboBox* m_fontBox = nullptr;
    QSpinBox* m_fontSizeBox = nullptr;
    QLabel* m_sampleLabel = nullptr;
    QPushButton* m_swatches[6] = {};
    QLineEdit* m_homePageEdit = nullptr;
    QLineEdit* m_homeDescriptionEdit = nullptr;
    QPushButton* m_publishButton = nullptr;
    QPushButton* m_publishAndBrowseButton = nullptr;
    QPushButton* m_closeButton = nullptr;
};
