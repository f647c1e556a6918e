#ifndef TESSOM_TESTS_ALLOCATION_SWEEP_H
#define TESSOM_TESTS_ALLOCATION_SWEEP_H

// Runs an operation once for each allocation it makes, failing that one
// allocation (from allocation First on), and expects every such run to
// report failure and leave no block allocated; AfterFailedRun checks
// anything else and tidies up. The sweep ends with the first run in which
// no allocation was failed, which must succeed. Gives the runs that failed
// an allocation. Header only, for GoogleTest suites.

#include "rt/tessom_memory.h"
#include "tests/support/allocation_faults.h"
#include "tests/support/log_capture.h"

#include <gtest/gtest.h>

#include <functional>

inline int SweepAllocationFailures(int First, const std::function<bool()> &Operation,
                                   const std::function<void(int Fail)> &AfterFailedRun)
{
    int Failures = 0;
    for (int Fail = First;; ++Fail)
    {
        void *Before = MarkLeakCheck();
        bool Succeeded, Failed;
        {
            LogCapture Quiet;
            AllocationFaults Faults;
            Faults.FailOnly(Fail);
            Succeeded = Operation();
            Failed = Faults.Failed();
        }
        EXPECT_TRUE(ReportLeaksSince(Before)) << "allocation " << Fail;
        if (!Failed)
        {
            EXPECT_TRUE(Succeeded);
            return Failures;
        }
        ++Failures;
        EXPECT_FALSE(Succeeded) << "allocation " << Fail;
        AfterFailedRun(Fail);
    }
}

#endif
