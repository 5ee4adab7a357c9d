#pragma once

#include <QtGlobal>

// Asks the kernel to back a large, freshly allocated buffer with huge pages before it is
// filled. A fresh process filling a buffer of many megabytes otherwise takes a page fault for
// every 4 KiB of it, which costs more than the copy itself. A hint only: nothing changes
// where the system does not offer it.
void AdviseHugePages(void* data, qint64 size);
