// A land battle without its mode: a logic proc holding the troop and soldier managers and the battle's
// services (campaign state, navigation map, flat ground, combat model, pick registry, statistics, one
// building), battalion and soldier kinds registered in the factory, fake engines, and definition files of
// two countries written to a temporary data folder.
#pragma once

#include "app/services/GestorEstadisticas.h"
#include "battle/movement/navigation/CNavMap.h"
#include "battle/troops/ai/TropaAI.h"
#include "battle/troops/battalion/TropaBase.h"
#include "battle/troops/formations/GestorFormaciones.h"
#include "battle/troops/manager/GestorTropas.h"
#include "battle/troops/manager/GestorUnidades.h"
#include "battle/troops/soldier/UnidadBase.h"
#include "core/files/FileSystem.h"
#include "core/messaging/MsgQueueReceiver.h"
#include "core/messaging/ReceptorMsg.h"
#include "core/procs/ObjectFactory.h"
#include "core/runtime/Random.h"
#include "core/sb/SBNode.h"
#include "graphics/scene/GrxScene.h"
#include "support/FakeBattleTroops.h"
#include "support/FakeEstadoJuego.h"
#include "support/FakeFireLines.h"
#include "support/FakeTropaStates.h"
#include "support/RecordingProc.h"
#include "support/TempDir.h"

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

/// A soldier of a fixed class, as the soldier kinds of the battle mode set it.
template <int32_t kClase> class CTestSoldado final : public CUnidadBase
{
public:
    // Sets the class in the constructor, after the base is built, because the definition blocks
    // below give no class. The class a soldier gets therefore follows from the factory key in its
    // .PROC.
    explicit CTestSoldado(CProc* pParent) : CUnidadBase(pParent) { m_svcDatosUnidad.m_ClaseTropa = kClase; }
};

// The composite piece behind UNIDAD_ARTILLERIA_COMP. Its crew comes from the .UNIDADES list of the
// definition, and crew entries of kind SERVIDOR are made as CTestSoldado of the same artillery
// class.
class CTestCanon final : public CUnidadBaseCompuesta
{
public:
    explicit CTestCanon(CProc* pParent) : CUnidadBaseCompuesta(pParent)
    {
        m_svcDatosUnidad.m_ClaseTropa = kClaseArtilleria;
    }
};

/// What the battlefield answers the troop AIs of a test.
struct STestBattlefield
{
    // Looked up by the whole flag word, not bit by bit: an entry for 0x3 does not answer a query
    // for 0x1.
    std::map<uint32_t, CTropaAI::STerrenoModif> m_Terreno; ///< by terrain flags
    // The answer GetGroundRange returns. The two heights below are handed out even while this is
    // false.
    bool m_bGroundRange = false;
    float m_Lowest = 0.0f;
    float m_Highest = 0.0f;
    bool m_bSpecialGround = false;
    bool m_bFreeSpot = false;
    TVector2 m_FreeSpot{};
    // Counts the searches of every test AI together, since the battlefield is shared, and counts
    // them whether or not a spot is found.
    uint32_t m_FreeSearches = 0;
    bool m_bInvulnerable = false;
    bool m_bGroupMoveActive = true;
    uint32_t m_DeployKind = 0;  ///< the deployment hook's formation, 0 none
    bool m_bRecordTire = false; ///< message 38 is recorded instead of handled
    std::vector<float> m_Tires;
    SFakeFireLines m_Lineas;
    // Ranged fire from a fixed table instead of the combat services.
    bool m_bFuegoFijo = false;
    uint32_t m_Tiradores = 0; ///< the first soldiers in list order take firing rank 1, the rest none
    // Every volley gets this same result, whatever the target, cover or number of firers. The 300
    // is the life a volley takes.
    TResultadoAtaque m_Resultado{0, 2, 0, 300, false, 0};
    std::vector<int32_t> m_Descargas;                        ///< soldiers firing, per volley
    bool m_bRecordTakeFire = false;                          ///< message 36 is recorded instead of handled
    std::vector<std::pair<int32_t, uint32_t>> m_TakeFire;    ///< life lost and attacker
    bool m_bRecordAttackedBy = false;                        ///< message 34 is recorded instead of handled
    std::vector<std::pair<uint32_t, uint32_t>> m_AttackedBy; ///< the troop told and its attacker
    // Melee from fixed figures instead of the combat services.
    bool m_bMeleeFijo = false;
    int32_t m_DanoCarga = 0; ///< soldiers a charge kills, either way
    // Rises only while m_bMeleeFijo is set; charges settled by the base class are not counted.
    uint32_t m_LlamadasDanoCarga = 0;
    bool m_RompeCuadro = false;
    float m_RangoCarga = 0.0f;
    float m_DistanciaCarrera = 0.0f;
    int32_t m_BajasPorAsalto = 0;
    uint32_t m_IntervaloAsalto = 3;
    std::vector<std::pair<uint32_t, TVector3>> m_Efectos; ///< effects placed: table number and point
};

