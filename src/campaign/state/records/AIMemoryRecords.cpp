// The stream forms of the computer players' memory, files of every version included.
#include "campaign/state/records/AIMemoryRecords.h"

#include "core/files/Stream.h"

namespace
{
// Saves and loads what the computer players remember about economy, diplomacy, fleets and war.
// TDatosIA nests the economic, diplomatic and naval records, while TDatosIAMilitar has a stream
// form of its own that TDatosIA does not call. Each Write puts out the newest layout; each Read
// takes the fields in that same order and passes over those that the file's version predates, so a
// new field needs a version constant and a matching test. Success is asked once, through Ok() at
// the end.
constexpr float kVersionNaval = 2.8f;
constexpr float kVersionConsumoYAhorro = 4.5f;
constexpr float kVersionPreferencias = 4.9f;
constexpr float kVersionAhorroQuests = 5.0f;
constexpr float kVersionPeticiones = 5.4f;
/// What files before the preferences were kept take for them.
constexpr float kPreferenciaAntigua = 1.0f;

// The smallest stored forms, by which counts are checked against the bytes left.
constexpr uint32_t kMinMensaje = 100;
// The map key takes 4 bytes; the fleet takes 124: its player, 4, and two strength summaries of
// fifteen 4-byte fields, 60 each.
constexpr uint32_t kMinFlota = 4 + 124;
// A province without fleets: identifier, fleet count and last turn, 4 bytes each.
constexpr uint32_t kMinProvinciaNaval = 12;

void WritePresencia(CSaveWriter& out, const TPresenciaMilitar& p)
{
    // The order is the file format and must match ReadPresencia word for word; a field added to
    // one alone would shift everything stored after it.
    out.Words({p.fValorBando, p.uNumUnidades, p.uNumUnidadesDistancia, p.uNumUnidadesCarga,
               p.uNumUnidadesMelee, p.fMediaRangoMaximo, p.fMediaVelocidadNormal, p.fDanoDistancia,
               p.fVidaDistancia, p.fMediaDistanciaCarga, p.fMediaVelocidadCarga, p.fDanoCarga, p.fVidaCarga,
               p.fDanoMelee, p.fVidaMelee});
}

void ReadPresencia(CSaveReader& in, TPresenciaMilitar& p)
{
    in.Words({p.fValorBando, p.uNumUnidades, p.uNumUnidadesDistancia, p.uNumUnidadesCarga, p.uNumUnidadesMelee,
              p.fMediaRangoMaximo, p.fMediaVelocidadNormal, p.fDanoDistancia, p.fVidaDistancia,
              p.fMediaDistanciaCarga, p.fMediaVelocidadCarga, p.fDanoCarga, p.fVidaCarga, p.fDanoMelee,
              p.fVidaMelee});
}
} // namespace

bool TDatosIAEconomicaPais::Write(CStream* pStream) const
{
    return WriteWords(pStream, {uIDPais, dwFlagsAccionesHabilitadas});
}

bool TDatosIAEconomicaPais::Read(CStream* pStream)
{
    return ReadWords(pStream, {uIDPais, dwFlagsAccionesHabilitadas});
}

bool TConsumoMejoraProduccion::Write(CStream* pStream) const
{
    CSaveWriter out(pStream);
    out.Words({uTurno, dwFlagsMejoras});
    out.Reserved();
    out.Record(consumo);
    return out.Ok();
}

bool TConsumoMejoraProduccion::Read(CStream* pStream)
{
    CSaveReader in(pStream);
    in.Words({uTurno, dwFlagsMejoras});
    // Steps over the word that Write reserves; without it consumo would start four bytes early.
    in.Skip(4);
    in.Record(consumo);
    return in.Ok();
}

bool TDatosAhorroIAEconomica::Write(CStream* pStream) const
{
    CSaveWriter out(pStream);
    out.Record(ahorroIncidencias);
    out.Record(ahorroIniciativas);
    out.Record(ahorroQuests);
    return out.Ok();
}

bool TDatosAhorroIAEconomica::Read(CStream* pStream)
{
    CSaveReader in(pStream);
    in.Record(ahorroIncidencias);
    in.Record(ahorroIniciativas);
    // Files before 5.0 hold two savings only; ahorroQuests then keeps the value it had before the
    // call.
    if (VersionAlMenos(kVersionAhorroQuests))
        in.Record(ahorroQuests);
    return in.Ok();
}

