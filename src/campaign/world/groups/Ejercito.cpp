// CEjercito: an army's commander, battalions, name, owner, indicators and the ship that carries it.
#include "campaign/world/groups/Ejercito.h"

#include "campaign/defs/IdxDefsConverter.h"
#include "campaign/defs/TropaDefs.h"
#include "campaign/rules/EvaluadorReglas.h"
#include "campaign/rules/ReglasRecords.h"
#include "campaign/state/EstadoJuego.h"
#include "campaign/world/groups/Flota.h"
#include "campaign/world/players/GestorJugadores.h"
#include "campaign/world/military/GestorMilitar.h"
#include "campaign/world/players/Jugador.h"
#include "campaign/world/map/MapaGestion.h"
#include "campaign/world/provinces/Provincia.h"
#include "core/containers/KeyedPoolList.h"
#include "core/text/TextTables.h"

#include <string>

namespace
{
// A null handle gives an empty string, so a missing text adds nothing when names are joined.
std::string TextoEjercito(const StrHandle& h)
{
    return h ? std::string(h.Text()) : std::string();
}
} // namespace

CEjercito::CEjercito() : CAgrupacionMilitar()
{
    // Runs once the base constructor has filled its share and this class's own links exist; the
    // pointers are plain copies, taken at construction and not refreshed later.
    TomarServicios();
}

CEjercito::CEjercito(CProc* pParent) : CAgrupacionMilitar(pParent)
{
    TomarServicios();
}

// Adds seven services to the set the base class began. The military and map services are left as
// the base stored them, although this class holds links of its own to both.
void CEjercito::TomarServicios()
{
    SServicios& servicios = ServiciosEnlazados();
    servicios.pConverter = m_Converter.Get();
    servicios.pDefTropas = m_DefTropas.Get();
    servicios.pDefPaises = m_DefPaises.Get();
    servicios.pEstado = m_Estado.Get();
    servicios.pGestorJugadores = m_GestorJugadores.Get();
    servicios.pPosiciones = m_Posiciones.Get();
    servicios.pReglas = m_Reglas.Get();
}

CEjercito::~CEjercito()
{
    // Called from the body because members are destroyed after it: the figure is taken down while
    // this class's links still exist.
    CAgrupacionMilitar::Stop();
}

std::vector<const void*> CEjercito::GetServiciosEnlazados() const
{
    // The base class's links come first, then this class's in declaration order. m_GestorMilitar
    // and m_Mapa here are separate from the base's private links of the same names.
    std::vector<const void*> servicios = CAgrupacionMilitar::GetServiciosEnlazados();
    AppendLinkedServices(servicios, m_Converter, m_DefTropas, m_DefPaises, m_Estado, m_RayPicker,
                         m_GestorMilitar, m_Mapa, m_GestorJugadores, m_Posiciones, m_Reglas);
    return servicios;
}

// Looked up afresh on each call, so no pointer to the record is kept between calls. A non-null
// result also proves that pEstado is set, which is why the methods below use pEstado unchecked
// after testing the record.
SEjercito* CEjercito::Registro() const
{
    return Servicios().pEstado != nullptr ? Servicios().pEstado->GetEjercito(GetIDAgrupacion()) : nullptr;
}

uint32_t CEjercito::GetIDMando() const
{
    const SEjercito* p = Registro();
    return p != nullptr ? p->uIDMando : 0;
}

uint32_t CEjercito::GetTipoTropaMando() const
{
    const SBatallon* p =
        Servicios().pEstado != nullptr ? Servicios().pEstado->GetBatallon(GetIDMando()) : nullptr;
    return p != nullptr ? p->TipoTropa : 0;
}

// The limit belongs to the commander's battalion, not to the army, so a change of commander can
// change it. 0 when the army or its commander is missing.
uint32_t CEjercito::GetMaxBatallones() const
{
    const SBatallon* p =
        Servicios().pEstado != nullptr ? Servicios().pEstado->GetBatallon(GetIDMando()) : nullptr;
    return p != nullptr ? p->uMaxTropas : 0;
}

