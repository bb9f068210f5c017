// Reading and giving campaignrun's production orders.
#include "OrdenesProduccion.h"

#include "campaign/defs/BarcoDefs.h"
#include "campaign/defs/CampaignDefs.h"
#include "campaign/defs/ConstruccionDefs.h"
#include "campaign/defs/IdxDefsConverter.h"
#include "campaign/defs/TropaDefs.h"
#include "campaign/state/EstadoJuego.h"
#include "campaign/state/records/PlayerRecords.h"
#include "campaign/turn/notices/ConvNotificacionesTipos.h"
#include "campaign/turn/production/GeneradorBarcos.h"
#include "campaign/turn/production/GeneradorConstrucciones.h"
#include "campaign/turn/production/GeneradorTecnologias.h"
#include "campaign/turn/production/GeneradorTropas.h"
#include "campaign/turn/logic/LogicaGestionBaseProc.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace
{
// Joins the parts into the form the header promises: "orders.txt", 12 and "no player X" give
// "orders.txt:12: no player X".
std::string EnLineaProduccion(const std::string& sFichero, uint32_t uLinea, const std::string& sMensaje)
{
    return sFichero + ":" + std::to_string(uLinea) + ": " + sMensaje;
}

/// The arguments an order takes after its word (and after the kind, for a cancellation).
int Argumentos(const std::string& sOrden)
{
    // The counts leave out the turn, the player, "cancel" and the kind itself. A word outside
    // these four gives -1, which LeerOrdenesProduccion must test before it turns the count into a
    // size.
    if (sOrden == "research")
        return 1;
    if (sOrden == "troop" || sOrden == "ship" || sOrden == "building")
        return 2;
    return -1;
}

/// The orders' targets, resolved against the campaign.
struct SResolutor
{
    // These are references to what Dar was given, so a resolver must not outlive that call. sError
    // is the caller's own string: a complaint written here is what the caller reads once false
    // comes back.
    const std::string& sFichero;
    const SOrdenMilitar& orden;
    const CCampaignDefs& defs;
    const CEstadoJuego& estado;
    std::string& sError;

    // The result is false by design, which lets the lookups below end in "found || Falla(...)". On
    // success the right side is not evaluated and sError keeps its former content.
    bool Falla(const std::string& sMensaje)
    {
        sError = EnLineaProduccion(sFichero, orden.uLinea, sMensaje);
        return false;
    }
    uint32_t IdxPais(uint32_t uIDJugador) const
    {
        // Goes from the player to the starting country and from there to the country's definition
        // index. A missing player or country gives 0 rather than a complaint, and the troop and
        // ship lookups are then made with country 0.
        const SJugador* p = estado.GetJugador(uIDJugador);
        const sPais* pPais = p != nullptr ? estado.GetDatosMapa().GetPais(p->uIDPaisInicial) : nullptr;
        return pPais != nullptr ? pPais->uIdxIDDefThis : 0;
    }
    /// The definition of the kind for the player; false with the complaint when there is none.
    bool Definicion(const std::string& sTipo, const std::string& sClave, uint32_t uIDJugador, uint32_t& uIdx)
    {
        const StrHandle hClave(sClave.c_str());
        // Technologies and buildings share one converter and are told apart by the context
        // constant, while troops and ships are looked up with the player's country too. The last
        // branch takes whatever kind is left, which for checked orders is "building". Index 0
        // counts as not found, whichever table answered.
        if (sTipo == "research")
            uIdx = defs.GetIdxDefsConverter().GetIdxFromID(hClave, DEFCTX_TECNOLOGIAS);
        else if (sTipo == "troop")
            uIdx = defs.GetDefTropas().GetIdxDefPais(hClave, IdxPais(uIDJugador));
        else if (sTipo == "ship")
            uIdx = defs.GetDefBarcos().GetIdxDefPais(hClave, IdxPais(uIDJugador));
        else
            uIdx = defs.GetIdxDefsConverter().GetIdxFromID(hClave, DEFCTX_CONSTRUCCIONES);
        return uIdx != 0 || Falla("no " + sTipo + " definition " + sClave);
    }
    /// A province of the map; false with the complaint when there is none.
    bool Provincia(const std::string& sClave, uint32_t& uID)
    {
        // The identifier of a province is the identifier of its name's string handle, so no search
        // by name is needed. uID is written even when the province does not exist; use it only
        // after a true result.
        uID = StrHandle(sClave.c_str()).Id();
        return estado.GetDatosMapa().GetProvincia(uID) != nullptr || Falla("no province " + sClave);
    }
    /// The player's building: by identifier, or its first barracks (troops) or port (ships) in a province.
    bool Edificio(const std::string& sTipo, const std::string& sNombre, uint32_t uIDJugador, uint32_t& uID)
    {
        const CDatosMapaGestion& datos = estado.GetDatosMapa();
        // Nine digits at most keep the number within 999999999, which fits in 32 bits. A longer
        // run of digits, or a name with a letter in it, is looked up as a province instead.
        if (!sNombre.empty() && sNombre.size() <= 9 && sNombre.find_first_not_of("0123456789") == std::string::npos)
        {
            uID = static_cast<uint32_t>(std::strtoul(sNombre.c_str(), nullptr, 10));
            const sConstruccion* p = datos.GetConstruccion(uID);
            // A building that exists but belongs to somebody else gets the same complaint as one
            // that does not exist.
            return (p != nullptr && p->uIDJugador == uIDJugador) || Falla("no building " + sNombre + " of the player");
        }
        uint32_t uIDProvincia = 0;
        if (!Provincia(sNombre, uIDProvincia))
            return false;
        // The province can be dereferenced without a test because Provincia has just found it.
        // "First" means first in the order of setConstrucciones.
        for (const uint32_t uIDEdificio : datos.GetProvincia(uIDProvincia)->setConstrucciones)
        {
            const sConstruccion* p = datos.GetConstruccion(uIDEdificio);
            const sDefConstruccion* pDef =
                p != nullptr ? defs.GetDefConstrucciones().GetDef(p->uIdxIDDefThis) : nullptr;
            // A building that is gone, lacks a definition or belongs to another player is passed
            // over, and the search goes on with the next one.
            if (pDef == nullptr || p->uIDJugador != uIDJugador)
                continue;
            // Building types 1, 3 and 4 take ship orders and type 0 takes troop orders. A new kind
            // of port has to be added here, or orders naming its province will not find it.
            const bool bPuerto = pDef->tipo == 1 || pDef->tipo == 3 || pDef->tipo == 4;
            if ((sTipo == "troop" && pDef->tipo == 0) || (sTipo == "ship" && bPuerto))
            {
                uID = uIDEdificio;
                return true;
            }
        }
        return Falla("the player has no " + std::string(sTipo == "troop" ? "barracks" : "port") + " in " + sNombre);
    }
};

uint32_t JugadorPorDef(const CEstadoJuego& estado, const std::string& sDef)
{
    // Compares the text of each player's definition identifier with the word in the order, passing
    // over players without one. The result 0 means that no player matches, so callers test for 0
    // before using it.
    for (const SJugador* p = estado.FirstJugador(); p != nullptr; p = estado.NextJugador(p))
        if (const StrHandle h = estado.GetIDDefJugador(p->uIDJugador); h && sDef == h.Text())
            return p->uIDJugador;
    return 0;
}

/// The player's entries in the queue's list.
uint32_t Entradas(const svcGeneradorConstruibles& cola, uint32_t uIDJugador, uint32_t uIDUbicacion)
{
    // Walks the list of one location and counts just this player's entries, since a list may hold
    // those of others. Dar compares the count before and after a cancellation.
    uint32_t n = 0;
    for (const sProduccion* p = cola.GetPrimeraEntrada(uIDUbicacion); p != nullptr;
         p = cola.GetSiguienteEntrada(uIDUbicacion, p))
        n += p->uIDJugador == uIDJugador ? 1 : 0;
    return n;
}

/// The queue of the order's kind; each slot holds its own class.
svcGeneradorConstruibles* Cola(const CLogicaGestionBaseProc& logica, const std::string& sTipo)
{
    using E = ELogicaServicio;
    // Each slot is cast to its own class first and then converts to the common base on return, so
    // the pointer is adjusted for the class really stored there. An empty slot stays null through
    // both steps, and Dar tests for that.
    if (sTipo == "research")
        return static_cast<svcGeneradorTecnologias*>(logica.GetServicio(E::GeneradorTecnologias));
    if (sTipo == "troop")
        return static_cast<svcGeneradorTropas*>(logica.GetServicio(E::GeneradorTropas));
    if (sTipo == "ship")
        return static_cast<svcGeneradorBarcos*>(logica.GetServicio(E::GeneradorBarcos));
    return static_cast<svcGeneradorConstrucciones*>(logica.GetServicio(E::GeneradorConstrucciones));
}

// A false result means that the order names something the campaign does not hold. An order the
// queue turns down is a normal outcome: it prints "refused" and returns true, so the orders after
// it are still given.
bool Dar(const std::string& sFichero, const SOrdenMilitar& orden, CLogicaGestionBaseProc& logica,
         const CCampaignDefs& defs, const CEstadoJuego& estado, std::string& sError)
{
    SResolutor r{sFichero, orden, defs, estado, sError};
    // The words are indexed without size tests here and below, relying on LeerOrdenesProduccion
    // having checked how many each order has.
    const uint32_t uIDJugador = JugadorPorDef(estado, orden.palabras[1]);
    if (uIDJugador == 0)
        return r.Falla("no player " + orden.palabras[1]);
    const bool bCancelar = orden.palabras[2] == "cancel";
    // The index of the kind, with its arguments right after it. In "3 PLAYER troop 12 INFANTERIA"
    // it is 2 and the building is word 3; in "3 PLAYER cancel troop 12 INFANTERIA" it is 3 and the
    // building is word 4.
    const size_t i = bCancelar ? 3 : 2;
    const std::string& sTipo = orden.palabras[i];
    svcGeneradorConstruibles* pCola = Cola(logica, sTipo);
    if (pCola == nullptr)
        return r.Falla("the campaign has no queue for " + sTipo);
    // Research is queued under the player, so the location starts as the player's identifier. The
    // other kinds overwrite it with a building or a province.
    uint32_t uUbicacion = uIDJugador;
    uint32_t uIdx = 0;
    if (sTipo == "troop" || sTipo == "ship")
    {
        // The location is resolved before the definition and the first failure ends the test, so
        // sError names the leftmost wrong word.
        if (!r.Edificio(sTipo, orden.palabras[i + 1], uIDJugador, uUbicacion) ||
            !r.Definicion(sTipo, orden.palabras[i + 2], uIDJugador, uIdx))
            return false;
    }
    else if (sTipo == "building")
    {
        if (!r.Provincia(orden.palabras[i + 1], uUbicacion) ||
            !r.Definicion(sTipo, orden.palabras[i + 2], uIDJugador, uIdx))
            return false;
    }
    else if (!r.Definicion(sTipo, orden.palabras[i + 1], uIDJugador, uIdx))
        return false;
    bool bHecho = false;
    if (bCancelar)
    {
        // Success is judged by the queue itself: if the player had 3 entries at this location and
        // 2 remain, the cancellation worked. An equal count, as when nothing matched, prints
        // "refused".
        const uint32_t uAntes = Entradas(*pCola, uIDJugador, uUbicacion);
        pCola->Cancelar(uIDJugador, uUbicacion, uIdx, 0);
        bHecho = Entradas(*pCola, uIDJugador, uUbicacion) < uAntes;
    }
    else
        bHecho = pCola->Encargar(uIDJugador, uUbicacion, uIdx, false);
    std::printf("order %u %s %s %s\n", orden.uLinea, orden.palabras[2].c_str(),
                bCancelar ? sTipo.c_str() : orden.palabras[i + 1].c_str(), bHecho ? "ok" : "refused");
    return true;
}
} // namespace

