// The checks a loaded state passes before it replaces the live one.
#include "campaign/state/PartidaValidacion.h"

#include "campaign/defs/BarcoDefs.h"
#include "campaign/defs/ConstruccionDefs.h"
#include "campaign/defs/JugadorDefs.h"
#include "campaign/defs/MapDefs.h"
#include "campaign/defs/QuestDefs.h"
#include "campaign/defs/TropaDefs.h"
#include "campaign/state/EstadoJuego.h"
#include "campaign/state/LectorChunksPartida.h"
#include "campaign/state/PartidaFormato.h"

#include <algorithm>
#include <string>
#include <unordered_map>

using namespace partida;

namespace
{
// Walks a loaded state and tests that identifiers and definition indices lead to real records,
// that unit links agree at both ends, and that turn indices stay in range. A check that fails
// hands the chunk, record, field and reason to the lector through Fallo and returns its result up
// the chain, so validation stops at the first problem. The passes build on each other: Jugadores
// and Unidades prove that the members of the sets exist, and Enlaces then dereferences those
// members without a null test. The state is only read.
class CValidador
{
public:
    // Keeps references to both arguments and copies neither, so the state and the lector must
    // outlive the validator.
    CValidador(const CEstadoJuego& estado, CLectorChunksPartida& lector) : m_Estado(estado), m_Lector(lector) {}

    // Builds text such as "record 3 field uIDBando: names side 9 that does not exist". Callers
    // write "test || Fallo(...)" or return it directly, so FalloEn has to return false for a
    // failed check to stop the pass.
    bool Fallo(uint32_t uChunk, uint32_t uRegistro, const char* pszCampo, const std::string& que)
    {
        return m_Lector.FalloEn(uChunk, "record " + std::to_string(uRegistro) + " field " + pszCampo + ": " + que);
    }
    /// The identifier is 0 or one the list holds.
    template <typename Record>
    bool Nombra(const CRecordList<Record>& lista, uint32_t uID, uint32_t uChunk, uint32_t uRegistro,
                const char* pszCampo, const char* pszLista)
    {
        // The order of the terms matters: 0 passes without a lookup, a listed identifier passes
        // next, and the message is built only when both fail.
        return uID == 0 || lista.Contains(uID) ||
               Fallo(uChunk, uRegistro, pszCampo, std::string("names ") + pszLista + " " + std::to_string(uID) +
                                                      " that does not exist");
    }
    /// A set's member: a record the list holds, never 0.
    template <typename Record>
    bool Miembro(const CRecordList<Record>& lista, uint32_t uID, uint32_t uChunk, uint32_t uRegistro,
                 const char* pszCampo, const char* pszLista)
    {
        // Unlike Nombra, a 0 here goes to Fallo, because a set expresses "nothing" by being empty
        // and not by holding a 0.
        return (uID != 0 && lista.Contains(uID)) ||
               Fallo(uChunk, uRegistro, pszCampo, std::string("names ") + pszLista + " " + std::to_string(uID) +
                                                      " that does not exist");
    }
    /// The index names a definition of the service, when the state has the service.
    template <typename Service>
    bool Definicion(const Service* pService, uint32_t uIdx, uint32_t uChunk, uint32_t uRegistro, const char* pszCampo)
    {
        // With a null service the index is accepted untested, so a state can be validated without
        // its definitions loaded. Where such an index also has to fit a table, as in the player
        // check, the range is tested separately.
        return pService == nullptr || pService->GetDef(uIdx) != nullptr ||
               Fallo(uChunk, uRegistro, pszCampo, "definition index " + std::to_string(uIdx) + " names no definition");
    }