StrHandle CEjercito::GetNombreCompleto() const
{
    const SEjercito* p = Registro();
    const SBatallon* pMando = p != nullptr ? Servicios().pEstado->GetBatallon(p->uIDMando) : nullptr;
    // A commander implies a record, so p needs no test of its own below.
    if (pMando == nullptr || Servicios().pDefTropas == nullptr)
        return {};
    const StrHandle& hClave = Servicios().pDefTropas->GetIDFromIdx(pMando->uIdxIDDef);
    // With a troop key "ABC" the first half is the text of "LTEXT_ABC". The blank is added even if
    // one of the two texts is empty.
    return StrHandle(TextoEjercito(GetLocalizedText(StrHandle("LTEXT_" + TextoEjercito(hClave)))) + " " +
                     TextoEjercito(GetLocalizedText(p->hName)));
}

void CEjercito::SetNombre(const StrHandle& hNombre)
{
    SEjercito* p = Registro();
    if (p == nullptr)
        return;
    p->hName = hNombre;
    // Both records must carry the name: CambiarPropietario and RefrescarMando copy the commander's
    // name over the army's, and would bring the old one back if only the army's were written.
    if (SBatallon* pMando = Servicios().pEstado->GetBatallon(p->uIDMando))
        pMando->hNombre = hNombre;
}

bool CEjercito::AnyadirEfectivo(uint32_t uIDEfectivo)
{
    if (Registro() == nullptr ||
        !Servicios().pEstado->AddBatallonAEjercito(GetIDAgrupacion(), uIDEfectivo, true))
        return false;
    ActualizarIconos();
    return true;
}

// The flag is ignored, so an army can be left with no battalions. PuedeQuitarEfectivo is not
// consulted here; a caller that wants its rule asks it first.
void CEjercito::QuitarEfectivo(uint32_t uIDEfectivo, bool /*bMantenerUltimo*/)
{
    if (Registro() == nullptr)
        return;
    Servicios().pEstado->QuitarBatallonDeEjercito(GetIDAgrupacion(), uIDEfectivo);
    ActualizarIconos();
}

bool CEjercito::HayPlazaLibre() const
{
    return Registro() != nullptr && Servicios().pEstado->EjercitoTieneHueco(GetIDAgrupacion());
}

uint32_t CEjercito::GetNumEfectivos() const
{
    const SEjercito* p = Registro();
    return p != nullptr ? p->setBatallones.GetCount() : 0;
}

void CEjercito::GetEfectivos(CKeyedPoolList& efectivos) const
{
    // IDs already in the list are skipped and nothing is cleared, so one list can gather the
    // members of several groups.
    if (const SEjercito* p = Registro())
        for (const uint32_t uID : p->setBatallones)
            if (!efectivos.Contains(uID))
                efectivos.Insert(uID);
}

bool CEjercito::ContieneEfectivo(uint32_t uIDEfectivo) const
{
    const SEjercito* p = Registro();
    // 0 is ruled out first; otherwise an army whose commander ID is 0 would claim to contain it.
    return p != nullptr && uIDEfectivo != 0 &&
           (p->uIDMando == uIDEfectivo || p->setBatallones.Contains(uIDEfectivo));
}

void CEjercito::GetEfectivosCurables(CKeyedPoolList& efectivos) const
{
    const SEjercito* p = Registro();
    const CEvaluadorReglas* pReglas = Servicios().pReglas;
    if (p == nullptr || pReglas == nullptr)
        return;
    const auto anyadir = [&](uint32_t uID)
    {
        // The rules are asked with the army's owner as the player, and a unit already listed is
        // not asked about again.
        if (uID != 0 && !efectivos.Contains(uID) && pReglas->CanCurarBatallonEnUbicacion(uID, p->uIDJugador))
            efectivos.Insert(uID);
    };
    anyadir(p->uIDMando);
    for (const uint32_t uID : p->setBatallones)
        anyadir(uID);
}

