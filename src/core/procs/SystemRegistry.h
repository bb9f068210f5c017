// The system registry: a process-wide table of reference-counted entries keyed by four-character codes.
#pragma once

#include <cstdint>

/// The process tree's code: the characters 'S', 'Y', 'S', 'R' in memory order, first character in the
/// lowest byte (unlike the codes of definition files).
constexpr uint32_t kSystemRegistryCode = 0x52535953u;

/// True when the registry exists (created on the first call).
bool SystemRegistryInit();
/// False when the registry is missing or the code is taken; otherwise a new entry with one reference.
bool SystemRegistryAdd(uint32_t code, void* object);
/// The object with one more reference to its entry; null when the code is absent.
void* SystemRegistryGet(uint32_t code);
/// Releases one reference; the last one removes the entry (never the object).
void SystemRegistryRelease(uint32_t code);
/// False for an absent code; otherwise the code leaves the table with its entry. References still held on it
/// are forgotten: releasing them by code no longer reaches the entry.
bool SystemRegistryRemove(uint32_t code);
/// Frees the table and every entry; the registry must be initialised again before use.
void SystemRegistryShutdown();

bool SystemRegistryIsReady();
/// The references held on a code's entry, 0 when the code is absent; for checks and tests.
uint32_t SystemRegistryGetRefCount(uint32_t code);
