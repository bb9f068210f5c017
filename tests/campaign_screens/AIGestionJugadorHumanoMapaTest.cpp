// The human player's map controller over a recording map screen and world: the interfaces it creates, the
// turn's camera, welcome, first-research box and notices as boxes, the periodic window, pop-ups by kind, the
// diplomatic messages by kind, and the events of its screens: camera keys, drags, wheel, buttons, windows and
// answers to boxes.
#include "campaign_screens/controller/AIGestionJugadorHumanoMapa.h"
#include "FuenteFinJuegoTabla.h"
#include "app/services/DatosArranque.h"
#include "campaign/state/EstadoJuego.h"
#include "campaign/state/records/PlayerRecords.h"
#include "campaign/turn/driver/AIGestionControl.h"
#include "campaign/world/players/CampaignAIPresident.h"
#include "campaign_screens/CampaignScreens.h"
#include "campaign_screens/controller/EntornoHumanoMapa.h"
#include "campaign_screens/controller/MundoHumanoMapa.h"
#include "campaign_screens/end/UIC_VentanaFinJuegoGestion.h"
#include "core/files/ByteStream.h"
#include "core/files/FileSystem.h"
#include "core/runtime/FourCC.h"
#include "core/sb/SBNode.h"
#include "core/text/TextTables.h"
#include "render/RendererService.h"
#include "render/device/GrxDevice.h"
#include "support/BuildFolders.h"
#include "support/FakeDescTropaSource.h"
#include "support/GlUiScene.h"
#include "support/SampleCampaign.h"
#include "support/FourCCText.h"
#include "support/StringTableScope.h"
#include "support/TempDir.h"
#include "ui/framework/service/ControlInterfaces.h"
#include "ui/framework/service/UIMsg.h"
#include "ui/framework/service/UIStyles.h"

#include <gtest/gtest.h>

#include <bit>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/Safeguards.h"

namespace
{
using TCaja = CUIGameGestMapa::sMsgBoxStackInfo;

class CHumanoEntorno final : public IEntornoHumanoMapa
{
public:
    // Names in m_Faltan give 0 and are not stored, so the ids that follow leave no gap. With the
    // news window refused, the map screen is the eighth name stored and gets id 8. The id is the
    // list's size after the push, which is why the name must be added before the return.
    uint32_t CrearInterfaz(const char* pszNombre, IUIOwner*) override
    {
        const std::string s = pszNombre;
        if (m_Faltan.count(s) != 0)
            return 0;
        m_Creadas.push_back(s);
        return static_cast<uint32_t>(m_Creadas.size());
    }
    // Writes to the diary alone. m_Activa changes through SetInterfazActiva, so a test that reads
    // m_Activa does not see this call.
    void ActivarInterfaz(uint32_t u, bool bExclusiva) override { Anota("activar", u, bExclusiva); }
    // Kept twice: the diary holds the order of the calls, and the map holds the last state, which
    // most window tests read.
    void SetInterfazActiva(uint32_t u, bool b) override
    {
        Anota("activa", u, b);
        m_Activa[u] = b;
    }
    void SetInterfazEnMarcha(uint32_t u, bool b) override
    {
        Anota("marcha", u, b);
        m_EnMarcha[u] = b;
    }
    // The constant true gives the line the same shape as the other diary entries, for example
    // "destruir UI_MODELO_GESTION_MAPA 1".
    void DestruirInterfaz(uint32_t u) override { Anota("destruir", u, true); }
    // Keyed by interface and control together, since the same control code may exist in more than
    // one interface. A later call replaces the earlier state.
    void MostrarControl(uint32_t u, uint32_t c, bool b) override { m_Controles[{u, c}] = b; }
    void PrepararVentana(uint32_t u, uint32_t c, uint32_t j) override { m_Preparadas.push_back({u, c, j}); }
    // Each call adds a row to m_InfoEjercitos, but m_Preseleccion keeps just the last choice
    // handed over. A test that opens the window twice reads the second preselection.
    void MostrarInformacionEjercitos(uint32_t u, uint32_t j, uint32_t m, const SSeleccion& pre) override
    {
        m_InfoEjercitos.push_back({u, j, m});
        m_Preseleccion = pre;
    }
    // The interface id is ignored: the answer is whatever the test put in m_Elegidos.
    // GetSeleccionQuest answers from m_EnQuest in the same way, so the two choices can differ
    // within one test.
    SSeleccion GetSeleccionEjercitos(uint32_t) const override { return m_Elegidos; }
    SSeleccion GetSeleccionQuest(uint32_t) const override { return m_EnQuest; }
    // Stores the number of battalions and then of ships, not their ids. Three battalions and no
    // ship give "quest toma 3 0".
    void SetSeleccionQuest(uint32_t, const SSeleccion& s) override
    {
        m_Resultados.push_back("quest toma " + std::to_string(s.batallones.size()) + " " +
                               std::to_string(s.barcos.size()));
    }
    void QuestCobrada(uint32_t, uint32_t q) override { m_Resultados.push_back("cobrada " + std::to_string(q)); }
    void EntregarSeleccionDiplomacia(uint32_t, const SSeleccion& s) override
    {
        m_Resultados.push_back("oferta toma " + std::to_string(s.batallones.size()) + " " +
                               std::to_string(s.barcos.size()));
    }
    void SetInterfazMapa(uint32_t u) override { m_uMapa = u; }
    // A test sets this to false to check that pop-ups are dropped when the screen cannot take a
    // box.
    bool PuedeTomarMsgBox() const override { return m_bTomaCajas; }
    void PushMsgBox(const TCaja& info) override { m_Cajas.push_back(info); }
    // Nothing here closes a box, so once one is pushed this stays true until the test clears
    // m_Cajas.
    bool HayMsgBoxVisible() const override { return !m_Cajas.empty(); }
    void SetJugador(uint32_t u) override { m_uJugador = u; }
    void SetEnabled(bool b) override { m_bEnabled = b; }
    // The result tells the controller that the campaign has ended. With true, the controller is
    // expected to queue no notices that turn.
    bool IniciarTurno() override { return m_bFinCampana; }
    void FinTurno() override { ++m_iFinTurno; }
    void MostrarMensajeFPAR(const StrHandle& t, const StrHandle& x) override
    {
        m_FPAR = {t.Text(), x.Text()};
    }
    void Refrescar() override {}
    void RefrescarPaneles() override { ++m_iRefrescos; }
    void ActualizarBajoRaton() override { ++m_iBajoRaton; }
    // The world has a member of the same name. The controller sends a known view to the world and
    // 255 to the screen for an unknown button, so each side records its own. Both start at 99, a
    // value neither case writes.
    void SetMapMode(uint32_t u) override { m_uVista = u; }
    void PrepararMenu() override { ++m_iMenu; }
    void AlternarControles() override {}
    void OnBatallonLicenciado(uint32_t u, uint32_t) override
    {
        m_Resultados.push_back("licenciado " + std::to_string(u));
    }
    void OnBarcoLicenciado(uint32_t u) override
    {
        m_Resultados.push_back("barco licenciado " + std::to_string(u));
    }
    void OnBatallonCurado(uint32_t u) override { m_Resultados.push_back("curado " + std::to_string(u)); }
    void OnBarcoCurado(uint32_t u) override { m_Resultados.push_back("barco curado " + std::to_string(u)); }
    void OnProduccion(uint32_t u) override { m_Resultados.push_back("cola " + std::to_string(u)); }
    void OnEdificioDestruido(uint32_t u) override { m_Resultados.push_back("destruido " + std::to_string(u)); }
    void OnEfectivosIntercambiados(uint32_t a, uint32_t b, uint32_t c, uint32_t d) override
    {
        m_Resultados.push_back("intercambiados " + std::to_string(a) + " " + std::to_string(b) + " " +
                               std::to_string(c) + " " + std::to_string(d));
    }
    void OnEfectivoMovido(uint32_t a, uint32_t b, uint32_t c) override
    {
        m_Resultados.push_back("movido " + std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(c));
    }
    void AvisarEjercitoDesacuartelado(uint32_t u) override
    {
        m_Resultados.push_back("tutorial " + std::to_string(u));
    }
    void MostrarSecuenciaFinal(const std::vector<std::pair<std::string, std::string>>& v) override
    {
        m_Secuencia = v;
    }
    // Works as the real key state would: pressing adds the bit and releasing removes that bit
    // alone, so keys held together do not disturb each other. Bit 1 pressed and then released
    // brings m_uTeclas back to 0.
    void SetMoveKeyFlag(uint32_t b, bool on) override { m_uTeclas = on ? (m_uTeclas | b) : (m_uTeclas & ~b); }
    void SetRotateKeyFlag(uint32_t b, bool on) override { m_uGiros = on ? (m_uGiros | b) : (m_uGiros & ~b); }
    void SetMoveDirection(const TVector3& d) override { m_Direccion = d; }
    // Zooming in and out share one signed sum. Wheel notches of 3 and then -1 are expected to
    // leave 2.0, so a positive notch must come through ZoomOut.
    void ZoomIn(float f) override { m_fZoom -= f; }
    void ZoomOut(float f) override { m_fZoom += f; }
    TVector3 GetPosicionCamara() const override { return m_Camara; }
    // Destination and time are stored together by the comma expression. CentrarCamara uses another
    // member, so a test can tell a jump from a journey.
    void ViajarCamara(const TVector3& d, uint32_t t) override { m_Viaje = d, m_uTiempoViaje = t; }
    void CentrarCamara(const TVector3& d) override { m_Centro = d; }
    bool IsCamaraEnMovimiento() const override { return m_bMoviendo; }
    void SetLimitesCamara(const std::array<float, 6>& l) override { m_Limites = l; }
    void SetMovimientoPermitido(uint32_t b, bool on) override { m_Permitido.push_back({b, on}); }
    void PlaySound(const char* p) override { m_Sonidos.push_back(p); }

    // Turns the id back into the interface's name, so the expected lines do not depend on creation
    // order. An id of 0 or one past the list prints "?" instead of reading outside m_Creadas.
    void Anota(const char* pszQue, uint32_t u, bool b)
    {
        m_Diario.push_back(std::string(pszQue) + " " +
                           (u <= m_Creadas.size() && u != 0 ? m_Creadas[u - 1] : "?") + (b ? " 1" : " 0"));
    }
    // Reverse of CrearInterfaz: the index plus one, or 0 for a name that was not created. With a
    // repeated name the first one is returned.
    uint32_t Id(const std::string& s) const
    {
        for (size_t i = 0; i < m_Creadas.size(); ++i)
            if (m_Creadas[i] == s)
                return static_cast<uint32_t>(i + 1);
        return 0;
    }

