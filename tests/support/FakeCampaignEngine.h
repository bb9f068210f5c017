// A campaign engine that records each call in order ("LoadInterfaceDefs ui.sb") and answers as the test sets.
#pragma once

#include "app/services/PictureParams.h"
#include "campaign/state/records/HistoryRecords.h"
#include "campaign/turn/logic/CampaignEngine.h"
#include "campaign/world/provinces/MallaProvincia.h"
#include "core/procs/SystemRegistry.h"
#include "core/runtime/FourCC.h"
#include "core/sb/SBNode.h"
#include "core/strings/StrHandle.h"

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

// Answers the ICampaignEngine interface from memory, so a test can run campaign code and then read
// what it asked for. Engine-wide calls pass through Call(), which logs a line in m_Calls and
// returns the answer chosen for it. Map objects, volumes, route segments and bars are kept as
// state in maps keyed by id or name, while interface calls become lines in m_UICalls. A test sets
// the public fields first (loads that fail, missing controls, mesh sizes), runs the code, then
// compares the logs and maps. Objects and volumes draw their ids from one shared counter, so the
// order of creation decides the numbers.
class CFakeCampaignEngine final : public ICampaignEngine
{
public:
    // Logs that the call came; the list's content does not appear in the line.
    bool LoadSoundBanks(const CSBNode& /*list*/) override { return Call("LoadSoundBanks", true); }
    void ClearUIStyles() override { Call("ClearUIStyles", true); }
    bool LoadUIStyles(const StrHandle& hFile) override { return Call("LoadUIStyles " + Text(hFile), true); }
    void UnloadInterfaceDefs() override { Call("UnloadInterfaceDefs", true); }
    bool LoadInterfaceDefs(const StrHandle& hFile) override
    {
        // The line is logged even when m_bInterfaceDefs makes the load fail, so a test can check
        // both the attempt and the reaction to the failure.
        return Call("LoadInterfaceDefs " + Text(hFile), m_bInterfaceDefs);
    }
    void ApplyEnvironmentSettings() override { Call("ApplyEnvironmentSettings", true); }
    void RendererResetBindings() override { Call("RendererResetBindings", true); }
    bool ReadCameraDefinition(const CSBNode& /*definition*/) override
    {
        return Call("ReadCameraDefinition", true);
    }
    void SetCameraSpeed(float fSpeed) override
    {
        // The value goes to its own field and not into the log line, so a test compares a float
        // and not its printed form.
        m_fCameraSpeed = fSpeed;
        Call("SetCameraSpeed", true);
    }
    bool InitObjectRegistries(uint32_t uEntries) override
    {
        return Call("InitObjectRegistries " + std::to_string(uEntries), true);
    }
    void ReleaseObjectRegistries() override { Call("ReleaseObjectRegistries", true); }
    void SetTooltipsEnabled(bool bEnabled) override
    {
        Call(bEnabled ? "SetTooltipsEnabled 1" : "SetTooltipsEnabled 0", true);
    }
    bool InitModeloCombateAutomatico(const StrHandle& hAutomatico, const StrHandle& hModelo) override
    {
        // An empty handle prints as "-", so the line keeps two words after the name whichever
        // handle is missing.
        return Call("InitModeloCombateAutomatico " + Text(hAutomatico) + " " + Text(hModelo), m_bModelo);
    }
    void ReleaseModeloCombateAutomatico() override { Call("ReleaseModeloCombateAutomatico", true); }

    // The map scene: objects kept with their state, loads failing for the models the test names, province
    // objects answering a square mesh of the size set.

    struct SObjeto
    {
        uint32_t uTipo = 0;
        std::string sModelo;
        uint32_t uVariante = 0;
        // A new object counts as visible until SetVisibleObjeto says otherwise.
        bool bVisible = true;
        TVector3 pos{0.0f, 0.0f, 0.0f};
        float color[3] = {1.0f, 1.0f, 1.0f};
        uint32_t uMaterial = 0;
        bool bResaltado = false;
        bool bSeleccionado = false;
        // Holds just the indicators that were set at least once: a missing key means no call came,
        // which differs from a stored false.
        std::map<uint32_t, bool> indicadores;
        std::pair<float, float> barrasAnexion{0.0f, 0.0f};
        std::pair<float, float> barrasAsedio{0.0f, 0.0f};
        uint32_t uCuentaAsedio = 0;
        TVector3 escala{1.0f, 1.0f, 1.0f};
        bool bAmpliado = false; ///< the enlarged flag: the figure shows its hot spot
        float fMovimiento = 0.0f;
        float fFundido = 0.0f; ///< the last visibility change's fade, in seconds
    };
    // A volume registered for an object. Volumen() finds it by the pair uTipo and uID, not by its
    // own number, which is the key in m_Volumenes. Releasing the object leaves its volumes here
    // until QuitarVolumen removes them.
    struct SVolumen
    {
        uint32_t uObjeto = 0;
        uint32_t uTipo = 0;
        uint32_t uID = 0;
        bool bSeleccionable = true;
    };

