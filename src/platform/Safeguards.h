// Included last in every .cpp of the project: functions the game must not call fail to compile.
// rand/srand: the C-runtime-compatible generator (platform/CrtRand.h) is the only one.
// Unbounded or wchar_t text functions: wchar_t is 32-bit here, and unchecked copies overflow.
#pragma GCC poison rand srand
#pragma GCC poison strcpy strcat sprintf vsprintf gets
#pragma GCC poison wcscpy wcscat wcslen wcscmp wcsncpy swprintf vswprintf