bool EsOrdenProduccion(const std::vector<std::string>& palabras)
{
    // The test for an empty word is needed because searching it for a non-digit finds nothing,
    // which would make it pass as a number. Words such as "-1" or "3a" are not numbers here.
    return !palabras.empty() && !palabras[0].empty() && palabras[0].find_first_not_of("0123456789") == std::string::npos;
}

bool LeerOrdenesProduccion(const std::string& sFichero, std::vector<SOrdenMilitar>& ordenes, std::string& sError)
{
    // The whole file is read into a local list, and just its production lines are added to
    // ordenes. What ordenes held before is kept, and after a failure it also holds the good orders
    // above the bad line.
    std::vector<SOrdenMilitar> lineas;
    if (!LeerLineasOrdenes(sFichero, lineas, sError))
        return false;
    for (SOrdenMilitar& orden : lineas)
    {
        const uint32_t uLinea = orden.uLinea;
        if (!EsOrdenProduccion(orden.palabras))
            continue;
        const std::string& sTurno = orden.palabras[0];
        // More than nine digits give turn 0, as a written 0 does, and the first check below
        // rejects both. This also keeps strtoul from overflowing.
        orden.uTurno = sTurno.size() <= 9 ? static_cast<uint32_t>(std::strtoul(sTurno.c_str(), nullptr, 10)) : 0;
        std::string sMotivo;
        const bool bCancelar = orden.palabras.size() > 2 && orden.palabras[2] == "cancel";
        const size_t uTipo = bCancelar ? 3 : 2;
        // The result is also -1 when the line ends before its kind, as "3 PLAYER cancel" does.
        // There uTipo is 3 but the last word is 2, so the complaint falls back to that word and
        // names "cancel".
        const int iArgumentos = orden.palabras.size() > uTipo ? Argumentos(orden.palabras[uTipo]) : -1;
        // The order of these checks matters. A short line also has -1 arguments, so its own
        // message must come before "unknown"; and the count is cast to an unsigned size only once
        // it is known not to be negative. "cancel troop" needs 3 + 1 + 2 = 6 words.
        if (orden.uTurno == 0)
            sMotivo = "an order's turn is a number from 1";
        else if (orden.palabras.size() < 3)
            sMotivo = "an order takes a turn, a player and an order";
        else if (iArgumentos < 0)
            sMotivo = "unknown production order " + orden.palabras[std::min(uTipo, orden.palabras.size() - 1)];
        else if (orden.palabras.size() != uTipo + 1 + static_cast<size_t>(iArgumentos))
            sMotivo = orden.palabras[uTipo] + " takes " + std::to_string(iArgumentos) + " arguments";
        if (!sMotivo.empty())
        {
            sError = EnLineaProduccion(sFichero, uLinea, sMotivo);
            return false;
        }
        ordenes.push_back(std::move(orden));
    }
    return true;
}

