#ifndef TESSOM_TESTS_FAKE_TOOL_RECORDS_H
#define TESSOM_TESTS_FAKE_TOOL_RECORDS_H

// The fake tool's settings records: byte vectors kept per record id and
// object (the entry or tool node they belong to; null for the scene-wide
// records), made when first asked for, as a tool keeps them on its nodes.
// A model record is keyed by the model's first bone entry and is missing
// for a model without bones.

#include "rt/tessom_types.h"

#include <functional>
#include <vector>

typedef std::vector<uint8> FakeRecordBytes;

// Forgets every record.
void ClearFakeRecords();
// Records made so far.
int FakeRecordCount();
// Handles given out and not yet released.
int OutstandingFakeRecordHandles();
// The record of that id and object; null when it was never made.
FakeRecordBytes *FindFakeRecord(uint32 Id, const void *Object);
// Every record with its id.
void ForEachFakeRecord(const std::function<void(uint32 Id, const FakeRecordBytes &Bytes)> &Visit);
// Makes (or replaces) a record.
void SetFakeRecord(uint32 Id, const void *Object, const FakeRecordBytes &Bytes);

#endif
