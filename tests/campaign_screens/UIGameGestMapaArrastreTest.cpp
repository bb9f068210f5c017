// Dragging an army on the campaign map screen over a small fake map seen through the game camera: the press
// on the hovered army, the hold delay that starts the drag, the destinations lit, the panels and cursor put
// away with the pick-up sound, and the drop whose command reaches the controller.
#include "../ui/FakeSound.h"
#include "../ui/UIFixture.h"
#include "CajaPick.h"
#include "campaign/defs/MapDefs.h"
#include "campaign/state/DatosMapaGestion.h"
#include "campaign/state/EstadoJuegoService.h"
#include "campaign/world/provinces/Edificio.h"
#include "campaign/world/groups/Ejercito.h"
#include "campaign/world/groups/FlotaComercial.h"
#include "campaign/world/comercio/GestorComercial.h"
#include "campaign/world/players/GestorJugadores.h"
#include "campaign/world/players/Jugador.h"
#include "campaign/world/military/GestorMilitar.h"
#include "campaign/world/map/MapaGestion.h"
#include "campaign_screens/CampaignScreens.h"
#include "campaign_screens/dialogs/UIC_DlgInfoObjGestion.h"
#include "campaign_screens/map/UIGameGestMapa.h"
#include "campaign_screens/panels/UIC_GestorToolTipDinamico.h"
#include "core/containers/KeyedPoolList.h"
#include "graphics/camera/Camera.h"
#include "graphics/camera/RayPicker.h"
#include "support/FakeMundoComercio.h"
#include "support/GameCameraStage.h"
#include "support/SampleCampaign.h"
#include "ui/framework/controls/UIC_Text.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "platform/Safeguards.h"

namespace arrastre_pantalla_test
{
// Drives the campaign map screen with synthetic mouse messages over a small map and checks drags,
// clicks and tooltips. Fakes of the state, map, military, trade and player services hang on a
// holder; SetUp places a tilted camera, Mapa registers pick boxes under chosen screen points, and
// Abrir opens the screen under the holder. A mouse message leads to a pick through the camera, the
// fakes say what is allowed, and the results are read from the messages in COyente, the highlight
// states in the map fake and the recorded sounds. Boxes must be registered before the mouse
// messages that should find them.
constexpr uint32_t kJugador = 3;
constexpr uint32_t kEjercito = 7;
// Owned by player 9 in the military fake, and in the same province as the player's own army.
constexpr uint32_t kEjercitoAjeno = 8;
// A second army of the player, for dropping one army on another; its box is added by the test that
// needs it.
constexpr uint32_t kEjercitoJunto = 6;
constexpr uint32_t kOrigen = 100;
constexpr uint32_t kVecina = 200;
// Not among the provinces the map fake reaches from the army's own.
constexpr uint32_t kLejana = 300;
constexpr uint32_t kCuartel = 400;
// The definition's index, unlike the identifier 400 above: the info dialog holds the index, while
// destruction is reported by the identifier.
constexpr uint32_t kIdxCuartel = 12;
constexpr uint32_t kCuartelConSitio = 401;
constexpr uint32_t kBatallon = 55;
constexpr uint32_t kFlotaComercial = 70;
constexpr uint32_t kFlotaComercialAjena = 71;
constexpr uint32_t kPuerto = 450;
// The port's index, by which the trade service names its destinations, while a pick yields the
// identifier 450.
constexpr uint32_t kIdxPuerto = 4;
constexpr uint32_t kCuartelAjeno = 402;
constexpr uint32_t kPuertoMilitar = 451;
// Screen points over the army, the neighbouring province and the far one.
constexpr int32_t kXEjercito = 300, kXVecina = 520, kXLejana = 760, kYFila = 384;
// A second screen row, above that of the provinces' points, for objects that must not overlap the
// player's army.
constexpr int32_t kXAjeno = 300, kYAjeno = 250;
// Left of the army and still over its province, whose strip reaches far outwards.
constexpr int32_t kXJunto = 160;

class CArrastreEstado final : public svcEstadoJuego
{
public:
    using svcEstadoJuego::GetBarco;
    // No ship is known to this state; the using line keeps the other overloads of GetBarco
    // visible, which this override would otherwise hide.
    const TBarco* GetBarco(uint32_t) const override { return nullptr; }
    uint32_t GetCheats() const override { return m_dwCheats; }
    void SetCheats(uint32_t dwCheats) override { m_dwCheats = dwCheats; }
    const CDatosMapaGestion* GetDatosMapaGestion() const override { return m_pDatos; }
    uint32_t m_dwCheats = 0;
    // Borrowed from a test's local object; that test has to clear it before the object goes.
    const CDatosMapaGestion* m_pDatos = nullptr;
};

/// The player's barracks, known by its definition's name, in the neighbouring province.
class CCuartelFalso final : public CEdificio
{
public:
    // The owner alone tells the uses apart: the player's barracks, that of player 9 and the one
    // standing for a military port.
    explicit CCuartelFalso(uint32_t uDueno = kJugador) : m_uDueno(uDueno) {}
    uint32_t GetIDJugador() const override { return m_uDueno; }
    uint32_t GetIDProvincia() const override { return kVecina; }
    uint32_t m_uDueno;
    StrHandle GetNombreDef() const override { return StrHandle("Barracks"); }
    uint32_t GetIdxIDDef() const override { return kIdxCuartel; }
};

/// A barracks with room for any battalion.
class CCuartelConSitio final : public CEdificioMilitar
{
public:
    bool PuedeAcuartelar(uint32_t, bool, bool) const override { return true; }
};

/// A port a trade fleet may open a route to; it records its highlight.
class CPuertoComercialFalso final : public CEdificio
{
public:
    uint32_t GetID() const override { return kPuerto; }
    StrHandle GetNombreDef() const override { return StrHandle("Dock"); }
    // The light is recorded so that a test can see when a drag marks the port as a destination and
    // when it is put out.
    void SetResaltado(bool bResaltado) override { m_bLuz = bResaltado; }
    bool m_bLuz = false;
};

/// A trade fleet that records what the screen does with its model.
class CFlotaComercialFalsa final : public CFlotaComercial
{
public:
    explicit CFlotaComercialFalsa(uint32_t uDueno) : m_uDueno(uDueno) {}
    uint32_t GetIDJugador() const override { return m_uDueno; }
    bool SetResaltado(bool bResaltado) override
    {
        m_bLuz = bResaltado;
        return true;
    }
    void RestaurarEscala() override { ++m_uEscalas; }
    // The figure's place is zero, so the position set during a drag equals the mouse's
    // displacement over the ground.
    TVector3 GetPosicionFigura() const override { return {}; }
    void SetPosicion(const TVector3& pos) override { m_vPos = pos; }
    // Counted to tell a fleet sent back to its place from one that sailed.
    void RestaurarPosicion() override { ++m_uVueltas; }
    uint32_t m_uDueno;
    bool m_bLuz = false;
    uint32_t m_uEscalas = 0, m_uVueltas = 0;
    TVector3 m_vPos{};
};

/// The trade service over a small fake world: the player's trade fleet may sail to one port; the routes it
/// opens are recorded.
class CArrastreComercio final : public svcGestorComercial
{
public:
    // Returns a modifiable fleet from a const method, which is why both fleets are mutable.
    CFlotaComercial* GetFlotaComercial(uint32_t uID) const override
    {
        return uID == kFlotaComercial ? &m_Flota : uID == kFlotaComercialAjena ? &m_Ajena : nullptr;
    }
    // Gives port indices and must agree with EsDestinoFlota below: both admit the player's own
    // fleet with port index 4 and nothing else.
    void GetDestinosFlota(uint32_t uIDJugador, uint32_t uID, std::vector<uint32_t>& out) const override
    {
        if (uIDJugador == kJugador && uID == kFlotaComercial)
            out.push_back(kIdxPuerto);
    }
    bool EsDestinoFlota(uint32_t uIDJugador, uint32_t uID, uint32_t uIdx) const override
    {
        return uIDJugador == kJugador && uID == kFlotaComercial && uIdx == kIdxPuerto;
    }
    // Accepts every route and records who opened it, with which fleet and to which port index.
    bool GenerarRutaMaritima(uint32_t uIDJugador, uint32_t uID, uint32_t uIdx) override
    {
        m_Rutas.push_back({uIDJugador, uID, uIdx});
        return true;
    }
    mutable CFlotaComercialFalsa m_Flota{kJugador};
    mutable CFlotaComercialFalsa m_Ajena{9};
    std::vector<std::array<uint32_t, 3>> m_Rutas;
};

/// Three provinces in a row; from the army's province only its neighbour is reached.
class CArrastreMapa final : public svcMapaGestion
{
public:
    using svcMapaGestion::GetEdificio;
    // Finds one of five fixed buildings by identifier and gives null for the rest. The port is the
    // same object that GetEdificioPuertoPorIdx finds by index, so a light set through either way
    // shows on it.
    const CEdificio* GetEdificio(uint32_t uIDEdificio) const override
    {
        if (uIDEdificio == kCuartelConSitio)
            return &m_CuartelConSitio;
        if (uIDEdificio == kPuerto)
            return &m_Puerto;
        if (uIDEdificio == kCuartelAjeno)
            return &m_CuartelAjeno;
        if (uIDEdificio == kPuertoMilitar)
            return &m_PuertoMilitar;
        return uIDEdificio == kCuartel ? &m_Cuartel : nullptr;
    }
    const CEdificio* GetEdificioPuertoPorIdx(uint32_t uIdx) const override
    {
        return uIdx == kIdxPuerto ? &m_Puerto : nullptr;
    }
    CCuartelFalso m_Cuartel;
    CCuartelFalso m_CuartelAjeno{9};
    CCuartelFalso m_PuertoMilitar; ///< stands for a military port: the screen asks only owner and province
    CCuartelConSitio m_CuartelConSitio;
    mutable CPuertoComercialFalso m_Puerto;
    // Type 0 is an army here; the three armies share one province wherever their boxes stand on
    // the screen.
    uint32_t GetIDProvinciaAgrupacion(uint32_t uTipo, uint32_t uID) const override
    {
        return uTipo == 0 && (uID == kEjercito || uID == kEjercitoAjeno || uID == kEjercitoJunto) ? kOrigen
                                                                                                  : 0;
    }
    // Keeps the mask for the test to read and answers for one start at depth 1. The province
    // started from is in the set too, so it counts as a destination like its neighbour.
    void GetProvinciasAlcanzables(uint32_t uIDProvincia, uint32_t uMascara, uint32_t uProfundidad,
                                  CKeyedPoolList& provincias) const override
    {
        m_uMascara = uMascara;
        if (uIDProvincia == kOrigen && uProfundidad == 1)
            for (const uint32_t u : {kOrigen, kVecina})
                provincias.Insert(u);
    }
    // The wider set behind the cheat case: it adds the far province to the two in reach.
    void GetProvinciasDeTipo(uint32_t uTipo, CKeyedPoolList& provincias) const override
    {
        if (uTipo == 0)
            for (const uint32_t u : {kOrigen, kVecina, kLejana})
                provincias.Insert(u);
    }
    void SetEstadoResaltadoProvincia(uint32_t uIDProvincia, uint32_t uEstado) override
    {
        // States are kept even when they return to 0, so after a drag the entries are still there
        // with 0, and an empty map means that nothing was lit since the start.
        m_Estados[uIDProvincia] = uEstado;
    }
    uint32_t GetEstadoResaltadoProvincia(uint32_t uIDProvincia) const override
    {
        // Looked up without operator[], so that asking adds no entry to the record the tests
        // compare.
        const auto it = m_Estados.find(uIDProvincia);
        return it != m_Estados.end() ? it->second : 0;
    }
    std::map<uint32_t, uint32_t> m_Estados;
    mutable uint32_t m_uMascara = 0;
};

/// Army 7 of the player with two battalions, army 8 of another player.
class CArrastreMilitar final : public svcGestorMilitar
{
public:
    // The owner of an army by its number; 0 stands for no owner, also for types other than 0.
    uint32_t GetAgrupacionVirtual(uint32_t uTipo, uint32_t uID) const override
    {
        if (uTipo != 0)
            return 0;
        return uID == kEjercito || uID == kEjercitoJunto ? kJugador : uID == kEjercitoAjeno ? 9 : 0;
    }
    using svcGestorMilitar::GetAgrupacion;
    const CAgrupacionMilitar* GetAgrupacion(uint32_t uTipo, uint32_t uID) const override
    {
        // Armies 6 and 8 have an owner but no live object, so null comes back for them.
        return uTipo == 0 && uID == kEjercito ? &m_Ejercito : nullptr;
    }
    CEjercito m_Ejercito; ///< the live army 7, without a figure
    uint32_t GetNumEfectivos(uint32_t uTipo, uint32_t uID) const override
    {
        // Two battalions; the drag of this army asks for the provinces in reach with mask 31.
        return uTipo == 0 && uID == kEjercito ? 2 : 0;
    }
    uint32_t GetIDProvinciaEfectivo(uint32_t uID, uint32_t uTipo) const override
    {
        return uID == kBatallon && uTipo == 0 ? kOrigen : 0;
    }
    // The two provinces lit when the battalion is dragged out; the far one is left out, so that a
    // drop there finds no taker.
    void GetProvinciasSeparacionBatallon(uint32_t uID, CKeyedPoolList& provincias) const override
    {
        if (uID == kBatallon)
            for (const uint32_t u : {kOrigen, kVecina})
                provincias.Insert(u);
    }
};

/// The player holds the neighbouring province.
class CArrastreJugador final : public CJugador
{
public:
    bool HasProvincia(uint32_t uIDProvincia) const override { return uIDProvincia == kVecina; }
};

class CArrastreJugadores final : public svcGestorJugadores
{
public:
    const CJugador* GetJugador(uint32_t uIDJugador) const override
    {
        return uIDJugador == kJugador ? &m_Jugador : nullptr;
    }
    CArrastreJugador m_Jugador;
};

class COyente final : public IUIOwner
{
public:
    // Copies the message, since the tests read its parameters after the screen's call has
    // returned.
    void OnUIMessage(sUIMsg& msg) override { m_Msgs.push_back(msg); }
    std::vector<sUIMsg> m_Msgs;
};

// A bare node of the process tree: the services are attached to it and the screen is created under
// it.
class CHolder final : public CProc
{
public:
    explicit CHolder(CProc* pParent) : CProc(pParent) {}
};

/// A tutorial that records its drag events, takes those of the kinds it filters and may limit the
/// destinations.
class CTutorialFalso final : public CUIGameGestMapa::ITutorialArrastre
{
public:
    bool EnCurso() const override { return true; }
    // Records the event before it answers, so a refused event is seen as well; true takes the
    // event away from the screen.
    bool Evento(const sMsg& evento) override
    {
        m_Eventos.push_back({static_cast<uint32_t>(evento.m_P1), static_cast<uint32_t>(evento.m_P2),
                             static_cast<uint32_t>(evento.m_P3)});
        return m_Filtrados.count(static_cast<uint32_t>(evento.m_P1)) != 0;
    }
    std::vector<uint32_t> ProvinciasPermitidas() const override { return m_Permitidas; }

