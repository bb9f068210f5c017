/*
 * Builds, moves, draws and voices one battalion around a shared data record, m_svcDatosTropa,
 * which the states, the engine and the AI queries also read. The constructor gathers services, any
 * of which may be null; InitFromDef then creates banner, figures, soldiers, troop AI, formation
 * generator and movement engine, in that order. SetDestination places the battalion, after which
 * Update averages the soldiers' positions, steps the engine and moves the banner. Stop undoes the
 * engine and graphics. Orders and state live in the troop AI, without which the battalion stands.
 */
#include "battle/troops/battalion/TropaBase.h"

#include "campaign/state/EstadoJuegoService.h"
#include "audio/SoundManager.h"
#include "battle/movement/combat/ModeloCombate.h"
#include "battle/movement/engines/CMotor.h"
#include "battle/movement/navigation/CNavMap.h"
#include "battle/troops/ai/TropaAI.h"
#include "battle/troops/common/TroopFunctions.h"
#include "battle/troops/formations/GestorFormaciones.h"
#include "battle/troops/manager/GestorTropas.h"
#include "battle/troops/manager/GestorUnidades.h"
#include "battle/troops/manager/PickRegistry.h"
#include "battle/troops/soldier/UnidadBase.h"
#include "battle/troops/states/TropaStateAtacandoADistancia.h"
#include "campaign/defs/IdxDefsConverter.h"
#include "campaign/defs/JugadorDefs.h"
#include "core/procs/ObjectFactory.h"
#include "core/procs/ProcTree.h"
#include "core/runtime/GameTimer.h"
#include "core/sb/SBNode.h"
#include "core/sb/SoundNames.h"
#include "graphics/environment/GroundSource.h"
#include "graphics/objects/GrxBattleMarkers.h"
#include "graphics/scene/GrxScene.h"
#include "graphics/scene/GrxTroopGroup.h"
#include "platform/Log.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace
{
// A flag may combine several terrain bits, so it is tested with a bitwise and, not for equality.
struct STerrainName
{
    const char* name;
    uint32_t flag;
};

// The last three entries are unions. TT_AGUA is 1024 + 2048 and TT_NIEVE is 8 + 16 + 64;
// TT_DEFAULT holds the single bits above except those five and 1.
constexpr STerrainName kTerrainNames[] = {
    {"TT_TERRENO_ARIDO", 1},
    {"TT_ZONA_VERDE", 2},
    {"TT_CAMINO", 4},
    {"TT_NIEVE_NO_PROFUNDA", 8},
    {"TT_TERRENO_HELADO", 16},
    {"TT_BARRIZAL", 32},
    {"TT_NIEVE_PROFUNDA", 64},
    {"TT_TERRENO_CULTIVADO", 128},
    {"TT_TERRENO_ELEVADO", 256},
    {"TT_TRIGALES", 512},
    {"TT_RIO_POCO_PROFUNDO", 1024},
    {"TT_RIO_PROFUNDO", 2048},
    {"TT_BARRANCO", 4096},
    {"TT_PANTANO", 8192},
    {"TT_CIENAGA", 0x4000},
    {"TT_HIERBAS_ALTAS", 0x8000},
    {"TT_BOSQUE", 0x10000},
    {"TT_INTERIOR", 0x20000},
    {"TT_PASO_ESTRECHO", 0x40000},
    {"TT_OBSTACULO", 0x80000},
    {"TT_DEFAULT", 0xFF3A6},
    {"TT_AGUA", 3072},
    {"TT_NIEVE", 88},
};

/// Reload times in seconds by the descriptor's index.
constexpr float kRecargaSegundos[] = {8.0f, 6.0f, 4.5f, 3.5f, 2.0f};
// The last index of kRecargaSegundos; the two must change together, as GetReloadSteps relies on
// this to stay inside the table.
constexpr uint32_t kMaxIndiceRecarga = 4;
/// No layout row holds more soldiers than this.
constexpr int32_t kMaxSoldados = 200;

// Includes kAccionCorrer and the 0x40 bit that the AI queries read as permission to fire.
constexpr uint32_t kAccionesArtilleriaQuitadas = 0x107C0;
constexpr uint32_t kAccionCorrer = 0x10000;
constexpr uint32_t kAccionSiempre = 0x20000;

void LogTropa(const std::string& what)
{
    platform::LogLine("battalion: " + what);
}

// The data record stores graphics objects as void pointers. The cast is right only if the pointer
// stored was a CGrxObject pointer.
game::CGrxObject* AsObject(void* object)
{
    return static_cast<game::CGrxObject*>(object);
}

// An unchecked downcast, to be used only on objects known to be models, such as the banner.
game::CGrxModelObject* AsModel(void* object)
{
    return static_cast<game::CGrxModelObject*>(AsObject(object));
}

/// Soldiers a life in hundredths stands for, rounded up and kept within what a formation can hold.
uint32_t SoldiersForLife(int32_t vida)
{
    // The sum is made in 64 bits so that adding 99 cannot overflow near the top of the range. A
    // life of 250 gives 3 soldiers, 1 gives 1 and 0 gives none; 20001 would give 201 and is held
    // at 200.
    const int64_t count = (static_cast<int64_t>(vida) + 99) / 100;
    if (count < 0 || count > kMaxSoldados)
    {
        LogTropa("life " + std::to_string(vida) + " gives " + std::to_string(count) +
                 " soldiers; kept within 0.." + std::to_string(kMaxSoldados));
        return count < 0 ? 0u : static_cast<uint32_t>(kMaxSoldados);
    }
    return static_cast<uint32_t>(count);
}
} // namespace