    std::set<std::string> m_Faltan;
    std::vector<std::string> m_Creadas;
    std::vector<std::string> m_Diario;
    // Tests read these with operator[], which inserts false for an id not seen before. An expected
    // false therefore also holds for an interface whose state was not set.
    std::map<uint32_t, bool> m_Activa, m_EnMarcha;
    std::map<std::pair<uint32_t, uint32_t>, bool> m_Controles;
    std::vector<std::array<uint32_t, 3>> m_Preparadas; ///< interface, control, player
    std::vector<std::array<uint32_t, 3>> m_InfoEjercitos; ///< interface, player, mode
    uint32_t m_uMapa = 0, m_uJugador = 0, m_uVista = 99, m_uTeclas = 0, m_uGiros = 0, m_uTiempoViaje = 0;
    bool m_bTomaCajas = true, m_bEnabled = true, m_bFinCampana = false, m_bMoviendo = false;
    int m_iBajoRaton = 0;
    int m_iFinTurno = 0, m_iRefrescos = 0, m_iMenu = 0;
    // Boxes pile up across turns and events. Tests clear the list before a step when they want to
    // count just the boxes of that step.
    std::vector<TCaja> m_Cajas;
    std::pair<std::string, std::string> m_FPAR;
    std::vector<std::pair<std::string, std::string>> m_Secuencia;
    TVector3 m_Direccion{}, m_Camara{}, m_Viaje{}, m_Centro{};
    float m_fZoom = 0.0f;
    std::array<float, 6> m_Limites{};
    std::vector<std::pair<uint32_t, bool>> m_Permitido;
    std::vector<std::string> m_Sonidos;
    std::vector<std::string> m_Resultados;
    SSeleccion m_Preseleccion, m_Elegidos, m_EnQuest;
};

class CHumanoMundo final : public IMundoHumanoMapa
{
public:
    uint32_t GetTurnoActual() const override { return m_uTurno; }
    uint32_t GetCheats() const override { return 0; }
    uint32_t GetModoJuego() const override { return m_uModo; }
    uint32_t GetTurnosRestantes() const override { return m_uRestantes; }
    bool IsFirstInitDone() const override { return m_bFirstInitDone; }
    bool IsMsgBienvenidaOk() const override { return m_bBienvenida; }
    void SetMsgBienvenidaOk() override { m_bBienvenida = true; }
    void SetTecnologiaInicialPendiente() override { m_bTecInicial = true; }
    void ClearSaveInActTurn() override { m_bSave = false; }
    uint32_t GetFlagTutoriales() const override { return m_uTutorial; }
    // A queue, first in and first out, for player 3 alone. The notice is copied out before the
    // erase, which would destroy it. Returning false on an empty list is what lets a caller that
    // drains the queue stop.
    bool SacarNotificacion(uint32_t u, sNotificacion& out) override
    {
        if (u != kJugador || m_Avisos.empty())
            return false;
        out = m_Avisos.front();
        m_Avisos.erase(m_Avisos.begin());
        return true;
    }
    // Assignment binds tighter than the comma, so this copies the position into out and then
    // returns true. GetLimitesMapa does the same.
    bool GetPosicionCasa(uint32_t, TVector3& out) const override { return out = m_Casa, true; }
    bool GetLimitesMapa(std::array<float, 6>& out) const override { return out = {1, 2, 3, 4, 5, 6}, true; }
    // The same 500 must arrive at the screen as the travel time, which the camera test reads from
    // m_uTiempoViaje.
    uint32_t GetTiempoViajeCamara() const override { return 500; }
    // Zero means that the player has no partner, and the controller then leaves a protection
    // message to the player. A test sets 9 to route it to the partner's controller.
    uint32_t GetPrimerSocioProteccion(uint32_t) const override { return m_uSocio; }
    // A fixed one-letter text, so the box that the driver shows can be compared exactly: its
    // title, a space and "T".
    StrHandle ComponerNotificacionDiplomatica(uint32_t, const TMensajeDiplomatico&) override
    {
        return StrHandle("T");
    }
    bool TieneTecnologiasDisponibles(uint32_t) const override { return m_bTecnologias; }
    void SetMapMode(uint32_t u) override { m_uVista = u; }
    void ActualizarProvinciasTierra() override {}
    bool HaGanado(uint32_t) const override { return m_bGanado; }
    void OrdenTecnologia(uint32_t j, uint32_t t, bool b) override { m_Tecnologia = {j, t, b ? 1u : 0u}; }
    // Stores group and province, then returns a fixed 7. After this non-zero result the controller
    // is expected to show the war announcement, kind 161.
    uint32_t ConfirmarInvasion(uint32_t, uint32_t g, uint32_t p) override { return m_Invasion = {g, p}, 7; }
    void BorrarMovimientoAgrupacion(uint32_t g) override { m_uBorrado = g; }
    // Returns 8 when the meeting is accepted and 0 when one of the ids is 99. The controller
    // announces a war for the first result and shows nothing for the second.
    uint32_t LibrarEncuentroNaval(uint32_t j, uint32_t f, uint32_t e) override
    {
        return Orden("encuentro", {j, f, e}) ? 8 : 0;
    }
    // The same queue as SacarNotificacion, but without a check on the player: whoever asks gets
    // the first message.
    bool SacarMensajeDiplomatico(uint32_t, TMensajeDiplomatico& out) override
    {
        if (m_Mensajes.empty())
            return false;
        out = m_Mensajes.front();
        m_Mensajes.erase(m_Mensajes.begin());
        return true;
    }
    void VaciarMensajesRecibidos(uint32_t j) override { m_Ordenes.push_back("vaciar " + std::to_string(j)); }
    void AddMensajeRecibido(uint32_t j, const TMensajeDiplomatico& m) override
    {
        m_Ordenes.push_back("recibido " + std::to_string(j) + " " + std::to_string(m.tipo));
    }
    // The line ends with the number of buttons, not their texts. "aviso 3 8 2
    // NG_COMERCIAL_PROPUESTA_AJENA 3" reads as player 3, the other player 8, priority 2, the code
    // and three buttons.
    void AddNotificacion(uint32_t j, uint32_t o, int32_t p, const char* c, const std::vector<StrHandle>& b) override
    {
        m_Ordenes.push_back("aviso " + std::to_string(j) + " " + std::to_string(o) + " " + std::to_string(p) + " " +
                            c + " " + std::to_string(b.size()));
    }
    bool EsJugadorNoEliminado(uint32_t) const override { return true; }
    // Four cases chosen by id: 0 does not exist, 1 has the type bit 0x100000 and army 50, 2 is of
    // another type in army 50, and 3 is in no army. Dismissing 1 must dissolve army 50, while 2
    // and 3 are dismissed alone.
    bool GetBatallon(uint32_t u, uint32_t& tipo, uint32_t& ejercito) const override
    {
        if (u == 0)
            return false;
        tipo = u == 1 ? 0x100000 : 0x1;
        ejercito = u == 3 ? 0 : 50;
        return true;
    }
    void LicenciarBatallon(uint32_t u) override { m_Ordenes.push_back("licenciar " + std::to_string(u)); }
    void DisolverEjercito(uint32_t u) override { m_Ordenes.push_back("disolver " + std::to_string(u)); }
    // The order is recorded before the answer, so a refusal still leaves its line. Battalion 2 is
    // the one accepted, which lets the test see that the screen shows "curado 2" and nothing for
    // 3.
    bool ReforzarBatallon(uint32_t u) override
    {
        return m_Ordenes.push_back("reforzar " + std::to_string(u)), u == 2;
    }
    void LicenciarBarco(uint32_t u) override { m_Ordenes.push_back("licenciar barco " + std::to_string(u)); }
    // Refuses every repair, so "barco curado" must not appear among the screen's results.
    bool RepararBarco(uint32_t u) override
    {
        return m_Ordenes.push_back("reparar " + std::to_string(u)), false;
    }
    // The last argument is written just for a cancellation, as " en " and its value. The event {3,
    // 13, 6, 2} becomes "cancelar 2 3 13 6 en 2", while an order to produce ends after its fourth
    // number.
    void OrdenProduccion(uint32_t c, uint32_t j, uint32_t l, uint32_t d, bool b, uint32_t p) override
    {
        m_Ordenes.push_back((b ? "encargar " : "cancelar ") + std::to_string(c) + " " + std::to_string(j) +
                            " " + std::to_string(l) + " " + std::to_string(d) + (b ? "" : " en " + std::to_string(p)));
    }
    void DeclararGuerra(uint32_t j, uint32_t o) override
    {
        m_Ordenes.push_back("guerra " + std::to_string(j) + " " + std::to_string(o));
    }
    void SeleccionarHeredero(uint32_t j, uint32_t v) override
    {
        m_Ordenes.push_back("heredero " + std::to_string(j) + " " + std::to_string(v));
    }
    // The owner is the province number divided by 100 without remainder: 399 gives player 3, 450
    // gives 4, and anything below 100 gives 0, which the tests treat as nobody's land.
    uint32_t GetDuenoProvincia(uint32_t p) const override { return p / 100; }
    // This and the next relations look at the other player alone. Each one holds for a single
    // constant, so a province number is enough to pick exactly one relation.
    bool IsEnGuerra(uint32_t, uint32_t o) const override { return o == kGuerra; }
    bool TienePermisoPaso(uint32_t, uint32_t o) const override { return o == kPermiso; }
    bool IsProteccionMutua(uint32_t, uint32_t o) const override { return o == kSocio; }
    // Four turns since the armistice for player 7 and none for the others. A value above zero is
    // what turns the invasion warning 160 into 176.
    uint32_t GetTurnosArmisticioReciente(uint32_t, uint32_t o) const override { return o == kPaz ? 4 : 0; }
    // The offset keeps definition indices apart from player ids, so using one in place of the
    // other would show.
    uint32_t GetIdxDefJugador(uint32_t o) const override { return o + 1000; }
    // Province 1 refuses. Its owner comes out as 0, so no warning stops the move beforehand: the
    // order is recorded, fails, and leads to pop-up 170.
    bool MoverEjercito(uint32_t e, uint32_t p) override
    {
        m_Ordenes.push_back("mover " + std::to_string(e) + " " + std::to_string(p));
        return p != 1;
    }
    bool MoverFlota(uint32_t j, uint32_t f, uint32_t p) override
    {
        m_Ordenes.push_back("navegar " + std::to_string(j) + " " + std::to_string(f) + " " + std::to_string(p));
        return p != 1;
    }
    // The line puts the order's type before the player: type 113 with values 9 and 21 gives "orden
    // 113 3 9 21". A second value of 0 is refused, but is still recorded.
    bool AplicarOrdenMapa(uint32_t j, uint32_t o, uint32_t v1, uint32_t v2) override
    {
        m_Ordenes.push_back("orden " + std::to_string(o) + " " + std::to_string(j) + " " +
                            std::to_string(v1) + " " + std::to_string(v2));
        return v2 != 0;
    }
    bool AcuartelarEjercito(uint32_t j, uint32_t e, uint32_t c) override
    {
        m_Ordenes.push_back("acuartelar " + std::to_string(j) + " " + std::to_string(e) + " " +
                            std::to_string(c));
        return c != 0;
    }
    bool AmarrarFlota(uint32_t j, uint32_t f, uint32_t p) override
    {
        m_Ordenes.push_back("amarrar " + std::to_string(j) + " " + std::to_string(f) + " " +
                            std::to_string(p));
        return p != 0;
    }
    // Organisation orders answer true unless a group or unit named 99 is in them (a refusal).
    bool TransferirEfectivo(uint32_t j, uint32_t t, uint32_t g, uint32_t e) override
    {
        return Orden("transferir", {j, t, g, e});
    }
    bool MoverEfectivo(uint32_t j, uint32_t t, uint32_t o, uint32_t e, uint32_t d) override
    {
        return Orden("mover efectivo", {j, t, o, e, d});
    }
    bool IntercambiarEfectivos(uint32_t j, uint32_t t, uint32_t g1, uint32_t e1, uint32_t g2, uint32_t e2) override
    {
        return Orden("intercambiar", {j, t, g1, e1, g2, e2});
    }
    bool FusionarBatallones(uint32_t j, uint32_t b, uint32_t d) override { return Orden("fusionar", {j, b, d}); }
    bool GuardarEnEdificio(uint32_t j, uint32_t t, uint32_t e, uint32_t c) override
    {
        return Orden("guardar", {j, t, e, c});
    }
    // The drop point is kept apart because Orden takes whole numbers. The accepted answer, 77, is
    // the id of the new group, and the controller must pass it on for the tutorial when that group
    // is an army.
    uint32_t SacarDeEdificio(uint32_t j, uint32_t t, uint32_t c, uint32_t e, const TVector3& p) override
    {
        m_Punto = p;
        return Orden("sacar", {j, t, c, e}) ? 77 : 0;
    }
    bool DestruirEdificio(uint32_t j, uint32_t c, uint32_t a) override { return Orden("destruir", {j, c, a}); }
    // Battalions and ships are recorded by their counts: quest 8 with two battalions and one ship
    // gives "cobrar 3 8 2 1".
    bool CobrarQuest(uint32_t j, uint32_t q, const std::vector<uint32_t>& b, const std::vector<uint32_t>& s) override
    {
        return Orden("cobrar", {j, q, static_cast<uint32_t>(b.size()), static_cast<uint32_t>(s.size())});
    }
    // Builds the line from the name and every value, and returns false when any of them is 99. The
    // loop does not stop at the 99, so a refused order is still recorded whole: "mover efectivo 3
    // 0 20 11 99".
    bool Orden(const char* pszQue, const std::vector<uint32_t>& valores)
    {
        std::string s = pszQue;
        bool bAcepta = true;
        for (uint32_t v : valores)
        {
            s += " " + std::to_string(v);
            bAcepta = bAcepta && v != 99;
        }
        m_Ordenes.push_back(s);
        return bAcepta;
    }
    void CambiarNivel(uint32_t j, uint32_t i) override
    {
        m_Ordenes.push_back("nivel " + std::to_string(j) + " " + std::to_string(i));
    }
    StrHandle GetIDDefJugador(uint32_t) const override { return StrHandle("JUG_FRANCIA"); }
    StrHandle GetNombreJugador(uint32_t) const override { return StrHandle("France"); }

    // The player the fixture initialises the controller with. It must agree with
    // GetDuenoProvincia, under which provinces 300 to 399 are the player's own.
    static constexpr uint32_t kJugador = 3;
    /// Provinces are held by the player of their hundreds: 4 at war, 5 granting passage, 6 a partner, 7 at
    /// a recent peace, 8 at peace.
    static constexpr uint32_t kGuerra = 4, kPermiso = 5, kSocio = 6, kPaz = 7;
    // The defaults describe the first turn of a new campaign: turn 1, the welcome not yet shown
    // and technologies available. A test that wants no welcome sets m_bBienvenida, changes the
    // turn or turns on the tutorial flag.
    uint32_t m_uTurno = 1, m_uModo = 1, m_uRestantes = 486, m_uTutorial = 0, m_uSocio = 0, m_uVista = 99;
    uint32_t m_uBorrado = 0;
    bool m_bFirstInitDone = true, m_bBienvenida = false, m_bTecInicial = false, m_bSave = true;
    bool m_bTecnologias = true, m_bGanado = false;
    std::vector<sNotificacion> m_Avisos;
    TVector3 m_Casa{10.0f, 0.0f, 20.0f};
    std::vector<uint32_t> m_Tecnologia;
    std::pair<uint32_t, uint32_t> m_Invasion;
    std::vector<std::string> m_Ordenes;
    TVector3 m_Punto{};
    std::vector<TMensajeDiplomatico> m_Mensajes; ///< held by the diplomacy service for the player
};

/// The turn driver's control: records what the controller asks of it and hands out a partner's controller.
class CHumanoControl final : public IAIGestionControl
{
public:
    bool IsInicializado() const override { return true; }
    // Hands out one controller, for the id in m_uSocio. With the defaults, 0 and null, asking for
    // any player gives null. The pointer is not owned, so the test must keep the partner alive
    // while it is in use.
    CAIGestionJugadorBase* GetControlador(uint32_t u) override { return u == m_uSocio ? m_pSocio : nullptr; }
    const CAIGestionJugadorBase* GetControlador(uint32_t) const override { return nullptr; }
    void FinTurnoJugador() override { ++m_iFinTurno; }
    bool IsStartTurnOfJugPending() const override { return false; }
    uint32_t NotificarMensajeEmergente(uint32_t, uint32_t, uint32_t) override { return 0; }
    void AbrirMenuEsc() override { ++m_iMenu; }
    void SalirAlMenu() override { ++m_iSalir; }
    void ReanudarTurnos() override {}
    CEvaluadorConflictos* GetEvaluadorConflictos() override { return nullptr; }
    bool IsConIA() const override { return m_bConIA; }
    void CambiarPaisJugador(uint32_t, uint32_t) override {}
    ICampaignAIPresident* GetPresidente(uint32_t) override { return nullptr; }
    // Title and text are joined by a space into one string. These boxes go to the driver's own
    // list and not to the screen's m_Cajas, so the tests can tell which of the two asked the
    // player.
    void ResponderMensajeDiplomatico(const StrHandle& hTitulo, const StrHandle& hTexto) override
    {
        m_Cajas.push_back(std::string(hTitulo.Text()) + " " + hTexto.Text());
    }

