/*
 * Refills the day list first, so the redraw shows current rows.
 */
#include "main/ui/TaskViews.h"

#include "platform/DateSerial.h"
#include "store/TaskStore.h"

void TaskViews::storeChanged() const
{
    tasks.readFromStore(DateSerial::fromDate(selectedDate()));
    changed();
}
