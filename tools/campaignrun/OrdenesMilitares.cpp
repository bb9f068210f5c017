// Reading and applying campaignrun's military orders.
#include "OrdenesMilitares.h"
#include "OrdenesProduccion.h"

#include "OrdenesDiplomaticas.h"

#include "campaign/state/EstadoJuego.h"
#include "campaign/world/groups/AgrupacionMilitar.h"
#include "campaign/world/comercio/GestorComercial.h"
#include "campaign/world/military/GestorMilitar.h"
#include "campaign/world/map/MapaGestion.h"
#include "campaign/world/provinces/Provincia.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

namespace
{
// What LeerOrdenesMilitares checks of an order before anything is applied; Aplicar relies on it
// when it indexes the words.
struct SForma
{
    // Counted without the order word itself: "transfer army 12 NAME" has 3 arguments and 4 words.
    size_t uArgumentos;
    const char* pszTipos; ///< the words the first argument may be, or null when it is no kind
};

// The orders the military reader knows, built once on first use. A new order needs an entry here
// and a branch in Aplicar; with the entry alone it would be read and then reported as "refused".
const std::map<std::string, SForma>& Formas()
{
    static const std::map<std::string, SForma> formas = {
        {"transfer", {3, "army fleet"}}, {"move-unit", {4, "army fleet"}},   {"exchange", {5, "army fleet"}},
        {"merge", {2, nullptr}},         {"dismiss", {2, "battalion ship"}}, {"dissolve", {2, "army fleet"}},
        {"promote", {1, nullptr}},       {"join-fleets", {2, nullptr}},     {"men", {2, nullptr}},
        {"attack", {2, nullptr}},
        {"sail", {2, nullptr}},
        {"march", {2, nullptr}},
    };
    return formas;
}

std::string En(const std::string& sFichero, uint32_t uLinea, const std::string& sMensaje)
{
    return sFichero + ":" + std::to_string(uLinea) + ": " + sMensaje;
}

// A null handle becomes an empty string, so names can be compared and printed without a check at
// each use.
std::string Texto(const StrHandle& h)
{
    return h ? h.Text() : "";
}

/// Resolves the names and numbers of one order's arguments against the state.
class CResolutor
{
public:
    // Keeps references to all four arguments, so a resolver must not outlive the call that made
    // it.
    CResolutor(const std::string& sFichero, const SOrdenMilitar& orden, const CEstadoJuego& estado,
               std::string& sError)
        : m_sFichero(sFichero), m_Orden(orden), m_Estado(estado), m_sError(sError)
    {
    }

