// ICampaignEngine: the campaign's one interface to what it shows (the engine, sound and interface), which the
// campaign screens' library implements and registers in the plug-ins; absent, the campaign's procs skip
// those steps.
#pragma once

#include "core/math/Vector.h"

#include <cstdint>
#include <string>
#include <vector>

class CProc;
class CSBNode;
class StrHandle;
struct SPictureParams;
struct SMallaProvincia;
struct THistBatalla;

/// Receives the messages of an interface the campaign made through the engine: the sending control's
/// four-character code, the message number of the interface framework and its first parameter.
class ICampaignUIReceptor
{
public:
    virtual ~ICampaignUIReceptor() = default;
    virtual void OnMensajeUI(uint32_t uEmisor, uint32_t uMensaje, uint32_t uParam) = 0;
};

class ICampaignEngine
{
public:
    virtual ~ICampaignEngine() = default;

    /// The sound banks of a list node.
    virtual bool LoadSoundBanks(const CSBNode& list) = 0;
    virtual void ClearUIStyles() = 0;
    virtual bool LoadUIStyles(const StrHandle& hFile) = 0;
    virtual void UnloadInterfaceDefs() = 0;
    virtual bool LoadInterfaceDefs(const StrHandle& hFile) = 0;
    /// The scene's fog and sky.
    virtual void ApplyEnvironmentSettings() = 0;
    virtual void RendererResetBindings() = 0;
    /// The camera controller's definition.
    virtual bool ReadCameraDefinition(const CSBNode& definition) = 0;
    /// The camera controller's three movement speeds.
    virtual void SetCameraSpeed(float fSpeed) = 0;
    /// The campaign map's ray picker, then its graphic-object registry.
    virtual bool InitObjectRegistries(uint32_t uEntries) = 0;
    virtual void ReleaseObjectRegistries() = 0;
    /// The switch every tooltip control reads.
    virtual void SetTooltipsEnabled(bool bEnabled) = 0;
    /// Makes the automatic combat model from its rules and the combat model it extends, attached under
    /// its type on the proc being built; false when it cannot be made.
    virtual bool InitModeloCombateAutomatico(const StrHandle& hAutomatico, const StrHandle& hModelo) = 0;
    virtual void ReleaseModeloCombateAutomatico() = 0;
    /// Whether a named parameter set of the BITMAP control kind exists.
    virtual bool UIStyleExists(const StrHandle& /*hNombre*/) const { return false; }
    /// A copy of that named BITMAP parameter set; false, out untouched, when there is none.
    virtual bool GetUIStyle(const StrHandle& /*hNombre*/, SPictureParams& /*out*/) const { return false; }

    // The campaign map's scene. Objects are numbered by the engine, 0 being none; an engine without a scene
    // makes none, and every operation on object 0 does nothing.

