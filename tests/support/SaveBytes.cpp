// CSaveBytes: the field writers and the versioned layouts of players and battalions.
#include "support/SaveBytes.h"

#include "campaign/state/records/PlayerRecords.h"
#include "campaign/state/records/SaveRecord.h"
#include "campaign/state/records/UnitRecords.h"

#include <cstring>

namespace
{
// True from the gate on, with a slack of one millionth so that a rounding error in the version
// does not close it: 4.7 against 4.7 differs by 0 and passes, 4.6 differs by about -0.1 and fails.
bool AtLeast(float fVersion, float fGate)
{
    const float fDiferencia = fVersion - fGate;
    return fDiferencia > 0.000001f || (fDiferencia >= -0.000001f && fDiferencia <= 0.000001f);
}
} // namespace

// Low byte first whatever the host's byte order: 0xDEADBEEF goes out as EF BE AD DE.
CSaveBytes& CSaveBytes::U32(uint32_t u)
{
    const uint8_t bytes[4] = {static_cast<uint8_t>(u), static_cast<uint8_t>(u >> 8),
                              static_cast<uint8_t>(u >> 16), static_cast<uint8_t>(u >> 24)};
    m_Stream.Write(bytes, 4);
    return *this;
}

// Copies the float's bit pattern instead of converting its value: 1.0 becomes 0x3F800000, stored
// as 00 00 80 3F.
CSaveBytes& CSaveBytes::F32(float f)
{
    uint32_t u = 0;
    std::memcpy(&u, &f, 4);
    return U32(u);
}

CSaveBytes& CSaveBytes::U8(uint8_t u)
{
    m_Stream.Write(&u, 1);
    return *this;
}

CSaveBytes& CSaveBytes::Text(const std::string& text)
{
    U8(0);
    // The stored length counts the closing zero, so "AB" gives 00, 03 00, 41 42 00. Its 16 bits
    // limit a text to 65534 characters; one more wraps the length to 0.
    const auto uStored = static_cast<uint16_t>(text.size() + 1);
    U8(static_cast<uint8_t>(uStored & 0xFF));
    U8(static_cast<uint8_t>(uStored >> 8));
    m_Stream.Write(text.c_str(), static_cast<int32_t>(uStored));
    return *this;
}

// Keeps the order and any duplicates as given; an empty list still writes its count, four zero
// bytes.
CSaveBytes& CSaveBytes::Ids(std::initializer_list<uint32_t> ids)
{
    U32(static_cast<uint32_t>(ids.size()));
    for (uint32_t id : ids)
        U32(id);
    return *this;
}

CSaveBytes& CSaveBytes::Record(const ISaveRecord& record)
{
    return Raw(RecordBytes(record));
}

CSaveBytes& CSaveBytes::Raw(const std::vector<uint8_t>& bytes)
{
    // No length goes in front, and an empty vector is skipped because its data pointer may be
    // null.
    if (!bytes.empty())
        m_Stream.Write(bytes.data(), static_cast<int32_t>(bytes.size()));
    return *this;
}

// The order of the calls is the file layout, so a field moved or gated wrongly shifts everything
// after it. Each gate is tested on its own: version 2.0 has invCienciaRiquezas and
// sublevacionesNoPosibles but no infoReporteEconomico.
CSaveBytes& CSaveBytes::Jugador(const SJugador& j, float fVersion)
{
    CSaveWriter out(&m_Stream);
    out.U32(j.uIDJugador);
    out.U32(j.uIdxIDDef);
    out.U32(j.uIDBando);
    out.Text(j.hNombre);
    out.Text(j.hTipo);
    out.Text(j.hNivelTecnologias);
    out.TextVector(j.vHistorialNiveles);
    out.TextVector(j.vNivelesDescartados);
    for (const sRiquezas* p : {&j.riquezas, &j.saldoInicioTurnoActual, &j.produccionEnTurnoActual,
                               &j.ingresoEnTurnoActual, &j.consumoEnTurnoActual})
        out.Record(*p);
    if (AtLeast(fVersion, 4.7f))
        out.Record(j.infoReporteEconomico);
    if (AtLeast(fVersion, 1.7f))
        out.Record(j.invCienciaRiquezas);
    out.U32(0xDEADBEEF); // the reserved word, whatever an old file left there
    out.Record(j.estadoRiquezas);
    out.U32(j.uIDPaisInicial);
    for (const CIdSet* p : {&j.setPaises, &j.setImperiosInvadidos, &j.setEjercitos, &j.setFlotas})
        out.IdSet(*p);
    if (AtLeast(fVersion, 2.0f))
        out.IdSet(j.sublevacionesNoPosibles);
    out.Records(j.carceles);
    out.IdSet(j.setArtilleriasCapturadas);
    out.IdSet(j.habilitados.construcciones);
    out.IdSet(j.habilitados.tecnologias);
    // Before 2.3 one obsolete set follows the enabled technologies and three more follow the
    // investigated ones. They hold two identifiers each, so a reader has to step over the contents
    // as well as the count.
    const bool bObsoletos = !AtLeast(fVersion, 2.3f);
    const CIdSet obsoleto{901, 902};
    if (bObsoletos)
        out.IdSet(obsoleto);
    out.Records(j.tecnologiasInvestigandose);
    if (AtLeast(fVersion, 4.4f))
        out.Records(j.tecnologiasCanceladas);
    out.Records(j.contadorTropasProducidas);
    out.Records(j.contadorBarcosProducidos);
    out.IdSet(j.tecnologiasInvestigadas);
    if (bObsoletos)
        for (int i = 0; i < 3; ++i)
            out.IdSet(obsoleto);
    // The count is written by hand because each notice has a version gate of its own, which
    // Notificacion applies while appending to the same stream.
    out.U32(static_cast<uint32_t>(j.notificaciones.size()));
    for (const sNotificacion& n : j.notificaciones)
        Notificacion(n, fVersion);
    out.U32(j.banderasCapturadas);
    if (AtLeast(fVersion, 2.7f))
        out.Record(j.infoBatallas);
    if (AtLeast(fVersion, 3.1f))
    {
        out.U32Vector(j.infoHerederos.vecHerederosDisp);
        out.U32(j.infoHerederos.uIDHerederoElegido);
    }
    if (AtLeast(fVersion, 4.1f))
        out.U32(j.infoSaldoNegativo.uEnfadoCiudadanos);
    return *this;
}

