// svcModeloCombate: reading the combat model file into a scratch model and taking it over whole, and what a
// load derives: the built-in terrain table, the maxima and the two curves.
#include "battle/movement/combat/ModeloCombate.h"

#include "app/plugins/Plugins.h"
#include "app/services/TreeAttachment.h"
#include "battle/movement/combat/ModeloCombateFile.h"
#include "core/files/ByteCursor.h"
#include "core/files/FileSystem.h"
#include "core/files/Stream.h"
#include "platform/Log.h"

#include <algorithm>
#include <initializer_list>
#include <memory>

namespace
{
// Turns the bytes of a combat model file into the tables of svcModeloCombate and offers the model
// as a service. Load fetches the bytes, and LoadFromBytes walks them chunk by chunk through
// ReadChunk into a scratch model, which BuildDerived completes and AssignTables copies back, so
// that a failed load changes no table. The automatic model goes the same way, but gathers the
// complaints about its own file through g_pMotivo, a file-wide pointer set only for the length of
// that one load. RegisterCombatModel fills the hooks that create, start, clear and destroy the
// battle model.
constexpr uint32_t kBuiltInLogicFps = 10;

/// While set, the loader's complaints gather here, to be told in one line by the one who asked.
std::string* g_pMotivo = nullptr;

void LogModeloCombate(const std::string& text)
{
    // Gathered complaints are joined with "; ", so two of them read "a; b"; with no one gathering,
    // each gets a log line of its own.
    if (g_pMotivo != nullptr)
        *g_pMotivo += (g_pMotivo->empty() ? "" : "; ") + text;
    else
        platform::LogLine("combat model: " + text);
}

float LogicStepSeconds()
{
    // Both a missing plugin function and one that answers 0 fall back to the built-in rate, so the
    // division is never by zero. The fallback gives a step of 1/10 = 0.1, an answer of 25 gives
    // 0.04.
    const auto pfnLogicFps = Plugins().pfnLogicFps;
    const uint32_t fps = pfnLogicFps != nullptr ? pfnLogicFps() : kBuiltInLogicFps;
    return 1.0f / static_cast<float>(fps != 0 ? fps : kBuiltInLogicFps);
}

// Turns the six speeds from per second into per logic step, in place: 3.0 at ten steps a second
// becomes 0.3. It must run once on each freshly decoded record, as a second run would scale it
// again.
void ScaleSpeeds(TDescTropa& desc, float step)
{
    for (float* speed : {&desc.m_fVelNor, &desc.m_fVelForColumna, &desc.m_fVelCor, &desc.m_fVelCar,
                         &desc.m_fVelForLinea, &desc.m_fVelForCuadro})
        *speed *= step;
}

/// The exact record count of the fixed-size chunks; 0 for chunks of any count.
uint32_t ExactCount(uint32_t id)
{
    // These chunks fill fixed places of a level, so ReadChunk can index them without a further
    // bound check; with any other count the chunk is skipped.
    switch (id)
    {
    case combatfile::kFormInf:
    case combatfile::kFormCab:
        return svcModeloCombate::kColumnasFormacion;
    case combatfile::kCargasInf:
    case combatfile::kCargasCab:
        return 1;
    case combatfile::kCargasProp:
        return 2;
    default:
        return 0;
    }
}

/// Reads one expected chunk (any id of the group) into level `pass` of the model. A header of another group,
/// size or count is passed over with its records and changes nothing; false only when the file cannot hold
/// what the header announces, or a descriptor chunk has more records than its class has columns.
bool ReadChunk(CByteCursor& cursor, svcModeloCombate& model, std::initializer_list<uint32_t> group,
               uint32_t pass, uint32_t version, float step)
{
    uint32_t id = 0;
    uint32_t count = 0;
    uint32_t size = 0;
    if (!cursor.U32(id) || !cursor.U32(count) || !cursor.U32(size))
    {
        LogModeloCombate("the file ends inside a chunk header");
        return false;
    }
    // Widened to 64 bits before multiplying: 65536 records of 65536 bytes would come to 0 in 32
    // bits and slip past the test against the bytes left.
    const uint64_t bytes = static_cast<uint64_t>(count) * size;
    if (bytes > cursor.Left())
    {
        LogModeloCombate("chunk " + std::to_string(id) + " announces " + std::to_string(count) +
                         " records of " + std::to_string(size) + " bytes, more than the file holds");
        return false;
    }
    const bool inGroup = std::find(group.begin(), group.end(), id) != group.end();
    const uint32_t exact = ExactCount(id);
    // A skipped chunk still uses up one of the caller's reads, and the tables it would have filled
    // keep what the scratch model was given at the start.
    if (!inGroup || size != combatfile::RecordSize(id) || (exact != 0 && count != exact))
    {
        LogModeloCombate("chunk " + std::to_string(id) +
                         " is not the one expected here; its records are skipped");
        return cursor.Skip(static_cast<size_t>(bytes));
    }
    // p keeps the start of the records while the cursor moves past them all at once, so every
    // return below leaves the cursor at the next header.
    const uint8_t* p = cursor.Current();
    cursor.Skip(static_cast<size_t>(bytes));
    switch (id)
    {
    case combatfile::kDescInf:
    case combatfile::kDescCab:
    case combatfile::kDescArt:
    {
        TDescTropa* row = id == combatfile::kDescInf   ? model.m_DescTropaInf[pass]
                          : id == combatfile::kDescCab ? model.m_DescTropaCab[pass]
                                                       : model.m_DescTropaArt[pass];
        const uint32_t columns =
            id == combatfile::kDescCab ? svcModeloCombate::kColumnasCab : svcModeloCombate::kColumnasInf;
        // The level's row is a fixed array, so a record too many would be written into the next
        // level or past the end.
        if (count > columns)
        {
            LogModeloCombate("chunk " + std::to_string(id) + " holds " + std::to_string(count) +
                             " descriptors for " + std::to_string(columns) + " columns");
            return false;
        }
        // Fewer records than columns are accepted: with 4 records, columns 0 to 3 are written and
        // the rest keep their earlier descriptors.
        for (uint32_t i = 0; i < count; ++i, p += size)
        {
            combatfile::DecodeDesc(p, row[i]);
            ScaleSpeeds(row[i], step);
        }
        return true;
    }
    case combatfile::kDanInf:
    case combatfile::kDanCab:
    {
        std::vector<TDescDanTropa>& rows =
            id == combatfile::kDanInf ? model.m_DescDanTropaInf[pass] : model.m_DescDanTropaCab[pass];
        // The number of rows comes from the file, so the level's old rows are replaced whole; a
        // count of 0 leaves the level empty.
        rows.assign(count, TDescDanTropa{});
        for (TDescDanTropa& row : rows)
        {
            combatfile::DecodeDan(p, row);
            p += size;
        }
        return true;
    }
    case combatfile::kFormInf:
    case combatfile::kFormCab:
    {
        TModifFormacion* row =
            id == combatfile::kFormInf ? model.m_ModifFormacionInf[pass] : model.m_ModifFormacionCab[pass];
        for (uint32_t i = 0; i < count; ++i, p += size)
            combatfile::DecodeForm(p, row[i]);
        return true;
    }
    case combatfile::kCargasInf:
        // The chunk holds a single record, which goes to the first entry of the level's row; the
        // other entries keep their earlier values.
        combatfile::DecodeCargas(p, model.m_CargasVsCuadroInf[pass][0]);
        return true;
    case combatfile::kCargasCab:
        combatfile::DecodeCargas(p, model.m_CargasVsCuadroCab[pass][0]);
        return true;
    case combatfile::kCargasProp:
        combatfile::DecodeProp(p, model.m_CargasPropiedades[pass][0]);
        // ExactCount demands two records for this id, so the second one, 80 bytes further on, lies
        // inside the chunk.
        combatfile::DecodeProp(p + size, model.m_CargasPropiedades[pass][1]);
        return true;
    // Only kArtilleria gets here: the group test lets through just the ids LoadFromBytes names,
    // and the others have their cases above.
    default:
    {
        std::vector<TInfoDanArtilleria>& rows = model.m_InfoDanArtilleria[pass];
        rows.assign(count, TInfoDanArtilleria{});
        for (TInfoDanArtilleria& row : rows)
        {
            combatfile::DecodeArt(p, row);
            // In files below version 130 the decoded melee range is not kept but put back to its
            // default.
            if (version < combatfile::kVersionCueArtilleria)
                row.m_Cue = {};
            p += size;
        }
        return true;
    }
    }
}
} // namespace

