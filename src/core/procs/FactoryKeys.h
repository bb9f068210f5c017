// The object factory's key table: the upper-case keys by which definition files name the objects to build.
#pragma once

#include <cstdint>

constexpr uint32_t kFactoryKeyCount = 245;

/// The key at a factory index; null past the table.
const char* GetFactoryKey(uint32_t index);