    uint32_t CrearObjetoMapa(uint32_t uTipo) override
    {
        // operator[] creates the object with its default state under the next id. Ids start at 1,
        // which leaves 0 free to mean "none". As volumes use the same counter, creating an object,
        // a volume and another object gives 1, 2 and 3.
        m_Objetos[m_uSiguiente].uTipo = uTipo;
        return m_uSiguiente++;
    }
    bool CargarObjetoMapa(uint32_t uObjeto, const StrHandle& hModelo, const StrHandle& /*hExtra1*/,
                          const StrHandle& /*hExtra2*/, uint32_t uVariante) override
    {
        SObjeto* pObjeto = Objeto(uObjeto);
        if (pObjeto == nullptr)
            return false;
        // The model name and variant are stored before the failure test, so after a failed load
        // the object still shows which model was asked for.
        pObjeto->sModelo = Text(hModelo);
        pObjeto->uVariante = uVariante;
        return m_FallosCarga.count(pObjeto->sModelo) == 0;
    }
    /// Also notes the process-tree references held at the release, by object.
    void LiberarObjetoMapa(uint32_t uObjeto) override
    {
        // The count must be read during the call, because a later reading would miss references
        // dropped in between. It is stored by object id and outlives the object, which is erased
        // on the next line.
        m_ReferenciasAlLiberar[uObjeto] = SystemRegistryGetRefCount(kSystemRegistryCode);
        m_Objetos.erase(uObjeto);
    }
    void SetVisibleObjeto(uint32_t uObjeto, bool bVisible, float fFade) override
    {
        // An id that was not created, or was already released, gives null from Objeto() and the
        // call changes nothing. The other setters of object state follow the same rule.
        if (SObjeto* p = Objeto(uObjeto))
        {
            p->bVisible = bVisible;
            p->fFundido = fFade;
        }
    }
    void SetPosicionObjeto(uint32_t uObjeto, const TVector3& pos) override
    {
        if (SObjeto* p = Objeto(uObjeto))
            p->pos = pos;
    }
    TVector3 GetPosicionObjeto(uint32_t uObjeto) const override
    {
        // find() is used because the method is const and because operator[] would create an object
        // for an unknown id. Such an id answers the origin.
        const auto it = m_Objetos.find(uObjeto);
        return it != m_Objetos.end() ? it->second.pos : TVector3{0.0f, 0.0f, 0.0f};
    }
    void SetColorObjeto(uint32_t uObjeto, float r, float g, float b, uint32_t uMaterial) override
    {
        if (SObjeto* p = Objeto(uObjeto))
        {
            p->color[0] = r;
            p->color[1] = g;
            p->color[2] = b;
            p->uMaterial = uMaterial;
        }
    }
    void SetResaltadoObjeto(uint32_t uObjeto, bool b) override
    {
        if (SObjeto* p = Objeto(uObjeto))
            p->bResaltado = b;
    }
    void SetSeleccionadoObjeto(uint32_t uObjeto, bool b) override
    {
        if (SObjeto* p = Objeto(uObjeto))
            p->bSeleccionado = b;
    }
    void SetIndicadorObjeto(uint32_t uObjeto, uint32_t uIndicador, bool b) override
    {
        if (SObjeto* p = Objeto(uObjeto))
            p->indicadores[uIndicador] = b;
    }
    void SetBarrasAnexionObjeto(uint32_t uObjeto, float f1, float f2) override
    {
        if (SObjeto* p = Objeto(uObjeto))
            p->barrasAnexion = {f1, f2};
    }
    void SetBarrasAsedioObjeto(uint32_t uObjeto, float f1, float f2, uint32_t uCuenta) override
    {
        if (SObjeto* p = Objeto(uObjeto))
        {
            p->barrasAsedio = {f1, f2};
            p->uCuentaAsedio = uCuenta;
        }
    }
    void SetEscalaObjeto(uint32_t uObjeto, const TVector3& escala, bool bAmpliado) override
    {
        if (SObjeto* p = Objeto(uObjeto))
        {
            p->escala = escala;
            p->bAmpliado = bAmpliado;
        }
    }
    void MoverObjeto(uint32_t uObjeto, const TVector3& pos, float fSegundos) override
    {
        if (SObjeto* p = Objeto(uObjeto))
        {
            // The object reaches its destination at once: no time passes here, so
            // GetPosicionObjeto answers the new place straight after the call. The seconds are
            // stored only to be given back by GetDuracionMovimientoObjeto.
            p->pos = pos;
            p->fMovimiento = fSegundos;
        }
    }
    float GetDuracionMovimientoObjeto(uint32_t uObjeto) const override
    {
        const auto it = m_Objetos.find(uObjeto);
        // This is the duration last passed to MoverObjeto, not the time left, so it does not
        // shrink. It is 0 for an unknown object or one that was not moved.
        return it != m_Objetos.end() ? it->second.fMovimiento : 0.0f;
    }
    bool GetMallaProvincia(uint32_t uObjeto, SMallaProvincia& malla) const override
    {
        const auto it = m_Objetos.find(uObjeto);
        // Only objects of type 22 have a mesh. On false the caller's malla is left untouched.
        if (it == m_Objetos.end() || it->second.uTipo != 22)
            return false;
        const float l = LadoMalla(it->second.sModelo);
        const TVector2 o = OrigenMalla(it->second.sModelo);
        malla.sNombre = it->second.sModelo;
        // The four corners go round the square from its origin. With side 1000 and origin (0, 0)
        // they are (0, 0), (1000, 0), (1000, 1000) and (0, 1000).
        malla.vVertices = {{o.x, o.y}, {o.x + l, o.y}, {o.x + l, o.y + l}, {o.x, o.y + l}};
        // Two triangles share the diagonal from corner 0 to corner 2 and wind the same way, so
        // together they cover the square once.
        malla.vIndices = {0, 1, 2, 0, 2, 3};
        malla.vOrigen = o;
        malla.vTamano = {l, l};
        return true;
    }
    /// A model's square side: the common one unless the test gave the model its own.
    float LadoMalla(const std::string& sModelo) const
    {
        // Keyed by model name, so two objects that load the same model share the side.
        const auto it = m_LadosMalla.find(sModelo);
        return it != m_LadosMalla.end() ? it->second : m_fLadoMalla;
    }
    /// Where a model's square stands on the ground: at the origin unless the test moved it.
    TVector2 OrigenMalla(const std::string& sModelo) const
    {
        const auto it = m_OrigenesMalla.find(sModelo);
        return it != m_OrigenesMalla.end() ? it->second : TVector2{0.0f, 0.0f};
    }
    bool GetCajaObjeto(uint32_t uObjeto, TVector3& centro, TVector3& semitamano) const override
    {
        const auto it = m_Objetos.find(uObjeto);
        if (it == m_Objetos.end())
            return false;
        const TVector2 o = OrigenMalla(it->second.sModelo);
        // The square lies on the ground, so the origin's y becomes the world z. With m_fLadoMalla
        // at 1000 and an origin of (200, 300), the centre is (700, 0, 800) and the half size (500,
        // 10, 500). Unlike the mesh, the box is answered for an object of any type.
        centro = TVector3{o.x + m_fLadoMalla / 2.0f, 0.0f, o.y + m_fLadoMalla / 2.0f};
        semitamano = TVector3{m_fLadoMalla / 2.0f, 10.0f, m_fLadoMalla / 2.0f};
        return true;
    }
    // Keeps the objects in the order they were attached, repeats included; the fog they were
    // attached to is not kept.
    void AdjuntarANiebla(uint32_t /*uNiebla*/, uint32_t uObjeto) override { m_EnNiebla.push_back(uObjeto); }
    uint32_t RegistrarVolumen(uint32_t uObjeto, uint32_t uTipo, uint32_t uID) override
    {
        // A volume starts selectable. The object id is stored as given, with no check that the
        // object exists.
        m_Volumenes[m_uSiguiente] = SVolumen{uObjeto, uTipo, uID, true};
        return m_uSiguiente++;
    }
    void QuitarVolumen(uint32_t uVolumen) override { m_Volumenes.erase(uVolumen); }
    void SetVolumenSeleccionable(uint32_t uVolumen, bool b) override
    {
        const auto it = m_Volumenes.find(uVolumen);
        if (it != m_Volumenes.end())
            it->second.bSeleccionable = b;
    }
    // Trade routes: the segments the test removes from the model are missing; each segment keeps its state.
    bool CargarRutas(uint32_t uObjeto, const StrHandle& hModelo, const StrHandle& /*hVolumen*/,
                     const StrHandle* /*pTexturas*/, uint32_t uTexturas) override
    {
        SObjeto* pObjeto = Objeto(uObjeto);
        if (pObjeto == nullptr)
            return false;
        pObjeto->sModelo = Text(hModelo);
        // One count for the whole engine, not one per object: the latest call on an existing
        // object wins, even if its load then fails.
        m_uTexturasRutas = uTexturas;
        return m_FallosCarga.count(pObjeto->sModelo) == 0;
    }
    uint32_t RegistrarTramoRuta(uint32_t uObjeto, const StrHandle& hA, const StrHandle& hB, uint32_t uTipo,
                                uint32_t uIdxA, uint32_t uIdxB) override
    {
        const std::string sTramo = NombreTramo(hA, hB);
        // 0 means no volume was made. To have a segment missing, the test puts its name in
        // m_TramosAusentes in the form NombreTramo gives.
        if (Objeto(uObjeto) == nullptr || m_TramosAusentes.count(sTramo) != 0)
            return 0;
        // emplace leaves an existing entry alone, so registering a segment again keeps the state
        // SetEstadoTramoRuta gave it, though a further volume is still made.
        m_Tramos.emplace(sTramo, STramo());
        // Both indices are packed into one identifier: 12 and 7 give 12007, which is the uID to
        // pass to Volumen(). Pairs stay distinct while uIdxB is below 1000. The order counts here,
        // as 7 and 12 give 7012, although the segment's name is the same both ways.
        m_Volumenes[m_uSiguiente] = SVolumen{uObjeto, uTipo, uIdxA * 1000 + uIdxB, true};
        return m_uSiguiente++;
    }
    void SetEstadoTramoRuta(uint32_t /*uObjeto*/, const StrHandle& hA, const StrHandle& hB, uint32_t uEstado,
                            bool bVisible) override
    {
        // Replaces the whole state, and creates the entry if the segment was not registered
        // before.
        m_Tramos[NombreTramo(hA, hB)] = STramo{uEstado, bVisible};
    }
    static std::string NombreTramo(const StrHandle& hA, const StrHandle& hB)
    {
        const std::string a = Text(hA);
        const std::string b = Text(hB);
        // The lesser name goes first, so a segment has one key whichever end is named first:
        // "Roma" with "Capua" and "Capua" with "Roma" both give "Capua-Roma".
        return a < b ? a + "-" + b : b + "-" + a;
    }
    // The defaults are what a registered segment shows before its first SetEstadoTramoRuta: state
    // 0 and visible.
    struct STramo
    {
        uint32_t uEstado = 0;
        bool bVisible = true;
    };
    std::map<std::string, STramo> m_Tramos;
    std::set<std::string> m_TramosAusentes;
    uint32_t m_uTexturasRutas = 0;