    int m_iFinTurno = 0, m_iMenu = 0, m_iSalir = 0;
    bool m_bConIA = false;
    std::vector<std::string> m_Cajas;
    uint32_t m_uSocio = 0;
    CAIGestionJugadorBase* m_pSocio = nullptr;
};

/// A partner's controller that records the messages handed to it.
class CHumanoSocio final : public CAIGestionJugadorBase
{
public:
    // The base gets null for all three arguments; the calls made through it in these tests are the
    // overrides below, which use just its own lists.
    CHumanoSocio() : CAIGestionJugadorBase(nullptr, nullptr, nullptr) {}
    bool EsOrdenador() const override { return true; }
    // The 4 has no other source in these tests: when the controller returns it, the partner's
    // answer was passed through. When the player has to answer, 6 comes back instead.
    uint32_t RecibirMensajeDiplomatico(const TMensajeDiplomatico& m) override
    {
        return m_Recibidos.push_back(m), 4;
    }
    void EnviarAviso(uint32_t) override {}
    void OnRespuestaMensajeDiplomatico(uint32_t uRespuesta) override { m_Respuestas.push_back(uRespuesta); }
    // Fills the base class's president and takes ownership. A test that wants to look at the
    // president later must take a reference before moving the pointer in.
    void DarPresidente(std::unique_ptr<ICampaignAIPresident> pPresidente) { m_AIPresident = std::move(pPresidente); }
    std::vector<TMensajeDiplomatico> m_Recibidos;
    std::vector<uint32_t> m_Respuestas;
};

/// A president that has nothing to do; its presence lets the controller play with AI.
class CHumanoPresidente final : public ICampaignAIPresident
{
public:
    bool Init(uint32_t, const CSBNode&) override { return m_bInit = true; }
    void Release() override { m_bInit = false; }
    bool IsInitialised() const override { return m_bInit; }
    void BeginTurn() override {}
    bool StartTurnDecisions() override { return false; }
    bool HasTurnPending() const override { return false; }
    bool UpdateTurn() override { return false; }
    uint32_t EvaluarMensajeDiplomatico(const TMensajeDiplomatico&) override { return 0; }
    void SetAvisoPendiente(uint32_t) override {}
    void SetMinisterPause(uint32_t, bool) override {}
    bool IsMinisterPaused(uint32_t) const override { return false; }
    bool UpdateMinisterReport(uint32_t) override { return false; }
    // Counts the calls, so a test can check that an answer releases the sender's held actions
    // exactly once.
    void ReanudarAcciones() override { ++m_uReanudadas; }
    bool m_bInit = false;
    uint32_t m_uReanudadas = 0;
};

// Builds a screen event. The array reference accepts just a four-character code with its
// terminator, so a code held in a pointer goes through FourCCOf instead. Values fill the
// parameters from 1: {9, 0, 0, 0, 450} puts the province in parameter 5.
sUIMsg Evento(const char (&emisor)[5], uint32_t uMsg, std::vector<uint32_t> valores = {})
{
    sUIMsg msg;
    msg.uSender = FourCC(emisor);
    msg.uMsg = uMsg;
    for (size_t i = 0; i < valores.size(); ++i)
        msg.Param(static_cast<uint32_t>(i + 1)) = valores[i];
    return msg;
}

class HumanMapControllerTest : public ::testing::Test
{
protected:
    // The pop-up texts must be on the search path before a test calls Init, which fails without
    // them. Two entries are written, and the first Init test expects to find exactly two. Kinds
    // without an entry show "NULL_MESSAGE".
    void SetUp() override
    {
        m_Dir.Write(
            "Game/GameModes/Gestion/DefMsjEmergentes.sb",
            "[ .ID \"ME_AVISO_INVASION\" .TEXT \"T_INV\" ] [ .ID \"ME_DECLARACION_GUERRA\" .TEXT \"T_G\" ]");
        AddSearchPath(m_Dir.Path().string());
        Crear();
    }
    // The raw pointers are taken before the move because the controller then owns both objects.
    // They are valid while this controller lives: a test that replaces m_pHumano must take its own
    // references to the new ones.
    void Crear()
    {
        auto pMundo = std::make_unique<CHumanoMundo>();
        auto pEntorno = std::make_unique<CHumanoEntorno>();
        m_pMundo = pMundo.get();
        m_pEntorno = pEntorno.get();
        m_pHumano = std::make_unique<CAIGestionJugadorHumanoMapa>(nullptr, &m_Control, std::move(pMundo),
                                                                  std::move(pEntorno),
                                                                  CConvMensajesEmergentes::SServicios());
    }
    // Starts the controller for player 3 without AI. Tests that change what Init reads, such as
    // m_Faltan or m_bFirstInitDone, must do so before this call.
    bool Init() { return m_pHumano->Init(CHumanoMundo::kJugador, CSBNode(), false); }
    /// A turn started and stepped until its boxes are queued.
    void Turno()
    {
        // One Update is enough because the screen reports a still camera by default. With
        // m_bMoviendo set, the boxes would wait for a later step.
        m_pHumano->IniciarTurno();
        m_pHumano->Update();
    }
    // A notice with a message box type and priority that differ from its own kind, so a mix-up of
    // the three fields shows. Its icon and its single button text must both reach the box.
    static sNotificacion Aviso(int32_t tipo, int32_t prioridad, std::vector<uint32_t> params)
    {
        sNotificacion n;
        n.tipo = tipo;
        n.prioridad = prioridad;
        n.tipoMsgBox = 2;
        n.hText = StrHandle("aviso");
        n.params = std::move(params);
        n.hStrParams = {StrHandle("LTEXT_NG_NUEVA_INVESTIGACION")};
        n.iconParams.hFileName = StrHandle("icono.png");
        return n;
    }