/// The troop AI kind of the tests: the plain troop AI on the test's battlefield.
class CTestTropaAI final : public CTropaAI
{
public:
    explicit CTestTropaAI(CProc* pParent) : CTropaAI(pParent) {}

    // Flags without an entry give default modifiers and false, so an earlier value in out never
    // survives the call.
    bool GetTerrainModifiers(uint32_t terrainFlags, STerrenoModif& out) const override
    {
        const auto found = s_Campo.m_Terreno.find(terrainFlags);
        out = found != s_Campo.m_Terreno.end() ? found->second : STerrenoModif{};
        return found != s_Campo.m_Terreno.end();
    }
    bool GetGroundRange(float& lowest, float& highest) const override
    {
        lowest = s_Campo.m_Lowest;
        highest = s_Campo.m_Highest;
        return s_Campo.m_bGroundRange;
    }
    bool IsSpecialGround(const game::TSector*) const override { return s_Campo.m_bSpecialGround; }
    bool FindFreePosition(TVector2& out) override
    {
        ++s_Campo.m_FreeSearches;
        out = s_Campo.m_FreeSpot;
        return s_Campo.m_bFreeSpot;
    }
    bool IsInvulnerable() const override { return s_Campo.m_bInvulnerable; }
    // With fixed fire no combat is registered anywhere: the call only hands out firing ranks and
    // returns the made-up id 1 and team 0. ReleaseRangedCombat has to skip the base class under
    // the same flag, as that id is unknown there.
    int32_t RegisterRangedCombat(uint32_t target, int32_t& team) override
    {
        if (!s_Campo.m_bFuegoFijo)
            return CTropaAI::RegisterRangedCombat(target, team);
        // n counts soldiers in list order and is compared before it is raised. With 24 soldiers
        // and m_Tiradores at 20, n runs from 0 to 23, so the first twenty get rank 1 and the last
        // four get 0.
        uint32_t n = 0;
        for (CUnidadBase* soldado : Soldiers())
            soldado->m_svcDatosUnidad.m_ModoAtaque = n++ < s_Campo.m_Tiradores ? 1 : 0;
        team = 0;
        return 1;
    }
    void ReleaseRangedCombat(int32_t id) override
    {
        if (!s_Campo.m_bFuegoFijo)
            CTropaAI::ReleaseRangedCombat(id);
    }
    // Logs the number of firers before answering, so a test can compare the volleys fired with the
    // fixed result each of them got. Cover and percentages have no effect in this mode.
    TResultadoAtaque ResolveVolley(CTropaBase& target, int32_t soldiers, game::TListaCobertura* coverage,
                                   const int32_t* percent) override
    {
        if (!s_Campo.m_bFuegoFijo)
            return CTropaAI::ResolveVolley(target, soldiers, coverage, percent);
        s_Campo.m_Descargas.push_back(soldiers);
        return s_Campo.m_Resultado;
    }
    // Recording replaces the handling: the base class never sees the hit, so the recorded life is
    // not taken from the battalion by this call.
    void TakeFire(int32_t lifeLost, uint32_t attacker) override
    {
        if (!s_Campo.m_bRecordTakeFire)
            return CTropaAI::TakeFire(lifeLost, attacker);
        s_Campo.m_TakeFire.emplace_back(lifeLost, attacker);
    }
    // Stores the receiving battalion's own id next to the attacker, because the one list gathers
    // the messages of all test AIs.
    void OnAttackedBy(uint32_t troop) override
    {
        if (!s_Campo.m_bRecordAttackedBy)
            return CTropaAI::OnAttackedBy(troop);
        s_Campo.m_AttackedBy.emplace_back(Datos().m_uIDTropa, troop);
    }
    bool GroupMoveActive() const override { return s_Campo.m_bGroupMoveActive; }
    // With fixed melee there is no shared combat object, so callers get null. The bout overrides
    // below return their fixed figures without reading the melee pointer, which is what makes that
    // null usable.
    SMeleeCombat* JoinMelee(uint32_t enemy) override
    {
        return s_Campo.m_bMeleeFijo ? nullptr : CTropaAI::JoinMelee(enemy);
    }
    uint32_t MeleeBoutInterval(const SMeleeCombat* melee) const override
    {
        return s_Campo.m_bMeleeFijo ? s_Campo.m_IntervaloAsalto : CTropaAI::MeleeBoutInterval(melee);
    }
    // The fixed branch leaves the accumulator as it was, so each bout costs exactly
    // m_BajasPorAsalto and no fraction carries over to the next.
    int32_t ResolveMeleeBout(CTropaBase& enemy, int32_t& accumulator, const SMeleeCombat* melee) override
    {
        return s_Campo.m_bMeleeFijo ? s_Campo.m_BajasPorAsalto
                                    : CTropaAI::ResolveMeleeBout(enemy, accumulator, melee);
    }
    int32_t ChargeDamage(CTropaBase& target, CTropaBase& attacker) override
    {
        if (!s_Campo.m_bMeleeFijo)
            return CTropaAI::ChargeDamage(target, attacker);
        ++s_Campo.m_LlamadasDanoCarga;
        return s_Campo.m_DanoCarga;
    }
    bool ChargeBreaksSquare(CTropaBase& square) override
    {
        return s_Campo.m_bMeleeFijo ? s_Campo.m_RompeCuadro : CTropaAI::ChargeBreaksSquare(square);
    }
    float ChargeRange() const override
    {
        return s_Campo.m_bMeleeFijo ? s_Campo.m_RangoCarga : CTropaAI::ChargeRange();
    }
    float RunDistance() const override
    {
        return s_Campo.m_bMeleeFijo ? s_Campo.m_DistanciaCarrera : CTropaAI::RunDistance();
    }
    void Tire(float amount) override
    {
        if (!s_Campo.m_bRecordTire)
            return CTropaAI::Tire(amount);
        s_Campo.m_Tires.push_back(amount);
    }
    /// The fake troop engine answers the order it was last given.
    int32_t GetEngineOrder() const override
    {
        // The cast picks the answer by engine type: a fake engine reports its last order, while a
        // battalion on a real engine, or an AI without a battalion, falls through to the base
        // class. The same AI kind thus works with both sets of engines.
        const CTropaBase* tropa = GetTropa();
        const auto* fake = tropa != nullptr ? dynamic_cast<const CFakeMotorTropa*>(tropa->m_motor) : nullptr;
        return fake != nullptr ? fake->GetCurrOrder() : CTropaAI::GetEngineOrder();
    }
    // The base hook is not called. With m_DeployKind at 0 nothing is deployed here, so a test that
    // needs a formation from the start must set the kind before it creates the battalion.
    void DeploymentHook() override
    {
        if (s_Campo.m_DeployKind != 0)
            InitialDeploy(s_Campo.m_DeployKind);
    }
    // Only the end point decides. The start is ignored and the output pointer is never written, so
    // a caller must not read a hit point from it.
    bool TestSegment(const TVector2&, const TVector2& to, TVector2*) const override
    {
        return s_Campo.m_Lineas.SegmentClear(to);
    }
    bool TestLineOfSight(const TVector3&, const TVector3& target) const override
    {
        return s_Campo.m_Lineas.SightClear(target);
    }
    // One flag answers for all pairs of outlines; the points and polygons passed in play no part.
    bool TestFireLine(const TVector2&, const std::vector<TVector2>&, const TVector2&,
                      const std::vector<TVector2>&) const override
    {
        return s_Campo.m_Lineas.m_bLineaFuego;
    }
    bool EnemyNear() const override { return s_Campo.m_Lineas.m_bEnemigoCerca; }
    bool CanAttackModule(uint32_t building, uint32_t module) const override
    {
        return s_Campo.m_Lineas.ModuleAttackable(building, module);
    }
    void NarrateUnderFire() override { ++s_Campo.m_Lineas.m_AvisosBajoFuego; }
    void PlaceEffect(uint32_t effect, const TVector3& where) override
    {
        s_Campo.m_Efectos.emplace_back(effect, where);
    }