    // Comparison bars, kept by object.
    struct SBarras
    {
        uint32_t uTexturas = 0;
        uint32_t uNum = 0;
        // Keyed by bar index. The index is not compared with uNum, so a value set beyond the
        // number of bars is still kept here.
        std::map<uint32_t, float> valores;
        std::map<uint32_t, std::string> textos;
        std::map<uint32_t, uint32_t> colores;
    };
    bool CargarBarras(uint32_t uObjeto, const StrHandle& hModelo, const StrHandle* /*pTexturas*/,
                      uint32_t uTexturas) override
    {
        SObjeto* pObjeto = Objeto(uObjeto);
        if (pObjeto == nullptr)
            return false;
        pObjeto->sModelo = Text(hModelo);
        // Changes only the texture count: values, texts and colours from before a second load stay
        // in the record.
        m_Barras[uObjeto].uTexturas = uTexturas;
        return m_FallosCarga.count(pObjeto->sModelo) == 0;
    }
    // Unlike CargarBarras, this and the setters below need no existing object: operator[] makes
    // the bar record on first use.
    void SetNumBarras(uint32_t uObjeto, uint32_t uNum) override { m_Barras[uObjeto].uNum = uNum; }
    void RefrescarBarras() override { ++m_uRefrescosBarras; }
    uint32_t m_uRefrescosBarras = 0;
    void SetValorBarra(uint32_t uObjeto, uint32_t uBarra, float fValor) override
    {
        m_Barras[uObjeto].valores[uBarra] = fValor;
    }
    void SetTextoBarra(uint32_t uObjeto, uint32_t uBarra, const char* pszTexto) override
    {
        // The text is copied into a std::string, so the caller may reuse its buffer afterwards.
        // The pointer must not be null.
        m_Barras[uObjeto].textos[uBarra] = pszTexto;
    }
    void SetColorBarra(uint32_t uObjeto, uint32_t uBarra, uint32_t uColor) override
    {
        m_Barras[uObjeto].colores[uBarra] = uColor;
    }
    std::map<uint32_t, SBarras> m_Barras;