    bool Jugadores();
    bool Unidades();
    bool Mapa();
    // Must run after Jugadores and Unidades, since it follows set members straight to their
    // records.
    bool Enlaces();
    bool Tenencias();
    bool Diplomacia();
    bool Otros();
    /// The player exists; 0 is not one.
    bool Jugador(uint32_t uID, uint32_t uChunk, uint32_t uRegistro, const char* pszCampo)
    {
        return m_Estado.GetJugador(uID) != nullptr ||
               Fallo(uChunk, uRegistro, pszCampo, "names player " + std::to_string(uID) + " that does not exist");
    }
    // For optional references: 0 stands for no player and passes, while other values must name an
    // existing one.
    bool JugadorOCero(uint32_t uID, uint32_t uChunk, uint32_t uRegistro, const char* pszCampo)
    {
        return uID == 0 || Jugador(uID, uChunk, uRegistro, pszCampo);
    }
    // Overload for sets of players. Members go through Jugador and not JugadorOCero, so 0 gets no
    // exemption.
    bool Jugadores(const CIdSet& set, uint32_t uChunk, uint32_t uRegistro, const char* pszCampo)
    {
        for (uint32_t uID : set)
            if (!Jugador(uID, uChunk, uRegistro, pszCampo))
                return false;
        // An empty set reaches this point and passes.
        return true;
    }
    /// The province exists or is 0.
    bool Provincia(uint32_t uID, uint32_t uChunk, uint32_t uRegistro, const char* pszCampo)
    {
        return uID == 0 || m_Estado.GetDatosMapa().GetProvincia(uID) != nullptr ||
               Fallo(uChunk, uRegistro, pszCampo, "names province " + std::to_string(uID) + " that does not exist");
    }

