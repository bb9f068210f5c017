// Where tests find the checkout's files and the programs this build wrote. The two roots are set when the
// build is configured, in a generated source of the test support library: no test file's compile carries a
// checkout's absolute path, so test files compile alike in every checkout and share the compiler cache.
#pragma once

#include <string>

// The sample data tree of the source folder, which tests read as the program does.
extern const char* const kSampleDataFolder;

// A file or folder of the checkout, named relative to its root ("data/sources/battle").
std::string SourcePath(const char* pszRelative);

// A file of this build, named relative to the build folder ("tools/aigraph/aigraph").
std::string BuildPath(const char* pszRelative);
