// The decision log: names of the constants and the lines of the action manager's finished steps.
#include "campaign_ai/ActionLog.h"

#include "campaign/defs/IdxDefsConverter.h"
#include "campaign/state/EstadoJuegoService.h"
#include "campaign/world/players/GestorJugadores.h"
#include "campaign_ai/ActionManager.h"
#include "campaign_ai/AIGestionConstants.h"
#include "platform/Log.h"

// Gives the definition key as text, or the number when a service is missing or the key is empty,
// so a log line names its player in every case.
std::string ClaveJugador(uint32_t uIDJugador, const svcGestorJugadores* pJugadores,
                         const svcIdxDefsConverter* pConverter)
{
    if (pJugadores != nullptr && pConverter != nullptr)
    {
        const StrHandle& hClave =
            pConverter->GetIDFromIdx(pJugadores->GetIdxIDDefJugador(uIDJugador), DEFCTX_JUGADORES);
        if (hClave)
            return hClave.Text();
    }
    return std::to_string(uIDJugador);
}

// The common start of the refusal, end-of-turn and action lines. Turn 12 of a player 3 without a
// key gives "ai T12 3", with no space at the end, so callers add their own.
std::string AIDecisionPrefix(uint32_t uTurno, uint32_t uIDJugador, const svcGestorJugadores* pJugadores,
                             const svcIdxDefsConverter* pConverter)
{
    return "ai T" + std::to_string(uTurno) + " " + ClaveJugador(uIDJugador, pJugadores, pConverter);
}

// The type is the index into the table, so the names must stay in the order of the type values: 2
// gives MD_DECLARACIONGUERRA, while 11, one past the last name, is written as "11".
std::string NombreTipoMensaje(int32_t iTipo)
{
    static const char* const kNombres[] = {
        "MD_PERMISOPASO",           "MD_MEJORARELACIONES",      "MD_DECLARACIONGUERRA",
        "MD_PROPOSICIONTREGUA",     "MD_PROPOSICIONARMISTICIO", "MD_PROTECCIONMUTUA",
        "MD_TRATOCOMERCIALESPECIAL", "MD_PROPOSICIONMATRIMONIO", "MD_ALIANZACONTRATERCEROS",
        "MD_ENVIO_EFECTIVOS",       "MD_SOLICITUD_AYUDA_MILITAR"};
    constexpr int32_t kNum = static_cast<int32_t>(sizeof(kNombres) / sizeof(kNombres[0]));
    return iTipo >= 0 && iTipo < kNum ? kNombres[iTipo] : std::to_string(iTipo);
}

// Adds one message and its outcome to a text that CamposAccion later prints. Each entry begins
// with a space, so entries join up and can follow the action's name directly.
void CAIGestion_ActionManager::AnotarMensaje(const TMensajeDiplomatico& mensaje, const std::string& sFinal)
{
    m_MensajesLog += " " + NombreTipoMensaje(mensaje.tipo) + " " +
                     ClaveJugador(mensaje.uIDJugadorReceptor, m_svcGestorJugadores.Get(),
                                  m_svcIdxDefsConverter.Get()) +
                     " " + sFinal;
}

// The range test uses MINISTER_COUNT and not the size of the table, so a new minister needs a name
// here too, or the lookup would read past the end.
std::string NombreMinistro(int32_t iMinistro)
{
    static const char* const kNombres[] = {"MINISTER_MILITAR", "MINISTER_DIPLOMATIC", "MINISTER_ECONOMIC",
                                           "MINISTER_TECHNOLOGIC"};
    return iMinistro >= 0 && iMinistro < MINISTER_COUNT ? kNombres[iMinistro] : std::to_string(iMinistro);
}