    // Static because the factory builds the AIs with nothing but a parent, which leaves no way to
    // hand a battlefield to one of them. Both sides therefore see the same settings. SetUp resets
    // it, so a test must fill it in after TroopFixture::SetUp.
    static inline STestBattlefield s_Campo;
};

// FRANCIA is the complete country. AUSTRIA names a troop file that SetUp does not write and a
// texture path that climbs out of its folder, for the failing cases. The raw string keeps the
// backslashes as they stand.
inline constexpr const char* kDefTropasFile = R"(
.FRANCIA [ .NAME "FRANCIA" .DEFTROPAS "Tropas.sb" .DEFUNIDADES "Unidades.sb" .PATHTEX "Texturas\" ]
.AUSTRIA [ .NAME "AUSTRIA" .DEFTROPAS "NoHay.sb" .DEFUNIDADES "Unidades.sb" .PATHTEX "..\Fuera\" ]
)";

// Blocks come with and without .AI, and a battalion without it has no troop AI to talk to. The
// last four are deliberately broken: an AI key SetUp does not register, no .PROC, no generator,
// and an odd generator name.
inline constexpr const char* kTropasFile = R"(
.MODELOS [ .PROC "TROPA_INFANTERIA" .GENERADOR_FORMACIONES "GF_TROPA_GENERICO" .TIPO_UNIDADES "FUSILERO_MODELO" ]
.MODELOS_AI [ .PROC "TROPA_INFANTERIA" .AI "AI_TROPA_INFANTERIA" .GENERADOR_FORMACIONES "GF_TROPA_GENERICO"
    .TIPO_UNIDADES "FUSILERO_MODELO" ]
.INFANTERIA [ .PROC "TROPA_INFANTERIA" .AI "AI_TROPA_INFANTERIA" .GENERADOR_FORMACIONES "GF_TROPA_GENERICO"
    .TIPO_UNIDADES "FUSILERO" ]
.CABALLERIA [ .PROC "TROPA_CABALLERIA" .GENERADOR_FORMACIONES "GF_TROPA_GENERICO" .TIPO_UNIDADES "JINETE" ]
.ARTILLERIA [ .PROC "TROPA_ARTILLERIA" .GENERADOR_FORMACIONES "GF_TROPA_GENERICO" .TIPO_UNIDADES "CANON" ]
.CABALLERIA_AI [ .PROC "TROPA_CABALLERIA" .AI "AI_TROPA_CABALLERIA" .GENERADOR_FORMACIONES "GF_TROPA_GENERICO"
    .TIPO_UNIDADES "JINETE" ]
.ARTILLERIA_AI [ .PROC "TROPA_ARTILLERIA" .AI "AI_TROPA_ARTILLERIA" .GENERADOR_FORMACIONES "GF_TROPA_GENERICO"
    .TIPO_UNIDADES "CANON" ]
.AI_RARA [ .PROC "TROPA_INFANTERIA" .AI "AI_NINGUNA" .GENERADOR_FORMACIONES "GF_TROPA_GENERICO"
    .TIPO_UNIDADES "FUSILERO" ]
.SIN_PROC [ .GENERADOR_FORMACIONES "GF_TROPA_GENERICO" .TIPO_UNIDADES "FUSILERO" ]
.SIN_GENERADOR [ .PROC "TROPA_INFANTERIA" .TIPO_UNIDADES "FUSILERO" ]
.GENERADOR_RARO [ .PROC "TROPA_INFANTERIA" .GENERADOR_FORMACIONES "GF_NINGUNO" .TIPO_UNIDADES "FUSILERO" ]
)";

