// The naval scenery: its loading and its sea queries.
#include "naval/scenery/MapaNaval.h"

#include "app/builtins/DefaultEnvironment.h"
#include "app/services/DatosArranque.h"
#include "audio/AmbienceManager.h"
#include "audio/MusicChannel.h"
#include "audio/SoundManager.h"
#include "campaign/state/EstadoJuegoService.h"
#include "core/files/PackName.h"
#include "core/procs/ProcTree.h"
#include "core/runtime/Random.h"
#include "graphics/camera/Camera.h"
#include "graphics/environment/Environment.h"
#include "graphics/environment/OceanParams.h"
#include "graphics/environment/OceanSurface.h"
#include "graphics/weather/GestorClima.h"
#include "graphics/weather/WeatherEntries.h"
#include "platform/Log.h"
#include "render/Renderer.h"
#include "render/frame/GrxWorld.h"

#include <cmath>
#include <numbers>

namespace
{
constexpr const char* kFicheroCamara = "Camara.sb";

void LogEscenario(const std::string& sTexto)
{
    platform::LogLine("naval scenery: " + sTexto);
}

float Numero(const CSBNode& nodo, float fDefecto)
{
    return game::ReadWeatherFloat(nodo, fDefecto);
}

/// Up to N numbers of a list; the count read.
template <size_t N> uint32_t Numeros(const CSBNode& nodo, float (&afSalida)[N])
{
    uint32_t uLeidos = 0;
    for (uint32_t i = 0; i < N; ++i)
    {
        const CSBNode hijo = nodo.GetChildAt(i);
        if (hijo.IsEmpty())
            break;
        afSalida[i] = Numero(hijo, afSalida[i]);
        ++uLeidos;
    }
    return uLeidos;
}

uint8_t Canal(const CSBNode& nodo)
{
    const int32_t iValor = game::ReadWeatherInt(nodo, 0);
    return static_cast<uint8_t>(iValor < 0 ? 0 : (iValor > 255 ? 255 : iValor));
}

/// The folder part of a data name, ending in its separator; empty without one.
std::string Carpeta(const std::string& sFichero)
{
    const size_t uFin = sFichero.find_last_of("\\/");
    return uFin == std::string::npos ? std::string() : sFichero.substr(0, uFin + 1);
}

uint32_t ArgbDe(uint8_t r, uint8_t g, uint8_t b)
{
    return 0xFF000000u | (static_cast<uint32_t>(r) << 16) | (static_cast<uint32_t>(g) << 8) | b;
}
} // namespace

svcMapaNaval::svcMapaNaval(const CProcTree* pTree)
{
    if (pTree != nullptr)
    {
        m_pCamara = pTree->FindService<game::ICamera>();
        m_pEstadoJuego = pTree->FindService<svcEstadoJuego>();
        m_pDatosArranque = pTree->FindService<svcDatosArranque>();
    }
}

svcMapaNaval::~svcMapaNaval()
{
    Descargar();
}

bool svcMapaNaval::EsTutorial() const
{
    return m_pDatosArranque != nullptr && (m_pDatosArranque->m_uFlagTutoriales & kFlagTutorial) != 0;
}

bool svcMapaNaval::Cargar(const StrHandle& hDefEscenarios, const StrHandle& hEscenario, bool bReload)
{
    if (m_bLoaded || m_pOceano != nullptr)
        Descargar();
    if (!bReload)
    {
        m_hDefEscenarios = hDefEscenarios;
        m_hEscenarioCargado = hEscenario;
    }
    bool bResultado = false;
    std::string sFichero;
    CSBNode lista;
    if (!m_hDefEscenarios || !lista.LoadFile(m_hDefEscenarios))
        LogEscenario(std::string("the scenery list \"") + m_hDefEscenarios.Text() + "\" could not be read");
    else
    {
        for (CSBNode hijo = lista.GetFirstChild(); !hijo.IsEmpty(); hijo = hijo.GetNextSibling())
            if (hijo.GetChild("NAME").GetValueHandle() == m_hEscenarioCargado && m_hEscenarioCargado)
            {
                sFichero = hijo.GetChild("MAPA").GetText("");
                break;
            }
        if (sFichero.empty())
            LogEscenario(std::string("the list has no scenery \"") + m_hEscenarioCargado.Text() + "\"");
        else
        {
            if (EsTutorial())
                sFichero = kTutorialFile;
            if (!IsInsideDataTree(sFichero))
                LogEscenario("the scenery file \"" + sFichero + "\" leaves the data tree");
            else
                bResultado = CargarEscenario(sFichero, bReload);
        }
    }
    m_SeaPlane = {0.0f, 1.0f, 0.0f, -kAlturaPlanoMar};
    if (!bReload)
        m_bLoaded = bResultado;
    return bResultado;
}

