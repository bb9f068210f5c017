// CAIGestion_GestorMemoriaDiplomatica: how the local human answered a computer player's proposals. Refusals
// raise per-kind counts that block proposals of that kind to the human for growing spans of turns;
// acceptances forgive them. The counts live in the game state's AI records, so they are saved with the game;
// this object keeps only its tuning values.
#pragma once

#include "campaign_ai/ServiceHandle.h"
#include "core/strings/StrHandle.h"

#include <cstdint>

class svcEstadoJuego;
class svcGestorJugadores;
struct TDatosAIDiplomatica;
struct TMensajeDiplomatico;

class CAIGestion_GestorMemoriaDiplomatica
{
public:
    /// The message kinds remembered: 0 to 10.
    static constexpr uint32_t kNumTipos = 11;
    /// The cheat bit under which the computer plays the human too, and nothing is remembered.
    static constexpr uint32_t kCheatIAHumano = 0x100;

    struct TDefs
    {
        float fNumeroRechazosParaBloqueo = 2.0f;
        float fTurnosBaseBloqueo = 6.0f;
        float fDuracionMaximaBloqueo = 30.0f;
        float fTurnosPeticionAyuda = 5.0f; ///< the file's value + 1
        float fModificadorTurnosBloqueo = 1.5f;
        float fModificadorRechazo = 1.0f;
        float fModificadorRechazoOtros = 0.25f;
        float fModificadorAceptacion = 1.0f;
        float fModificadorAceptacionOtros = 0.25f;
    };

    /// False when the file has no "MEMORIA" section; the result becomes the loaded flag.
    bool LoadDefs(const StrHandle& hFichero);
    void ClearLoaded() { m_bLoaded = false; }
    bool IsLoaded() const { return m_bLoaded; }
    const TDefs& GetDefs() const { return m_Defs; }

    /// Proposals of that kind from the sender to the human are blocked this turn.
    bool IsBlocked(const TMensajeDiplomatico& m) const;
    void DecreaseSenderRecord(const TMensajeDiplomatico& m);
    void DecreaseReceiverRecord(const TMensajeDiplomatico& m);
    void IncreaseSenderRecord(const TMensajeDiplomatico& m);
    void BlockHelpRequests(const TMensajeDiplomatico& m);

    /// The player's diplomatic AI record; null without a game state or a record.
    TDatosAIDiplomatica* Datos(uint32_t uIDJugador) const;

private:
    /// The player is the local human and the computer does not play it.
    bool HumanoSinTrampa(uint32_t uIDJugador) const;
    float TurnoActual() const;
    void IncreaseRejections(uint32_t uIDJugador, int32_t iTipo);
    void DecreaseRejections(uint32_t uIDJugador, int32_t iTipo);

    TServiceHandle<svcGestorJugadores> m_svcGestorJugadores;
    TServiceHandle<svcEstadoJuego> m_svcEstadoJuego;
    bool m_bLoaded = false;
    TDefs m_Defs;
};