void CEjercito::ActualizarIconos()
{
    const SEjercito* p = Registro();
    if (p == nullptr || !GetFigura().Existe())
        return;
    const uint32_t uLocal =
        Servicios().pGestorJugadores != nullptr ? Servicios().pGestorJugadores->GetIDJugadorLocalHumano() : 0;
    const CEvaluadorReglas* pReglas = Servicios().pReglas;
    // An army hidden from the local player keeps its indicators as they were; they are not
    // switched off.
    if (pReglas != nullptr && !pReglas->IsEjercitoVisible(uLocal, GetIDAgrupacion()))
        return;
    SetIndicador(kIndicadorSinBatallones, p->setBatallones.GetCount() == 0);

    // The army's place among its owner's armies in the province, counted from 1 in the province's order.
    bool bExceso = false;
    const sProvincia* pProvincia = Servicios().pEstado->GetDatosMapa().GetProvincia(p->actProv.uIDProvincia);
    if (pProvincia != nullptr && pReglas != nullptr)
    {
        uint32_t uPuesto = 0;
        for (const uint32_t uID : pProvincia->efectivoMilitar.setAgrupaciones)
        {
            const SEjercito* pOtro = Servicios().pEstado->GetEjercito(uID);
            if (pOtro != nullptr && pOtro->uIDJugador == p->uIDJugador)
                ++uPuesto;
            // Stops only after the army itself has been counted. With a limit of 1 and the order
            // own, foreign, own, the first army has place 1 and is within the limit, while the
            // last has place 2 and is marked.
            if (uID == GetIDAgrupacion())
                break;
        }
        bExceso = uPuesto > pReglas->GetReglasGenerales().reglasCapacidadProvincia.uMaxEjercitos;
    }
    SetIndicador(kIndicadorExceso, bExceso);

    const bool bPropio = uLocal != 0 && p->uIDJugador == uLocal;
    const bool bCurables = bPropio && GetNumEfectivosCurables() != 0;
    bool bHeridos = false;
    // Wounded is looked for only when nothing can be healed here, so the two indicators are not
    // lit together. Both stay off for armies of other players.
    if (bPropio && !bCurables && Servicios().pGestorMilitar != nullptr)
    {
        bHeridos = Servicios().pGestorMilitar->NecesitaReparacion(0, p->uIDMando);
        for (const uint32_t uID : p->setBatallones)
            bHeridos = bHeridos || Servicios().pGestorMilitar->NecesitaReparacion(0, uID);
    }
    SetIndicador(kIndicadorCurables, bCurables);
    SetIndicador(kIndicadorHeridos, bHeridos);
}

uint32_t CEjercito::GetIDFlotaTransporte() const
{
    const svcGestorMilitar* pMilitar = Servicios().pGestorMilitar;
    if (pMilitar == nullptr || Registro() == nullptr)
        return 0;
    // The cast gives null for an entry that is not a CFlota, and the loop passes over it. Each
    // call walks the fleets until one matches, so the cost grows with their number.
    for (uint32_t i = 0; i < pMilitar->GetNumAgrupaciones(1); ++i)
        if (const auto* pFlota = dynamic_cast<const CFlota*>(pMilitar->GetAgrupacionPorIndice(1, i));
            pFlota != nullptr && pFlota->GetIDBarcoConEjercito(GetIDAgrupacion()) != 0)
            return pFlota->GetIDAgrupacion();
    return 0;
}

uint32_t CEjercito::GetIDBarcoEmbarque() const
{
    const uint32_t uFlota = GetIDFlotaTransporte();
    // A fleet ID other than 0 can only have come through the military service, so that pointer is
    // not tested again.
    const CFlota* pFlota = uFlota != 0 ? Servicios().pGestorMilitar->GetFlota(uFlota) : nullptr;
    return pFlota != nullptr ? pFlota->GetIDBarcoConEjercito(GetIDAgrupacion()) : 0;
}

bool CEjercito::IsEnProvinciaPropia() const
{
    const CJugador* pDueno = Servicios().pGestorJugadores != nullptr
                                 ? Servicios().pGestorJugadores->GetJugador(GetIDJugador())
                                 : nullptr;
    return pDueno != nullptr && pDueno->HasProvincia(GetIDProvincia());
}

