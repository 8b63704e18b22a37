#pragma once
// A test suite over the bundled sample demos, written once into a temporary
// folder for the whole suite.

#include "CliRun.h"

#include <gtest/gtest.h>

#include <string>

namespace orvalin::clitest {

class TSampleFolderTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        Folder = new TTempFolder();
        const TRunResult made = clitest::Run(ORVALIN_SAMPLE, {Folder->File("sample")});
        ASSERT_EQ(made.ExitCode, 0) << made.Err;
    }
    static void TearDownTestSuite() {
        delete Folder;
        Folder = nullptr;
    }
    static std::string SampleFolder() { return Folder->File("sample"); }
    static std::string Demo(const std::string& name) { return Folder->File("sample/" + name); }

    static inline TTempFolder* Folder = nullptr;
};

} // namespace orvalin::clitest
