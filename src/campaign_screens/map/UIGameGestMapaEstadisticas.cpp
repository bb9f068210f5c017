// The campaign map screen's statistics mode and map modes: the statistics' view of the campaign through
// the screen's services and controls, and the operations the controller and the buttons reach.
#include "campaign_screens/map/UIGameGestMapa.h"

#include "campaign/defs/ArbolTecnologiasDefs.h"
#include "campaign/defs/ConstruccionDefs.h"
#include "campaign/defs/TecnologiaDefs.h"
#include "campaign/diplomacy/GestorQuests.h"
#include "campaign/diplomacy/GestorRelaciones.h"
#include "campaign/rules/EvaluadorReglas.h"
#include "campaign/state/Riquezas.h"
#include "campaign/state/records/PlayerRecords.h"
#include "campaign/conflicts/EvaluadorConflictos.h"
#include "campaign/world/comercio/GestorComercial.h"
#include "campaign/world/players/GestorJugadores.h"
#include "campaign/world/players/Jugador.h"
#include "campaign/world/map/MapaGestion.h"
#include "campaign/world/provinces/Provincia.h"
#include "campaign_screens/map/ConsultasEstadisticas.h"
#include "campaign_screens/map/EstadisticasMapa.h"
#include "campaign_screens/panels/UIC_DlgContenidoPoliticoMilitar.h"
#include "campaign_screens/panels/UIC_GestorToolTipDinamico.h"
#include "core/containers/KeyedPoolList.h"
#include "core/procs/ProcTree.h"
#include "core/runtime/FourCC.h"
#include "ui/framework/windows/UIC_Dialogo.h"
#include "ui/widgets/keyboard/UIC_GestorOpciones.h"

#include <algorithm>

#include "platform/Safeguards.h"

namespace
{
// Tags under which the screen and its dialogs look up controls: DCPM is the contents dialog, DCME
// the statistics dialog, GBME the button group inside that dialog, and GTDI the dynamic tooltip
// used as the map legend.
constexpr uint32_t kDCPM = FourCC("DCPM");
constexpr uint32_t kEstadisticasDCME = FourCC("DCME");
constexpr uint32_t kGBME = FourCC("GBME");
constexpr uint32_t kGTDI = FourCC("GTDI");
/// Route states counted as the owner's trade: active, blocked and contraband.
constexpr uint32_t kRutasContadas = 49;

// Appends to out without clearing it, so entries the caller already gathered stay in front and an
// empty list changes nothing.
void Copiar(const CKeyedPoolList& lista, std::vector<uint32_t>& out)
{
    for (const CKeyedPoolList::SNode* p = lista.GetFirst(); p != nullptr; p = p->m_pNext)
        out.push_back(p->m_data);
}

// Fixes the order that the statistics rely on: money, raw materials, population, food. Science is
// not among the four slots and is summed separately by GetCiencia.
void Riqueza(const sRiquezas& r, float afOut[4])
{
    afOut[0] = static_cast<float>(r.iDinero);
    afOut[1] = static_cast<float>(r.iMatPrimas);
    afOut[2] = static_cast<float>(r.iPoblacion);
    afOut[3] = static_cast<float>(r.iComida);
}
} // namespace

// Adapter through which the estadisticas_mapa functions read the campaign and act on the screen.
// Each screen operation below builds one on the stack, passes it on and drops it, so the pointers
// taken in the constructor serve a single operation. Most queries answer a missing service or
// unknown identifier with 0, false, null or an empty string, and those that fill an output leave
// it untouched, so callers must initialise their outputs first.
class CUIGameGestMapa::CMundoEstadisticas final : public IMundoEstadisticas
{
public:
    // The quest and relations pointers are taken once here, while most other services are fetched
    // again from the screen's handles on each call.
    explicit CMundoEstadisticas(CUIGameGestMapa& pantalla)
        : m_Pantalla(pantalla), m_pQuests(pantalla.m_Quests.Get()), m_pRelaciones(pantalla.m_Relaciones.Get())
    {
        // Outside the screen's construction the tree finds services only for a proc being built.
        if (const CProcTree* pTree = pantalla.m_Mapa.GetTree(); pTree != nullptr)
        {
            // The tree is asked just when the screen's own handle is empty. If it finds nothing
            // either, the pointer stays null and the quest counts become 0.
            if (m_pQuests == nullptr)
                m_pQuests = pTree->FindService<svcGestorQuests>();
            if (m_pRelaciones == nullptr)
                m_pRelaciones = pTree->FindService<svcGestorRelaciones>();
        }
        // Plain pointers bundled for the consultas_estadisticas functions. Any of them may be null
        // here, because the handles are copied without a check.
        m_Consultas.pConflictos = pantalla.m_Conflictos.Get();
        m_Consultas.pArbol = pantalla.m_DefArbol.Get();
        m_Consultas.pTecnologias = pantalla.m_DefTecnologias.Get();
        m_Consultas.pConstrucciones = pantalla.m_DefConstrucciones.Get();
        m_Consultas.pMapa = pantalla.m_Mapa.Get();
        m_Consultas.pJugadores = pantalla.m_Jugadores.Get();
        m_Consultas.pMilitar = pantalla.m_Militar.Get();
        m_Consultas.pReglas = pantalla.m_Reglas.Get();
    }

