#ifndef TESSOM_TESTS_ALLOCATION_FAULTS_H
#define TESSOM_TESTS_ALLOCATION_FAULTS_H

// Replaces the allocation hooks while it lives with a pair that counts
// allocations and fails the chosen ones (the failure is logged like a real
// one); everything else goes to the tracked allocator. Use it to run an
// operation once per allocation it makes, failing each in turn:
//
//   for (int Fail = 0;; ++Fail) {
//       AllocationFaults Faults; Faults.FailOnly(Fail);
//       ... run the operation, expect a neutral result when Faults.Failed() ...
//       if (!Faults.Failed()) break;   // every allocation has been failed once
//   }

#include "rt/tessom_memory.h"

class AllocationFaults
{
public:
    AllocationFaults();
    ~AllocationFaults();
    AllocationFaults(const AllocationFaults &) = delete;
    AllocationFaults &operator=(const AllocationFaults &) = delete;

    // Fails allocation number Index (0 = the next one) only, or that one and
    // every later one; -1 fails none.
    void FailOnly(int Index);
    void FailFrom(int Index);
    int AllocationCount() const;
    // True once an allocation was failed.
    bool Failed() const;

private:
    AllocationCallbackPair Previous;
};

#endif