uint32_t TerrainTypeFlagFromName(const char* name)
{
    // A missing name and an unknown one both come out as terrain bit 1, so a misspelt terrain
    // behaves as TT_TERRENO_ARIDO.
    if (name == nullptr)
        return 1;
    for (const STerrainName& entry : kTerrainNames)
        if (std::strcmp(entry.name, name) == 0)
            return entry.flag;
    return 1;
}

uint32_t CTropaBase::GetReloadSteps(uint32_t index)
{
    const uint32_t fps = GetGameTimer().GetRate();
    // Turns seconds into timer steps, dropping the fraction: at a rate of 25, index 2 gives 25 *
    // 4.5 = 112 steps. The rate is the one at the time of the call, so stored results do not
    // follow a later change. An index above 4 counts as 4.
    return static_cast<uint32_t>(static_cast<float>(fps) *
                                 kRecargaSegundos[std::min(index, kMaxIndiceRecarga)]);
}

CTropaBase::CTropaBase(CProc* pParent) : CProc(pParent)
{
    CProcTree* tree = GetTree();
    // Without a tree no service is looked up, and the battalion's later methods have to work with
    // none.
    if (tree == nullptr)
        return;
    // Publishes the address of a member, so the record is valid only as long as the battalion
    // itself.
    tree->AddService<game::svcDatosTropa>(&m_svcDatosTropa);
    m_pGestorTropas = tree->FindService<svcGestorTropas>();
    m_pGestorUnidades = tree->FindService<svcGestorUnidades>();
    m_pEstadoJuego = tree->FindService<svcEstadoJuego>();
    m_pEscenario = tree->FindService<svcEscenario>();
    m_pNavMap = tree->FindService<game::CNavMap>();
    m_pModeloCombate = tree->FindService<svcModeloCombate>();
    m_pDatosBatalla = tree->FindService<svcDatosBatalla>();
    m_pPickRegistry = tree->FindService<CPickRegistry>();
    m_pDefJugadores = tree->FindService<svcDefJugadores>();
    m_pObjetosMapa = tree->FindService<game::svcObjetosMapa>();
    m_pGround = tree->FindService<game::IGroundSource>();
    m_pIdxDefs = tree->FindService<svcIdxDefsConverter>();
}

CTropaBase::~CTropaBase()
{
    // Identifier 0 marks a battalion that was never given one, so there is nothing to take off the
    // list.
    if (m_pGestorTropas != nullptr && m_svcDatosTropa.m_uIDTropa != 0)
        m_pGestorTropas->RemoveTropa(m_svcDatosTropa.m_uIDTropa);
    // The qualified name calls this class's Stop directly. It does nothing if the battalion was
    // already stopped or never finished its initialisation.
    CTropaBase::Stop();
}

bool CTropaBase::Start(const CSBNode& /*params*/)
{
    return false;
}

void CTropaBase::Serialize() {}

bool CTropaBase::InitFromDef(const CSBNode& node, bool bParam)
{
    // A repeated call answers success without building anything twice.
    if (m_bInit)
        return true;
    game::svcDatosTropa& datos = m_svcDatosTropa;
    const SBatallon* batallon =
        m_pEstadoJuego != nullptr ? m_pEstadoJuego->GetBatallon(datos.m_uIDBatallon) : nullptr;
    if (batallon == nullptr)
    {
        LogTropa("no campaign record for battalion " + std::to_string(datos.m_uIDBatallon));
        return false;
    }
    datos.m_Nombre = batallon->hNombreMsj;
    // The banner comes before the pick registration, which attaches to the banner object and does
    // nothing without one.
    CreateBanner();
    SetPickRegistered(true);
    // Must come before CreateSoldiers, which works out the number of soldiers from the life loaded
    // here.
    LoadCombatFigures(*batallon, false);

    game::CGrxScene* scene = game::GetScene();
    datos.m_pGrupoTropaGrx = scene != nullptr ? scene->CreateObject(game::kGrxTroopGroup) : nullptr;

    const CSBNode tipoUnidades = node.GetChild("TIPO_UNIDADES");
    // A definition without a unit type is not an error: the battalion is built with no soldiers.
    if (!tipoUnidades.IsEmpty())
        datos.m_NumUnidadesBeforeReform = CreateSoldiers(tipoUnidades.GetValueHandle(), bParam);
    const CSBNode ai = node.GetChild("AI");
    if (!ai.IsEmpty())
        CreateTroopAI(ai.GetValueHandle(), node);
    const CSBNode audioSet = node.GetChild("AUDIOSET");
    if (!audioSet.IsEmpty())
        datos.m_AudioSet.Load(audioSet.GetValueHandle());

    // The formation generator is used unchecked by every state: without it the battalion cannot stand.
    const CSBNode generador = node.GetChild("GENERADOR_FORMACIONES");
    CProc* proc =
        generador.IsEmpty() ? nullptr : CObjectFactory::CreateByHandle(generador.GetValueHandle(), this);
    // The factory creates whatever the key names, so the type is checked here. A process of the
    // wrong kind is killed below.
    datos.m_pGestorForm = dynamic_cast<CGestorFormaciones*>(proc);
    if (datos.m_pGestorForm == nullptr)
    {
        LogTropa("\"GENERADOR_FORMACIONES\" missing or unknown");
        if (proc != nullptr && GetTree() != nullptr)
            GetTree()->KillProc(proc);
        // m_bInit is still false on this path, so a later Stop would return at once and leave the
        // banner and group in the scene. They are released here for that reason.
        ReleaseGraphics();
        return false;
    }

    m_motor = CreateMotorByKind(kMotorKindTropa);
    // The engine is initialised with the battalion's identifier and gets its soldiers afterwards,
    // so they must have been created by then.
    if (m_motor == nullptr || !m_motor->Init(datos.m_uIDTropa, false))
    {
        LogTropa("the movement engine cannot be initialised");
        delete m_motor;
        m_motor = nullptr;
        ReleaseGraphics();
        return false;
    }
    m_motor->AddUnits(datos.m_Unidades);
    datos.m_bDetectarTropas = true;
    datos.m_bTropaDetectable = true;
    // Left until the engine has its units, and skipped when no troop AI could be started.
    if (datos.m_pTropaAI != nullptr)
    {
        datos.m_pTropaAI->DeploymentHook();
        datos.m_pTropaAI->SetupViewCone(datos.m_FormacionAct);
    }
    datos.m_NombreGestorGrupos = StrHandle("GESTORGRUPOS");
    ApplyAutomatismDefaults(datos);
    // Set last: Stop takes this flag to mean that engine and graphics are there to be released.
    m_bInit = true;
    return true;
}

