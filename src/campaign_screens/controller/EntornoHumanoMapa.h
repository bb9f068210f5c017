// IEntornoHumanoMapa: what the human player's map controller shows and moves: its interfaces, the campaign
// map screen, the camera and the interface sounds. The live form works on the interface service, the map
// screen it created and the mode's camera; tests record the calls.
#pragma once

#include "campaign_screens/map/UIGameGestMapa.h"
#include "core/math/Vector.h"
#include "core/strings/StrHandle.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class IUIOwner;

class IEntornoHumanoMapa
{
public:
    /// Units chosen in a window: battalions, ships and, for the quest window, the unit kinds it asks for.
    struct SSeleccion
    {
        std::vector<uint32_t> batallones;
        std::vector<uint32_t> barcos;
        std::vector<StrHandle> tipos;
    };

    virtual ~IEntornoHumanoMapa() = default;

    // Interfaces by definition name, numbered by the interface service, 0 being none; every operation on
    // interface 0 does nothing.

    /// Created with the listener of every message of its controls; 0 when it cannot be made.
    virtual uint32_t CrearInterfaz(const char* pszNombre, IUIOwner* pOyente) = 0;
    /// Activates it; an exclusive one suspends the interfaces beneath it.
    virtual void ActivarInterfaz(uint32_t uInterfaz, bool bExclusiva) = 0;
    /// Sets its controls active or inactive.
    virtual void SetInterfazActiva(uint32_t uInterfaz, bool bActiva) = 0;
    /// Resumes or suspends it.
    virtual void SetInterfazEnMarcha(uint32_t uInterfaz, bool bEnMarcha) = 0;
    virtual void DestruirInterfaz(uint32_t uInterfaz) = 0;
    /// Shows or hides one control of the interface.
    virtual void MostrarControl(uint32_t uInterfaz, uint32_t uControl, bool bMostrar) = 0;
    /// Shows a window's control and sets it up to show the player (for a control that has that set-up).
    virtual void PrepararVentana(uint32_t uInterfaz, uint32_t uControl, uint32_t uIDJugador) = 0;
    /// Shows the interface's armies information window for the player: mode 0 only to look, 1 to choose
    /// garrisoned units, with those units chosen beforehand and only the kinds asked for permitted (none:
    /// every kind).
    /// The end-of-campaign window 'V_FJ' of the interface filled for the result (0 won or best score, 1
    /// another's best score, 2 the final statistics).
    virtual void MostrarFinJuego(uint32_t /*uInterfaz*/, uint32_t /*uTipo*/) {}
    virtual void MostrarInformacionEjercitos(uint32_t uInterfaz, uint32_t uIDJugador, uint32_t uModo,
                                             const SSeleccion& preseleccion) = 0;
    /// The units chosen in the armies information window.
    virtual SSeleccion GetSeleccionEjercitos(uint32_t uInterfaz) const = 0;
    /// The quest window's units handed over for its claim and the unit kinds its quest asks for.
    virtual SSeleccion GetSeleccionQuest(uint32_t uInterfaz) const = 0;
    /// The units chosen for the quest window.
    virtual void SetSeleccionQuest(uint32_t uInterfaz, const SSeleccion& seleccion) = 0;
    /// The quest window shows the claim.
    virtual void QuestCobrada(uint32_t uInterfaz, uint32_t uIDQuest) = 0;
    /// The diplomacy window's offer takes the chosen units; it no longer waits for them.
    virtual void EntregarSeleccionDiplomacia(uint32_t uInterfaz, const SSeleccion& seleccion) = 0;

    // The campaign map screen (the interface given as the map's).

