#pragma once

#include <QString>

// Where the programs find their files. Three places:
// - the data folder, which holds every data file of the user: $ORVENDA_HOME when set, else
//   $XDG_DATA_HOME/orvenda (~/.local/share/orvenda);
// - the programs' folder, the folder of the running executable, which holds the companion
//   programs (countdown, snipdrop);
// - the shared folder, ../share/orvenda from the programs' folder, which holds what the install
//   ships read-only (help pages, the default alarm sound, the countdown's fanfare). The build
//   folder has the same layout, so a run from it and the tests find them too.
namespace ProgramFolder {

// The data folder.
QString path();
// JoinPath(path(), name).
QString filePath(const QString& name);
// The platform's file name of a program beside the running one ("countdown", "snipdrop").
QString programPath(const QString& baseName);
// The folder of the running executable.
QString programsFolder();
// Test seam: use `folder` as the programs' folder; an empty string restores the real one.
void setProgramsFolder(const QString& folder);
// The shared folder, and a file or folder in it ("help", "alarm.wav").
QString sharedFolder();
QString sharedFilePath(const QString& name);
// Test seam: use `folder` as the shared folder; an empty string restores the installed one.
void setSharedFolder(const QString& folder);

// Makes the data folder ready before the organiser's first look into it: a missing folder is
// made (mode 0700, as the desktop's data folders are) and, while it is new or empty, given
// empty starter task files. Nothing that is already there is changed. Returns a message for
// the user when the folder cannot be used (a file in its place, not writable, a read-only
// file system); empty when all is well.
QString prepare();

} // namespace ProgramFolder
