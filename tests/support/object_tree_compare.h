#ifndef TESSOM_TESTS_OBJECT_TREE_COMPARE_H
#define TESSOM_TESTS_OBJECT_TREE_COMPARE_H

// Compares a tree of objects in memory with the same tree loaded back from a
// file (sections loaded, pointer fixups applied), member by member through
// the compiled-in type definitions: values byte for byte, references by what
// they lead to, texts by content (a null text reads back as ""), arrays
// element by element, and the loaded type of every variant against the
// definition it was written from (kinds, widths, names, referred types).
// Objects the writer writes as null (a count of 0, an index outside its
// list, a variant without type, a reference without type) must load as
// null. Returns "" when equal, else the path of the first difference.

#include "rt/tessom_data_type.h"

#include <string>

std::string CompareObjectTrees(const MemberDefinition *Type, const void *Original, const void *Loaded);

// The same for two type definitions (the second one loaded from a file).
std::string CompareTypeDefinitions(const MemberDefinition *Original, const MemberDefinition *Loaded);

#endif
