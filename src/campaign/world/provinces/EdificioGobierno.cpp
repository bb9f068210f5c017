// The government building of a capital: its level by its owner's technology level, its name and place
// taken from its nation's government building, and the relations it shows the local player. Also a port's
// change of owner, which touches the sea routes.
#include "campaign/defs/ConstruccionDefs.h"
#include "campaign/defs/JugadorDefs.h"
#include "campaign/defs/TecnologiaDefs.h"
#include "campaign/diplomacy/GestorRelaciones.h"
#include "campaign/rules/EvaluadorReglas.h"
#include "campaign/state/EstadoJuego.h"
#include "campaign/world/provinces/Edificio.h"
#include "campaign/world/players/GestorJugadores.h"
#include "campaign/world/players/Jugador.h"
#include "campaign/world/map/MapaGestion.h"
#include "campaign/world/provinces/Provincia.h"

#include <algorithm>
#include <cmath>

// Government building.

uint32_t CEdificioCapital::GetDefEdificioGobiernoNacion() const
{
    const SServicios& s = Servicios();
    const sProvincia* pProvincia = Provincia();
    // The search starts from the country the province began with, not the one that holds it now,
    // so the capital keeps its nation's building name and place after a conquest.
    const sPais* pPais = pProvincia != nullptr ? s.pEstado->GetDatosMapa().GetPais(pProvincia->uIDInitPais) : nullptr;
    if (pPais == nullptr || s.pDefJugadores == nullptr)
        return 0;
    // The first player definition that governs the country decides. If none does, the result is 0,
    // and GetNombreDef then looks up definition 0.
    for (const auto& pDef : s.pDefJugadores->GetDefs())
        if (pDef->uIdxIDPaisGobernado == pPais->uIdxIDDefThis)
            return s.pDefJugadores->FindConstruccionInicialTipo5(pDef->uIdxIDThis);
    return 0;
}

// Picks the building of the owner's technology level, or failing that the initial one of the
// owner's definition, and writes it to the record. The figure is rebuilt only for an operational
// building; otherwise the record alone changes.
void CEdificioCapital::AjustarEdificioGobierno()
{
    const SServicios& s = Servicios();
    sConstruccion* pRecord = Record();
    const SJugador* pDueno = pRecord != nullptr ? s.pEstado->GetJugador(pRecord->uIDJugador) : nullptr;
    if (pDueno == nullptr)
        return;
    uint32_t uIdx = 0;
    if (s.pDefNiveles != nullptr)
        if (const sDefNivelTecnologia* pNivel = s.pDefNiveles->GetDefByID(pDueno->hNivelTecnologias))
            uIdx = pNivel->uIdxEdificio;
    if (uIdx == 0 && s.pDefJugadores != nullptr)
        uIdx = s.pDefJugadores->FindConstruccionInicialTipo5(pDueno->uIdxIDDef);
    // Stopping when the definition is unchanged spares the figure a rebuild; stopping at 0 keeps
    // the present building when neither source gives one.
    if (uIdx == 0 || uIdx == pRecord->uIdxIDDefThis)
        return;
    pRecord->uIdxIDDefThis = uIdx;
    if (EsOperativo())
        Reconstruir();
}

void CEdificioCapital::SetPropietario(uint32_t uIDJugador)
{
    if (uIDJugador == GetIDJugador())
        return;
    CEdificio::SetPropietario(uIDJugador);
    // Must follow the base class's change of owner, since the level is chosen from the owner named
    // in the record.
    AjustarEdificioGobierno();
}

StrHandle CEdificioCapital::GetNombreDef() const
{
    const sDefConstruccion* pDef = Servicios().pDefConstrucciones != nullptr
                                       ? Servicios().pDefConstrucciones->GetDef(GetDefEdificioGobiernoNacion())
                                       : nullptr;
    return pDef != nullptr ? pDef->hName : CEdificio::GetNombreDef();
}

TVector3 CEdificioCapital::GetPosicionEnProvincia() const
{
    const TVector3 pos = CEdificio::GetPosicionEnProvincia();
    const svcDefLocalizadorConstrucciones* pLocalizador = Servicios().pLocalizador;
    // A position found by the base class wins. The nation's building is looked up only when that
    // one is not valid and there is a locator to ask.
    if (svcDefLocalizadorConstrucciones::IsPosicion(pos) || pLocalizador == nullptr)
        return pos;
    return pLocalizador->GetPosicion(GetDefEdificioGobiernoNacion(), GetIdxIDDefProvincia());
}

