// CUIC_DlgTutoriales: picks one or all of the land-battle, naval-battle and campaign tutorials and launches
// them with the ready-made forces of its purchase lists.
#pragma once

#include "frontend/setup/AutobuyList.h"
#include "ui/framework/windows/UIC_Dialogo.h"

class IGameMode;
class svcCommonMB;
class svcDatosArranque;
class svcDefBarcos;
class svcDefJugadores;
class svcDefPaises;
class svcDefTecnologias;
class svcDefTropas;
class svcEstadoJuego;
class svcGestorModos;
class svcIdxDefsConverter;
class svcLanzadorPartidaRapida;

class CUIC_DlgTutoriales final : public CUIC_Dialogo
{
public:
    enum ETutorial : uint32_t
    {
        TUTORIAL_BATALLA = 1,
        TUTORIAL_NAVAL = 2,
        TUTORIAL_CAMPANA = 4,
    };

    explicit CUIC_DlgTutoriales(CProc* pParent);

    bool Start(const CSBNode& params) override;
    void SetActive(bool bActive) override;
    void OnChildMessage(sUIMsg& msg) override;

    /// The continue button is live only with a choice; then each tutorial button shows whether its bit is
    /// in the flags.
    void ShowSelection(uint32_t uFlags, bool bSound);

    uint32_t GetFlagTutoriales() const { return m_uFlagTutoriales; }
    const TAutobuyList& GetList(uint32_t uIndex) const { return m_Listas[uIndex]; }

private:
    void Launch();
    uint32_t IdxJugador(const char* pszKey) const;
    /// The first configuration of the player's country, whatever it costs; empty without one.
    void TakeForce(TAutobuyList& list, uint32_t uIdxJugador, std::vector<uint32_t>& defs,
                   std::vector<uint32_t>& levels) const;

    uint32_t m_uFlagTutoriales = 0;
    /// Player troops, player ships, opponent troops, opponent ships.
    TAutobuyList m_Listas[4];
    svcDatosArranque* m_pDatosArranque = nullptr;
    svcEstadoJuego* m_pEstadoJuego = nullptr;
    const svcIdxDefsConverter* m_pConverter = nullptr;
    const svcDefJugadores* m_pDefJugadores = nullptr;
    const svcDefTropas* m_pDefTropas = nullptr;
    const svcDefBarcos* m_pDefBarcos = nullptr;
    const svcDefTecnologias* m_pDefTecnologias = nullptr;
    const svcDefPaises* m_pDefPaises = nullptr;
    svcLanzadorPartidaRapida* m_pLanzador = nullptr;
    svcGestorModos* m_pGestorModos = nullptr;
    IGameMode* m_pGameMode = nullptr;
    svcCommonMB* m_pCommonMB = nullptr;
};