bool svcMapaNaval::CargarEscenario(const std::string& sFichero, bool bReload)
{
    m_hPath = StrHandle(Carpeta(sFichero).c_str());
    CSBNode raiz;
    if (!raiz.LoadFile(StrHandle(sFichero.c_str())))
    {
        LogEscenario("the scenery file \"" + sFichero + "\" could not be read");
        return false;
    }
    // The size comes first: the sky is centred on the sea it reads.
    float afTotal[2] = {m_TotalSize.x, m_TotalSize.y};
    float afTrabajo[2] = {m_WorkSize.x, m_WorkSize.y};
    Numeros(raiz.GetChild("TOTAL_SIZE"), afTotal);
    Numeros(raiz.GetChild("WORK_SIZE"), afTrabajo);
    m_TotalSize = {afTotal[0], afTotal[1]};
    m_WorkSize = {afTrabajo[0], afTrabajo[1]};
    LeerEntorno(raiz);
    LeerLuz(raiz);
    if (!CrearOceano(raiz))
        return false;
    LeerPosiciones(raiz);

    if (m_pOceano != nullptr)
    {
        m_pOceano->Enable(true);
        if (CGrxWorld* pMundo = GetGrxWorld())
            pMundo->SetOcean(m_pOceano);
    }
    game::CGestorClima& clima = game::GetGestorClima();
    clima.Init(m_hPath.Text(), nullptr, m_pOceano);
    clima.SetRainWind(m_DirViento);
    clima.SetRainWindSpeed(m_FuerzaViento);
    m_Audio = raiz.GetChild("AUDIO");
    if (!bReload)
        LeerCamara();
    return true;
}

void svcMapaNaval::LeerEntorno(const CSBNode& raiz)
{
    SEnvironmentRecord entorno = game::GetCurrentEnvironment();
    const CSBNode cielo = raiz.GetChild("SKYBOX");
    entorno.m_bSky = game::IsWeatherText(cielo);
    entorno.m_SkyModel = entorno.m_bSky ? cielo.GetText("") : "";
    entorno.m_bFog = raiz.GetChild("FOG_ENABLE").GetBool(false);
    if (entorno.m_bFog)
    {
        const CSBNode color = raiz.GetChild("FOG_COLOR");
        entorno.m_uFogColor =
            ArgbDe(Canal(color.GetChildAt(0)), Canal(color.GetChildAt(1)), Canal(color.GetChildAt(2)));
        entorno.m_fFogStart = Numero(raiz.GetChild("FOG_START"), 0.5f);
        entorno.m_fFogEnd = Numero(raiz.GetChild("FOG_END"), 1.0f);
        entorno.m_fFogDensity = Numero(raiz.GetChild("FOG_DENSITY"), 0.5f);
    }
    entorno.m_uBackColor = ArgbDe(30, 30, 100);
    entorno.m_vSkyOffset[0] = m_TotalSize.x / 2.0f;
    entorno.m_vSkyOffset[1] = -32000.0f;
    entorno.m_vSkyOffset[2] = m_TotalSize.y / 2.0f;
    entorno.m_fFar = 200000.0f;
    entorno.m_fNear = 1000.0f;
    entorno.m_fFov = 1.2f;
    game::ApplyEnvironmentSettings(entorno);
    m_bEntorno = true;
}