CSaveBytes& CSaveBytes::Notificacion(const sNotificacion& n, float fVersion)
{
    CSaveWriter out(&m_Stream);
    out.I32(n.prioridad);
    out.U32(n.uIDJugadorSrc);
    out.U32(n.uIDJugadorDest);
    if (AtLeast(fVersion, 2.4f))
    {
        n.iconParams.Write(&m_Stream);
        // Inside the 2.4 gate this leaves only 2.4 itself: 2.4 gets the extra word, while 2.5
        // differs by about 0.1 and does not.
        if (!(fVersion - 2.4f > 0.000001f))
            out.U32(1);
    }
    out.Text(n.hText);
    out.I32(n.tipo);
    out.I32(n.tipoMsgBox);
    out.TextVector(n.hStrParams);
    out.U32Vector(n.params);
    return *this;
}

CSaveBytes& CSaveBytes::Batallon(const SBatallon& b, float fVersion)
{
    CSaveWriter out(&m_Stream);
    out.Words({b.uIDBatallon, b.uIdxIDDef, b.uIdxIDDefPais, b.uIdxIDDefPaisDonde});
    // Two separate gates: version 4.0 writes only uIDJugadorCede, 4.3 writes uIDJugador and then
    // uIDJugadorCede.
    if (AtLeast(fVersion, 4.3f))
        out.U32(b.uIDJugador);
    if (AtLeast(fVersion, 3.4f))
        out.U32(b.uIDJugadorCede);
    out.Text(b.hNombre);
    out.Text(b.hNombreMsj);
    out.Words({b.uExperiencia, b.rango, b.uMaxTropas, b.uBonusMoral, b.uIDEjercito});
    if (AtLeast(fVersion, 1.5f))
    {
        WriteDescTropa(out, b.Atributos);
    }
    else
    {
        // The first 33 words as they stand, then a 44-byte placeholder whose first 28 bytes are the record's.
        CByteStream full;
        // The current layout goes to a scratch stream first, since only parts of it are copied.
        CSaveWriter desc(&full);
        WriteDescTropa(desc, b.Atributos);
        out.Bytes(full.Bytes().data(), 33 * 4);
        // Words 33 to 36 are left out and words 37 to 43 follow, so the scratch stream must hold
        // at least 176 bytes.
        out.Bytes(full.Bytes().data() + 37 * 4, 28);
        // Four marked words fill the placeholder, 28 + 16 = 44 bytes; being nonzero and distinct,
        // they show up if a reader takes them for data.
        for (uint32_t i = 0; i < 4; ++i)
            out.U32(0xAB000000 + i);
    }
    out.Words({b.TipoTropa, b.uTurnoCreacion});
    if (AtLeast(fVersion, 2.7f))
        out.Record(b.infoBatallas);
    return *this;
}

// Writes into a stream of its own and returns the bytes by value, so they outlive it.
std::vector<uint8_t> RecordBytes(const ISaveRecord& record)
{
    CByteStream stream;
    record.Write(&stream);
    return stream.Bytes();
}

#include "platform/Safeguards.h"