bool svcModeloCombate::Load(const std::string& path)
{
    // Set before the file is opened, and left alone by AssignTables, so it names the last file
    // asked for even when the load fails.
    m_FileName = path;
    CStream* stream = FileOpen(path, FILE_MODE_READ | FILE_MODE_IN_MEMORY);
    if (stream == nullptr)
    {
        LogModeloCombate("\"" + path + "\" cannot be opened");
        return false;
    }
    std::vector<uint8_t> bytes(stream->Size());
    // A short read counts as a failure. An empty file skips the read and is left to LoadFromBytes,
    // which turns it down for want of a version.
    const bool read = bytes.empty() || stream->Read(bytes.data(), static_cast<int32_t>(bytes.size())) ==
                                           static_cast<int32_t>(bytes.size());
    // Released before the result is looked at, so that the failing path gives the stream back too.
    stream->Release();
    if (!read)
    {
        LogModeloCombate("\"" + path + "\" cannot be read");
        return false;
    }
    return LoadFromBytes(bytes.data(), bytes.size());
}

bool svcModeloCombate::LoadFromBytes(const uint8_t* data, size_t size)
{
    CByteCursor cursor(data, size);
    uint32_t version = 0;
    if (!cursor.U32(version))
    {
        LogModeloCombate("the file holds no version");
        return false;
    }
    // Read into a scratch copy, so that a file that fails half-way leaves the tables as they were.
    auto scratch = std::make_unique<svcModeloCombate>();
    // The scratch model starts from the current tables because a file need not fill them all:
    // skipped chunks, absent columns and, below version 120, the levels after the first keep their
    // present values.
    scratch->AssignTables(*this);
    const float step = LogicStepSeconds();
    const uint32_t passes = version >= combatfile::kVersionNiveles ? kNiveles : 1;
    for (uint32_t pass = 0; pass < passes; ++pass)
    {
        using namespace combatfile;
        bool ok = true;
        // The loops count chunks, not ids, so the chunks of a group may come in any order, and a
        // repeated id overwrites the earlier one. A pass reads 7 chunks, 10 from version 110 and
        // 11 from version 120.
        for (int i = 0; i < 3 && ok; ++i)
            ok = ReadChunk(cursor, *scratch, {kDescInf, kDescCab, kDescArt}, pass, version, step);
        for (int i = 0; i < 2 && ok; ++i)
            ok = ReadChunk(cursor, *scratch, {kDanInf, kDanCab}, pass, version, step);
        for (int i = 0; i < 2 && ok; ++i)
            ok = ReadChunk(cursor, *scratch, {kFormInf, kFormCab}, pass, version, step);
        if (version >= kVersionCargas)
        {
            for (int i = 0; i < 2 && ok; ++i)
                ok = ReadChunk(cursor, *scratch, {kCargasInf, kCargasCab}, pass, version, step);
            // With ok tested first, nothing more is read after a failed chunk, when the cursor no
            // longer stands at a known header.
            ok = ok && ReadChunk(cursor, *scratch, {kCargasProp}, pass, version, step);
        }
        if (version >= kVersionNiveles)
            ok = ok && ReadChunk(cursor, *scratch, {kArtilleria}, pass, version, step);
        if (!ok)
        {
            LogModeloCombate("version " + std::to_string(version) + " file rejected at level " +
                             std::to_string(pass) + "; the tables stay as they were");
            return false;
        }
    }
    // Runs after the last pass because the maxima are taken over all levels, and on the scratch
    // model so that the tables and the values derived from them change together.
    scratch->BuildDerived();
    AssignTables(*scratch);
    return true;
}

