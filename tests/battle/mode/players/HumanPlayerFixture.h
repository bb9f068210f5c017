// The local human battle player under a process tree with the battle's services, its screen replaced by the
// recording battle HUD and its windows, orders, picks and camera requests recorded.
#pragma once

#include "app/services/DatosArranque.h"
#include "battle/map/BattleMapData.h"
#include "battle/mode/battlefield/Narrador.h"
#include "battle/mode/players/AIJugadorBatallaLocalHumano.h"
#include "battle/mode/players/GestorGruposBase.h"
#include "battle/mode/referee/BattleFlow.h"
#include "battle/mode/referee/CondicionesVictoria.h"
#include "core/messaging/ReceptorMsg.h"
#include "core/runtime/FourCC.h"
#include "graphics/camera/Camera.h"
#include "support/CaseNames.h"
#include "support/FakeBattleHud.h"
#include "support/FakeEstadoJuego.h"
#include "support/RecordingProc.h"
#include "support/RecordingReceiver.h"
#include "support/SbText.h"
#include "support/StringTableScope.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <map>
#include <memory>
#include <string>
#include <vector>

// Keeps the calls as text in the order they came, so that a test can compare the whole sequence.
// The last three functions leave no trace, so a test can't tell whether they were called.
class CFakeBattleFlow final : public IBattleFlow
{
public:
    void StartBattle() override { m_Calls.push_back("StartBattle"); }
    void Retreat(uint32_t uIDJugador) override { m_Calls.push_back("Retreat " + std::to_string(uIDJugador)); }
    void EndBattle() override { m_Calls.push_back("EndBattle"); }
    void SwapSides() override {}
    void CreateMissingAI() override {}
    void StopAI() override {}
    std::vector<std::string> m_Calls;
};

/// The player with every seam recorded.
class CJugadorHumanoPrueba final : public CAIJugadorBatallaLocalHumano
{
public:
    // The HUD is borrowed and not owned; the fixture keeps it alive until the tree and the player
    // are gone.
    CJugadorHumanoPrueba(CProc* pParent, CFakeBattleHud* pHud) : CAIJugadorBatallaLocalHumano(pParent), m_pHud(pHud)
    {
    }
    // Stops here rather than leaving it to the base: once this destructor has ended, virtual calls
    // no longer reach the overrides below and the recording vectors are gone.
    ~CJugadorHumanoPrueba() override { Stop(); }

    /// The names of the windows open now.
    std::vector<std::string> OpenNames() const
    {
        std::vector<std::string> out;
        for (const SVentana& v : m_Ventanas)
            if (v.bAbierta)
                out.push_back(v.nombre);
        return out;
    }
    bool IsOpen(const char* pszNombre) const
    {
        const auto names = OpenNames();
        return std::find(names.begin(), names.end(), pszNombre) != names.end();
    }
    // Reduces the recorded orders to their numbers, in sending order. Tests that care about the
    // parameters read m_Ordenes directly.
    std::vector<uint32_t> OrderNumbers() const
    {
        std::vector<uint32_t> out;
        for (const sMsg& msg : m_Ordenes)
            out.push_back(msg.m_uMsg);
        return out;
    }