    std::vector<std::array<uint32_t, 3>> m_Eventos;
    std::set<uint32_t> m_Filtrados;
    std::vector<uint32_t> m_Permitidas;
};

// Owns camera, picker, boxes and fakes for one test. A test builds its map, opens the screen with
// Abrir, sends mouse messages with Raton or Pulsar and reads what was forwarded with Enviados.
class UIGameGestMapaArrastreTest : public UIFixture
{
protected:
    void SetUp() override
    {
        UIFixture::SetUp();
        RegisterCampaignScreenCreators();
        // Changes the sound port in a copy of the current ports, leaving the others as UIFixture
        // set them.
        SUIPorts ports = GetUIPorts();
        ports.pSound = &m_Sound;
        SetUIPorts(ports);
        // The stage comes up before the camera's Init and goes down after its Shutdown.
        m_pStage = std::make_unique<CGameCameraStage>();
        ASSERT_TRUE(m_Camara.Init());
        auto data = m_Camara.GetGrxCamera()->GetData();
        // Height 800, tilted by 0.785 radians or 45 degrees, so that rays through the screen
        // points used meet the ground.
        data.pos = {0.0f, 800.0f, 0.0f};
        data.angle = {0.78539816f, 0.0f, 0.0f};
        m_Camara.GetGrxCamera()->SetState(data);
        ASSERT_TRUE(m_Picker.Init(16));
        m_pHolder = new CHolder(nullptr);
        // The services are put on the holder before Abrir, as the screen is created beneath it.
        m_pTree->AddServiceTo<svcEstadoJuego>(m_pHolder, &m_Estado);
        m_pTree->AddServiceTo<svcMapaGestion>(m_pHolder, &m_Mapa);
        m_pTree->AddServiceTo<svcGestorMilitar>(m_pHolder, &m_Militar);
        m_pTree->AddServiceTo<game::ICamera>(m_pHolder, &m_Camara);
        m_pTree->AddServiceTo<CRayPicker>(m_pHolder, &m_Picker);
        m_pTree->AddServiceTo<svcGestorComercial>(m_pHolder, &m_Comercio);
        m_pTree->AddServiceTo<svcGestorJugadores>(m_pHolder, &m_Jugadores);
        m_Comercio.SetMundo(&m_MundoComercio);
        // Mode 0 is the political-military map; the tests of the trade map switch to 1.
        m_Mapa.SetMapMode(0);
    }
    void TearDown() override
    {
        // The picker holds raw pointers to the boxes, so its records go before the boxes do.
        while (PickRecord* p = m_Picker.GetFirstNode())
            m_Picker.UnregisterPickableNode(p);
        m_Camara.Shutdown();
        m_pStage.reset();
        SUIPorts ports = GetUIPorts();
        // The sound recorder is a member of the fixture; the port must not keep its address once
        // the test is over.
        ports.pSound = nullptr;
        SetUIPorts(ports);
        UIFixture::TearDown();
    }
    TVector3 Suelo(int32_t x, int32_t y) const
    {
        const auto rayo = m_Camara.UnprojectScreen(static_cast<float>(x), static_cast<float>(y));
        // Solves origin.y + t * direction.y = 0. From height 800 with a direction whose y is -0.5,
        // t is 1600. The ray must point downwards, since a level one has no solution.
        const float t = -rayo.origin.y / rayo.direction.y;
        return rayo.origin + rayo.direction * t;
    }
    void Caja(const TVector3& vMin, const TVector3& vMax, uint32_t uTipo, uint32_t uID, uint32_t uID2 = 0)
    {
        m_Cajas.push_back(std::make_unique<CCajaPick>(vMin, vMax));
        ASSERT_NE(m_Picker.RegisterPickSource(m_Cajas.back().get(), m_Cajas.back().get(), uTipo, uID, uID2),
                  nullptr);
    }
    /// A box on the ground around the screen point, as a figure's or building's pick volume.
    void CajaEn(int32_t x, int32_t y, uint32_t uTipo, uint32_t uID, uint32_t uID2 = 0)
    {
        const TVector3 p = Suelo(x, y);
        // 120 by 120 on the ground and 20 high; its top stands above the province boxes, which end
        // at 0, so a ray from above meets it first.
        Caja({p.x - 60, 0, p.z - 60}, {p.x + 60, 20, p.z + 60}, uTipo, uID, uID2);
    }
    /// The provinces side by side across the screen's row, the armies on the first one.
    void Mapa()
    {
        const float fA = Suelo(kXEjercito, kYFila).x, fB = Suelo(kXVecina, kYFila).x,
                    fC = Suelo(kXLejana, kYFila).x;
        // The borders lie midway between the screen points, so each point falls well inside its
        // own province.
        const float fCorte1 = (fA + fB) * 0.5f, fCorte2 = (fB + fC) * 0.5f;
        // The sign follows the direction in which x grows across the screen, so the outer strips
        // reach 5000 away from the middle one either way.
        const float fLado = fB > fA ? 5000.0f : -5000.0f;
        const auto franja = [this](float f1, float f2, uint32_t uID)
        {
            // The smaller edge goes into the lower corner, whichever order the two edges come in.
            Caja({std::min(f1, f2), -1, -5000}, {std::max(f1, f2), 0, 5000},
                 CUIGameGestMapa::PICK_PROVINCIA_TIERRA, uID);
        };
        franja(fCorte1 - fLado, fCorte1, kOrigen);
        franja(fCorte1, fCorte2, kVecina);
        franja(fCorte2, fCorte2 + fLado, kLejana);
        for (const auto& [iX, iY, uID] :
             {std::tuple{kXEjercito, kYFila, kEjercito}, {kXAjeno, kYAjeno, kEjercitoAjeno}})
            CajaEn(iX, iY, CUIGameGestMapa::PICK_EJERCITO, uID);
    }
    // Opens the screen with a map zone, an escape button, a panel and a tooltip text, then names
    // the player and starts the turn; extra is spliced in as further controls. Null means that the
    // factory did not give the screen.
    CUIGameGestMapa* Abrir(const std::string& extra = "")
    {
        auto* pPantalla =
            dynamic_cast<CUIGameGestMapa*>(CObjectFactory::Create(CUIGameGestMapa::kFactoryKey, m_pHolder));
        if (pPantalla == nullptr)
            return nullptr;
        EXPECT_TRUE(pPantalla->Open(StrHandle(CUIGameGestMapa::kNombreInterfaz), &m_Oyente, 1, ParseSbText(R"(
            .CONTROLES [
                [ .TIPO "UIC_ZONASENSIBLE" .ID 'ZMAP' .PARAMS [ .RECT [ 0 0 1023 700 ] ] ]
                [ .TIPO "UIC_BOTONTEXTO" .ID 'BESC' .PARAMS [ .TEXT "Esc" ] ]
                [ .TIPO "UIC_BOTONTEXTO" .ID 'BBNO' .PARAMS [ .TEXT "Panel" ] ]
                [ .TIPO "UIC_TEXT" .ID 'GTTP' .PARAMS [ .TEXT " " ] ] )" + extra + R"( ]
            .UI_DATA [ ])")));
        pPantalla->SetJugador(kJugador);
        pPantalla->IniciarTurno();
        return pPantalla;
    }
    /// As the map zone sends them: a drag's message carries the press point first, the point reached next.
    static void Raton(CUIGameGestMapa* pPantalla, uint32_t uMsg, int32_t x, int32_t y)
    {
        // Static so that the press point lasts from the click to the drags that follow; a drag
        // sent without a click first would carry an older press.
        static int32_t s_iXPulsado = 0;
        static int32_t s_iYPulsado = 0;
        if (uMsg == MSG_MOUSE_L_CLICK)
        {
            s_iXPulsado = x;
            s_iYPulsado = y;
        }
        sUIMsg msg;
        msg.uMsg = uMsg;
        msg.uSender = FourCC("ZMAP");
        const bool bArrastre = uMsg == MSG_MOUSE_L_DRAG;
        // The same two slots hold the press point in a drag and the current point in the other
        // messages.
        msg.Param(1) = static_cast<uint32_t>(bArrastre ? s_iXPulsado : x);
        msg.Param(2) = static_cast<uint32_t>(bArrastre ? s_iYPulsado : y);
        if (bArrastre)
        {
            msg.Param(3) = static_cast<uint32_t>(x);
            msg.Param(4) = static_cast<uint32_t>(y);
        }
        pPantalla->OnUIMessage(msg);
    }
    /// Hover and press on the point.
    static void Pulsar(CUIGameGestMapa* pPantalla, int32_t x, int32_t y)
    {
        // The move comes first because the press acts on the object already hovered.
        Raton(pPantalla, MSG_MOUSE_MOVE, x, y);
        Raton(pPantalla, MSG_MOUSE_L_CLICK, x, y);
    }
    std::vector<std::string> Enviados() const
    {
        std::vector<std::string> out;
        // Sender and message number as text, such as "ZMAP 7" for a drag over the map zone and
        // "PCEC 6" for a move command.
        for (const sUIMsg& msg : m_Oyente.m_Msgs)
            out.push_back(FourCCToString(msg.uSender) + " " + std::to_string(msg.uMsg));
        return out;
    }

    std::unique_ptr<CGameCameraStage> m_pStage;
    game::ICamera m_Camara;
    CRayPicker m_Picker;
    std::vector<std::unique_ptr<CCajaPick>> m_Cajas;
    CRecordingSound m_Sound{[this] { return m_iNow; }};
    CArrastreEstado m_Estado;
    CArrastreMapa m_Mapa;
    CArrastreMilitar m_Militar;
    CFakeMundoComercio m_MundoComercio;
    CArrastreComercio m_Comercio;
    CArrastreJugadores m_Jugadores;
    COyente m_Oyente;
    CHolder* m_pHolder = nullptr;
};

TEST_F(UIGameGestMapaArrastreTest, HoldingOnAnOwnArmyDragsItOntoTheNeighbourAndTheMoveReachesTheController)
{
    Mapa();
    CUIGameGestMapa* pPantalla = Abrir();
    ASSERT_NE(pPantalla, nullptr);
    Pulsar(pPantalla, kXEjercito, kYFila);
    ASSERT_EQ(pPantalla->GetInfoMouseClick().uIDAgrupClick, kEjercito);
    // At ten steps a second a step is 100 ms; 350 / 100 is cut to 3, so the third Update starts
    // the drag.
    EXPECT_EQ(pPantalla->GetInfoMouseClick().uDragModeCounter, 3u) << "350 ms at 10 logic steps a second";
    pPantalla->Update();
    pPantalla->Update();
    // 2 is the type without a drag, 0 that of an army's drag.
    EXPECT_EQ(pPantalla->GetDragAgrup().tipo, 2u) << "not before the delay";
    // Emptied so that the pick-up sound can be compared as the single call.
    m_Sound.m_Calls.clear();
    pPantalla->Update();
    ASSERT_EQ(pPantalla->GetDragAgrup().tipo, 0u) << "the held button starts the drag";
    EXPECT_EQ(m_Mapa.m_uMascara, 31u) << "an army with battalions";
    // State 2 is the destination under the mouse, 1 a destination elsewhere and 0 a dark province.
    EXPECT_EQ(m_Mapa.m_Estados, (std::map<uint32_t, uint32_t>{{kOrigen, 2}, {kVecina, 1}}));
    EXPECT_EQ(m_Sound.m_Calls, (std::vector<std::string>{"play S_FXMOVIMIENTO_COGER_OFICIAL"}));
    ASSERT_NE(pPantalla->GetControl(FourCC("BBNO")), nullptr);
    EXPECT_TRUE(pPantalla->GetControl(FourCC("BBNO"))->IsSuspended()) << "the panels go away";

    m_Oyente.m_Msgs.clear();
    Raton(pPantalla, MSG_MOUSE_L_DRAG, kXVecina, kYFila);
    // Moving onto the neighbour swaps the two states and plays the highlight sound.
    EXPECT_EQ(m_Mapa.m_Estados, (std::map<uint32_t, uint32_t>{{kOrigen, 1}, {kVecina, 2}}));
    EXPECT_EQ(m_Sound.m_Calls.back(), "play S_FXSELECCION_RESALTE_ELEMENTO");
    Raton(pPantalla, MSG_MOUSE_L_RELEASE, kXVecina, kYFila);

    // The drag goes on as ZMAP 7, while the release is not forwarded itself: the move command from
    // PCEC takes its place.
    ASSERT_EQ(Enviados(), (std::vector<std::string>{"ZMAP 7", "PCEC 6"}));
    const sUIMsg& orden = m_Oyente.m_Msgs.back();
    EXPECT_EQ(orden.Param(1), kEjercito);
    EXPECT_EQ(orden.Param(2), kVecina);
    EXPECT_EQ(orden.Param(3), static_cast<uint32_t>(kXVecina));
    EXPECT_EQ(orden.Param(4), static_cast<uint32_t>(kYFila));
    float fX = 0.0f;
    const uint32_t uX = orden.Param(5);
    // The parameter holds the bits of a float; copying them avoids a numeric conversion of the
    // word.
    std::memcpy(&fX, &uX, sizeof(fX));
    EXPECT_NEAR(fX, Suelo(kXVecina, kYFila).x - Suelo(kXEjercito, kYFila).x, 1.0f)
        << "the model followed the mouse from where the drag started";
    EXPECT_EQ(m_Sound.m_Calls.back(), "play S_FXMOVIMIENTO_SOLTAR_OFICIAL");
    EXPECT_EQ(m_Mapa.m_Estados, (std::map<uint32_t, uint32_t>{{kOrigen, 0}, {kVecina, 0}}));
    EXPECT_EQ(pPantalla->GetDragAgrup().tipo, 2u);
    EXPECT_EQ(pPantalla->GetInfoMouseClick().uIDAgrupClick, 0u);
    EXPECT_FALSE(pPantalla->GetControl(FourCC("BBNO"))->IsSuspended()) << "and come back at the drop";
}

TEST_F(UIGameGestMapaArrastreTest, RefusedDropsAndForeignArmies)
{
    Mapa();
    CUIGameGestMapa* pPantalla = Abrir();
    ASSERT_NE(pPantalla, nullptr);

    // Beyond the reachable provinces: the refusal goes to the controller with the impossible-move sound.
    Pulsar(pPantalla, kXEjercito, kYFila);
    // No Update runs here, so the hold counter plays no part in this start.
    Raton(pPantalla, MSG_MOUSE_L_DRAG, kXLejana, kYFila);
    ASSERT_EQ(pPantalla->GetDragAgrup().tipo, 0u) << "moving the mouse starts the drag at once";
    m_Oyente.m_Msgs.clear();
    Raton(pPantalla, MSG_MOUSE_L_RELEASE, kXLejana, kYFila);
    // 119 is the refusal; with it go the army's number and its type 0.
    ASSERT_EQ(Enviados(), (std::vector<std::string>{"PCEC 119"}));
    EXPECT_EQ(m_Oyente.m_Msgs.back().Param(1), kEjercito);
    EXPECT_EQ(m_Oyente.m_Msgs.back().Param(2), 0u) << "an army";
    EXPECT_EQ(m_Sound.m_Calls.back(), "play S_FXUI_MOVIMIENTO_IMPOSIBLE");

    // With cheat bit 0x4 every land province of the map is a destination.
    m_Estado.m_dwCheats = 0x4;
    Pulsar(pPantalla, kXEjercito, kYFila);
    Raton(pPantalla, MSG_MOUSE_L_DRAG, kXLejana, kYFila);
    // The far province joins the set because the cheat takes the map's land provinces instead of
    // those in reach.
    EXPECT_EQ(pPantalla->GetDragAgrup().setProvAyacentes, (std::vector<uint32_t>{kOrigen, kVecina, kLejana}));
    m_Oyente.m_Msgs.clear();
    Raton(pPantalla, MSG_MOUSE_L_RELEASE, kXLejana, kYFila);
    ASSERT_EQ(Enviados(), (std::vector<std::string>{"PCEC 6"}));
    EXPECT_EQ(m_Oyente.m_Msgs.back().Param(2), kLejana);

    // The escape button ends a drag: nothing is dropped and the destinations go dark.
    m_Estado.m_dwCheats = 0;
    Pulsar(pPantalla, kXEjercito, kYFila);
    Raton(pPantalla, MSG_MOUSE_L_DRAG, kXVecina, kYFila);
    ASSERT_EQ(pPantalla->GetDragAgrup().tipo, 0u);
    m_Oyente.m_Msgs.clear();
    sUIMsg escape;
    escape.uMsg = MSG_GAME_BUTTON_RELEASE;
    escape.uSender = FourCC("BESC");
    pPantalla->OnUIMessage(escape);
    // The mouse button is still down when the drag ends, so its later release must give no
    // command: BESC 25 stays the single message.
    Raton(pPantalla, MSG_MOUSE_L_RELEASE, kXVecina, kYFila);
    EXPECT_EQ(Enviados(), (std::vector<std::string>{"BESC 25"}));
    EXPECT_EQ(pPantalla->GetDragAgrup().tipo, 2u);
    EXPECT_EQ(m_Mapa.m_Estados[kVecina], 0u);
    EXPECT_FALSE(pPantalla->GetControl(FourCC("BBNO"))->IsSuspended());

    // Another player's army that the player may not see: the press is ignored and nothing is dragged.
    m_Oyente.m_Msgs.clear();
    Pulsar(pPantalla, kXAjeno, kYAjeno);
    // The military fake names player 9 as the owner, so the press leaves no army to drag and the
    // mouse movement that follows has nothing to start.
    EXPECT_EQ(pPantalla->GetInfoMouseClick().uIDAgrupClick, 0u);
    Raton(pPantalla, MSG_MOUSE_L_DRAG, kXVecina, kYFila);
    EXPECT_EQ(pPantalla->GetDragAgrup().tipo, 2u);
    EXPECT_TRUE(m_Oyente.m_Msgs.empty());
}
TEST_F(UIGameGestMapaArrastreTest, ADraggedArmyHoversOverAnotherOfItsPlayerAndIsDroppedOnIt)
{
    Mapa();
    CajaEn(kXJunto, kYFila, CUIGameGestMapa::PICK_EJERCITO, kEjercitoJunto);
    CUIGameGestMapa* pPantalla = Abrir();
    ASSERT_NE(pPantalla, nullptr);
    Pulsar(pPantalla, kXEjercito, kYFila);
    // A drag message back onto the press point starts the drag with the army still over its own
    // province.
    Raton(pPantalla, MSG_MOUSE_L_DRAG, kXEjercito, kYFila);
    ASSERT_EQ(pPantalla->GetDragAgrup().tipo, 0u);
    EXPECT_FALSE(m_Militar.m_Ejercito.IsSobreDestino());
    Raton(pPantalla, MSG_MOUSE_L_DRAG, kXJunto, kYFila);
    // The object hovered during the drag is the other army, not the one carried.
    EXPECT_EQ(pPantalla->GetInfoInteract().uIDObj, kEjercitoJunto);
    EXPECT_TRUE(m_Militar.m_Ejercito.IsSobreDestino()) << "the dragged army is told it may be dropped here";
    Raton(pPantalla, MSG_MOUSE_L_DRAG, kXVecina, kYFila);
    EXPECT_FALSE(m_Militar.m_Ejercito.IsSobreDestino());

    // Dropped on it: the organisation window's command, with no province, for the dragged army.
    Raton(pPantalla, MSG_MOUSE_L_DRAG, kXJunto, kYFila);
    // The messages of the way there are cleared, leaving those of the drop.
    m_Oyente.m_Msgs.clear();
    Raton(pPantalla, MSG_MOUSE_L_RELEASE, kXJunto, kYFila);
    ASSERT_EQ(Enviados(), (std::vector<std::string>{"PCEC 6"}));
    EXPECT_EQ(m_Oyente.m_Msgs.back().Param(1), kEjercito);
    // The same command as a move, told apart by province 0: a drop on the neighbouring province
    // carries 200 here.
    EXPECT_EQ(m_Oyente.m_Msgs.back().Param(2), 0u);
    EXPECT_FALSE(m_Militar.m_Ejercito.IsSobreDestino());
}
TEST_F(UIGameGestMapaArrastreTest, TheDragFollowsTheCameraUnderTheStillMouse)
{
    Mapa();
    CUIGameGestMapa* pPantalla = Abrir();
    ASSERT_NE(pPantalla, nullptr);
    Pulsar(pPantalla, kXEjercito, kYFila);
    Raton(pPantalla, MSG_MOUSE_L_DRAG, kXEjercito, kYFila);
    ASSERT_EQ(pPantalla->GetDragAgrup().tipo, 0u);
    pPantalla->Update();
    ASSERT_EQ(pPantalla->GetDragAgrup().uIDProvSelect, kOrigen) << "a still camera changes nothing";

    // The camera slides so that the neighbour comes under the mouse.
    const float fPaso = Suelo(kXVecina, kYFila).x - Suelo(kXEjercito, kYFila).x;
    auto data = m_Camara.GetGrxCamera()->GetData();
    // fPaso is the ground distance between the two screen points; a camera moved by it along x
    // shows the neighbour's point where the army's was.
    data.pos.x += fPaso;
    m_Camara.GetGrxCamera()->SetState(data);
    m_Sound.m_Calls.clear();
    // No mouse message is sent: Update alone has to pick again from the last mouse position.
    pPantalla->Update();
    EXPECT_EQ(pPantalla->GetDragAgrup().uIDProvSelect, kVecina);
    EXPECT_EQ(m_Mapa.m_Estados, (std::map<uint32_t, uint32_t>{{kOrigen, 1}, {kVecina, 2}}));
    EXPECT_EQ(m_Sound.m_Calls, (std::vector<std::string>{"play S_FXSELECCION_RESALTE_ELEMENTO"}));
    // Suelo runs with the moved camera, so it gives the new ground point under the same screen
    // point.
    EXPECT_NEAR(pPantalla->GetDragAgrup().vecPos.x, Suelo(kXEjercito, kYFila).x, 1.0f)
        << "the model stands on the ground now under the mouse";

    // Without a drag the camera moves freely.
    Raton(pPantalla, MSG_MOUSE_L_RELEASE, kXEjercito, kYFila);
    // A second step of the same size; without a drag it must cause no highlight and no sound.
    data.pos.x += fPaso;
    m_Camara.GetGrxCamera()->SetState(data);
    m_Sound.m_Calls.clear();
    pPantalla->Update();
    EXPECT_TRUE(m_Sound.m_Calls.empty());
    EXPECT_EQ(pPantalla->GetDragAgrup().tipo, 2u);
}
TEST_F(UIGameGestMapaArrastreTest, ATutorialHearsTheDragLimitsItsDestinationsAndMayRefuseIt)
{
    Mapa();
    CUIGameGestMapa* pPantalla = Abrir();
    ASSERT_NE(pPantalla, nullptr);
    CTutorialFalso tutorial;
    // The screen is given the address of a local object, so the last line of the test detaches it
    // before it goes.
    pPantalla->SetTutorialArrastre(&tutorial);
    using E = std::array<uint32_t, 3>;

    // Its filter takes the press: nothing is pressed.
    tutorial.m_Filtrados = {CUIGameGestMapa::kEventoInicioArrastre};
    // Event 4 reports the start with the army and its pick kind; as the filter holds that event,
    // the press stops there.
    Pulsar(pPantalla, kXEjercito, kYFila);
    EXPECT_EQ(tutorial.m_Eventos, (std::vector<E>{{4, kEjercito, CUIGameGestMapa::PICK_EJERCITO}}));
    EXPECT_EQ(pPantalla->GetInfoMouseClick().uIDAgrupClick, 0u);

    // The far province is the one it allows; the drop there goes to the controller after the tutorial
    // heard it.
    tutorial.m_Filtrados.clear();
    tutorial.m_Eventos.clear();
    tutorial.m_Permitidas = {kLejana};
    Pulsar(pPantalla, kXEjercito, kYFila);
    Raton(pPantalla, MSG_MOUSE_L_DRAG, kXLejana, kYFila);
    // The far province is not in the army's reach, so the tutorial's list replaces the reachable
    // set and does not merely narrow it.
    EXPECT_EQ(pPantalla->GetDragAgrup().setProvAyacentes, (std::vector<uint32_t>{kLejana}));
    m_Oyente.m_Msgs.clear();
    Raton(pPantalla, MSG_MOUSE_L_RELEASE, kXLejana, kYFila);
    // Start and drop reach the tutorial once each; the drop, event 5, names the province and its
    // kind.
    EXPECT_EQ(tutorial.m_Eventos, (std::vector<E>{{4, kEjercito, CUIGameGestMapa::PICK_EJERCITO},
                                                  {5, kLejana, CUIGameGestMapa::PICK_PROVINCIA_TIERRA}}));
    ASSERT_EQ(Enviados(), (std::vector<std::string>{"PCEC 6"}));
    EXPECT_EQ(m_Oyente.m_Msgs.back().Param(2), kLejana);

    // Its filter takes the drop: the refusal reaches the controller and the panels come back.
    tutorial.m_Filtrados = {CUIGameGestMapa::kEventoFinArrastre};
    tutorial.m_Permitidas.clear();
    Pulsar(pPantalla, kXEjercito, kYFila);
    Raton(pPantalla, MSG_MOUSE_L_DRAG, kXVecina, kYFila);
    EXPECT_EQ(pPantalla->GetDragAgrup().setProvAyacentes, (std::vector<uint32_t>{kOrigen, kVecina}))
        << "no limit: the reachable provinces";
    ASSERT_TRUE(pPantalla->GetControl(FourCC("BBNO"))->IsSuspended());
    m_Oyente.m_Msgs.clear();
    Raton(pPantalla, MSG_MOUSE_L_RELEASE, kXVecina, kYFila);
    ASSERT_EQ(Enviados(), (std::vector<std::string>{"PCEC 119"}));
    // Unlike the refusal of an unreachable province, this one carries army 0 and type 2, the
    // values of no drag.
    EXPECT_EQ(m_Oyente.m_Msgs.back().Param(1), 0u);
    EXPECT_EQ(m_Oyente.m_Msgs.back().Param(2), 2u);
    EXPECT_EQ(pPantalla->GetDragAgrup().tipo, 2u);
    EXPECT_FALSE(pPantalla->GetControl(FourCC("BBNO"))->IsSuspended());
    pPantalla->SetTutorialArrastre(nullptr);
}
TEST_F(UIGameGestMapaArrastreTest, TheCommercialModeForwardsTheMouseAndDragsNoArmy)
{
    Mapa();
    CUIGameGestMapa* pPantalla = Abrir();
    ASSERT_NE(pPantalla, nullptr);
    // The mode is switched with the screen already open and must take effect for the next mouse
    // message.
    m_Mapa.SetMapMode(1);
    m_Oyente.m_Msgs.clear();
    Pulsar(pPantalla, kXEjercito, kYFila);
    // 13 is the kind for nothing hovered.
    EXPECT_EQ(pPantalla->GetInfoInteract().objType, 13) << "armies are not hovered on the trade map";
    Raton(pPantalla, MSG_MOUSE_L_DRAG, kXVecina, kYFila);
    Raton(pPantalla, MSG_MOUSE_L_RELEASE, kXVecina, kYFila);
    EXPECT_EQ(pPantalla->GetDragAgrup().tipo, 2u);
    // In order: move 1, press 4, drag 7 and release 6.
    EXPECT_EQ(Enviados(), (std::vector<std::string>{"ZMAP 1", "ZMAP 4", "ZMAP 7", "ZMAP 6"}))
        << "every mouse message reaches the controller";
    EXPECT_EQ(m_Mapa.m_Estados, (std::map<uint32_t, uint32_t>{})) << "no destination was lit";
}
TEST_F(UIGameGestMapaArrastreTest, TheHoveredBuildingNamesItselfInTheTooltipUntilTheMouseLeavesIt)
{
    Mapa();
    // Placed on the upper row in the neighbour's column, clear of the armies' boxes.
    CajaEn(kXVecina, kYAjeno, CUIGameGestMapa::PICK_EDIFICIO_MILITAR, kCuartel);
    CUIGameGestMapa* pPantalla = Abrir();
    ASSERT_NE(pPantalla, nullptr);
    auto* pTooltip = dynamic_cast<CUIC_Text*>(pPantalla->GetControl(FourCC("GTTP")));
    ASSERT_NE(pTooltip, nullptr);
    // Put out by hand, so that a tooltip found active afterwards was shown by the hover.
    pTooltip->SetActive(false);

    Raton(pPantalla, MSG_MOUSE_MOVE, kXVecina, kYAjeno);
    EXPECT_EQ(pPantalla->GetInfoInteract().uIDObj, kCuartel);
    EXPECT_TRUE(pTooltip->IsActive());
    EXPECT_STREQ(pTooltip->GetTextInfo().hText.Text(), "Barracks");
    Raton(pPantalla, MSG_MOUSE_MOVE, kXVecina + 2, kYAjeno);
    EXPECT_TRUE(pTooltip->IsActive()) << "still over it";

    // A bare province lies here and does not count as a hovered object, so the kind falls back to
    // 13.
    Raton(pPantalla, MSG_MOUSE_MOVE, kXLejana, kYAjeno);
    EXPECT_EQ(pPantalla->GetInfoInteract().objType, 13);
    EXPECT_FALSE(pTooltip->IsActive());
}

TEST_F(UIGameGestMapaArrastreTest, AClickOnAnOwnBarracksOrPortShowsItsGarrisonOrItsShips)
{
    struct SCaso
    {
        const char* pszCaso;
        uint32_t uTipo;
        uint32_t uID;
        int32_t iModo;
        int32_t iContexto; ///< the selection afterwards; 6 when it stays as it was
    };
    // Contexts 4 and 5 are the selections of a barracks and of a military port. The three rows
    // with 6 differ from the first in one condition each: the owner, the map mode or the kind of
    // building.
    const SCaso casos[] = {
        {"own barracks", CUIGameGestMapa::PICK_EDIFICIO_MILITAR, kCuartel, 0, 4},
        {"own military port", CUIGameGestMapa::PICK_EDIFICIO_PUERTO, kPuertoMilitar, 0, 5},
        {"another player's barracks", CUIGameGestMapa::PICK_EDIFICIO_MILITAR, kCuartelAjeno, 0, 6},
        {"own barracks on the trade map", CUIGameGestMapa::PICK_EDIFICIO_MILITAR, kCuartel, 1, 6},
        {"another kind of building", CUIGameGestMapa::PICK_EDIFICIO_OTRO, kCuartel, 0, 6},
    };
    // Builds map and screen anew for every row, since the building's box and the map mode differ
    // between them.
    for (const SCaso& caso : casos)
    {
        SCOPED_TRACE(caso.pszCaso);
        Mapa();
        CajaEn(kXVecina, kYAjeno, caso.uTipo, caso.uID);
        m_Mapa.SetMapMode(caso.iModo);
        CUIGameGestMapa* pPantalla = Abrir();
        ASSERT_NE(pPantalla, nullptr);
        m_Sound.m_Calls.clear();

        Pulsar(pPantalla, kXVecina, kYAjeno);
        Raton(pPantalla, MSG_MOUSE_L_RELEASE, kXVecina, kYAjeno);
        EXPECT_EQ(pPantalla->GetContexto(), caso.iContexto);
        // The search runs through the whole list, as other sounds may have been played besides
        // this one.
        const bool bSonido = std::find(m_Sound.m_Calls.begin(), m_Sound.m_Calls.end(),
                                       "play S_FXSELECCION_PROVINCIA") != m_Sound.m_Calls.end();
        EXPECT_EQ(bSonido, caso.iContexto != 6);

        // The screen goes first, then the records, then the boxes they point to; without this the
        // next row's Mapa would register the same map a second time.
        pPantalla->Kill();
        while (PickRecord* p = m_Picker.GetFirstNode())
            m_Picker.UnregisterPickableNode(p);
        m_Cajas.clear();
    }
}

TEST_F(UIGameGestMapaArrastreTest, AHoveredCapitalNamesItsDefinitionInTheTooltip)
{
    // Supplies definitions from the sample campaign; the capital is made from the first of them,
    // so the tooltip is compared with that definition's own name and not with a fixed text.
    CSampleCampaign sample;
    const svcDefCapitales& defs = sample.m_Defs.GetDefCapitales();
    const sDefCapital* pDef = defs.GetAt(0);
    ASSERT_NE(pDef, nullptr);
    CDatosMapaGestion::SServicios servicios;
    // The map data gets the capital definitions and no other service, which is enough for
    // CreateCapital.
    servicios.pDefCapitales = &defs;
    CDatosMapaGestion datos(servicios);
    const uint32_t uIDCapital = datos.CreateCapital(pDef->uIdxIDThis);
    ASSERT_NE(uIDCapital, 0u);
    m_Estado.m_pDatos = &datos;
    // The tree takes a modifiable pointer, though the definitions are const here.
    m_pTree->AddServiceTo<svcDefCapitales>(m_pHolder, const_cast<svcDefCapitales*>(&defs));
    Mapa();
    CajaEn(kXVecina, kYAjeno, CUIGameGestMapa::PICK_CAPITAL, uIDCapital);
    CUIGameGestMapa* pPantalla = Abrir();
    ASSERT_NE(pPantalla, nullptr);
    auto* pTooltip = dynamic_cast<CUIC_Text*>(pPantalla->GetControl(FourCC("GTTP")));
    ASSERT_NE(pTooltip, nullptr);

    Raton(pPantalla, MSG_MOUSE_MOVE, kXVecina, kYAjeno);
    EXPECT_EQ(pPantalla->GetInfoInteract().objType, static_cast<int32_t>(CUIGameGestMapa::PICK_CAPITAL));
    EXPECT_EQ(pPantalla->GetInfoInteract().uIDObj, uIDCapital);
    EXPECT_TRUE(pTooltip->IsActive());
    EXPECT_STREQ(pTooltip->GetTextInfo().hText.Text(), pDef->hName.Text());
    // The map data is local and dies with the test, while the state fake lives on in the fixture.
    m_Estado.m_pDatos = nullptr;
}

TEST_F(UIGameGestMapaArrastreTest,
       ARightReleaseOnAnOwnBuildingOpensItsKindsDialogUntilThatBuildingIsDestroyed)
{
    Mapa();
    CajaEn(kXVecina, kYAjeno, CUIGameGestMapa::PICK_EDIFICIO_MILITAR, kCuartel);
    CUIGameGestMapa* pPantalla = Abrir(R"([ .TIPO "UIC_DLGINFOEDIFICIO" .ID 'DLIE' .PARAMS [ .ACTIVO FALSE
        .FONDO [ .FILE "pic.png" .X 0 .Y 0 .SX 256 .SY 128 ] .IMG [ .FILE "x" .SX 32 .SY 32 ] .RUTA "Info/"
        .RESOURCE_ICON [ .FILE "pic.png" .SX 16 .SY 16 ] ] ])");
    ASSERT_NE(pPantalla, nullptr);
    auto* pDialogo = dynamic_cast<CUIC_DlgInfoObjGestion*>(pPantalla->GetControl(FourCC("DLIE")));
    ASSERT_NE(pDialogo, nullptr);
    // Closed explicitly, so that a dialog found open later was opened by a right click.
    pDialogo->SetActive(false);
    m_Oyente.m_Msgs.clear();