    virtual void SetInterfazMapa(uint32_t uInterfaz) = 0;
    /// False while no map screen exists to take a box.
    virtual bool PuedeTomarMsgBox() const = 0;
    virtual void PushMsgBox(const CUIGameGestMapa::sMsgBoxStackInfo& info) = 0;
    virtual bool HayMsgBoxVisible() const = 0;
    virtual void SetJugador(uint32_t uIDJugador) = 0;
    virtual void SetEnabled(bool bEnabled) = 0;
    /// The screen's start-of-turn step: true when it showed the end of the campaign.
    virtual bool IniciarTurno() = 0;
    virtual void FinTurno() = 0;
    /// The message control 'FPAR' with that title and text and an OK button.
    virtual void MostrarMensajeFPAR(const StrHandle& hTitulo, const StrHandle& hTexto) = 0;
    /// The information panel, after a change of relations.
    virtual void Refrescar() = 0;
    /// The treasury and the province contents.
    virtual void RefrescarPaneles() = 0;
    /// The map screen looks again at what lies under the mouse, which the camera may have moved under it.
    virtual void ActualizarBajoRaton() = 0;
    virtual void SetMapMode(uint32_t uModo) = 0;
    /// Ends a pending order's display before the in-game menu.
    virtual void PrepararMenu() = 0;
    // The results of the dialogs' orders.
    virtual void OnBatallonLicenciado(uint32_t uIDBatallon, uint32_t uTipoTropa) = 0;
    virtual void OnBarcoLicenciado(uint32_t uIDBarco) = 0;
    virtual void OnBatallonCurado(uint32_t uIDBatallon) = 0;
    virtual void OnBarcoCurado(uint32_t uIDBarco) = 0;
    virtual void OnEdificioDestruido(uint32_t uIDEdificio) = 0;
    /// The organisation window's result: two units exchanged, or one moved, between armies.
    virtual void OnEfectivosIntercambiados(uint32_t uIDEjercito1, uint32_t uIDBatallon1,
                                           uint32_t uIDEjercito2, uint32_t uIDBatallon2) = 0;
    virtual void OnEfectivoMovido(uint32_t uIDOrigen, uint32_t uIDBatallon, uint32_t uIDDestino) = 0;
    /// A new army left a barracks: the tutorial's script learns its ID and its manager is told.
    virtual void AvisarEjercitoDesacuartelado(uint32_t uIDEjercito) = 0;
    /// A production queue changed: 2 the buildings', any other the units'.
    virtual void OnProduccion(uint32_t uCola) = 0;
    /// The display option of 'T_HI': the screen's controls shown or hidden.
    virtual void AlternarControles() = 0;
    /// The end sequence 'VSFJ' shown with its script variables, as names and values.
    virtual void MostrarSecuenciaFinal(const std::vector<std::pair<std::string, std::string>>& variables) = 0;

    // The camera.

    virtual void SetMoveKeyFlag(uint32_t uBits, bool bOn) = 0;
    virtual void SetRotateKeyFlag(uint32_t uBits, bool bOn) = 0;
    virtual void SetMoveDirection(const TVector3& direccion) = 0;
    virtual void ZoomIn(float fCantidad) = 0;
    virtual void ZoomOut(float fCantidad) = 0;
    /// Where the camera stands on the map: the ground point it looks at.
    virtual TVector3 GetPosicionCamara() const = 0;
    /// A timed travel to the ground point below the position.
    virtual void ViajarCamara(const TVector3& destino, uint32_t uTiempo) = 0;
    virtual void CentrarCamara(const TVector3& destino) = 0;
    virtual bool IsCamaraEnMovimiento() const = 0;
    /// The camera keeps the ground it shows inside the box, at every height it zooms to.
    virtual void SetLimitesCamara(const std::array<float, 6>& limites) = 0;
    virtual void SetMovimientoPermitido(uint32_t uBits, bool bOn) = 0;

    virtual void PlaySound(const char* pszSonido) = 0;
};

/// The live form over the interface service, the map screen and the camera of the proc's tree.
std::unique_ptr<IEntornoHumanoMapa> CrearEntornoHumanoMapa(CProc* pDueno);