    void GetProvinciasEnAmbito(uint32_t uIDJugador, uint32_t uAmbito, std::vector<uint32_t>& out) const override
    {
        if (const CJugador* pJugador = Jugador(uIDJugador); pJugador != nullptr)
        {
            CKeyedPoolList provincias(true);
            // The scope value is passed on unchanged, so its meaning is set by CJugador and the
            // calling statistic.
            pJugador->GetProvinciasEnAmbito(uAmbito, provincias);
            Copiar(provincias, out);
        }
    }
    void GetProvinciasTierra(std::vector<uint32_t>& out) const override
    {
        if (Mapa() != nullptr)
        {
            CKeyedPoolList provincias(true);
            // Type 0 is land, the same value IsTierra tests. Sea provinces are type 1 elsewhere on
            // this screen.
            Mapa()->GetProvinciasDeTipo(0, provincias);
            Copiar(provincias, out);
        }
    }
    bool IsTierra(uint32_t uIDProvincia) const override
    {
        return Mapa() != nullptr && Mapa()->GetTipoProvincia(uIDProvincia) == 0;
    }
    uint32_t GetPropietario(uint32_t uIDProvincia) const override
    {
        // The result 0 also stands for "no map", so a caller cannot tell that case from a map that
        // itself answers 0.
        return Mapa() != nullptr ? Mapa()->GetIDJugadorProvincia(uIDProvincia) : 0;
    }
    bool HasCapital(uint32_t uIDProvincia) const override
    {
        const CProvincia* pProvincia = Provincia(uIDProvincia);
        return pProvincia != nullptr && pProvincia->HasCapital();
    }
    bool HasCapitalObjeto(uint32_t uIDProvincia) const override
    {
        const CProvincia* pProvincia = Provincia(uIDProvincia);
        // Asks for the capital object itself, whereas HasCapital above asks for the province's own
        // flag. The two are separate questions and may be answered differently.
        return pProvincia != nullptr && pProvincia->GetCapitalObjeto() != nullptr;
    }
    bool IsPaisInicialActivo(uint32_t uIDProvincia) const override
    {
        // Goes from the province to the country it belonged to at the start, then to that
        // country's state, where 0 counts as active. The current owner plays no part.
        return Mapa() != nullptr && Mapa()->GetEstadoPais(Mapa()->GetIDPaisInicialProvincia(uIDProvincia)) == 0;
    }
    bool IsEnVista(uint32_t uIDProvincia) const override
    {
        const CProvincia* pProvincia = Provincia(uIDProvincia);
        // Uses the province's own military visibility, not the rules evaluator that the selection
        // code asks.
        return pProvincia != nullptr && pProvincia->IsVisibleMilitar();
    }
    uint32_t GetProvinciaCapitalJugador(uint32_t uIDJugador) const override
    {
        return Mapa() != nullptr ? Mapa()->GetIDProvinciaCapitalJugador(uIDJugador) : 0;
    }

