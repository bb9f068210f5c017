// Cannonballs over the troop managers and a test battlefield: a shell's splash, bouncing shot killing along
// its flight, bounce lengths and speeds, friendly hits, buildings struck at the impact and in flight with
// their garrison, the impact's effects, sound and decal, animals, and the end of the ball.
#include "battle/mode/scenario/BalaCanon.h"

#include "../../troops/TroopFixture.h"
#include "battle/mode/scenario/Criatura.h"
#include "battle/mode/scenario/DecalsTerreno.h"
#include "battle/mode/scenario/EntornoBala.h"
#include "battle/mode/scenario/GestorCriaturas.h"
#include "battle/mode/units/TropasAI.h"
#include "battle/movement/engines/CMotorUnidad.h"
#include "battle/movement/engines/MotorDirectory.h"
#include "battle/troops/data/DatosBatalla.h"
#include "render/terrain/GrxTerrain.h"
#include "support/FakeBattleBuilding.h"
#include "support/FakeCriaturaEntorno.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>

namespace
{
/// A battlefield whose terrain rises along x by the slope, with an optional wall across x = m_MuroX.
class CEntornoPrueba final : public game::CEntornoBala
{
public:
    // Only the map and the ground are real here; the other collaborators are null. Height, segment
    // and object queries are answered by the overrides below from plain fields, so a test shapes
    // its battlefield by setting a field before or between shots.
    CEntornoPrueba(game::CNavMap* pMap, game::IGroundSource* pGround)
        : CEntornoBala(nullptr, pMap, pGround, nullptr, nullptr)
    {
    }
    float TerrainHeight(const TVector2& p) const override { return m_Pendiente * p.x; }
    bool PickSegment(const TVector3& from, const TVector3& to, game::SImpactoObjeto& out) const override
    {
        // The product of the two signed distances is positive when both ends lie on the same side
        // of the wall. An end exactly on the wall gives zero and counts as a hit. Segments with
        // equal x are refused because the fraction below would divide by zero, so a ball falling
        // straight down does not strike the wall in flight.
        if (!m_MuroX || (from.x - *m_MuroX) * (to.x - *m_MuroX) > 0.0f || from.x == to.x)
            return false;
        // Reports object 0, the index GetMapObject resolves, and the share of the segment covered
        // before the wall. From x = 4800 to 5000 with the wall at 5000 the fraction is 1; from
        // 4990 to 5090 it is 0.1.
        out = {0, m_Modulo, (*m_MuroX - from.x) / (to.x - from.x)};
        return true;
    }
    game::CMapObject* GetMapObject(uint32_t index) const override
    {
        return index == 0 && m_pEdificio != nullptr ? m_pEdificio : nullptr;
    }

    // Height gained per unit of x: 0.25 puts the ground at 350 where x is 1400.
    float m_Pendiente = 0.0f;
    // Left unset there is no wall, and PickSegment reports no hit at all.
    std::optional<float> m_MuroX;
    // The module named in every hit; the building tests therefore read the life and garrison of
    // Modulo(1).
    uint32_t m_Modulo = 1;
    // Borrowed from the test's own building. While null, a hit still reports index 0 but that
    // index resolves to no object.
    game::CMapObject* m_pEdificio = nullptr;
};

/// A cannonball that records its effects and sounds.
class CBalaRegistrada final : public CBalaCanon
{
public:
    explicit CBalaRegistrada(CProc* pParent) : CBalaCanon(pParent) { s_Vivas.insert(this); }
    ~CBalaRegistrada() override { s_Vivas.erase(this); }
    /// A ball ends in the walk that finishes it: it is asked after through this set.
    static bool Viva(const CBalaCanon* pBala) { return s_Vivas.count(pBala) != 0; }

    // The pointers are compared as addresses and not dereferenced, so Viva can be asked about a
    // ball already destroyed. A later ball allocated at the same address would read as alive, so
    // ask before launching another.
    static inline std::set<const CBalaCanon*> s_Vivas;
    // Static, because the factory creates the balls and the records must outlast them: a test
    // reads them after the ball is gone. SetUp empties both lists between tests.
    static inline std::vector<uint32_t> s_Efectos;
    static inline std::vector<std::pair<std::string, TVector3>> s_Sonidos;

protected:
    void SpawnEffect(uint32_t numero, const TMatrix4&) override { s_Efectos.push_back(numero); }
    void PlaySoundAt(const StrHandle& sonido, const TVector3& donde) override
    {
        s_Sonidos.emplace_back(sonido.Text(), donde);
    }
};

/// A terrain for the decals to lie on.
class CTerrenoDecals final : public game::IGroundSource
{
public:
    CTerrenoDecals() : m_pTerrain(CGrxTerrain::Create()) {}
    ~CTerrenoDecals() { m_pTerrain->Release(); }
    CGrxTerrain* GetTerrain() const override { return m_pTerrain; }
    float GetGroundHeightAt(float, float) const override { return 0.0f; }
    CGrxTerrain* m_pTerrain;
};

// Joins the troop managers of the base fixture with the services a ball consults. Tests launch
// with Lanzar, step with Volar or UpdateAll, then read the troops, the notices and the static
// records of CBalaRegistrada.
class BalaCanonTest : public TroopFixture
{
protected:
    void SetUp() override
    {
        TroopFixture::SetUp();
        // The factory name now yields the recording ball, so Lanzar creates its balls by name and
        // still gets the overrides for effects and sounds.
        CObjectFactory::RegisterCreator("BALA_CANION", &CreateProcOf<CBalaRegistrada>);
        CBalaRegistrada::s_Efectos.clear();
        CBalaRegistrada::s_Sonidos.clear();
        // Without this switch Avisos would have nothing to show: the test troop AI logs there each
        // notice of being attacked.
        CTestTropaAI::s_Campo.m_bRecordAttackedBy = true;
        m_pTree->AddService<game::CEntornoBala>(&m_Entorno);
        m_pTree->AddService<svcDatosBatalla>(&m_Datos);
        m_Datos.m_DatosTrayectoriaArt = {2, 0.5f, 1.5f};
        ASSERT_TRUE(m_Decals.Init());
        m_pTree->AddService(&m_Decals);
        // The species file has to exist before the manager's Init reads it. It defines VACA, the
        // kind the animal test spawns.
        m_Dir.Write("data/Criaturas.sb", ".VACA [ .ESPECIE \"HERB\" ]\n");
        game::RegisterCreatureKinds();
        m_pCriaturas = std::make_unique<game::svcGestorCriaturas>(m_pTree);
        m_pCriaturas->SetWorld(&m_EntornoCriaturas, nullptr, &m_Map);
        ASSERT_TRUE(m_pCriaturas->Init(StrHandle("Criaturas.sb")));
    }

