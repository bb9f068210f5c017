// Text comparisons that fold only 'a' to 'z' to upper case, one with '*' and '?' wildcards.
#pragma once

/// -1, 0 or 1; bytes compare as signed values, so bytes above 127 sort before ASCII. Null counts as "".
int StrCmpNoCase(const char* a, const char* b);

/// 0 when the texts match. '*' on either side matches everything from there on; '?' on either side matches
/// one character. Otherwise -1 or 1 as StrCmpNoCase orders the first difference, except that a text ending
/// against the other's '?' gives 1 when a ended and -1 when b ended. Null counts as "".
int StrMatchWildcard(const char* a, const char* b);