bool CEjercito::PuedeQuitarEfectivo(uint32_t uIDEfectivo) const
{
    if (!ContieneEfectivo(uIDEfectivo))
        return false;
    // Only an army with exactly one battalion is restricted, and then the test applies to its
    // commander as well, since ContieneEfectivo accepts it.
    if (GetNumEfectivos() != 1)
        return true;
    const svcMapaGestion* pMapa = Servicios().pMapa;
    if (pMapa == nullptr)
        return false;
    const CProvincia* pProvincia = pMapa->GetProvincia(pMapa->GetIDProvinciaAgrupacion(0, GetIDAgrupacion()));
    // Compares the player of the province's current country, whereas IsEnProvinciaPropia asks the
    // owner's own list of provinces.
    return pProvincia != nullptr &&
           pMapa->GetIDJugadorDePais(pProvincia->GetIDPaisActual()) == GetIDJugador();
}

bool CEjercito::GetModelo(StrHandle& hModelo, StrHandle& hTexturas) const
{
    const SEjercito* p = Registro();
    const SBatallon* pMando = p != nullptr ? Servicios().pEstado->GetBatallon(p->uIDMando) : nullptr;
    const sDefTropa* pDef = pMando != nullptr && Servicios().pDefTropas != nullptr
                                ? Servicios().pDefTropas->GetDef(pMando->uIdxIDDef)
                                : nullptr;
    // Without a commander or its definition pDef is null, ModeloDe answers false and both handles
    // stay untouched.
    return ModeloDe(pDef, hModelo, hTexturas);
}

void CEjercito::CambiarPropietario(uint32_t uIDJugador, bool bCeder)
{
    SEjercito* p = Registro();
    if (p == nullptr)
        return;
    CEstadoJuego& estado = *Servicios().pEstado;
    // Must come before the record's owner is overwritten, since the old owner is read from it.
    PasarAJugador(&SJugador::setEjercitos, p->uIDJugador, uIDJugador);
    if (svcGestorMilitar* pMilitar = Servicios().pGestorMilitar)
    {
        // Walks a copy of the set, so the loop stays valid if the call alters the army's own
        // battalions.
        for (const uint32_t uID : CIdSet(p->setBatallones))
            pMilitar->CambiarPropietarioBatallon(uID, uIDJugador, bCeder);
        pMilitar->CambiarPropietarioBatallon(p->uIDMando, uIDJugador, bCeder);
    }
    p->uIDJugador = uIDJugador;
    // Read after the commander has changed hands, so a name given to it in that step reaches the
    // army too.
    if (const SBatallon* pMando = estado.GetBatallon(p->uIDMando))
        p->hName = pMando->hNombre;
    if (svcMapaGestion* pMapa = Servicios().pMapa)
    {
        const uint32_t uProvincia = pMapa->GetIDProvinciaAgrupacion(0, GetIDAgrupacion());
        if (CProvincia* pProvincia =
                pMapa->GetTipoProvincia(uProvincia) == 0 ? pMapa->BuscarProvincia(uProvincia) : nullptr)
        {
            // Filed again under its new owner's category.
            pProvincia->RemoveAgrupacion(GetIDAgrupacion());
            pProvincia->AddAgrupacion(GetIDAgrupacion());
        }
    }
    // Comes last because the figure takes its colour from the owner, which must already be the new
    // one in the record.
    RehacerFigura(p->actProv.vecPos);
}

void CEjercito::RefrescarMando()
{
    SEjercito* p = Registro();
    if (p == nullptr)
        return;
    ConstruirFigura(p->actProv.vecPos);
    // Applies the remembered visibility to the newly built figure at once, with no fade.
    SetVisible(IsVisible(), 0.0f);
    if (const SBatallon* pMando = Servicios().pEstado->GetBatallon(p->uIDMando))
        p->hName = pMando->hNombre;
    // An army aboard a ship is not placed among its province's groups; its figure and name have
    // been renewed by this point all the same.
    if (GetIDBarcoEmbarque() != 0 || Servicios().pMapa == nullptr)
        return;
    if (CProvincia* pProvincia = Servicios().pMapa->BuscarProvincia(p->actProv.uIDProvincia))
        pProvincia->ColocarAgrupacion(GetIDAgrupacion(), p->actProv.vecPos, 0, true);
}