// Serves both directions: the current tables into the scratch model, and the finished result back.
// A table added to the model needs a line here, or what a load reads into it is lost with the
// scratch model. The damage and artillery rows are vectors, so their contents are copied, not
// shared.
void svcModeloCombate::AssignTables(const svcModeloCombate& other)
{
    std::copy_n(&other.m_DescTropaInf[0][0], kNiveles * kColumnasInf, &m_DescTropaInf[0][0]);
    std::copy_n(&other.m_DescTropaCab[0][0], kNiveles * kColumnasCab, &m_DescTropaCab[0][0]);
    std::copy_n(&other.m_DescTropaArt[0][0], kNiveles * kColumnasArt, &m_DescTropaArt[0][0]);
    std::copy_n(other.m_DescDanTropaInf, kNiveles, m_DescDanTropaInf);
    std::copy_n(other.m_DescDanTropaCab, kNiveles, m_DescDanTropaCab);
    std::copy_n(&other.m_ModifFormacionInf[0][0], kNiveles * kColumnasFormacion, &m_ModifFormacionInf[0][0]);
    std::copy_n(&other.m_ModifFormacionCab[0][0], kNiveles * kColumnasFormacion, &m_ModifFormacionCab[0][0]);
    std::copy_n(other.m_ModifTerreno, kTerrenos, m_ModifTerreno);
    std::copy_n(&other.m_CargasVsCuadroInf[0][0], kNiveles * kNiveles, &m_CargasVsCuadroInf[0][0]);
    std::copy_n(&other.m_CargasVsCuadroCab[0][0], kNiveles * kNiveles, &m_CargasVsCuadroCab[0][0]);
    std::copy_n(&other.m_CargasPropiedades[0][0], kNiveles * 2, &m_CargasPropiedades[0][0]);
    std::copy_n(other.m_InfoDanArtilleria, kNiveles, m_InfoDanArtilleria);
    m_bInvulnerability = other.m_bInvulnerability;
    m_MaxValArmadura = other.m_MaxValArmadura;
    m_MaxValAtaqueADist = other.m_MaxValAtaqueADist;
    m_MaxValAtaqueADistArt = other.m_MaxValAtaqueADistArt;
    m_MaxValAtaqueCAC = other.m_MaxValAtaqueCAC;
    m_CurvaDisparoEnMelee = other.m_CurvaDisparoEnMelee;
    m_CurvaMeleeNumeros = other.m_CurvaMeleeNumeros;
}