    /// A graphic object of the type (0 decoration, 1 flag, 22 province, 23 trade fleet, 24 group,
    /// 25 building or capital, 26 fog); 0 when none can be made.
    virtual uint32_t CrearObjetoMapa(uint32_t /*uTipo*/) { return 0; }
    /// Loads the object's model with up to two companion files (textures, or a province's mesh and volume)
    /// and a load variant; false when it cannot be loaded.
    virtual bool CargarObjetoMapa(uint32_t /*uObjeto*/, const StrHandle& /*hModelo*/, const StrHandle& /*hExtra1*/,
                                  const StrHandle& /*hExtra2*/, uint32_t /*uVariante*/)
    {
        return false;
    }
    virtual void LiberarObjetoMapa(uint32_t /*uObjeto*/) {}
    /// Shows or hides the object, fading over the seconds given.
    virtual void SetVisibleObjeto(uint32_t /*uObjeto*/, bool /*bVisible*/, float /*fFade*/) {}
    virtual void SetPosicionObjeto(uint32_t /*uObjeto*/, const TVector3& /*pos*/) {}
    virtual TVector3 GetPosicionObjeto(uint32_t /*uObjeto*/) const { return TVector3{0.0f, 0.0f, 0.0f}; }
    /// Colour as floats with the material value that goes with it.
    virtual void SetColorObjeto(uint32_t /*uObjeto*/, float /*r*/, float /*g*/, float /*b*/, uint32_t /*uMaterial*/) {}
    virtual void SetResaltadoObjeto(uint32_t /*uObjeto*/, bool /*bResaltado*/) {}
    virtual void SetSeleccionadoObjeto(uint32_t /*uObjeto*/, bool /*bSeleccionado*/) {}
    virtual void SetIndicadorObjeto(uint32_t /*uObjeto*/, uint32_t /*uIndicador*/, bool /*bActivo*/) {}
    /// A building figure's two annexation bars, in percent.
    virtual void SetBarrasAnexionObjeto(uint32_t /*uObjeto*/, float /*fPrimera*/, float /*fSegunda*/) {}
    /// A building figure's two siege bars, in percent, and the count shown beside them.
    virtual void SetBarrasAsedioObjeto(uint32_t /*uObjeto*/, float /*fPrimera*/, float /*fSegunda*/,
                                       uint32_t /*uCuenta*/)
    {
    }
    virtual void SetEscalaObjeto(uint32_t /*uObjeto*/, const TVector3& /*escala*/, bool /*bAmpliado*/) {}
    virtual void SetAlphaObjeto(uint32_t /*uObjeto*/, float /*fAlpha*/) {}
    /// Starts a move to the position lasting the seconds given; 0 seconds places it at once.
    virtual void MoverObjeto(uint32_t /*uObjeto*/, const TVector3& /*pos*/, float /*fSegundos*/) {}
    /// What is left of the object's move; 0 when it stands.
    virtual float GetDuracionMovimientoObjeto(uint32_t /*uObjeto*/) const { return 0.0f; }
    /// A province object's (type 22) triangles seen from above and its box; false for any other object.
    virtual bool GetMallaProvincia(uint32_t /*uObjeto*/, SMallaProvincia& /*malla*/) const { return false; }
    /// The centre and half sizes of the object's box; false without a box.
    virtual bool GetCajaObjeto(uint32_t /*uObjeto*/, TVector3& /*centro*/, TVector3& /*semitamano*/) const
    {
        return false;
    }
    /// Attaches a province figure to the fog object.
    virtual void AdjuntarANiebla(uint32_t /*uNiebla*/, uint32_t /*uObjeto*/) {}

    /// A picking volume over the object, of a kind and carrying an identifier; 0 when none.
    virtual uint32_t RegistrarVolumen(uint32_t /*uObjeto*/, uint32_t /*uTipo*/, uint32_t /*uID*/) { return 0; }
    virtual void QuitarVolumen(uint32_t /*uVolumen*/) {}
    virtual void SetVolumenSeleccionable(uint32_t /*uVolumen*/, bool /*bSeleccionable*/) {}

    // The trade routes (type 29): one model of segments named by their two ends, each painted by a state.

    /// Loads the routes' model, its pick volumes and the state textures (count of them at pTexturas); false
    /// when the model cannot be loaded.
    virtual bool CargarRutas(uint32_t /*uObjeto*/, const StrHandle& /*hModelo*/, const StrHandle& /*hVolumen*/,
                             const StrHandle* /*pTexturas*/, uint32_t /*uTexturas*/)
    {
        return false;
    }
    /// Registers the segment named by the two ends (in either order) with the picker, of the kind and
    /// carrying the two indexes; the entry, 0 when the model has no such segment.
    virtual uint32_t RegistrarTramoRuta(uint32_t /*uObjeto*/, const StrHandle& /*hA*/, const StrHandle& /*hB*/,
                                        uint32_t /*uTipo*/, uint32_t /*uIdxA*/, uint32_t /*uIdxB*/)
    {
        return 0;
    }
    virtual void SetEstadoTramoRuta(uint32_t /*uObjeto*/, const StrHandle& /*hA*/, const StrHandle& /*hB*/,
                                    uint32_t /*uEstado*/, bool /*bVisible*/)
    {
    }