    // A window as the player asked for it. Entries are never removed, because the position is the
    // identifier; closing only clears bAbierta. Opening the same name twice gives two entries.
    struct SVentana
    {
        std::string nombre;
        bool bExclusiva;
        bool bOculta;
        bool bAbierta;
    };
    CFakeBattleHud* m_pHud;
    std::vector<SVentana> m_Ventanas; ///< index + 1 is the identifier
    std::vector<std::string> m_Log;
    std::vector<sMsg> m_Ordenes;
    // TroopExists() answers from this list, so any other number, such as 500, is an unknown troop.
    std::vector<uint32_t> m_Existentes = {1, 2, 3, 4, 5, 6, 7};
    std::vector<uint32_t> m_MismoTipo;
    std::vector<uint32_t> m_Refuerzo; ///< what order 44 brings
    TVector2 m_Llegada{500.0f, 600.0f};
    uint32_t m_uEjercitoElegido = 0;
    // Whether the ground ray hits. The point is written in either case, so the player has to look
    // at the returned value.
    bool m_bRayoAcierta = true;
    TVector3 m_PuntoSuelo{100.0f, 0.0f, 200.0f};
    TVector2 m_CentroSeleccion{100.0f, 100.0f};
    bool m_bPantallaCompleta = true;
    bool m_bLockstep = false;
    std::string m_Ruta = "Game/Escenarios/Muestra";
    TVector3 m_Pan{};
    bool m_bPanCaja = true;
    std::vector<float> m_Zooms;
    StrHandle m_hMando{""};
    std::map<uint32_t, CTropaBase*> m_Tropas; ///< what FindTroop answers
    std::vector<std::vector<SGroundOverlay>> m_Overlays; ///< one entry a step that drew

protected:
    // Gives no HUD until the player has opened its game window, so code that runs before that has
    // to cope with a null pointer.
    IHudJugadorLocal* Hud() override { return GetIdUIGame() != 0 ? m_pHud : nullptr; }
    uint32_t OpenWindow(const char* pszNombre, bool bExclusiva, bool bOculta) override
    {
        m_Ventanas.push_back({pszNombre, bExclusiva, bOculta, true});
        // The size after the insertion is the identifier: the first window gets 1, which leaves 0
        // free to mean no window.
        return static_cast<uint32_t>(m_Ventanas.size());
    }
    uint32_t OpenBackgroundWindow(const char* pszNombre) override
    {
        m_Ventanas.push_back({pszNombre, false, false, true});
        return static_cast<uint32_t>(m_Ventanas.size());
    }
    void CloseWindow(uint32_t uId) override
    {
        // Zero and identifiers that were never given out are ignored, so closing something that
        // isn't open does no harm.
        if (uId != 0 && uId <= m_Ventanas.size())
            m_Ventanas[uId - 1].bAbierta = false;
    }
    void ShowWindow(uint32_t uId, bool bShow) override
    {
        // Showing and hiding leaves bAbierta alone: a hidden window still counts as open in
        // OpenNames().
        if (uId != 0 && uId <= m_Ventanas.size())
            m_Ventanas[uId - 1].bOculta = !bShow;
    }
    void SetBoxText(uint32_t uId, uint32_t uControl, const StrHandle& hTexto, const StrHandle& hTitulo) override
    {
        m_Log.push_back(Name(uId) + " " + FourCCText(uControl) + " " + Utf8(hTexto) + " | " + hTitulo.Text());
    }
    void SetResult(uint32_t uId, uint32_t uResultado, const StrHandle& hProvincia, bool bEnTiempo) override
    {
        m_Log.push_back(Name(uId) + " VRES " + std::to_string(uResultado) + " " + hProvincia.Text() +
                        (bEnTiempo ? " time" : ""));
    }
    void SetObjectives(uint32_t uId, const StrHandle& hAtacante, const StrHandle& hDefensor) override
    {
        m_Log.push_back(Name(uId) + " MBVO " + hAtacante.Text() + " " + hDefensor.Text());
    }
    void FillReinforcements(uint32_t uId) override { m_Log.push_back(Name(uId) + " VREF fill"); }
    uint32_t ChosenReinforcement(uint32_t) override { return m_uEjercitoElegido; }
    void ShowMessageBox(uint32_t uBox, const char* pszTitulo, const char*, uint32_t uBotones) override
    {
        m_Log.push_back("MB " + FourCCText(uBox) + " " + pszTitulo + " buttons " + std::to_string(uBotones));
    }
    // Leaves lines such as "name release K_UP", which is how a test sees which buttons were let go
    // and in what order.
    void ReleaseKeyButton(uint32_t uId, uint32_t uControl) override
    {
        m_Log.push_back(Name(uId) + " release " + FourCCText(uControl));
    }
    void SendOrder(const sMsg& msg) override
    {
        // The order is stored first and answered afterwards. The copy keeps the pointers in its
        // parameters, which are only good while the sender's variables live, so tests should not
        // follow them later.
        m_Ordenes.push_back(msg);
        // This order asks a question: its second and third parameters point to the sender's troop
        // list and arrival point. They are filled before returning, so the sender can read them
        // straight after the call.
        if (msg.m_uMsg == CGestorGruposBase::kMsgRefuerzos)
        {
            *MsgParamToPtr<std::vector<uint32_t>>(msg.m_P2) = m_Refuerzo;
            *MsgParamToPtr<TVector2>(msg.m_P3) = m_Llegada;
        }
    }
    bool CastGroundRay(const float[6], TVector3& point) override
    {
        point = m_PuntoSuelo;
        return m_bRayoAcierta;
    }
    bool CursorRay(float ray[6]) override
    {
        // Always succeeds with a ray of zeros, which is enough because CastGroundRay() doesn't
        // look at the ray it is given.
        std::fill(ray, ray + 6, 0.0f);
        return true;
    }
    TVector2 SelectionCentre() override { return m_CentroSeleccion; }
    bool TroopExists(uint32_t uIDTropa) override
    {
        return std::find(m_Existentes.begin(), m_Existentes.end(), uIDTropa) != m_Existentes.end();
    }
    std::vector<uint32_t> TroopsOfSameType(uint32_t) override { return m_MismoTipo; }
    void SendToEveryTroop(const sMsg& msg) override
    {
        // Only the number and the first parameter are kept, as in "every 49 1".
        m_Log.push_back("every " + std::to_string(msg.m_uMsg) + " " + std::to_string(msg.m_P1));
    }
    void SetGroupMoveRunning() override { m_Log.push_back("group move running"); }
    StrHandle CommanderName() override { return m_hMando; }
    void MoveReinforcement(const std::vector<uint32_t>& tropas, const TVector2&) override
    {
        m_Log.push_back("reinforcement of " + std::to_string(tropas.size()));
    }
    // Everything left of x = 500 is in the zone, whatever the other coordinate: 100 is inside, 500
    // and 600 are not.
    bool InDeploymentZone(float fX, float) override { return fX < 500.0f; }
    bool IsFullScreen() override { return m_bPantallaCompleta; }
    bool IsLockstepRunning() override { return m_bLockstep; }
    std::string ScenarioPath() override { return m_Ruta; }
    void LaunchDefaultQuickBattle() override { m_Log.push_back("quick battle"); }
    void CameraPan(const TVector3& direccion, bool bPermitirCaja) override
    {
        // Only the latest pan is kept, unlike the zooms, which are all listed in order.
        m_Pan = direccion;
        m_bPanCaja = bPermitirCaja;
    }
    void CameraZoom(float fDelta) override { m_Zooms.push_back(fDelta); }
    void CameraGoTo(const TVector2& p) override
    {
        // Coordinates are cut to whole numbers so that the log text is predictable: 10.0 and 10.9
        // both read 10.
        m_Log.push_back("camera to " + std::to_string(static_cast<int>(p.x)) + " " +
                        std::to_string(static_cast<int>(p.y)));
    }
    void CameraToTroop(uint32_t uIDTropa, bool bViajar) override
    {
        m_Log.push_back((bViajar ? "travel to " : "follow ") + std::to_string(uIDTropa));
    }
    void CameraDropObjective() override { m_Log.push_back("drop objective"); }
    CTropaBase* FindTroop(uint32_t uIDTropa) override
    {
        const auto it = m_Tropas.find(uIDTropa);
        // Null for a troop without a battalion. Troops 1 to 7 exist for TroopExists() yet have
        // none until a test adds one to the map.
        return it != m_Tropas.end() ? it->second : nullptr;
    }
    // Adds an entry for every call, even one with an empty list, so the size counts the draws.
    void DrawOverlays(const std::vector<SGroundOverlay>& overlays) override { m_Overlays.push_back(overlays); }

private:
    std::string Name(uint32_t uId) const
    {
        // Falls back to "?" for an unknown window, so a wrong identifier shows up in the log text
        // instead of reading outside the vector.
        return uId != 0 && uId <= m_Ventanas.size() ? m_Ventanas[uId - 1].nombre : std::string("?");
    }
    static std::string FourCCText(uint32_t u)
    {
        std::string s(4, ' ');
        // Takes the highest byte first, the reverse of how the letters are packed: 0x42584741
        // reads "BXGA".
        for (int i = 0; i < 4; ++i)
            s[static_cast<size_t>(i)] = static_cast<char>((u >> (8 * (3 - i))) & 0xFF);
        return s;
    }
    static std::string Utf8(const StrHandle& h)
    {
        std::string out;
        // Uses the wide text when the handle has one and the handle's own text otherwise, so the
        // log has something to show either way.
        if (const char16_t* w = StrHandleGetTextW(h.Id()))
            for (; *w != 0; ++w)
                out.push_back(static_cast<char>(*w));
        else
            out = h.Text();
        return out;
    }
};