namespace
{
// One line of the built-in table. The index picks the entry of m_ModifTerreno, the two speeds go
// to slots 0 and 1 of its m_Vel, and acciones and rngDet are each repeated in three slots.
struct STerrainRow
{
    uint32_t index;
    float velInf;
    float velCab;
    uint32_t acciones;
    float rngDet;
    int32_t aniAndar;
};

// Ice, mud, deep snow, high ground, fords, deep river, marsh, bog and narrow passes.
constexpr STerrainRow kTerrainTable[] = {
    {4, 0.0f, 0.0f, 0x100, 0.0f, 0},         {5, -0.25f, -0.25f, 0x10100, 0.0f, 14},
    {6, -0.25f, 0.0f, 0x10100, 0.0f, 14},    {8, 0.0f, 0.0f, 0, 2000.0f, 0},
    {10, -0.25f, -0.25f, 0x10147, 0.0f, 17}, {11, 0.0f, 0.0f, 0, 0.0f, 17},
    {13, -0.25f, 0.0f, 0x10100, 0.0f, 14},   {14, -0.25f, 0.0f, 0x10100, 0.0f, 14},
    {18, 0.0f, 0.0f, 0x17, 0.0f, 0},
};

// Brings a wide sum into the range of uint32_t: -5 gives 0, and 5000000000 gives 0xFFFFFFFF, where
// a plain cast would wrap round to 705032704.
template <class T> uint32_t ClampMax(T value)
{
    return value <= 0                             ? 0u
           : value >= static_cast<T>(0xFFFFFFFFu) ? 0xFFFFFFFFu
                                                  : static_cast<uint32_t>(value);
}
} // namespace