    void GetRiquezas(uint32_t uIDJugador, float afOut[4]) const override
    {
        const CJugador* pJugador = Jugador(uIDJugador);
        // Both the player and its riches may be missing. In either case afOut keeps the caller's
        // values.
        if (const sRiquezas* pRiquezas = pJugador != nullptr ? pJugador->GetRiquezas() : nullptr)
            Riqueza(*pRiquezas, afOut);
    }
    void GetProduccionProvincia(uint32_t uIDProvincia, float afOut[4]) const override
    {
        if (Mapa() == nullptr)
            return;
        // A fresh record for each query, filled by the map and then reduced to the four slots of
        // Riqueza.
        sRiquezas produccion;
        Mapa()->GetProduccionProvincia(produccion, uIDProvincia);
        Riqueza(produccion, afOut);
    }
    float GetPuntuacion(uint32_t uIDJugador) const override
    {
        const CEvaluadorReglas* pReglas = m_Pantalla.m_Reglas.Get();
        // The score comes from the rules evaluator and is turned into a float because the
        // statistics compare values as floats.
        return pReglas != nullptr ? static_cast<float>(pReglas->GetPuntuacionJugador(uIDJugador)) : 0.0f;
    }
    uint32_t GetNumQuests(uint32_t uIDJugador) const override
    {
        // Without the quest service the player counts as having none, and GetNumQuestsTotal then
        // gives 0 as well. A caller that divides one by the other must allow for a zero total.
        if (m_pQuests == nullptr)
            return 0;
        CKeyedPoolList quests(true);
        m_pQuests->GetQuestsDeJugador(uIDJugador, quests);
        return static_cast<uint32_t>(quests.GetCount());
    }
    uint32_t GetNumQuestsTotal() const override
    {
        return m_pQuests != nullptr ? static_cast<uint32_t>(m_pQuests->GetQuests().size()) : 0;
    }
    uint32_t GetNumRutas(uint32_t uIDJugador) const override
    {
        const svcGestorComercial* pComercio = m_Pantalla.m_Comercio.Get();
        // The state filter limits the count to the kinds named at kRutasContadas, so routes in
        // other states do not raise the figure.
        return pComercio != nullptr ? pComercio->GetNumRutas(uIDJugador, kRutasContadas) : 0;
    }
    void GetBatallas(uint32_t uIDJugador, uint32_t& uGanadas, uint32_t& uPerdidas) const override
    {
        const CJugador* pJugador = Jugador(uIDJugador);
        // The two counters are written together or not at all, so they never mix a fresh value
        // with an old one.
        if (const TInfoBatallas* pInfo = pJugador != nullptr ? pJugador->GetInfoBatallas() : nullptr)
        {
            uGanadas = pInfo->uNumGanadas;
            uPerdidas = pInfo->uNumPerdidas;
        }
    }
    // Science has no total to read here, so it is built by adding the science output of each
    // province the player holds. Provinces producing 3, 0 and 5 give 8. A player without provinces
    // gives 0.
    float GetCiencia(uint32_t uIDJugador) const override
    {
        const CJugador* pJugador = Jugador(uIDJugador);
        if (pJugador == nullptr || Mapa() == nullptr)
            return 0.0f;
        CKeyedPoolList provincias(true);
        pJugador->GetProvincias(provincias);
        float fCiencia = 0.0f;
        for (const CKeyedPoolList::SNode* p = provincias.GetFirst(); p != nullptr; p = p->m_pNext)
        {
            // Declared inside the loop so that each province starts from a new record and nothing
            // carries over from the one before.
            sRiquezas produccion;
            Mapa()->GetProduccionProvincia(produccion, p->m_data);
            fCiencia += static_cast<float>(produccion.iCiencia);
        }
        return fCiencia;
    }
    void GetPoderMilitar(uint32_t uIDJugador, uint32_t uIDObservador, float& fTierra, float& fMar) const override
    {
        // Takes an observer besides the player, so the same player's power can be asked from
        // different points of view. Both results are written by the called function through the
        // references.
        consultas_estadisticas::PoderMilitar(m_Consultas, uIDJugador, uIDObservador, fTierra, fMar);
    }
    float GetPoderMilitarProvincia(uint32_t uIDProvincia, uint32_t uIDJugador) const override
    {
        return consultas_estadisticas::PoderMilitarProvincia(m_Consultas, uIDProvincia, uIDJugador);
    }
    void GetTecnologias(uint32_t uIDJugador, float afHechas[3], float afTotales[3]) const override
    {
        // Three slots of finished and three of total technologies, filled as matching pairs by
        // index.
        consultas_estadisticas::Tecnologias(m_Consultas, uIDJugador, afHechas, afTotales);
    }
    void GetEdificios(uint32_t uIDJugador, float afUsables[4], float afPosibles[4]) const override
    {
        // Four slots of usable and four of possible buildings, in the same pairing by index as the
        // technologies.
        consultas_estadisticas::Edificios(m_Consultas, uIDJugador, afUsables, afPosibles);
    }