void CTropaBase::CreateBanner()
{
    game::CGrxScene* scene = game::GetScene();
    // Without a scene or campaign state the battalion has no banner. Its users check for null.
    if (scene == nullptr || m_pEstadoJuego == nullptr)
        return;
    const sPais* pais = m_pEstadoJuego->GetPaisBandera(m_svcDatosTropa.m_uIDBatallon);
    const std::string textura = pais != nullptr ? m_pEstadoJuego->GetTexturaBanderaPais(pais->uIDThis) : "";
    game::CGrxObject* bandera = scene->CreateFlagObject(textura.c_str());
    m_svcDatosTropa.m_pBanderaGrx = bandera;
}

// Copies the campaign descriptor into the data record, then derives ranges, reload time,
// passability and permitted actions. Fields with an Orig twin get the same value in both, so that
// later changes can be measured against the start, as GetArtilleryRangeBonus does.
bool CTropaBase::LoadCombatFigures(const SBatallon& batallon, bool keepLife)
{
    game::svcDatosTropa& datos = m_svcDatosTropa;
    const TDescTropa& desc = batallon.Atributos;
    datos.m_TipoTropa = batallon.TipoTropa;
    // Starts from the present class, which stays in force when there is no combat model. The
    // passability and action choices below depend on it.
    uint32_t clase = datos.m_ClaseTropa;
    if (m_pModeloCombate != nullptr)
    {
        datos.m_TipoTropaIndex = m_pModeloCombate->GetTroopTypeIndex(batallon.TipoTropa, clase);
        datos.m_ClaseTropa = clase;
    }
    datos.m_uValTropa = desc.m_uValTropa;
    // With keepLife set, the figures can be loaded again without undoing losses.
    if (!keepLife)
    {
        datos.m_VidaTotal = desc.m_VidaTotal;
        datos.m_VidaActual = desc.m_VidaActual;
        datos.m_uMaxUnidades = game::svcDatosTropa::MaxUnidadesFromVida(desc.m_VidaTotal);
        datos.m_UnidadesVivas = static_cast<int32_t>(desc.m_uUnidades);
    }
    datos.m_uResDisOrig = datos.m_uResDis = desc.m_uResDis;
    datos.m_uResCar = desc.m_uResCar;
    datos.m_uResCue = desc.m_uResCue;
    datos.m_uModDanDis = desc.m_uModDanDis;
    datos.m_uModDanCar = desc.m_uModDanCar;
    datos.m_uModDanCue = desc.m_uModDanCue;
    datos.m_fRngDetOrig = datos.m_fRngDet = desc.m_fRngDet;
    datos.m_fRngDis1 = datos.m_fRngDis1Orig = desc.m_fRngDis[0];
    datos.m_fRngDis2 = datos.m_fRngDis2Orig = desc.m_fRngDis[1];
    datos.m_fRngDis3 = datos.m_fRngDis3Orig = desc.m_fRngDis[2];
    // Close range is half the first firing range, but at least kRangoCuerpoMinimo, so a battalion
    // with no firing range can still reach an enemy. Melee and charge share the value.
    const float cuerpo = std::max(desc.m_fRngDis[0] * 0.5f, kRangoCuerpoMinimo);
    datos.m_fRngCue = datos.m_fRngCar = cuerpo;
    if (desc.m_uTieRec > kMaxIndiceRecarga)
        LogTropa("reload index " + std::to_string(desc.m_uTieRec) + " read as 4");
    // GetReloadSteps limits the index itself; the test above only reports it.
    datos.m_uTieRec = GetReloadSteps(desc.m_uTieRec);
    datos.m_uPrecDis1 = desc.m_uPrecDis[0];
    datos.m_uPrecDis2 = desc.m_uPrecDis[1];
    datos.m_uPrecDis3 = desc.m_uPrecDis[2];
    datos.m_uPrecCue = desc.m_uPrecCue;
    datos.m_uPrecCar = desc.m_uPrecCar;
    datos.m_fVelNor = desc.m_fVelNor;
    datos.m_fVelForColumna = desc.m_fVelForColumna;
    datos.m_fVelForLinea = desc.m_fVelForLinea;
    datos.m_fVelForCuadro = desc.m_fVelForCuadro;
    datos.m_fVelCor = desc.m_fVelCor;
    datos.m_fVelCar = desc.m_fVelCar;
    datos.m_SepNormal = desc.m_SepNormal;
    datos.m_SepExpandida = desc.m_SepExpandida;
    datos.m_fGastoResistPorSegundo = desc.m_fGastoResistPorSegundo;
    datos.m_fGananciaResistPorSegundo = desc.m_fGananciaResistPorSegundo;
    datos.m_fDuracionFatiga = desc.m_fDuracionFatiga;
    datos.m_fPenalizacionMelee = desc.m_fPenalizacionMelee;
    datos.m_fModifVel = 0.0f;
    datos.m_fAccelNor = 6.0f;
    datos.m_fAccelFor = 7.2f;
    datos.m_fAccelCor = 10.0f;
    datos.m_fAccelCar = 10.0f;
    // SetDestination and PlaceAt pass this mask to the navigation map when they look for ground
    // the battalion can stand on.
    datos.m_uFlagsTipoTerreno =
        datos.m_ClaseTropa == kClaseArtilleria ? kPasabilidadArtilleria : kPasabilidadInfCab;
    // A descriptor value of 0x40 becomes 0x30040 for infantry, with running and the permanent bit
    // added, but 0x20000 for artillery, which loses 0x40 and may not run.
    uint32_t acciones = desc.m_uFlagsAccionesDisponibles;
    if (datos.m_ClaseTropa == kClaseArtilleria)
        acciones &= ~kAccionesArtilleriaQuitadas;
    else
        acciones |= kAccionCorrer;
    acciones |= kAccionSiempre;
    datos.m_uFlagsAccionesDisponiblesOrig = datos.m_uFlagsAccionesDisponibles = acciones;
    datos.m_Rango = batallon.rango;
    return true;
}