// Indexed by ETipoAccion. The null entry holds the place of the unassigned 3; without it every
// later name would move down by one.
std::string NombreTipoAccion(int32_t iTipo)
{
    static const char* const kNombres[] = {"TA_INVESTIGAR_TECNOLOGIA",
                                           "TA_LICENCIAR_EFECTIVO",
                                           "TA_MOVER_EJERCITO",
                                           nullptr,
                                           "TA_MOVER_FLOTA",
                                           "TA_ATACAR",
                                           "TA_INSERTAR_CUARTEL",
                                           "TA_EXTRAER_EFECTIVOS",
                                           "TA_INSERTAR_EFECTIVO",
                                           "TA_CONSTRUIR_EDIFICIO",
                                           "TA_FORMAR_BATALLON",
                                           "TA_FORMAR_BARCO_MILITAR",
                                           "TA_CONSTRUIR_BARCO_COMERCIAL",
                                           "TA_DESACUARTELAR",
                                           "TA_GENERAR_RUTA_MARITIMA",
                                           "TA_ENVIAR_MENSAJES_DIPLOMATICOS",
                                           "TA_ATACAR_JUGADOR",
                                           "TA_MODIFICAR_CONVERSION_CIENCIA",
                                           "TA_EMBARCAR_EJERCITO",
                                           "TA_DESEMBARCAR_EJERCITO",
                                           "TA_AHORRAR_RECURSOS",
                                           "TA_COBRAR_QUEST",
                                           "TA_CURAR_EFECTIVO",
                                           "TA_NULL"};
    constexpr int32_t kNum = static_cast<int32_t>(sizeof(kNombres) / sizeof(kNombres[0]));
    // The range is tested before the entry is read, and the entry before it becomes a string,
    // since a std::string must not be built from a null pointer. Kind 3 is thus written as "3".
    return iTipo >= 0 && iTipo < kNum && kNombres[iTipo] != nullptr ? kNombres[iTipo] : std::to_string(iTipo);
}

// Indexed by the order kind, so names follow the order of its values. The harass orders are listed
// although they lead to no action, because a refused order is logged by its own kind.
std::string NombreTipoOrden(int32_t iTipo)
{
    static const char* const kNombres[] = {"TO_INVESTIGA_TECNOLOGIA",
                                           "TO_ATACAR_JUGADOR",
                                           "TO_HOSTIGAR_DIPLOMATICAMENTE",
                                           "TO_HOSTIGAR_MILITARMENTE",
                                           "TO_CONSTRUIR_EDIFICIO",
                                           "TO_FORMAR_BATALLON",
                                           "TO_CURAR_EFECTIVO",
                                           "TO_ENVIAR_MENSAJE_DIPLOMATICO",
                                           "TO_GENERAR_RUTA_MARITIMA",
                                           "TO_CONSTRUIR_BARCO_COMERCIAL",
                                           "TO_SET_MIN_BARRA_CIENCIA",
                                           "TO_AHORRAR_RECURSOS",
                                           "TO_COBRAR_QUEST",
                                           "TO_FORMAR_BARCO_MILITAR",
                                           "TO_NULL"};
    constexpr int32_t kNum = static_cast<int32_t>(sizeof(kNombres) / sizeof(kNombres[0]));
    return iTipo >= 0 && iTipo < kNum ? kNombres[iTipo] : std::to_string(iTipo);
}

namespace
{
// Puts a space before each number, so the words 12, 7 and 0 give " 12 7 0" and the result can
// follow a name directly.
std::string Palabras(const uint32_t* pPalabras, uint32_t n)
{
    std::string s;
    for (uint32_t i = 0; i < n; ++i)
        s += " " + std::to_string(pPalabras[i]);
    return s;
}
} // namespace

// The context says which family of definitions the index belongs to, as the same number may stand
// for a technology, a building or a ship. Falls back to the number when no key is found.
std::string CAIGestion_ActionManager::Clave(uint32_t uIdx, int32_t iContexto) const
{
    if (m_svcIdxDefsConverter.Get() != nullptr)
    {
        const StrHandle& hClave = m_svcIdxDefsConverter->GetIDFromIdx(uIdx, iContexto);
        if (hClave)
            return hClave.Text();
    }
    return std::to_string(uIdx);
}