    Raton(pPantalla, MSG_MOUSE_R_RELEASE, kXLejana, kYAjeno); // bare province, no rules to select it
    EXPECT_FALSE(pDialogo->IsActive());
    Raton(pPantalla, MSG_MOUSE_R_RELEASE, kXVecina, kYAjeno);
    EXPECT_TRUE(pDialogo->IsActive());
    EXPECT_EQ(pDialogo->GetIDObj(), kIdxCuartel) << "the dialog shows the building's kind";
    EXPECT_EQ(pDialogo->GetIDJugador(), kJugador);
    const auto& sonidos = m_Sound.m_Calls;
    EXPECT_NE(std::find(sonidos.begin(), sonidos.end(), "play S_FXSELECCION_DESPLEGAR_INFORMACION"),
              sonidos.end());
    EXPECT_TRUE(m_Oyente.m_Msgs.empty()) << "the political-military map keeps its right clicks";

    // 12 is what the dialog holds as its object, but the building shown is 400; destruction is
    // matched by the building's identifier, so the dialog stays.
    pPantalla->OnEdificioDestruido(kIdxCuartel); // another building whose ID equals the kind's index
    EXPECT_TRUE(pDialogo->IsActive());
    pPantalla->OnEdificioDestruido(kCuartel);
    EXPECT_FALSE(pDialogo->IsActive());