// Sets up the services and leaves the player to the test, which can change the state first.
// StartPlayer() gives a player in the intro, message 36 moves it to the deployment, and the answer
// to the deployment box starts the battle; PlayingPlayer() goes through all of it.
class HumanPlayerFixture : public ProcTreeFixture
{
protected:
    static constexpr uint32_t kAtacante = 1;
    static constexpr uint32_t kDefensor = 2;

    void SetUp() override
    {
        ProcTreeFixture::SetUp();
        // The registry comes before the receivers and the player, because messages are delivered
        // by receiver name.
        ASSERT_TRUE(CreateMsgRegistry());
        m_pHud = std::make_unique<CFakeBattleHud>();
        m_pTutorial = std::make_unique<CRecordingReceiver>("LUAManagerTutorial", &m_TutorialLog);
        CNarrador::ResetForTests(10);
        // The callback captures this fixture while the narrator is shared by all tests, so
        // TearDown() resets the narrator again.
        CNarrador::Get().SetReproductor([this](const char* s) { m_Narrador.emplace_back(s); });
        m_pRoot = Make("root");
        m_pDatos = std::make_unique<svcDatosArranque>();
        // The tree gets plain pointers to members of this fixture. They are added before any
        // player exists, since the player is created under this tree.
        m_pTree->AddService<svcEstadoJuego>(&m_Estado);
        m_pTree->AddService<IBattleFlow>(&m_Flujo);
        m_pTree->AddService<CBattlePause>(&m_Pausa);
        m_pTree->AddService<game::svcCondicionesVictoria>(&m_Condiciones);
        m_pTree->AddService<game::ICamera>(&m_Camara);

        // The attacker, player 1, belongs to faction 10 on side 1, and the defender, player 2, to
        // faction 20 on side 0. The players below refer to the factions by these keys.
        m_Estado.m_Bandos[10] = MakeBando(10, 1);
        m_Estado.m_Bandos[20] = MakeBando(20, 0);
        m_Estado.m_ClavesDef[7] = "JUG_FRANCIA";
        m_Estado.m_ClavesDef[8] = "JUG_ESPANYA";
        m_Estado.m_Jugadores[kAtacante] = MakeJugador(kAtacante, StrHandle("JUGADOR_LOCAL_HUMANO"), 7, 10);
        m_Estado.m_Jugadores[kDefensor] = MakeJugador(kDefensor, StrHandle("JUGADOR_LOCAL_ORDENADOR"), 8, 20);
        m_Estado.m_Escenario = sEscenarioBatalla();
        // Taken after the scenario has been assigned, so that the entries below go into the stored
        // copy.
        TInfoConflicto& info = m_Estado.m_Escenario.infoEscenarioBatalla;
        // Each side is given twice, as a single identifier and as a set, and the two must agree.
        info.uIDJugAtacante = kAtacante;
        info.uIDJugDefensor = kDefensor;
        info.setJugAtacantes.Insert(kAtacante);
        info.setJugDefensores.Insert(kDefensor);
        m_Map.m_Zones.clear();
        m_Flujo.m_Calls.clear();
        m_Pausa.SetPaused(false);
        for (int i = 0; i < 2; ++i)
        {
            game::SZone zona;
            zona.kind = 1;
            // A right-angled triangle with sides of 100, the same for both zones.
            zona.polygon = {{0.0f, 0.0f}, {100.0f, 0.0f}, {100.0f, 100.0f}};
            m_Map.m_Zones.push_back(zona);
        }
        // Started last, once the zones are in the map that the conditions were given.
        m_Condiciones.Start();
    }
    void TearDown() override
    {
        // Only forgotten and not deleted: the player was created under the root and goes with the
        // tree.
        m_pJugador = nullptr;
        m_pTutorial.reset();
        ProcTreeFixture::TearDown();
        // Freed after the tree, because the player's destructor still calls Stop() and may reach
        // the HUD through Hud(). The message registry goes last.
        m_pHud.reset();
        m_pDatos.reset();
        CNarrador::ResetForTests(10);
        DestroyMsgRegistry();
    }

