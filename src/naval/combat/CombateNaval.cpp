// The naval combat rules' start, readers and clock.
#include "naval/combat/CombateNaval.h"

#include "app/StartupConfig.h"
#include "core/procs/ProcTree.h"
#include "core/sb/SBNode.h"
#include "graphics/camera/RayPicker.h"
#include "naval/physics/CronoNaval.h"
#include "naval/scenery/MapaNaval.h"
#include "naval/ships/GestorBarcos.h"
#include "platform/Log.h"

#include <cmath>

#include "platform/Safeguards.h"

namespace
{
/// Reads the keys of one block and remembers whether any number was not finite.
class CLector
{
public:
    explicit CLector(const CSBNode& nodo) : m_Nodo(nodo) {}

    // A number that is not finite comes back as 0 and marks the reader, so callers can read a
    // whole block and ask IsBueno once at the end.
    float Float(const char* pszClave, float fDefecto = 0.0f)
    {
        return Finito(m_Nodo.GetChild(pszClave).GetFloat(fDefecto));
    }
    int32_t Int(const char* pszClave, int32_t iDefecto) { return m_Nodo.GetChild(pszClave).GetInt(iDefecto); }
    TDistancias Distancias(const char* pszClave)
    {
        const CSBNode bloque = m_Nodo.GetChild(pszClave);
        TDistancias d;
        // The bounds are stored from nearest to farthest, and a missing one reads as 0.
        d.m_fDistancia = {Finito(bloque.GetChild("QUEMARROPA").GetFloat(0.0f)),
                          Finito(bloque.GetChild("MEDIO").GetFloat(0.0f)),
                          Finito(bloque.GetChild("LARGO").GetFloat(0.0f))};
        return d;
    }
    /// Four numbers in [0, 1], red, green, blue and alpha, into an ARGB word; a missing or short key keeps
    /// the colour given.
    uint32_t Color(const char* pszClave, uint32_t cDefecto)
    {
        const CSBNode bloque = m_Nodo.GetChild(pszClave);
        if (bloque.GetCount() < 4)
            return cDefecto;
        std::array<uint32_t, 4> bytes{};
        for (uint32_t i = 0; i < 4; ++i)
        {
            const float f = Finito(bloque.GetChildAt(i).GetFloat(0.0f));
            // Out-of-range parts are clamped before the cast and the rest is truncated, so 0.5
            // gives 127.
            bytes[i] = f <= 0.0f ? 0u : f >= 1.0f ? 255u : static_cast<uint32_t>(f * 255.0f);
        }
        // The file gives alpha last, but the word holds it in the top byte: 1, 0.5, 0, 1 becomes
        // 0xFFFF7F00.
        return bytes[3] << 24 | bytes[0] << 16 | bytes[1] << 8 | bytes[2];
    }
    bool IsBueno() const { return m_bBueno; }

private:
    float Finito(float f)
    {
        // The mark is never cleared, so one bad number spoils the block whatever follows it.
        if (!std::isfinite(f))
        {
            m_bBueno = false;
            return 0.0f;
        }
        return f;
    }

    CSBNode m_Nodo;
    bool m_bBueno = true;
};

void LogCombate(const std::string& sTexto)
{
    platform::LogLine("naval combat: " + sTexto);
}

// Never 0, which GetTiempo relies on when it divides by it.
uint32_t LogicFps()
{
    const uint32_t uFps = GetStartupConfig().GetLogicFps();
    return uFps != 0 ? uFps : 10;
}

/// The entries of the block with a "TIPO" inside the table, at most one a slot; false when an entry read has
/// a number that is not finite (the table is then left as it was).
template <typename Tipo, size_t N, typename Lectura>
bool LeerTabla(const CSBNode& bloque, std::array<Tipo, N>& tabla, const Lectura& leer)
{
    // Work goes into a copy, so slots without an entry keep their values and a bad number leaves
    // the table untouched.
    std::array<Tipo, N> nueva = tabla;
    for (uint32_t i = 0, leidos = 0; i < bloque.GetCount() && leidos < N; ++i)
    {
        const CSBNode entrada = bloque.GetChildAt(i);
        const int32_t iTipo = entrada.GetChild("TIPO").GetInt(-1);
        // Skipped entries do not use up one of the N reads. Repeated types do: in a table of
        // three, types 0, 0, 1, 2 stop before the last entry, and the second 0 replaces the first.
        if (iTipo < 0 || static_cast<size_t>(iTipo) >= N)
            continue;
        ++leidos;
        CLector lector(entrada);
        // Starts from the type's defaults, so keys missing from an entry do not inherit the slot's
        // former values.
        Tipo tipo{};
        leer(lector, tipo);
        if (!lector.IsBueno())
            return false;
        nueva[static_cast<size_t>(iTipo)] = tipo;
    }
    tabla = nueva;
    return true;
}
} // namespace

