#ifndef STANDIN_MAYA_REGULAR_FILE_H
#define STANDIN_MAYA_REGULAR_FILE_H

#include <string>

// Opens Path for reading when it names a regular file. It is opened without
// blocking (a FIFO would wait for a writer, a device might never end) and
// checked before anything is read; the descriptor then blocks as usual.
// Gives the descriptor, with the file's size in Size when asked, or -1 with
// the reason in Error (the system's, or "not a regular file").
int OpenRegularFile(const std::string &Path, std::string &Error, long long *Size = nullptr);

#endif