    // The comparison bars (type 27): a chart of bars with a label above each.

    /// Loads the chart's model and its bar textures (count of them at pTexturas); false when the model
    /// cannot be loaded.
    virtual bool CargarBarras(uint32_t /*uObjeto*/, const StrHandle& /*hModelo*/, const StrHandle* /*pTexturas*/,
                              uint32_t /*uTexturas*/)
    {
        return false;
    }
    virtual void SetNumBarras(uint32_t /*uObjeto*/, uint32_t /*uNum*/) {}
    virtual void SetValorBarra(uint32_t /*uObjeto*/, uint32_t /*uBarra*/, float /*fValor*/) {}
    virtual void SetTextoBarra(uint32_t /*uObjeto*/, uint32_t /*uBarra*/, const char* /*pszTexto*/) {}
    virtual void SetColorBarra(uint32_t /*uObjeto*/, uint32_t /*uBarra*/, uint32_t /*uColor*/) {}
    /// Once a logic step: every chart shown refreshes its parts.
    virtual void RefrescarBarras() {}

    /// The environment's near and far distances.
    virtual void SetDistanciasEntorno(float /*fCerca*/, float /*fLejos*/) {}
    /// Camera travel to a point over the time given, or at once.
    virtual void ViajarCamara(const TVector3& /*destino*/, uint32_t /*uTiempo*/) {}
    virtual void CentrarCamara(const TVector3& /*destino*/) {}
    /// Applies the camera description of that name; false when none has it.
    virtual bool CargarCamara(const StrHandle& /*hNombre*/) { return false; }
    virtual void PlaySound(const StrHandle& /*hSonido*/) {}
    /// Plays the camera path of the V3D file from its own placement; false when it cannot be played.
    virtual bool ReproducirCaminoCamara(const StrHandle& /*hFichero*/) { return false; }
    /// A camera path or a travel is under way.
    virtual bool IsCamaraEnMovimiento() const { return false; }
    /// Ends a playing camera path at once, its view where the path ends.
    virtual void AcabarCaminoCamara() {}

    // The campaign's own interfaces, numbered by the interface service, 0 being none; every operation on
    // interface 0 or on a control the interface lacks does nothing.

    /// Creates the named interface under the proc, its messages going to the receiver; 0 when it cannot be
    /// made.
    virtual uint32_t CrearInterfaz(const StrHandle& /*hNombre*/, ICampaignUIReceptor* /*pReceptor*/,
                                   CProc* /*pDueno*/)
    {
        return 0;
    }
    /// Activates it; an exclusive one suspends the interfaces beneath it.
    virtual void ActivarInterfaz(uint32_t /*uInterfaz*/, bool /*bExclusiva*/) {}
    virtual void SuspenderInterfaz(uint32_t /*uInterfaz*/) {}
    virtual void DestruirInterfaz(uint32_t /*uInterfaz*/) {}
    virtual bool ExisteControl(uint32_t /*uInterfaz*/, uint32_t /*uCodigo*/) const { return false; }
    virtual void SetControlActivo(uint32_t /*uInterfaz*/, uint32_t /*uCodigo*/, bool /*bActivo*/) {}
    /// Resumes or suspends the control.
    virtual void SetControlEnMarcha(uint32_t /*uInterfaz*/, uint32_t /*uCodigo*/, bool /*bEnMarcha*/) {}
    /// The text of a text control, as UTF-8.
    virtual void SetTextoControl(uint32_t /*uInterfaz*/, uint32_t /*uCodigo*/, const char* /*pszTexto*/) {}
    /// Puts a question into a message-box control: its caption, its text (localised keys) and the box's flags
    /// (buttons, centring, modality).
    virtual void PreguntarControl(uint32_t /*uInterfaz*/, uint32_t /*uCodigo*/, const StrHandle& /*hTitulo*/,
                                  const StrHandle& /*hTexto*/, uint32_t /*uFlags*/)
    {
    }
    /// The same, with names whose localised texts fill the text's "%s" in order.
    virtual void PreguntarControlConTextos(uint32_t uInterfaz, uint32_t uCodigo, const StrHandle& hTitulo,
                                           const StrHandle& hTexto, uint32_t uFlags,
                                           const std::vector<StrHandle>& /*textos*/)
    {
        PreguntarControl(uInterfaz, uCodigo, hTitulo, hTexto, uFlags);
    }