// Without a tree the service pointers stay null and the shots receive no services.
svcCombateNaval::svcCombateNaval(const CProcTree* pTree)
{
    if (pTree == nullptr)
        return;
    m_pPicker = pTree->FindService<CRayPicker>();
    m_pGestorBarcos = pTree->FindService<svcGestorBarcos>();
    m_svcImpactos.SetServicios(m_pGestorBarcos, pTree->FindService<svcMapaNaval>());
}

bool svcCombateNaval::Init()
{
    // A repeated call leaves a running clock alone.
    if (!m_bInit)
    {
        m_bInit = true;
        m_uTickInicio = 0;
    }
    return true;
}

// Fills a local set of rules and stores it only when every number read through Float, Distancias
// and Color was finite. A failed read therefore keeps the earlier rules and their flag. Integer
// keys do not take part in that test.
bool svcCombateNaval::LeerReglas(const CSBNode& raiz)
{
    CLector l(raiz.GetChild("REGLAS_COMBATE_NAVAL"));
    TReglasCombateNaval r;
    r.m_fEfectividadPorVelocidad = l.Float("EFECTIVIDAD_SEGUN_VELOCIDAD");
    r.m_fEfectividadAnclado = l.Float("EFECTIVIDAD_ANCLADO");
    r.m_fPrecisionMinima = l.Float("PRECISION_MINIMA");
    r.m_fPrecisionMaxima = l.Float("PRECISION_MAXIMA");
    r.m_fVelCanyones = l.Float("VELOCIDAD_CANYONES");
    r.m_fKDispersion = l.Float("K_DISPERSION");
    r.m_tPrecisionPorDistancia = l.Distancias("EFECTIVIDAD_SEGUN_DISTANCIA");
    r.m_uAgruparCanyones = l.Int("AGRUPAR_CANYONES", 1);
    r.m_fIncDanyoBalistica = l.Float("INC_DANYO_CANYONES_BALISTICA");
    r.m_fMinDanyoPorEstadoCasco = l.Float("MIN_DANYO_POR_ESTADO_CASCO");
    r.m_tDanyos = {l.Distancias("DANYO_BOMBA"), l.Distancias("DANYO_METRALLA"), l.Distancias("DANYO_FUEGO")};
    r.m_fFactAleatorioDistancia = l.Float("FAC_ALEATORIO_DANYO_DISTANCIA");
    r.m_fReduccionDanyoVelas = l.Float("REDUCCION_VELAS_RECOGIDAS", 0.5f);
    r.m_uMaximaVelAbordaje = l.Int("MAX_VELOCIDAD_ABORDAJE", 0);
    r.m_fFactAleatorioAbordaje = l.Float("FAC_ALEATORIO_DANYO_ABORDAJE");
    r.m_fKAbordaje = l.Float("K_ABORDAJE");
    r.m_fBarcoFueraMapa = l.Float("TIEMPO_BARCO_FUERA_MAPA");
    r.m_cConosAmigo = l.Color("COLOR_CONO_AMIGO", r.m_cConosAmigo);
    r.m_cConosAmigoSel = l.Color("COLOR_CONO_AMIGO_SELECCIONADO", r.m_cConosAmigoSel);
    r.m_cConosAmigoResaltado = l.Color("COLOR_CONO_AMIGO_RESALTADO", r.m_cConosAmigoResaltado);
    r.m_cConosEnemigo = l.Color("COLOR_CONO_ENEMIGO", r.m_cConosEnemigo);
    const float fSalva = l.Float("SECS_DURACION_SALVA");
    // Seconds become whole logic steps, rounded down: 2.5 s at 10 steps a second gives 25. Zero or
    // negative values give 0, since casting a negative float to an unsigned integer is undefined.
    r.m_uDuracionSalva = fSalva > 0.0f ? static_cast<uint32_t>(fSalva * static_cast<float>(LogicFps())) : 0u;
    r.m_fFuerzaImpactoMaxima = l.Float("FUERZA_IMPACTO_MAXIMA");
    if (!l.IsBueno())
    {
        LogCombate("the combat rules hold a number that is not finite");
        return false;
    }
    // Only a warning: the rules are still accepted.
    if (r.m_fVelCanyones <= 0.0f)
        LogCombate("VELOCIDAD_CANYONES is not positive: shots land on the step after they are fired");
    m_TReglas = r;
    m_bReglas = true;
    return true;
}