    /// The group of that kind (0 army, 1 fleet) named by the argument.
    bool Agrupacion(size_t i, uint32_t uTipo, uint32_t& uID)
    {
        // Tries the word as an identifier first and then as a name, so a group whose name is all
        // digits is still found when no group of that kind has that identifier.
        const std::string& sNombre = m_Orden.palabras[i];
        // Zero means "not found yet" from here on: it lets the name search run, stops it at the
        // first match and decides the result.
        uID = 0;
        // A name with blanks cannot stand in an order; the group's identifier may.
        if (sNombre.find_first_not_of("0123456789") == std::string::npos && sNombre.size() < 10)
        {
            // Fewer than ten digits always fit in 32 bits, so the cast loses nothing.
            const auto uNumero = static_cast<uint32_t>(std::strtoul(sNombre.c_str(), nullptr, 10));
            if (uTipo == 0 ? m_Estado.GetEjercito(uNumero) != nullptr : m_Estado.GetFlota(uNumero) != nullptr)
                uID = uNumero;
        }
        if (uID != 0)
            return true;
        // A name whose numbering is empty ends in a blank, which no word of an order holds.
        const auto mismo = [&sNombre](const std::string& s)
        { return s.substr(0, s.find_last_not_of(' ') + 1) == sNombre; };
        // Names need not be unique: the loops end as soon as uID is set, so the first group in the
        // state's order wins. Use the identifier to reach another of the same name.
        if (uTipo == 0)
        {
            for (const SEjercito* p = m_Estado.FirstEjercito(); p != nullptr && uID == 0;
                 p = m_Estado.NextEjercito(p))
                if (mismo(Texto(p->hName)))
                    uID = p->uIDEjercito;
        }
        else
            for (const TFlota* p = m_Estado.FirstFlota(); p != nullptr && uID == 0; p = m_Estado.NextFlota(p))
                if (mismo(Texto(p->hNombre)))
                    uID = p->uIDFlota;
        // Falla returns false, so the right side both writes the complaint and gives the result.
        return uID != 0 || Falla(std::string(uTipo == 0 ? "no army " : "no fleet ") + sNombre);
    }
    /// The battalion (kind 0) or ship (kind 1) of the identifier the argument gives.
    bool Efectivo(size_t i, uint32_t uTipo, uint32_t& uID)
    {
        // Unlike Agrupacion this takes identifiers alone, over the whole 32-bit range, hence the
        // wider parse.
        const std::string& sNumero = m_Orden.palabras[i];
        char* pFin = nullptr;
        errno = 0;
        const unsigned long long uValor = std::strtoull(sNumero.c_str(), &pFin, 10);
        // The whole word must be a number that fits. Without the UINT32_MAX test 4294967297 would
        // be cut to 1 by the cast below and could name another unit.
        const bool bNumero = !sNumero.empty() && *pFin == '\0' && errno == 0 && uValor <= UINT32_MAX;
        // For a bad number the lookup still runs, with 0, but bNumero keeps its answer from
        // counting.
        uID = bNumero ? static_cast<uint32_t>(uValor) : 0;
        const bool bExiste =
            uTipo == 0 ? m_Estado.GetBatallon(uID) != nullptr : m_Estado.GetBarco(uID) != nullptr;
        return (bNumero && bExiste) ||
               Falla(std::string(uTipo == 0 ? "no battalion " : "no ship ") + sNumero);
    }

    /// A whole number from -100000 to 100000, as its bits.
    bool Entero(size_t i, uint32_t& uValor)
    {
        const std::string& s = m_Orden.palabras[i];
        char* pFin = nullptr;
        errno = 0;
        // The sign matters here, as a negative number takes men away; trailing characters,
        // overflow and values beyond the range are refused.
        const long iValor = std::strtol(s.c_str(), &pFin, 10);
        if (s.empty() || *pFin != '\0' || errno != 0 || iValor < -100000 || iValor > 100000)
            return Falla("no number of men " + s);
        // The sign survives in the bits: -250 is stored as 4294967046, and the "men" branch of
        // Aplicar casts it back to -250.
        uValor = static_cast<uint32_t>(static_cast<int32_t>(iValor));
        return true;
    }

private:
    // Returns false in every case, so that a failed check can write its complaint and return in
    // one expression.
    bool Falla(const std::string& sMensaje)
    {
        m_sError = En(m_sFichero, m_Orden.uLinea, sMensaje);
        return false;
    }

