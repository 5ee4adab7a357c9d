/*
 * Holds the message-box backend in force, a recorder until another is set. The box functions at
 * the end fill in a title and a kind or question and pass them to whatever instance() returns; the
 * error and warning boxes play a system sound first. The recorder shows nothing: it logs each
 * call, then answers from the front of the matching queue or, when that is empty, with a fallback.
 */
#include "platform/MessageBoxes.h"

#include "platform/Sound.h"

namespace {
std::unique_ptr<MessageBoxes>& current()
{
    static std::unique_ptr<MessageBoxes> boxes = std::make_unique<RecordingMessageBoxes>();
    return boxes;
}

QString kindName(MessageBoxes::Kind kind)
{
    switch (kind) {
    case MessageBoxes::Kind::Error:
        return QStringLiteral("Error");
    case MessageBoxes::Kind::Warning:
        return QStringLiteral("Warning");
    case MessageBoxes::Kind::Information:
        break;
    }
    return QStringLiteral("Information");
}
} // namespace

MessageBoxes& MessageBoxes::instance()
{
    return *current();
}

void MessageBoxes::setInstance(std::unique_ptr<MessageBoxes> boxes)
{
    // Null becomes a new recorder, so instance() can dereference without a check. The old backend
    // is destroyed here, and references to it taken earlier dangle.
    current() = boxes ? std::move(boxes) : std::make_unique<RecordingMessageBoxes>();
}

void RecordingMessageBoxes::show(Kind kind, const QString&, const QString& text)
{
    m_log.append(kindName(kind) + QStringLiteral(": ") + text);
}

MessageBoxes::Answer RecordingMessageBoxes::ask(const Question& question)
{
    m_log.append(QStringLiteral("Question: ") + question.title + QStringLiteral(" | ") +
                 question.text);
    // Queued answers go out in the order they were set and are not checked against
    // question.buttons.
    if (!m_answers.isEmpty())
        return m_answers.takeFirst();
    return question.defaultButton;
}

std::optional<int> RecordingMessageBoxes::choose(const Choice& choice)
{
    m_log.append(QStringLiteral("Choice: ") + choice.title + QStringLiteral(" | ") + choice.text);
    if (!m_choices.isEmpty())
        return m_choices.takeFirst();
    return choice.defaultOption;
}

std::optional<QString> RecordingMessageBoxes::input(const QString& title, const QString& prompt,
                                                    const QString&, bool)
{
    m_log.append(QStringLiteral("Input: ") + title + QStringLiteral(" | ") + prompt);
    if (!m_inputs.isEmpty())
        return m_inputs.takeFirst();
    // Unlike ask and choose, an empty queue reads as a cancel here; the preset value is ignored.
    return std::nullopt;
}

QStringList RecordingMessageBoxes::texts() const
{
    QStringList out;
    // Cuts at the first ": ", which ends the kind, so "Error: a: b" gives "a: b".
    for (const QString& entry : m_log)
        out.append(entry.mid(entry.indexOf(QStringLiteral(": ")) + 2));
    return out;
}

void ErrorBox(const QString& text)
{
    Sound::instance().playSystemSound(Sound::SystemSound::Exclamation);
    MessageBoxes::instance().show(MessageBoxes::Kind::Error, QStringLiteral("Error"), text);
}

void WarningBox(const QString& text)
{
    Sound::instance().playSystemSound(Sound::SystemSound::CriticalStop);
    MessageBoxes::instance().show(MessageBoxes::Kind::Warning, QStringLiteral("Warning"), text);
}

void InfoBox(const QString& text)
{
    MessageBoxes::instance().show(MessageBoxes::Kind::Information, QStringLiteral("Information"),
                                  text);
}

bool YesNoBox(const QString& title, const QString& text, MessageBoxes::Icon icon, bool defaultYes)
{
    MessageBoxes::Question q;
    q.title = title;
    q.text = text;
    q.icon = icon;
    q.defaultButton = defaultYes ? MessageBoxes::Answer::Yes : MessageBoxes::Answer::No;
    // The buttons stay at their default of Yes and No; an answer other than Yes counts as no.
    return MessageBoxes::instance().ask(q) == MessageBoxes::Answer::Yes;
}