uint32_t CTropaBase::CreateSoldiers(const StrHandle& unitType, bool bParam)
{
    game::svcDatosTropa& datos = m_svcDatosTropa;
    svcGestorTropas::TDescPais* pais = m_pGestorTropas != nullptr && m_pEstadoJuego != nullptr
                                           ? m_pGestorTropas->GetCountry(StrHandle(
                                                 m_pEstadoJuego->GetClavePaisBatallon(datos.m_uIDBatallon)))
                                           : nullptr;
    // Without the country's unit document nothing can be created. The caller records 0 soldiers
    // and goes on.
    if (pais == nullptr || m_pGestorUnidades == nullptr)
        return 0;
    const uint32_t count = SoldiersForLife(datos.m_VidaActual);
    datos.m_Unidades.reserve(count);
    for (uint32_t i = 0; i < count; ++i)
    {
        const uint32_t id = m_pGestorUnidades->CreateUnitFromDef(pais->m_DocUnidades, unitType,
                                                                 datos.m_uIDTropa, this, bParam);
        // A unit that could not be created is left out, so the number returned may be smaller than
        // the life calls for.
        if (id != 0)
            datos.m_Unidades.push_back(id);
    }
    ++datos.m_uCambiosPosUnidades;
    return static_cast<uint32_t>(datos.m_Unidades.size());
}

// Can be called repeatedly with the same value: a nonzero m_hPick means registered, so the banner
// is never entered twice nor removed twice.
void CTropaBase::SetPickRegistered(bool on)
{
    game::svcDatosTropa& datos = m_svcDatosTropa;
    if (m_pPickRegistry == nullptr)
        return;
    if (on)
    {
        if (datos.m_hPick == 0 && datos.m_pBanderaGrx != nullptr)
            datos.m_hPick = m_pPickRegistry->Register(AsObject(datos.m_pBanderaGrx),
                                                      CPickRegistry::kPickBandera, datos.m_uIDTropa);
    }
    else if (datos.m_hPick != 0)
    {
        m_pPickRegistry->Unregister(datos.m_hPick);
        datos.m_hPick = 0;
    }
}

// Null for an identifier that no longer has a unit, so callers must test each result. The pointer
// leads into the unit itself and should not be kept beyond its life.
game::svcDatosUnidad* CTropaBase::FindSoldier(uint32_t id) const
{
    CUnidadBase* unidad = m_pGestorUnidades != nullptr ? m_pGestorUnidades->FindUnidad(id) : nullptr;
    return unidad != nullptr ? &unidad->m_svcDatosUnidad : nullptr;
}

// The point's y is the map's z. Without a ground source the field is taken as flat at 0.
float CTropaBase::GroundHeight(const TVector2& point) const
{
    return m_pGround != nullptr ? m_pGround->GetGroundHeightAt(point.x, point.y) : 0.0f;
}