    const std::string& m_sFichero;
    const SOrdenMilitar& m_Orden;
    const CEstadoJuego& m_Estado;
    std::string& m_sError;
};

/// Applies one order; false with the complaint when it names what does not exist.
/// "sail SHIP PORT": the merchant ship sails to the port (its definition's identifier) for its player.
bool Zarpar(const std::string& sFichero, const SOrdenMilitar& orden, svcGestorComercial* pComercial,
            const CEstadoJuego& estado, bool& bHecho, std::string& sError)
{
    // The ship is parsed with the same limits as in CResolutor::Efectivo, but looked up among the
    // merchant ships, which the resolver does not cover.
    const std::string& sBarco = orden.palabras[1];
    char* pFin = nullptr;
    errno = 0;
    const unsigned long long uValor = std::strtoull(sBarco.c_str(), &pFin, 10);
    const TBarcoComercial* pBarco = !sBarco.empty() && *pFin == '\0' && errno == 0 && uValor <= UINT32_MAX
                                        ? estado.GetBarcoComercial(static_cast<uint32_t>(uValor))
                                        : nullptr;
    if (pBarco == nullptr)
    {
        sError = En(sFichero, orden.uLinea, "no merchant ship " + sBarco);
        return false;
    }
    // Index 0 stands for an unknown port. A missing trade service gives 0 too, so past this check
    // pComercial is not null.
    const uint32_t uPuerto = pComercial != nullptr ? pComercial->GetIdxPuerto(orden.palabras[2].c_str()) : 0;
    if (uPuerto == 0)
    {
        sError = En(sFichero, orden.uLinea, "no port " + orden.palabras[2]);
        return false;
    }
    // The route is asked for in the name of the ship's owner, whoever that is; when the service
    // declines it, the order is "refused" and no error is raised.
    bHecho = pComercial->GenerarRutaMaritima(pBarco->uIDJugador, pBarco->uIDBarco, uPuerto);
    return true;
}

// Two results are kept apart: the return value says whether the names could be resolved, bHecho
// whether the order took effect. bHecho is expected to come in false, since an order that matches
// no branch leaves it alone.
bool Aplicar(const std::string& sFichero, const SOrdenMilitar& orden, svcGestorMilitar& militar,
             CEstadoJuego& estado, bool& bHecho, std::string& sError, svcGestorComercial* pComercial,
             svcMapaGestion* pMapa)
{
    // Sail and march go first because their arguments do not follow the pattern of kind, unit and
    // group used by most orders below.
    if (orden.palabras[0] == "sail")
        return Zarpar(sFichero, orden, pComercial, estado, bHecho, sError);
    CResolutor r(sFichero, orden, estado, sError);
    if (orden.palabras[0] == "march")
    {
        // The army moves as a player moves it on the map, the map's own checks deciding.
        uint32_t uEjercito = 0;
        if (!r.Agrupacion(1, 0, uEjercito))
            return false;
        // A province is identified by the handle of its name, so the word is turned into a handle
        // and its number looked up in the map data.
        const uint32_t uDestino = StrHandle(orden.palabras[2].c_str()).Id();
        if (estado.GetDatosMapa().GetProvincia(uDestino) == nullptr)
        {
            sError = En(sFichero, orden.uLinea, "no province " + orden.palabras[2]);
            return false;
        }
        // Agrupacion has just found this army in the state, so the pointer can be used directly.
        const uint32_t uOrigen = estado.GetEjercito(uEjercito)->actProv.uIDProvincia;
        // Without the map service pDestino is null, and the && below then skips the move and
        // leaves the order refused.
        const CProvincia* pDestino = pMapa != nullptr ? pMapa->GetProvincia(uDestino) : nullptr;
        // The arrival point depends on the province the army comes from, so uOrigen is read before
        // the move.
        bHecho = pDestino != nullptr && pMapa->MoverAgrupacion(uEjercito, 0, uOrigen, uDestino,
                                                               pDestino->GetPuntoLlegada(uOrigen), true, false);
        return true;
    }
    const std::string& sOrden = orden.palabras[0];
    // The comparison becomes the kind number the services take: 0 for army or battalion, 1 for
    // fleet or ship. "dismiss ship 12" gives 1. Orders without a kind word pass a fixed 0 or 1
    // instead.
    const uint32_t uTipo =
        orden.palabras.size() > 1 && (orden.palabras[1] == "fleet" || orden.palabras[1] == "ship");
    // Filled by the resolver in the order of the words; what each one holds differs from branch to
    // branch.
    uint32_t a = 0;
    uint32_t b = 0;
    uint32_t c = 0;
    uint32_t d = 0;
    if (sOrden == "transfer")
    {
        // All names are resolved before the service is called, so an order with a wrong name
        // changes nothing.
        if (!r.Efectivo(2, uTipo, a) || !r.Agrupacion(3, uTipo, b))
            return false;
        // The order names the unit first and then the group, while the service takes the group
        // first, so b goes before a.
        bHecho = militar.TransferirEfectivo(uTipo, b, a);
    }
    else if (sOrden == "move-unit")
    {
        if (!r.Efectivo(2, uTipo, a) || !r.Agrupacion(3, uTipo, b) || !r.Agrupacion(4, uTipo, c))
            return false;
        // Here b is the group left, a the unit and c the group joined; the arguments do not follow
        // the order of the words.
        bHecho = militar.MoverEfectivoAAgrupacion(uTipo, b, a, c);
    }
    else if (sOrden == "exchange")
    {
        if (!r.Agrupacion(2, uTipo, a) || !r.Efectivo(3, uTipo, b) || !r.Agrupacion(4, uTipo, c) ||
            !r.Efectivo(5, uTipo, d))
            return false;
        // This call keeps the order of the words: first group and its unit, then second group and
        // its unit.
        bHecho = militar.IntercambiarEfectivos(uTipo, a, b, c, d);
    }
    else if (sOrden == "merge")
    {
        if (!r.Efectivo(1, 0, a) || !r.Efectivo(2, 0, b))
            return false;
        // The first battalion gives its men and the second receives them, so swapping a and b
        // would change which one is the target.
        bHecho = militar.FusionarBatallones(a, b);
    }
    else if (sOrden == "dismiss")
    {
        if (!r.Efectivo(2, uTipo, a))
            return false;
        if (uTipo == 0)
            bHecho = militar.Licenciar(a);
        else
        {
            // The outcome for a ship is found by asking afterwards whether it still exists, while
            // the battalion call reports its own.
            militar.LicenciarBarco(a);
            bHecho = !militar.ExisteEfectivo(a, 1);
        }
    }
    else if (sOrden == "dissolve")
    {
        if (!r.Agrupacion(2, uTipo, a))
            return false;
        if (uTipo == 0)
            militar.DisolverEjercito(a);
        else
            militar.DisolverFlota(a);
        // Neither dissolve call has its result read; the order counts as done when the group can
        // no longer be found.
        bHecho = militar.GetAgrupacion(uTipo, a) == nullptr;
    }
    else if (sOrden == "promote")
    {
        if (!r.Efectivo(1, 0, a))
            return false;
        // The unit definition is noted before the promotion and compared after it, so a commander
        // who cannot rise any further is reported as "refused".
        const uint32_t uAntes = militar.GetIdxIDDefEfectivo(a, 0);
        militar.Ascender(a, true);
        bHecho = militar.GetIdxIDDefEfectivo(a, 0) != uAntes;
    }
    else if (sOrden == "men")
    {
        if (!r.Efectivo(1, 0, a) || !r.Entero(2, d))
            return false;
        // Read before the change: the order is "ok" when the value the service returns differs
        // from this one, so a change that has no effect is "refused".
        const uint32_t uAntes = militar.GetAtributoBatallon(a, false);
        bHecho = militar.ModificarUnidades(a, static_cast<int32_t>(d)) != uAntes;
    }
    else if (sOrden == "attack")
    {
        // The army stands at once in the enemy army's province, as after a march however far, and the
        // conflict their meeting raises is queued there: a battle won is a province held, its siege kept.
        if (!r.Agrupacion(1, 0, a) || !r.Agrupacion(2, 0, b))
            return false;
        // Not const, unlike the defender, because the attacker's province is rewritten below.
        SEjercito* pAtacante = estado.GetEjercito(a);
        const SEjercito* pDefensor = estado.GetEjercito(b);
        // The defender's province is the battlefield: the attacker is moved to it and the conflict
        // is raised there.
        const uint32_t uCampo = pDefensor->actProv.uIDProvincia;
        // The move is skipped when the attacker is already there, or when there is no map service
        // or group; the conflict is queued in those cases too.
        if (CAgrupacionMilitar* pGrupo = pMapa != nullptr ? militar.GetAgrupacion(0, a) : nullptr;
            pGrupo != nullptr && pAtacante->actProv.uIDProvincia != uCampo)
        {
            // The group leaves its old province before it is placed in the new one, and this call
            // needs the old identifier, so actProv may be overwritten only after it.
            pMapa->QuitarAgrupacionDeProvincia(pGrupo, pAtacante->actProv.uIDProvincia);
            pMapa->ColocarAgrupacion(pGrupo, uCampo, TVector3{});
            pAtacante->actProv.uIDProvincia = uCampo;
        }
        TInfoConflicto conflicto(TInfoConflicto::kTierra, uCampo, pAtacante->uIDJugador,
                                 pDefensor->uIDJugador);
        // Each side holds just the named army and its owner; other armies in the province are not
        // added here.
        conflicto.setJugAtacantes = {pAtacante->uIDJugador};
        conflicto.setJugDefensores = {pDefensor->uIDJugador};
        conflicto.setAgrupAtacantes = {a};
        conflicto.setAgrupDefensoras = {b};
        estado.PushConflicto(conflicto);
        bHecho = pAtacante->uIDJugador != pDefensor->uIDJugador;
    }
    else if (sOrden == "join-fleets")
    {
        if (!r.Agrupacion(1, 1, a) || !r.Agrupacion(2, 1, b))
            return false;
        // Permission is asked first and gives the printed result; the fleets are merged only when
        // it is granted.
        bHecho = militar.PuedenUnirseFlotas(a, b);
        if (bHecho)
            militar.FusionarFlotas(a, b);
    }
    return true;
}
} // namespace

