// The battle screen's control codes that more than one of its files and players name.
#pragma once

#include "core/runtime/FourCC.h"

#include <cstdint>

// Gives each four-character control code one compile-time name, so that code reaching the same
// control from different files looks it up by the same value. The deployment phase passes kBARC
// and kMMAP to the typed Control lookup and kTIVI to CUI::GetControl. Each name is k plus its
// code, and the two must stay equal: a mistyped string still compiles and shows up only as a
// failed lookup.
inline constexpr uint32_t kANCA = FourCC("ANCA");
inline constexpr uint32_t kBACC = FourCC("BACC");
inline constexpr uint32_t kBACM = FourCC("BACM");
inline constexpr uint32_t kBADI = FourCC("BADI");
inline constexpr uint32_t kBARC = FourCC("BARC");
inline constexpr uint32_t kBIRA = FourCC("BIRA");
inline constexpr uint32_t kBXGA = FourCC("BXGA");
inline constexpr uint32_t kCBAJ = FourCC("CBAJ");
inline constexpr uint32_t kCHCH = FourCC("CHCH");
inline constexpr uint32_t kCOBJ = FourCC("COBJ");
inline constexpr uint32_t kCTRO = FourCC("CTRO");
inline constexpr uint32_t kDEDI = FourCC("DEDI");
inline constexpr uint32_t kDISC = FourCC("DISC");
inline constexpr uint32_t kECRE = FourCC("ECRE");
inline constexpr uint32_t kEJRE = FourCC("EJRE");
inline constexpr uint32_t kKMAP = FourCC("KMAP");
inline constexpr uint32_t kKSMU = FourCC("KSMU");
inline constexpr uint32_t kMMAP = FourCC("MMAP");
inline constexpr uint32_t kOEDI = FourCC("OEDI");
inline constexpr uint32_t kPDRP = FourCC("PDRP");
inline constexpr uint32_t kSEED = FourCC("SEED");
inline constexpr uint32_t kSTRO = FourCC("STRO");
inline constexpr uint32_t kTIVI = FourCC("TIVI");
inline constexpr uint32_t kTSEL = FourCC("TSEL");