    /// A question with buttons of its own: the localised button texts in order, answered from 256 up.
    virtual void PreguntarControlConBotones(uint32_t /*uInterfaz*/, uint32_t /*uCodigo*/, const StrHandle& /*hTitulo*/,
                                            const StrHandle& /*hTexto*/, const std::vector<StrHandle>& /*botones*/)
    {
    }

    /// A debug window: its title and the lines of its list 'DLBG' (with the text controls' escapes, as
    /// written), then the window activated or deactivated.
    virtual void RellenarVentanaDepuracion(uint32_t /*uInterfaz*/, uint32_t /*uVentana*/,
                                           const std::string& /*sTitulo*/, const std::vector<std::string>& /*lineas*/,
                                           bool /*bActiva*/)
    {
    }

    /// More lines at the end of a debug window's list 'DLBG', then the window activated or deactivated.
    virtual void AnadirLineasVentanaDepuracion(uint32_t /*uInterfaz*/, uint32_t /*uVentana*/,
                                               const std::vector<std::string>& /*lineas*/, bool /*bActiva*/)
    {
    }
    /// A control moved to a point of the screen.
    virtual void SetPosicionControl(uint32_t /*uInterfaz*/, uint32_t /*uCodigo*/, int32_t /*iX*/,
                                    int32_t /*iY*/)
    {
    }

    /// A dialog's title: the localised key, a blank and the localised name.
    virtual void SetTituloDialogo(uint32_t /*uInterfaz*/, uint32_t /*uCodigo*/, const StrHandle& /*hTitulo*/,
                                  const StrHandle& /*hNombre*/)
    {
    }
    /// Fills the battle statistics dialog with the battle's record.
    virtual void MostrarEstadisticasBatalla(uint32_t /*uInterfaz*/, uint32_t /*uCodigo*/,
                                            const THistBatalla& /*batalla*/)
    {
    }
    /// Shows or hides the mouse cursor over the campaign.
    virtual void MostrarCursor(bool /*bVisible*/) {}

    // Icons of an interface's grid viewer, numbered by the engine, 0 being none.

    /// An icon with the two BITMAP styles (plain, highlighted) and an empty tooltip; 0 when none is made.
    virtual uint32_t CrearIconoVisor(uint32_t /*uInterfaz*/, uint32_t /*uVisor*/, const StrHandle& /*hNormal*/,
                                     const StrHandle& /*hResaltado*/)
    {
        return 0;
    }
    virtual void LiberarIconoVisor(uint32_t /*uIcono*/) {}
    /// Takes every icon out of the viewer.
    virtual void VaciarVisor(uint32_t /*uInterfaz*/, uint32_t /*uVisor*/) {}
    /// Places the icon in the next cell, shown; its key in the viewer, 0 when it was not placed.
    virtual uint32_t AddIconoVisor(uint32_t /*uInterfaz*/, uint32_t /*uVisor*/, uint32_t /*uIcono*/) { return 0; }
    virtual void ResaltarIconoVisor(uint32_t /*uIcono*/, bool /*bResaltado*/) {}
    /// Moves the viewer to the horizontal centre of the screen for the icons it holds, at its own height.
    virtual void CentrarVisor(uint32_t /*uInterfaz*/, uint32_t /*uVisor*/) {}
};