void CTropaBase::Update()
{
    game::svcDatosTropa& datos = m_svcDatosTropa;
    // The average is taken before the engine steps, so m_Center, and the banner with it, shows
    // where the soldiers stood at the start of this update.
    TVector2 suma{0.0f, 0.0f};
    uint32_t n = 0;
    // Soldiers lie in their pools in creation order: the hardware prefetcher follows the walk.
    if (m_pGestorUnidades != nullptr)
        for (const uint32_t id : datos.m_Unidades)
            if (const CUnidadBase* soldado = m_pGestorUnidades->FindUnidad(id))
            {
                suma.x += soldado->m_svcDatosUnidad.m_Pos.pos.x;
                suma.y += soldado->m_svcDatosUnidad.m_Pos.pos.y;
                ++n;
            }
    // With no soldier found the last centre stays, which also avoids dividing by zero.
    if (n != 0)
        datos.m_Center = {suma.x / static_cast<float>(n), suma.y / static_cast<float>(n)};
    if (m_motor != nullptr)
        m_motor->Step();
    // SetDestination sets this flag. Until then the position means nothing, so banner and group
    // are left alone.
    if (!datos.m_bColocada)
        return;
    TVector3 posicion{0.0f, 0.0f, 0.0f};
    if (GetBannerPosition(posicion) && datos.m_pBanderaGrx != nullptr)
        AsModel(datos.m_pBanderaGrx)->MoveTo(posicion);
    // The group follows even when no banner position was found: x and z are filled in by then and
    // the height is 0.
    if (datos.m_pGrupoTropaGrx != nullptr)
        static_cast<game::CGrxTroopGroup*>(AsObject(datos.m_pGrupoTropaGrx))->SetCentre(posicion);
}

bool CTropaBase::GetBannerPosition(TVector3& position) const
{
    const game::svcDatosTropa& datos = m_svcDatosTropa;
    position.x = datos.m_Center.x;
    position.z = datos.m_Center.y;
    // Off the navigation map the answer is false with x and z already written, and y keeps what
    // the caller put in it.
    if (m_pNavMap == nullptr || m_pNavMap->FindSectorAt(datos.m_Center) == nullptr)
        return false;
    position.y = GroundHeight(datos.m_Center);
    return true;
}

bool CTropaBase::SetDestination(const game::TPosMundo& target, float heading, bool placeSoldiers)
{
    game::svcDatosTropa& datos = m_svcDatosTropa;
    datos.m_bColocada = true;
    game::TPosMundo destino = target;
    // Works on a copy, so the caller's target stays as given while the battalion goes to ground
    // its class can pass.
    if (m_pNavMap != nullptr)
        m_pNavMap->SnapToPassable(destino, datos.m_uFlagsTipoTerreno);
    const bool result = m_motor != nullptr && m_motor->PlaceAt(destino, heading, placeSoldiers);
    // Runs after the engine has set the soldiers' positions, and carries them over to height and
    // model. Without placeSoldiers the models are not touched here.
    if (placeSoldiers)
        for (const uint32_t id : datos.m_Unidades)
            if (game::svcDatosUnidad* soldado = FindSoldier(id))
            {
                // Soldiers without this flag keep the height they have.
                if (soldado->m_bAjustarAlSuelo)
                    soldado->m_Height = GroundHeight(soldado->m_Pos.pos);
                if (soldado->m_pGrx != nullptr)
                {
                    soldado->m_pGrx->SetPosition(
                        {soldado->m_Pos.pos.x, soldado->m_Height, soldado->m_Pos.pos.y});
                    soldado->m_pGrx->SetYawNow(soldado->m_Ang);
                }
            }
    return result;
}

// Shows the battalion at another place without moving it: only models and banner change, while the
// soldiers' own positions, m_Pos and m_Center stay. Use SetDestination for a real placement.
void CTropaBase::PlaceAt(const game::TPosMundo& target)
{
    game::svcDatosTropa& datos = m_svcDatosTropa;
    game::TPosMundo destino = target;
    if (m_pNavMap != nullptr)
        m_pNavMap->SnapToPassable(destino, datos.m_uFlagsTipoTerreno);
    const std::vector<sFormUbic>& slots = datos.m_FormacionAct.m_Ubics;
    TVector2 suma{0.0f, 0.0f};
    uint32_t n = 0;
    for (const uint32_t id : datos.m_Unidades)
    {
        game::svcDatosUnidad* soldado = FindSoldier(id);
        // A soldier without a model or with a slot index outside the present formation keeps its
        // shown position and does not count towards the banner's.
        if (soldado == nullptr || soldado->m_pGrx == nullptr || soldado->m_RefUbicIndex < 0 ||
            static_cast<size_t>(soldado->m_RefUbicIndex) >= slots.size())
            continue;
        const sFormUbic& slot = slots[static_cast<size_t>(soldado->m_RefUbicIndex)];
        // The slot's distance from the battalion is carried over to the target. With the battalion
        // at x 100, a slot at 103, an offset of 0.5 and a target of 200, the soldier is shown at
        // 203.5.
        const TVector2 punto{slot.m_Pos.x - datos.m_Pos.pos.x + destino.pos.x + slot.m_Offset.x,
                             slot.m_Pos.y - datos.m_Pos.pos.y + destino.pos.y + slot.m_Offset.y};
        soldado->m_pGrx->SetPosition({punto.x, GroundHeight(punto), punto.y});
        soldado->m_pGrx->SetYawNow(soldado->m_Ang);
        suma.x += punto.x;
        suma.y += punto.y;
        ++n;
    }
    if (n != 0 && datos.m_pBanderaGrx != nullptr)
    {
        // The banner goes to the mean of the points just shown, because m_Center still describes
        // the real position.
        const TVector2 media{suma.x / static_cast<float>(n), suma.y / static_cast<float>(n)};
        AsModel(datos.m_pBanderaGrx)->SetPosition({media.x, GroundHeight(media), media.y});
    }
}