void svcModeloCombate::BuildDerived()
{
    // Each entry is reset first, so a terrain without a line in kTerrainTable has the plain
    // defaults, and nothing copied from the current tables remains.
    for (TModifTerreno& terrain : m_ModifTerreno)
        terrain = TModifTerreno{};
    for (const STerrainRow& row : kTerrainTable)
    {
        TModifTerreno& terrain = m_ModifTerreno[row.index];
        terrain.m_Vel[0] = row.velInf;
        terrain.m_Vel[1] = row.velCab;
        for (uint32_t c = 0; c < 3; ++c)
        {
            terrain.m_AccionesNoDisponibles[c] = row.acciones;
            terrain.m_RngDet[c] = row.rngDet;
        }
        terrain.m_AniAndar = row.aniAndar;
    }

    // The scratch model arrives with the earlier maxima; without this reset a file with lower
    // values could not bring them down.
    m_MaxValArmadura = m_MaxValAtaqueADist = m_MaxValAtaqueADistArt = m_MaxValAtaqueCAC = 0;
    for (uint32_t level = 0; level < kNiveles; ++level)
    {
        // The seventh cavalry column does not count.
        for (uint32_t c = 0; c < 6; ++c)
            for (const TDescTropa* desc :
                 {&m_DescTropaInf[level][c], &m_DescTropaCab[level][c], &m_DescTropaArt[level][c]})
                m_MaxValArmadura =
                    std::max(m_MaxValArmadura, ClampMax(static_cast<uint64_t>(desc->m_uResDis) +
                                                        desc->m_uResCar + desc->m_uResCue));
        for (const std::vector<TDescDanTropa>* rows : {&m_DescDanTropaInf[level], &m_DescDanTropaCab[level]})
            for (const TDescDanTropa& row : *rows)
            {
                // The mean is cut to a whole number before it is doubled: maxima of 10, 11 and 11
                // add up to 32, 32 / 3 is 10, and the result is 20, not 21. The 64-bit sum cannot
                // overflow. The melee value below doubles a single maximum, so 15 gives 30.
                const int64_t ranged = 2 * ((static_cast<int64_t>(row.m_DisRng[0].m_Max) +
                                             row.m_DisRng[1].m_Max + row.m_DisRng[2].m_Max) /
                                            3);
                m_MaxValAtaqueADist = std::max(m_MaxValAtaqueADist, ClampMax(ranged));
                m_MaxValAtaqueCAC =
                    std::max(m_MaxValAtaqueCAC, ClampMax(2 * static_cast<int64_t>(row.m_Cue.m_Max)));
            }
        // The mean of the three ranges is not doubled for artillery: damages of 10, 11 and 11
        // count as 10.
        for (const TInfoDanArtilleria& info : m_InfoDanArtilleria[level])
            m_MaxValAtaqueADistArt = std::max(
                m_MaxValAtaqueADistArt,
                ClampMax((static_cast<uint64_t>(info.m_DamageRng1) + info.m_DamageRng2 + info.m_DamageRng3) /
                         3));
    }
    m_bInvulnerability = false;

    // The scratch model was handed the current curve, so its old points must go before the eight
    // are added. The factor falls from 1.0 at x = 1 to 0.15 at x = 30.
    m_CurvaMeleeNumeros.Clear();
    for (const auto& [x, y] : {std::pair{1.0f, 1.0f},
                               {2.0f, 0.8f},
                               {3.0f, 0.7f},
                               {4.0f, 0.6f},
                               {5.0f, 0.52f},
                               {6.0f, 0.45f},
                               {10.0f, 0.3f},
                               {30.0f, 0.15f}})
        m_CurvaMeleeNumeros.Add(x, y);
    // Cleared for the same reason; this curve rises instead, from 0.1 at x = 0.1 to 1.0 at x = 8.
    m_CurvaDisparoEnMelee.Clear();
    for (const auto& [x, y] : {std::pair{0.1f, 0.1f},
                               {0.5f, 0.25f},
                               {1.0f, 0.4f},
                               {2.0f, 0.6f},
                               {3.0f, 0.7f},
                               {4.0f, 0.8f},
                               {5.0f, 0.9f},
                               {8.0f, 1.0f}})
        m_CurvaDisparoEnMelee.Add(x, y);
}