bool svcCombateNaval::LeerBarcos(const CSBNode& raiz)
{
    // The entry's TIPO picks the slot, 0 to 2, which is the class that GetTipoBarco takes later.
    // The lambda only fills the fields; the finite test and the storing belong to LeerTabla.
    if (!LeerTabla(raiz.GetChild("TIPOS_DE_BARCOS"), m_TTiposDeBarcos, [](CLector& l, TTipoBarco& t) {
            t.m_fCasco = l.Float("CASCO");
            t.m_fVelamen = l.Float("VELAS");
            t.m_fTripulacion = l.Float("TRIPULACION");
            t.m_fMinTripulacion = l.Float("MIN_TRIPULACION");
            t.m_iNumCanyones = l.Int("NUM_CANYONES_LADO", 0);
            t.m_fMaxAngulo = l.Float("ANGULO_MAX_ATAQUE");
            t.m_fMinAngulo = l.Float("ANGULO_MIN_ATAQUE");
            t.m_fDistAbordaje = l.Float("RANGO_ABORDAJE");
            t.m_tRangos.m_fDistancia = {l.Float("RANGO_QUEMARROPA"), l.Float("RANGO_MEDIO"), l.Float("RANGO_LARGO")};
            t.m_fModificadorRango = l.Float("MODIFICADOR_RANGO");
        }))
    {
        LogCombate("a ship type holds a number that is not finite");
        return false;
    }
    // Set when no bad number was met, even if the block named only some of the types.
    m_bBarcos = true;
    return true;
}

bool svcCombateNaval::LeerTripulaciones(const CSBNode& raiz)
{
    // Works like the ship types, with five slots indexed by crew experience. One bad number
    // rejects the whole block, including the entries read before it.
    if (!LeerTabla(raiz.GetChild("TIPOS_DE_TRIPULACION"), m_TTiposDeTripulacion,
                   [](CLector& l, TTipoTripulacion& t) {
                       t.m_fEfectividadDistancia = l.Float("EFECTIVIDAD_DISTANCIA");
                       t.m_fCadenciaDistancia = l.Float("CADENCIA_DISTANCIA");
                       t.m_fCambioMunicion = l.Float("CAMBIO_MUNICION");
                       t.m_fCadenciaAbordaje = l.Float("CADENCIA_ABORDAJE");
                       t.m_fEfectividadAbordaje = l.Float("EFECTIVIDAD_ABORDAJE");
                       t.m_fTiempoParar = l.Float("PARAR");
                       t.m_fTiempoArrancar = l.Float("ARRANCAR");
                   }))
    {
        LogCombate("a crew type holds a number that is not finite");
        return false;
    }
    m_bTripulaciones = true;
    return true;
}

void svcCombateNaval::Update()
{
    const naval::CMedirParte medir(naval::EParteNaval::Disparos);
    // The shots run before the clock moves on, so during this call the clock still holds the count
    // of finished steps.
    m_svcImpactos.Update();
    ++m_uTickInicio;
}

void svcCombateNaval::GetTiempo(uint32_t& uHoras, uint32_t& uMinutos, uint32_t& uSegundos) const
{
    // Whole seconds only: 36615 steps at 10 a second are 3661 s, which read as 1 h, 1 min and 1 s.
    const uint32_t s = m_uTickInicio / LogicFps();
    uHoras = s / 3600;
    uMinutos = (s % 3600) / 60;
    uSegundos = s % 60;
}

// The pointer leads into the service's own table. A later successful LeerBarcos overwrites the
// values in place, so a kept pointer then shows the new ones.
const TTipoBarco* svcCombateNaval::GetTipoBarco(int32_t iClase) const
{
    return iClase >= 0 && static_cast<size_t>(iClase) < m_TTiposDeBarcos.size()
               ? &m_TTiposDeBarcos[static_cast<size_t>(iClase)]
               : nullptr;
}

const TTipoTripulacion* svcCombateNaval::GetTipoTripulacion(int32_t iExperiencia) const
{
    // The sign is tested before the cast, as a negative number would turn into a huge index.
    return iExperiencia >= 0 && static_cast<size_t>(iExperiencia) < m_TTiposDeTripulacion.size()
               ? &m_TTiposDeTripulacion[static_cast<size_t>(iExperiencia)]
               : nullptr;
}