// CANON has gaps on purpose: its second crew entry lacks .UNI and its third lacks .POS. The two
// variants below it give a count that disagrees with their single listed entry, 9 and -3.
inline constexpr const char* kUnidadesFile = R"(
.FUSILERO [ .PROC "UNIDAD_INFANTERIA" ]
.JINETE [ .PROC "UNIDAD_CABALLERIA" ]
.SERVIDOR [ .PROC "SUB_UNIDAD_ARTILLERIA" ]
.CANON [ .PROC "UNIDAD_ARTILLERIA_COMP" .NUM_UNIDADES 3
    .UNIDADES [ [ .UNI "SERVIDOR" .POS [ -60.0 -40.0 ] ] [ .POS [ 60.0 -40.0 ] ] [ .UNI "SERVIDOR" ] ] ]
.CANON_LARGO [ .PROC "UNIDAD_ARTILLERIA_COMP" .NUM_UNIDADES 9 .UNIDADES [ [ .UNI "SERVIDOR" ] ] ]
.CANON_NEGATIVO [ .PROC "UNIDAD_ARTILLERIA_COMP" .NUM_UNIDADES -3 .UNIDADES [ [ .UNI "SERVIDOR" ] ] ]
.SIN_CLASE [ .PROC "UNIDAD_OFICIAL" ]
.FUSILERO_GRX [ .PROC "UNIDAD_INFANTERIA" .GRX "Models/Nada.V3D" ]
.FUSILERO_MODELO [ .PROC "UNIDAD_INFANTERIA" .GRX "Models/Unidades/Fusilero.V3D" .ANM "Models/Unidades/Fusilero.sb" ]
.SIN_PROC [ .GRX "Nada.V3D" ]
)";