// A true result covers malformed turn lines as well, so the caller must also look at sMotivo.
// uTurno is changed by a valid line alone.
bool EsLineaTurno(const std::vector<std::string>& palabras, uint32_t& uTurno, std::string& sMotivo)
{
    if (palabras.empty() || palabras[0] != "turn")
        return false;
    // Nine digits at most, so the conversion below cannot overflow 32 bits.
    const bool bNumero = palabras.size() == 2 && !palabras[1].empty() && palabras[1].size() <= 9 &&
                         palabras[1].find_first_not_of("0123456789") == std::string::npos;
    // Zero serves for both "not a number" and a real 0, so "turn", "turn x" and "turn 0" all end
    // in the same complaint.
    const uint32_t uValor = bNumero ? static_cast<uint32_t>(std::strtoul(palabras[1].c_str(), nullptr, 10)) : 0;
    if (uValor == 0)
        sMotivo = "turn takes a turn number from 1";
    else
        uTurno = uValor;
    return true;
}

// Blank and comment lines are kept as entries with no words, so callers must test palabras for
// emptiness before reading its first word. uTurno stays 0 here; the callers that need it set it.
bool LeerLineasOrdenes(const std::string& sFichero, std::vector<SOrdenMilitar>& lineas, std::string& sError)
{
    std::ifstream entrada(sFichero);
    if (!entrada)
    {
        sError = En(sFichero, 0, "no such file");
        return false;
    }
    std::string sLinea;
    for (uint32_t uLinea = 1; std::getline(entrada, sLinea); ++uLinea)
    {
        // Cutting at the '#' before the split leaves a line that is all comment with no words.
        if (const size_t i = sLinea.find('#'); i != std::string::npos)
            sLinea.resize(i);
        SOrdenMilitar orden;
        orden.uLinea = uLinea;
        std::istringstream palabras(sLinea);
        for (std::string sPalabra; palabras >> sPalabra;)
            orden.palabras.push_back(sPalabra);
        lineas.push_back(std::move(orden));
    }
    return true;
}

