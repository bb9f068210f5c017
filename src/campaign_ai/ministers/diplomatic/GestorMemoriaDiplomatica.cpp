// The diplomatic memory: its tuning values and the per-kind refusal counts and blocks it keeps for the
// computer players' proposals to the local human.
#include "campaign_ai/ministers/diplomatic/GestorMemoriaDiplomatica.h"

#include "campaign/state/DatosIAGestion.h"
#include "campaign/state/EstadoJuegoService.h"
#include "campaign/state/records/DiplomacyRecords.h"
#include "campaign/world/players/GestorJugadores.h"
#include "core/sb/ScriptBlockManager.h"
#include "platform/Log.h"

#include <algorithm>
#include <cmath>
#include <string>

// Clears the loaded flag first and sets it again only at the end, so a failed load reads as not
// loaded. The tuning values are touched only after the section check, so on failure they keep what
// they held before.
bool CAIGestion_GestorMemoriaDiplomatica::LoadDefs(const StrHandle& hFichero)
{
    CScriptBlockManager sb;
    m_bLoaded = false;
    if (!sb.SetFile(hFichero) || !sb.Load())
        return false;
    const CSBNode& raiz = sb.GetRoot();
    const CSBNode memoria = raiz.GetChild("MEMORIA");
    if (!raiz.HasKey("MEMORIA"))
    {
        platform::LogLine(std::string("diplomatic minister: \"") + hFichero.Text() + "\" lacks \"MEMORIA\"");
        return false;
    }
    // A missing key yields the default given here. The integer passes through uint32_t before it
    // becomes a float, so a negative number in the file turns into a huge positive one: -1 ends up
    // near 4.29e9, not below zero.
    const auto uint = [&memoria](const char* szClave, int32_t iDefecto)
    { return static_cast<float>(static_cast<uint32_t>(memoria.GetChild(szClave).GetInt(iDefecto))); };
    m_Defs.fNumeroRechazosParaBloqueo = uint("NUMERO_RECHAZOS_PARA_BLOQUEO", 2);
    m_Defs.fTurnosBaseBloqueo = uint("TURNOS_BASE_BLOQUEO", 6);
    m_Defs.fDuracionMaximaBloqueo = uint("DURACION_MAXIMA_BLOQUEO", 30);
    // This key sits at the root of the script, not under "MEMORIA". The added turn offsets the
    // strict comparison in IsBlocked: with the default 4 the stored value is 5, so a block set on
    // turn 10 ends at 15 and covers turns 10 to 14.
    m_Defs.fTurnosPeticionAyuda =
        static_cast<float>(raiz.GetChild("MAXIMO_TURNOS_PARA_RESPUESTA_A_PETICION_AYUDA").GetInt(4) + 1);
    m_Defs.fModificadorTurnosBloqueo = memoria.GetChild("MODIFICADOR_TURNOS_BLOQUEO").GetFloat(1.5f);
    m_Defs.fModificadorRechazo = memoria.GetChild("MODIFICADOR_RECHAZO_TRATADO").GetFloat(1.0f);
    m_Defs.fModificadorRechazoOtros = memoria.GetChild("MODIFICADOR_RECHAZO_TRATADO_OTROS").GetFloat(0.25f);
    m_Defs.fModificadorAceptacion = memoria.GetChild("MODIFICADOR_ACEPTACION_TRATADO").GetFloat(1.0f);
    m_Defs.fModificadorAceptacionOtros =
        memoria.GetChild("MODIFICADOR_ACEPTACION_TRATADO_OTROS").GetFloat(0.25f);
    m_bLoaded = true;
    return true;
}

// A linear search that returns a pointer into the vector of AI records itself, so changes made
// through it go straight into the game state. Do not keep the pointer across anything that could
// resize that vector.
TDatosAIDiplomatica* CAIGestion_GestorMemoriaDiplomatica::Datos(uint32_t uIDJugador) const
{
    CDatosIAGestion* pDatos =
        m_svcEstadoJuego.Get() != nullptr ? m_svcEstadoJuego->GetDatosIAGestion() : nullptr;
    for (size_t i = 0; pDatos != nullptr && i < pDatos->m_IAs.size(); ++i)
        if (pDatos->m_IAs[i].uIDJugador == uIDJugador)
            return &pDatos->m_IAs[i].IADiplomatica;
    return nullptr;
}

// The gate for the reads and writes of the memory that take a message. If a service is missing,
// the player is not the local human or the cheat bit is set, it answers false: nothing is recorded
// and nothing is blocked.
bool CAIGestion_GestorMemoriaDiplomatica::HumanoSinTrampa(uint32_t uIDJugador) const
{
    return m_svcGestorJugadores.Get() != nullptr && m_svcGestorJugadores->IsLocalHumano(uIDJugador) &&
           m_svcEstadoJuego.Get() != nullptr && (m_svcEstadoJuego->GetCheats() & kCheatIAHumano) == 0;
}

float CAIGestion_GestorMemoriaDiplomatica::TurnoActual() const
{
    return m_svcEstadoJuego.Get() != nullptr ? static_cast<float>(m_svcEstadoJuego->GetActTurn()) : 0.0f;
}

namespace
{
// The script chooses the kind, and a save may hold fewer entries: a kind outside the vector has no entry.
TDatosAIDiplomatica::TInfoMemoriaDiplomaticaTratado* Entrada(TDatosAIDiplomatica* pDatos, int32_t iTipo)
{
    // The sign test has to come before the cast, because a negative kind would otherwise become a
    // very large index.
    if (pDatos == nullptr || iTipo < 0 || static_cast<size_t>(iTipo) >= pDatos->infoMemoria.size())
        return nullptr;
    return &pDatos->infoMemoria[static_cast<size_t>(iTipo)];
}
} // namespace