/// The troop type bits of the three classes.
inline constexpr uint32_t kInfanteria = 0x1;
// These bits are battalion troop types, not class numbers. The combat model in SetUp maps them,
// for example 0x80 to class 1.
inline constexpr uint32_t kCaballeria = 0x80;
inline constexpr uint32_t kArtilleria = 0x1000;

/// Campaign records: battalion ids from 100, definition index 1.. by key, countries 50 and 51.
class TroopFixture : public ProcTreeFixture
{
protected:
    // The order matters. The string table must exist before the first StrHandle, the definition
    // files before the managers read them, and the factory keys before anything is created. A
    // derived fixture calls this first and then overrides what it needs.
    void SetUp() override
    {
        ProcTreeFixture::SetUp();
        ASSERT_TRUE(StrHandleTableInit());
        ASSERT_TRUE(CreateMsgRegistry());
        AddSearchPath(m_Dir.Path().string() + "/data/");
        m_Dir.Write("data/DefTropas.sb", kDefTropasFile);
        m_Dir.Write("data/Tropas.sb", kTropasFile);
        m_Dir.Write("data/Unidades.sb", kUnidadesFile);
        // A fixed seed gives each test the same random sequence, whichever tests ran before it.
        RandomSetSeed(kRandomStartupSeed);

        // The factory is global, so leftovers are cleared first. The formation creators must be
        // registered after the clearing, or it would remove them as well.
        CObjectFactory::ClearCreators();
        RegisterFormationCreators();
        CObjectFactory::RegisterCreator("TROPA_INFANTERIA", &CreateProcOf<CTropaBase>);
        CObjectFactory::RegisterCreator("TROPA_CABALLERIA", &CreateProcOf<CTropaBase>);
        CObjectFactory::RegisterCreator("TROPA_ARTILLERIA", &CreateProcOf<CTropaBase>);
        CObjectFactory::RegisterCreator("UNIDAD_INFANTERIA", &CreateProcOf<CTestSoldado<kClaseInfanteria>>);
        CObjectFactory::RegisterCreator("UNIDAD_CABALLERIA", &CreateProcOf<CTestSoldado<kClaseCaballeria>>);
        CObjectFactory::RegisterCreator("SUB_UNIDAD_ARTILLERIA",
                                        &CreateProcOf<CTestSoldado<kClaseArtilleria>>);
        CObjectFactory::RegisterCreator("UNIDAD_ARTILLERIA_COMP", &CreateProcOf<CTestCanon>);
        // Class 4 lies outside the classes 0 to 2 that the combat model maps, which gives the
        // SIN_CLASE definition a soldier of no known class.
        CObjectFactory::RegisterCreator("UNIDAD_OFICIAL", &CreateProcOf<CTestSoldado<4>>);
        for (const char* key : {"AI_TROPA_INFANTERIA", "AI_TROPA_CABALLERIA", "AI_TROPA_ARTILLERIA"})
            CObjectFactory::RegisterCreator(key, &CreateProcOf<CTestTropaAI>);
        CTestTropaAI::s_Campo = STestBattlefield{};
        ASSERT_TRUE(m_Hud.Init(kNombreHudBatalla));
        ASSERT_TRUE(m_Tutorial.Init(kNombreTutorial));
        // Battalions get fake engines by default. A test that wants the real ones registers them
        // after this set-up and before it creates a battalion, since an existing battalion keeps
        // its engine.
        SetMotorCreator(kMotorKindUnidad, &CFakeMotorUnidad::Create);
        SetMotorCreator(kMotorKindTropa, &CFakeMotorTropa::Create);
        // The failure switches are static and would otherwise carry over from a test that made an
        // engine fail.
        CFakeMotorTropa::s_FailInit = false;
        CFakeMotorUnidad::s_FailInit = false;

        m_Map.BuildRectangle(20000.0f, 20000.0f);
        m_Modelo.m_Clases = {{kInfanteria, 0}, {kCaballeria, 1}, {kArtilleria, 2}};
        m_Estadisticas.Init();
        // One table resolves battalion kinds and countries alike, which is why countries start at
        // 50. Index 7 and country 52 point to keys with no block in the definition files, while 4,
        // 5, 6 and 11 lead to the broken blocks.
        m_Estado.m_ClavesDef = {{1, "INFANTERIA"},     {2, "CABALLERIA"},    {3, "ARTILLERIA"},
                                {4, "SIN_PROC"},       {5, "SIN_GENERADOR"}, {6, "GENERADOR_RARO"},
                                {7, "NINGUNA"},        {8, "MODELOS"},       {50, "FRANCIA"},
                                {51, "AUSTRIA"},       {52, "SUIZA"},        {9, "CABALLERIA_AI"},
                                {10, "ARTILLERIA_AI"}, {11, "AI_RARA"},      {12, "MODELOS_AI"}};
        // Player 1 belongs to side 10 and player 2 to side 11, so battalions of the two players
        // stand on different sides.
        m_Estado.m_Jugadores[1] = MakeJugador(1, StrHandle("JUGADOR_LOCAL_HUMANO"), 0, 10);
        m_Estado.m_Jugadores[2] = MakeJugador(2, StrHandle("JUGADOR_LOCAL_ORDENADOR"), 0, 11);
        m_Estado.m_Bandos[10] = MakeBando(10, 0);
        m_Estado.m_Bandos[11] = MakeBando(11, 1);

        m_pLogic = Make("logic");
        // The explicit template argument registers a fake under the interface type, which is the
        // type the battle code asks for. Without it the service would be filed under the fake's
        // own class.
        m_pTree->AddService<svcEstadoJuego>(&m_Estado);
        m_pTree->AddService(&m_Map);
        m_pTree->AddService<game::IGroundSource>(&m_Ground);
        m_pTree->AddService<svcModeloCombate>(&m_Modelo);
        m_pTree->AddService<CPickRegistry>(&m_Picks);
        m_pTree->AddService<game::IEdificiosBatalla>(&m_Edificio);
        m_pTree->AddService(&m_Estadisticas);
        m_pTropas = std::make_unique<svcGestorTropas>();
        m_pTree->AddService(m_pTropas.get());
        m_pTree->AddService(&m_Unidades);
        // The managers are initialised last, when the search path, the factory keys and all the
        // services above are in place.
        ASSERT_TRUE(m_pTropas->Init(StrHandle("DefTropas.sb")));
        ASSERT_TRUE(m_Unidades.Init());
    }