    float GetHostilidad(uint32_t uIDJugador, uint32_t uIDOtro) const override
    {
        // Without the relations service hostility is 0 and the two permission queries below are
        // false, so a missing service looks like neutral players with no agreements.
        return m_pRelaciones != nullptr ? m_pRelaciones->GetHostilidad(uIDJugador, uIDOtro) : 0.0f;
    }
    bool TienePermisoPaso(uint32_t uIDJugador, uint32_t uIDOtro) const override
    {
        return m_pRelaciones != nullptr && m_pRelaciones->TienePermisoPaso(uIDJugador, uIDOtro);
    }
    bool IsProteccionMutua(uint32_t uIDJugador, uint32_t uIDOtro) const override
    {
        return m_pRelaciones != nullptr && m_pRelaciones->IsProteccionMutua(uIDJugador, uIDOtro);
    }
    std::string GetNombreNivel(uint32_t uIDJugador) const override
    {
        const CJugador* pJugador = Jugador(uIDJugador);
        // An unknown player yields an empty handle, which the next line turns into an empty
        // string, so the text of an empty handle is never read.
        const StrHandle hNivel = pJugador != nullptr ? pJugador->GetNivelTecnologias() : StrHandle();
        return hNivel ? std::string(hNivel.Text()) : std::string();
    }

    CGestorBarraComparativas* GetBarras(uint32_t uIDProvincia) const override
    {
        const CProvincia* pProvincia = Provincia(uIDProvincia);
        return pProvincia != nullptr ? pProvincia->GetBarraEstado() : nullptr;
    }
    // Paints a province from a packed colour with red in bits 16 to 23, green in 8 to 15 and blue
    // in 0 to 7. Higher bits are ignored. Each channel is brought to the range 0 to 1 and
    // multiplied by the province's alpha. With 0xFF8000 and an alpha of 0.5, the figure gets about
    // 0.5, 0.25 and 0.
    void SetColor(uint32_t uIDProvincia, uint32_t uColor) override
    {
        const CProvincia* pProvincia = Provincia(uIDProvincia);
        if (pProvincia == nullptr)
            return;
        // Read at the moment of painting, so a later change of alpha does not reach the colour
        // until the province is painted again.
        const float fAlpha = pProvincia->GetAlpha();
        pProvincia->GetFigura().SetColor(static_cast<float>((uColor >> 16) & 0xFF) / 255.0f * fAlpha,
                                         static_cast<float>((uColor >> 8) & 0xFF) / 255.0f * fAlpha,
                                         static_cast<float>(uColor & 0xFF) / 255.0f * fAlpha, 1);
    }
    void QuitarColor(uint32_t uIDProvincia) override
    {
        // Asks the map directly because RefrescarColor needs a province that can be changed, while
        // the Provincia helper returns a const one. The province works out its own colour again,
        // so no earlier colour has to be stored here.
        if (CProvincia* pProvincia = Mapa() != nullptr ? Mapa()->GetProvincia(uIDProvincia) : nullptr)
            pProvincia->RefrescarColor();
    }
    // Blinking is kept per country, so a player's blinking covers each country it controls at the
    // time of the call. The screen's list is treated as a set: switching on twice adds no
    // duplicate, and switching off a country that is not listed does nothing.
    void SetParpadeoJugador(uint32_t uIDJugador, bool bParpadeo) override
    {
        const CJugador* pJugador = Jugador(uIDJugador);
        if (pJugador == nullptr)
            return;
        CKeyedPoolList paises(true);
        pJugador->GetPaisesControlados(paises);
        std::vector<uint32_t>& parpadeo = m_Pantalla.m_PaisesParpadeo;
        for (const CKeyedPoolList::SNode* p = paises.GetFirst(); p != nullptr; p = p->m_pNext)
        {
            // Searched again for each country because push_back and erase can invalidate iterators
            // from an earlier pass.
            const auto it = std::find(parpadeo.begin(), parpadeo.end(), p->m_data);
            if (bParpadeo && it == parpadeo.end())
                parpadeo.push_back(p->m_data);
            else if (!bParpadeo && it != parpadeo.end())
                parpadeo.erase(it);
        }
    }

