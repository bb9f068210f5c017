// A campaign of many players for the diplomacy benchmarks: definitions written in memory (the five great
// powers, then minor countries, one player governing each), a fake world over them, the sample's rule
// files, a history service, and the real relations and diplomacy services with recording fakes for the map,
// military, quests and heirs. Every player starts at peace with every other at hostility 50.
#pragma once

#include "app/services/DatosArranque.h"
#include "campaign/defs/CampaignDefs.h"
#include "campaign/defs/DefStream.h"
#include "campaign/defs/JugadorDefs.h"
#include "campaign/defs/MapDefs.h"
#include "campaign/diplomacy/GestorDiplomacia.h"
#include "campaign/diplomacy/GestorRelaciones.h"
#include "campaign/rules/EvaluadorReglas.h"
#include "campaign/state/records/HistoryRecords.h"
#include "campaign/world/players/GestorHistorial.h"
#include "core/files/ByteStream.h"
#include "core/files/ChunkStream.h"
#include "core/files/FileSystem.h"
#include "core/messaging/ReceptorMsg.h"
#include "support/FakeDiplomacyWorld.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

// Assembles a working diplomacy setting in its constructor and then lets a benchmark change
// relations and history in it. Definitions are written and loaded first, the world is built over
// them, the fakes and the history over the world, and the rule evaluator over all of these. The
// relations and diplomacy services start out empty and are wired up last, because they and the
// evaluator refer to one another. Every step that can fail is gathered in Ok(), which a caller
// should check before using the services. Services are given the addresses of members, so the
// object must stay where it was constructed.
class CCampanaBench
{
public:
    explicit CCampanaBench(uint32_t uJugadores)
    {
        // Members are already constructed at this point, so no member initialiser may depend on
        // the string table or the message registry.
        StrHandleTableInit();
        CreateMsgRegistry();
        AddSearchPath(CORVESSA_SAMPLE_DATA);
        // Comes before the world, which is constructed from the definitions.
        m_bOk = CargarDefiniciones(uJugadores);
        m_pWorld = std::make_unique<CFakeCampaignWorld>(m_Defs);
        m_pJugadores = std::make_unique<CJugadoresDiplomacia>(*m_pWorld, m_Registro);
        m_pMapa = std::make_unique<CMapaDiplomacia>(*m_pWorld, m_Registro);
        m_pMilitar = std::make_unique<CMilitarDiplomacia>(*m_pWorld, m_Registro);
        m_pHistorial = std::make_unique<svcGestorHistorial>(&m_pWorld->GetEstado());
        m_pHistorial->Init(nullptr);
        m_pWorld->GetIDsJugadores(m_IDs);
        // The world must have produced one player per definition; a shortfall marks the whole
        // object as failed.
        m_bOk = m_bOk && m_IDs.size() == uJugadores;
        // Each ordered pair is set separately, since the relation from a to b and that from b to a
        // are different cells: five players give 20.
        for (const uint32_t a : m_IDs)
            for (const uint32_t b : m_IDs)
                if (a != b)
                {
                    m_pWorld->GetEstado().SetGradoHostilidad(a, b, 50.0f);
                    m_pWorld->GetEstado().SetEstadoDiplomatico(a, b, ED_PAZ);
                }

        CEvaluadorReglas::SServicios servicios;
        servicios.pDefJugadores = &m_Defs.GetDefJugadores();
        servicios.pDefPaises = &m_Defs.GetDefPaises();
        servicios.pIdxDefsConverter = &m_Defs.GetIdxDefsConverter();
        servicios.pEstadoJuego = &m_pWorld->GetEstado();
        servicios.pGestorHistorial = m_pHistorial.get();
        m_pEvaluador = std::make_unique<CEvaluadorReglas>(servicios);
        const auto Reglas = [](const char* pszNombre)
        { return StrHandle((std::string("Game/GameModes/Gestion/Reglas/") + pszNombre).c_str()); };
        // The && skips Init once anything before has failed, and keeps the failure. The rule files
        // are told apart only by their position in the call. m_Dip and m_Relaciones are handed
        // over by address here and receive their own services further down.
        m_bOk = m_bOk && m_pEvaluador->Init(Reglas("ReglasGenerales.sb"), Reglas("ReglasResolucionBatalla.sb"),
                                            Reglas("DefReglasTecnologias.sb"), Reglas("DefReglasEdificios.sb"),
                                            Reglas("ReglasPuntuaciones.sb"), Reglas("ReglasComercio.sb"),
                                            Reglas("AfinidadRegimenes.sb"), m_pJugadores.get(), m_pMapa.get(),
                                            m_pMilitar.get(), &m_Dip, &m_Relaciones, nullptr, &m_QuestsHerederos,
                                            m_pWorld.get(), &m_QuestsHerederos);
        // Replaces the empty set that m_Relaciones was constructed with; it has to wait for the
        // evaluator to exist.
        m_Relaciones.SetServiciosRelaciones({&m_pWorld->GetEstado(), m_pJugadores.get(), m_pEvaluador.get(),
                                             &m_Arranque});
        svcGestorDiplomacia::SServicios dip;
        dip.pEstado = &m_pWorld->GetEstado();
        dip.pRelaciones = &m_Relaciones;
        dip.pMapa = m_pMapa.get();
        dip.pJugadores = m_pJugadores.get();
        dip.pMilitar = m_pMilitar.get();
        dip.pHistorial = m_pHistorial.get();
        dip.pReglas = m_pEvaluador.get();
        dip.pQuests = &m_QuestsHerederos;
        dip.pHerederos = &m_QuestsHerederos;
        m_Dip.SetServiciosDiplomacia(dip);
        // Closes the circle: diplomacy already points to relations through dip, and relations now
        // points back.
        m_Relaciones.SetGestorDiplomacia(&m_Dip);
        // Runs last, when every service it was given is in place.
        m_bOk = m_bOk && m_Dip.Init();
    }

