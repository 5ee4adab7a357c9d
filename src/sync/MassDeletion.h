#pragma once

// What a sync does that would delete many tasks on one side at once (more than two and more
// than a tenth of them), or any task here when the calendar was made anew on the server.
enum class MassDeletion
{
    Ask,    // stop before changing anything; the summary says why (the default)
    Delete, // delete them
    Keep    // keep them: those deleted on the server are sent to it again, those deleted here
            // are taken back from it (nothing is deleted on either side)
};