// Builds the end of an action's line. The fields built here begin with a space, because LogAction
// puts them straight after the kind's name. The kind decides which record of the union is read, so
// a new kind whose first two words do not describe it needs a case of its own.
std::string CAIGestion_ActionManager::CamposAccion(const TAIGestionAction& action) const
{
    const uint32_t* w = action.uPalabras;
    switch (action.tipo)
    {
    case TA_INVESTIGAR_TECNOLOGIA:
        return " " + Clave(action.investigaTecnologia.uIdxTecnologia, DEFCTX_TECNOLOGIAS);
    case TA_CONSTRUIR_EDIFICIO:
        return " " + std::to_string(action.construye.uIDDonde) + " " +
               Clave(action.construye.uIdxConstruible, DEFCTX_CONSTRUCCIONES);
    case TA_FORMAR_BATALLON:
        return " " + std::to_string(action.construye.uIDDonde) + " " +
               Clave(action.construye.uIdxConstruible, DEFCTX_TROPAS);
    case TA_FORMAR_BARCO_MILITAR:
    case TA_CONSTRUIR_BARCO_COMERCIAL:
        return " " + std::to_string(action.construye.uIDDonde) + " " +
               Clave(action.construye.uIdxConstruible, DEFCTX_BARCOS);
    case TA_MOVER_EJERCITO:
    case TA_MOVER_FLOTA:
        // Origin, destination and group; the fourth word, the side of arrival, is left out.
        return Palabras(w, 3);
    case TA_ATACAR:
        // The destination and then only the number of armies: province 40 attacked by armies 5 and
        // 9 gives " 40 armies 2".
        return Palabras(w, 1) + " armies " + std::to_string(action.atacarProvincia.GetNumAgrups());
    case TA_MODIFICAR_CONVERSION_CIENCIA:
        // The minimum is a fraction, written as a whole percentage with the rest cut off: 0.25
        // gives " 25%" and 0.375 gives " 37%".
        return " " + std::to_string(static_cast<int32_t>(action.modificarCiencia.fValorMinimo * 100.0f)) + "%";
    case TA_ENVIAR_MENSAJES_DIPLOMATICOS:
    case TA_AHORRAR_RECURSOS:
    case TA_NULL:
        // These kinds print the collected message notes instead of fields, and nothing when no
        // note was taken.
        return m_MensajesLog;
    case TA_COBRAR_QUEST:
        return " " + std::to_string(action.cobrarQuest.uIDQuest);
    case TA_EXTRAER_EFECTIVOS:
    case TA_ATACAR_JUGADOR:
        // One word is enough here: the army, or the attacked player that ConvertOrderToAction put
        // in the first word.
        return Palabras(w, 1);
    case TA_DESEMBARCAR_EJERCITO:
        // Army, fleet and destination, which this kind keeps in the first three words.
        return Palabras(w, 3);
    default:
        // The remaining kinds are described by their first two words; for TA_INSERTAR_CUARTEL the
        // bEsBatallon flag behind them is not shown.
        return Palabras(w, 2);
    }
}

// Takes player and minister from the action itself. An attack could read "ai T12 3
// MINISTER_MILITAR TA_ATACAR 40 armies 2"; the turn is 0 without the state service.
void CAIGestion_ActionManager::LogAction(const TAIGestionAction& action) const
{
    const uint32_t uTurno = m_svcEstadoJuego.Get() != nullptr ? m_svcEstadoJuego->GetActTurn() : 0;
    platform::LogLine(AIDecisionPrefix(uTurno, action.uIDJugador, m_svcGestorJugadores.Get(),
                                       m_svcIdxDefsConverter.Get()) +
                      " " + NombreMinistro(action.origen) + " " + NombreTipoAccion(action.tipo) +
                      CamposAccion(action));
}
