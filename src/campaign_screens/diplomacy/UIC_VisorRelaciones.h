// CUIC_VisorRelaciones: the map screen's summary of how the other players stand towards the local player:
// the two most hostile and the two friendliest with flag, name and attitude, and the mean attitude as a
// number and on one of two segmented bars.
#pragma once

#include "app/services/ServiceLink.h"
#include "ui/framework/windows/UIC_Dialogo.h"

#include <array>
#include <cstdint>

class CUIC_Bitmap;
struct SJugadorRelacion;
class svcGestorJugadores;
class svcGestorRelaciones;

class CUIC_VisorRelaciones final : public CUIC_Dialogo
{
public:
    static constexpr const char* kFactoryKey = "UIC_VISORRELACIONES";

    explicit CUIC_VisorRelaciones(CProc* pParent);

    bool Start(const CSBNode& params) override;
    void Stop() override;

    void Refresh();

    CUIC_Bitmap* GetBanderaHostil(uint32_t n) const { return n < 2 ? m_apBanderasHostiles[n] : nullptr; }
    CUIC_Bitmap* GetBanderaAmiga(uint32_t n) const { return n < 2 ? m_apBanderasAmigas[n] : nullptr; }

private:
    struct SPunto
    {
        int32_t iX = 0;
        int32_t iY = 0;
    };
    /// One side: its slots' texts, flags and positions filled from the players given, blank beyond them.
    void RefrescarLado(const std::vector<SJugadorRelacion>& jugadores, const char* pszNombre, const char* pszValor,
                       std::array<CUIC_Bitmap*, 2>& banderas, const std::array<SPunto, 2>& posiciones);
    void RefrescarMedia(const std::vector<SJugadorRelacion>& otros);
    void ColocarBandera(uint32_t uIDJugador, CUIC_Bitmap*& pBandera, const SPunto& pos);
    void QuitarBandera(CUIC_Bitmap*& pBandera);
    void SetTexto(uint32_t uId, const StrHandle& hTexto);

    TServiceLink<svcGestorRelaciones> m_Relaciones;
    TServiceLink<svcGestorJugadores> m_Jugadores;
    std::array<SPunto, 2> m_PosHostiles{};
    std::array<SPunto, 2> m_PosAmigas{};
    std::array<CUIC_Bitmap*, 2> m_apBanderasHostiles{};
    std::array<CUIC_Bitmap*, 2> m_apBanderasAmigas{};
};