bool TDatosIAEconomica::Write(CStream* pStream) const
{
    CSaveWriter out(pStream);
    out.Records(vecDatosPaises);
    out.Records(vecDatosConsumoMejoraProduccion);
    out.Record(datosAhorro);
    out.F32(fMaximoEstimadoPreferencia);
    return out.Ok();
}

bool TDatosIAEconomica::Read(CStream* pStream)
{
    CSaveReader in(pStream);
    // 8 is the smallest size of one entry: the two words that TDatosIAEconomicaPais stores.
    in.Records(vecDatosPaises, 8);
    // Both parts came in together at 4.5, but datosAhorro tests the version again for itself: a
    // 4.7 file has the savings without those for quests.
    if (VersionAlMenos(kVersionConsumoYAhorro))
    {
        // 36 bytes an entry: turn, flags and reserved word make 12, and consumo takes the other
        // 24.
        in.Records(vecDatosConsumoMejoraProduccion, 36);
        in.Record(datosAhorro);
    }
    // The older case assigns a value instead of leaving the field alone, so an object that is read
    // into twice does not keep the earlier preference.
    if (VersionAlMenosExacta(kVersionPreferencias))
        in.F32(fMaximoEstimadoPreferencia);
    else
        fMaximoEstimadoPreferencia = kPreferenciaAntigua;
    return in.Ok();
}

bool TDatosAIDiplomatica::TInfoMemoriaDiplomaticaTratado::Write(CStream* pStream) const
{
    return WriteWords(pStream, {fTurnoFinBloqueo, fNumeroRechazos, fNumeroBloqueos});
}

bool TDatosAIDiplomatica::TInfoMemoriaDiplomaticaTratado::Read(CStream* pStream)
{
    return ReadWords(pStream, {fTurnoFinBloqueo, fNumeroRechazos, fNumeroBloqueos});
}

bool TDatosAIDiplomatica::TPeticionAyuda::Write(CStream* pStream) const
{
    CSaveWriter out(pStream);
    out.Words({uIDJugadorEmisor, uTurno});
    out.Flag(bRechazada);
    return out.Ok();
}

bool TDatosAIDiplomatica::TPeticionAyuda::Read(CStream* pStream)
{
    CSaveReader in(pStream);
    in.Words({uIDJugadorEmisor, uTurno});
    in.Flag(bRechazada);
    return in.Ok();
}

bool TDatosAIDiplomatica::Write(CStream* pStream) const
{
    CSaveWriter out(pStream);
    out.Records(vMensajes);
    out.Records(infoMemoria);
    out.Records(lPeticionesAyuda);
    out.F32(fMaximoEstimadoPreferencia);
    return out.Ok();
}

bool TDatosAIDiplomatica::Read(CStream* pStream)
{
    CSaveReader in(pStream);
    in.Records(vMensajes, kMinMensaje);
    // 12 is the size of one entry, three 4-byte words.
    if (VersionAlMenos(kVersionPreferencias))
        in.Records(infoMemoria, 12);
    // Fields do not lie in order of version: these requests, new at 5.4, are stored before the
    // preference of 4.9. A 5.0 file therefore goes straight from infoMemoria to the preference,
    // and moving this test would misread newer files. The 9 is two words and a one-byte flag.
    if (VersionAlMenos(kVersionPeticiones))
        in.Records(lPeticionesAyuda, 9);
    // Uses the same constant as infoMemoria but asks through a different function, so the two
    // tests should not be folded into one.
    if (VersionAlMenosExacta(kVersionPreferencias))
        in.F32(fMaximoEstimadoPreferencia);
    else
        fMaximoEstimadoPreferencia = kPreferenciaAntigua;
    return in.Ok();
}

bool TDatosIANaval::TFlotaIANaval::Write(CStream* pStream) const
{
    CSaveWriter out(pStream);
    out.U32(m_uIDJugador);
    WritePresencia(out, m_PresenciaFlota);
    WritePresencia(out, m_PresenciaEjercito);
    return out.Ok();
}

bool TDatosIANaval::TFlotaIANaval::Read(CStream* pStream)
{
    CSaveReader in(pStream);
    in.U32(m_uIDJugador);
    ReadPresencia(in, m_PresenciaFlota);
    ReadPresencia(in, m_PresenciaEjercito);
    return in.Ok();
}