    uint32_t GetProvinciaMostrada() const override
    {
        const CUIC_DlgContenidoPoliticoMilitar* pContenido = Contenido();
        // The context identifier means a province just for this content kind. For an army or a
        // fleet the same field holds another kind of identifier, so 0 is returned instead.
        if (pContenido == nullptr ||
            pContenido->GetContextInfo().tipoContenido != CUIC_DlgContenidoPoliticoMilitar::CONTENIDO_EDIFICIOS_PROVINCIA)
            return 0;
        return pContenido->GetContextInfo().uIDObjContext;
    }
    void MostrarProvincia(uint32_t uIDProvincia, uint32_t uIDJugador) override
    {
        if (CUIC_DlgContenidoPoliticoMilitar* pContenido = Contenido(); pContenido != nullptr)
        {
            // The context is filled before the show call, which takes no arguments and has to find
            // the province and player there. SetContexto keeps the same order.
            CUIC_DlgContenidoPoliticoMilitar::sContextInfo& info = pContenido->ContextInfo();
            info.uIDJugador = uIDJugador;
            info.uIDObjContext = uIDProvincia;
            info.tipoContenido = CUIC_DlgContenidoPoliticoMilitar::CONTENIDO_EDIFICIOS_PROVINCIA;
            pContenido->ShowEdificiosProvincia();
        }
    }
    void LimpiarContenido() override
    {
        if (CUIC_DlgContenidoPoliticoMilitar* pContenido = Contenido(); pContenido != nullptr)
        {
            // The visor is reset first, then the context is emptied. With the kind set to
            // CONTENIDO_NINGUNO, GetProvinciaMostrada answers 0 from here on.
            pContenido->SetVisorActivo(0);
            pContenido->ContextInfo().uIDObjContext = 0;
            pContenido->ContextInfo().tipoContenido = CUIC_DlgContenidoPoliticoMilitar::CONTENIDO_NINGUNO;
        }
    }
    void MostrarLeyenda(uint32_t uEstilo) override
    {
        auto* pLeyenda = m_Pantalla.Control<CUIC_GestorToolTipDinamico>(kGTDI);
        if (pLeyenda == nullptr)
            return;
        // Style 0 means no legend and goes to Reset, so a statistic can remove the legend through
        // the same call that shows one.
        if (uEstilo == 0)
            pLeyenda->Reset();
        else
            pLeyenda->MostrarEstilo(uEstilo);
    }
    void MarcarBoton(uint32_t uBoton) override
    {
        auto* pDialogo = m_Pantalla.Control<CUIC_Dialogo>(kEstadisticasDCME);
        // The button group is a child of the statistics dialog, so it is reached through that
        // dialog. The dynamic_cast gives null if the control is of another class, and the mark is
        // then skipped.
        auto* pBotones = pDialogo != nullptr ? dynamic_cast<CUIC_GestorOpciones*>(pDialogo->GetControl(kGBME)) : nullptr;
        if (pBotones == nullptr)
            return;
        // Moves the group's selection to the button, so the mark follows a statistic that was
        // chosen by code rather than by a click.
        if (CUIC_Boton* pBoton = pBotones->GetControl(uBoton); pBoton != nullptr)
            pBotones->MoveTo(pBoton);
    }

private:
    svcMapaGestion* Mapa() const { return m_Pantalla.m_Mapa.Get(); }
    const CProvincia* Provincia(uint32_t uIDProvincia) const
    {
        // The cast makes the call go through a const map, so queries reach a province they cannot
        // change.
        return Mapa() != nullptr ? static_cast<const svcMapaGestion*>(Mapa())->GetProvincia(uIDProvincia) : nullptr;
    }
    const CJugador* Jugador(uint32_t uIDJugador) const
    {
        const svcGestorJugadores* pJugadores = m_Pantalla.m_Jugadores.Get();
        return pJugadores != nullptr ? pJugadores->GetJugador(uIDJugador) : nullptr;
    }
    CUIC_DlgContenidoPoliticoMilitar* Contenido() const
    {
        // Looked up on each use instead of being stored, so a dialog that is absent is noticed at
        // the call that needs it.
        return m_Pantalla.Control<CUIC_DlgContenidoPoliticoMilitar>(kDCPM);
    }

    // A reference, not a copy: changes such as the blinking list land in the screen itself, and
    // the adapter must not outlive it.
    CUIGameGestMapa& m_Pantalla;
    const svcGestorQuests* m_pQuests = nullptr;
    const svcGestorRelaciones* m_pRelaciones = nullptr;
    SServiciosEstadisticas m_Consultas;
};

namespace
{
// Packs the current statistic, the last selected province and the blinking player. The parameters
// are non-const references so that they name the screen's own members rather than temporary
// copies.
SEstadoEstadisticas Estado(uint32_t& chk, uint32_t& uUltima, uint32_t& uParpadeo)
{
    return SEstadoEstadisticas{chk, uUltima, uParpadeo};
}
} // namespace

