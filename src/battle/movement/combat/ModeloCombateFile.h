// The combat model file's layout: chunk ids and record sizes, and each record's little-endian bytes, read by
// the model and written by the project's data tools.
#pragma once

#include "campaign/state/records/UnitRecords.h"
#include "battle/movement/combat/CombatRecords.h"

#include <cstdint>
#include <vector>

namespace combatfile
{
/// Chunk ids, in the order a pass reads their groups.
enum : uint32_t
{
    kDescInf = 0,
    kDescCab = 1,
    kDescArt = 2,
    kDanInf = 3,
    kDanCab = 4,
    kFormInf = 5,
    kFormCab = 6,
    kCargasInf = 7,
    kCargasCab = 8,
    kCargasProp = 9,
    kArtilleria = 10,
};

inline constexpr uint32_t kSizeDesc = 176;
inline constexpr uint32_t kSizeDan = 108;
inline constexpr uint32_t kSizeForm = 92;
inline constexpr uint32_t kSizeCargas = 20;
inline constexpr uint32_t kSizeProp = 80;
inline constexpr uint32_t kSizeArt = 80;
inline constexpr uint32_t kSizeHeader = 12;

/// Versions: 110 adds the charge chunks, 120 the artillery chunk and five passes (one per level); from 130
/// the gun crews' melee range is kept.
inline constexpr uint32_t kVersionCargas = 110;
inline constexpr uint32_t kVersionNiveles = 120;
inline constexpr uint32_t kVersionCueArtilleria = 130;

/// The record size of a chunk id; 0 for an unknown id.
uint32_t RecordSize(uint32_t id);

// Decoding reads exactly the record's size from the pointer; speeds come as the file stores them.
void DecodeDesc(const uint8_t* p, TDescTropa& out);
void DecodeDan(const uint8_t* p, TDescDanTropa& out);
void DecodeForm(const uint8_t* p, TModifFormacion& out);
void DecodeCargas(const uint8_t* p, TCargasVsCuadro& out);
void DecodeProp(const uint8_t* p, TCargasPropiedades& out);
void DecodeArt(const uint8_t* p, TInfoDanArtilleria& out);

// Encoding appends the record's bytes.
void EncodeDesc(const TDescTropa& in, std::vector<uint8_t>& out);
void EncodeDan(const TDescDanTropa& in, std::vector<uint8_t>& out);
void EncodeForm(const TModifFormacion& in, std::vector<uint8_t>& out);
void EncodeCargas(const TCargasVsCuadro& in, std::vector<uint8_t>& out);
void EncodeProp(const TCargasPropiedades& in, std::vector<uint8_t>& out);
void EncodeArt(const TInfoDanArtilleria& in, std::vector<uint8_t>& out);
/// A chunk header: id, record count, record size.
void EncodeHeader(uint32_t id, uint32_t count, std::vector<uint8_t>& out);
} // namespace combatfile