    // Can also turn false after construction, when Armisticio finds no history entry for the
    // current turn.
    bool Ok() const { return m_bOk; }
    const std::vector<uint32_t>& IDs() const { return m_IDs; }
    CEstadoJuego& Estado() { return m_pWorld->GetEstado(); }
    svcGestorRelaciones& Relaciones() { return m_Relaciones; }
    svcGestorDiplomacia& Diplomacia() { return m_Dip; }
    /// Forgets what the fakes recorded, so that a long run does not grow them.
    void OlvidarRegistro() { m_Registro.clear(); }

    /// A and B in mutual protection for some turns, both ways.
    void Proteccion(uint32_t a, uint32_t b)
    {
        for (const auto& [x, y] : {std::pair{a, b}, std::pair{b, a}})
        {
            Estado().SetEstadoDiplomatico(x, y, ED_ALIANZA);
            // The cell is used unchecked, so a and b must be two different players of this
            // campaign.
            Estado().GetCeldaRelacion(x, y)->turnos.uProteccionMutua = 10;
        }
    }
    /// A made peace with B in this turn, as the history records it.
    void Armisticio(uint32_t a, uint32_t b)
    {
        CDatosMapaGestion& datos = Estado().GetDatosMapa();
        // Opens a history turn only while there are fewer entries than the current turn number, so
        // several calls in one turn share an entry. At turn 3 with two entries one is opened; with
        // three, none.
        if (datos.GetNumHistorialTurn() < datos.m_uActTurn)
            m_pHistorial->OnInicioTurno();
        THistorialTurn* pEntrada = datos.GetHistorialTurn(datos.m_uActTurn);
        if (pEntrada == nullptr)
        {
            // One new turn is opened per call at most, so a history further behind may still lack
            // the current entry; the event is then dropped and Ok() reports it.
            m_bOk = false;
            return;
        }
        THistEventos evento;
        // Only A's side is recorded, and the diplomatic state itself is left as it was.
        evento.uIDJugador = a;
        evento.tipo = THistEventos::ESTADO_DIPLOMATICO;
        evento.estadoDiplomatico.uIDJugDest = b;
        evento.estadoDiplomatico.estado = ED_PAZ;
        pEntrada->histEventos.push_back(evento);
    }

private:
    /// The five great powers' countries by the names the definitions know them by, then minor ones.
    bool CargarDefiniciones(uint32_t uJugadores)
    {
        static const char* const kPotencias[] = {"FRANCIA", "AUSTRIA", "PRUSIA", "RUSIA", "GRAN_BRETANYA"};
        for (uint32_t i = 1; i <= uJugadores; ++i)
        {
            // The first five indexes take a great power's name and the rest a numbered one: 5
            // gives GRAN_BRETANYA, 6 gives PAIS_6. With fewer than five players only the first
            // names are used.
            const std::string sPais = i <= 5 ? kPotencias[i - 1] : "PAIS_" + std::to_string(i);
            // Names are stored in pairs, country then player, so index i has its country at 2 * (i
            // - 1) and its player one further: for 6, PAIS_6 at 10 and JUG_PAIS_6 at 11.
            m_Nombres.push_back(sPais);
            m_Nombres.push_back("JUG_" + sPais);
        }
        CByteStream bytes;
        ChunkStream chunks(&bytes);
        CDefWriter writer(&bytes);
        // The converter: one sub-chunk per context, each its count and (index, name) pairs, then an empty 14.
        chunks.BeginWriteChunk(CCampaignDefs::CHUNK_CONVERTER);
        // The second value of each pair is the offset within a pair of names: 1 picks the
        // player's, 0 the country's.
        for (const auto& [uContexto, uNombre] : {std::pair{DEFCTX_JUGADORES, 1u}, std::pair{DEFCTX_PAISES, 0u}})
        {
            chunks.BeginWriteChunk(uContexto);
            writer.WriteU32(uJugadores);
            for (uint32_t i = 1; i <= uJugadores; ++i)
            {
                writer.WriteU32(i);
                writer.WriteText(StrHandle(m_Nombres[2 * (i - 1) + uNombre].c_str()));
            }
            chunks.EndWriteChunk();
        }
        chunks.BeginWriteChunk(14);
        chunks.EndWriteChunk();
        chunks.EndWriteChunk();
        chunks.BeginWriteChunk(CCampaignDefs::CHUNK_PAISES);
        writer.WriteU32(uJugadores);
        for (uint32_t i = 1; i <= uJugadores; ++i)
        {
            sDefPais pais;
            pais.uIdxIDThis = i;
            pais.hName = StrHandle(m_Nombres[2 * (i - 1)].c_str());
            pais.hDesc = StrHandle("");
            pais.Write(writer);
        }
        chunks.EndWriteChunk();
        chunks.BeginWriteChunk(CCampaignDefs::CHUNK_JUGADORES);
        writer.WriteU32(uJugadores);
        for (uint32_t i = 1; i <= uJugadores; ++i)
        {
            sDefJugador jugador;
            jugador.uIdxIDThis = i;
            jugador.hName = StrHandle(m_Nombres[2 * (i - 1) + 1].c_str());
            jugador.hDesc = StrHandle("");
            // Player i governs country i, which works because both lists run over the same indexes
            // 1..uJugadores.
            jugador.uIdxIDPaisGobernado = i;
            jugador.Write(writer);
        }
        chunks.EndWriteChunk();
        // Back to the start, since the loader reads from where the stream stands.
        bytes.Seek(STREAM_SEEK_SET, 0);
        return m_Defs.LoadFromStream(&bytes);
    }

    bool m_bOk = false;
    std::vector<std::string> m_Nombres;
    // Declared before the world that is built on it, so it is destroyed after it.
    CCampaignDefs m_Defs;
    std::unique_ptr<CFakeCampaignWorld> m_pWorld;
    std::vector<uint32_t> m_IDs;
    // The log all the fakes write to. It must be declared before m_QuestsHerederos, whose
    // initialiser takes it.
    std::vector<std::string> m_Registro;
    svcDatosArranque m_Arranque;
    std::unique_ptr<CJugadoresDiplomacia> m_pJugadores;
    std::unique_ptr<CMapaDiplomacia> m_pMapa;
    std::unique_ptr<CMilitarDiplomacia> m_pMilitar;
    CQuestsHerederosDiplomacia m_QuestsHerederos{m_Registro};
    std::unique_ptr<svcGestorHistorial> m_pHistorial;
    std::unique_ptr<CEvaluadorReglas> m_pEvaluador;
    // This and m_Dip come last, so they are destroyed before the world, the fakes and the
    // evaluator they point to.
    svcGestorRelaciones m_Relaciones{svcGestorRelaciones::SServicios{}};
    svcGestorDiplomacia m_Dip{svcGestorDiplomacia::SServicios{}};
};
