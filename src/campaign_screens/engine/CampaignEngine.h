// CCampaignEngine: what the campaign's procs ask of the engine, sound and interface, done by the engine's own
// services: sound banks, interface styles and definitions, the scene's environment, the renderer's bindings,
// the mode's camera controller, the campaign map's ray picker and object registry, the tooltip switch and
// the automatic combat model.
#pragma once

#include "battle/mode/procs/BattlePickRegistry.h"
#include "battle/movement/combat/ModeloCombate.h"
#include "campaign/turn/logic/CampaignEngine.h"
#include "graphics/camera/RayPicker.h"

#include <map>
#include <memory>

struct PickRecord;
struct SPlugins;

namespace game
{
class CGrxBarChart;
class CGrxModelObject;
class CGrxTradeRoutes;
class ICamera;
}

class CCampaignEngine final : public ICampaignEngine
{
public:
    CCampaignEngine() = default;
    ~CCampaignEngine() override;
    CCampaignEngine(const CCampaignEngine&) = delete;
    CCampaignEngine& operator=(const CCampaignEngine&) = delete;

    /// The node's value names the bank-list file; false without one or without a sound manager.
    bool LoadSoundBanks(const CSBNode& list) override;
    void ClearUIStyles() override;
    bool LoadUIStyles(const StrHandle& hFile) override;
    /// Named styles of the BITMAP kind; what GetUIStyle hands out is a copy.
    bool UIStyleExists(const StrHandle& hNombre) const override;
    bool GetUIStyle(const StrHandle& hNombre, SPictureParams& out) const override;
    void UnloadInterfaceDefs() override;
    bool LoadInterfaceDefs(const StrHandle& hFile) override;
    /// The default environment, once the environment is up.
    void ApplyEnvironmentSettings() override;
    void RendererResetBindings() override;
    /// Skipped with a log line when the mode has no camera controller.
    bool ReadCameraDefinition(const CSBNode& definition) override;
    void SetCameraSpeed(float fSpeed) override;
    /// Both are attached, under the keys the battle modes use, to the proc being started.
    bool InitObjectRegistries(uint32_t uEntries) override;
    void ReleaseObjectRegistries() override;
    void SetTooltipsEnabled(bool bEnabled) override;
    /// Any model made earlier goes first.
    bool InitModeloCombateAutomatico(const StrHandle& hAutomatico, const StrHandle& hModelo) override;
    void ReleaseModeloCombateAutomatico() override;

