// Fakes around the naval gunnery: a ship model of cannon markers that records the cones drawn, and a ship
// controller whose reload progress, highlighted cones and battle side the test sets.
#pragma once

#include "naval/combat/ConoDisparo.h"
#include "naval/ships/BarcoAI.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <vector>

// Holds cannon markers as a flat list and searches it for each question, so a test describes a
// ship by calling Bateria per side and deck. Cone drawings are not rendered: the latest points and
// colours are kept and a counter tells how many times they were sent. The second class is a ship
// controller that reads its clock, reload, highlight and side from public members.
class CFakeModeloCanyones final : public IModeloCanyones
{
public:
    struct SMarca
    {
        int32_t iLado;
        int32_t iCubierta;
        int32_t iNumero;
        TVector3 pos;
    };

    /// Cannons 1, 2, ... of that side and deck at those positions.
    void Bateria(int32_t iLado, int32_t iCubierta, const std::vector<TVector3>& posiciones)
    {
        // Numbering restarts at 1 on each call, so a side and deck should be given in one call;
        // GetCanyon returns the first marker that matches.
        int32_t iNumero = 1;
        for (const TVector3& pos : posiciones)
            m_Marcas.push_back({iLado, iCubierta, iNumero++, pos});
    }

    int32_t GetNumCubiertas() override
    {
        // This is the highest deck number, not a count of different decks: markers on deck 3 alone
        // give 3, and no markers give 0.
        int32_t iMax = 0;
        for (const SMarca& m : m_Marcas)
            iMax = std::max(iMax, m.iCubierta);
        return iMax;
    }
    bool GetCanyon(int32_t iLado, int32_t iCubierta, int32_t iNumero, TVector3& out) override
    {
        for (const SMarca& m : m_Marcas)
            if (m.iLado == iLado && m.iCubierta == iCubierta && m.iNumero == iNumero)
            {
                out = m.pos;
                return true;
            }
        // When no marker matches, the caller's position is left as it was.
        return false;
    }
    void GetExtension(int32_t iLado, TVector3& proa, TVector3& popa) override
    {
        // The extremes start reversed so that the first marker of the side replaces both. The bow
        // is the greatest z and the stern the smallest: markers at z -5, 0 and 8 give bow 8 and
        // stern -5. A side without markers returns these starting values.
        proa = {-FLT_MAX, -FLT_MAX, -FLT_MAX};
        popa = {FLT_MAX, FLT_MAX, FLT_MAX};
        for (const SMarca& m : m_Marcas)
            if (m.iLado == iLado)
            {
                if (m.pos.z > proa.z)
                    proa = m.pos;
                if (m.pos.z < popa.z)
                    popa = m.pos;
            }
    }
    int32_t GetCubiertaPrincipal() override { return m_iPrincipal; }
    void SetConos(const std::vector<TVector3>& puntos0, const std::vector<TVector3>& puntos1, uint32_t cPrimero0,
                  uint32_t cPrimero1, uint32_t cSegundo0, uint32_t cSegundo1) override
    {
        // Each drawing replaces the one before, so only m_uDibujos shows that there were several.
        m_Puntos = {puntos0, puntos1};
        m_Colores = {cPrimero0, cPrimero1, cSegundo0, cSegundo1};
        ++m_uDibujos;
    }

    std::vector<SMarca> m_Marcas;
    int32_t m_iPrincipal = 1;
    std::array<std::vector<TVector3>, 2> m_Puntos;
    std::array<uint32_t, 4> m_Colores{};
    uint32_t m_uDibujos = 0;
};

class CFakeControlBarco final : public CBarcoAI
{
public:
    explicit CFakeControlBarco(CProc* pParent = nullptr) : CBarcoAI(pParent) {}
    /// Takes no name: the test listens under the ship's name itself.
    bool Start(const CSBNode& /*params*/) override { return true; }
    uint32_t GetTickCount() const override { return m_uTick; }
    // The mask keeps the index inside the two-element array: even numbers read side 0 and odd ones
    // side 1.
    float GetProgresoRecarga(uint32_t uLado) const override { return m_afRecarga[uLado & 1]; }
    bool IsConoResaltado(uint32_t uLado) const override { return m_abResaltado[uLado & 1]; }
    int32_t GetBandoEfectivo(bool /*bCapturado*/) const override { return m_iBando; }

    uint32_t m_uTick = 0;
    std::array<float, 2> m_afRecarga{1.0f, 1.0f};
    std::array<bool, 2> m_abResaltado{};
    int32_t m_iBando = 0;
};