    void SetDistanciasEntorno(float fCerca, float fLejos) override
    {
        // The casts drop the fraction, which keeps the log line short and free of float
        // formatting: 1500.75 is written as 1500.
        Call("SetDistanciasEntorno " + std::to_string(static_cast<int>(fCerca)) + " " +
                 std::to_string(static_cast<int>(fLejos)),
             true);
    }
    void ViajarCamara(const TVector3& destino, uint32_t uTiempo) override
    {
        // Only the ground coordinates are logged, cut towards zero, and the height is left out. A
        // destination of (120.9, 50, -30.5) with time 2000 gives "ViajarCamara 120 -30 2000".
        Call("ViajarCamara " + std::to_string(static_cast<int>(destino.x)) + " " +
                 std::to_string(static_cast<int>(destino.z)) + " " + std::to_string(uTiempo),
             true);
    }
    void CentrarCamara(const TVector3& destino) override
    {
        Call("CentrarCamara " + std::to_string(static_cast<int>(destino.x)) + " " +
                 std::to_string(static_cast<int>(destino.z)),
             true);
    }
    bool CargarCamara(const StrHandle& hNombre) override
    {
        return Call("CargarCamara " + Text(hNombre), true);
    }
    void PlaySound(const StrHandle& hSonido) override { Call("PlaySound " + Text(hSonido), true); }