    const CEstadoJuego& m_Estado;
    CLectorChunksPartida& m_Lector;
    // Gives the non-const reference through which the GetLista accessors are called. The
    // constructor took the state as const, so use the result for reading only.
    CEstadoJuego& E() { return const_cast<CEstadoJuego&>(m_Estado); }
};

bool CValidador::Jugadores()
{
    const auto& servicios = m_Estado.GetServicios();
    // The row count bounds the players' definition indices below, which are checked against the
    // relation matrix even when no definition service is present.
    const uint32_t uFilas = m_Estado.GetNumFilasRelaciones();
    // Counts records in iteration order, from 0, for the error text. It is a position and not the
    // record's identifier, and it restarts for each list.
    uint32_t i = 0;
    for (const SJugador* p = m_Estado.FirstJugador(); p != nullptr; p = m_Estado.NextJugador(p), ++i)
    {
        // Valid indices run from 1 to the row count inclusive: with 8 rows, 1 and 8 pass while 0
        // and 9 are refused.
        if (p->uIdxIDDef == 0 || p->uIdxIDDef > uFilas)
            return Fallo(CHUNK_JUGADORES, i, "uIdxIDDef",
                         "definition index " + std::to_string(p->uIdxIDDef) + " lies outside the relation matrix of " +
                             std::to_string(uFilas) + " rows");
        if (!Definicion(servicios.pDefJugadores, p->uIdxIDDef, CHUNK_JUGADORES, i, "uIdxIDDef") ||
            !Nombra(E().GetListaBandos(), p->uIDBando, CHUNK_JUGADORES, i, "uIDBando", "side"))
            return false;
        // Only existence is settled here. Whether the army names this player as its owner is
        // compared in Enlaces, which needs this result first.
        for (uint32_t uID : p->setEjercitos)
            if (!Miembro(E().GetListaEjercitos(), uID, CHUNK_JUGADORES, i, "setEjercitos", "army"))
                return false;
        for (uint32_t uID : p->setFlotas)
            if (!Miembro(E().GetListaFlotas(), uID, CHUNK_JUGADORES, i, "setFlotas", "fleet"))
                return false;
    }
    i = 0;
    for (const SBando* p = m_Estado.FirstBando(); p != nullptr; p = m_Estado.NextBando(p), ++i)
        for (uint32_t uID : p->setJugadores)
            if (!Miembro(E().GetListaJugadores(), uID, CHUNK_BANDOS, i, "setJugadores", "player"))
                return false;
    return true;
}

bool CValidador::Unidades()
{
    const auto& servicios = m_Estado.GetServicios();
    uint32_t i = 0;
    for (const SEjercito* p = m_Estado.FirstEjercito(); p != nullptr; p = m_Estado.NextEjercito(p), ++i)
    {
        // Both references may be 0: an army can lack an owner or a commander, but a nonzero value
        // must exist.
        if (!Nombra(E().GetListaJugadores(), p->uIDJugador, CHUNK_EJERCITOS, i, "uIDJugador", "player") ||
            !Nombra(E().GetListaBatallones(), p->uIDMando, CHUNK_EJERCITOS, i, "uIDMando", "battalion"))
            return false;
        // The commander is held in uIDMando alone, apart from the set. Enlaces relies on this
        // split when it accepts a battalion either as commander or as set member.
        if (p->uIDMando != 0 && p->setBatallones.Contains(p->uIDMando))
            return Fallo(CHUNK_EJERCITOS, i, "uIDMando", "the commander is among the army's own battalions");
        for (uint32_t uID : p->setBatallones)
        {
            // Must come before the next test, which dereferences GetBatallon(uID) directly.
            if (!Miembro(E().GetListaBatallones(), uID, CHUNK_EJERCITOS, i, "setBatallones", "battalion"))
                return false;
            // A battalion stores one army identifier, so this also keeps it out of two armies: if
            // armies 3 and 5 both list battalion 12, its uIDEjercito can match only one of them
            // and the other fails.
            if (m_Estado.GetBatallon(uID)->uIDEjercito != p->uIDEjercito)
                return Fallo(CHUNK_EJERCITOS, i, "setBatallones",
                             "battalion " + std::to_string(uID) + " serves in another army");
        }
    }
    i = 0;
    // A battalion with uIDEjercito 0 is valid and belongs to no army; Tenencias later requires
    // exactly that of battalions held directly by a province.
    for (const SBatallon* p = m_Estado.FirstBatallon(); p != nullptr; p = m_Estado.NextBatallon(p), ++i)
        if (!Nombra(E().GetListaEjercitos(), p->uIDEjercito, CHUNK_BATALLONES, i, "uIDEjercito", "army") ||
            !Nombra(E().GetListaJugadores(), p->uIDJugador, CHUNK_BATALLONES, i, "uIDJugador", "player") ||
            !Definicion(servicios.pDefTropas, p->uIdxIDDef, CHUNK_BATALLONES, i, "uIdxIDDef"))
            return false;
    i = 0;
    for (const TFlota* p = m_Estado.FirstFlota(); p != nullptr; p = m_Estado.NextFlota(p), ++i)
    {
        if (!Nombra(E().GetListaJugadores(), p->uIDJugador, CHUNK_FLOTAS, i, "uIDJugador", "player"))
            return false;
        // Existence only; that the ship names this fleet in return is compared in Enlaces.
        for (uint32_t uID : p->setBarcos)
            if (!Miembro(E().GetListaBarcos(), uID, CHUNK_FLOTAS, i, "setBarcos", "warship"))
                return false;
    }
    // An army is carried by one ship at most.
    std::unordered_map<uint32_t, uint32_t> barcoDeEjercito;
    i = 0;
    for (const TBarco* p = m_Estado.FirstBarco(); p != nullptr; p = m_Estado.NextBarco(p), ++i)
    {
        if (!Nombra(E().GetListaFlotas(), p->uIDFlota, CHUNK_BARCOS, i, "uIDFlota", "fleet") ||
            !Nombra(E().GetListaJugadores(), p->uIDJugador, CHUNK_BARCOS, i, "uIDJugador", "player") ||
            !Definicion(servicios.pDefBarcos, p->uIdxIDDef, CHUNK_BARCOS, i, "uIdxIDDef"))
            return false;
        for (uint32_t uID : p->setEjercitos)
        {
            if (!Miembro(E().GetListaEjercitos(), uID, CHUNK_BARCOS, i, "setEjercitos", "army"))
                return false;
            // emplace keeps the first entry when the key is already there. If ship 2 carries army
            // 7 and ship 5 lists it again, bNuevo is false and it->second is still 2, so the
            // message can name the earlier ship.
            const auto [it, bNuevo] = barcoDeEjercito.emplace(uID, p->uIDBarco);
            if (!bNuevo)
                return Fallo(CHUNK_BARCOS, i, "setEjercitos",
                             "army " + std::to_string(uID) + " is aboard ship " + std::to_string(it->second) + " too");
        }
    }
    i = 0;
    // Checks the owner of merchant ships; their definition index is tested in Otros.
    for (const TBarcoComercial* p = m_Estado.FirstBarcoComercial(); p != nullptr;
         p = m_Estado.NextBarcoComercial(p), ++i)
        if (!Nombra(E().GetListaJugadores(), p->uIDJugador, CHUNK_BARCOS_COMERCIALES, i, "uIDJugador", "player"))
            return false;
    return true;
}

bool CValidador::Mapa()
{
    const auto& servicios = m_Estado.GetServicios().mapa;
    const CDatosMapaGestion& mapa = m_Estado.GetDatosMapa();
    uint32_t i = 0;
    // The literals 15 and 16 in this method are the chunk numbers passed to the report; Tenencias
    // gives 16 the name kChunkProvincias.
    for (const sPais* p = mapa.FirstPais(); p != nullptr; p = mapa.NextPais(p), ++i)
        if (!Definicion(servicios.pDefPaises, p->uIdxIDDefThis, 15, i, "uIdxIDDefThis") ||
            !Nombra(E().GetListaJugadores(), p->uIDJugador, 15, i, "uIDJugador", "player"))
            return false;
    i = 0;
    for (const sProvincia* p = mapa.FirstProvincia(); p != nullptr; p = mapa.NextProvincia(p), ++i)
        if (!Definicion(servicios.pDefProvincias, p->uIdxIDDefThis, 16, i, "uIdxIDDefThis"))
            return false;
    return true;
}

// Each link between a unit, its group and the group's owner is held from both ends.
bool CValidador::Enlaces()
{
    uint32_t i = 0;
    for (const SBatallon* p = m_Estado.FirstBatallon(); p != nullptr; p = m_Estado.NextBatallon(p), ++i)
    {
        // Unidades has already refused a nonzero army that does not exist, so a null here means
        // the battalion is in no army and there is no link to compare.
        const SEjercito* pEjercito = m_Estado.GetEjercito(p->uIDEjercito);
        // The commander is missing from setBatallones by rule, so it has to be recognised by
        // uIDMando before the set is consulted. Without that term, each army with a commander
        // would fail.
        if (pEjercito != nullptr && pEjercito->uIDMando != p->uIDBatallon &&
            !pEjercito->setBatallones.Contains(p->uIDBatallon))
            return Fallo(CHUNK_BATALLONES, i, "uIDEjercito",
                         "army " + std::to_string(p->uIDEjercito) + " does not list the battalion");
    }
    i = 0;
    for (const SEjercito* p = m_Estado.FirstEjercito(); p != nullptr; p = m_Estado.NextEjercito(p), ++i)
    {
        // The reverse of the battalion loop: the commander must name this army too. A null result
        // means the army has no commander.
        const SBatallon* pMando = m_Estado.GetBatallon(p->uIDMando);
        if (pMando != nullptr && pMando->uIDEjercito != p->uIDEjercito)
            return Fallo(CHUNK_EJERCITOS, i, "uIDMando", "the commander serves in another army");
        // An army without an owner skips the test. Together with the player loop at the end of
        // this method, it makes an army's owner and the owner's list agree in both directions.
        const SJugador* pJugador = m_Estado.GetJugador(p->uIDJugador);
        if (pJugador != nullptr && !pJugador->setEjercitos.Contains(p->uIDEjercito))
            return Fallo(CHUNK_EJERCITOS, i, "uIDJugador", "the owner does not list the army");
        // The current and the previous province may each be 0; otherwise they must be on the map.
        if (!Provincia(p->actProv.uIDProvincia, CHUNK_EJERCITOS, i, "actProv") ||
            !Provincia(p->prevProv.uIDProvincia, CHUNK_EJERCITOS, i, "prevProv"))
            return false;
    }
    i = 0;
    for (const TFlota* p = m_Estado.FirstFlota(); p != nullptr; p = m_Estado.NextFlota(p), ++i)
    {
        // GetBarco is dereferenced without a null test because Unidades has already confirmed the
        // members of setBarcos.
        for (uint32_t uID : p->setBarcos)
            if (m_Estado.GetBarco(uID)->uIDFlota != p->uIDFlota)
                return Fallo(CHUNK_FLOTAS, i, "setBarcos", "ship " + std::to_string(uID) + " names another fleet");
        const SJugador* pJugador = m_Estado.GetJugador(p->uIDJugador);
        if (pJugador != nullptr && !pJugador->setFlotas.Contains(p->uIDFlota))
            return Fallo(CHUNK_FLOTAS, i, "uIDJugador", "the owner does not list the fleet");
        if (!Provincia(p->actProv.uIDProvincia, CHUNK_FLOTAS, i, "actProv") ||
            !Provincia(p->prevProv.uIDProvincia, CHUNK_FLOTAS, i, "prevProv"))
            return false;
    }
    i = 0;
    for (const TBarco* p = m_Estado.FirstBarco(); p != nullptr; p = m_Estado.NextBarco(p), ++i)
    {
        // Null means the ship sails in no fleet, a case Tenencias relies on for ships a province
        // holds directly.
        const TFlota* pFlota = m_Estado.GetFlota(p->uIDFlota);
        if (pFlota != nullptr && !pFlota->setBarcos.Contains(p->uIDBarco))
            return Fallo(CHUNK_BARCOS, i, "uIDFlota", "fleet " + std::to_string(p->uIDFlota) + " does not list the ship");
    }
    i = 0;
    for (const SJugador* p = m_Estado.FirstJugador(); p != nullptr; p = m_Estado.NextJugador(p), ++i)
    {
        // Jugadores has confirmed these armies and fleets exist, so the lookups can be
        // dereferenced. If player 2 lists army 7 but the army names player 3, the load is refused
        // here.
        for (uint32_t uID : p->setEjercitos)
            if (m_Estado.GetEjercito(uID)->uIDJugador != p->uIDJugador)
                return Fallo(CHUNK_JUGADORES, i, "setEjercitos", "army " + std::to_string(uID) + " has another owner");
        for (uint32_t uID : p->setFlotas)
            if (m_Estado.GetFlota(uID)->uIDJugador != p->uIDJugador)
                return Fallo(CHUNK_JUGADORES, i, "setFlotas", "fleet " + std::to_string(uID) + " has another owner");
    }
    return true;
}

// What the provinces hold exists, stands in one province at most, and a unit held outside any group is in
// none.
bool CValidador::Tenencias()
{
    constexpr uint32_t kChunkProvincias = 16;
    const CDatosMapaGestion& mapa = m_Estado.GetDatosMapa();
    // Armies and fleets, battalions and warships, have identifier spaces of their own: each kind is counted
    // apart.
    std::unordered_map<uint64_t, uint32_t> agrupaciones;
    // Battalions and warships held outside a group, kept apart from armies and fleets.
    std::unordered_map<uint64_t, uint32_t> elementos;
    std::unordered_map<uint64_t, uint32_t> comerciales;
    // Records where an identifier was first seen and fails on a second sighting, within one
    // province or across two. The maps live outside the province loop so that they cover the whole
    // map.
    auto unaVez = [this](std::unordered_map<uint64_t, uint32_t>& vistos, bool bMarItem, uint32_t uID, uint32_t i,
                         const char* pszCampo)
    {
        // The key holds the sea flag in bit 32 and the identifier below it: army 5 becomes 5 and
        // fleet 5 becomes 4294967301, so they do not collide. The widening cast must come before
        // the shift, as a bool promoted to a 32-bit int cannot be shifted by 32.
        const auto [it, bNuevo] = vistos.emplace((static_cast<uint64_t>(bMarItem) << 32) | uID, i);
        return bNuevo || Fallo(kChunkProvincias, i, pszCampo,
                               std::to_string(uID) + " stands in record " + std::to_string(it->second) + " too");
    };
    uint32_t i = 0;
    for (const sProvincia* p = mapa.FirstProvincia(); p != nullptr; p = mapa.NextProvincia(p), ++i)
    {
        // Without province definitions a province's kind is unknown: its groups and units are taken as
        // land ones when such exist, else as sea ones.
        const bool bTipoConocido = m_Estado.GetServicios().mapa.pDefProvincias != nullptr;
        const bool bMarDef = mapa.GetTipoProvincia(*p) == CDatosMapaGestion::PROVINCIA_MAR;
        // With definitions loaded, the province's kind decides and the argument is ignored.
        // Without them, the argument says whether a land record with that identifier exists, and
        // anything else is treated as sea.
        auto esMar = [&](bool bEsTierra) { return bTipoConocido ? bMarDef : !bEsTierra; };
        const auto& militar = p->efectivoMilitar;
        for (uint32_t uID : militar.setAgrupaciones)
        {
            const bool bMar = esMar(m_Estado.GetEjercito(uID) != nullptr);
            // The lookup follows the chosen kind, so an army's identifier in a sea province fails
            // unless a fleet has the same one. Without definitions, an identifier matching neither
            // is reported as a missing fleet.
            const bool bExiste = bMar ? m_Estado.GetFlota(uID) != nullptr : m_Estado.GetEjercito(uID) != nullptr;
            if (!bExiste)
                return Fallo(kChunkProvincias, i, "setAgrupaciones",
                             std::string(bMar ? "fleet " : "army ") + std::to_string(uID) + " does not exist");
            if (!unaVez(agrupaciones, bMar, uID, i, "setAgrupaciones"))
                return false;
        }
        // The order list may name only groups from the set checked just above, so its entries need
        // no lookup of their own.
        for (uint32_t uID : militar.listOrdenAgrupaciones)
            if (!militar.setAgrupaciones.Contains(uID))
                return Fallo(kChunkProvincias, i, "listOrdenAgrupaciones",
                             "group " + std::to_string(uID) + " is not among the province's groups");
        for (uint32_t uID : militar.setElementos)
        {
            const bool bMar = esMar(m_Estado.GetBatallon(uID) != nullptr);
            // A loose unit has 0 as its fleet or army. The null test stands first in each branch
            // so that a missing unit gives false and is not dereferenced.
            const bool bSuelto = bMar ? m_Estado.GetBarco(uID) != nullptr && m_Estado.GetBarco(uID)->uIDFlota == 0
                                      : m_Estado.GetBatallon(uID) != nullptr &&
                                            m_Estado.GetBatallon(uID)->uIDEjercito == 0;
            if (!bSuelto)
                return Fallo(kChunkProvincias, i, "setElementos",
                             "unit " + std::to_string(uID) + " does not exist or serves in a group");
            if (!unaVez(elementos, bMar, uID, i, "setElementos"))
                return false;
        }
        // Merchant ships have a map to themselves, so the sea flag is passed as a constant false
        // and the key is the plain identifier.
        for (uint32_t uID : p->efectivoComecial.setElementos)
        {
            if (m_Estado.GetBarcoComercial(uID) == nullptr)
                return Fallo(kChunkProvincias, i, "efectivoComecial",
                             "merchant ship " + std::to_string(uID) + " does not exist");
            if (!unaVez(comerciales, false, uID, i, "efectivoComecial"))
                return false;
        }
        for (uint32_t uID : p->setConstrucciones)
            if (mapa.GetConstruccion(uID) == nullptr)
                return Fallo(kChunkProvincias, i, "setConstrucciones",
                             "building " + std::to_string(uID) + " does not exist");
        // For both fields 0 means none. The capital test is repeated to choose the field name, so
        // when both references are broken the capital is the one reported.
        if ((p->uIDCapital != 0 && mapa.GetCapital(p->uIDCapital) == nullptr) ||
            (p->uIDPuerto != 0 && mapa.GetPuerto(p->uIDPuerto) == nullptr))
            return Fallo(kChunkProvincias, i, p->uIDCapital != 0 && mapa.GetCapital(p->uIDCapital) == nullptr
                                                  ? "uIDCapital"
                                                  : "uIDPuerto",
                         "names a capital or port that does not exist");
        if (!JugadorOCero(p->infoAsedio.uIDJugador, kChunkProvincias, i, "infoAsedio"))
            return false;
    }
    return true;
}

bool CValidador::Diplomacia()
{
    // The loops dereference the cells directly, so the matrix must hold no null cell by the time
    // this runs.
    const auto& matriz = m_Estado.GetRelaciones();
    uint32_t i = 0;
    for (const auto& fila : matriz)
        for (const auto& pCelda : fila)
        {
            for (const auto& pAtacado : pCelda->vEnemigosAtacados)
                if (!Jugador(pAtacado->uIDJugador, CHUNK_RELACIONES, i, "vEnemigosAtacados"))
                    return false;
            for (uint32_t uID : pCelda->vEnemigosComunes)
                if (!Jugador(uID, CHUNK_RELACIONES, i, "vEnemigosComunes"))
                    return false;
            // Numbers the cells row by row over the whole matrix: with 4 columns, row 1, column 2
            // is record 6, counting from 0.
            ++i;
        }
    i = 0;
    // Pacts are reported under the relations chunk with a count of their own, so the field name
    // tells a pact's record from a cell's. Founder and partner must both be real players; 0 is
    // refused.
    for (const TInfoProteccionMutua& pacto : m_Estado.GetProteccionesMutuas())
    {
        if (!Jugador(pacto.uIDJugFundador, CHUNK_RELACIONES, i, "uIDJugFundador") ||
            !Jugador(pacto.uIDJugSocio, CHUNK_RELACIONES, i, "uIDJugSocio"))
            return false;
        ++i;
    }
    i = 0;
    for (const TMensajeDiplomatico& mensaje : m_Estado.GetColaMensajes())
    {
        // Sender, receiver and third party may each be 0, which leaves that role unfilled.
        if (!JugadorOCero(mensaje.uIDJugadorEmisor, CHUNK_MENSAJES, i, "uIDJugadorEmisor") ||
            !JugadorOCero(mensaje.uIDJugadorReceptor, CHUNK_MENSAJES, i, "uIDJugadorReceptor") ||
            !JugadorOCero(mensaje.uIDJugadorTercero, CHUNK_MENSAJES, i, "uIDJugadorTercero"))
            return false;
        ++i;
    }
    const TInfoDeclaracionesGuerra& declaraciones = m_Estado.GetDeclaracionesGuerra();
    // There is a single declarations record, hence the fixed 0. The first player may be absent,
    // but a pending player must exist.
    return JugadorOCero(declaraciones.uIDJugadorPrimero, CHUNK_DECLARACIONES, 0, "uIDJugadorPrimero") &&
           Jugadores(declaraciones.setJugadoresPendientes, CHUNK_DECLARACIONES, 0, "setJugadoresPendientes");
}

bool CValidador::Otros()
{
    const auto& servicios = m_Estado.GetServicios();
    uint32_t i = 0;
    for (const THeredero* p = m_Estado.FirstHeredero(); p != nullptr; p = m_Estado.NextHeredero(p), ++i)
        if (!JugadorOCero(p->uIDJugador, CHUNK_HEREDEROS, i, "uIDJugador"))
            return false;
    i = 0;
    // A winner of 0 is accepted, while the enabled players go through the set check and must
    // exist.
    for (const TInfoQuest* p = m_Estado.FirstQuest(); p != nullptr; p = m_Estado.NextQuest(p), ++i)
        if (!Definicion(servicios.pDefQuests, p->uIdxThis, CHUNK_QUESTS, i, "uIdxThis") ||
            !JugadorOCero(p->uIDJugGanador, CHUNK_QUESTS, i, "uIDJugGanador") ||
            !Jugadores(p->setJugHabilitados, CHUNK_QUESTS, i, "setJugHabilitados"))
            return false;
    i = 0;
    // Second pass over the merchant ships, this time for their definition, looked up in the same
    // service as the warships'.
    for (const TBarcoComercial* p = m_Estado.FirstBarcoComercial(); p != nullptr;
         p = m_Estado.NextBarcoComercial(p), ++i)
        if (!Definicion(servicios.pDefBarcos, p->uIdxIDDef, CHUNK_BARCOS_COMERCIALES, i, "uIdxIDDef"))
            return false;
    i = 0;
    // The post-increment passes the current position to the check and moves on afterwards, so the
    // first entry is reported as record 0.
    for (const TDatosIA& ia : m_Estado.m_DatosIAGestion.m_IAs)
        if (!Jugador(ia.uIDJugador, CHUNK_IA, i++, "uIDJugador"))
            return false;
    const CEstadoJuego::TRankingTurno& ranking = m_Estado.m_RankingTurno;
    // Iterates over pointers so the four rankings share one loop without being copied. The player
    // identifier is the second half of an entry.
    for (const auto* pLista : {&ranking.banderas, &ranking.valorMilitar, &ranking.riqueza, &ranking.puntuaciones})
    {
        i = 0;
        for (const auto& entrada : *pLista)
            if (!Jugador(entrada.second, CHUNK_RANKING, i++, "ranking"))
                return false;
    }
    constexpr uint32_t kChunkTurno = 24;
    const CDatosMapaGestion& mapa = m_Estado.GetDatosMapa();
    i = 0;
    for (const TInfoBloqueTurno& bloque : mapa.m_InfoBloquesTurno)
        if (!Jugadores(bloque.setJugadores, kChunkTurno, i++, "setJugadores"))
            return false;
    // Both indices accept -1. The player's upper bound is the order's length but at least 1: an
    // order of 4 allows -1 to 3, and an empty one still allows -1 and 0.
    const TInfoActBloqueTurno& act = mapa.m_InfoActBloqueTurno;
    // With 3 blocks, -1 to 2 pass; with none, only -1 does. The size is cast to a signed type
    // because comparing -1 with an unsigned size would turn it into a huge number and refuse it.
    if (act.iIdxActBloque < -1 || act.iIdxActBloque >= static_cast<int64_t>(mapa.m_InfoBloquesTurno.size()))
        return Fallo(kChunkTurno, 0, "iIdxActBloque", "block " + std::to_string(act.iIdxActBloque) + " does not exist");
    // A block whose players are all gone leaves an empty order at place 0.
    if (act.iIdxActJugador < -1 ||
        act.iIdxActJugador >= std::max<int64_t>(1, static_cast<int64_t>(act.listOrdenActuacion.size())))
        return Fallo(kChunkTurno, 0, "iIdxActJugador",
                     "place " + std::to_string(act.iIdxActJugador) + " lies outside the acting order");
    return true;
}
} // namespace

// Returns true only when the seven passes succeed; on failure the lector has been given the
// details of the first problem found.
bool ValidarPartida(const CEstadoJuego& estado, CLectorChunksPartida& lector)
{
    CValidador validador(estado, lector);
    // && runs the passes from left to right and stops at the first false. Keep Jugadores and
    // Unidades ahead of Enlaces: moved earlier, Enlaces could dereference a null record for an
    // army, fleet or ship that does not exist.
    return validador.Jugadores() && validador.Unidades() && validador.Mapa() && validador.Enlaces() &&
           validador.Tenencias() && validador.Diplomacia() && validador.Otros();
}

#include "platform/Safeguards.h"