    void TearDown() override
    {
        // Procs go first, while the managers, services and engines they refer to still exist. Only
        // then are the global tables restored, the managers shut down and the tree taken apart;
        // the string table goes last because names are held as handles into it.
        StopScene();
        for (const auto& [clase, action, previo] : m_FakeStates)
            SetTropaStateCreator(clase, action, previo);
        CFakeTropaState::s_Journal.clear();
        m_pTropas->Shutdown();
        m_Unidades.Shutdown();
        m_pTropas.reset();
        CObjectFactory::ClearCreators();
        SetMotorCreator(kMotorKindUnidad, nullptr);
        SetMotorCreator(kMotorKindTropa, nullptr);
        ProcTreeFixture::TearDown();
        m_Hud.Done();
        m_Tutorial.Done();
        DestroyMsgRegistry();
        SBFileCacheClear();
        UnmountAll();
        StrHandleTableShutdown();
    }

    /// A battalion record of the kind (definition index), country and owner with that life.
    uint32_t AddBatallon(uint32_t def, uint32_t tipo, int32_t vida, uint32_t jugador = 1, uint32_t pais = 50)
    {
        // Ids run 100, 101, 102 and so on from the number of records, so they stay unique only as
        // long as a test removes none.
        const uint32_t id = 100 + static_cast<uint32_t>(m_Estado.m_Batallones.size());
        SBatallon& b = m_Estado.m_Batallones[id];
        b.uIDBatallon = id;
        b.hNombreMsj = StrHandle(("Batallon" + std::to_string(id)).c_str());
        b.TipoTropa = tipo;
        b.uIdxIDDef = def;
        b.uIdxIDDefPais = pais;
        b.uIDJugador = jugador;
        b.Atributos.m_VidaTotal = vida;
        b.Atributos.m_VidaActual = vida;
        b.Atributos.m_SepNormal = {40.0f, 60.0f};
        return id;
    }