    // The campaign's interfaces and the camera path, recorded apart in m_UICalls ("Activo VTUR 1"); no
    // interface is made unless m_bInterfaces is set, and every control exists but those the test removes.

    bool ReproducirCaminoCamara(const StrHandle& hFichero) override
    {
        m_UICalls.push_back("Camino " + Text(hFichero));
        return true;
    }
    /// Moving for the next m_uConsultasEnMovimiento questions.
    bool IsCamaraEnMovimiento() const override
    {
        if (m_uConsultasEnMovimiento == 0)
            return false;
        // Each question uses up one of the count, so with 2 set the answers are true, true, then
        // false. This lets a waiting loop end without a clock.
        --m_uConsultasEnMovimiento;
        return true;
    }
    void AcabarCaminoCamara() override { m_UICalls.push_back("AcabarCamino"); }
    uint32_t CrearInterfaz(const StrHandle& hNombre, ICampaignUIReceptor* pReceptor,
                           CProc* /*pDueno*/) override
    {
        // Nothing is logged in this case. The 0 returned then makes ExisteControl false, so code
        // that goes on to set controls on it leaves no lines either.
        if (!m_bInterfaces)
            return 0;
        m_UICalls.push_back("CrearInterfaz " + Text(hNombre) + " " + std::to_string(m_uSiguienteInterfaz));
        // The receiver is kept as a plain pointer and not owned, so that a test can reach it by
        // interface number. It must still be alive when the test uses it.
        m_Receptores[m_uSiguienteInterfaz] = pReceptor;
        return m_uSiguienteInterfaz++;
    }
    void ActivarInterfaz(uint32_t uInterfaz, bool bExclusiva) override
    {
        m_UICalls.push_back("ActivarInterfaz " + std::to_string(uInterfaz) +
                            (bExclusiva ? " exclusiva" : ""));
    }
    void SuspenderInterfaz(uint32_t uInterfaz) override
    {
        m_UICalls.push_back("SuspenderInterfaz " + std::to_string(uInterfaz));
    }
    void DestruirInterfaz(uint32_t uInterfaz) override
    {
        // Only logged: the receiver stays in m_Receptores after the interface is destroyed.
        m_UICalls.push_back("DestruirInterfaz " + std::to_string(uInterfaz));
    }
    bool ExisteControl(uint32_t uInterfaz, uint32_t uCodigo) const override
    {
        // Any interface number but 0 passes, whether or not CrearInterfaz gave it. A code in
        // m_ControlesAusentes is missing from every interface at once.
        return uInterfaz != 0 && m_ControlesAusentes.count(uCodigo) == 0;
    }
    void SetControlActivo(uint32_t uInterfaz, uint32_t uCodigo, bool bActivo) override
    {
        // A call on a missing control leaves no line, so the log shows only what reached a
        // control. The other methods that test ExisteControl do the same.
        if (ExisteControl(uInterfaz, uCodigo))
            m_UICalls.push_back("Activo " + Codigo(uCodigo) + (bActivo ? " 1" : " 0"));
    }
    void SetControlEnMarcha(uint32_t uInterfaz, uint32_t uCodigo, bool bEnMarcha) override
    {
        if (ExisteControl(uInterfaz, uCodigo))
            m_UICalls.push_back("EnMarcha " + Codigo(uCodigo) + (bEnMarcha ? " 1" : " 0"));
    }
    void SetTituloDialogo(uint32_t uInterfaz, uint32_t uCodigo, const StrHandle& hTitulo,
                          const StrHandle& hNombre) override
    {
        if (ExisteControl(uInterfaz, uCodigo))
            m_UICalls.push_back("Titulo " + Codigo(uCodigo) + " " + Text(hTitulo) + " " + Text(hNombre));
    }
    void MostrarEstadisticasBatalla(uint32_t uInterfaz, uint32_t uCodigo,
                                    const THistBatalla& batalla) override
    {
        if (ExisteControl(uInterfaz, uCodigo))
            m_UICalls.push_back("Estadisticas " + Codigo(uCodigo) + " " + std::to_string(batalla.resultado) +
                                " " + std::to_string(batalla.uIDProv));
    }
    void SetTextoControl(uint32_t uInterfaz, uint32_t uCodigo, const char* pszTexto) override
    {
        if (ExisteControl(uInterfaz, uCodigo))
            m_UICalls.push_back("Texto " + Codigo(uCodigo) + " '" + pszTexto + "'");
    }
    void PreguntarControl(uint32_t uInterfaz, uint32_t uCodigo, const StrHandle& hTitulo,
                          const StrHandle& hTexto, uint32_t uFlags) override
    {
        if (ExisteControl(uInterfaz, uCodigo))
            m_UICalls.push_back("Pregunta " + Codigo(uCodigo) + " " + Text(hTitulo) + " " + Text(hTexto) +
                                " " + std::to_string(uFlags));
    }
    void PreguntarControlConTextos(uint32_t uInterfaz, uint32_t uCodigo, const StrHandle& hTitulo,
                                   const StrHandle& hTexto, uint32_t uFlags,
                                   const std::vector<StrHandle>& textos) override
    {
        // PreguntarControl adds the line and the texts are then appended to it, so the question
        // and its texts make one log entry.
        PreguntarControl(uInterfaz, uCodigo, hTitulo, hTexto, uFlags);
        // The test is repeated because for a missing control no line was added, and back() would
        // then be an earlier call's line, or undefined on an empty log.
        if (ExisteControl(uInterfaz, uCodigo))
            for (const StrHandle& h : textos)
                m_UICalls.back() += " " + Text(h);
    }
    void PreguntarControlConBotones(uint32_t uInterfaz, uint32_t uCodigo, const StrHandle& hTitulo,
                                    const StrHandle& hTexto, const std::vector<StrHandle>& botones) override
    {
        // The flags are passed as 0 and still printed, so the button names come after a "0": "Si"
        // and "No" end the line as " 0 Si No".
        PreguntarControl(uInterfaz, uCodigo, hTitulo, hTexto, 0);
        if (ExisteControl(uInterfaz, uCodigo))
            for (const StrHandle& h : botones)
                m_UICalls.back() += " " + Text(h);
    }
    void RellenarVentanaDepuracion(uint32_t uInterfaz, uint32_t uVentana, const std::string& sTitulo,
                                   const std::vector<std::string>& lineas, bool bActiva) override
    {
        if (!ExisteControl(uInterfaz, uVentana))
            return;
        m_UICalls.push_back("Depuracion " + Codigo(uVentana) + " " + sTitulo + " " + std::to_string(bActiva));
        // Each text line becomes its own entry, indented by two spaces, so a window with three
        // lines takes four entries in the log.
        for (const std::string& sLinea : lineas)
            m_UICalls.push_back("  " + sLinea);
    }
    void AnadirLineasVentanaDepuracion(uint32_t uInterfaz, uint32_t uVentana,
                                       const std::vector<std::string>& lineas, bool bActiva) override
    {
        if (!ExisteControl(uInterfaz, uVentana))
            return;
        // Logged like a full refill but under its own word and without a title, so a test can tell
        // adding lines from replacing them.
        m_UICalls.push_back("Anadir " + Codigo(uVentana) + " " + std::to_string(bActiva));
        for (const std::string& sLinea : lineas)
            m_UICalls.push_back("  " + sLinea);
    }
    void SetPosicionControl(uint32_t uInterfaz, uint32_t uCodigo, int32_t iX, int32_t iY) override
    {
        if (ExisteControl(uInterfaz, uCodigo))
            m_UICalls.push_back("Posicion " + Codigo(uCodigo) + " " + std::to_string(iX) + " " +
                                std::to_string(iY));
    }
    uint32_t CrearIconoVisor(uint32_t uInterfaz, uint32_t uVisor, const StrHandle& hNormal,
                             const StrHandle& hResaltado) override
    {
        if (!ExisteControl(uInterfaz, uVisor))
            return 0;
        // The icon exists from here but is not on view until AddIconoVisor. Its number comes from
        // a counter of its own that starts at 1, as 0 reports a missing viewer.
        m_Iconos[m_uSiguienteIcono] = SIcono{Text(hNormal), Text(hResaltado)};
        return m_uSiguienteIcono++;
    }
    void LiberarIconoVisor(uint32_t uIcono) override { m_Iconos.erase(uIcono); }
    void VaciarVisor(uint32_t /*uInterfaz*/, uint32_t /*uVisor*/) override
    {
        // Key 0 marks an icon as not on view. The icons themselves stay, with their highlight, and
        // can be added again without being created anew.
        for (auto& [uIcono, icono] : m_Iconos)
            icono.uKey = 0;
        m_Visor.clear();
    }
    uint32_t AddIconoVisor(uint32_t /*uInterfaz*/, uint32_t /*uVisor*/, uint32_t uIcono) override
    {
        const auto it = m_Iconos.find(uIcono);
        if (it == m_Iconos.end())
            return 0;
        // The counter is raised first, so keys start at 1 and are not reused after the viewer is
        // emptied: an icon added, cleared and added again has key 1, then 0, then 2.
        it->second.uKey = ++m_uSiguienteClave;
        m_Visor.push_back(uIcono);
        return it->second.uKey;
    }
    void ResaltarIconoVisor(uint32_t uIcono, bool bResaltado) override
    {
        const auto it = m_Iconos.find(uIcono);
        if (it != m_Iconos.end())
            it->second.bResaltado = bResaltado;
    }
    void CentrarVisor(uint32_t /*uInterfaz*/, uint32_t uVisor) override
    {
        // The number of icons on view at that moment ends the line, which shows whether centring
        // came after the viewer was filled.
        m_UICalls.push_back("CentrarVisor " + Codigo(uVisor) + " " + std::to_string(m_Visor.size()));
    }
    /// The viewer's icons in order, by their plain style, a '*' after a highlighted one.
    std::string Visor() const
    {
        std::string texto;
        for (const uint32_t uIcono : m_Visor)
        {
            // at() throws std::out_of_range if an icon still listed was released, so the viewer
            // must be emptied with VaciarVisor before this is called.
            const SIcono& icono = m_Iconos.at(uIcono);
            // The space is added only once there is text before it. Two icons with styles "A" and
            // "B", the second highlighted, read "A B*".
            texto += (texto.empty() ? "" : " ") + icono.sNormal + (icono.bResaltado ? "*" : "");
        }
        return texto;
    }
    static std::string Codigo(uint32_t uCodigo) { return FourCCToString(uCodigo); }