bool TDatosIANaval::Write(CStream* pStream) const
{
    CSaveWriter out(pStream);
    // Counts go ahead of the entries at both levels, since Read has no end mark to look for.
    out.U32(static_cast<uint32_t>(mapInfoProvincias.size()));
    for (const auto& [uIDProvincia, info] : mapInfoProvincias)
    {
        out.U32(uIDProvincia);
        out.U32(static_cast<uint32_t>(info.mapFlotas.size()));
        for (const auto& [uClave, flota] : info.mapFlotas)
        {
            out.U32(uClave);
            out.Record(flota);
        }
        out.F32(info.fLastTurno);
    }
    return out.Ok();
}

bool TDatosIANaval::Read(CStream* pStream)
{
    CSaveReader in(pStream);
    // Emptied first, because emplace leaves an existing key as it is and old provinces would
    // otherwise survive the load.
    mapInfoProvincias.clear();
    uint32_t uProvincias = 0;
    in.Count(uProvincias, kMinProvinciaNaval);
    // Testing Ok() on each round ends the loop at the first failed read instead of running through
    // the whole stored count.
    for (uint32_t i = 0; i < uProvincias && in.Ok(); ++i)
    {
        uint32_t uIDProvincia = 0;
        in.U32(uIDProvincia);
        TInfoFlotasIANaval info;
        uint32_t uFlotas = 0;
        in.Count(uFlotas, kMinFlota);
        for (uint32_t j = 0; j < uFlotas && in.Ok(); ++j)
        {
            uint32_t uClave = 0;
            in.U32(uClave);
            TFlotaIANaval flota;
            in.Record(flota);
            // A fleet whose read failed can still land here, but its province is then dropped by
            // the test after the loop.
            info.mapFlotas.emplace(uClave, flota);
        }
        in.F32(info.fLastTurno);
        // Only a province read to its end enters the map. After a failure the earlier provinces
        // stay in it, so a caller must go by the result and not by the contents.
        if (in.Ok())
            mapInfoProvincias.emplace(uIDProvincia, std::move(info));
    }
    return in.Ok();
}

bool TDatosIAMilitar::Write(CStream* pStream) const
{
    CSaveWriter out(pStream);
    out.U32(static_cast<uint32_t>(m_mapInfoJugadores.size()));
    for (const auto& [uIDJugador, info] : m_mapInfoJugadores)
    {
        out.U32(uIDJugador);
        // The reserved word sits between the player and the turn count; Read skips it there, and
        // it is part of the 12 bytes counted per player.
        out.Reserved();
        out.U32(info.uNumTurnosSinAtacar);
    }
    out.F32(fMaximoEstimadoPreferencia);
    return out.Ok();
}

bool TDatosIAMilitar::Read(CStream* pStream)
{
    CSaveReader in(pStream);
    m_mapInfoJugadores.clear();
    uint32_t uCount = 0;
    in.Count(uCount, 12);
    for (uint32_t i = 0; i < uCount && in.Ok(); ++i)
    {
        uint32_t uIDJugador = 0;
        TInfoJugador info;
        in.U32(uIDJugador);
        in.Skip(4);
        in.U32(info.uNumTurnosSinAtacar);
        if (in.Ok())
            m_mapInfoJugadores.emplace(uIDJugador, info);
    }
    // The preference follows the last player, so it is found only if every entry before it was
    // read at its full size.
    if (VersionAlMenosExacta(kVersionPreferencias))
        in.F32(fMaximoEstimadoPreferencia);
    else
        fMaximoEstimadoPreferencia = kPreferenciaAntigua;
    return in.Ok();
}

bool TDatosIA::Write(CStream* pStream) const
{
    CSaveWriter out(pStream);
    out.U32(uIDJugador);
    out.Record(IAEconomica);
    out.Record(IADiplomatica);
    out.Record(IANaval);
    return out.Ok();
}

bool TDatosIA::Read(CStream* pStream)
{
    CSaveReader in(pStream);
    in.U32(uIDJugador);
    in.Record(IAEconomica);
    in.Record(IADiplomatica);
    // The naval part comes last, so files before 2.8 simply end sooner. IANaval is then not even
    // emptied, because the clearing happens inside its own Read.
    if (VersionAlMenos(kVersionNaval))
        in.Record(IANaval);
    return in.Ok();
}

#include "platform/Safeguards.h"