// Hands the pressed button to Seleccionar together with the screen's state and its four colour
// tables. The tables cover friendship, passage permits, mutual protection and political systems,
// the views that colour provinces by relation or regime.
void CUIGameGestMapa::SelectEstadistica(uint32_t uBoton)
{
    CMundoEstadisticas mundo(*this);
    estadisticas_mapa::Seleccionar(
        mundo, Estado(m_chkEstadisticasActual, m_uIDUltimaProvinciaSel, m_uIDJugadorParpadeoAct),
        SColoresEstadisticas{m_vColoresAmistad, m_vColoresPermisosPaso, m_vColoresProteccionMutua,
                             m_vColoresSistemasPoliticos},
        m_uIDJugador, uBoton);
}

// Same inputs as SelectEstadistica but without a button, so the statistic to draw has to come from
// the recorded state. SetMapMode calls it on entering the statistics mode.
void CUIGameGestMapa::RefrescarEstadistica()
{
    CMundoEstadisticas mundo(*this);
    estadisticas_mapa::Refrescar(
        mundo, Estado(m_chkEstadisticasActual, m_uIDUltimaProvinciaSel, m_uIDJugadorParpadeoAct),
        SColoresEstadisticas{m_vColoresAmistad, m_vColoresPermisosPaso, m_vColoresProteccionMutua,
                             m_vColoresSistemasPoliticos},
        m_uIDJugador);
}

// Needs no colour tables because it removes colouring instead of applying it. SetMapMode runs it
// for modes 0 and 1, where the statistics' view must not remain on the map.
void CUIGameGestMapa::LimpiarMapa()
{
    CMundoEstadisticas mundo(*this);
    estadisticas_mapa::LimpiarMapa(mundo, Estado(m_chkEstadisticasActual, m_uIDUltimaProvinciaSel,
                                                 m_uIDJugadorParpadeoAct),
                                   m_uIDJugador);
}

// Direct access to the blinking list for one player. It does not touch m_uIDJugadorParpadeoAct,
// which belongs to ActualizarParpadeo.
void CUIGameGestMapa::SetParpadeoJugador(uint32_t uIDJugador, bool bParpadeo)
{
    CMundoEstadisticas mundo(*this);
    mundo.SetParpadeoJugador(uIDJugador, bParpadeo);
}

// Passes the recorded state along with the wanted on or off value, so the player to blink is
// settled from the state and not by the caller.
void CUIGameGestMapa::ActualizarParpadeo(bool bActivar)
{
    CMundoEstadisticas mundo(*this);
    estadisticas_mapa::ActualizarParpadeo(
        mundo, Estado(m_chkEstadisticasActual, m_uIDUltimaProvinciaSel, m_uIDJugadorParpadeoAct), bActivar);
}

// Prepares the screen for a map mode: 0 is the political-military view, 1 shows trade routes and 2
// shows statistics. Each mode first removes what the others may have left, namely the legend, the
// routes or the colouring. It does not store the mode.
void CUIGameGestMapa::SetMapMode(uint32_t uModo)
{
    auto* pLeyenda = Control<CUIC_GestorToolTipDinamico>(kGTDI);
    svcGestorComercial* pComercio = m_Comercio.Get();
    switch (uModo)
    {
    case 0:
        if (pLeyenda != nullptr)
            pLeyenda->Reset();
        if (pComercio != nullptr)
            pComercio->OcultarRutas();
        LimpiarMapa();
        break;
    case 1:
        if (pLeyenda != nullptr)
            pLeyenda->Reset();
        // The order matters: the context capital is selected first, the map is cleared, blinking
        // is switched on, and the routes come last because they are shown for
        // m_uIDJugadorParpadeoAct, the field handed to ActualizarParpadeo just before.
        SeleccionarCapitalDeContexto();
        LimpiarMapa();
        ActualizarParpadeo(true);
        MostrarRutasJugador(m_uIDJugadorParpadeoAct);
        break;
    case 2:
        if (pLeyenda != nullptr)
            pLeyenda->Reset();
        if (pComercio != nullptr)
            pComercio->OcultarRutas();
        // The ranking is brought up to date and blinking stopped before the statistic is drawn, so
        // the redraw is the last step to act on the map.
        if (svcGestorJugadores* pJugadores = m_Jugadores.Get(); pJugadores != nullptr)
            pJugadores->ActualizarRanking();
        ActualizarParpadeo(false);
        RefrescarEstadistica();
        break;
    default:
        break;
    }
    // Runs for every mode value, including an unknown one, which changes nothing else.
    RefrescarPanelConstrucciones();
}
