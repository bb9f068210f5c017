// The checks a loaded state passes before it replaces the live one.
#include "campaign/state/PartidaValidacion.h"

#include "campaign/defs/BarcoDefs.h"
#include "campaign/defs/ConstruccionDefs.h"
#include "campaign/defs/JugadorDefs.h"
#include "campaign/defs/MapDefs.h"
#include "campaign/defs/TropaDefs.h"
#include "campaign/state/EstadoJuego.h"
#include "campaign/state/LectorChunksPartida.h"
#include "campaign/state/PartidaFormato.h"

#include <string>
#include <unordered_map>

using namespace partida;

namespace
{
class CValidador
{
public:
    CValidador(const CEstadoJuego& estado, CLectorChunksPartida& lector) : m_Estado(estado), m_Lector(lector) {}

    bool Fallo(uint32_t uChunk, uint32_t uRegistro, const char* pszCampo, const std::string& que)
    {
        return m_Lector.FalloEn(uChunk, "record " + std::to_string(uRegistro) + " field " + pszCampo + ": " + que);
    }
    /// The identifier is 0 or one the list holds.
    template <typename Record>
    bool Nombra(const CRecordList<Record>& lista, uint32_t uID, uint32_t uChunk, uint32_t uRegistro,
                const char* pszCampo, const char* pszLista)
    {
        return uID == 0 || lista.Contains(uID) ||
               Fallo(uChunk, uRegistro, pszCampo, std::string("names ") + pszLista + " " + std::to_string(uID) +
                                                      " that does not exist");
    }
    /// The index names a definition of the service, when the state has the service.
    template <typename Service>
    bool Definicion(const Service* pService, uint32_t uIdx, uint32_t uChunk, uint32_t uRegistro, const char* pszCampo)
    {
        return pService == nullptr || pService->GetDef(uIdx) != nullptr ||
               Fallo(uChunk, uRegistro, pszCampo, "definition index " + std::to_string(uIdx) + " names no definition");
    }

    bool Jugadores();
    bool Unidades();
    bool Mapa();

    const CEstadoJuego& m_Estado;
    CLectorChunksPartida& m_Lector;
    CEstadoJuego& E() { return const_cast<CEstadoJuego&>(m_Estado); }
};

bool CValidador::Jugadores()
{
    const auto& servicios = m_Estado.GetServicios();
    const uint32_t uFilas = m_Estado.GetNumFilasRelaciones();
    uint32_t i = 0;
    for (const SJugador* p = m_Estado.FirstJugador(); p != nullptr; p = m_Estado.NextJugador(p), ++i)
    {
        if (p->uIdxIDDef == 0 || p->uIdxIDDef > uFilas)
            return Fallo(CHUNK_JUGADORES, i, "uIdxIDDef",
                         "definition index " + std::to_string(p->uIdxIDDef) + " lies outside the relation matrix of " +
                             std::to_string(uFilas) + " rows");
        if (!Definicion(servicios.pDefJugadores, p->uIdxIDDef, CHUNK_JUGADORES, i, "uIdxIDDef") ||
            !Nombra(E().GetListaBandos(), p->uIDBando, CHUNK_JUGADORES, i, "uIDBando", "side"))
            return false;
        for (uint32_t uID : p->setEjercitos)
            if (!Nombra(E().GetListaEjercitos(), uID, CHUNK_JUGADORES, i, "setEjercitos", "army"))
                return false;
        for (uint32_t uID : p->setFlotas)
            if (!Nombra(E().GetListaFlotas(), uID, CHUNK_JUGADORES, i, "setFlotas", "fleet"))
                return false;
    }
    i = 0;
    for (const SBando* p = m_Estado.FirstBando(); p != nullptr; p = m_Estado.NextBando(p), ++i)
        for (uint32_t uID : p->setJugadores)
            if (!Nombra(E().GetListaJugadores(), uID, CHUNK_BANDOS, i, "setJugadores", "player"))
                return false;
    return true;
}

bool CValidador::Unidades()
{
    const auto& servicios = m_Estado.GetServicios();
    uint32_t i = 0;
    for (const SEjercito* p = m_Estado.FirstEjercito(); p != nullptr; p = m_Estado.NextEjercito(p), ++i)
    {
        if (!Nombra(E().GetListaJugadores(), p->uIDJugador, CHUNK_EJERCITOS, i, "uIDJugador", "player") ||
            !Nombra(E().GetListaBatallones(), p->uIDMando, CHUNK_EJERCITOS, i, "uIDMando", "battalion"))
            return false;
        if (p->uIDMando != 0 && p->setBatallones.Contains(p->uIDMando))
            return Fallo(CHUNK_EJERCITOS, i, "uIDMando", "the commander is among the army's own battalions");
        for (uint32_t uID : p->setBatallones)
        {
            if (!Nombra(E().GetListaBatallones(), uID, CHUNK_EJERCITOS, i, "setBatallones", "battalion"))
                return false;
            if (m_Estado.GetBatallon(uID)->uIDEjercito != p->uIDEjercito)
                return Fallo(CHUNK_EJERCITOS, i, "setBatallones",
                             "battalion " + std::to_string(uID) + " serves in another army");
        }
    }
    i = 0;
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
        for (uint32_t uID : p->setBarcos)
            if (!Nombra(E().GetListaBarcos(), uID, CHUNK_FLOTAS, i, "setBarcos", "warship"))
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
            if (!Nombra(E().GetListaEjercitos(), uID, CHUNK_BARCOS, i, "setEjercitos", "army"))
                return false;
            const auto [it, bNuevo] = barcoDeEjercito.emplace(uID, p->uIDBarco);
            if (!bNuevo)
                return Fallo(CHUNK_BARCOS, i, "setEjercitos",
                             "army " + std::to_string(uID) + " is aboard ship " + std::to_string(it->second) + " too");
        }
    }
    i = 0;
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
} // namespace

bool ValidarPartida(const CEstadoJuego& estado, CLectorChunksPartida& lector)
{
    CValidador validador(estado, lector);
    return validador.Jugadores() && validador.Unidades() && validador.Mapa();
}

#include "platform/Safeguards.h"