bool LeerOrdenesMilitares(const std::string& sFichero, std::vector<SOrdenMilitar>& ordenes,
                          std::string& sError)
{
    uint32_t uTurno = 0;
    std::vector<SOrdenMilitar> lineas;
    if (!LeerLineasOrdenes(sFichero, lineas, sError))
        return false;
    for (SOrdenMilitar& orden : lineas)
    {
        const uint32_t uLinea = orden.uLinea;
        std::string sMotivo;
        // This reader is the one that reports a malformed turn line; a well-formed one just
        // updates uTurno and is not stored.
        if (EsLineaTurno(orden.palabras, uTurno, sMotivo))
        {
            if (sMotivo.empty())
                continue;
            sError = En(sFichero, uLinea, sMotivo);
            return false;
        }
        orden.uTurno = uTurno;
        // The diplomatic orders of the same file have their own reader.
        if (orden.palabras.empty() || EsOrdenDiplomatica(orden.palabras[0]) || EsOrdenProduccion(orden.palabras))
            continue;
        // Reached by words that no other reader claims, so a word missing from the table is an
        // error and stops the reading.
        const auto it = Formas().find(orden.palabras[0]);
        if (it == Formas().end())
        {
            sError = En(sFichero, uLinea, "unknown order " + orden.palabras[0]);
            return false;
        }
        // The table counts arguments and palabras also holds the order word, hence the extra 1.
        if (orden.palabras.size() != it->second.uArgumentos + 1)
        {
            sError =
                En(sFichero, uLinea,
                   orden.palabras[0] + " takes " + std::to_string(it->second.uArgumentos) + " arguments");
            return false;
        }
        // The blanks around both strings make the search match whole words: " army fleet "
        // contains " fleet " but not " flee ".
        if (it->second.pszTipos != nullptr &&
            (" " + std::string(it->second.pszTipos) + " ").find(" " + orden.palabras[1] + " ") ==
                std::string::npos)
        {
            sError =
                En(sFichero, uLinea,
                   orden.palabras[0] + " takes one of " + it->second.pszTipos + ", not " + orden.palabras[1]);
            return false;
        }
        // Orders that pass are moved out of lineas, which is local and not used again for this
        // entry.
        ordenes.push_back(std::move(orden));
    }
    return true;
}

