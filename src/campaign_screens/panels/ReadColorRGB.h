// ReadColorRGB: the campaign screens' reader of a colour block {"R", "G", "B"}.
#pragma once

#include <cstdint>

class CSBNode;

/// Red, green and blue (each default 0, kept within 0 to 255) go to bytes 2, 1 and 0 of the colour; the
/// alpha byte is left as it was. False, leaving the colour, when the node has no such key.
bool ReadColorRGB(const CSBNode& node, const char* pszKey, uint32_t& uColor);