bool svcModeloCombateAutomatico::LoadAutomatico(const std::string& automatico, const std::string& modelo)
{
    // The battle model stands in only when the automatic path is empty or names no existing file.
    // An empty path is an ordinary case and is not logged.
    if (automatico.empty() || !FileExists(automatico))
    {
        if (!automatico.empty())
            LogModeloCombate("no automatic combat model \"" + automatico + "\"; the battle model stands in");
        return Load(modelo);
    }
    // A model that is there but broken is an error of the data: the campaign's battles must not quietly be
    // settled by another model.
    std::string motivo;
    g_pMotivo = &motivo;
    const bool bCargado = Load(automatico);
    // Must be reset before the message below, which would otherwise be appended to motivo instead
    // of logged; a pointer left set would also outlive the string.
    g_pMotivo = nullptr;
    if (!bCargado)
        LogModeloCombate("the automatic combat model \"" + automatico + "\" does not load (" + motivo + ")");
    return bCargado;
}

// Returns null when no model loads. On success the pointer is released from its unique_ptr, so
// nothing here deletes the model afterwards.
svcModeloCombateAutomatico* CreateModeloCombateAutomatico(const std::string& automatico,
                                                          const std::string& modelo)
{
    auto model = std::make_unique<svcModeloCombateAutomatico>();
    if (!model->LoadAutomatico(automatico, modelo))
        return nullptr;
    CTreeAttachment tree;
    // Without a tree the model is still returned, just not registered. The cast picks the
    // ICombatModelTables base, whose address may differ from that of the whole object.
    if (tree.GetTree() != nullptr)
        tree.GetTree()->AddService(ModeloCombateAutomaticoKey(),
                                   static_cast<ICombatModelTables*>(model.get()));
    return model.release();
}

void RegisterCombatModel(SPlugins& plugins)
{
    SModeServiceHooks hooks;
    // The service travels between the hooks as void*, so this one must return exactly a
    // svcModeloCombate*: the start, clear and destroy hooks cast it straight back to that type.
    hooks.pfnCreate = []() -> void*
    {
        auto* model = new svcModeloCombate();
        CTreeAttachment tree;
        tree.Attach(model);
        // The campaign state copies troop descriptors into the battalions it raises.
        tree.Attach<IDescTropaSource>(model);
        return model;
    };
    // The result of Load is passed on as the hook's own; after a failure the service still exists,
    // with the tables it had.
    hooks.pfnStart = [](void* pService, const StrHandle& hFile)
    { return static_cast<svcModeloCombate*>(pService)->Load(hFile.Text()); };
    hooks.pfnClear = [](void* pService) { static_cast<svcModeloCombate*>(pService)->ClearDamageRows(); };
    hooks.pfnDestroy = [](void* pService) { delete static_cast<svcModeloCombate*>(pService); };
    plugins.ModeService(EModeService::CombatModel) = hooks;
}

#include "platform/Safeguards.h"