    // Members are destroyed in reverse order: the controller goes first, then the control it
    // points to, the folder and last the string table. Moving m_pHumano above m_Control would
    // leave the controller with a dangling pointer while it is destroyed.
    SStringTableScope m_Strings;
    TempDir m_Dir;
    CHumanoControl m_Control;
    CHumanoMundo* m_pMundo = nullptr;
    CHumanoEntorno* m_pEntorno = nullptr;
    std::unique_ptr<CAIGestionJugadorHumanoMapa> m_pHumano;
};

TEST_F(HumanMapControllerTest, ABuiltControllerStartsEmptyAndTakesNoEventBeforeInit)
{
    const CAIGestionJugadorHumanoMapa& h = *m_pHumano;
    EXPECT_EQ(h.GetUIInfo().state, 0);
    EXPECT_EQ(h.GetUIInfo().uIdUIGame, 0u);
    EXPECT_FALSE(h.GetInfoCameraMDrag().bDragActive);
    EXPECT_EQ(h.GetInfoCameraMDrag().lastPos[0], 0);
    EXPECT_EQ(h.GetInfoState().stateMode, 0);
    EXPECT_EQ(h.GetInfoState().subStateMode, 0);
    EXPECT_TRUE(h.GetConvMsgEmergentes().GetMsjEmergentes().empty());
    EXPECT_EQ(h.GetEndTurnCameraPos().x, 0.0f);
    // Kind 0 is a real message kind, so -1 is the value that stands for no message held.
    EXPECT_EQ(h.GetMensajeDiplomatico().tipo, -1);
    EXPECT_FALSE(h.IsInitd());
    m_pHumano->Stop();
    // After Init the same button opens the menu and raises m_iMenu. Here the count must stay at 0,
    // because events are ignored until the controller is initialised.
    m_pHumano->OnEventoUI(Evento("BESC", 25));
    EXPECT_EQ(m_Control.m_iMenu, 0);
    EXPECT_TRUE(m_pEntorno->m_Diario.empty()) << "stopping what never started destroys nothing";
}

// Checks what Init leaves behind: which interfaces exist and in what order, their state, the
// camera's limits and the pop-up table. Stop must then undo it.
TEST_F(HumanMapControllerTest, InitCreatesTheInterfacesInTheirStatesAndPreparesTheMapAndCamera)
{
    // Both settings come before Init because Init reads them. One asks for a disabled screen and
    // the other makes the creation of the news window fail.
    m_pMundo->m_bFirstInitDone = false;
    m_pEntorno->m_Faltan = {"UI_MODELO_GESTION_VENTANA_NOTICIAS"};
    ASSERT_TRUE(Init());
    const std::vector<std::string> creadas = {
        "UI_MODELO_GESTION_ARBOL_TECNOLOGIAS",
        "UI_MODELO_GESTION_VENTANA_DIPLOMACIA",
        "UI_MODELO_GESTION_VENTANA_QUEST",
        "UI_MODELO_GESTION_VENTANA_ECONOMIA",
        "UI_MODELO_GESTION_VENTANA_INFORMACION_EJERCITOS",
        "UI_MODELO_GESTION_VENTANA_FIN_JUEGO_GESTION",
        "UI_MODELO_GESTION_VENTANA_FIN_JUEGO_GESTION_ENCICLOPEDIA",
        "UI_MODELO_GESTION_MAPA",
    };
    // The whole list is compared, so the creation order counts too. The map screen comes last,
    // after all the windows that open over it.
    EXPECT_EQ(m_pEntorno->m_Creadas, creadas);
    const CAIGestionJugadorHumanoMapa::sUIInfo& ui = m_pHumano->GetUIInfo();
    EXPECT_EQ(ui.uIdUINoticias, 0u) << "a window whose interface is missing is skipped";
    EXPECT_EQ(ui.uIdUIGame, m_pEntorno->Id("UI_MODELO_GESTION_MAPA"));
    EXPECT_EQ(m_pEntorno->m_uMapa, ui.uIdUIGame);
    // Not every hidden window is halted. The technology tree and diplomacy are stopped, while the
    // quest and end-of-game windows keep running although they are not active.
    for (const char* psz : {"UI_MODELO_GESTION_ARBOL_TECNOLOGIAS", "UI_MODELO_GESTION_VENTANA_DIPLOMACIA"})
        EXPECT_FALSE(m_pEntorno->m_EnMarcha[m_pEntorno->Id(psz)]) << psz;
    for (const char* psz : {"UI_MODELO_GESTION_VENTANA_QUEST", "UI_MODELO_GESTION_VENTANA_FIN_JUEGO_GESTION"})
        EXPECT_TRUE(m_pEntorno->m_EnMarcha[m_pEntorno->Id(psz)]) << psz;
    EXPECT_FALSE(m_pEntorno->m_Activa[m_pEntorno->Id("UI_MODELO_GESTION_VENTANA_QUEST")]);
    // Each window goes through three calls: activated as exclusive, then made inactive, then its
    // running state set. The diary shows the sequence, which the last-state maps cannot.
    const std::vector<std::string> primeras = {"activar UI_MODELO_GESTION_ARBOL_TECNOLOGIAS 1",
                                               "activa UI_MODELO_GESTION_ARBOL_TECNOLOGIAS 0",
                                               "marcha UI_MODELO_GESTION_ARBOL_TECNOLOGIAS 0"};
    EXPECT_EQ(std::vector<std::string>(m_pEntorno->m_Diario.begin(), m_pEntorno->m_Diario.begin() + 3),
              primeras);
    EXPECT_EQ(m_pEntorno->m_Diario.back(), "activar UI_MODELO_GESTION_MAPA 0")
        << "the map screen is not exclusive";
    EXPECT_EQ(m_pEntorno->m_uJugador, CHumanoMundo::kJugador);
    EXPECT_EQ(m_pEntorno->m_Limites, (std::array<float, 6>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(m_pEntorno->m_Permitido, (std::vector<std::pair<uint32_t, bool>>{{2u, false}}));
    // The member starts as true, so false here proves that the controller disabled the screen
    // itself.
    EXPECT_FALSE(m_pEntorno->m_bEnabled) << "a campaign whose first initialisation is not done";
    EXPECT_EQ(m_pHumano->GetConvMsgEmergentes().GetMsjEmergentes().size(), 2u);

    m_pHumano->Stop();
    // The map screen is destroyed last, as it was created last. The pop-up table is emptied as
    // well, so a later Init starts from nothing.
    EXPECT_EQ(m_pEntorno->m_Diario.back(), "destruir UI_MODELO_GESTION_MAPA 1");
    EXPECT_TRUE(m_pHumano->GetConvMsgEmergentes().GetMsjEmergentes().empty());
}

TEST_F(HumanMapControllerTest, InitFailsWithoutThePopUpTexts)
{
    // The folder stays on the search path and just the file goes. Init must notice this before it
    // creates any interface, so that a failed start leaves no screens behind.
    std::filesystem::remove(m_Dir.Path() / "Game/GameModes/Gestion/DefMsjEmergentes.sb");
    EXPECT_FALSE(Init());
    EXPECT_TRUE(m_pEntorno->m_Creadas.empty());
}

TEST_F(HumanMapControllerTest, DuringTheTurnTheMapLooksUnderTheStillMouseWhenTheCampaignPlaysWithoutAI)
{
    ASSERT_TRUE(Init());
    // The first step ends the wait for the camera and brings the sub-state to 0. The count is
    // taken after it, so what that step did does not affect the result.
    m_pHumano->IniciarTurno();
    m_pHumano->Update();
    ASSERT_EQ(m_pHumano->GetInfoState().subStateMode, 0);
    const int iAntes = m_pEntorno->m_iBajoRaton;
    m_pHumano->Update();
    EXPECT_EQ(m_pEntorno->m_iBajoRaton, iAntes + 1);
    // From here the count must stay the same: what lies under the mouse is looked up while the
    // camera is still, and a travelling camera suspends it.
    m_pEntorno->m_bMoviendo = true;
    m_pHumano->Update();
    EXPECT_EQ(m_pEntorno->m_iBajoRaton, iAntes + 1) << "not while the camera moves";
}

TEST_F(HumanMapControllerTest,
       TheFirstTurnQueuesTheWelcomeTheFirstResearchAndTheNoticesOnceTheCameraHasArrived)
{
    ASSERT_TRUE(Init());
    // One notice has six parameters and the other has one, to show both ends of the copy into a
    // box. The kind takes the first slot, so 11 to 15 fit and 16 is left out; the short notice
    // leaves its unused slots at 0.
    m_pMundo->m_Avisos = {Aviso(2, 5, {11, 12, 13, 14, 15, 16}), Aviso(0, 1, {21})};
    m_pEntorno->m_bMoviendo = true;
    m_pHumano->IniciarTurno();
    EXPECT_FALSE(m_pMundo->m_bSave);
    // Mode 1 is the player's turn and sub-mode 1 the wait for the camera. Update leaves the
    // sub-mode at 1, with no box queued, for as long as the camera moves.
    EXPECT_EQ(m_pHumano->GetInfoState().stateMode, 1);
    EXPECT_EQ(m_pHumano->GetInfoState().subStateMode, 1);
    m_pHumano->Update();
    EXPECT_TRUE(m_pEntorno->m_Cajas.empty()) << "the camera still travels";
    m_pEntorno->m_bMoviendo = false;
    m_pHumano->Update();
    EXPECT_EQ(m_pHumano->GetInfoState().subStateMode, 0);
    // Welcome, first research and the two notices, in that order. The checks below use the
    // indices, so a new box at the start of the turn would shift them all.
    ASSERT_EQ(m_pEntorno->m_Cajas.size(), 4u);
    const TCaja& bienvenida = m_pEntorno->m_Cajas[0];
    EXPECT_EQ(bienvenida.tipoNotificacion, 1);
    EXPECT_EQ(bienvenida.tipo, 1);
    EXPECT_STREQ(bienvenida.hTitulo.Text(), "LTEXT_UI_GESTIONMAPA_MB_BIEVENIDA_TITLE");
    const TCaja& tecnologia = m_pEntorno->m_Cajas[1];
    EXPECT_EQ(tecnologia.tipoNotificacion, 146);
    EXPECT_EQ(tecnologia.tipo, 0);
    ASSERT_EQ(tecnologia.botones.size(), 1u);
    EXPECT_STREQ(tecnologia.botones[0].Text(), "LTEXT_NG_NUEVA_INVESTIGACION");
    EXPECT_TRUE(m_pMundo->m_bBienvenida);
    EXPECT_TRUE(m_pMundo->m_bTecInicial);
    const TCaja& aviso = m_pEntorno->m_Cajas[2];
    EXPECT_EQ(aviso.prioridad, 5);
    EXPECT_EQ(aviso.tipo, 2);
    EXPECT_EQ(aviso.tipoNotificacion, 2);
    EXPECT_STREQ(aviso.hTitulo.Text(), "LTEXT_UI_GESTION_MBNOTIFICACION_TITLE");
    EXPECT_STREQ(aviso.hText.Text(), "aviso");
    EXPECT_STREQ(aviso.iconParams.hFileName.Text(), "icono.png") << "the notice's icon reaches the box";
    EXPECT_EQ(aviso.botones.size(), 1u);
    // The box's first parameter is the notice's kind, here 2, and the answer's handling depends on
    // it. The notice's own parameters start at the second.
    EXPECT_EQ((std::vector<uint32_t>{aviso.uParam1, aviso.uParam2, aviso.uParam3, aviso.uParam4,
                                     aviso.uParam5, aviso.uParam6}),
              (std::vector<uint32_t>{2, 11, 12, 13, 14, 15}));
    const TCaja& corto = m_pEntorno->m_Cajas[3];
    EXPECT_EQ((std::vector<uint32_t>{corto.uParam1, corto.uParam2, corto.uParam3}),
              (std::vector<uint32_t>{0, 21, 0}));
    EXPECT_TRUE(m_pMundo->m_Avisos.empty());

    // A campaign loaded in its first turn, the welcome already shown.
    m_pHumano->FinalizarTurno();
    // The recording screen keeps the earlier boxes, so they are removed before the second start.
    // It is still turn 1 but m_bBienvenida is now set, and neither the welcome nor the first
    // research may come back.
    m_pEntorno->m_Cajas.clear();
    Turno();
    EXPECT_TRUE(m_pEntorno->m_Cajas.empty());
}

TEST_F(HumanMapControllerTest, TheTutorialOrTheEndOfTheCampaignChangeWhatTheTurnQueues)
{
    ASSERT_TRUE(Init());
    // It is turn 1 and the welcome has not been shown, so the flag alone holds it back. The notice
    // must still be queued, and the welcome must not be marked as shown.
    m_pMundo->m_uTutorial = CAIGestionJugadorHumanoMapa::kTutorialGestion;
    m_pMundo->m_Avisos = {Aviso(2, 5, {})};
    Turno();
    ASSERT_EQ(m_pEntorno->m_Cajas.size(), 1u) << "the tutorial greets the player instead";
    EXPECT_EQ(m_pEntorno->m_Cajas[0].tipoNotificacion, 2);
    EXPECT_FALSE(m_pMundo->m_bBienvenida);

    m_pHumano->FinalizarTurno();
    m_pEntorno->m_Cajas.clear();
    // Turn 2 rules out the welcome, so an empty box list can be put down to the end of the
    // campaign and not to the first turn.
    m_pMundo->m_uTurno = 2;
    m_pMundo->m_Avisos = {Aviso(2, 5, {})};
    m_pEntorno->m_bFinCampana = true;
    Turno();
    EXPECT_TRUE(m_pEntorno->m_Cajas.empty()) << "the end of the campaign keeps the notices";
    // The notice has to remain in the world's queue. Taking it out without showing it would lose
    // it.
    EXPECT_EQ(m_pMundo->m_Avisos.size(), 1u);
}

TEST_F(HumanMapControllerTest, TheCameraReturnsWhereTheLastTurnEnded)
{
    ASSERT_TRUE(Init());
    // Without the welcome the test deals with the camera alone.
    m_pMundo->m_bBienvenida = true;
    m_pHumano->IniciarTurno();
    EXPECT_EQ(m_pEntorno->m_Centro.z, 20.0f) << "the first turn centres on the player's home";
    m_pEntorno->m_Camara = TVector3{5.0f, 7.0f, 9.0f};
    m_pHumano->FinalizarTurno();
    EXPECT_EQ(m_pEntorno->m_iFinTurno, 1);
    EXPECT_EQ(m_pHumano->GetInfoState().stateMode, 0);
    // The camera is moved to the origin between turns, so the position 5, 9 can come only from
    // what FinalizarTurno saved. The first turn has no saved position and centres on the home
    // instead of travelling.
    m_pEntorno->m_Camara = TVector3{};
    m_pHumano->IniciarTurno();
    EXPECT_EQ(m_pEntorno->m_Viaje.x, 5.0f);
    EXPECT_EQ(m_pEntorno->m_Viaje.z, 9.0f);
    EXPECT_EQ(m_pEntorno->m_uTiempoViaje, 500u);
}

TEST_F(HumanMapControllerTest, ALimitedCampaignShowsItsWindowEveryTwelveTurnsLeft)
{
    ASSERT_TRUE(Init());
    m_pMundo->m_bBienvenida = true;
    m_pMundo->m_uTurno = 2;
    // Mode 2 is the campaign with a turn limit, the one in which the window appears from time to
    // time.
    m_pMundo->m_uModo = 2;
    const uint32_t uVentana = m_pEntorno->Id("UI_MODELO_GESTION_VENTANA_FIN_JUEGO_GESTION");
    // The window opens when the turns left are a multiple of 12: 24 is 2 x 12 and 480 is 40 x 12,
    // while 486 leaves 6 and 13 leaves 1. Zero divides evenly but is excluded, so it needs a row
    // of its own.
    for (const auto& [uRestantes, bVentana] : std::vector<std::pair<uint32_t, bool>>{
             {24, true}, {486, false}, {0, false}, {13, false}, {480, true}})
    {
        // Nothing in the loop closes the window, so the state is reset by hand. Otherwise the
        // first row's true would carry over to the rows that expect false.
        m_pEntorno->m_Activa[uVentana] = false;
        m_pMundo->m_uRestantes = uRestantes;
        Turno();
        m_pHumano->FinalizarTurno();
        EXPECT_EQ(m_pEntorno->m_Activa[uVentana], bVentana) << uRestantes << " turns left";
    }
}

TEST_F(HumanMapControllerTest, PopUpsTakeTheirFlagsButtonsAndAnswerValuesByKind)
{
    ASSERT_TRUE(Init());
    const struct
    {
        int32_t tipo;
        uint32_t uFlags;
        size_t botones;
    } casos[] = {{160, 0xC0000004u, 0},
                 {176, 0xC0000004u, 0},
                 {168, 0xC0000000u, 2},
                 {161, 0xC0000001u, 0},
                 {177, 0xC0000001u, 0}};
    for (const auto& c : casos)
    {
        m_pEntorno->m_Cajas.clear();
        // The second list is the answer values. They travel in the box after the kind and come
        // back with the player's answer, so 8 and 9 must land in parameters 2 and 3, with 0 in the
        // unused fourth.
        m_pHumano->MostrarMensajeEmergente(c.tipo, {}, {8, 9});
        ASSERT_EQ(m_pEntorno->m_Cajas.size(), 1u);
        const TCaja& caja = m_pEntorno->m_Cajas[0];
        EXPECT_EQ(caja.uFlags, c.uFlags) << c.tipo;
        EXPECT_EQ(caja.botones.size(), c.botones) << c.tipo;
        // Every pop-up shares the notification kind 159; what tells them apart is the first
        // parameter.
        EXPECT_EQ(caja.tipoNotificacion, 159);
        EXPECT_EQ(caja.prioridad, 2);
        EXPECT_EQ(caja.tipo, 0);
        EXPECT_STREQ(caja.hTitulo.Text(), "LTEXT_UI_GESTION_ME_AVISO");
        EXPECT_EQ((std::vector<uint32_t>{caja.uParam1, caja.uParam2, caja.uParam3, caja.uParam4}),
                  (std::vector<uint32_t>{static_cast<uint32_t>(c.tipo), 8, 9, 0}));
    }
    EXPECT_STREQ(m_pEntorno->m_Cajas[0].hText.Text(), "NULL_MESSAGE") << "kind 177 has no entry";

    m_pEntorno->m_Cajas.clear();
    // Both ways of raising a pop-up are tried, with texts present for neither to fall back on a
    // box. The refusal must be asked for before the push, since the recording screen stores
    // whatever it is given.
    m_pEntorno->m_bTomaCajas = false;
    m_pHumano->MostrarMensajeEmergente(160, {}, {});
    m_pHumano->NotificarMensajeEmergente(161, 0);
    EXPECT_TRUE(m_pEntorno->m_Cajas.empty()) << "a map screen that cannot take a box shows nothing";
}

TEST_F(HumanMapControllerTest, WithAITheTurnStartKeepsTheReceivedMessagesAndStoresTheirNotices)
{
    // The test needs a controller with a president, so it builds its own world and keeps a
    // reference to it. The assignment below destroys the fixture's controller, and with it the
    // objects behind m_pMundo and m_pEntorno, which must not be used from there on.
    auto pMundo = std::make_unique<CHumanoMundo>();
    CHumanoMundo& mundo = *pMundo;
    m_Control.m_bConIA = true;
    m_pHumano = std::make_unique<CAIGestionJugadorHumanoMapa>(
        nullptr, &m_Control, std::move(pMundo), std::make_unique<CHumanoEntorno>(),
        CConvMensajesEmergentes::SServicios(), std::make_unique<CHumanoPresidente>());
    ASSERT_TRUE(m_pHumano->Init(CHumanoMundo::kJugador, CSBNode(), true));
    TMensajeDiplomatico propuesta; // a trade proposal to the player
    propuesta.tipo = 6;
    propuesta.uIDJugadorEmisor = 8;
    propuesta.uIDJugadorReceptor = CHumanoMundo::kJugador;
    // A copy with sender and receiver exchanged, so the player is the sender of a message nobody
    // has answered yet. It must be kept like the other one but give no notice.
    TMensajeDiplomatico propia = propuesta; // the player's own, still unanswered: no notice
    propia.tipo = 7;
    std::swap(propia.uIDJugadorEmisor, propia.uIDJugadorReceptor);
    mundo.m_Mensajes = {propuesta, propia};
    // Removes whatever Init ordered, so the list below holds the work of IniciarTurno alone.
    mundo.m_Ordenes.clear();
    m_pHumano->IniciarTurno();
    // The stored messages are emptied once, before the first is put back; emptying later would
    // drop messages just stored. Each message is stored and its notice follows at once, before the
    // next message.
    const std::vector<std::string> ordenes = {
        "vaciar 3", "recibido 3 6", "aviso 3 8 2 NG_COMERCIAL_PROPUESTA_AJENA 3", "recibido 3 7"};
    EXPECT_EQ(mundo.m_Ordenes, ordenes) << "every message is kept, in order; the proposal takes the buttons";
}

TEST_F(HumanMapControllerTest, DiplomaticMessagesByKind)
{
    ASSERT_TRUE(Init());
    TMensajeDiplomatico guerra;
    guerra.tipo = 2;
    // A declaration of war is settled without asking: the result is 0 and the state held becomes
    // 1, so no answer is awaited.
    EXPECT_EQ(m_pHumano->OnMensajeDiplomatico(guerra), 0);
    EXPECT_EQ(m_pHumano->GetMensajeDiplomatico().contexto, 1u) << "needs no answer";

    CHumanoSocio socio;
    // The driver can already hand out player 9's controller, but the world still names no partner.
    // The first pact message must therefore go to the player, which shows that the world decides
    // and not the driver.
    m_Control.m_uSocio = 9;
    m_Control.m_pSocio = &socio;
    TMensajeDiplomatico proteccion;
    proteccion.tipo = 5;
    proteccion.uIDJugadorEmisor = 4;
    EXPECT_EQ(m_pHumano->OnMensajeDiplomatico(proteccion), 6) << "no partner: the player answers";
    EXPECT_TRUE(socio.m_Recibidos.empty());
    m_pMundo->m_uSocio = 9;
    // The 4 is what CHumanoSocio returns, so the controller hands back the partner's decision
    // unchanged.
    EXPECT_EQ(m_pHumano->OnMensajeDiplomatico(proteccion), 4);
    ASSERT_EQ(socio.m_Recibidos.size(), 1u) << "the first partner answers for the pact";
    EXPECT_EQ(socio.m_Recibidos[0].uIDJugadorEmisor, 4u);
    EXPECT_TRUE(m_pEntorno->m_Cajas.empty());

    TMensajeDiplomatico comercio;
    comercio.tipo = 6;
    comercio.uIDJugadorEmisor = 9;
    // Drops whatever the pact message showed, so that exactly one box is compared below.
    m_Control.m_Cajas.clear();
    EXPECT_EQ(m_pHumano->OnMensajeDiplomatico(comercio), 6);
    EXPECT_EQ(m_pHumano->GetMensajeDiplomatico().tipo, 6);
    EXPECT_EQ(m_Control.m_Cajas, std::vector<std::string>{"LTEXT_UI_GESTION_MBNOTIFICACION_TITLE T"})
        << "the driver's diplomatic box asks the player";
    // The reference is taken before ownership passes to the partner, and stays valid while socio
    // lives.
    auto presidente = std::make_unique<CHumanoPresidente>();
    const CHumanoPresidente& presidenteSocio = *presidente;
    socio.DarPresidente(std::move(presidente));
    // The answer belongs to the message held, the trade proposal sent by 9. It goes to that
    // sender's controller, and the sender's president is then told to go on.
    m_pHumano->OnRespuestaMensajeDiplomatico(5);
    EXPECT_EQ(socio.m_Respuestas, std::vector<uint32_t>{5}) << "the answer goes to the sender";
    EXPECT_EQ(presidenteSocio.m_uReanudadas, 1u) << "the sender's actions, held for the answer, go on";
    // A message of the player's own has nobody else to answer.
    m_Control.m_pSocio = m_pHumano.get();
    // The driver now returns the human controller itself as the sender. The answer must stop
    // there: the partner's counts stay as they were, and the controller must not answer itself.
    m_pHumano->OnRespuestaMensajeDiplomatico(0);
    EXPECT_EQ(socio.m_Respuestas, std::vector<uint32_t>{5});
    EXPECT_EQ(presidenteSocio.m_uReanudadas, 1u);
}

TEST(HumanMapControllerCodes, TheNoticeOfADiplomaticMessageByKindStateAndSide)
{
    constexpr uint32_t kYo = 3;
    constexpr uint32_t kOtro = 4;
    const struct
    {
        // A row is a message kind, its state and the side the player is on. In these rows buttons
        // appear just at state 0 with the other player as sender, when an answer is still owed.
        // Kinds 7, 9 and -1 have no code of their own here and get the general offer codes.
        int32_t tipo;
        uint32_t contexto;
        bool bYoEmisor;
        const char* pszCodigo; ///< null: no notice
        bool bBotones;
    } casos[] = {
        {0, 0, false, "NG_SOLICITUD_PERMISO_PASO_AJENO", true},
        {0, 0, true, nullptr, false},
        {0, 1, true, "NG_CONCESION_PERMISO_PASO_PROPIO", false},
        {0, 1, false, nullptr, false},
        {1, 2, true, "NG_MEJORA_RECHAZO_AJENO", false},
        {4, 2, false, nullptr, false},
        {2, 1, false, "NG_DECLARACION_GUERRA_AJENA", false},
        {2, 1, true, nullptr, false},
        {2, 2, true, "NG_RECHAZAR_OFERTADIPLOMATICA", false},
        {3, 0, false, "NG_TREGUA", true},
        {5, 2, true, "NG_PROTECCION_RECHAZO_AJENO", false},
        {5, 2, false, "NG_PROTECCION_RECHAZO_PROPIO", false},
        {7, 1, false, "NG_ACEPTAR_OFERTADIPLOMATICA", false},
        {8, 2, false, "NG_ALIANZA_RECHAZO_PROPIO", false},
        {9, 0, false, "NG_OFERTADIPLOMATICA", true},
        {-1, 2, false, "NG_RECHAZAR_OFERTADIPLOMATICA", false},
    };
    for (const auto& c : casos)
    {
        TMensajeDiplomatico m;
        m.tipo = c.tipo;
        m.contexto = c.contexto;
        m.uIDJugadorEmisor = c.bYoEmisor ? kYo : kOtro;
        m.uIDJugadorReceptor = c.bYoEmisor ? kOtro : kYo;
        // Starts as the opposite of what is expected, so a function that leaves the flag unwritten
        // fails the row, including the rows that have no notice.
        bool bBotones = !c.bBotones;
        const char* pszCodigo = CAIGestionJugadorHumanoMapa::CodigoNotificacionDiplomatica(m, kYo, bBotones);
        // This comparison accepts null on both sides as equal, so rows without a notice need no
        // separate branch.
        EXPECT_STREQ(pszCodigo, c.pszCodigo) << c.tipo << " " << c.contexto << " " << c.bYoEmisor;
        EXPECT_EQ(bBotones, c.bBotones) << c.tipo << " " << c.contexto << " " << c.bYoEmisor;
    }
}

TEST(HumanMapControllerCodes, ARefusedMoveNamesItsReasonByTheFirstBitThatHasOne)
{
    const struct
    {
        // For type 0 the order is 0x40, 0x4, 0x2, so 0x44 gives 171 and not 172. For type 1 it is
        // 0x20, 0x8, 0x10, so 0x28 gives 169. A bit that means nothing to the type gives 0, as
        // 0x20 does for type 0, and type 2 gives 0 even with every bit set.
        uint32_t uTipo, uBits;
        int32_t tipo;
    } casos[] = {{0, 0x40 | 0x4, 171}, {0, 0x4 | 0x2, 172}, {0, 0x2, 173}, {0, 0x20, 0}, {1, 0x20 | 0x8, 169},
                 {1, 0x8 | 0x10, 174}, {1, 0x10, 175},      {1, 0x40, 0},  {2, 0xFF, 0}};
    for (const auto& c : casos)
        EXPECT_EQ(CAIGestionJugadorHumanoMapa::EmergenteMovimientoRechazado(c.uTipo, c.uBits), c.tipo)
            << c.uTipo << " " << c.uBits;
}

TEST_F(HumanMapControllerTest, CameraKeysDragsAndTheWheelMoveTheCamera)
{
    ASSERT_TRUE(Init());
    // Each control owns one bit. Event 2 must set it and event 18 remove it, and the second check
    // needs 0, so no key may leave a bit behind for the next.
    for (const auto& [pszControl, uBits] : std::vector<std::pair<const char*, uint32_t>>{
             {"TSUB", 1}, {"ZABA", 2}, {"TDER", 4}, {"ZIZQ", 8}, {"T__U", 0x10}, {"T__D", 0x20}})
    {
        sUIMsg msg;
        msg.uSender = FourCCOf(pszControl);
        msg.uMsg = 2;
        m_pHumano->OnEventoUI(msg);
        EXPECT_EQ(m_pEntorno->m_uTeclas, uBits) << pszControl;
        msg.uMsg = 18;
        m_pHumano->OnEventoUI(msg);
        EXPECT_EQ(m_pEntorno->m_uTeclas, 0u) << pszControl;
    }
    m_pHumano->OnEventoUI(Evento("T_RL", 17));
    EXPECT_EQ(m_pEntorno->m_uGiros, 0x200u);

    const struct
    {
        // The drag starts at 100, 250 in every row. A move of 34, 16 is too small and gives
        // nothing. Beyond that each axis is limited to 200 and divided by 225: 450 down becomes
        // -200/225 and 40 to the left -40/225. Moving down the screen gives a negative z.
        int32_t x, y;
        float fX, fZ;
    } arrastres[] = {{134, 266, 0.0f, 0.0f},
                     {100, 300, 0.0f, -50.0f / 225.0f},
                     {100, 700, 0.0f, -200.0f / 225.0f},
                     {600, 250, 200.0f / 225.0f, 0.0f},
                     {60, 250, -40.0f / 225.0f, 0.0f}};
    for (const auto& a : arrastres)
    {
        // Parameters 1 and 2 are the point where the drag began, and 3 and 4 the mouse's present
        // position.
        m_pHumano->OnEventoUI(
            Evento("ZMAP", 11, {100, 250, static_cast<uint32_t>(a.x), static_cast<uint32_t>(a.y)}));
        EXPECT_FLOAT_EQ(m_pEntorno->m_Direccion.x, a.fX) << a.x << "," << a.y;
        EXPECT_FLOAT_EQ(m_pEntorno->m_Direccion.z, a.fZ) << a.x << "," << a.y;
    }
    // The drag keeps the point where it began.
    m_pHumano->OnEventoUI(Evento("ZMAP", 11, {0, 0, 300, 250}));
    EXPECT_FLOAT_EQ(m_pEntorno->m_Direccion.x, 200.0f / 225.0f);
    // Event 10 ends the drag. The direction must return to zero too, or the camera would keep
    // moving after the button is released.
    m_pHumano->OnEventoUI(Evento("ZMAP", 10));
    EXPECT_FALSE(m_pHumano->GetInfoCameraMDrag().bDragActive);
    EXPECT_EQ(m_pEntorno->m_Direccion.x, 0.0f);

    // The notches come after the mouse's point.
    m_pHumano->OnEventoUI(Evento("ZMAP", 16, {500, 300, 3}));
    // The notches are signed but travel in an unsigned parameter, so the controller has to read
    // them back as signed. Taken as unsigned, -1 would be an enormous step.
    m_pHumano->OnEventoUI(Evento("ZMAP", 16, {500, 300, static_cast<uint32_t>(-1)}));
    EXPECT_EQ(m_pEntorno->m_fZoom, 2.0f);
}

TEST_F(HumanMapControllerTest, ButtonsEndTheTurnOpenTheMenuAndTheWindows)
{
    ASSERT_TRUE(Init());
    // No turn has started yet, so the end-turn button must do nothing. The same event after Turno
    // is accepted.
    m_pHumano->OnEventoUI(Evento("BPTU", 25));
    EXPECT_EQ(m_Control.m_iFinTurno, 0) << "only during the player's turn";
    Turno();
    m_pHumano->OnEventoUI(Evento("BPTU", 25));
    EXPECT_EQ(m_Control.m_iFinTurno, 1);
    m_pHumano->OnEventoUI(Evento("BESC", 25));
    EXPECT_EQ(m_pEntorno->m_iMenu, 1);
    EXPECT_EQ(m_Control.m_iMenu, 1);

    const uint32_t uMapa = m_pHumano->GetUIInfo().uIdUIGame;
    const struct
    {
        const char* pszBoton;
        const char* pszVentana;
        const char* pszSonido;
    } ventanas[] = {
        {"PMGH", "UI_MODELO_GESTION_ARBOL_TECNOLOGIAS", "S_FXTECNOLOGIA_COMIENZA_INVESTIGACION"},
        {"PMGD", "UI_MODELO_GESTION_VENTANA_DIPLOMACIA", "S_FXDIPLOMACIA_ABRIR_VENTANA"},
        {"PMGQ", "UI_MODELO_GESTION_VENTANA_QUEST", "S_FXQUEST_ABRIR"},
        {"BBNO", "UI_MODELO_GESTION_VENTANA_NOTICIAS", "S_FXUI_ABRIR_VENTANA_NOTICIAS"},
        {"BTEC", "UI_MODELO_GESTION_VENTANA_ECONOMIA", nullptr},
        {"VIEJ", "UI_MODELO_GESTION_VENTANA_INFORMACION_EJERCITOS", "S_FXUI_CLICKBUTTON"},
    };
    for (const auto& v : ventanas)
    {
        m_pEntorno->m_Sonidos.clear();
        // The previous button left the map inactive and its window was not closed. Setting the map
        // active again makes each row prove that its own button hides it.
        m_pEntorno->m_Activa[uMapa] = true;
        sUIMsg msg;
        msg.uSender = FourCCOf(v.pszBoton);
        msg.uMsg = 25;
        m_pHumano->OnEventoUI(msg);
        const uint32_t uVentana = m_pEntorno->Id(v.pszVentana);
        EXPECT_FALSE(m_pEntorno->m_Activa[uMapa]) << v.pszBoton;
        EXPECT_FALSE(m_pEntorno->m_EnMarcha[uMapa]) << v.pszBoton;
        EXPECT_TRUE(m_pEntorno->m_Activa[uVentana]) << v.pszBoton;
        EXPECT_TRUE(m_pEntorno->m_EnMarcha[uVentana]) << v.pszBoton;
        // A null sound in the table means that the button must play none, so the expected list is
        // then empty.
        EXPECT_EQ(m_pEntorno->m_Sonidos,
                  v.pszSonido != nullptr ? std::vector<std::string>{v.pszSonido} : std::vector<std::string>{})
            << v.pszBoton;
    }
    const std::pair<uint32_t, uint32_t> priq{uMapa, FourCC("PRIQ")};
    EXPECT_FALSE(m_pEntorno->m_Controles[priq]) << "the tree hides the treasury";
    const uint32_t uArbol = m_pEntorno->Id("UI_MODELO_GESTION_ARBOL_TECNOLOGIAS");
    const uint32_t uEconomia = m_pEntorno->Id("UI_MODELO_GESTION_VENTANA_ECONOMIA");
    const uint32_t uDiplomacia = m_pEntorno->Id("UI_MODELO_GESTION_VENTANA_DIPLOMACIA");
    const uint32_t uQuest = m_pEntorno->Id("UI_MODELO_GESTION_VENTANA_QUEST");
    // Four of the six windows are prepared for the player, in the order the table opened them.
    // News is not among them, and the armies window is filled through MostrarInformacionEjercitos
    // instead.
    EXPECT_EQ(m_pEntorno->m_Preparadas,
              (std::vector<std::array<uint32_t, 3>>{{uArbol, FourCC("V_AT"), CHumanoMundo::kJugador},
                                                    {uDiplomacia, FourCC("V_DP"), CHumanoMundo::kJugador},
                                                    {uQuest, FourCC("V_QS"), CHumanoMundo::kJugador},
                                                    {uEconomia, FourCC("V_EC"), CHumanoMundo::kJugador}}))
        << "the tree, diplomacy, quests and the economy show the player";
    // The armies button only shows the forces; the diplomacy window's 'BTET' asks for units to be chosen.
    const uint32_t uEjercitos = m_pEntorno->Id("UI_MODELO_GESTION_VENTANA_INFORMACION_EJERCITOS");
    m_pHumano->OnEventoUI(Evento("V_DP", 48, {FourCC("BTET")}));
    // Mode 0 comes from the armies button in the loop above, mode 1 from the diplomacy window's
    // request. The mode is what decides whether units can be chosen.
    EXPECT_EQ(m_pEntorno->m_InfoEjercitos,
              (std::vector<std::array<uint32_t, 3>>{{uEjercitos, CHumanoMundo::kJugador, 0},
                                                    {uEjercitos, CHumanoMundo::kJugador, 1}}));
    m_pHumano->OnEventoUI(Evento("V_AT", 48));
    EXPECT_TRUE(m_pEntorno->m_Activa[uMapa]);
    const uint32_t uNoticias = m_pEntorno->Id("UI_MODELO_GESTION_VENTANA_NOTICIAS");
    m_pHumano->OnEventoUI(Evento("BONO", 48));
    EXPECT_FALSE(m_pEntorno->m_Activa[uNoticias]) << "the news window's close button";
    EXPECT_FALSE(m_pEntorno->m_Activa[m_pEntorno->Id("UI_MODELO_GESTION_ARBOL_TECNOLOGIAS")]);
    // The two values are the player and the technology; the final 1 in the record is the order's
    // flag, supplied by the controller.
    m_pHumano->OnEventoUI(Evento("V_AT", 109, {3, 17}));
    EXPECT_EQ(m_pMundo->m_Tecnologia, (std::vector<uint32_t>{3, 17, 1}));

    m_pHumano->OnEventoUI(Evento("GBMO", 95, {FourCC("BECO")}));
    EXPECT_EQ(m_pMundo->m_uVista, 1u);
    // An unknown button selects no view: the screen gets 255 and the world keeps its last one.
    m_pHumano->OnEventoUI(Evento("GBMO", 95, {FourCC("XXXX")}));
    EXPECT_EQ(m_pEntorno->m_uVista, 255u);
}

TEST_F(HumanMapControllerTest, UnitListsAndProductionDialogsReachTheServicesAndTheScreenShowsTheResult)
{
    ASSERT_TRUE(Init());
    // Event 86 dismisses a battalion, whether it comes from DLIT or DLIM, and 88 reinforces one;
    // 87 and 89 do the same for ships. Battalion 0 does not exist, so its event must leave neither
    // an order nor a result.
    m_pHumano->OnEventoUI(Evento("DLIT", 86, {1}));
    m_pHumano->OnEventoUI(Evento("DLIM", 86, {2}));
    m_pHumano->OnEventoUI(Evento("DLIT", 86, {3}));
    m_pHumano->OnEventoUI(Evento("DLIT", 86, {0}));
    m_pHumano->OnEventoUI(Evento("DLIT", 88, {2}));
    m_pHumano->OnEventoUI(Evento("DLIT", 88, {3}));
    m_pHumano->OnEventoUI(Evento("DLIB", 87, {7}));
    m_pHumano->OnEventoUI(Evento("DLIB", 89, {7}));
    // The events carry the player, the place and the item. The first number of each order, 1 for
    // DPED and 2 for DPTR, is added by the controller according to the dialog, and the same number
    // goes to the screen as the queue to redraw.
    m_pHumano->OnEventoUI(Evento("DPED", 80, {3, 12, 5}));
    m_pHumano->OnEventoUI(Evento("DPTR", 84, {3, 13, 6, 2}));
    const std::vector<std::string> ordenes = {
        "disolver 50", // an army's commander takes the army with him
        "licenciar 2",       "licenciar 3", "reforzar 2",        "reforzar 3",
        "licenciar barco 7", "reparar 7",   "encargar 1 3 12 5", "cancelar 2 3 13 6 en 2",
    };
    EXPECT_EQ(m_pMundo->m_Ordenes, ordenes);
    const std::vector<std::string> resultados = {
        "licenciado 1", "licenciado 2", "licenciado 3", "curado 2", "barco licenciado 7", "cola 1", "cola 2"};
    // Battalion 1 shows as dismissed even though the order given was to dissolve its army.
    // Battalion 3's reinforcement and ship 7's repair were refused, so they are absent here
    // although their orders are in the list above.
    EXPECT_EQ(m_pEntorno->m_Resultados, resultados) << "a refused order shows nothing";
}

TEST_F(HumanMapControllerTest, UnitsDroppedOutOfTheContentsPanelAreOrganisedByContentKind)
{
    ASSERT_TRUE(Init());
    // Values: kind, the object shown (20), the unit (11), army, barracks, port, fleet, the unit under the
    // drop, province.
    const struct
    {
        // The first value decides how the rest are read. Kinds 2 and 4 deal with battalions, type
        // 0 in the orders, and 3 and 5 with ships, type 1. When several targets are given, the
        // unit under the drop counts if it is another unit, as 12 is for 11, and the province
        // counts when there is no closer target.
        std::vector<uint32_t> valores;
        std::vector<std::string> ordenes;
        int iRefrescos;
        std::vector<std::string> resultados;
    } casos[] = {
        {{2, 20, 11, 40}, {"transferir 3 0 40 11"}, 1, {}},
        {{2, 20, 11, 0, 0, 0, 0, 0, 500}, {"sacar 3 0 20 11"}, 1, {"tutorial 77"}}, // a new army
        {{2, 20, 11, 0, 0, 0, 0, 12, 500}, {"fusionar 3 11 12"}, 1, {}},
        {{3, 20, 11, 0, 0, 0, 41}, {"transferir 3 1 41 11"}, 1, {}},
        {{3, 20, 11, 0, 0, 0, 0, 0, 500}, {"sacar 3 1 20 11"}, 1, {}}, // a new fleet, no tutorial
        {{4, 20, 11, 40, 42}, {"guardar 3 0 11 42"}, 1, {}},
        {{4, 20, 11, 40, 0, 0, 0, 11}, {"mover efectivo 3 0 20 11 40"}, 1, {}}, // its own icon is no merge
        {{4, 20, 11, 99}, {"mover efectivo 3 0 20 11 99"}, 0, {}},           // refused: nothing shown
        {{5, 20, 11, 0, 0, 43, 41}, {"mover efectivo 3 1 20 11 41"}, 1, {}},
        {{5, 20, 11, 0, 0, 43}, {"guardar 3 1 11 43"}, 1, {}},
        {{5, 20, 11, 0, 0, 0, 0, 0, 500}, {}, 0, {}}, // a ship does not leave its fleet on its own
        {{6, 20, 11, 9, 0, 0, 30, 0, 450}, {"mover 9 450"}, 1, {}}, // ashore as any move
        {{1, 20, 11, 40, 42, 43, 41, 12, 500}, {}, 0, {}},
    };
    for (const auto& c : casos)
    {
        m_pMundo->m_Ordenes.clear();
        m_pEntorno->m_Resultados.clear();
        m_pEntorno->m_iRefrescos = 0;
        std::vector<uint32_t> valores = c.valores;
        // Rows stop at their last useful value, and resize fills the rest with zeros, which mean
        // no such target. Index 8 is the province, and 11 and 13 carry the drop's x and z.
        valores.resize(14);
        // The event has whole-number parameters, so the coordinate travels as the bits of a float
        // and not as a converted number. A plain cast would lose the .5 and the sign.
        valores[11] = std::bit_cast<uint32_t>(1.5f);
        valores[13] = std::bit_cast<uint32_t>(-2.0f);
        m_pHumano->OnEventoUI(Evento("DCPM", 76, valores));
        // Names the row by its kind and its own length, before the padding: {2, 20, 11, 40} shows
        // as "2/4".
        const std::string sCaso = std::to_string(c.valores[0]) + "/" + std::to_string(c.valores.size());
        EXPECT_EQ(m_pMundo->m_Ordenes, c.ordenes) << sCaso;
        EXPECT_EQ(m_pEntorno->m_iRefrescos, c.iRefrescos) << sCaso;
        EXPECT_EQ(m_pEntorno->m_Resultados, c.resultados) << sCaso;
    }
    EXPECT_EQ(m_pMundo->m_Punto.x, 1.5f) << "the new group stands at the drop's map point";
    EXPECT_EQ(m_pMundo->m_Punto.z, -2.0f);

    // A carried army put ashore on a foreign player's land is warned of as an invasion; the drag's start
    // moves nothing.
    m_pMundo->m_Ordenes.clear();
    // Province 810 belongs to player 8, with whom no relation is set, so landing there raises
    // warning 160. Without the warning the same event would have moved army 9, as the row for 450
    // shows.
    m_pHumano->OnEventoUI(Evento("DCPM", 76, {6, 20, 11, 9, 0, 0, 30, 0, 810}));
    ASSERT_EQ(m_pEntorno->m_Cajas.size(), 1u);
    EXPECT_EQ(m_pEntorno->m_Cajas[0].uParam1, 160u);
    m_pHumano->OnEventoUI(Evento("DCPM", 75, {2, 20, 11, 40}));
    EXPECT_TRUE(m_pMundo->m_Ordenes.empty());
}

TEST_F(HumanMapControllerTest, TheOrganisationWindowAndTheBuildingDialogShowOnlyWhatSucceeded)
{
    ASSERT_TRUE(Init());
    // Events come in pairs, one accepted and one with 99 in it. Both must reach the world, but the
    // screen may show just the accepted one.
    m_pHumano->OnEventoUI(Evento("VOEJ", 71, {40, 11, 41, 12}));
    m_pHumano->OnEventoUI(Evento("VOEJ", 71, {40, 11, 99, 12}));
    m_pHumano->OnEventoUI(Evento("VOEJ", 72, {40, 11, 41}));
    m_pHumano->OnEventoUI(Evento("VOEJ", 72, {40, 99, 41}));
    m_pHumano->OnEventoUI(Evento("DLIE", 85, {30, 5}));
    m_pHumano->OnEventoUI(Evento("DLIE", 85, {99, 5}));
    // Event 86 dismisses a battalion when it comes from the unit lists. From the building dialog
    // it must do nothing, so the sender has to be checked together with the number.
    m_pHumano->OnEventoUI(Evento("DLIE", 86, {30, 5}));
    const std::vector<std::string> ordenes = {
        "intercambiar 3 0 40 11 41 12", "intercambiar 3 0 40 11 99 12", "mover efectivo 3 0 40 11 41",
        "mover efectivo 3 0 40 99 41",  "destruir 3 30 5",              "destruir 3 99 5",
    };
    EXPECT_EQ(m_pMundo->m_Ordenes, ordenes);
    const std::vector<std::string> resultados = {"intercambiados 40 11 41 12", "movido 40 11 41", "destruido 30"};
    EXPECT_EQ(m_pEntorno->m_Resultados, resultados);
}

TEST_F(HumanMapControllerTest, QuestClaimsAndUnitsChosenForTheQuestOrTheDiplomaticOffer)
{
    ASSERT_TRUE(Init());
    const uint32_t uMapa = m_pHumano->GetUIInfo().uIdUIGame;
    const uint32_t uQuest = m_pEntorno->Id("UI_MODELO_GESTION_VENTANA_QUEST");
    const uint32_t uDiplomacia = m_pEntorno->Id("UI_MODELO_GESTION_VENTANA_DIPLOMACIA");
    const uint32_t uEjercitos = m_pEntorno->Id("UI_MODELO_GESTION_VENTANA_INFORMACION_EJERCITOS");
    // The quest holds two battalions, a ship and one kind of troop, while the armies window
    // answers with three battalions. The different counts show which of the two selections reached
    // each call.
    m_pEntorno->m_EnQuest = {{1, 2}, {5}, {StrHandle("TROPA_GRANADEROS")}};
    m_pEntorno->m_Elegidos = {{1, 2, 3}, {}, {}};

    m_pHumano->OnEventoUI(Evento("PMGQ", 25));
    // The event carries the quest alone. The units are read from the quest window, whose two
    // battalions and one ship give the final "2 1" of the order.
    m_pHumano->OnEventoUI(Evento("V_QS", 111, {8}));
    m_pHumano->OnEventoUI(Evento("V_QS", 111, {99}));
    EXPECT_EQ(m_pMundo->m_Ordenes, (std::vector<std::string>{"cobrar 3 8 2 1", "cobrar 3 99 2 1"}));
    EXPECT_EQ(m_pEntorno->m_Resultados, std::vector<std::string>{"cobrada 8"}) << "only a claim that succeeded";

    // The quest asks for units: its window gives way to the armies window with its choice and kinds...
    m_pHumano->OnEventoUI(Evento("V_QS", 112));
    EXPECT_FALSE(m_pEntorno->m_Activa[uQuest]);
    EXPECT_TRUE(m_pEntorno->m_Activa[uEjercitos]);
    ASSERT_EQ(m_pEntorno->m_InfoEjercitos.size(), 1u);
    // Mode 1 opens the window for choosing, with the quest's battalions already marked and its
    // troop kinds passed along.
    EXPECT_EQ(m_pEntorno->m_InfoEjercitos[0][2], 1u);
    EXPECT_EQ(m_pEntorno->m_Preseleccion.batallones, (std::vector<uint32_t>{1, 2}));
    EXPECT_EQ(m_pEntorno->m_Preseleccion.tipos, std::vector<StrHandle>{StrHandle("TROPA_GRANADEROS")});
    // ...and comes back with the units chosen there.
    m_pEntorno->m_Resultados.clear();
    // The armies window closes with the same event whoever opened it, so the controller must
    // remember the asker. Here it returns to the quest window and not to the map.
    m_pHumano->OnEventoUI(Evento("V_IE", 48, {FourCC("VIOK")}));
    EXPECT_FALSE(m_pEntorno->m_Activa[uEjercitos]);
    EXPECT_TRUE(m_pEntorno->m_Activa[uQuest]);
    EXPECT_FALSE(m_pEntorno->m_Activa[uMapa]);
    EXPECT_EQ(m_pEntorno->m_Resultados, std::vector<std::string>{"quest toma 3 0"});
    m_pHumano->OnEventoUI(Evento("V_QS", 48));
    EXPECT_TRUE(m_pEntorno->m_Activa[uMapa]);

    // The diplomatic offer takes the units only when confirmed; either way its window comes back.
    for (const uint32_t uBoton : {FourCC("EXIT"), FourCC("VIOK")})
    {
        m_pEntorno->m_Resultados.clear();
        m_pHumano->OnEventoUI(Evento("PMGD", 25));
        m_pHumano->OnEventoUI(Evento("V_DP", 48, {FourCC("BTET")}));
        // The quest's preselection was stored earlier in this test, so an empty list shows that
        // the diplomacy window passes its own choice and not the previous one.
        EXPECT_TRUE(m_pEntorno->m_Preseleccion.batallones.empty());
        // Cleared after diplomacy was opened, so the single entry expected below is the one made
        // when its window is shown again.
        m_pEntorno->m_Preparadas.clear();
        m_pHumano->OnEventoUI(Evento("V_IE", 48, {uBoton}));
        EXPECT_TRUE(m_pEntorno->m_Activa[uDiplomacia]);
        ASSERT_EQ(m_pEntorno->m_Preparadas.size(), 1u) << "shown again, which restores the offer";
        EXPECT_EQ(m_pEntorno->m_Preparadas[0][1], FourCC("V_DP"));
        EXPECT_EQ(m_pEntorno->m_Resultados,
                  uBoton == FourCC("VIOK") ? std::vector<std::string>{"oferta toma 3 0"} : std::vector<std::string>{});
        // Closes diplomacy and goes back to the map, so the second pass starts from the same state
        // as the first.
        m_pHumano->OnEventoUI(Evento("V_DP", 48));
    }

    // Opened to look, the armies window hands nothing to anybody.
    m_pEntorno->m_Resultados.clear();
    // The quest and the offer were both askers earlier in this test. Opening the window from the
    // map must forget them, or VIOK would hand units to a window nobody has open.
    m_pHumano->OnEventoUI(Evento("VIEJ", 25));
    m_pHumano->OnEventoUI(Evento("V_IE", 48, {FourCC("VIOK")}));
    EXPECT_TRUE(m_pEntorno->m_Resultados.empty());
    EXPECT_TRUE(m_pEntorno->m_Activa[uMapa]);
    EXPECT_FALSE(m_pEntorno->m_Activa[uQuest]);
    EXPECT_FALSE(m_pEntorno->m_Activa[uDiplomacia]);
}

TEST_F(HumanMapControllerTest, AnArmysMoveWarnsOfAnInvasionOrAPartnersLandAndOtherwiseGoes)
{
    ASSERT_TRUE(Init());
    const struct
    {
        // The hundreds choose the owner and so the relation: 510 belongs to player 5, who grants
        // passage, 610 to partner 6 and 710 to player 7, with a recent peace. Numbers below 100
        // belong to nobody, and 1 is the province that refuses.
        uint32_t uProvincia;
        bool bMueve;
        uint32_t uEmergente; ///< 0: none
        std::vector<uint32_t> respuesta;
    } casos[] = {
        {399, true, 0, {}},          // the player's own
        {450, true, 0, {}},          // an enemy's
        {20, true, 0, {}},           // free
        {510, true, 0, {}},          // passage granted
        {610, false, 167, {}},       // a partner without passage
        {710, false, 176, {9, 710}}, // a recent peace
        {810, false, 160, {9, 810}}, // at peace
        {1, true, 170, {}},          // the province refuses
    };
    for (const auto& c : casos)
    {
        m_pMundo->m_Ordenes.clear();
        m_pEntorno->m_Cajas.clear();
        // Army 9 is the first parameter and the province the fifth. The three between them stay at
        // 0.
        m_pHumano->OnEventoUI(Evento("PCFO", 114, {9, 0, 0, 0, c.uProvincia}));
        // A refused move still counts as one order, because the world records it before answering.
        // A warned move must not reach the world until the player confirms.
        EXPECT_EQ(m_pMundo->m_Ordenes.size(), c.bMueve ? 1u : 0u) << c.uProvincia;
        ASSERT_EQ(m_pEntorno->m_Cajas.size(), c.uEmergente != 0 ? 1u : 0u) << c.uProvincia;
        if (c.uEmergente == 0)
            continue;
        const TCaja& caja = m_pEntorno->m_Cajas[0];
        EXPECT_EQ(caja.uParam1, c.uEmergente) << c.uProvincia;
        // Warnings that need a confirmation carry the army and the province, so the answer can act
        // on them later. Rows without values have nothing to confirm, and the parameters are not
        // compared.
        if (!c.respuesta.empty())
            EXPECT_EQ((std::vector<uint32_t>{caja.uParam2, caja.uParam3}), c.respuesta) << c.uProvincia;
    }
}

TEST_F(HumanMapControllerTest, MapOrdersByEventTypeReachTheServicesAndTheScreenShowsWhatSucceeded)
{
    ASSERT_TRUE(Init());
    const struct
    {
        // An array and not a pointer, because Evento takes a reference to exactly five characters.
        char control[5];
        // Type 6 is a drop on the map and means different orders by sender: from PCEC an army
        // moves, from PCFO a fleet sails. The other types in the table name their order
        // themselves.
        uint32_t uTipo;
        std::vector<uint32_t> valores;
        std::vector<std::string> ordenes;
        // Just an order that succeeded refreshes the panels. Type 115 is the exception in the
        // table: it refreshes with no order at all, because the screen has already joined the
        // fleets.
        int iRefrescos;
        uint32_t uEmergente; ///< 0: none
        std::vector<uint32_t> respuesta;
    } casos[] = {
        {"PCEC", 6, {9, 450}, {"mover 9 450"}, 1, 0, {}},
        {"PCEC", 6, {9, 810}, {}, 0, 160, {9, 810}}, // an invasion is confirmed first
        {"PCEC", 6, {9, 610}, {}, 0, 167, {}},       // a partner's land without passage
        {"PCEC", 6, {0, 450}, {}, 0, 0, {}},         // no army, no order
        {"PCFO", 6, {31, 450}, {"navegar 3 31 450"}, 1, 0, {}}, // a fleet sails
        {"PCFO", 6, {31, 1}, {"navegar 3 31 1"}, 0, 0, {}},
        {"PCEC", 6, {9, 0, 743, 394}, {}, 0, 0, {}}, // an army dropped on another army: no province, no order
        {"PCEC", 113, {9, 21}, {"orden 113 3 9 21"}, 1, 0, {}},
        {"PCEC", 113, {9, 0}, {"orden 113 3 9 0"}, 0, 0, {}},
        {"PCEC", 115, {31, 32}, {}, 1, 0, {}}, // the screen joined the fleets: nothing to order
        {"PCEC", 120, {31, 32}, {"orden 120 3 31 32"}, 1, 0, {}},
        {"PCEC", 116, {31, 32}, {}, 0, 168, {31, 32}}, // fight or escape; the answer names both fleets
        {"PCEC", 117, {9, 40}, {"acuartelar 3 9 40"}, 1, 0, {}},
        {"PCEC", 117, {9, 0}, {"acuartelar 3 9 0"}, 0, 0, {}},
        {"PCEC", 118, {31, 41}, {"amarrar 3 31 41"}, 1, 0, {}},
        {"PCEC", 118, {31, 0}, {"amarrar 3 31 0"}, 0, 0, {}},
    };
    for (const auto& c : casos)
    {
        m_pMundo->m_Ordenes.clear();
        m_pEntorno->m_Cajas.clear();
        m_pEntorno->m_iRefrescos = 0;
        m_pHumano->OnEventoUI(Evento(c.control, c.uTipo, c.valores));
        // Every row must have at least two values, because the second one is read here for the
        // label.
        const std::string sCaso = std::string(c.control) + " " + std::to_string(c.uTipo) + " " + std::to_string(c.valores[1]);
        EXPECT_EQ(m_pMundo->m_Ordenes, c.ordenes) << sCaso;
        EXPECT_EQ(m_pEntorno->m_iRefrescos, c.iRefrescos) << sCaso << ": only what succeeded is shown";
        ASSERT_EQ(m_pEntorno->m_Cajas.size(), c.uEmergente != 0 ? 1u : 0u) << sCaso;
        if (c.uEmergente == 0)
            continue;
        const TCaja& caja = m_pEntorno->m_Cajas[0];
        EXPECT_EQ(caja.uParam1, c.uEmergente) << sCaso;
        if (!c.respuesta.empty())
            EXPECT_EQ((std::vector<uint32_t>{caja.uParam2, caja.uParam3}), c.respuesta) << sCaso;
    }
}

TEST_F(HumanMapControllerTest, ALevelChangeAnswerAppliesTheChoiceThenShowsThePendingNotices)
{
    ASSERT_TRUE(Init());
    m_pMundo->m_Avisos = {Aviso(7, 1, {})};
    // The values are the button pressed, then a 0, the level chosen and the box's kind, 4. The
    // chosen 2 reaches the world as "nivel 3 2".
    m_pHumano->OnEventoUI(Evento("CMBX", 48, {256, 0, 2, 4}));
    EXPECT_EQ(m_pMundo->m_Ordenes, (std::vector<std::string>{"nivel 3 2"}));
    EXPECT_EQ(m_pEntorno->m_iRefrescos, 1);
    // No Update comes between the answer and this check, so the notices must be drained while the
    // answer itself is handled.
    EXPECT_TRUE(m_pMundo->m_Avisos.empty());
    ASSERT_EQ(m_pEntorno->m_Cajas.size(), 1u) << "the stored notice follows as a box";
    EXPECT_EQ(m_pEntorno->m_Cajas[0].tipoNotificacion, 7);
}

TEST_F(HumanMapControllerTest, AnswersToBoxesByKind)
{
    ASSERT_TRUE(Init());
    const uint32_t uArbol = m_pEntorno->Id("UI_MODELO_GESTION_ARBOL_TECNOLOGIAS");
    m_pMundo->m_bTecnologias = false;
    // With no technology available, this box's answer must leave the tree closed. The flag stays
    // false for the next event, where a box of kind 146 must open the tree all the same.
    m_pHumano->OnEventoUI(Evento("CMBG", 48, {1, 0, 0, 0}));
    EXPECT_FALSE(m_pEntorno->m_Activa[uArbol]) << "nothing to research";
    m_pHumano->OnEventoUI(Evento("CMSB", 25, {1, 0, 0, 146}));
    EXPECT_TRUE(m_pEntorno->m_Activa[uArbol]) << "the first research is chosen in the tree";

    // An answer carries the button in the first value, the box's kind in the fourth and the stored
    // answer values from the fifth on. Here 131 is not the confirmation, so the move of group 44
    // is erased and no announcement follows.
    m_pHumano->OnEventoUI(Evento("CMSB", 25, {131, 0, 0, 160, 44, 55}));
    EXPECT_EQ(m_pMundo->m_uBorrado, 44u) << "any button but the confirmation cancels the move";
    EXPECT_TRUE(m_pEntorno->m_Cajas.empty());
    // Button 130 confirms. Kind 176, the warning after a recent peace, must be handled like 160:
    // the invasion of 55 by group 44 goes ahead and announcement 161 follows.
    m_pHumano->OnEventoUI(Evento("CMSB", 25, {130, 0, 0, 176, 44, 55}));
    EXPECT_EQ(m_pMundo->m_Invasion, (std::pair<uint32_t, uint32_t>{44, 55}));
    ASSERT_EQ(m_pEntorno->m_Cajas.size(), 1u);
    EXPECT_EQ(m_pEntorno->m_Cajas[0].uParam1, 161u) << "the war is announced";

    // Four answers and two orders. In a box of kind 118, 131 declares war on the player in the
    // seventh value and 256 does nothing. In kind 131 the choice is the button minus 256, so 257
    // selects heir 1 and button 1 selects nobody.
    m_pHumano->OnEventoUI(Evento("CMBX", 48, {131, 0, 0, 118, 0, 0, 8}));
    m_pHumano->OnEventoUI(Evento("CMBX", 48, {256, 0, 0, 118, 0, 0, 8}));
    m_pHumano->OnEventoUI(Evento("CMBX", 48, {1, 0, 0, 131}));
    m_pHumano->OnEventoUI(Evento("CMBX", 48, {257, 0, 0, 131}));
    EXPECT_EQ(m_pMundo->m_Ordenes, (std::vector<std::string>{"guerra 3 8", "heredero 3 1"}))
        << "the resistance's first button declares war; the heir's buttons choose from 256";

    // The naval meeting: escaping does nothing; fighting announces the war the meeting brings, unless the
    // meeting cannot be fought.
    m_pEntorno->m_Cajas.clear();
    m_pMundo->m_Ordenes.clear();
    // Button 257 escapes and must not reach the world. Button 256 fights: against 99 the world
    // answers 0 and no war is announced, against 32 it answers 8 and the announcement appears.
    m_pHumano->OnEventoUI(Evento("CMSB", 25, {257, 0, 0, 168, 31, 32}));
    m_pHumano->OnEventoUI(Evento("CMSB", 25, {256, 0, 0, 168, 31, 99}));
    EXPECT_TRUE(m_pEntorno->m_Cajas.empty());
    m_pHumano->OnEventoUI(Evento("CMSB", 25, {256, 0, 0, 168, 31, 32}));
    EXPECT_EQ(m_pMundo->m_Ordenes, (std::vector<std::string>{"encuentro 3 31 99", "encuentro 3 31 32"}));
    ASSERT_EQ(m_pEntorno->m_Cajas.size(), 1u);
    EXPECT_EQ(m_pEntorno->m_Cajas[0].uParam1, 161u);

    m_pEntorno->m_Cajas.clear();
    // The second value is the type and the third the bits of the refusal. Type 1 with 0x8 gives
    // pop-up 174, as in the table of refused moves.
    m_pHumano->OnEventoUI(Evento("PCFO", 119, {31, 1, 0x8}));
    ASSERT_EQ(m_pEntorno->m_Cajas.size(), 1u);
    EXPECT_EQ(m_pEntorno->m_Cajas[0].uParam1, 174u) << "the map's refusal of a move";
}

TEST_F(HumanMapControllerTest, TheEndOfTheCampaignWindowsAndTheResultBox)
{
    ASSERT_TRUE(Init());
    // The result goes to its own box through MostrarMensajeFPAR and not through the stack of
    // message boxes.
    m_pHumano->MostrarMensaje("LTEXT_MSGBOX_PARTIDAPERDIDA_TITLE", "LTEXT_MSGBOX_PARTIDAPERDIDA_TEXT");
    EXPECT_EQ(m_pEntorno->m_FPAR.first, "LTEXT_MSGBOX_PARTIDAPERDIDA_TITLE");
    m_pHumano->MostrarFinJuego(true);
    EXPECT_TRUE(m_pEntorno->m_Activa[m_pEntorno->Id("UI_MODELO_GESTION_VENTANA_FIN_JUEGO_GESTION")]);
    // The end window's NEXT leads to the encyclopedia window, and closing that one is what leaves
    // the campaign.
    m_pHumano->OnEventoUI(Evento("V_FJ", 48, {FourCC("NEXT")}));
    EXPECT_TRUE(
        m_pEntorno->m_Activa[m_pEntorno->Id("UI_MODELO_GESTION_VENTANA_FIN_JUEGO_GESTION_ENCICLOPEDIA")]);
    m_pHumano->OnEventoUI(Evento("V_EN", 48));
    EXPECT_EQ(m_Control.m_iSalir, 1) << "a player who has not won returns to the menu";
    m_pMundo->m_bGanado = true;
    m_pHumano->OnEventoUI(Evento("V_EN", 48));
    // Ten pairs of name and value describe the sequence. The checks use fixed positions, so the
    // order of the pairs is part of what is tested.
    ASSERT_EQ(m_pEntorno->m_Secuencia.size(), 10u);
    EXPECT_EQ(m_pEntorno->m_Secuencia[5],
              (std::pair<std::string, std::string>{"imperio_jugador_local", "JUG_FRANCIA"}));
    EXPECT_EQ(m_pEntorno->m_Secuencia[7], (std::pair<std::string, std::string>{"tipo_secuencia", "1"}));

    m_pEntorno->m_Secuencia.clear();
    // The limit is inclusive: with the game won, 120 still starts the sequence and 121 goes to the
    // menu. The pairs are cleared first, since the previous answer left ten of them.
    m_pMundo->m_uTurno = 120;
    m_pHumano->OnEventoUI(Evento("FPAR", 48));
    EXPECT_EQ(m_pEntorno->m_Secuencia.size(), 10u) << "up to turn 120 the result box starts the sequence";
    m_pMundo->m_uTurno = 121;
    m_pHumano->OnEventoUI(Evento("FPAR", 48));
    EXPECT_EQ(m_Control.m_iSalir, 2) << "after it, the main menu";
}

// The controller over the live interfaces and the sample's map screen drawn on the OpenGL backend: the
// welcome of a new campaign, an invasion warning, and the end-of-campaign window opened over a warning still
// waiting, compared with reference pictures. It needs a display (CI runs it under xvfb-run); without one it
// skips. Regenerate the references (after checking the pictures by eye) with CORVESSA_WRITE_SCREENSHOTS=1 and
// --gtest_filter='GlHumanMapController*'.
class GlHumanMapController : public GlUiSceneTest
{
protected:
    // The window's size is fixed because the pictures are compared with stored ones, which have to
    // be of the same size.
    void SetUp() override { StartScene("GlHumanMapShotWindow", 512, 384); }
};

// Runs the controller over the live screen with a recording world, in three rounds that each build
// a controller, draw one frame and save it. The pictures are compared after the interfaces are
// gone, so a mismatch in one does not prevent the others from being made.
TEST_F(GlHumanMapController, TheWelcomeAWarningAndTheEndWindowOverAWaitingBoxMatchTheirReferencePictures)
{
    // Declared outside the inner block because the saved pictures are read after it ends, and the
    // folder must still be there.
    TempDir dir;
    std::vector<std::pair<std::string, std::string>> fotos;
    {
        // Cleans up from a destructor so that a failed ASSERT, which returns from the middle of
        // the test, also releases the interfaces, styles and texts. Being the block's first
        // object, it is destroyed last, after the campaign state and any controller.
        struct SCierre
        {
            ~SCierre()
            {
                DestroyControlInterfaces();
                ClearUIStyles();
                TextTableShutdown();
            }
        } cierre;
        // The creators are registered first, so that the campaign controls named by the
        // definitions can be built when an interface is created.
        RegisterCampaignScreenCreators();
        TextTableInit(1, "texto/DefText.sb");
        ASSERT_TRUE(LoadUIStyles(StrHandle("ui/estilos.sb"), true));
        ASSERT_NE(CreateControlInterfaces(nullptr), nullptr);
        ASSERT_TRUE(LoadInterfaceDefs(StrHandle("ui/gestion_mapa.sb")));
        // The warning names a province and its owner from the sample campaign.
        CSampleCampaign sample;
        CFakeDescTropaSource descs;
        svcDatosArranque arranque;
        CEstadoJuego estado(sample.Servicios(&descs, &arranque));
        // The sample brings province definitions, not provinces. Each one is created in the map
        // data here so that the warning can look up Bohemia.
        for (const auto& pDef : sample.m_Defs.GetDefProvincias().GetDefs())
            estado.GetDatosMapa().CreateProvincia(pDef->uIdxIDThis);
        const uint32_t uAustria = estado.AddJugador(sample.Idx("JUG_AUSTRIA", DEFCTX_JUGADORES),
                                                    StrHandle("JUGADOR_LOCAL_ORDENADOR"));
        const uint32_t uBohemia = StrHandle("PROV_BOHEMIA").Id();
        ASSERT_NE(estado.GetDatosMapa().GetProvincia(uBohemia), nullptr);
        // Holds pointers to the state and the sample's definitions, so both must outlive the
        // controllers that receive it. They do, as they are declared before the loop.
        const CConvMensajesEmergentes::SServicios textos{&estado, &sample.m_Defs.GetDefProvincias(),
                                                         &sample.m_Defs.GetDefPaises(),
                                                         &sample.m_Defs.GetDefJugadores()};
        // The welcome of a new campaign; an invasion warning; the same warning left waiting when the
        // end-of-campaign window opens over the map (hidden until the window closes).
        static constexpr const char* kReferencias[] = {"HumanMapWelcome.png", "HumanMapInvasionWarning.png",
                                                       "HumanMapEndWindow.png"};
        for (int iCaso = 0; iCaso < 3; ++iCaso)
        {
            const bool bBienvenida = iCaso == 0;
            if (iCaso == 2)
            {
                // The third round needs the end window as well as the map. A small text that
                // includes both definition files replaces the loaded definitions, and this must
                // happen before Init creates the interfaces.
                CSBNode defs;
                const std::string sDefs = "%ui/gestion_mapa.sb\n%ui/gestion_fin_juego.sb\n";
                CByteStream stream(sDefs.data(), sDefs.size());
                ASSERT_TRUE(defs.LoadFromStream(&stream));
                ASSERT_TRUE(SetInterfaceDefs(defs));
            }
            auto pMundo = std::make_unique<CHumanoMundo>();
            // The first round is a new campaign with its welcome pending. The others start at turn
            // 2 with the welcome already shown, so the warning is the only box in the picture.
            pMundo->m_uTurno = bBienvenida ? 1 : 2;
            pMundo->m_bBienvenida = !bBienvenida;
            CHumanoControl control;
            // The live environment takes the place of the recording one, while world and control
            // remain the test's. The control is declared just before, so it is destroyed after the
            // controller that points to it.
            auto pHumano = std::make_unique<CAIGestionJugadorHumanoMapa>(
                nullptr, &control, std::move(pMundo), CrearEntornoHumanoMapa(nullptr), textos);
            ASSERT_TRUE(pHumano->Init(CHumanoMundo::kJugador, CSBNode(), false));
            ASSERT_NE(pHumano->GetUIInfo().uIdUIGame, 0u);
            pHumano->IniciarTurno();
            pHumano->Update();
            if (!bBienvenida)
                pHumano->MostrarMensajeEmergente(160, {uBohemia, uAustria}, {9, uBohemia});
            if (iCaso == 2)
            {
                // Lost on points: France, 900, second behind Great Britain's 1500.
                CUI* pUI = GetControlInterfaces()->FindInterface(pHumano->GetUIInfo().uIdUIFinJuegoGestion);
                // The lookup can fail at two points, the interface and the control, and the cast
                // also rejects a control of another class. All three end as null and are caught by
                // a single check.
                auto* pFin = pUI != nullptr
                                 ? dynamic_cast<CUIC_VentanaFinJuegoGestion*>(pUI->GetControl(FourCC("V_FJ")))
                                 : nullptr;
                ASSERT_NE(pFin, nullptr);
                // Fixed scores make the picture the same on every run. The source is set before
                // MostrarFinJuego, so the window opens with these numbers.
                auto pFuente = std::make_unique<pruebas_fin_juego::CFuenteFinTabla>();
                pFuente->m_bGanado = false;
                pFuente->m_Puntos[1] = 900;
                pFuente->m_Puntos[2] = 1500;
                pFin->SetFuente(std::move(pFuente));
                pHumano->MostrarFinJuego(true);
                ASSERT_TRUE(pFin->IsActive());
            }
            // The box fades in over the logic steps.
            for (int i = 0; i < 60; ++i)
            {
                m_Clock.Advance(16);
                m_pTree->UpdateAll();
            }
            const std::string foto = (dir.Path() / kReferencias[iCaso]).string();
            m_grx.Update({0.0f, 16.0f, 16});
            ASSERT_TRUE(DrawEngineFrame(0xFF243040u, [] {}));
            // The picture is taken before Present, since the back buffer's contents cannot be
            // relied on afterwards.
            ASSERT_TRUE(GetGrxDevice()->SaveScreenshot(foto.c_str()));
            GetRendererService()->Present();
            fotos.push_back({foto, kReferencias[iCaso]});
            // The controller is stopped and destroyed before the next round creates interfaces
            // with the same names, and the tree gets one step without it. The world goes with it,
            // so every round starts fresh.
            pHumano->Stop();
            pHumano.reset();
            m_pTree->UpdateAll();
        }
        // Empties the tree while the interface services still exist; SCierre takes those down when
        // the block ends.
        m_pTree->KillAll();
    }
    for (const auto& [foto, referencia] : fotos)
    {
        // When references are being regenerated the result is Written, which is not a comparison
        // and so must not fail the test. Any other result has to be a match.
        const SScreenshotCheck check =
            CheckScreenshot(foto, std::filesystem::path(CORVESSA_UI_SCREENSHOTS) / referencia, true);
        if (check.eResult != EScreenshotCheck::Written)
            EXPECT_EQ(check.eResult, EScreenshotCheck::Matches) << referencia << ": " << check.message;
    }
}
} // namespace