    struct SIcono
    {
        std::string sNormal;
        std::string sResaltado;
        uint32_t uKey = 0;
        bool bResaltado = false;
    };
    std::vector<std::string> m_UICalls;
    bool m_bInterfaces = false;
    std::map<uint32_t, ICampaignUIReceptor*> m_Receptores;
    std::set<uint32_t> m_ControlesAusentes;
    std::map<uint32_t, SIcono> m_Iconos;
    std::vector<uint32_t> m_Visor;
    // Mutable because the const IsCamaraEnMovimiento counts it down.
    mutable uint32_t m_uConsultasEnMovimiento = 0;
    uint32_t m_uSiguienteInterfaz = 1;
    uint32_t m_uSiguienteIcono = 1;
    // Holds the last key given, not the next one, unlike the two counters above.
    uint32_t m_uSiguienteClave = 0;

    SObjeto* Objeto(uint32_t uObjeto)
    {
        const auto it = m_Objetos.find(uObjeto);
        // The pointer stays valid while other objects come and go, since std::map does not move
        // its elements, but not after this object is released.
        return it != m_Objetos.end() ? &it->second : nullptr;
    }
    /// The objects of a type, in creation order.
    std::vector<const SObjeto*> ObjetosDeTipo(uint32_t uTipo) const
    {
        std::vector<const SObjeto*> out;
        // The map is sorted by id and ids only grow, so walking it gives creation order.
        for (const auto& [uID, objeto] : m_Objetos)
            if (objeto.uTipo == uTipo)
                out.push_back(&objeto);
        return out;
    }
    /// The volume of a kind carrying the identifier; null when none.
    const SVolumen* Volumen(uint32_t uTipo, uint32_t uID) const
    {
        for (const auto& [uVol, volumen] : m_Volumenes)
            if (volumen.uTipo == uTipo && volumen.uID == uID)
                return &volumen;
        return nullptr;
    }