    // The campaign map's scene, over the scene manager's objects of types 0, 1 and 22 to 26. Without a
    // scene manager no object is made.
    uint32_t CrearObjetoMapa(uint32_t uTipo) override;
    bool CargarObjetoMapa(uint32_t uObjeto, const StrHandle& hModelo, const StrHandle& hExtra1,
                          const StrHandle& hExtra2, uint32_t uVariante) override;
    /// Its picking volumes go with it.
    void LiberarObjetoMapa(uint32_t uObjeto) override;
    void SetVisibleObjeto(uint32_t uObjeto, bool bVisible, float fFade) override;
    void SetPosicionObjeto(uint32_t uObjeto, const TVector3& pos) override;
    TVector3 GetPosicionObjeto(uint32_t uObjeto) const override;
    void SetColorObjeto(uint32_t uObjeto, float r, float g, float b, uint32_t uMaterial) override;
    void SetResaltadoObjeto(uint32_t uObjeto, bool bResaltado) override;
    void SetSeleccionadoObjeto(uint32_t uObjeto, bool bSeleccionado) override;
    void SetIndicadorObjeto(uint32_t uObjeto, uint32_t uIndicador, bool bActivo) override;
    void SetBarrasAnexionObjeto(uint32_t uObjeto, float fPrimera, float fSegunda) override;
    void SetBarrasAsedioObjeto(uint32_t uObjeto, float fPrimera, float fSegunda, uint32_t uCuenta) override;
    void SetEscalaObjeto(uint32_t uObjeto, const TVector3& escala, bool bAmpliado) override;
    void SetAlphaObjeto(uint32_t uObjeto, float fAlpha) override;
    void MoverObjeto(uint32_t uObjeto, const TVector3& pos, float fSegundos) override;
    /// The whole duration of the move under way; 0 once the figure stands.
    float GetDuracionMovimientoObjeto(uint32_t uObjeto) const override;
    bool GetMallaProvincia(uint32_t uObjeto, SMallaProvincia& malla) const override;
    /// A chart whose base model has no variant file has not loaded.
    bool CargarBarras(uint32_t uObjeto, const StrHandle& hModelo, const StrHandle* pTexturas,
                      uint32_t uTexturas) override;
    void SetNumBarras(uint32_t uObjeto, uint32_t uNum) override;
    void SetValorBarra(uint32_t uObjeto, uint32_t uBarra, float fValor) override;
    void SetTextoBarra(uint32_t uObjeto, uint32_t uBarra, const char* pszTexto) override;
    void SetColorBarra(uint32_t uObjeto, uint32_t uBarra, uint32_t uColor) override;
    /// The labels of every chart shown.
    void RefrescarBarras() override;
    /// The routes' model with its pick model and the state textures.
    bool CargarRutas(uint32_t uObjeto, const StrHandle& hModelo, const StrHandle& hVolumen,
                     const StrHandle* pTexturas, uint32_t uTexturas) override;
    /// The segment's pick volume is the pick model's segment, or the drawn one without a pick model; it
    /// carries the kind and the two ends' indexes.
    uint32_t RegistrarTramoRuta(uint32_t uObjeto, const StrHandle& hA, const StrHandle& hB, uint32_t uTipo,
                                uint32_t uIdxA, uint32_t uIdxB) override;
    void SetEstadoTramoRuta(uint32_t uObjeto, const StrHandle& hA, const StrHandle& hB, uint32_t uEstado,
                            bool bVisible) override;
    bool GetCajaObjeto(uint32_t uObjeto, TVector3& centro, TVector3& semitamano) const override;
    void AdjuntarANiebla(uint32_t uNiebla, uint32_t uObjeto) override;
    /// A province's volume is its own shape; a figure's follows the figure's position.
    uint32_t RegistrarVolumen(uint32_t uObjeto, uint32_t uTipo, uint32_t uID) override;
    void QuitarVolumen(uint32_t uVolumen) override;
    void SetVolumenSeleccionable(uint32_t uVolumen, bool bSeleccionable) override;
    /// The camera's near and far planes.
    void SetDistanciasEntorno(float fCerca, float fLejos) override;
    void ViajarCamara(const TVector3& destino, uint32_t uTiempo) override;
    void CentrarCamara(const TVector3& destino) override;
    /// The camera definition file of that name.
    bool CargarCamara(const StrHandle& hNombre) override;
    void PlaySound(const StrHandle& hSonido) override;
    /// Through the mode's camera controller; false without one.
    bool ReproducirCaminoCamara(const StrHandle& hFichero) override;
    bool IsCamaraEnMovimiento() const override;
    void AcabarCaminoCamara() override;

    // The campaign's interfaces, through the interface service.
    uint32_t CrearInterfaz(const StrHandle& hNombre, ICampaignUIReceptor* pReceptor, CProc* pDueno) override;
    void ActivarInterfaz(uint32_t uInterfaz, bool bExclusiva) override;
    void SuspenderInterfaz(uint32_t uInterfaz) override;
    void DestruirInterfaz(uint32_t uInterfaz) override;
    bool ExisteControl(uint32_t uInterfaz, uint32_t uCodigo) const override;
    void SetControlActivo(uint32_t uInterfaz, uint32_t uCodigo, bool bActivo) override;
    void SetControlEnMarcha(uint32_t uInterfaz, uint32_t uCodigo, bool bEnMarcha) override;
    void SetTextoControl(uint32_t uInterfaz, uint32_t uCodigo, const char* pszTexto) override;
    void PreguntarControl(uint32_t uInterfaz, uint32_t uCodigo, const StrHandle& hTitulo, const StrHandle& hTexto,
                          uint32_t uFlags) override;
    /// The dialog's caption: the localised title, a blank and the localised name.
    void SetTituloDialogo(uint32_t uInterfaz, uint32_t uCodigo, const StrHandle& hTitulo,
                          const StrHandle& hNombre) override;
    void MostrarEstadisticasBatalla(uint32_t uInterfaz, uint32_t uCodigo, const THistBatalla& batalla) override;
    void PreguntarControlConBotones(uint32_t uInterfaz, uint32_t uCodigo, const StrHandle& hTitulo,
                                    const StrHandle& hTexto, const std::vector<StrHandle>& botones) override;
    void RellenarVentanaDepuracion(uint32_t uInterfaz, uint32_t uVentana, const std::string& sTitulo,
                                   const std::vector<std::string>& lineas, bool bActiva) override;
    void AnadirLineasVentanaDepuracion(uint32_t uInterfaz, uint32_t uVentana,
                                       const std::vector<std::string>& lineas, bool bActiva) override;
    void SetPosicionControl(uint32_t uInterfaz, uint32_t uCodigo, int32_t iX, int32_t iY) override;
    /// The text is localised here, its "%s" filled with the localised names, and shown as it stands.
    void PreguntarControlConTextos(uint32_t uInterfaz, uint32_t uCodigo, const StrHandle& hTitulo,
                                   const StrHandle& hTexto, uint32_t uFlags,
                                   const std::vector<StrHandle>& textos) override;
    /// Flag icons of a grid viewer: the plain style in the normal state, the highlighted one selected.
    uint32_t CrearIconoVisor(uint32_t uInterfaz, uint32_t uVisor, const StrHandle& hNormal,
                             const StrHandle& hResaltado) override;
    void LiberarIconoVisor(uint32_t uIcono) override;
    void VaciarVisor(uint32_t uInterfaz, uint32_t uVisor) override;
    uint32_t AddIconoVisor(uint32_t uInterfaz, uint32_t uVisor, uint32_t uIcono) override;
    void ResaltarIconoVisor(uint32_t uIcono, bool bResaltado) override;
    void CentrarVisor(uint32_t uInterfaz, uint32_t uVisor) override;