    m_Mapa.SetMapMode(1);
    // The destruction was a report alone: the box is still registered, so the same building can be
    // opened again.
    Raton(pPantalla, MSG_MOUSE_R_RELEASE, kXVecina, kYAjeno);
    EXPECT_TRUE(pDialogo->IsActive()) << "every mode opens it";
    EXPECT_EQ(Enviados(), (std::vector<std::string>{"ZMAP 14"})) << "the trade map forwards the click too";
}
TEST_F(UIGameGestMapaArrastreTest, ABattalionDraggedOutOfTheContentsPanelReachesTheControllerWithWhatTakesIt)
{
    Mapa();
    CajaEn(kXVecina, kYAjeno, CUIGameGestMapa::PICK_EDIFICIO_MILITAR, kCuartelConSitio);
    CUIGameGestMapa* pPantalla = Abrir(R"([ .TIPO "UIC_DLGINFOEDIFICIO" .ID 'DLIE' .PARAMS [ .ACTIVO FALSE
        .FONDO [ .FILE "pic.png" .X 0 .Y 0 .SX 256 .SY 128 ] .IMG [ .FILE "x" .SX 32 .SY 32 ] .RUTA "Info/"
        .RESOURCE_ICON [ .FILE "pic.png" .SX 16 .SY 16 ] ] ])");
    ASSERT_NE(pPantalla, nullptr);
    // A message as the contents panel sends it: parameter 1 is the content type, 2 the army, 3 the
    // battalion, 10 and 11 the screen point. 75 begins a drag and 76 ends it.
    const auto contenido = [pPantalla](uint32_t uMsg, uint32_t uTipo, int32_t x, int32_t y)
    {
        sUIMsg msg;
        msg.uMsg = uMsg;
        msg.uSender = FourCC("DCPM");
        msg.Param(1) = uTipo;
        msg.Param(2) = kEjercito;
        msg.Param(3) = kBatallon;
        msg.Param(4) = 99; // no target yet: the screen decides
        msg.Param(8) = 66;
        msg.Param(10) = static_cast<uint32_t>(x);
        msg.Param(11) = static_cast<uint32_t>(y);
        pPantalla->OnUIMessage(msg);
    };
    // The screen adds the ground point under the mouse as floats stored bit for bit, x in
    // parameter 12 and z in 14.
    const auto punto = [this](int32_t x, int32_t y, const sUIMsg& msg)
    {
        const TVector3 v = Suelo(x, y);
        EXPECT_NEAR(std::bit_cast<float>(msg.Param(12)), v.x, 1.0f);
        EXPECT_NEAR(std::bit_cast<float>(msg.Param(14)), v.z, 1.0f);
    };

    // A battalion of an army: the provinces it may leave it in are lit, and the controller hears of it.
    contenido(75, 4, kXEjercito, kYFila);
    EXPECT_TRUE(pPantalla->GetDlgCPoliticoMilitar().bDragActive);
    // Both provinces have state 1 though the mouse is over one of them, unlike an army's drag,
    // where that one has 2.
    EXPECT_EQ(m_Mapa.m_Estados, (std::map<uint32_t, uint32_t>{{kOrigen, 1}, {kVecina, 1}}));
    ASSERT_EQ(Enviados(), (std::vector<std::string>{"DCPM 75"}));
    punto(kXEjercito, kYFila, m_Oyente.m_Msgs[0]);
    EXPECT_EQ(m_Sound.m_Calls.back(), "play S_FXUI_COGER_ARRASTAR_TROPA");

    // Dropped on a barracks that takes it: the barracks goes to the controller, the other targets cleared.
    m_Oyente.m_Msgs.clear();
    contenido(76, 4, kXVecina, kYAjeno);
    EXPECT_FALSE(pPantalla->GetDlgCPoliticoMilitar().bDragActive);
    EXPECT_EQ(m_Mapa.m_Estados, (std::map<uint32_t, uint32_t>{{kOrigen, 0}, {kVecina, 0}}));
    ASSERT_EQ(Enviados(), (std::vector<std::string>{"DCPM 76"}));
    const sUIMsg& fin = m_Oyente.m_Msgs[0];
    // The target barracks goes into parameter 5, and the 99 sent in parameter 4 comes out as 0.
    EXPECT_EQ(fin.Param(5), kCuartelConSitio);
    EXPECT_EQ(fin.Param(4), 0u);
    EXPECT_EQ(fin.Param(8), 66u) << "the icon dropped on is passed on";
    punto(kXVecina, kYAjeno, fin);
    EXPECT_EQ(m_Sound.m_Calls.back(), "play S_FXUI_SOLTAR_TROPA");

    // Over bare land nothing takes the battalion of an army, and a ship's drag outside its valid set
    // finds no place either: nothing is forwarded.
    m_Oyente.m_Msgs.clear();
    // Begins again, since the drop above ended the drag; its own message is cleared because the
    // check is about the end.
    contenido(75, 4, kXEjercito, kYFila);
    m_Oyente.m_Msgs.clear();
    contenido(76, 4, kXLejana, kYFila);
    contenido(75, 3, kXEjercito, kYFila);
    m_Oyente.m_Msgs.clear();
    contenido(76, 3, kXLejana, kYFila);
    EXPECT_TRUE(m_Oyente.m_Msgs.empty());
    contenido(75, 9, kXEjercito, kYFila);
    EXPECT_TRUE(m_Oyente.m_Msgs.empty()) << "no such content";

    // A right click on a building of the panel opens its kind's dialog; nothing is forwarded.
    auto* pDialogo = dynamic_cast<CUIC_DlgInfoObjGestion*>(pPantalla->GetControl(FourCC("DLIE")));
    ASSERT_NE(pDialogo, nullptr);
    pDialogo->SetActive(false);
    sUIMsg clic;
    clic.uMsg = 77;
    clic.uSender = FourCC("DCPM");
    clic.Param(1) = 1;
    // Here the panel already sends the definition's index, not the building's identifier.
    clic.Param(3) = kIdxCuartel;
    pPantalla->OnUIMessage(clic);
    EXPECT_TRUE(pDialogo->IsActive());
    EXPECT_EQ(pDialogo->GetIDObj(), kIdxCuartel);
    EXPECT_TRUE(m_Oyente.m_Msgs.empty());
}

