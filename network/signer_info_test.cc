/*
 * Tests QuerySignerInfo on the signed fixtures built with the program: each signed copy must give
 * found true, its exact UTF-8 common name and no output. Files without an embedded signature (the
 * unsigned copy, a text file, an absent path and a folder) must give found false, an empty name
 * and no output.
 */
#include "network/signer_info.h"

#include <string>

#include "gtest/gtest.h"
#include "network/signed_fixtures/signed_fixtures_for_tests.h"
#include "platform/raw_files_for_tests.h"
#include "storage/scratch_folder_for_tests.h"

namespace {

// QuerySignerInfo with what it printed on standard output.
SignerInfo QueryQuietly(const std::string& path, std::string* printed) {
  // Output is captured because failures are printed to standard output, and these inputs must all
  // pass silently.
  testing::internal::CaptureStdout();
  SignerInfo info = QuerySignerInfo(path);
  *printed = testing::internal::GetCapturedStdout();
  return info;
}

TEST(QuerySignerInfo, ReadsTheSignersName) {
  for (const SignedFixture& fixture : kSignedFixtures) {
    std::string printed;
    const SignerInfo info = QueryQuietly(SignedFixturePath(fixture.file), &printed);
    EXPECT_TRUE(info.found) << fixture.file;
    EXPECT_EQ(info.signerName, fixture.signer) << fixture.file;
    EXPECT_EQ(printed, "") << fixture.file;
  }
}

TEST(QuerySignerInfo, FindsNothingInFilesWithoutASignature) {
  ScratchFolder folder;
  WriteRawFile(folder / "notes.txt", "not a program");
  for (const std::string& path : {SignedFixturePath(kUnsignedFixture), folder / "notes.txt",
                                  folder / "missing.exe", folder.Path()}) {
    std::string printed;
    const SignerInfo info = QueryQuietly(path, &printed);
    EXPECT_FALSE(info.found) << path;
    EXPECT_EQ(info.signerName, "") << path;
    EXPECT_EQ(printed, "") << path;
  }
}

}  // namespace
