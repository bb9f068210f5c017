// The campaignstate tool's conflict: built from a province's groups and garrison, queued, set as the
// scenario and printed.
#include "CampaignConflictPrinter.h"

#include "campaign/state/EstadoJuego.h"

#include <ostream>

namespace
{
// A handle that tests false becomes "-", so a missing name still fills its place in the line and
// the fields after it keep their positions.
std::string Text(const StrHandle& h)
{
    return h ? std::string(h.Text()) : std::string("-");
}

// Writes a leading space and no newline, so calls can be chained on one output line. A set holding
// 4 and 9 under the name garrison gives " garrison 2 4 9"; an empty one gives " garrison 0".
void Ids(std::ostream& out, const char* pszName, const CIdSet& set)
{
    out << " " << pszName << " " << set.GetCount();
    for (uint32_t uID : set)
        out << " " << uID;
}

/// The player of the country definition; null when none.
const SJugador* JugadorDePais(const CEstadoJuego& estado, const std::string& country)
{
    // Null comes from either of two lookups: no country has this identifier, or the country's
    // player id has no player record. The caller cannot tell which.
    const sPais* pPais = estado.GetDatosMapa().GetPaisPorIDDef(StrHandle(country.c_str()));
    return pPais != nullptr ? estado.GetJugador(pPais->uIDJugador) : nullptr;
}

/// The player's armies (land) or fleets (sea) among the province's groups.
CIdSet Agrupaciones(const CEstadoJuego& estado, const sProvincia& provincia, int32_t ubicacion,
                    uint32_t uIDJugador)
{
    CIdSet set;
    for (uint32_t uID : provincia.efectivoMilitar.setAgrupaciones)
    {
        // The province keeps its group ids in one set, so the place decides which table an id is
        // looked up in. One of the two pointers is therefore always null, and for a place that is
        // neither kTierra nor kMar both are, which gives an empty set. Groups of a third player in
        // the province are dropped by the owner test.
        const SEjercito* pEjercito = ubicacion == TInfoConflicto::kTierra ? estado.GetEjercito(uID) : nullptr;
        const TFlota* pFlota = ubicacion == TInfoConflicto::kMar ? estado.GetFlota(uID) : nullptr;
        if ((pEjercito != nullptr && pEjercito->uIDJugador == uIDJugador) ||
            (pFlota != nullptr && pFlota->uIDJugador == uIDJugador))
            set.Insert(uID);
    }
    return set;
}

void PrintEscenario(const CEstadoJuego& estado, std::ostream& out)
{
    // The scenario is dereferenced without a test, so SetEscenarioBatalla must have run first, as
    // PrintConflict does just before calling this.
    const sEscenarioBatalla& escenario = *estado.GetEscenarioBatalla();
    const TInfoConflicto& info = escenario.infoEscenarioBatalla;
    out << "conflict " << Text(estado.GetDatosMapa().GetIDDefProvincia(info.uIDProvincia)) << " place "
        << info.ubicacion << " attacker " << Text(estado.GetIDDefJugador(info.uIDJugAtacante)) << " defender "
        << Text(estado.GetIDDefJugador(info.uIDJugDefensor)) << "\n";
    out << "scenario";
    Ids(out, "attacking-players", info.setJugAtacantes);
    Ids(out, "defending-players", info.setJugDefensores);
    Ids(out, "attacking-groups", info.setAgrupAtacantes);
    Ids(out, "defending-groups", info.setAgrupDefensoras);
    Ids(out, "garrison", info.setEfectivosAcuartelados);
    // Ids writes no newline, so this one closes the scenario line. The units line is closed after
    // the garrisoned-defenders flag.
    out << "\nunits";
    Ids(out, "attackers", escenario.setEfecAtacantes);
    Ids(out, "defenders", escenario.setEfecDefensores);
    Ids(out, "attacking-reinforcements", escenario.setEfecRefuerzosAtacantes);
    Ids(out, "defending-reinforcements", escenario.setEfecRefuerzosDefensores);
    out << " garrisoned-defenders " << (escenario.bDefiendenAcuartelados ? 1 : 0) << "\n";
    // The side is told by comparing addresses, so the loop must run over pointers to the lists
    // inside info itself. With copies, each army would be printed as a defender's.
    for (const auto* pDatos : {&info.datosEjercitosAtacante, &info.datosEjercitosDefensor})
        for (const TInfoInicialEjercitoConflicto& e : *pDatos)
            out << "start-army " << (pDatos == &info.datosEjercitosAtacante ? "attacker " : "defender ")
                << e.uIDEjercito << " commander " << e.infoMando.uIDMando << " " << Text(e.infoMando.hName)
                << " rank " << e.infoMando.rango << " experience " << e.infoMando.uExperiencia
                << " battalions " << e.infoMando.uNumEfectivos << " soldiers " << e.infoEfectivos.uNumUnidades
                << "\n";
    for (const auto* pDatos : {&info.datosBarcosAtacante, &info.datosBarcosDefensor})
        for (const TInfoInicialBarcoConflicto& b : *pDatos)
            out << "start-ship " << (pDatos == &info.datosBarcosAtacante ? "attacker " : "defender ")
                << b.uIDBarco << " fleet " << b.uIDFlota << " " << Text(b.hName) << " kind " << b.tipo
                << " state " << b.fEstado << "\n";
    if (info.ubicacion == TInfoConflicto::kTierra)
        out << "start-garrison battalions " << info.datosBatallonesAcuartelados.uNumBatallones << " soldiers "
            << info.datosBatallonesAcuartelados.uNumUnidades << "\n";
}
} // namespace