/// The route tooltip of the commercial mode, with its rows for the levels.
constexpr const char* kTooltipsRuta =
    R"([ .TIPO "UIC_GESTORTOOLTIPDINAMICO" .ID 'GTDI' .PARAMS [ .X 700 .Y 500
    .FONDO [ .FILE "pic.png" .SX 240 .SY 60 ]
    .ESTILOS [ [ .ID 0 .TIMEOUT -1 .CONTROLES [ [ .TIPO "UIC_TEXT" .ID 'TT_0' .PARAMS [ .TEXT " " ] ] ] ]
        [ .ID 'LYRU' .TIMEOUT -1 .CONTROLES [ [ .TIPO "UIC_TEXT" .ID 'WTTI' .PARAMS [ .TEXT " " ] ]
            [ .TIPO "UIC_TEXT" .ID 'WTPA' .PARAMS [ .TEXT " " ] ] [ .TIPO "UIC_TEXT" .ID 'WTES' .PARAMS [ .TEXT " " ] ]
            [ .TIPO "UIC_TEXT" .ID 'WTO1' .PARAMS [ .TEXT " " ] ] [ .TIPO "UIC_TEXT" .ID 'WTN1' .PARAMS [ .TEXT "1" ] ]
            [ .TIPO "UIC_TEXT" .ID 'WTO2' .PARAMS [ .TEXT " " ] ] [ .TIPO "UIC_TEXT" .ID 'WTN2' .PARAMS [ .TEXT "2" ] ]
            [ .TIPO "UIC_TEXT" .ID 'WTO3' .PARAMS [ .TEXT " " ] ] [ .TIPO "UIC_TEXT" .ID 'WTN3' .PARAMS [ .TEXT "3" ] ]
            [ .TIPO "UIC_TEXT" .ID 'WTCO' .PARAMS [ .TEXT " " ] ] [ .TIPO "UIC_TEXT" .ID 'WTPF' .PARAMS [ .TEXT " " ] ] ] ] ] ] ])";

