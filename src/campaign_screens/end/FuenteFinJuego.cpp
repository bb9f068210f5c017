// The end-of-campaign dialogs' live source: the players, rules, victory and campaign control services.
#include "campaign_screens/end/FuenteFinJuego.h"

#include "campaign/rules/EvaluadorReglas.h"
#include "campaign/turn/driver/AIGestionControl.h"
#include "campaign/turn/driver/EvaluadorVictoriaDerrota.h"
#include "campaign/world/players/GestorJugadores.h"
#include "campaign/world/players/Jugador.h"
#include "core/procs/ProcTree.h"

#include <vector>

#include "platform/Safeguards.h"

namespace
{
// Answers the dialogs by forwarding to four services looked up once, on construction. Each service
// is optional: a question without its service gets 0, false or an empty value, and an order does
// nothing.
class CFuenteFinJuego final : public IFuenteFinJuego
{
public:
    // A null tree is accepted and leaves all four pointers null.
    explicit CFuenteFinJuego(const CProcTree* pTree)
    {
        if (pTree == nullptr)
            return;
        m_pJugadores = pTree->FindService<svcGestorJugadores>();
        m_pReglas = pTree->FindService<CEvaluadorReglas>();
        m_pVictoria = pTree->FindService<CEvaluadorVictoriaDerrota>();
        m_pControl = pTree->FindService<IAIGestionControl>();
    }

    void ActualizarRanking() override
    {
        if (m_pJugadores != nullptr)
            m_pJugadores->ActualizarRanking();
    }
    // Searches the players for the first one with this definition. 0 means that none matched or
    // that there is no player service, so callers must treat 0 as "no player".
    uint32_t GetJugadorDeDef(const char* pszDefJugador) const override
    {
        if (m_pJugadores == nullptr)
            return 0;
        std::vector<uint32_t> ids;
        m_pJugadores->GetIDsJugadores(ids);
        for (const uint32_t uID : ids)
            if (const CJugador* pJugador = m_pJugadores->GetJugador(uID);
                pJugador != nullptr && pJugador->GetDefJugador() == StrHandle(pszDefJugador))
                return uID;
        return 0;
    }
    uint32_t GetJugadorLocal() const override
    {
        return m_pJugadores != nullptr ? m_pJugadores->GetIDJugadorLocalHumano() : 0;
    }
    uint32_t GetPuntuacion(uint32_t uIDJugador) const override
    {
        return m_pReglas != nullptr ? m_pReglas->GetPuntuacionJugador(uIDJugador) : 0;
    }
    // The values fill SFiguras by position, so their order must follow its fields. The first two
    // are sums: 30 points for keeping provinces and 20 for keeping the capital give a first figure
    // of 50.
    SFiguras GetFiguras(uint32_t uIDJugador) const override
    {
        if (m_pReglas == nullptr)
            return {};
        const CEvaluadorReglas& r = *m_pReglas;
        return {r.GetPuntosConservarProvincias(uIDJugador) + r.GetPuntosConservarCapital(uIDJugador),
                r.GetPuntosDominarTerritorios(uIDJugador) + r.GetPuntosDominarCapitales(uIDJugador),
                r.GetPuntosPoderMilitar(uIDJugador),
                r.GetPuntosPoderEconomico(uIDJugador),
                r.GetPuntosBanderas(uIDJugador),
                r.GetPuntosQuests(uIDJugador)};
    }
    STextosVictoria GetTextosVictoria(uint32_t uPuntuacion) const override
    {
        if (m_pReglas == nullptr)
            return {};
        return {m_pReglas->GetTextoCabeceraVictoria(uPuntuacion),
                m_pReglas->GetTextoDescripcionVictoria(uPuntuacion)};
    }
    bool HaGanado(uint32_t uIDJugador) const override
    {
        return m_pVictoria != nullptr && m_pVictoria->HaGanado(uIDJugador);
    }
    // Both the player and the name may be absent; either case gives a null handle, which callers
    // should test before reading its text.
    StrHandle GetNombre(uint32_t uIDJugador) const override
    {
        const CJugador* pJugador = m_pJugadores != nullptr ? m_pJugadores->GetJugador(uIDJugador) : nullptr;
        const StrHandle* pNombre = pJugador != nullptr ? pJugador->GetNombre() : nullptr;
        return pNombre != nullptr ? *pNombre : StrHandle();
    }
    void ReanudarTurnos() override
    {
        if (m_pControl != nullptr)
            m_pControl->ReanudarTurnos();
    }
    void SalirAlMenu() override
    {
        if (m_pControl != nullptr)
            m_pControl->SalirAlMenu();
    }

private:
    // These pointers are borrowed from the process tree and are not released here, so the source
    // must not be used after the services are gone.
    svcGestorJugadores* m_pJugadores = nullptr;
    const CEvaluadorReglas* m_pReglas = nullptr;
    const CEvaluadorVictoriaDerrota* m_pVictoria = nullptr;
    IAIGestionControl* m_pControl = nullptr;
};
} // namespace

// The caller owns the result. The tree is used only during construction, so a service added to it
// later is not picked up.
std::unique_ptr<IFuenteFinJuego> CrearFuenteFinJuego(const CProcTree* pTree)
{
    return std::make_unique<CFuenteFinJuego>(pTree);
}