bool ProduccionSiToca(const std::string& sFichero, const std::vector<SOrdenMilitar>& ordenes,
                      CLogicaGestionBaseProc& logica, const CCampaignDefs& defs, CEstadoJuego& estado,
                      STurnoJugadorVisto& visto, std::string& sError)
{
    if (!visto.bJugadoresComprobados)
    {
        // An order for a player the campaign lacks would never be given: it is bad input.
        for (const SOrdenMilitar& orden : ordenes)
            if (JugadorPorDef(estado, orden.palabras[1]) == 0)
            {
                sError = EnLineaProduccion(sFichero, orden.uLinea, "no player " + orden.palabras[1]);
                return false;
            }
        visto.bJugadoresComprobados = true;
    }
    const CDatosMapaGestion& datos = estado.GetDatosMapa();
    const TInfoActBloqueTurno& act = datos.m_InfoActBloqueTurno;
    // With no orders, or with an index that points at no player in the order of play, there is
    // nothing to give yet. The negative case is tested before the cast, which would make it a huge
    // number.
    if (ordenes.empty() || act.iIdxActJugador < 0 ||
        static_cast<size_t>(act.iIdxActJugador) >= act.listOrdenActuacion.size())
        return true;
    const uint32_t uIDJugador = act.listOrdenActuacion[static_cast<size_t>(act.iIdxActJugador)];
    // Both parts are compared, since within a turn the player changes and a lone player may come
    // back with just the turn changed. Equal values mean that this opening has already been
    // handled.
    if (visto.uTurno == datos.m_uActTurn && visto.uIDJugador == uIDJugador)
        return true;
    // Recorded before any order is given, and also for a player without orders, so repeated calls
    // during the same player's turn do not give the orders again.
    visto = {datos.m_uActTurn, uIDJugador};
    const StrHandle hJugador = estado.GetIDDefJugador(uIDJugador);
    // Orders keep the order of the file, and the first one that Dar rejects ends the loop. Those
    // given before it stay in their queues.
    for (const SOrdenMilitar& orden : ordenes)
        if (orden.uTurno == visto.uTurno && hJugador && orden.palabras[1] == hJugador.Text() &&
            !Dar(sFichero, orden, logica, defs, estado, sError))
            return false;
    return true;
}