TEST_F(UIGameGestMapaArrastreTest, ARouteBetweenDiscoveredEndsShowsItsValuesByLevelItsStateAndItsTaxes)
{
    // Capital 1 of the player in the army's province, capital 2 of player 9 next door, capital 3 of player 9
    // far away and undiscovered; the player trades at capital 2, its routes at level 2.
    auto& m = m_MundoComercio;
    m.m_Jugadores = {kJugador, 9};
    m.Capital(1, kOrigen, 500, kJugador);
    m.Capital(2, kVecina, 600, 9);
    m.Capital(3, kLejana, 600, 9);
    m.Unir(RUTA_TERRESTRE, 1, 2);
    m.Unir(RUTA_TERRESTRE, 1, 3);
    m.m_CapitalInicial = {{kJugador, 1}, {9, 2}};
    // The player has a presence in both provinces of player 9; what sets the far one apart is
    // Conoce, which leaves it out.
    m.m_Presencia = {{kJugador, kVecina}, {kJugador, kLejana}};
    m.Conoce(kJugador, {kOrigen, kVecina});
    // Country 500 with 100 points and country 600 with 60 give the 160 of a route between capitals
    // 1 and 2.
    m.m_ValorPais = {{500, 100}, {600, 60}};
    m.m_uNivelRuta = 2;
    m.m_fValorPuntos = 1.0f;
    // Called for its effect, with the result unused; it has to come before the hover that shows
    // the values.
    m_Comercio.GetComercioInternacional(kJugador); // the countries' trade values of the turn
    Mapa();
    // Both route boxes share end 1 and differ in the second number, which is the other end.
    for (const auto& [iX, uB] : {std::pair{kXVecina, 2u}, {kXLejana, 3u}})
        CajaEn(iX, kYAjeno, CUIGameGestMapa::PICK_RUTA_TERRESTRE, 1, uB);
    CUIGameGestMapa* pPantalla = Abrir(kTooltipsRuta);
    ASSERT_NE(pPantalla, nullptr);
    auto* pGestor = dynamic_cast<CUIC_GestorToolTipDinamico*>(pPantalla->GetControl(FourCC("GTDI")));
    ASSERT_NE(pGestor, nullptr);
    // A control that is not found reads as "?", which matches no expected text; color gives 0 in
    // the same case.
    const auto texto = [pGestor](uint32_t uId)
    {
        const auto* p = dynamic_cast<const CUIC_Text*>(pGestor->GetControlEstilo(FourCC("LYRU"), uId));
        return p != nullptr ? std::string(p->GetTextInfo().hText.Text()) : std::string("?");
    };
    const auto color = [pGestor](uint32_t uId)
    {
        const auto* p = dynamic_cast<const CUIC_Text*>(pGestor->GetControlEstilo(FourCC("LYRU"), uId));
        return p != nullptr ? p->GetTextInfo().defaultColor : 0u;
    };
    m_Mapa.SetMapMode(1);

    Raton(pPantalla, MSG_MOUSE_MOVE, kXVecina, kYAjeno);
    ASSERT_EQ(pPantalla->GetInfoInteract().objType,
              static_cast<int32_t>(CUIGameGestMapa::PICK_RUTA_TERRESTRE));
    EXPECT_TRUE(pGestor->IsShown());
    EXPECT_EQ(pGestor->GetEstiloActual(), FourCC("LYRU"));
    EXPECT_EQ(texto(FourCC("WTTI")), "CAP_1 - CAP_2") << "ends without a name show their identifiers";
    // S = 160 trade points at 1 money each; the levels' factors 0.5, 0.75 and 1.
    EXPECT_EQ(texto(FourCC("WTO1")), "80");
    // 160 * 0.75 = 120 is the value of the level the route is at, and the tax further down is a
    // tenth of it.
    EXPECT_EQ(texto(FourCC("WTO2")), "120");
    EXPECT_EQ(texto(FourCC("WTO3")), "160");
    // Opaque white marks the current level and grey the others, for value and label alike.
    EXPECT_EQ(color(FourCC("WTO2")), 0xFFFFFFFFu) << "the active route's level";
    EXPECT_EQ(color(FourCC("WTN2")), 0xFFFFFFFFu);
    EXPECT_EQ(color(FourCC("WTO1")), 0xFF808080u);
    EXPECT_EQ(color(FourCC("WTN3")), 0xFF808080u);
    EXPECT_EQ(texto(FourCC("WTES")), "LTEXT_UI_ACTIVA_NIVEL 2");
    // Player 9 takes a tenth of the route's money at its end: the tax line shows it as a charge.
    EXPECT_EQ(texto(FourCC("WTCO")), "LTEXT_UI_RECAUDACION_IMPUESTOS : -12");
    // Contraband stays 0 because the route is active and not blocked by hostility.
    EXPECT_EQ(texto(FourCC("WTPF")), "LTEXT_UI_RECAUDACION_CONTRABANDO : 0");

    // A route to an undiscovered end shows nothing, and leaving the route hides the tooltip.
    Raton(pPantalla, MSG_MOUSE_MOVE, kXLejana, kYAjeno);
    // Such a route is not hovered at all: the kind is 13, as over empty ground, and style 0 is the
    // one without the route's rows.
    EXPECT_EQ(pPantalla->GetInfoInteract().objType, 13);
    EXPECT_EQ(pGestor->GetEstiloActual(), 0u);
    Raton(pPantalla, MSG_MOUSE_MOVE, kXVecina, kYAjeno);
    EXPECT_EQ(pGestor->GetEstiloActual(), FourCC("LYRU"));
    Raton(pPantalla, MSG_MOUSE_MOVE, kXLejana, kYFila);
    EXPECT_EQ(pGestor->GetEstiloActual(), 0u);
}