void CTropaBase::SetVisible(bool on)
{
    game::svcDatosTropa& datos = m_svcDatosTropa;
    if (datos.m_pBanderaGrx != nullptr)
        AsObject(datos.m_pBanderaGrx)->SetVisible(on);
    // A gun's crew and team are parts of their soldier: hiding the soldier alone left them on the field.
    for (const uint32_t id : datos.m_Unidades)
        if (game::svcDatosUnidad* soldado = FindSoldier(id))
        {
            if (soldado->m_pGrx != nullptr)
                soldado->m_pGrx->SetVisible(on);
            for (const uint32_t idParte : soldado->m_SubUnidades)
                if (game::svcDatosUnidad* parte = FindSoldier(idParte); parte != nullptr && parte->m_pGrx != nullptr)
                    parte->m_pGrx->SetVisible(on);
        }
    // Picking follows visibility, so a hidden banner cannot be clicked.
    SetPickRegistered(on);
}

uint32_t CTropaBase::GetStateAction() const
{
    // The troop AI owns the state machine; without it the battalion stands.
    const CTropaAI* ai = m_svcDatosTropa.m_pTropaAI;
    return ai != nullptr ? ai->GetCurrentAction() : 0;
}

void CTropaBase::CreateTroopAI(const StrHandle& key, const CSBNode& node)
{
    CProc* proc = CObjectFactory::CreateByHandle(key, this);
    auto* ai = dynamic_cast<CTropaAI*>(proc);
    if (ai != nullptr)
    {
        // The links in both directions are set before Start, so the troop AI can reach its
        // battalion while starting.
        ai->m_svcDatosAITropa.m_TropaBase = this;
        m_svcDatosTropa.m_pTropaAI = ai;
        if (ai->Start(node))
            return;
    }
    // Without a running troop AI the battalion stands and takes no orders.
    LogTropa(ai == nullptr ? "\"AI\" missing or unknown: the battalion stands"
                           : "the troop AI does not start: the battalion stands");
    // Cleared before the process is killed, so that nothing reaches a dead troop AI through the
    // record.
    m_svcDatosTropa.m_pTropaAI = nullptr;
    if (proc != nullptr && GetTree() != nullptr)
        GetTree()->KillProc(proc);
}

float CTropaBase::GetFormationSpeed() const
{
    const game::svcDatosTropa& datos = m_svcDatosTropa;
    // Formation kinds 1, 2 and 4 share the line's speed and 16 has the square's. Any other kind,
    // an unknown one included, moves at the column's.
    switch (datos.m_FormacionAct.m_Tipo)
    {
    case 1:
    case 2:
    case 4:
        return datos.m_fVelForLinea;
    case 16:
        return datos.m_fVelForCuadro;
    default:
        return datos.m_fVelForColumna;
    }
}

bool CTropaBase::IsOwnedByLocalHuman() const
{
    const SJugador* jugador = m_pEstadoJuego != nullptr
                                  ? m_pEstadoJuego->GetJugadorDeBatallon(m_svcDatosTropa.m_uIDBatallon)
                                  : nullptr;
    // A battalion without a player in the campaign state counts as not owned by the local human.
    return jugador != nullptr && svcEstadoJuego::GetTipoControlJugador(jugador->hTipo) == 1;
}

StrHandle CTropaBase::GetOwnerDefinitionKey() const
{
    const SJugador* jugador = m_pEstadoJuego != nullptr
                                  ? m_pEstadoJuego->GetJugadorDeBatallon(m_svcDatosTropa.m_uIDBatallon)
                                  : nullptr;
    // The key takes three steps: battalion to player, player to definition, definition index back
    // to its identifier. If one fails, the result is an empty handle.
    const sDefJugador* def = jugador != nullptr && m_pDefJugadores != nullptr
                                 ? m_pDefJugadores->GetDef(jugador->uIdxIDDef)
                                 : nullptr;
    if (def == nullptr || m_pIdxDefs == nullptr)
        return StrHandle();
    return m_pIdxDefs->GetIDFromIdx(def->uIdxIDThis, def->idxContext);
}

uint32_t CTropaBase::PlaySound(uint32_t kind, uint32_t param)
{
    const game::TSector* sector = m_svcDatosTropa.m_Pos.sec;
    // Without a sector the ground is 0, which matches no terrain entry, and a sound may still be
    // chosen. PlaySoundAt plays nothing in that case.
    return PlayChosenSound(kind, param, sector != nullptr ? sector->terrain : 0);
}

