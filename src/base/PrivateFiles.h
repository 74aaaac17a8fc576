#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace vrn {

// The files the program keeps hold customers' birth and ID-card numbers and the users' password
// hashes, so they belong to the account that runs the program alone: files 0600, folders 0700.
// Several accounts that share the data share a database server instead.

// Sets the process's file-creation mask so that every file and folder created from now on is
// the account's own. Each program calls it first thing.
void makeFilesPrivate();

// The folder whose files SafeFile makes private explicitly (the program directory); files
// written elsewhere (exports the user saves in a folder of their choice) are left to the mask
// and to what that folder implies.
void setPrivateFolder(const QString& folder);
bool isInPrivateFolder(const QString& path);

// Removes group and other access from one path that a library created; a missing path, one the
// account does not own or a symbolic link is left alone. True when the mode changed.
bool makePrivate(const QString& path);

// Removes group and other access from programDir and everything below it that the account
// owns. Programs (files with an execute bit) keep their modes, and so does the folder itself
// when it holds the running program (programFile), which other accounts may still start.
// Returns the paths whose modes changed.
QStringList tightenProgramDir(const QString& programDir, const QString& programFile);

// The Error.log entry that says what tightenProgramDir changed.
QString tightenedNote(const QStringList& changed, const QDateTime& now);

} // namespace vrn
