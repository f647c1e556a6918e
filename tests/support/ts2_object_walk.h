#ifndef TESSOM_TESTS_TS2_OBJECT_WALK_H
#define TESSOM_TESTS_TS2_OBJECT_WALK_H

// Walks the objects of a loaded TS2 file (sections expanded, pointer fixups
// not yet applied) by the type definitions written into the file itself,
// knowing nothing of the compiled-in records: from the root type and root
// object it follows every reference through the section's pointer fixups
// and checks that
// - every pointer slot holds zero in the file (readers fill it from a fixup),
// - every fixup it follows lands inside its section, on as many bytes as
//   the target's type gives (definitions, type lists, texts with their
//   terminator included),
// - every marshalling fixup names a mixed type and objects inside their
//   section.
// The first inconsistency stops the walk and is described in Error. Fixups
// that no walked slot leads to are counted: there are none unless variant
// types were written as the empty type, which leaves their objects'
// members undescribed.

#include "tests/support/ts2_reader.h"

#include <string>

struct Ts2ObjectWalk
{
    int Objects = 0;        // objects visited (array elements counted one by one)
    int Definitions = 0;    // distinct type definitions read
    int Texts = 0;          // distinct texts
    int PointerFixups = 0;  // fixups met from the walked slots (each once)
    int UnreachedFixups = 0;
    std::string Error;
};

bool WalkTs2Objects(const Ts2File &File, Ts2ObjectWalk *Walk);

#endif
