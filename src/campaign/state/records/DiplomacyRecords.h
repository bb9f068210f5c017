// The diplomacy records of the campaign state: relation cells between players, mutual-protection pacts and
// diplomatic messages with the goods they offer.
#pragma once

#include "campaign/state/Riquezas.h"
#include "campaign/state/records/IdSet.h"
#include "campaign/state/records/SaveRecord.h"
#include "core/strings/StrHandle.h"

#include <cstdint>
#include <memory>
#include <vector>

/// Diplomatic states.
enum EEstadoDiplomatico : uint32_t
{
    ED_GUERRA = 0,
    ED_TREGUA = 1,
    ED_PAZ = 2,
    ED_ALIANZA = 3,
    ED_PAZ_UNIVERSAL = 4,
};

/// The row player's relation towards the column player.
struct TCeldaRelacion final : ISaveRecord
{
    static constexpr float kHostilidadInicial = 50.0f;

    /// Turns still to run of the time-limited agreements; 0 when not in force.
    struct TTurnosRelacion final : ISaveRecord
    {
        bool Write(CStream* pStream) const override;
        bool Read(CStream* pStream) override;
        uint32_t uPermisoPaso = 0;
        uint32_t uTregua = 0;
        uint32_t uProteccionMutua = 0;
    };
    struct TAlianza final : ISaveRecord
    {
        TAlianza() = default;
        TAlianza(uint32_t uJugador, uint32_t uNumTurnos) : uIDJugador(uJugador), uTurnos(uNumTurnos) {}
        bool Write(CStream* pStream) const override;
        bool Read(CStream* pStream) override;
        uint32_t uIDJugador = 0;
        uint32_t uTurnos = 0;
    };

    bool Write(CStream* pStream) const override;
    bool Read(CStream* pStream) override;

    /// Back to a new cell's values, every entry gone.
    void Reset()
    {
        estadoDiplomatico = ED_PAZ;
        fGradoHostilidad = kHostilidadInicial;
        turnos = {};
        std::vector<std::unique_ptr<TAlianza>>().swap(vEnemigosAtacados);
        std::vector<uint32_t>().swap(vEnemigosComunes);
    }

    float fGradoHostilidad = kHostilidadInicial; ///< 0 to 100
    uint32_t estadoDiplomatico = ED_PAZ;
    TTurnosRelacion turnos;
    std::vector<std::unique_ptr<TAlianza>> vEnemigosAtacados;
    std::vector<uint32_t> vEnemigosComunes;
};

/// A mutual-protection pact.
struct TInfoProteccionMutua final : ISaveRecord
{
    TInfoProteccionMutua() = default;
    TInfoProteccionMutua(uint32_t uFundador, uint32_t uSocio, const StrHandle& hName)
        : uIDJugFundador(uFundador), uIDJugSocio(uSocio), hNombre(hName)
    {
    }
    bool Write(CStream* pStream) const override;
    bool Read(CStream* pStream) override;

    uint32_t uIDJugFundador = 0;
    uint32_t uIDJugSocio = 0;
    StrHandle hNombre; ///< none for a pact of the campaign's start
};

/// The goods one side of a message gives.
struct TRecursosIntercambio final : ISaveRecord
{
    bool Write(CStream* pStream) const override;
    bool Read(CStream* pStream) override;

    sRiquezas recursos;
    uint32_t prisioneros = 0;
    CIdSet setBatallones;
    CIdSet setBarcos;
    CIdSet setProvincias;
};

/// A diplomatic message.
struct TMensajeDiplomatico final : ISaveRecord
{
    bool Write(CStream* pStream) const override;
    bool Read(CStream* pStream) override;

    uint32_t uIDJugadorEmisor = 0;
    uint32_t uIDJugadorReceptor = 0;
    uint32_t uIDJugadorTercero = 0;
    uint32_t contexto = 0; ///< 0 an offer for the receiver; 1 acceptance, 2 rejection, for the sender
    int32_t tipo = -1;
    TRecursosIntercambio oferta;
    TRecursosIntercambio intercambio;
    std::vector<uint32_t> rutaProvincias;
    uint32_t uTurnos = 0;
    bool bExigencia = false;
    bool bUltimatum = false;
    StrHandle hTexto;
    uint32_t uTurnoRecepcion = 0;
    uint32_t uNumOfertas = 0;
};