    /// A gun battery of that troop type at the origin, on side 0.
    uint32_t Bateria(uint32_t tipo)
    {
        const uint32_t id = MakeTropa(3, tipo, 100);
        // The gun stands at (1000, 1000), far from where its balls land, so their splash does not
        // reach it.
        Place(id, 1000.0f, 1000.0f);
        return id;
    }
    /// A battalion of `vida` / 100 soldiers at the point, of the player's side (1 side 0, 2 side 1).
    uint32_t Linea(float x, float z, uint32_t jugador, int32_t vida = 400)
    {
        const uint32_t id = MakeTropa(1, kInfanteria, vida, {}, jugador);
        Place(id, x, z);
        return id;
    }
    // Creates the ball through the factory under the logic node and fills in its launch record.
    // Here `tipo` is the trajectory, 0 for a shell and 1 for bouncing shot, and is separate from
    // the battery's troop type, so a test must pass a matching pair. The tree owns the ball; the
    // returned pointer is good only while Viva says so.
    CBalaCanon* Lanzar(const TVector3& pos, const TVector3& vel, uint32_t owner, int32_t tipo,
                       int32_t rebotes, float f, float splash = 100.0f)
    {
        auto* bala = dynamic_cast<CBalaCanon*>(CObjectFactory::Create("BALA_CANION", m_pLogic));
        EXPECT_NE(bala, nullptr);
        SLanzamientoBala l;
        l.m_Pos[0] = pos.x;
        l.m_Pos[1] = pos.y;
        l.m_Pos[2] = pos.z;
        l.m_Vel[0] = vel.x;
        l.m_Vel[1] = vel.y;
        l.m_Vel[2] = vel.z;
        l.m_OwnerID = owner;
        l.m_SplashRadius = splash;
        // The building tests count on this figure: from 1000 life a direct hit leaves 900, and an
        // impact beside the wall leaves at least 800.
        l.m_Damage = 200;
        l.m_TipoTrayectoria = tipo;
        l.m_MaxRebotes = rebotes;
        l.m_factorReduccionImpacto = f;
        // False only tells that no graphic object was made. The ball is initialised all the same
        // and flies, which is why it is still returned.
        EXPECT_FALSE(bala->Init(l)) << "no scene: no graphic object";
        return bala;
    }
    /// Steps the ball until it leaves flight or ends; the steps taken.
    int Volar(const CBalaCanon& bala, int limite = 200)
    {
        int n = 0;
        // Viva must come first: UpdateAll may destroy the ball, and GetState would then read freed
        // memory. The limit stops a ball that never lands from hanging the test.
        while (CBalaRegistrada::Viva(&bala) && bala.GetState() == CBalaCanon::kEstadoVolando && n < limite)
        {
            m_pTree->UpdateAll();
            ++n;
        }
        return n;
    }
    // The first soldier still listed, so after a kill this can be a different man.
    CUnidadBase* Primero(uint32_t tropa) { return Soldado(Datos(tropa).m_Unidades.front()); }
    // The fallen leave the troop's list, so its size is the number of survivors.
    size_t Vivos(uint32_t tropa) { return Datos(tropa).m_Unidades.size(); }
    bool Listado(uint32_t tropa, uint32_t soldado)
    {
        const std::vector<uint32_t>& ids = Datos(tropa).m_Unidades;
        return std::find(ids.begin(), ids.end(), soldado) != ids.end();
    }
    // Each pair holds the troop that was struck and then the owner of the ball. Notices pile up
    // through a test, so those with several shots look at the last one or at all of them.
    std::vector<std::pair<uint32_t, uint32_t>>& Avisos() { return CTestTropaAI::s_Campo.m_AttackedBy; }

