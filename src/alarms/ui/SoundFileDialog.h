#pragma once

#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class ShadowLabel;

// "Get sound file": the sound of a daily alarm or of the options' alarm. The caller sets the
// file name (and may change the explanation), shows the dialog and on OK reads fileName().
// A blank name is accepted (the default alarm sound); a name whose file does not exist is not.
class SoundFileDialog final : public QDialog
{
    Q_OBJECT
public:
    using Player = std::function<void(const QString& file, bool play, bool repeat)>;
    static constexpr int MaxName = 120;

    explicit SoundFileDialog(QWidget* parent = nullptr);
    ~SoundFileDialog() override;

    void setFileName(const QString& name);
    QString fileName() const;
    void setExplanation(const QString& text);
    void setTitleStyle(int shadowDepth, const QColor& colour);
    // playAlarmSound of the options; "&Test" plays through it and "Sto&p" stops it.
    void setPlayer(Player player) { m_player = std::move(player); }

    void accept() override;

private:
    void search();
    void test();
    void stopSound();

    ShadowLabel* m_titleLabel = nullptr;
    QLineEdit* m_fileEdit = nullptr;
    QLabel* m_explanationLabel = nullptr;
    Player m_player;
    bool m_playing = false;
};