    std::map<uint32_t, SObjeto> m_Objetos;
    std::map<uint32_t, uint32_t> m_ReferenciasAlLiberar;
    std::map<uint32_t, SVolumen> m_Volumenes;
    std::vector<uint32_t> m_EnNiebla;
    // Only the presence of the key counts: a model entered with false fails as well.
    std::map<std::string, bool> m_FallosCarga; ///< models whose load fails
    float m_fLadoMalla = 1000.0f;
    /// The ground corner of a province model's square, by model name.
    std::map<std::string, TVector2> m_OrigenesMalla;
    std::map<std::string, float> m_LadosMalla;
    uint32_t m_uSiguiente = 1;

    std::vector<std::string> m_Calls;
    // The answers default to success, so a test sets only the failures it wants.
    bool m_bInterfaceDefs = true;
    bool m_bModelo = true;
    // Stays at -1 until the first SetCameraSpeed.
    float m_fCameraSpeed = -1.0f;

    bool UIStyleExists(const StrHandle& hNombre) const override
    {
        // The test fills m_Estilos itself: LoadUIStyles and ClearUIStyles only log and leave the
        // map as it is.
        return m_Estilos.count(Text(hNombre)) != 0;
    }
    bool GetUIStyle(const StrHandle& hNombre, SPictureParams& out) const override
    {
        const auto it = m_Estilos.find(Text(hNombre));
        if (it == m_Estilos.end())
            return false;
        out = it->second;
        return true;
    }
    /// The BITMAP styles, by name.
    std::map<std::string, SPictureParams> m_Estilos;

private:
    // The dash keeps an empty handle visible in a log line. It also serves as the name under which
    // such a handle is looked up or stored, for example as a model or a style.
    static std::string Text(const StrHandle& h) { return h ? h.Text() : "-"; }
    // Returns the given answer unchanged, which lets an override log and reply in a single
    // statement.
    bool Call(std::string call, bool bResult)
    {
        m_Calls.push_back(std::move(call));
        return bResult;
    }
};