    /// The scene manager with the base kinds, for battalions with banners and soldiers with models.
    void StartScene()
    {
        // Resetting before registering avoids kinds left from an earlier test. m_bScene takes the
        // result before the assertion, so a failed start leaves it false and StopScene does not
        // shut down a scene that never came up.
        game::ResetKindCreators();
        game::RegisterBaseKinds();
        m_bScene = m_Scene.Init();
        ASSERT_TRUE(m_bScene);
    }

    /// Frees every proc (their graphic objects with them), then the scene.
    void StopScene()
    {
        // Runs even when no scene was started, because TearDown relies on it to free the procs.
        // Afterwards m_pLogic and any battalion pointers a test kept are dangling.
        if (m_pTree != nullptr)
            m_pTree->KillAll();
        if (!m_bScene)
            return;
        m_Scene.Shutdown();
        game::ResetKindCreators();
        m_bScene = false;
    }

    uint32_t Create(uint32_t batallon) { return m_pTropas->CreateTropa(batallon, {}, 0, m_pLogic, false); }

    /// A battalion of that kind, troop type and life (its living soldiers the life's), edited before it is
    /// made.
    uint32_t MakeTropa(uint32_t def, uint32_t tipo, int32_t vida,
                       const std::function<void(TDescTropa&)>& edit = {}, uint32_t jugador = 1)
    {
        const uint32_t b = AddBatallon(def, tipo, vida, jugador);
        TDescTropa& d = m_Estado.m_Batallones[b].Atributos;
        // One soldier per 100 life, rounded up: 250 gives 349 / 100 = 3, and 0 gives 99 / 100 = 0.
        // A life of -500 gives -4, which the maximum lifts to 0 before the cast to unsigned.
        d.m_uUnidades = static_cast<uint32_t>(std::max(0, (vida + 99) / 100));
        d.m_uFlagsAccionesDisponibles = 0x1F;
        d.m_fRngDis[0] = 1000.0f;
        d.m_fRngDis[1] = 2000.0f;
        d.m_fRngDis[2] = 3000.0f;
        // Runs after the defaults, so it can replace any of them, and before Create, which builds
        // the battalion from the record. The soldier count is not worked out again if the edit
        // changes the life.
        if (edit)
            edit(d);
        const uint32_t id = Create(b);
        EXPECT_NE(id, 0u);
        return id;
    }