// The record belongs to the sender, the computer player, while the human is the receiver. The
// comparison is strict: a block whose end is turn 16 still holds on turn 15 and is over on turn
// 16.
bool CAIGestion_GestorMemoriaDiplomatica::IsBlocked(const TMensajeDiplomatico& m) const
{
    if (!HumanoSinTrampa(m.uIDJugadorReceptor))
        return false;
    const auto* pEntrada = Entrada(Datos(m.uIDJugadorEmisor), m.tipo);
    return pEntrada != nullptr && pEntrada->fTurnoFinBloqueo > TurnoActual();
}

void CAIGestion_GestorMemoriaDiplomatica::DecreaseSenderRecord(const TMensajeDiplomatico& m)
{
    if (HumanoSinTrampa(m.uIDJugadorReceptor))
        DecreaseRejections(m.uIDJugadorEmisor, m.tipo);
}

// The mirror case: here the human sent the message, so the record to forgive is that of the
// computer player who received it.
void CAIGestion_GestorMemoriaDiplomatica::DecreaseReceiverRecord(const TMensajeDiplomatico& m)
{
    if (HumanoSinTrampa(m.uIDJugadorEmisor))
        DecreaseRejections(m.uIDJugadorReceptor, m.tipo);
}

void CAIGestion_GestorMemoriaDiplomatica::IncreaseSenderRecord(const TMensajeDiplomatico& m)
{
    if (HumanoSinTrampa(m.uIDJugadorReceptor))
        IncreaseRejections(m.uIDJugadorEmisor, m.tipo);
}

// Sets the end of the block directly for this kind alone. The refusal and block counts stay as
// they are, so this wait does not lengthen later blocks.
void CAIGestion_GestorMemoriaDiplomatica::BlockHelpRequests(const TMensajeDiplomatico& m)
{
    if (!HumanoSinTrampa(m.uIDJugadorReceptor))
        return;
    if (auto* pEntrada = Entrada(Datos(m.uIDJugadorEmisor), m.tipo))
        pEntrada->fTurnoFinBloqueo = m_Defs.fTurnosPeticionAyuda + TurnoActual();
}

// One refusal raises the count of every remembered kind, the refused one by the full weight and
// the others by the smaller one. With the defaults, two refusals of a kind reach the threshold of
// 2 for that kind, while a kind touched only indirectly needs eight (8 x 0.25).
void CAIGestion_GestorMemoriaDiplomatica::IncreaseRejections(uint32_t uIDJugador, int32_t iTipo)
{
    TDatosAIDiplomatica* pDatos = Datos(uIDJugador);
    if (Entrada(pDatos, iTipo) == nullptr)
        return;
    for (size_t i = 0; i < pDatos->infoMemoria.size() && i < kNumTipos; ++i)
    {
        auto& e = pDatos->infoMemoria[i];
        e.fNumeroRechazos +=
            static_cast<int32_t>(i) == iTipo ? m_Defs.fModificadorRechazo : m_Defs.fModificadorRechazoOtros;
        if (e.fNumeroRechazos >= m_Defs.fNumeroRechazosParaBloqueo)
        {
            // The exponent is the number of earlier blocks, so it must be read before the
            // increment below. With the defaults successive blocks last 6, 9, 13.5 and 20.25
            // turns; the fifth would be 30.375 and is cut to 30.
            const float fDuracion = std::min(std::pow(m_Defs.fModificadorTurnosBloqueo, e.fNumeroBloqueos) *
                                                 m_Defs.fTurnosBaseBloqueo,
                                             m_Defs.fDuracionMaximaBloqueo);
            e.fNumeroRechazos = 0.0f;
            e.fNumeroBloqueos += 1.0f;
            e.fTurnoFinBloqueo = TurnoActual() + fDuracion;
        }
    }
}

// An acceptance lowers all the kinds, again with a full weight for its own and a smaller one for
// the rest. It never touches the end turn of a block.
void CAIGestion_GestorMemoriaDiplomatica::DecreaseRejections(uint32_t uIDJugador, int32_t iTipo)
{
    TDatosAIDiplomatica* pDatos = Datos(uIDJugador);
    if (Entrada(pDatos, iTipo) == nullptr)
        return;
    for (size_t i = 0; i < pDatos->infoMemoria.size() && i < kNumTipos; ++i)
    {
        auto& e = pDatos->infoMemoria[i];
        e.fNumeroRechazos -= static_cast<int32_t>(i) == iTipo ? m_Defs.fModificadorAceptacion
                                                              : m_Defs.fModificadorAceptacionOtros;
        // Only a count that falls below zero uses up a past block; exactly zero changes nothing
        // more. With the defaults, count 0 and one block become count 2 and no blocks, so the next
        // refusal blocks at once, but for the base 6 turns instead of 9.
        if (e.fNumeroRechazos < 0.0f)
        {
            // A forgiven block leaves the count at the threshold; a running block runs to its end.
            if (e.fNumeroBloqueos > 0.0f)
            {
                e.fNumeroBloqueos -= 1.0f;
                e.fNumeroRechazos = m_Defs.fNumeroRechazosParaBloqueo;
            }
            else
                e.fNumeroRechazos = 0.0f;
        }
    }
}
