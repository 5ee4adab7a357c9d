#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

// Every message box and input box of the program goes through this seam, so that tests can
// record the texts and answer from a script.
class MessageBoxes
{
public:
    enum class Kind
    {
        Error,
        Warning,
        Information
    };
    enum class Icon
    {
        None,
        Information,
        Warning,
        Error,
        Question
    };
    enum class Answer
    {
        Ok,
        Cancel,
        Yes,
        No
    };

    struct Question
    {
        QString title;
        QString text;
        Icon icon = Icon::Question;
        QList<Answer> buttons{Answer::Yes, Answer::No};
        Answer defaultButton = Answer::No;
    };

    // A question answered by one of several named buttons, or cancelled (Escape, the close
    // button, the Cancel button the box adds after them).
    struct Choice
    {
        QString title;
        QString text;
        Icon icon = Icon::Question;
        QStringList options;
        int defaultOption = 0;
    };

    virtual ~MessageBoxes() = default;
    virtual void show(Kind kind, const QString& title, const QString& text) = 0;
    virtual Answer ask(const Question& question) = 0;
    // The index of the option chosen; nothing when the question was cancelled.
    virtual std::optional<int> choose(const Choice& choice) = 0;
    // The entered text, or nothing when the user cancelled.
    virtual std::optional<QString> input(const QString& title, const QString& prompt,
                                         const QString& value, bool secret) = 0;

    static MessageBoxes& instance();
    // Replaces the backend; nullptr restores the default recorder.
    static void setInstance(std::unique_ptr<MessageBoxes> boxes);
};

// The backend of tests and of programs without a screen: logs every box and answers from a
// queue, or with the box's default when the queue is empty.
class RecordingMessageBoxes final : public MessageBoxes
{
public:
    void show(Kind kind, const QString& title, const QString& text) override;
    Answer ask(const Question& question) override;
    std::optional<int> choose(const Choice& choice) override;
    std::optional<QString> input(const QString& title, const QString& prompt, const QString& value,
                                 bool secret) override;

    void setNextAnswer(Answer answer) { m_answers.append(answer); }
    // The next choice's answer: an option's index, or nothing for a cancel.
    void setNextChoice(std::optional<int> option) { m_choices.append(option); }
    void setNextInput(std::optional<QString> text) { m_inputs.append(std::move(text)); }
    // One entry per box: "Error: text", "Warning: text", "Information: text",
    // "Question: title | text", "Choice: title | text", "Input: title | prompt".
    const QStringList& log() const { return m_log; }
    QStringList texts() const;
    void clear() { m_log.clear(); }

private:
    QStringList m_log;
    QList<Answer> m_answers;
    QList<std::optional<int>> m_choices;
    QList<std::optional<QString>> m_inputs;
};

// A modal error box after the system's exclamation sound.
void ErrorBox(const QString& text);
// A modal warning box after the system's critical-stop sound.
void WarningBox(const QString& text);
// A modal information box without a sound.
void InfoBox(const QString& text);
// A Yes/No question; true when the answer is Yes.
bool YesNoBox(const QString& title, const QString& text,
              MessageBoxes::Icon icon = MessageBoxes::Icon::Question, bool defaultYes = false);
