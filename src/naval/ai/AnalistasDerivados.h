// The fleet director's measures derived from the battle analyst's reports: each ship's weak points (can be
// destroyed, can be captured, needs protection, needs to flee) and the victory estimate of both sides. Each
// is recomputed when the reports it rests on are at least as new as itself.
#pragma once

#include <array>
#include <cstdint>
#include <map>

class svcAnalistaBatalla;
class svcGestorBarcos;

struct Informe_PuntosDebiles
{
    uint32_t idBarco = 0;
    uint32_t m_uLastUpdate = 0;
    bool m_bActive = false;
    float m_fPuedeDestruirse = 0.0f;
    float m_fPuedeCapturarse = 0.0f;
    float m_fNecesitaProteccion = 0.0f;
    float m_fNecesitaHuir = 0.0f;
};

class svcAnalistaPuntosDebiles
{
public:
    svcAnalistaPuntosDebiles(svcAnalistaBatalla* pBatalla, const svcGestorBarcos* pGestor);

    /// One report per ship, computed at once; nothing for a restored service.
    void Init();
    /// Null for a ship the analyst does not know.
    const Informe_PuntosDebiles* GetInforme(uint32_t uBarco);

private:
    void Calcular(Informe_PuntosDebiles& informe);

    bool m_bInicializado = false;
    std::map<uint32_t, Informe_PuntosDebiles> m_mInformes;
    svcAnalistaBatalla* m_pBatalla;
    const svcGestorBarcos* m_pGestor;
};

struct Informe_AnalistaVictoria
{
    uint32_t m_uLastUpdate = 0;
    std::array<float, 2> m_fVictoria{};
};

class svcAnalistaVictoria
{
public:
    svcAnalistaVictoria(svcAnalistaBatalla* pBatalla, svcAnalistaPuntosDebiles* pPuntos,
                        const svcGestorBarcos* pGestor);

    /// Each side's victory between 0 (nothing left) and 2 (the other side has nothing left), summing to 2.
    const Informe_AnalistaVictoria& GetInforme();
    /// The ship's weak points divided, while active, by that side's victory (undivided at a victory of 0).
    Informe_PuntosDebiles GetPuntosDebilesRel(uint32_t uBando, uint32_t uBarco);

private:
    void Calcular();

    bool m_bCalculado = false;
    Informe_AnalistaVictoria m_tInforme;
    svcAnalistaBatalla* m_pBatalla;
    svcAnalistaPuntosDebiles* m_pPuntos;
    const svcGestorBarcos* m_pGestor;
};
