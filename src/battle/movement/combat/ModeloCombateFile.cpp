// The combat model file's records as little-endian bytes.
#include "battle/movement/combat/ModeloCombateFile.h"

#include <cstring>

namespace combatfile
{
namespace
{
// Converts the combat model's records between structs and little-endian bytes, with one decoder
// and one encoder for each layout. Both sides walk the fields strictly in sequence through a small
// cursor, so the order of the statements is itself the file layout, and a change in a decoder
// needs the same change in its encoder. The reading cursor knows no end: the caller must supply a
// pointer to a complete record. Encoders append to the vector they are given, so records can be
// written one after another behind a header.
class CReader
{
public:
    explicit CReader(const uint8_t* p) : m_p(p) {}
    // Builds the value byte by byte, so neither the host's byte order nor the alignment of the
    // pointer matters: 10 27 00 00 in hex reads as 10000. The casts before the shifts keep a high
    // top byte from shifting into the sign of an int.
    uint32_t U32()
    {
        const uint32_t value = static_cast<uint32_t>(m_p[0]) | static_cast<uint32_t>(m_p[1]) << 8 |
                               static_cast<uint32_t>(m_p[2]) << 16 | static_cast<uint32_t>(m_p[3]) << 24;
        m_p += 4;
        return value;
    }
    int32_t I32() { return static_cast<int32_t>(U32()); }
    // Copies the bits through memcpy because reading an integer through a float pointer would
    // break C++ aliasing rules.
    float F32()
    {
        const uint32_t bits = U32();
        float value = 0.0f;
        std::memcpy(&value, &bits, sizeof(value));
        return value;
    }
    void Raw(void* out, size_t count)
    {
        std::memcpy(out, m_p, count);
        m_p += count;
    }
    void Skip(size_t count) { m_p += count; }

private:
    const uint8_t* m_p;
};

// Holds a reference to the caller's vector, which must outlive it, and only ever adds at the end.
class CWriter
{
public:
    explicit CWriter(std::vector<uint8_t>& out) : m_Out(out) {}
    void U32(uint32_t value)
    {
        // Sends the lowest byte first, the order CReader::U32 expects: 0x12345678 becomes 78 56 34
        // 12.
        for (int i = 0; i < 4; ++i)
            m_Out.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }
    void I32(int32_t value) { U32(static_cast<uint32_t>(value)); }
    void F32(float value)
    {
        uint32_t bits = 0;
        std::memcpy(&bits, &value, sizeof(bits));
        U32(bits);
    }
    void Raw(const void* data, size_t count)
    {
        const auto* bytes = static_cast<const uint8_t*>(data);
        m_Out.insert(m_Out.end(), bytes, bytes + count);
    }
    void Zeros(size_t count) { m_Out.insert(m_Out.end(), count, 0); }

private:
    std::vector<uint8_t>& m_Out;
};
} // namespace

// Tables that differ only in troop class share one record layout and so one size. An unknown id
// gives 0, which also tells it apart from every known record.
uint32_t RecordSize(uint32_t id)
{
    switch (id)
    {
    case kDescInf:
    case kDescCab:
    case kDescArt:
        return kSizeDesc;
    case kDanInf:
    case kDanCab:
        return kSizeDan;
    case kFormInf:
    case kFormCab:
        return kSizeForm;
    case kCargasInf:
    case kCargasCab:
        return kSizeCargas;
    case kCargasProp:
        return kSizeProp;
    case kArtilleria:
        return kSizeArt;
    default:
        return 0;
    }
}

// Each read moves the cursor on, so leaving out or moving one line would shift every field after
// it.
void DecodeDesc(const uint8_t* p, TDescTropa& out)
{
    CReader r(p);
    out.m_uValTropa = r.U32();
    out.m_uUnidades = r.U32();
    out.m_VidaTotal = r.I32();
    out.m_VidaActual = r.I32();
    out.m_uResDis = r.U32();
    out.m_uResCar = r.U32();
    out.m_uResCue = r.U32();
    out.m_uTieRec = r.U32();
    out.m_fRngDet = r.F32();
    for (float& range : out.m_fRngDis)
        range = r.F32();
    for (uint32_t& precision : out.m_uPrecDis)
        precision = r.U32();
    out.m_uPrecCue = r.U32();
    out.m_uPrecCar = r.U32();
    out.m_fVelNor = r.F32();
    out.m_fVelForColumna = r.F32();
    out.m_fVelCor = r.F32();
    out.m_fVelCar = r.F32();
    out.m_SepNormal.x = r.F32();
    out.m_SepNormal.y = r.F32();
    out.m_SepExpandida.x = r.F32();
    out.m_SepExpandida.y = r.F32();
    r.Skip(4); // not consulted
    out.m_uFlagsAccionesDisponiblesIniciales = r.U32();
    out.m_uFlagsAccionesDisponibles = r.U32();
    out.m_uModDanDis = r.U32();
    out.m_uModDanCar = r.U32();
    out.m_uModDanCue = r.U32();
    // The line and square speeds sit here, away from the column speed read earlier; the struct's
    // grouping does not follow the file.
    out.m_fVelForLinea = r.F32();
    out.m_fVelForCuadro = r.F32();
    out.m_fGastoResistPorSegundo = r.F32();
    out.m_fGananciaResistPorSegundo = r.F32();
    out.m_fDuracionFatiga = r.F32();
    out.m_fPenalizacionMelee = r.F32();
}

// Mirrors DecodeDesc field by field. The word that the decoder skips and the seven at the end are
// written as zeros, so whatever a source file held there does not survive decoding and encoding.
void EncodeDesc(const TDescTropa& in, std::vector<uint8_t>& out)
{
    CWriter w(out);
    w.U32(in.m_uValTropa);
    w.U32(in.m_uUnidades);
    w.I32(in.m_VidaTotal);
    w.I32(in.m_VidaActual);
    w.U32(in.m_uResDis);
    w.U32(in.m_uResCar);
    w.U32(in.m_uResCue);
    w.U32(in.m_uTieRec);
    w.F32(in.m_fRngDet);
    for (float range : in.m_fRngDis)
        w.F32(range);
    for (uint32_t precision : in.m_uPrecDis)
        w.U32(precision);
    w.U32(in.m_uPrecCue);
    w.U32(in.m_uPrecCar);
    w.F32(in.m_fVelNor);
    w.F32(in.m_fVelForColumna);
    w.F32(in.m_fVelCor);
    w.F32(in.m_fVelCar);
    w.F32(in.m_SepNormal.x);
    w.F32(in.m_SepNormal.y);
    w.F32(in.m_SepExpandida.x);
    w.F32(in.m_SepExpandida.y);
    // Holds the place of the skipped word; without it the action flags and all that follows would
    // land four bytes early.
    w.U32(0);
    w.U32(in.m_uFlagsAccionesDisponiblesIniciales);
    w.U32(in.m_uFlagsAccionesDisponibles);
    w.U32(in.m_uModDanDis);
    w.U32(in.m_uModDanCar);
    w.U32(in.m_uModDanCue);
    w.F32(in.m_fVelForLinea);
    w.F32(in.m_fVelForCuadro);
    w.F32(in.m_fGastoResistPorSegundo);
    w.F32(in.m_fGananciaResistPorSegundo);
    w.F32(in.m_fDuracionFatiga);
    w.F32(in.m_fPenalizacionMelee);
    // DecodeDesc stops before these seven words; they pad the record out.
    w.Zeros(7 * 4);
}

void DecodeDan(const uint8_t* p, TDescDanTropa& out)
{
    CReader r(p);
    out.m_Soldados = r.I32();
    for (TDescDanTropa::TRango& range : out.m_DisRng)
    {
        range.m_Min = r.I32();
        range.m_Max = r.I32();
    }
    // The m_Cue pair comes before the m_Car pair, and EncodeDan must keep that order.
    out.m_Cue.m_Min = r.I32();
    out.m_Cue.m_Max = r.I32();
    out.m_Car.m_Min = r.I32();
    out.m_Car.m_Max = r.I32();
    // Kept, though nothing here interprets them, so that EncodeDan can write the same words back.
    for (int32_t& word : out.m_Placeholder)
        word = r.I32();
}

void EncodeDan(const TDescDanTropa& in, std::vector<uint8_t>& out)
{
    CWriter w(out);
    w.I32(in.m_Soldados);
    for (const TDescDanTropa::TRango& range : in.m_DisRng)
    {
        w.I32(range.m_Min);
        w.I32(range.m_Max);
    }
    w.I32(in.m_Cue.m_Min);
    w.I32(in.m_Cue.m_Max);
    w.I32(in.m_Car.m_Min);
    w.I32(in.m_Car.m_Max);
    for (int32_t word : in.m_Placeholder)
        w.I32(word);
}

void DecodeForm(const uint8_t* p, TModifFormacion& out)
{
    CReader r(p);
    // The list of pointers sets the file order of the seven modifiers, and the loop fills them in
    // that order.
    for (int32_t* word : {&out.m_ResDis, &out.m_ResCar, &out.m_ResCue, &out.m_DanDis, &out.m_DanCar,
                          &out.m_DanCue, &out.m_Vel})
        *word = r.I32();
    for (int32_t& word : out.m_Placeholder)
        word = r.I32();
}

void EncodeForm(const TModifFormacion& in, std::vector<uint8_t>& out)
{
    CWriter w(out);
    // Depends on Word(0) to Word(6) naming the fields in the order DecodeForm lists them;
    // otherwise modifiers would change places on a round trip.
    for (uint32_t i = 0; i < 7; ++i)
        w.I32(in.Word(i));
    for (int32_t word : in.m_Placeholder)
        w.I32(word);
}

void DecodeCargas(const uint8_t* p, TCargasVsCuadro& out)
{
    CReader r(p);
    out.m_MultVsNovata = r.F32();
    out.m_MultVsMedia = r.F32();
    out.m_MultVsExperimentada = r.F32();
    out.m_MultVsVeterana = r.F32();
    out.m_MultVsElite = r.F32();
}

void EncodeCargas(const TCargasVsCuadro& in, std::vector<uint8_t>& out)
{
    CWriter w(out);
    // Goes through ForLevel, whose order from 0 to 4 matches the five reads in DecodeCargas. The
    // bound must stay at 5, since ForLevel answers 0 beyond it.
    for (uint32_t level = 0; level < 5; ++level)
        w.F32(in.ForLevel(level));
}

void DecodeProp(const uint8_t* p, TCargasPropiedades& out)
{
    CReader r(p);
    out.m_DistMin = r.F32();
    out.m_DistMax = r.F32();
    out.m_MultNumUnidadesReq_AtaqueDist = r.F32();
    out.m_MultNumUnidadesReq_Carga = r.F32();
    // Copied as plain bytes with no change of byte order, and written back the same way by
    // EncodeProp.
    r.Raw(out.m_Placeholder, sizeof(out.m_Placeholder));
}

void EncodeProp(const TCargasPropiedades& in, std::vector<uint8_t>& out)
{
    CWriter w(out);
    w.F32(in.m_DistMin);
    w.F32(in.m_DistMax);
    w.F32(in.m_MultNumUnidadesReq_AtaqueDist);
    w.F32(in.m_MultNumUnidadesReq_Carga);
    w.Raw(in.m_Placeholder, sizeof(in.m_Placeholder));
}

// The three damages are unsigned and the m_Cue pair signed, as in the struct; the reserved bytes
// are carried over untouched for EncodeArt.
void DecodeArt(const uint8_t* p, TInfoDanArtilleria& out)
{
    CReader r(p);
    out.m_DamageRng1 = r.U32();
    out.m_DamageRng2 = r.U32();
    out.m_DamageRng3 = r.U32();
    out.m_PrecisionVsEdif = r.F32();
    out.m_Cue.m_Min = r.I32();
    out.m_Cue.m_Max = r.I32();
    r.Raw(out.m_Reserved, sizeof(out.m_Reserved));
}

void EncodeArt(const TInfoDanArtilleria& in, std::vector<uint8_t>& out)
{
    CWriter w(out);
    w.U32(in.m_DamageRng1);
    w.U32(in.m_DamageRng2);
    w.U32(in.m_DamageRng3);
    w.F32(in.m_PrecisionVsEdif);
    w.I32(in.m_Cue.m_Min);
    w.I32(in.m_Cue.m_Max);
    w.Raw(in.m_Reserved, sizeof(in.m_Reserved));
}

// Writes three words: the id, the number of records and the size of one record. It adds no records
// itself, so the count has to match what the caller appends. An id that RecordSize does not know
// is written with size 0.
void EncodeHeader(uint32_t id, uint32_t count, std::vector<uint8_t>& out)
{
    CWriter w(out);
    w.U32(id);
    w.U32(count);
    w.U32(RecordSize(id));
}
} // namespace combatfile

#include "platform/Safeguards.h"
