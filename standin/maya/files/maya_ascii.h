#ifndef STANDIN_MAYA_ASCII_H
#define STANDIN_MAYA_ASCII_H

// The Maya ASCII subset of the stand-in host (see standin/maya/README.md):
// writing the scene as such a file and reading one back. Only the host's own
// sources include this header.

#include "standin/maya/scene/maya_scene.h"

#include <ostream>
#include <string>
#include <unordered_set>

// Writes the scene, or only the nodes in Only (selected DAG subtrees become
// top-level), as Maya ASCII text. FileName is named in the header comment.
void WriteMayaAscii(std::ostream &Out, const std::string &FileName, const std::unordered_set<const MayaNode *> *Only);

// Replaces the scene by the one in Text: the whole text is checked first, so
// text that is no Maya ASCII file or breaks the MEL syntax fails with Error
// and leaves the scene as it was. Statements that fail (unknown node types or
// attributes, bad values, corrupt plug-in data) are skipped with a warning
// naming FileName and the line.
MStatus ReadMayaAscii(const std::string &Text, const std::string &FileName, std::string &Error);

#endif
