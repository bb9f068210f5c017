// PTC particle files: the file as plain records, the checked reader, the writer used by the tools and tests,
// and the loader that turns a file into a chain of particle systems.
#pragma once

#include "render/particles/ParticleSystem.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

inline constexpr uint32_t kPtcHeaderChunk = 0xCABE;
inline constexpr uint32_t kPtcSystemChunk = 0x5000;
inline constexpr uint32_t kPtcEndChunk = 0xFF;
inline constexpr uint32_t kPtcMinVersion = 100;
inline constexpr uint32_t kPtcHeaderRecordSize = 104;

/// Texture name choice: name A, the file's folder and name B, or (neither) name B.
inline constexpr uint32_t kPtcLoadNameA = 0x100;
inline constexpr uint32_t kPtcLoadFolderNameB = 0x200;

struct SPtcFrame
{
    float aBox[6] = {};
    float aSphere[4] = {};
    /// The frame's n records; the present slots take them in order.
    std::vector<SGrxParticle> vParticles;
    std::vector<uint8_t> vPresent;
};

struct SPtcSystem
{
    std::string nameA;
    std::string nameB;
    uint32_t uPlayValue = 0;
    /// The system's blend mode (see CGrxParticleSystem::SetBlendMode); 0 keeps the systems' default.
    uint32_t uBlendMode = 0;
    std::vector<SPtcFrame> vFrames;
    float aBox[6] = {};
    float aSphere[4] = {};
};

struct SPtcFile
{
    uint32_t uVersion = kPtcMinVersion;
    std::vector<SPtcSystem> vSystems;
};

/// False with the reason in *pWhy for anything that does not hold together: a bad header or version, a chunk
/// size under 8 or past its parent, counts the remaining bytes cannot hold, more present slots than
/// particle records, or no end chunk. Nothing is read outside [pData, pData + uSize).
bool ReadPtcFile(const uint8_t* pData, size_t uSize, SPtcFile& file, std::string* pWhy);
/// Present slots beyond a frame's records are written as empty.
std::vector<uint8_t> WritePtcFile(const SPtcFile& file);

/// The first system of the file's chain (the others follow in reverse file order), owned by the caller; null
/// when the file is missing or refused (one log line says why).
CGrxParticleSystem* LoadParticles(const char* pszPath, uint32_t uLoadFlags);
/// The same from bytes in memory; the path names the file and gives the folder of the texture names.
CGrxParticleSystem* LoadParticlesFromBytes(const char* pszPath, uint32_t uLoadFlags, const uint8_t* pData,
                                           size_t uSize);
