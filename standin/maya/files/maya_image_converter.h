#ifndef STANDIN_MAYA_IMAGE_CONVERTER_H
#define STANDIN_MAYA_IMAGE_CONVERTER_H

// Maya's image converter, as the host runs it for MEL's system command:
//   imgcvt [-t iff] [-f type] source destination
// converts the image file source into an IFF file (the only type the host
// writes; without -t the destination's name must end in ".iff"). Sources
// are IFF files and the formats MImage reads, told by their contents (-f is
// taken and not needed). The paths are only opened: never interpreted.

#include <string>
#include <vector>

// Converts as the words (after "imgcvt") ask. Gives what the converter
// prints: nothing when it succeeded, else one line saying why it did not
// (a usage fault, a source it cannot read, a destination it cannot write).
std::string RunImageConverter(const std::vector<std::string> &Arguments);

#endif