// Applies each order it is given without looking at uTurno, so the caller must pass those that are
// due. A failure stops at that order; the ones before it stay applied and printed.
bool AplicarOrdenesMilitares(const std::string& sFichero, const std::vector<SOrdenMilitar>& ordenes,
                             svcGestorMilitar& militar, CEstadoJuego& estado, std::string& sError,
                             svcGestorComercial* pComercial, svcMapaGestion* pMapa)
{
    for (const SOrdenMilitar& orden : ordenes)
    {
        // Reset for each order, so a branch that sets nothing cannot inherit the result of the one
        // before.
        bool bHecho = false;
        if (!Aplicar(sFichero, orden, militar, estado, bHecho, sError, pComercial, pMapa))
            return false;
        std::printf("order %u %s %s\n", orden.uLinea, orden.palabras[0].c_str(), bHecho ? "ok" : "refused");
    }
    return true;
}

void ImprimirAgrupaciones(const CEstadoJuego& estado)
{
    auto provincia = [](uint32_t uID)
    {
        // Identifier 0 and an identifier without text both print as "?", which keeps the number of
        // columns the same.
        const char* psz = uID != 0 ? StrHandleGetText(uID) : nullptr;
        return psz != nullptr ? psz : "?";
    };
    for (const SEjercito* p = estado.FirstEjercito(); p != nullptr; p = estado.NextEjercito(p))
        std::printf("army %s %s battalions %u\n", Texto(p->hName).c_str(), provincia(p->actProv.uIDProvincia),
                    p->setBatallones.GetCount());
    // Fleets follow all the armies, each list in the state's own order and not sorted.
    for (const TFlota* p = estado.FirstFlota(); p != nullptr; p = estado.NextFlota(p))
        std::printf("fleet %s %s ships %u\n", Texto(p->hNombre).c_str(), provincia(p->actProv.uIDProvincia),
                    p->setBarcos.GetCount());
}

void ImprimirBarcosEn(const CEstadoJuego& estado, uint32_t uIDProvincia)
{
    // Fleets are not indexed by province here, so all of them are gone through; a ship identifier
    // that the state cannot resolve is left out.
    for (const TFlota* p = estado.FirstFlota(); p != nullptr; p = estado.NextFlota(p))
        if (p->actProv.uIDProvincia == uIDProvincia)
            for (uint32_t uID : p->setBarcos)
                if (const TBarco* pBarco = estado.GetBarco(uID))
                    std::printf("ship %s of %s hull %.2f sails %.2f crew %.2f\n",
                                Texto(pBarco->hNombre).c_str(), Texto(p->hNombre).c_str(),
                                static_cast<double>(pBarco->fCasco), static_cast<double>(pBarco->fVelamen),
                                static_cast<double>(pBarco->fTripulacion));
}

void ImprimirRiquezas(const CEstadoJuego& estado)
{
    // The amounts are printed as signed numbers, so one below zero shows its minus sign.
    for (const SJugador* p = estado.FirstJugador(); p != nullptr; p = estado.NextJugador(p))
        std::printf("wealth %s %d %d %d %d %d\n", estado.GetIDDefJugador(p->uIDJugador).Text(),
                    p->riquezas.iDinero, p->riquezas.iMatPrimas, p->riquezas.iComida, p->riquezas.iPoblacion,
                    p->riquezas.iCiencia);
}