uint32_t CTropaBase::PlaySoundAt(uint32_t kind, uint32_t param, const TVector2& position)
{
    if (m_pNavMap == nullptr)
        return 0;
    game::TSector* sector = m_pNavMap->FindSectorAt(position);
    if (sector == nullptr)
    {
        // A position outside the sectors is moved to passable ground and takes its terrain from
        // there, with a mask that is not tied to the battalion's class.
        game::TPosMundo punto{position, nullptr};
        m_pNavMap->SnapToPassable(punto, kPasabilidadSinClase);
        sector = punto.sec;
    }
    return sector != nullptr ? PlayChosenSound(kind, param, sector->terrain) : 0;
}

const StrHandle* CTropaBase::ChooseSound(uint32_t kind, uint32_t ground) const
{
    // Guards the array index below: kinds from kSoundStateCount up have no sound.
    if (kind >= static_cast<uint32_t>(kSoundStateCount))
        return nullptr;
    const auto& entries = m_svcDatosTropa.m_AudioSet.m_AudioDesc[kind].m_IdSounds;
    if (entries.empty())
        return nullptr;
    const auto matches = [ground](const StrHandle& terreno)
    { return (TerrainTypeFlagFromName(terreno.Text()) & ground) != 0; };
    const StrHandle porDefecto("TT_DEFAULT");
    const auto soldados = static_cast<int32_t>(m_svcDatosTropa.m_Unidades.size());
    // The first entry is the fallback, whatever its terrain or size, so a list that is not empty
    // always gives a sound.
    const auto* candidato = &entries.front();
    for (size_t i = 1; i < entries.size(); ++i)
    {
        const auto& entrada = entries[i];
        bool elegible = false;
        // A default entry may replace another default or one that does not fit the ground, but not
        // a specific one that fits.
        if (entrada.m_Terreno == porDefecto)
            elegible = candidato->m_Terreno == porDefecto || !matches(candidato->m_Terreno);
        else if (matches(entrada.m_Terreno))
        {
            if (!matches(candidato->m_Terreno))
            {
                // The first fit for the ground replaces a candidate that does not fit, without
                // regard to its size. TT_DEFAULT is a mask too, so on ground 2 a default candidate
                // counts as fitting and the size test below applies.
                candidato = &entrada;
                continue;
            }
            elegible = true;
        }
        // The last eligible entry large enough for the battalion wins. For 60 soldiers and fitting
        // entries of 200, 100 and 50 in that order, 100 replaces 200 and 50 is refused, so a
        // descending list gives the tightest fit.
        if (elegible && entrada.m_NumUnits >= soldados)
            candidato = &entrada;
    }
    return &candidato->m_Name;
}

uint32_t CTropaBase::PlayChosenSound(uint32_t kind, uint32_t param, uint32_t ground)
{
    const StrHandle* nombre = ChooseSound(kind, ground);
    if (nombre == nullptr || nombre->Id() == 0)
        return 0;
    (void)param;
    CSoundManager& sonidos = GetSoundManager();
    // The owner's national version is tried first. A voice of 0 means that it did not play, and
    // the common sound is used instead.
    const StrHandle nacional = NationSoundName(*nombre, GetOwnerDefinitionKey());
    const uint32_t voz = sonidos.Play(nacional, nullptr, 1.0f);
    return voz != 0 ? voz : sonidos.Play(*nombre, nullptr, 1.0f);
}

void CTropaBase::ReleaseGraphics()
{
    game::svcDatosTropa& datos = m_svcDatosTropa;
    // Must come before the release, since the pick entry refers to the banner object.
    SetPickRegistered(false);
    game::CGrxScene* scene = game::GetScene();
    if (scene != nullptr)
    {
        if (datos.m_pBanderaGrx != nullptr)
            scene->ReleaseObject(AsObject(datos.m_pBanderaGrx));
        if (datos.m_pGrupoTropaGrx != nullptr)
            scene->ReleaseObject(AsObject(datos.m_pGrupoTropaGrx));
    }
    // Cleared even without a scene, so a second call finds nothing to release.
    datos.m_pBanderaGrx = nullptr;
    datos.m_pGrupoTropaGrx = nullptr;
}

void CTropaBase::Stop()
{
    // Makes a second call harmless, such as the one from the destructor after an explicit stop.
    if (!m_bInit)
        return;
    delete m_motor;
    m_motor = nullptr;
    m_svcDatosTropa.m_ViewCone.SetActive(false);
    ReleaseGraphics();
    m_bInit = false;
}

bool CTropaBase::IsArtilleryFiring() const
{
    const CTropaAI* ai = m_svcDatosTropa.m_pTropaAI;
    if (m_svcDatosTropa.m_ClaseTropa != kClaseArtilleria || ai == nullptr)
        return false;
    // The cast succeeds only while the troop AI is in the artillery's firing state. Any other
    // state, or none, means not firing.
    const auto* estado = dynamic_cast<const TropaState_Art_AtacandoADistancia*>(ai->GetState());
    return estado != nullptr && estado->GunsReady();
}

bool CTropaBase::IsGarrisonBusy() const
{
    return false;
}

game::TPosMundo CTropaBase::GetMoveTarget() const
{
    return m_svcDatosTropa.m_Pos;
}

float CTropaBase::GetRemainingMove() const
{
    return 0.0f;
}