    // The base fixture's map and ground are built before this member takes their addresses.
    // Likewise m_TerrenoDecals is declared before m_Decals, which keeps a pointer to it, so it is
    // built first and destroyed last.
    CEntornoPrueba m_Entorno{&m_Map, &m_Ground};
    svcDatosBatalla m_Datos;
    CTerrenoDecals m_TerrenoDecals;
    game::svcDecalsTerreno m_Decals{&m_TerrenoDecals, nullptr, 10};
    CFakeCriaturaEntorno m_EntornoCriaturas;
    std::unique_ptr<game::svcGestorCriaturas> m_pCriaturas;
};

TEST_F(BalaCanonTest, AShellKillsWithinItsSplashWhereItLandsWhateverTheHeightAndNobodyInFlight)
{
    const uint32_t bateria = Bateria(0x1000);
    const uint32_t blanco = Linea(6000.0f, 6000.0f, 2, 200);
    // Sent some 2800 units away so that exactly one of the two soldiers can fall.
    Soldado(Datos(blanco).m_Unidades[1])->m_svcDatosUnidad.m_Pos.pos = {8000.0f, 8000.0f};
    CUnidadBase* soldado = Primero(blanco);
    // At the impact he is 900 units above the ball but only 80 to its side. He falls, so a shell's
    // splash is measured on the ground plane.
    soldado->m_svcDatosUnidad.m_Height = 900.0f;
    const TVector2 p = soldado->m_svcDatosUnidad.m_Pos.pos;
    // Falling straight down 80 units beside him; in flight it passes his height without harm.
    CBalaCanon* bala = Lanzar({p.x + 80.0f, 1500.0f, p.y}, {0.0f, 0.0f, 0.0f}, bateria, 0, 0, 1.0f);
    m_pTree->UpdateAll();
    EXPECT_EQ(Vivos(blanco), 2u) << "a shell in flight kills nobody";
    Volar(*bala);
    EXPECT_EQ(bala->GetState(), CBalaCanon::kEstadoApagando) << "a shell does not bounce";
    EXPECT_FLOAT_EQ(bala->GetPos().y, 0.0f);
    EXPECT_EQ(Vivos(blanco), 1u);
    ASSERT_EQ(Avisos().size(), 1u);
    EXPECT_EQ(Avisos()[0], std::make_pair(blanco, bateria));
    ASSERT_EQ(Datos(bateria).m_EnemigosEnZonaArtilleria.size(), 1u);
    // The battery remembers whom it hit, with a duration in ticks, apart from the notice sent to
    // the victim.
    EXPECT_EQ(Datos(bateria).m_EnemigosEnZonaArtilleria[0].m_EnemigoID, blanco);
    EXPECT_EQ(Datos(bateria).m_EnemigosEnZonaArtilleria[0].m_TicksDuracion, 300u);

    // 100 units off nobody falls.
    const uint32_t lejos = Linea(9000.0f, 9000.0f, 2, 100);
    const TVector2 q = Primero(lejos)->m_svcDatosUnidad.m_Pos.pos;
    // The shell lands exactly one splash radius away, 100 units, which pins the edge as outside
    // the splash.
    Volar(*Lanzar({q.x, 500.0f, q.y + 100.0f}, {0.0f, 0.0f, 0.0f}, bateria, 0, 0, 1.0f));
    EXPECT_EQ(Vivos(lejos), 1u);
}

TEST_F(BalaCanonTest, BouncingShotKillsAlongItsStepsAndTellsEnemiesButNotFriends)
{
    const uint32_t bateria = Bateria(0x2000);
    const uint32_t enemigo = Linea(6000.0f, 3000.0f, 2, 1000);
    const uint32_t amigo = Linea(6000.0f, 7000.0f, 1, 1000);
    ASSERT_NE(Datos(enemigo).m_TipoBando, Datos(bateria).m_TipoBando);
    ASSERT_EQ(Datos(amigo).m_TipoBando, Datos(bateria).m_TipoBando);
    for (uint32_t tropa : {enemigo, amigo})
    {
        ASSERT_GT(Datos(tropa).m_FormacionAct.m_Filas * Datos(tropa).m_FormacionAct.m_Columnas, 0u);
        // Ten soldiers 40 apart along x; the ball crosses their row at its first soldier about 117 units up,
        // so those within 94 units of its path (three) fall while it is still in the air.
        const TVector2 p = Primero(tropa)->m_svcDatosUnidad.m_Pos.pos;
        const std::vector<uint32_t> ids = Datos(tropa).m_Unidades;
        for (size_t i = 0; i < ids.size(); ++i)
            Soldado(ids[i])->m_svcDatosUnidad.m_Pos.pos = {p.x + 40.0f * static_cast<float>(i), p.y};
        // Steps of 300 starting 450 short put the ball at 150 before the row after one step and
        // 150 past it after two, so the second step crosses it. With a reach of 150 and a height
        // of 117, the side reach is the root of 150² - 117², about 94: soldiers at 0, 40 and 80
        // fall and the one at 120 lives.
        CBalaCanon* bala = Lanzar({p.x, 100.0f, p.y - 450.0f}, {0.0f, 24.5f, 300.0f}, bateria, 1, 0, 0.5f);
        // The third step carries the ball clear of the row, so the count below also shows that
        // nobody else falls once it has passed.
        for (int i = 0; i < 3; ++i)
            m_pTree->UpdateAll();
        EXPECT_EQ(bala->GetState(), CBalaCanon::kEstadoVolando) << "still in flight";
        EXPECT_EQ(Vivos(tropa), 7u) << "those within 150 units of its path";
    }
    ASSERT_FALSE(Avisos().empty());
    // Three friendly soldiers fell as well, yet only the enemy's notices are here. Friendly fire
    // kills without a notice and without an entry in the battery's list.
    for (const auto& aviso : Avisos())
        EXPECT_EQ(aviso, std::make_pair(enemigo, bateria)) << "the friendly battalion hears nothing";
    ASSERT_EQ(Datos(bateria).m_EnemigosEnZonaArtilleria.size(), 1u);
    EXPECT_EQ(Datos(bateria).m_EnemigosEnZonaArtilleria[0].m_EnemigoID, enemigo);
}

TEST_F(BalaCanonTest, ABallPassingATroopsOutermostSoldierStillHitsHim)
{
    // Nine soldiers huddle at the troop's place and the tenth stands 1200 units off; both balls pass 90
    // units beyond him, outside the troop's spread but within their reach of him.
    for (const bool rasa : {true, false})
    {
        // The two passes use rows 3000 units apart, so the second ball cannot touch survivors of
        // the first.
        const float z = rasa ? 6000.0f : 9000.0f;
        const uint32_t bateria = Bateria(rasa ? 0x2000 : 0x1000);
        const uint32_t tropa = Linea(6000.0f, z, 2, 1000);
        // A copy, because the kill edits the troop's own list while ids.back() must go on naming
        // the outermost man.
        const std::vector<uint32_t> ids = Datos(tropa).m_Unidades;
        for (const uint32_t id : ids)
            Soldado(id)->m_svcDatosUnidad.m_Pos.pos = {id == ids.back() ? 7200.0f : 6000.0f, z};
        // The ball passes 1290 units from the troop's place but 90 from its last soldier, so a
        // test of distance to the troop must allow for where its men really stand. For the
        // bouncing shot, 90 to the side and 117 up make about 148, just under its reach of 150;
        // for the shell, 90 is inside the splash of 100.
        const float x = 7290.0f;
        if (rasa)
        {
            // Crossing his row about 117 units up: within 150 units of him.
            CBalaCanon* bala = Lanzar({x, 100.0f, z - 450.0f}, {0.0f, 24.5f, 300.0f}, bateria, 1, 0, 0.5f);
            for (int i = 0; i < 3; ++i)
                m_pTree->UpdateAll();
            EXPECT_EQ(bala->GetState(), CBalaCanon::kEstadoVolando) << "still in flight";
        }
        else
            Volar(*Lanzar({x, 500.0f, z}, {0.0f, 0.0f, 0.0f}, bateria, 0, 0, 1.0f));
        EXPECT_EQ(Vivos(tropa), ids.size() - 1) << (rasa ? "bouncing shot" : "shell");
        EXPECT_FALSE(Listado(tropa, ids.back())) << "the outermost one fell";
        ASSERT_FALSE(Avisos().empty());
        // The last notice is read because the list still holds the first pass's entries when the
        // second one ends.
        EXPECT_EQ(Avisos().back(), std::make_pair(tropa, bateria));
    }
}

TEST_F(BalaCanonTest, ASoldierWhoMovedIntoTheBallsWaySinceItsLastStepFalls)
{
    // The ball's first step passes far from the troop; then one soldier steps into the way of its second.
    // Between two walks anybody may move him; within one, his movement engine does.
    for (const bool enUnRecorrido : {false, true})
    {
        const float z = enUnRecorrido ? 9000.0f : 6000.0f;
        const uint32_t bateria = Bateria(0x2000);
        const uint32_t tropa = Linea(6000.0f, z, 2, 1000);
        // With everyone at x = 6000 the ball at 7290 has no one in reach on its first step, so
        // anything it remembers about this troop then says that nobody is near.
        for (const uint32_t id : Datos(tropa).m_Unidades)
            Soldado(id)->m_svcDatosUnidad.m_Pos.pos = {6000.0f, z};
        const uint32_t movido = Datos(tropa).m_Unidades.front();
        CBalaCanon* bala = Lanzar({7290.0f, 100.0f, z - 450.0f}, {0.0f, 24.5f, 300.0f}, bateria, 1, 0, 0.5f);
        const TVector2 paso{7200.0f, z};
        if (enUnRecorrido)
        {
            // Calling Update directly moves the ball without starting a new walk of the tree. Both
            // of its steps then belong to the same walk, with the soldier's move between them.
            bala->Update();
            ASSERT_EQ(Vivos(tropa), 10u);
            // The engine needs the unit and troop managers to find the soldier and his troop. It
            // is joined to the existing soldier as a virtual unit and then placed, which moves him
            // through the engine's own path instead of by a write to his position.
            game::CGestoresDirectory directorio(&m_Unidades, m_pTropas.get());
            game::CMotorUnidad motor(&m_Map, &directorio);
            ASSERT_TRUE(motor.AddVirtualUnit(movido, {0.0f, 0.0f}));
            const uint32_t cambios = Datos(tropa).m_uCambiosPosUnidades;
            ASSERT_TRUE(motor.PlaceAt(m_Map.Locate(paso, 0xFFFFF), 0.0f));
            // This proves the second step follows a counted move, unlike the other pass, where the
            // position is written directly and only a new walk separates the two steps.
            EXPECT_NE(Datos(tropa).m_uCambiosPosUnidades, cambios) << "the move is counted with his troop";
            bala->Update();
        }
        else
        {
            m_pTree->UpdateAll();
            ASSERT_EQ(Vivos(tropa), 10u);
            // A plain write that goes through no engine; the next UpdateAll has to notice it
            // because a new walk has begun.
            Soldado(movido)->m_svcDatosUnidad.m_Pos.pos = paso;
            m_pTree->UpdateAll();
        }
        m_pTree->UpdateAll();
        EXPECT_EQ(bala->GetState(), CBalaCanon::kEstadoVolando) << "still in flight";
        EXPECT_EQ(Vivos(tropa), 9u) << (enUnRecorrido ? "moved by his engine" : "moved between walks");
        EXPECT_FALSE(Listado(tropa, movido));
    }
}

TEST_F(BalaCanonTest, TwoBouncesAtHalfAfterSevenHundredUnitsGoOneHundredThenFifty)
{
    // The first step lands 700 units on: S = 1 + 0.5 + 0.25, so 700 / 1.75 / 4 = 100, then half of it.
    CBalaCanon* bala = Lanzar({1000.0f, 5.0f, 1000.0f}, {700.0f, 0.0f, 0.0f}, 0, 1, 2, 0.5f);
    m_pTree->UpdateAll();
    // GetMaxRebotes counts the bounces still to come, so the landing that starts the first of two
    // already leaves 1.
    EXPECT_EQ(bala->GetMaxRebotes(), 1);
    EXPECT_FLOAT_EQ(bala->GetMaxAvanceRebote(), 100.0f);
    EXPECT_FLOAT_EQ(bala->GetPosInicial().x, 1700.0f);
    EXPECT_FLOAT_EQ(bala->GetPosInicial().y, 25.0f) << "lifted off the ground";
    int n = 0;
    // The count drops when the first bounce lands. The cap of 50 steps turns a bounce that never
    // lands into a failed check below.
    while (bala->GetMaxRebotes() == 1 && n++ < 50)
        m_pTree->UpdateAll();
    EXPECT_EQ(bala->GetMaxRebotes(), 0);
    EXPECT_FLOAT_EQ(bala->GetMaxAvanceRebote(), 50.0f);
    EXPECT_NEAR(bala->GetPosInicial().x, 1800.0f, 0.1f) << "the first bounce took it 100 units on";
    Volar(*bala);
    EXPECT_EQ(bala->GetState(), CBalaCanon::kEstadoApagando) << "no bounce left";
}

TEST_F(BalaCanonTest, ABounceUphillRisesFasterAndEveryBounceReachesItsTarget)
{
    const TVector3 p{1000.0f, 25.0f, 1000.0f};
    const TVector3 v{100.0f, 0.0f, 0.0f};
    // 400 units at half of 100 units a step: 8 steps.
    const float n = 8.0f;
    for (const float pendiente : {0.0f, 0.25f})
    {
        m_Entorno.m_Pendiente = pendiente;
        const TVector3 vel = ComputeBounceVelocity(m_Entorno, p, v, 0.5f, 400.0f);
        EXPECT_FLOAT_EQ(vel.x, 400.0f / n);
        const float x = p.x + vel.x * n;
        // Checks the height after 8 steps against the ground at x = 1400. On the flat, 25 + 8v -
        // 313.6 = 0 gives a vertical speed near 36.1; on the slope the ground there is at 350 and
        // the speed is near 79.8.
        EXPECT_NEAR(p.y + vel.y * n - 4.9f * n * n, m_Entorno.TerrainHeight({x, p.z}), 0.05f);
    }
    m_Entorno.m_Pendiente = 0.0f;
    const float llano = ComputeBounceVelocity(m_Entorno, p, v, 0.5f, 400.0f).y;
    m_Entorno.m_Pendiente = 0.25f;
    // This asks for only 11.5 more than on the flat, a loose floor: with the same start height the
    // slope's 350 units over 8 steps add about 43.8.
    EXPECT_GT(ComputeBounceVelocity(m_Entorno, p, v, 0.5f, 400.0f).y, llano + 100.0f / n - 1.0f)
        << "100 units higher over 8 steps";
    // With no horizontal speed and no distance, the number of steps would be zero over zero. One
    // step is used instead, so the result must stay finite.
    const TVector3 recta = ComputeBounceVelocity(m_Entorno, p, {0.0f, -5.0f, 0.0f}, 0.5f, 0.0f);
    EXPECT_EQ(recta.x, 0.0f) << "a ball falling straight takes one step";
    EXPECT_TRUE(std::isfinite(recta.y));
}

TEST_F(BalaCanonTest, ABuildingStruckInFlightTakesTheFullDamageAndItsGarrisonNearTheBallFalls)
{
    const uint32_t bateria = Bateria(0x1000);
    const uint32_t guarnicion = Linea(5000.0f, 5000.0f, 2);
    SFakeBuilding edificio("Granja", game::CConstruccion::kFlagsDanable, 1000);
    // The garrison goes into module 1, the module that the test wall names in its hits.
    edificio.Modulo(1).m_TropaApostada[0] = guarnicion;
    m_Entorno.m_pEdificio = edificio.pEdificio.get();
    m_Entorno.m_MuroX = 5000.0f;
    // Two soldiers by the wall (71 units from where the ball strikes it), the others far inside.
    std::vector<uint32_t> ids = Datos(guarnicion).m_Unidades;
    // Men 0 and 1 stand just behind the point of impact and men 2 and 3 stand 2000 units along z,
    // so the survivors show that the hit is local and does not empty the building.
    for (size_t i = 0; i < ids.size(); ++i)
        Soldado(ids[i])->m_svcDatosUnidad.m_Pos.pos = {5050.0f, 5000.0f + (i < 2 ? 0.0f : 2000.0f)};
    // The ball goes from x = 4600 to 4800 and then to 5000. The second step ends on the wall,
    // which counts as a hit, hence the two steps below.
    CBalaCanon* bala = Lanzar({4600.0f, 50.0f, 5000.0f}, {200.0f, 9.8f, 0.0f}, bateria, 0, 0, 1.0f);
    EXPECT_EQ(Volar(*bala), 2);
    // A ball that strikes a building in flight is gone at once, with no winding-down state as
    // after a landing on open ground.
    EXPECT_FALSE(CBalaRegistrada::Viva(bala)) << "ended";
    EXPECT_EQ(edificio.Modulo(1).m_Vida, 900) << "the full damage, half of it taken by a whole shield";
    EXPECT_EQ(Vivos(guarnicion), 2u);
    EXPECT_EQ(CBalaRegistrada::s_Efectos, (std::vector<uint32_t>{43, 43, 2}))
        << "a trail each step, then a mortar's building hit";
}

TEST_F(BalaCanonTest, AnImpactBesideABuildingDamagesItByTheRaysFractionAndAnUndamageableOneStillEndsTheBall)
{
    const uint32_t bateria = Bateria(0x1000);
    SFakeBuilding edificio("Muro", game::CConstruccion::kFlagsDanable, 1000);
    m_Entorno.m_pEdificio = edificio.pEdificio.get();
    // Every ray from the impact crosses x = 5000 somewhere: the wall is 0 to 100 units away.
    m_Entorno.m_MuroX = 5000.0f;
    // It falls straight down 10 units short of the wall, and its flight segments have equal ends
    // in x, so the flight itself hits nothing. The damage can only come from the rays cast at the
    // impact.
    CBalaCanon* bala = Lanzar({4990.0f, 30.0f, 3000.0f}, {0.0f, 0.0f, 0.0f}, bateria, 0, 0, 1.0f);
    Volar(*bala);
    EXPECT_FALSE(CBalaRegistrada::Viva(bala)) << "ended";
    // Only a range is checked, since the damage depends on how far along each ray the wall lies:
    // some of the 200, and no more than all of it.
    EXPECT_LT(edificio.Modulo(1).m_Vida, 1000);
    EXPECT_GE(edificio.Modulo(1).m_Vida, 800);

    edificio.pEdificio->m_Flags = 0;
    CBalaCanon* otra = Lanzar({4990.0f, 30.0f, 3000.0f}, {0.0f, 0.0f, 0.0f}, bateria, 0, 0, 1.0f);
    // Taken before the second ball lands, because the first has already lowered the life by an
    // amount this test does not fix.
    const int32_t antes = edificio.Modulo(1).m_Vida;
    Volar(*otra);
    EXPECT_FALSE(CBalaRegistrada::Viva(otra)) << "ended all the same";
    EXPECT_EQ(edificio.Modulo(1).m_Vida, antes);
}

TEST_F(BalaCanonTest, AnImpactStartlesTheAnimalsWithin1500Units)
{
    game::CCriatura* cerca = m_pCriaturas->SpawnCreature(StrHandle("VACA"));
    game::CCriatura* lejos = m_pCriaturas->SpawnCreature(StrHandle("VACA"));
    ASSERT_NE(cerca, nullptr);
    ASSERT_NE(lejos, nullptr);
    // The two animals stand 1490 and 1510 units from the impact, ten on either side of the limit.
    cerca->PlaceAt({3000.0f, 4490.0f}, 0.0f);
    lejos->PlaceAt({3000.0f, 4510.0f}, 0.0f);
    Volar(*Lanzar({3000.0f, 5.0f, 3000.0f}, {}, Bateria(0x1000), 0, 0, 1.0f));
    EXPECT_TRUE(cerca->m_svcDatosCriatura.m_EnZonaDeBombardeo);
    EXPECT_FLOAT_EQ(cerca->m_svcDatosCriatura.m_PosBombardeo[1], 3000.0f);
    EXPECT_FALSE(lejos->m_svcDatosCriatura.m_EnZonaDeBombardeo);
}

TEST_F(BalaCanonTest, AnImpactPlaysItsSoundEffectAndDecal)
{
    const uint32_t bateria = Bateria(0x20000);
    // Entry 8 of the troop's audio set is the one the impact plays; the sound belongs to the
    // battery that fired, not to the ball.
    sAudioDesc& impacto = Datos(bateria).m_AudioSet.m_AudioDesc[8];
    impacto.m_IdSounds.push_back({StrHandle("S_IMPACTO_BALA"), StrHandle("TT_DEFAULT"), 0});
    game::svcDecalsTerreno& decals = m_Decals;
    // The crater texture is looked up by the kind of terrain at the impact. The index comes from
    // the map itself, so the test holds whatever terrain the fixture has there.
    m_Datos.m_TexImpactoArt[game::TerrainKindIndex(m_Map.FindSectorAt({3000.0f, 3000.0f})->terrain)] =
        StrHandle("Effects/Batalla/Crater.tga");

    CBalaCanon* bala = Lanzar({3000.0f, 5.0f, 3000.0f}, {0.0f, 0.0f, 0.0f}, bateria, 0, 0, 1.0f);
    Volar(*bala);
    ASSERT_EQ(CBalaRegistrada::s_Sonidos.size(), 1u);
    EXPECT_EQ(CBalaRegistrada::s_Sonidos[0].first, "S_IMPACTO_BALA");
    EXPECT_FLOAT_EQ(CBalaRegistrada::s_Sonidos[0].second.x, 3000.0f);
    ASSERT_EQ(CBalaRegistrada::s_Efectos.size(), 1u);
    // Three effect numbers are accepted, 34 to 36, so the test does not depend on which of them is
    // picked.
    EXPECT_GE(CBalaRegistrada::s_Efectos[0], 34u) << "a field gun's ground effects";
    EXPECT_LE(CBalaRegistrada::s_Efectos[0], 36u);
    ASSERT_EQ(decals.GetLiveDecals(), 1u);
    const auto* decal = decals.FindDecal(1);
    ASSERT_NE(decal, nullptr);
    EXPECT_STREQ(decal->m_strFicheroTextura.Text(), "Effects/Batalla/Crater.tga");
    EXPECT_FLOAT_EQ(decal->m_size[0], 1000.0f);
    EXPECT_FLOAT_EQ(decal->m_pos[0], 3000.0f);
}

TEST_F(BalaCanonTest, AWindingDownBallEndsAfterItsSplashGrowsAndABallWithoutItsTroopHasNoSide)
{
    const uint32_t bateria = Bateria(0x1000);
    CBalaCanon* bala = Lanzar({3000.0f, 5.0f, 3000.0f}, {0.0f, 0.0f, 0.0f}, bateria, 0, 0, 1.0f, 500.0f);
    EXPECT_EQ(bala->GetBando(), 0u);
    Volar(*bala);
    ASSERT_EQ(bala->GetState(), CBalaCanon::kEstadoApagando);
    // 1600 units a second at 10 steps: 160 a step up to 500.
    m_pTree->UpdateAll();
    m_pTree->UpdateAll();
    m_pTree->UpdateAll();
    EXPECT_EQ(bala->GetState(), CBalaCanon::kEstadoApagando);
    m_pTree->UpdateAll();
    EXPECT_FALSE(CBalaRegistrada::Viva(bala)) << "ended";

    // A troop that is gone: side 3, so every battalion it hits hears of it, and no effects.
    const uint32_t blanco = Linea(6000.0f, 6000.0f, 1, 200);
    // Moved out of the splash, so one soldier falls and exactly one battalion is notified.
    Soldado(Datos(blanco).m_Unidades[1])->m_svcDatosUnidad.m_Pos.pos = {9000.0f, 9000.0f};
    const TVector2 p = Primero(blanco)->m_svcDatosUnidad.m_Pos.pos;
    // Drops what the first ball recorded; without this the check for no effects would see its
    // impact.
    CBalaRegistrada::s_Efectos.clear();
    // No troop has this identifier. The ball still flies and kills, and the notice names the owner
    // as given; since the struck battalion is of side 0, it would have heard nothing from a
    // battery of that side.
    CBalaCanon* huerfana = Lanzar({p.x, 5.0f, p.y}, {0.0f, 0.0f, 0.0f}, 0x54FFFFFFu, 0, 0, 1.0f);
    EXPECT_EQ(huerfana->GetBando(), 3u);
    Volar(*huerfana);
    EXPECT_EQ(Vivos(blanco), 1u);
    ASSERT_EQ(Avisos().size(), 1u);
    EXPECT_EQ(Avisos()[0], std::make_pair(blanco, 0x54FFFFFFu));
    EXPECT_TRUE(CBalaRegistrada::s_Efectos.empty());
    EXPECT_TRUE(CBalaRegistrada::s_Sonidos.empty());
}

TEST_F(BalaCanonTest, AFinishedBallLeavesItsBatterysListAndAnUnlistedOneEndsAlone)
{
    // Registered before the troop is made, so that the battery gets the real artillery AI with its
    // list of balls instead of the test AI. The cast below confirms it.
    CObjectFactory::RegisterCreator("AI_TROPA_ARTILLERIA", &CreateProcOf<CTropaAIArtilleria>);
    const uint32_t bateria = MakeTropa(10, 0x1000, 100);
    auto* ai = dynamic_cast<CTropaAIArtilleria*>(AI(bateria));
    ASSERT_NE(ai, nullptr);
    // Counted with the battery present and before any ball, so an equal count at the end shows
    // that both processes left the tree.
    const uint32_t procs = m_pTree->GetProcCount();
    CBalaCanon* listada = Lanzar({3000.0f, 5.0f, 3000.0f}, {}, bateria, 0, 0, 1.0f, 100.0f);
    CBalaCanon* suelta = Lanzar({3000.0f, 5.0f, 3000.0f}, {}, bateria, 0, 0, 1.0f, 100.0f);
    // Only one of the two identical balls is listed. The other must end without finding itself in
    // any list.
    ai->AddBala(listada);
    ASSERT_EQ(ai->GetListaBalas().size(), 1u);
    // Both balls have the same launch, so stepping until this one lands brings the other down on
    // the same step, and one more update ends both.
    Volar(*listada);
    m_pTree->UpdateAll();
    EXPECT_FALSE(CBalaRegistrada::Viva(listada)) << "a splash of 100 winds down in one step";
    EXPECT_FALSE(CBalaRegistrada::Viva(suelta));
    EXPECT_TRUE(ai->GetListaBalas().empty());
    EXPECT_EQ(m_pTree->GetProcCount(), procs) << "both freed";
}

TEST_F(BalaCanonTest, TheLaunchVelocityCarriesTheBallToItsTargetAndClearsTheGroundDownhill)
{
    const TVector3 start{0.0f, 1150.0f, 0.0f};
    const TVector3 target{0.0f, 0.0f, 3000.0f};
    // The flight takes 15 steps: 3000 / 15 = 200 units a step along z, and -1150 / 15 + 73.5,
    // about -3.2, vertically. The last argument asks for the answer that also clears the ground.
    const TVector3 v = ComputeLaunchVelocity(m_Entorno, start, target, 15.0f, false);
    EXPECT_FLOAT_EQ(v.z, 200.0f);
    EXPECT_FLOAT_EQ(v.y, -1150.0f / 15.0f + 4.9f * 15.0f);
    EXPECT_EQ(ComputeLaunchVelocity(m_Entorno, start, target, 15.0f, true).y, v.y)
        << "flat ground below the line of fire: the straight answer";
    // A ridge near the gun: bouncing shot climbs over it (at most 15 degrees).
    class CCresta final : public game::CEntornoBala
    {
    public:
        using CEntornoBala::CEntornoBala;
        // The second coordinate of the point is z. Ground at 1200 up to z = 600 stands above the
        // muzzle at 1150, so the slightly falling straight answer would run into it.
        float TerrainHeight(const TVector2& p) const override { return p.y <= 600.0f ? 1200.0f : 0.0f; }
    } cresta(nullptr, nullptr, nullptr, nullptr, nullptr);
    const TVector3 alto = ComputeLaunchVelocity(cresta, start, target, 15.0f, true);
    EXPECT_GT(alto.y, v.y);
    // A flight under one step keeps the straight answer rather than dividing by nothing.
    class CJusto final : public game::CEntornoBala
    {
    public:
        using CEntornoBala::CEntornoBala;
        float TerrainHeight(const TVector2&) const override { return -149.0f; }
    } justo(nullptr, nullptr, nullptr, nullptr, nullptr);
    const TVector3 cerca =
        ComputeLaunchVelocity(justo, {0.0f, 0.0f, 0.0f}, {0.0f, -0.5f, 2000.0f}, 15.0f, true);
    EXPECT_TRUE(std::isfinite(cerca.y));
    // The horizontal speed remains distance over steps even when the climb is left out.
    EXPECT_FLOAT_EQ(cerca.z, 2000.0f / 15.0f);
}

TEST_F(BalaCanonTest, ThePredictionReachesTargetsInRangeAndNotBeyondIt)
{
    const uint32_t canon = Bateria(0x1000);
    // The gun at z = 1000 reaches 3000 units, so the target at 3500 is 2500 away and in range,
    // while the one at 6000 is 5000 away.
    Datos(canon).m_fRngDis3 = 3000.0f;
    const TVector3 gun{1000.0f, 0.0f, 1000.0f};
    std::vector<SPasoTiro> pasos;
    // The two -1 values name no target object or module, so the verdict rests on where the shot
    // lands. The list of steps is optional: the other calls pass null when they need only the
    // answer.
    EXPECT_TRUE(PredictArtilleryShot(m_Entorno, &m_Datos, gun, {1000.0f, 0.0f, 3500.0f}, Datos(canon), -1, -1,
                                     false, &pasos));
    ASSERT_FALSE(pasos.empty());
    EXPECT_TRUE(pasos.back().m_bImpacto);
    EXPECT_NEAR(pasos.back().m_Pos.z, 3500.0f, 150.0f) << "within a step of the target";
    EXPECT_FALSE(PredictArtilleryShot(m_Entorno, &m_Datos, gun, {1000.0f, 0.0f, 6000.0f}, Datos(canon), -1,
                                      -1, false, nullptr))
        << "pulled back to its reach, it falls short";

    // Bouncing shot bounces twice after its flight and ends beyond the target.
    const uint32_t rasa = Bateria(0x2000);
    Datos(rasa).m_fRngDis3 = 3000.0f;
    // Emptied so that the impacts counted below belong to this shot alone.
    pasos.clear();
    EXPECT_TRUE(PredictArtilleryShot(m_Entorno, &m_Datos, gun, {1000.0f, 0.0f, 3500.0f}, Datos(rasa), -1, -1,
                                     false, &pasos));
    int impactos = 0;
    for (const SPasoTiro& paso : pasos)
        impactos += paso.m_bImpacto ? 1 : 0;
    // One landing at the end of the flight and one for each of the two bounces.
    EXPECT_EQ(impactos, 3);
    EXPECT_GT(pasos.back().m_Pos.z, 3500.0f);

    // A wall on the way that is the given module answers true; another module does not.
    m_Entorno.m_MuroX = 1500.0f;
    EXPECT_TRUE(PredictArtilleryShot(m_Entorno, &m_Datos, gun, {3000.0f, 0.0f, 1000.0f}, Datos(canon), 0, 1,
                                     false, nullptr));
    // The wall still reports module 1, so the same shot asked about module 2 is one stopped by
    // something other than its target.
    EXPECT_FALSE(PredictArtilleryShot(m_Entorno, &m_Datos, gun, {3000.0f, 0.0f, 1000.0f}, Datos(canon), 0, 2,
                                      false, nullptr));
}
} // namespace
