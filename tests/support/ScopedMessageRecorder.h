#pragma once

#include "platform/MessageBoxes.h"

#include <memory>

// Installs a RecordingMessageBoxes for the lifetime of the object; the default recorder comes
// back after.
class ScopedMessageRecorder final
{
public:
    ScopedMessageRecorder()
    {
        auto boxes = std::make_unique<RecordingMessageBoxes>();
        m_boxes = boxes.get();
        MessageBoxes::setInstance(std::move(boxes));
    }
    ~ScopedMessageRecorder() { MessageBoxes::setInstance(nullptr); }
    ScopedMessageRecorder(const ScopedMessageRecorder&) = delete;
    ScopedMessageRecorder& operator=(const ScopedMessageRecorder&) = delete;

    RecordingMessageBoxes* operator->() { return m_boxes; }
    RecordingMessageBoxes& boxes() { return *m_boxes; }

private:
    RecordingMessageBoxes* m_boxes;
};
