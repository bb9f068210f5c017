// The naval step's parts timed apart for the step benchmark: while a benchmark has lent its counters, each part
// adds its own time, less the time of any part run inside it. Without counters a part costs one test.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace naval
{
enum class EParteNaval : uint8_t
{
    Motores,
    Colisiones,
    Conos,
    Disparos,
    Controladores,
    Director,
    Count
};

struct SCronoNaval
{
    std::array<uint64_t, static_cast<std::size_t>(EParteNaval::Count)> m_uNs{};
};

/// Counters to fill, or null to time nothing.
void SetCronoNaval(SCronoNaval* pCrono);

/// Times its scope to a part while counters are lent.
class CMedirParte
{
public:
    explicit CMedirParte(EParteNaval eParte);
    ~CMedirParte();
    CMedirParte(const CMedirParte&) = delete;
    CMedirParte& operator=(const CMedirParte&) = delete;

private:
    bool m_bActivo = false;
    EParteNaval m_eParte;
    int32_t m_iExterior = -1; ///< the part this one runs inside, paused meanwhile
};
} // namespace naval
