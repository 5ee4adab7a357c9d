#include "platform/LargeBuffer.h"

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#endif

void AdviseHugePages(void* data, qint64 size)
{
#if defined(Q_OS_LINUX) && defined(MADV_HUGEPAGE)
    // Only whole huge pages inside the buffer can be backed by them; below two of them the
    // hint gains nothing.
    constexpr quintptr Huge = quintptr(2) << 20;
    if (size < qint64(2 * Huge))
        return;
    const quintptr begin = reinterpret_cast<quintptr>(data);
    const quintptr first = (begin + Huge - 1) & ~(Huge - 1);
    const quintptr last = (begin + quintptr(size)) & ~(Huge - 1);
    if (last > first)
        madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#else
    Q_UNUSED(data);
    Q_UNUSED(size);
#endif
}