void ImprimirAvisoConClave(const CEstadoJuego& estado, uint32_t uTurno, const char* pszJugador,
                           const sNotificacion& aviso)
{
    const char* pszClave = "?";
    int32_t tipo = 0;
    // Walks the key table by index until it returns null, taking the first key whose kind matches.
    // A kind without a key prints as "?".
    for (size_t i = 0; const char* psz = GetClaveNotificacion(i, tipo); ++i)
        if (tipo == aviso.tipo)
        {
            pszClave = psz;
            break;
        }
    // Just the lieutenant's promotion kind looks up a battalion, taken from the notice's first
    // parameter. The test for an empty list must come before that access.
    const SBatallon* pAscendido =
        GetTipoNotificacion("NG_TENIENTE2CAPITAN") == aviso.tipo && !aviso.params.empty()
            ? estado.GetBatallon(aviso.params[0])
            : nullptr;
    // The 0x100000 bit is tested first and wins if both are set. With neither bit, or when the
    // battalion is no longer found, the key from the table stands.
    if (pAscendido != nullptr && (pAscendido->TipoTropa & 0x100000) != 0)
        pszClave = "NG_CAPITAN2GENERAL";
    else if (pAscendido != nullptr && (pAscendido->TipoTropa & 0x200000) != 0)
        pszClave = "NG_GENERAL2MARISCAL";
    std::string sTexto = aviso.hText ? aviso.hText.Text() : "";
    // Line breaks become blanks so that a notice stays on one output line; a "\r\n" pair leaves
    // two blanks.
    for (char& c : sTexto)
        if (c == '\n' || c == '\r')
            c = ' ';
    std::printf("notice %u %s %s %d \"%s\"\n", uTurno, pszJugador, pszClave, aviso.tipo, sTexto.c_str());
}