void svcMapaNaval::LeerLuz(const CSBNode& raiz)
{
    float afDireccion[3] = {0.0f, -1.0f, 0.0f};
    float afColor[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    // A light given no whole direction shines straight down.
    float afLeida[3] = {0.0f, 0.0f, 0.0f};
    if (Numeros(raiz.GetChild("LIGHT_DIR"), afLeida) == 3)
        for (uint32_t i = 0; i < 3; ++i)
            afDireccion[i] = afLeida[i];
    Numeros(raiz.GetChild("LIGHT_COLOR"), afColor);
    m_LuzDireccion = {afDireccion[0], afDireccion[1], afDireccion[2]};
    SetMainLight(afDireccion, afColor);
}

bool svcMapaNaval::CrearOceano(const CSBNode& raiz)
{
    const CSBNode nodo = raiz.GetChild("OCEAN_PARAMS");
    if (nodo.IsEmpty())
        return true; // a battle without a sea: the wind keeps what it was
    game::SOceanParams params = game::ReadOceanParams(nodo, kFuerzaVientoTutorial);
    if (!EsTutorial())
    {
        // Two draws of the battle's generator, in this order, on every peer.
        float fDireccion = RandomFloat() * std::numbers::pi_v<float>;
        if (RandomRange(1, 2) == 1)
            fDireccion = -fDireccion;
        params.fWindAngle = fDireccion;
        params.fWindSpeed = 6.0f + RandomFloat() * 6.0f;
    }
    for (const std::string* pTextura : {&params.sPixelTexture, &params.sFixedTexture})
        if (!pTextura->empty() && !IsInsideDataTree(*pTextura))
        {
            LogEscenario("the sea's texture \"" + *pTextura + "\" leaves the data tree");
            return false;
        }
    m_pOceano = game::COceanSurface::Create(params);
    if (m_pOceano == nullptr)
    {
        LogEscenario(std::string("the sea of \"") + m_hEscenarioCargado.Text() +
                     "\" could not be made (see the line before)");
        return false;
    }
    m_DirViento = params.fWindAngle;
    m_FuerzaViento = params.fWindSpeed;
    return true;
}

void svcMapaNaval::LeerPosiciones(const CSBNode& raiz)
{
    const CSBNode nodo = raiz.GetChild("INITIAL_POS_SHIPS");
    if (nodo.IsEmpty())
        return;
    if (nodo.HasKey("RUIDO_POS"))
        m_fRandIniPosition = Numero(nodo.GetChild("RUIDO_POS"), m_fRandIniPosition);
    if (nodo.HasKey("RUIDO_ANG"))
        m_fRandIniAngle = static_cast<float>(game::ReadWeatherInt(nodo.GetChild("RUIDO_ANG"), 0)) *
                          std::numbers::pi_v<float> / 180.0f;
    const char* const claves[2] = {"DEFENSOR", "ATACANTE"};
    for (uint32_t uBando = 0; uBando < 2; ++uBando)
    {
        const CSBNode lista = nodo.GetChild(claves[uBando]);
        for (CSBNode hijo = lista.GetFirstChild(); !hijo.IsEmpty(); hijo = hijo.GetNextSibling())
            m_PosIniciales[uBando].push_back(TBarcoPosInicial::Read(hijo));
    }
}

void svcMapaNaval::LeerCamara()
{
    if (m_pCamara == nullptr)
        return;
    CSBNode camara;
    if (camara.LoadFile(StrHandle((std::string(m_hPath.Text()) + kFicheroCamara).c_str())) &&
        m_pEstadoJuego != nullptr)
    {
        const uint32_t uHumano = m_pEstadoJuego->GetJugadorLocalHumano();
        if (uHumano != 0 && m_pEstadoJuego->EsJugadorAtacante(uHumano))
            m_pCamara->ReadDefinition(camara.GetChild("ATACANTE"));
        else if (uHumano != 0 && m_pEstadoJuego->EsJugadorDefensor(uHumano))
            m_pCamara->ReadDefinition(camara.GetChild("DEFENSOR"));
    }
    m_pCamara->SetLimits({0.0f, -1.0e9f, 0.0f, m_WorkSize.x, 1.0e9f, m_WorkSize.y});
}

void svcMapaNaval::Descargar()
{
    if (m_bEntorno)
    {
        game::GetGestorClima().Shutdown();
        game::ApplyEnvironmentSettings(GetDefaultEnvironment());
        m_bEntorno = false;
    }
    if (m_pOceano != nullptr)
    {
        if (CGrxWorld* pMundo = GetGrxWorld())
            pMundo->SetOcean(nullptr);
        m_pOceano->Release();
        m_pOceano = nullptr;
    }
    DetenerAudio();
    for (auto& posiciones : m_PosIniciales)
        posiciones.clear();
    m_lastPosInicial = {};
    m_bLoaded = false;
}

void svcMapaNaval::IniciarAudio()
{
    CSoundManager& sonido = GetSoundManager();
    const CSBNode musica = m_Audio.GetChild("MUSIC");
    if (CMusicChannel* pMusica = sonido.GetMusic())
    {
        if (musica.IsEmpty())
            pMusica->Stop();
        else if (const StrHandle hMusica = musica.GetChild("IDNAME").GetValueHandle())
            pMusica->Play(hMusica, true);
    }
    if (m_Audio.HasKey("SOUNDS"))
        if (CAmbienceManager* pAmbiente = sonido.GetAmbience())
            pAmbiente->Load(m_Audio.GetChild("SOUNDS"));
    m_bAudio = true;
}

void svcMapaNaval::DetenerAudio()
{
    if (m_bAudio)
        GetSoundManager().StopAll();
    m_Audio = CSBNode();
    m_bAudio = false;
}

void svcMapaNaval::MostrarOceano(bool bMostrar)
{
    if (m_pOceano != nullptr)
        m_pOceano->Enable(bMostrar);
}

void svcMapaNaval::AvanzarMar(float fPasoMs)
{
    if (m_pOceano != nullptr)
        m_pOceano->AdvanceStep(fPasoMs);
}

float svcMapaNaval::AlturaMar(const TVector2& punto) const
{
    return m_pOceano != nullptr ? m_pOceano->GetHeight(punto.x, punto.y) : 0.0f;
}

void svcMapaNaval::AlturaMar3D(TVector3& punto) const
{
    punto.y = m_pOceano != nullptr ? (m_pOceano->GetHeight(punto.x * 0.01f, punto.z * 0.01f) + 0.6f) * 100.0f
                                   : 0.0f;
}

bool svcMapaNaval::DentroDelMapa(const TVector2& punto) const
{
    return punto.x >= 0.0f && punto.x <= m_WorkSize.x && punto.y >= 0.0f && punto.y <= m_WorkSize.y;
}

bool svcMapaNaval::PuntoMar(float fPantallaX, float fPantallaY, TVector3& punto) const
{
    if (m_pCamara == nullptr)
        return false;
    const game::ICamera::SScreenRay rayo = m_pCamara->UnprojectScreen(fPantallaX, fPantallaY);
    // n.p + d = 0 with n (0, 1, 0): the ray's height reaches the plane's.
    if (std::fabs(rayo.direction.y) < 1e-6f)
        return false;
    const float t = (kAlturaPlanoMar - rayo.origin.y) / rayo.direction.y;
    punto = {rayo.origin.x + t * rayo.direction.x, kAlturaPlanoMar, rayo.origin.z + t * rayo.direction.z};
    return true;
}

void svcMapaNaval::GetPosicionInicial(uint32_t uBando, uint32_t uClase, TVector2& pos, float& fAngulo)
{
    const uint32_t b = uBando & 1;
    for (TBarcoPosInicial& slot : m_PosIniciales[b])
    {
        if (!slot.Acepta(uClase))
            continue;
        const TVector2 base{m_TotalSize.x / 2.0f + slot.m_v2Pos.x, m_TotalSize.y / 2.0f + slot.m_v2Pos.y};
        pos = slot.Posicion(base, m_lastPosInicial[b]);
        fAngulo = slot.m_fAngle;
        ++slot.m_uOccupied;
        m_lastPosInicial[b] = slot.m_uOccupied < slot.m_uMax ? m_lastPosInicial[b] + 1 : 0;
        break;
    }
    if (m_fRandIniPosition > 0.0f)
    {
        pos.x = pos.x - m_fRandIniPosition + RandomFloat() * 2.0f * m_fRandIniPosition;
        pos.y = pos.y - m_fRandIniPosition + RandomFloat() * 2.0f * m_fRandIniPosition;
    }
    if (m_fRandIniAngle > 0.0f)
        fAngulo = fAngulo - m_fRandIniAngle + RandomFloat() * 2.0f * m_fRandIniAngle;
}

game::COceanStrip* svcMapaNaval::CrearEstela(uint32_t uFilas, uint32_t uColumnas, const char* pszTextura)
{
    return m_pOceano != nullptr ? m_pOceano->AddDecal(uFilas, uColumnas, pszTextura) : nullptr;
}

game::COceanStrip* svcMapaNaval::CrearReflejo(uint32_t uFilas, uint32_t uColumnas, const char* pszTextura)
{
    return m_pOceano != nullptr ? m_pOceano->AddReflection(uFilas, uColumnas, pszTextura) : nullptr;
}

void svcMapaNaval::LiberarTira(game::COceanStrip* pTira)
{
    if (m_pOceano != nullptr && pTira != nullptr)
        m_pOceano->RemoveStrip(pTira);
}