void CEdificioCapital::ActualizarIndicadores()
{
    const SServicios& s = Servicios();
    const sProvincia* pProvincia = Provincia();
    if (!GetFigura().Existe() || !IsVisible() || pProvincia == nullptr || s.pGestorJugadores == nullptr)
        return;
    const uint32_t uLocal = s.pGestorJugadores->GetIDJugadorLocalHumano();
    // The local player's own capital is left alone, and so are its marks, as with no local human
    // player. Any other capital the local player owns goes on, and its marks are switched off
    // below.
    if (uLocal == 0 || (s.pMapa != nullptr && s.pMapa->GetIDProvinciaCapitalJugador(uLocal) == pProvincia->uIDThis))
        return;
    const uint32_t uDueno = GetIDJugador();
    bool bProteccion = false;
    bool bPaso = false;
    bool bGuerra = false;
    const bool bAsediada = uDueno != uLocal && pProvincia->infoAsedio.uIDJugador != 0;
    if (uDueno != uLocal && s.pRelaciones != nullptr)
    {
        bProteccion = s.pRelaciones->IsProteccionMutua(uLocal, uDueno);
        bPaso = s.pRelaciones->TienePermisoPaso(uLocal, uDueno);
        bGuerra = s.pRelaciones->IsEnGuerra(uLocal, uDueno);
    }
    const SFiguraMapa& figura = GetFigura();
    // At most one of the first three marks shows: protection with passage lights the first,
    // protection alone the second, passage alone the third. A siege hides the war mark, so those
    // two do not show together either.
    figura.SetIndicador(kIndicadorProteccionYPaso, bProteccion && bPaso);
    figura.SetIndicador(kIndicadorProteccion, bProteccion && !bPaso);
    figura.SetIndicador(kIndicadorPaso, bPaso && !bProteccion);
    figura.SetIndicador(kIndicadorGuerra, bGuerra && !bAsediada);
    figura.SetIndicador(kIndicadorAsedio, bAsediada);
    // The annexation mark: the holder of the province's present country is annexing its own country. A
    // capital object has no presence of its own to ask (it is visible once made), so the mark does not wait
    // on one.
    const sPais* pActual = s.pEstado->GetDatosMapa().GetPais(pProvincia->uIDActPais);
    // The tests on the rules and the present country also cover GetBarrasCapital below, which runs
    // only when this is true.
    const bool bAnexion = uDueno != uLocal && s.pReglas != nullptr && pProvincia->uIDCapital != 0 &&
                          pActual != nullptr &&
                          s.pReglas->GetIndicadorCapital(pActual->uIDJugador, pProvincia->uIDInitPais);
    figura.SetIndicador(kIndicadorAnexion, bAnexion);
    if (bAnexion)
    {
        float fPrimera = 0.0f;
        float fSegunda = 0.0f;
        s.pReglas->GetBarrasCapital(pActual->uIDJugador, pProvincia->uIDInitPais, fPrimera, fSegunda);
        figura.SetBarrasAnexion(fPrimera, fSegunda);
    }
    if (bAsediada)
        MostrarProgresoAsedio(*pProvincia);
}

void CEdificioCapital::MostrarProgresoAsedio(const sProvincia& provincia) const
{
    // The siege's progress now and after the besieger's next turn start, and the inhabitants' anger.
    const CProvincia* pObjeto =
        Servicios().pMapa != nullptr ? Servicios().pMapa->GetProvincia(provincia.uIDThis) : nullptr;
    const uint32_t uNecesarios = pObjeto != nullptr ? pObjeto->GetTurnosAsedioNecesarios() : 0;
    const uint32_t uTurnos = provincia.infoAsedio.uTurnos;
    // With 4 turns needed and 1 passed, the bars show 25 now and 50 after the next turn. At 4
    // passed the second would be 125 and is cut to 100. A need of 0 counts as complete and avoids
    // the division.
    const auto Porcentaje = [uNecesarios](uint32_t u)
    {
        return uNecesarios == 0
                   ? 100.0f
                   : std::min(100.0f, 100.0f * static_cast<float>(u) / static_cast<float>(uNecesarios));
    };
    const float fEnfado = provincia.infoAsedio.fEnfado;
    // NaN fails the first comparison and infinity the second, so both give 0. The cap at a million
    // comes before rounding to keep the result within range of the integer: 2.6 becomes 3, and a
    // negative anger 0.
    const uint32_t uEnfado = fEnfado > 0.0f && std::isfinite(fEnfado)
                                 ? static_cast<uint32_t>(std::lround(std::min(fEnfado, 1.0e6f)))
                                 : 0;
    GetFigura().SetBarrasAsedio(Porcentaje(uTurnos), Porcentaje(uTurnos + 1), uEnfado);
}

// Port.

uint32_t CEdificioPuerto::GetIdxIDDefPuerto() const
{
    const sProvincia* pProvincia = Provincia();
    return pProvincia != nullptr && pProvincia->uIDPuerto != 0
               ? Servicios().pEstado->GetDatosMapa().GetIdxDefPuerto(pProvincia->uIDPuerto)
               : 0;
}

void CEdificioPuerto::SetPropietario(uint32_t uIDJugador)
{
    // The route removed is the incoming owner's to this port, not the outgoing owner's, and routes
    // of other players are not touched here. A port without a definition index skips this step and
    // just changes owner.
    const uint32_t uIdxPuerto = GetIdxIDDefPuerto();
    if (uIdxPuerto != 0 && Servicios().pEstado != nullptr)
    {
        CDatosMapaGestion& mapa = Servicios().pEstado->GetDatosMapa();
        if (mapa.HasDestinoRutaMaritima(uIDJugador, uIdxPuerto))
            mapa.RemoveDestinoRutaMaritima(uIDJugador, uIdxPuerto);
    }
    CEdificio::SetPropietario(uIDJugador);
}