    /// The scene object behind a map object; null for 0 or a released one.
    game::CGrxModelObject* GetObjetoMapa(uint32_t uObjeto) const;
    /// The routes' drawing behind a map object; null for any other.
    game::CGrxTradeRoutes* GetRutasMapa(uint32_t uObjeto) const { return Rutas(uObjeto); }
    size_t GetNumObjetosMapa() const { return m_Objetos.size(); }
    /// The picking record of a volume; null when none.
    PickRecord* GetVolumen(uint32_t uVolumen) const;

    const CRayPicker& GetRayPicker() const { return m_RayPicker; }
    const CBattlePickRegistry& GetObjectRegistry() const { return m_Registro; }
    const svcModeloCombateAutomatico* GetModeloCombateAutomatico() const { return m_pModelo.get(); }
    /// The campaign camera, for a host that moves it on without frames; null before the mode set it up.
    game::ICamera* GetCamara() { return Camera(); }

private:
    /// The mode's camera controller seen from the proc being started; failing that, the one the camera
    /// definition went to in the same start (its children may have left the tree's current node empty).
    game::ICamera* Camera();

    CRayPicker m_RayPicker;
    CBattlePickRegistry m_Registro;
    std::unique_ptr<svcModeloCombateAutomatico> m_pModelo;
    game::ICamera* m_pCamara = nullptr; ///< from the last camera definition until the registries go

    struct SObjetoMapa
    {
        game::CGrxModelObject* pGrx = nullptr;
        uint32_t uTipo = 0;
        float fMovimiento = 0.0f; ///< seconds of the last move asked
        uint32_t uNiebla = 0;     ///< the fog a province shape is a viewer of
    };
    struct SVolumenMapa
    {
        PickRecord* pRegistro = nullptr;
        uint32_t uObjeto = 0;
    };
    const SObjetoMapa* Objeto(uint32_t uObjeto) const;
    game::CGrxBarChart* Barras(uint32_t uObjeto) const;
    // The trade routes' drawing is no model object: it is numbered with the map objects but kept apart.
    uint32_t CrearRutas();
    game::CGrxTradeRoutes* Rutas(uint32_t uObjeto) const;
    /// False when the object is no routes' drawing.
    bool SetVisibleRutas(uint32_t uObjeto, bool bVisible);
    bool LiberarRutas(uint32_t uObjeto);
    std::map<uint32_t, game::CGrxTradeRoutes*> m_Rutas;
    class CReceptorInterfaz;
    class CUIC* Control(uint32_t uInterfaz, uint32_t uCodigo) const;
    class CUIC_VisorMatrizCtrls* Visor(uint32_t uInterfaz, uint32_t uVisor) const;
    /// The receivers of the interfaces made, by interface.
    std::map<uint32_t, std::shared_ptr<CReceptorInterfaz>> m_Receptores;
    struct SIconoVisor;
    std::map<uint32_t, std::shared_ptr<SIconoVisor>> m_Iconos;
    uint32_t m_uSiguienteIcono = 1;

    std::map<uint32_t, SObjetoMapa> m_Objetos;
    std::map<uint32_t, SVolumenMapa> m_Volumenes;
    /// Province shapes released while their fog still read them, hidden until the fog goes.
    std::multimap<uint32_t, game::CGrxModelObject*> m_EsperanNiebla;
    uint32_t m_uSiguienteObjeto = 1;
    uint32_t m_uSiguienteVolumen = 1;
};

/// The campaign's engine in the plug-ins.
void RegisterCampaignEngine(SPlugins& plugins);