    /// Puts the battalion and its soldiers at the point at once.
    void Place(uint32_t id, float x, float z, float heading = 0.0f)
    {
        // Ground points are two-dimensional here: the vector's second component, y, is the world's
        // z.
        Tropa(id)->SetDestination(m_Map.Locate({x, z}, 0xFFFFF), heading, true);
    }

    /// Puts a fake state into the state table for every class; the table's own entries come back at
    /// tear-down.
    template <int32_t kAction> void UseFakeState()
    {
        for (uint32_t clase = 0; clase < 3; ++clase)
        {
            // The current creator is saved before it is replaced, once per class, and TearDown
            // puts the saved ones back. The table is global, so a fake left in it would reach
            // later tests.
            m_FakeStates.emplace_back(clase, kAction, GetTropaStateCreator(clase, kAction));
            SetTropaStateCreator(clase, kAction, &CFakeTropaState::Create<kAction>);
        }
    }

    CTropaBase* Tropa(uint32_t id) const { return m_pTropas->FindTropa(id); }
    // This and the two accessors below go straight through the found battalion, so the id must
    // belong to one the manager still holds. The AI itself may be null when the kind names none.
    CTropaAI* AI(uint32_t id) const { return Tropa(id)->m_svcDatosTropa.m_pTropaAI; }
    game::svcDatosTropa& Datos(uint32_t id) const { return Tropa(id)->m_svcDatosTropa; }
    // The unchecked cast holds only while the fake engine creator is in place. Tests on the real
    // engines must reach m_motor through Tropa instead.
    CFakeMotorTropa& Motor(uint32_t id) const { return *static_cast<CFakeMotorTropa*>(Tropa(id)->m_motor); }

    /// A message to the battalion's name.
    void Send(uint32_t id, uint32_t msg, MsgParam p1 = 0, MsgParam p2 = 0, MsgParam p3 = 0, MsgParam p4 = 0,
              MsgParam p5 = 0, const char* sender = nullptr)
    {
        sMsg m;
        if (sender != nullptr)
            m.m_Sender = StrHandle(sender);
        m.m_uMsg = msg;
        m.m_P1 = p1;
        m.m_P2 = p2;
        m.m_P3 = p3;
        m.m_P4 = p4;
        m.m_P5 = p5;
        SendMsg(Datos(id).m_Nombre, &m);
    }

    /// The HUD's messages of that number, oldest first.
    std::vector<sMsg> Hud(uint32_t msg) const
    {
        // Reads without emptying the queue, so a second call returns the same messages again plus
        // any newer ones. Call ClearHud first to look at one phase alone.
        std::vector<sMsg> out;
        for (const sMsg& m : *m_Hud.GetQueue())
            if (m.m_uMsg == msg)
                out.push_back(m);
        return out;
    }
    // Closing and reopening the receiver under the same name drops the queue, and later messages
    // still find it.
    void ClearHud() { m_Hud.Done(), m_Hud.Init(kNombreHudBatalla); }
    CUnidadBase* Soldado(uint32_t id) const { return m_Unidades.FindUnidad(id); }

    TempDir m_Dir;
    CFakeEstadoJuego m_Estado;
    game::CNavMap m_Map;
    CFlatGround m_Ground;
    CFakeModeloCombate m_Modelo;
    CFakePickRegistry m_Picks;
    CFakeEdificio m_Edificio;
    svcGestorEstadisticas m_Estadisticas;
    std::unique_ptr<svcGestorTropas> m_pTropas;
    svcGestorUnidades m_Unidades;
    CRecordingProc* m_pLogic = nullptr;
    game::CGrxScene m_Scene;
    bool m_bScene = false;
    std::vector<std::tuple<uint32_t, uint32_t, TropaStateCreator>> m_FakeStates;
    CMsgQueueReceiver m_Hud;      ///< as "UIGameBattleMain"
    CMsgQueueReceiver m_Tutorial; ///< as "LUAManagerTutorial"
};
