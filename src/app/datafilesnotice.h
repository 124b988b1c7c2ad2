#pragma once

#include <store/datafiles.h>

// Opens the data files at start-up (OpenDataFiles) and answers what the
// user is to be told about them: a folder that cannot be read, files that
// could not be opened (with how a first telephone book comes about), files
// shown but read-only. Empty when every file opened for writing.
QString OpenDataFilesNotice(const QDir &dataDirectory, DataFiles &files);