// Finds the province and both players, fills a conflict from the province's groups, passes it
// through the state's queue, makes it the scenario and prints that. Each fault is returned before
// PushConflicto, so a failed call queues nothing and prints nothing to out.
std::string PrintConflict(CEstadoJuego& estado, const std::string& province, const std::string& attacker,
                          const std::string& defender, std::ostream& out)
{
    CDatosMapaGestion& mapa = estado.GetDatosMapa();
    sProvincia* pProvincia = nullptr;
    // The identifiers are compared as text, one province after another. The loop condition ends
    // the search once pProvincia is set, so the first match is the one used.
    for (sProvincia* p = mapa.FirstProvincia(); p != nullptr && pProvincia == nullptr;
         p = mapa.NextProvincia(p))
        if (Text(mapa.GetIDDefProvincia(p->uIDThis)) == province)
            pProvincia = p;
    if (pProvincia == nullptr)
        return "no province \"" + province + "\"";
    const SJugador* pAtacante = JugadorDePais(estado, attacker);
    const SJugador* pDefensor = JugadorDePais(estado, defender);
    if (pAtacante == nullptr)
        return "no player of the country \"" + attacker + "\"";
    // Two different countries can lead to the same player, so the player records are compared, not
    // the country names. A conflict needs two distinct sides.
    if (pDefensor == nullptr || pDefensor == pAtacante)
        return "no other player of the country \"" + defender + "\"";

    // The number of the province type is used directly as the conflict's place, so the two
    // numberings must agree: it is compared with kTierra and kMar from here on.
    const int32_t ubicacion = static_cast<int32_t>(mapa.GetTipoProvincia(*pProvincia));
    TInfoConflicto conflicto(ubicacion, pProvincia->uIDThis, pAtacante->uIDJugador, pDefensor->uIDJugador);
    conflicto.setJugAtacantes = {pAtacante->uIDJugador};
    conflicto.setJugDefensores = {pDefensor->uIDJugador};
    conflicto.setAgrupAtacantes = Agrupaciones(estado, *pProvincia, ubicacion, pAtacante->uIDJugador);
    conflicto.setAgrupDefensoras = Agrupaciones(estado, *pProvincia, ubicacion, pDefensor->uIDJugador);
    // Only a land conflict takes the province's garrison; at sea the set stays as the constructor
    // left it.
    if (ubicacion == TInfoConflicto::kTierra)
        conflicto.setEfectivosAcuartelados = pProvincia->efectivoMilitar.setElementos;
    // The scenario is set from what PopConflicto returns, not from the local conflicto, so the
    // conflict takes the same way through the state as any queued one. Printing comes last because
    // it reads the scenario set here.
    estado.PushConflicto(conflicto);
    TInfoConflicto siguiente;
    estado.SetEscenarioBatalla(estado.PopConflicto(siguiente));
    PrintEscenario(estado, out);
    return {};
}

#include "platform/Safeguards.h"
