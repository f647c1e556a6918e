#ifndef STANDIN_MAYA_ASCII_H
#define STANDIN_MAYA_ASCII_H

// The Maya ASCII subset of the stand-in host (see standin/maya/README.md):
// writing the scene as such a file and reading one back. Only the host's own
// sources include this header.

#include "standin/maya/scene/maya_scene.h"

#include <ostream>
#include <string>
#include <string_view>
#include <unordered_set>

// Writes the scene, or only the nodes in Only (selected DAG subtrees become
// top-level), as Maya ASCII text. FileName is named in the header comment.
void WriteMayaAscii(std::ostream &Out, const std::string &FileName, const std::unordered_set<const MayaNode *> *Only);

// Replaces the scene by the one in Text: the whole text is checked first, so
// text that is no Maya ASCII file or breaks the syntax fails with Error
// ("FileName line L, column C: ...") and leaves the scene as it was. Node
// types, attributes and statements the host does not model are kept as data
// and reported once per kind; statements that fail (bad values, unknown
// nodes, corrupt plug-in data) are skipped with a warning naming FileName and
// the line. The files the scene references are loaded under their
// namespaces.
MStatus ReadMayaAscii(const std::string &Text, const std::string &FileName, std::string &Error);

// Reads a regular file of at most 256 MB whole; anything else (a directory, a
// device, a FIFO) is refused at once. Shows the error and fails.
MStatus ReadSceneFileText(const std::string &Path, std::string &Text);

// ---- While a scene file is read (for the commands scene files run) -------

// A scene file, or a file it references, is being read.
bool ReadingSceneFile();
// A file the scene references is being read (its nodes are not the scene's
// own; its units, time and file information are not taken).
bool ReadingReference();
// The reference being read, or null.
MayaSceneReference *ReferenceBeingRead();
// Keeps the running statement as written: with the node (written with the
// node's other lines) or with the scene. Nothing is kept of referenced files.
void KeepStatementWithNode(MayaNode *Node);
void KeepLineWithNode(MayaNode *Node, std::string_view Text);
void KeepSceneStatement(MayaRawSection Section);
// Notes what the file holds that the host keeps as data without modelling
// it, reported once per kind when the read ends. The attributes every Maya
// node has, and those of opaque node types, are not reported.
void NoteUnmodelledNodeType(const std::string &Type);
void NoteUnmodelledAttribute(const MayaNode *Node, const std::string &Name);
void NoteUnmodelledDataType(const std::string &Type);
// Shows Text as a warning, during a read only the first time Key is given.
void WarnOnce(const std::string &Key, const std::string &Text);
// Loads a file the scene references (file -r) under Namespace: the given
// path, else the file of that name beside the scene. A file that is not
// found, is of a type the host cannot read or does not read gives one
// warning naming it, and the scene's statements about its nodes are kept.
void LoadReferencedFile(const std::string &Path, const std::string &Type, const std::string &Namespace);

#endif