TEST_F(UIGameGestMapaArrastreTest, ATradeFleetDraggedOntoAPortItMaySailToOpensTheRouteElseItGoesBack)
{
    Mapa();
    // A third row, above the other two, for the fleets.
    constexpr int32_t kYMar = 150;
    const TVector3 vFlota = Suelo(kXAjeno, kYMar), vPuerto = Suelo(kXVecina, kYAjeno);
    CajaEn(kXAjeno, kYMar, CUIGameGestMapa::PICK_FLOTA, kFlotaComercial);
    CajaEn(kXVecina, kYAjeno, CUIGameGestMapa::PICK_EDIFICIO_4, kPuerto);
    CajaEn(kXLejana, kYMar, CUIGameGestMapa::PICK_FLOTA, kFlotaComercialAjena);
    CUIGameGestMapa* pPantalla = Abrir();
    ASSERT_NE(pPantalla, nullptr);
    // Trade fleets are dragged on the trade map, so the mode is set before the first mouse
    // message.
    m_Mapa.SetMapMode(1);
    // The fake hands out this same object, so what the screen does to the fleet through the
    // service is seen here directly.
    CFlotaComercialFalsa& flota = m_Comercio.m_Flota;

    // Hovered, the trade fleet lights; a port is no target before a drag.
    Raton(pPantalla, MSG_MOUSE_MOVE, kXVecina, kYAjeno);
    // The same port can be hovered once a fleet that may sail to it is being dragged.
    EXPECT_EQ(pPantalla->GetInfoInteract().objType, 13) << "a port outside a trade fleet's drag";
    Pulsar(pPantalla, kXAjeno, kYMar);
    EXPECT_TRUE(flota.m_bLuz);
    ASSERT_EQ(pPantalla->GetInfoMouseClick().uIDAgrupClick, kFlotaComercial);

    // Dragged, the ports it may sail to light and its model follows the mouse; over the port both light.
    m_Sound.m_Calls.clear();
    // The first drag message starts the drag on the spot, the second carries the fleet to the
    // port.
    Raton(pPantalla, MSG_MOUSE_L_DRAG, kXAjeno, kYMar);
    Raton(pPantalla, MSG_MOUSE_L_DRAG, kXVecina, kYAjeno);
    EXPECT_EQ(pPantalla->GetFlotaComercialDrag().uIDFlota, kFlotaComercial);
    // One restoring of the scale for two drag messages: it belongs to the start and not to each
    // move.
    EXPECT_EQ(flota.m_uEscalas, 1u);
    EXPECT_TRUE(m_Mapa.m_Puerto.m_bLuz);
    // The displacement from the press point, as the fake's figure stands at zero.
    EXPECT_NEAR(flota.m_vPos.x, vPuerto.x - vFlota.x, 1.0f);
    EXPECT_EQ(m_Sound.m_Calls.front(), "play S_FXMOVIMIENTO_COGER_BARCO");
    EXPECT_EQ(pPantalla->GetInfoInteract().uIDObj, kPuerto);
    EXPECT_TRUE(flota.m_bLuz) << "over a port it may sail to";
    EXPECT_TRUE(pPantalla->GetControl(FourCC("BBNO"))->IsSuspended());
    Raton(pPantalla, MSG_MOUSE_L_DRAG, kXLejana, kYFila);
    EXPECT_FALSE(flota.m_bLuz);
    EXPECT_TRUE(m_Mapa.m_Puerto.m_bLuz) << "the port stays lit as a destination";
    m_Oyente.m_Msgs.clear();
    Raton(pPantalla, MSG_MOUSE_L_DRAG, kXVecina, kYAjeno);
    Raton(pPantalla, MSG_MOUSE_L_RELEASE, kXVecina, kYAjeno);
    // The route is opened with port index 4, though the pick gave identifier 450.
    EXPECT_EQ(m_Comercio.m_Rutas,
              (std::vector<std::array<uint32_t, 3>>{{kJugador, kFlotaComercial, kIdxPuerto}}));
    EXPECT_EQ(m_Sound.m_Calls.back(), "play S_FXOTROS_RUTA_MARITIMA");
    EXPECT_FALSE(m_Mapa.m_Puerto.m_bLuz);
    // A fleet whose route was opened is not sent back to its place.
    EXPECT_EQ(flota.m_uVueltas, 0u);
    EXPECT_EQ(pPantalla->GetFlotaComercialDrag().uIDFlota, 0u);
    EXPECT_FALSE(pPantalla->GetControl(FourCC("BBNO"))->IsSuspended());
    // Drag and release are forwarded besides, and no PCEC command is sent: the route goes straight
    // to the trade service.
    EXPECT_EQ(Enviados(), (std::vector<std::string>{"ZMAP 7", "ZMAP 6"}));

    // Dropped on bare sea it goes back to its place; the escape button does the same mid-drag.
    Pulsar(pPantalla, kXAjeno, kYMar);
    Raton(pPantalla, MSG_MOUSE_L_DRAG, kXLejana, kYFila);
    Raton(pPantalla, MSG_MOUSE_L_RELEASE, kXLejana, kYFila);
    EXPECT_EQ(flota.m_uVueltas, 1u);
    // Still the one route of the first drop.
    EXPECT_EQ(m_Comercio.m_Rutas.size(), 1u);
    Pulsar(pPantalla, kXAjeno, kYMar);
    Raton(pPantalla, MSG_MOUSE_L_DRAG, kXVecina, kYAjeno);
    sUIMsg escape;
    escape.uMsg = MSG_GAME_BUTTON_RELEASE;
    escape.uSender = FourCC("BESC");
    pPantalla->OnUIMessage(escape);
    // The second return comes with the escape itself, before any release of the mouse.
    EXPECT_EQ(flota.m_uVueltas, 2u);
    EXPECT_FALSE(m_Mapa.m_Puerto.m_bLuz);
    EXPECT_EQ(pPantalla->GetFlotaComercialDrag().uIDFlota, 0u);

    // Another player's trade fleet is never pressed.
    Pulsar(pPantalla, kXLejana, kYMar);
    // Fleet 71 belongs to player 9, so the press leaves no group to drag.
    EXPECT_EQ(pPantalla->GetInfoMouseClick().uIDAgrupClick, 0u);
}
} // namespace arrastre_pantalla_test