// Finds out whether every soldier still has a slot in the present formation: with 50 slots,
// indices 0 to 49 pass. The first bad one asks for a reform and ends the search. The flag is only
// ever set here, not cleared, and identifiers without a unit are ignored.
bool CTropaBase::CheckSlots()
{
    const game::svcDatosTropa& datos = m_svcDatosTropa;
    const size_t slots = datos.m_FormacionAct.m_Ubics.size();
    for (const uint32_t id : datos.m_Unidades)
        if (const game::svcDatosUnidad* soldado = FindSoldier(id);
            soldado != nullptr &&
            (soldado->m_RefUbicIndex < 0 || static_cast<size_t>(soldado->m_RefUbicIndex) >= slots))
        {
            m_svcDatosTropa.m_FormacionAct.m_NecesitaReformar = true;
            return false;
        }
    return true;
}

bool CTropaBase::CheckReform()
{
    const CTropaAI* ai = m_svcDatosTropa.m_pTropaAI;
    // Asks the troop AI instead of checking indices as CheckSlots does. Without a troop AI nothing
    // is asked for.
    if (ai == nullptr || ai->AllSlotsValid())
        return true;
    m_svcDatosTropa.m_FormacionAct.m_NecesitaReformar = true;
    return false;
}

bool CTropaBase::IsEngineOrderNot4() const
{
    return true;
}

bool CTropaBase::CancelTaskWith(uint32_t /*uIDTropa*/)
{
    return false;
}

const TModifFormacion* CTropaBase::ModifierRow() const
{
    const game::svcDatosTropa& datos = m_svcDatosTropa;
    // Artillery has no formation modifiers. The getters that use this row turn null into 0, so
    // they need no class test of their own.
    if (m_pModeloCombate == nullptr || datos.m_ClaseTropa == kClaseArtilleria)
        return nullptr;
    return m_pModeloCombate->GetModifierRow(datos.m_FormacionAct.m_Tipo, datos.m_ClaseTropa, datos.m_Rango);
}

void CTropaBase::GetHudCombatValues(float values[4]) const
{
    const SBatallon* batallon =
        m_pEstadoJuego != nullptr ? m_pEstadoJuego->GetBatallon(m_svcDatosTropa.m_uIDBatallon) : nullptr;
    // Zeroed first, so the caller has defined values even when the record or the combat model is
    // missing.
    for (int i = 0; i < 4; ++i)
        values[i] = 0.0f;
    if (batallon != nullptr && m_pModeloCombate != nullptr)
        m_pModeloCombate->GetHudValues(*batallon, *this, values);
}

int32_t CTropaBase::GetFormationDamageModifier() const
{
    const TModifFormacion* row = ModifierRow();
    return row != nullptr ? row->Word(3) : 0;
}

float CTropaBase::GetFormationSpeedModifier() const
{
    const TModifFormacion* row = ModifierRow();
    // The mean of the two speed words, halved as a float to keep the fraction: 10 and -5 give 2.5.
    return row != nullptr ? static_cast<float>(row->Word(4) + row->Word(5)) * 0.5f : 0.0f;
}

float CTropaBase::GetArtilleryRangeBonus() const
{
    // The change in the third range since loading, scaled by a hundredth: 120 against an original
    // 100 gives 0.2. It is 0 right after LoadCombatFigures.
    return (m_svcDatosTropa.m_fRngDis3 - m_svcDatosTropa.m_fRngDis3Orig) * 0.01f;
}

int32_t CTropaBase::GetDefenceBonus() const
{
    const TModifFormacion* row = ModifierRow();
    // The mean of the three resistances in whole numbers, cut towards zero: 10, 10 and 5 give 8.
    return row != nullptr ? (row->Word(0) + row->Word(1) + row->Word(2)) / 3 : 0;
}

void SetTroopDisplayFlags(svcGestorTropas& tropas, bool deployment)
{
    // Identifier 0 ends the walk. An identifier that finds no battalion is skipped without
    // stopping it.
    for (uint32_t id = tropas.GetFirstTropaId(); id != 0; id = tropas.GetNextTropaId(id))
        if (CTropaBase* tropa = tropas.FindTropa(id))
        {
            tropa->m_svcDatosTropa.m_bModoDespliegue = deployment;
            // View cones are off during deployment and on again once it ends.
            tropa->m_svcDatosTropa.m_ViewCone.SetActive(!deployment);
        }
}

bool ReadTroopBattleData(CStream* stream)
{
    return stream != nullptr;
}

void ClearTroopBattleData() {}

void CTropaObjective::GetTargetPoint(TVector2& point) const
{
    // The origin is the answer when there is no battalion or banner, so the output is always
    // written.
    point = {0.0f, 0.0f};
    if (m_pTropa == nullptr || m_pTropa->m_svcDatosTropa.m_pBanderaGrx == nullptr)
        return;
    // Taken from the banner as drawn, not from m_Center, so the point also follows a battalion
    // that PlaceAt is only showing elsewhere.
    const TVector3& p = AsModel(m_pTropa->m_svcDatosTropa.m_pBanderaGrx)->GetPosition();
    point = {p.x, p.z};
}

float CTropaObjective::GetHeading() const
{
    return m_pTropa != nullptr ? m_pTropa->m_svcDatosTropa.m_Ang : 0.0f;
}

#include "platform/Safeguards.h"
