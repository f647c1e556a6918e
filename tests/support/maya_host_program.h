#ifndef TESSOM_TESTS_MAYA_HOST_PROGRAM_H
#define TESSOM_TESTS_MAYA_HOST_PROGRAM_H

// The stand-in host program as a user runs it, in this process: nobody sees
// the windows, so what they would show goes to standard error, which is
// taken. Header only, for GoogleTest suites on the host.

#include "standin/maya/host/maya_host.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/standard_error_capture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// Runs maya_host with the words after the program's name (with the size of
// written files limited when Limit is not 0); gives its exit status and what
// it wrote to standard error.
inline int RunMayaHostProgram(const std::vector<std::string> &Arguments, std::string *StandardError,
                              rlim_t Limit = 0)
{
    std::vector<std::string> Words = {"maya_host"};
    Words.insert(Words.end(), Arguments.begin(), Arguments.end());
    std::vector<char *> Pointers;
    for (std::string &Word : Words)
        Pointers.push_back(&Word[0]);
    StandardErrorCapture Capture;
    std::unique_ptr<FileSizeLimit> Limited(Limit ? new FileSizeLimit(Limit) : nullptr);
    int Exit = RunMayaBatch((int)Pointers.size(), Pointers.data());
    Limited.reset();
    *StandardError = Capture.Text();
    return Exit;
}

// Every line is found in Text, each after the one before.
inline void ExpectLinesInOrder(const std::string &Text, const std::vector<std::string> &Lines,
                               const std::string &Context)
{
    size_t At = 0;
    for (const std::string &Line : Lines)
    {
        size_t Found = Text.find(Line, At);
        EXPECT_NE(std::string::npos, Found) << Context << "\nwants: " << Line << "\nin:\n" << Text;
        At = Found == std::string::npos ? At : Found;
    }
}

#endif