    /// The player of that campaign player created under the root and initialised.
    CJugadorHumanoPrueba& StartPlayer(uint32_t uIDJugador = kAtacante, bool bExpectOk = true)
    {
        m_pJugador = new CJugadorHumanoPrueba(m_pRoot, m_pHud.get());
        // A test of a failing start passes false. The player is returned in that case too, so its
        // state after the failure can be examined.
        EXPECT_EQ(m_pJugador->Init(uIDJugador, ParseSbText(".JUGADORES [ ]")), bExpectOk);
        return *m_pJugador;
    }
    /// The player past the deployment, as after accepting the deployment box.
    CJugadorHumanoPrueba& PlayingPlayer()
    {
        CJugadorHumanoPrueba& j = StartPlayer();
        Message(36); // past the intro
        Dialog(FourCC("MBDT"), 128);
        // Accepting the box has just recorded "StartBattle". It is dropped so that tests see only
        // the calls they cause themselves.
        m_Flujo.m_Calls.clear();
        return j;
    }

    // Plays the closing of a box: the sender is the box's code and parameter 1 the button pressed.
    // It goes straight to the player, which must exist.
    void Dialog(uint32_t uSender, uint32_t uBoton)
    {
        sUIMsg msg;
        msg.uMsg = MSG_GAME_CLOSE_DIALOGO;
        msg.uSender = uSender;
        msg.Param(1) = uBoton;
        m_pJugador->OnUIMessage(msg);
    }
    void Message(uint32_t uMsg, MsgParam p1 = 0, MsgParam p2 = 0)
    {
        const sMsg msg = sMsg::Make(uMsg, p1, p2);
        // Sent by receiver name, through the registry, so it also proves that the player is
        // registered. Dialog() calls the player directly instead.
        SendMsg(StrHandle(CAIJugadorBatallaLocalHumano::kNombreReceptor), &msg);
    }
    /// Selects the troops (identifiers 1 to 7 exist).
    void SelectTroops(std::initializer_list<uint32_t> ids)
    {
        // Replaces the selection rather than adding to it. The order of the identifiers is kept,
        // and tests of the overlays depend on that.
        m_pJugador->GetGestorGrupos().ClearGroup(CGestorGruposBase::kGrupoSeleccion);
        for (uint32_t id : ids)
            m_pJugador->GetGestorGrupos().AddToGroup(id, CGestorGruposBase::kGrupoSeleccion);
    }
    std::vector<uint32_t> HudNumbers() const { return m_pHud->MessageNumbers(); }
    game::svcCondicionesVictoria::SAreaState& Area(size_t i)
    {
        // The conditions only offer their areas as constant; the cast lets a test change the live
        // state in place. The index is not checked.
        return const_cast<std::vector<game::svcCondicionesVictoria::SAreaState>&>(m_Condiciones.GetAreaStates())[i];
    }

    // Declared first and so destroyed last: the members after it may hold string handles.
    SStringTableScope m_Strings;
    CRecordingProc* m_pRoot = nullptr;
    CFakeEstadoJuego m_Estado;
    CFakeBattleFlow m_Flujo;
    CBattlePause m_Pausa;
    game::CBattleMapData m_Map{nullptr, nullptr, nullptr};
    // Takes the addresses of the map and the pause, so both have to stay declared above it.
    game::svcCondicionesVictoria m_Condiciones{&m_Map, nullptr, &m_Pausa};
    std::unique_ptr<svcDatosArranque> m_pDatos;
    game::ICamera m_Camara;
    std::unique_ptr<CFakeBattleHud> m_pHud;
    // The tutorial receiver writes here through a pointer, so the log is declared before it and
    // outlives it.
    std::vector<std::string> m_TutorialLog;
    std::unique_ptr<CRecordingReceiver> m_pTutorial;
    std::vector<std::string> m_Narrador;
    // Not owned. It is null until StartPlayer() runs, and the helpers that use it don't check.
    CJugadorHumanoPrueba* m_pJugador = nullptr;
};
