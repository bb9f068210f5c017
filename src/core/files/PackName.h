// Names inside pack files: the normalised form that lookups compare, and the test that keeps data names
// inside the data tree.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

/// Longest normalised name a pack indexes or looks up.
inline constexpr size_t kPackNameMax = 255;

/// ASCII letters and seven accented Latin-1 letters (á é í ñ ó ú ü) to upper case; other bytes stay.
unsigned char PackNameUpper(unsigned char c);

/// Leading and trailing double quotes dropped, "\" and "/" both "/" with runs of them cut to one, letters
/// upper-cased. False (out unspecified) when the result would be longer than kPackNameMax.
bool NormalisePackName(std::string_view name, std::string& out);

/// True for a relative name that cannot leave the folder it is looked up in: no leading separator, no
/// drive letter, no ".." component. Either separator counts.
bool IsInsideDataTree(std::string_view name);
