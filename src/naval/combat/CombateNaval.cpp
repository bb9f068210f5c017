// The naval combat rules' start, readers and clock. The rules' tables come with the gunnery.
#include "naval/combat/CombateNaval.h"

#include "app/StartupConfig.h"
#include "core/sb/SBNode.h"

namespace
{
float Leer(const CSBNode& nodo, const char* pszClave)
{
    return nodo.GetChild(pszClave).GetFloat(0.0f);
}

/// The entries of the block with a "TIPO" inside the table, at most one a slot.
template <typename Tipo, size_t N, typename Lector>
void LeerTabla(const CSBNode& bloque, std::array<Tipo, N>& tabla, const Lector& leer)
{
    for (uint32_t i = 0, leidos = 0; i < bloque.GetCount() && leidos < N; ++i)
    {
        const CSBNode entrada = bloque.GetChildAt(i);
        const int32_t iTipo = entrada.GetChild("TIPO").GetInt(-1);
        if (iTipo < 0 || static_cast<size_t>(iTipo) >= N)
            continue;
        ++leidos;
        Tipo tipo{};
        leer(entrada, tipo);
        tabla[static_cast<size_t>(iTipo)] = tipo;
    }
}
} // namespace

bool svcCombateNaval::Init()
{
    if (!m_bInit)
    {
        m_bInit = true;
        m_uTickInicio = 0;
    }
    return true;
}

bool svcCombateNaval::LeerReglas(const CSBNode& raiz)
{
    m_fFuerzaImpactoMaxima = Leer(raiz, "FUERZA_IMPACTO_MAXIMA");
    m_bReglas = true;
    return true;
}

bool svcCombateNaval::LeerBarcos(const CSBNode& raiz)
{
    LeerTabla(raiz.GetChild("TIPOS_DE_BARCOS"), m_TTiposDeBarcos, [](const CSBNode& e, TTipoBarco& t) {
        t.m_fCasco = Leer(e, "CASCO");
        t.m_fVelamen = Leer(e, "VELAS");
        t.m_fTripulacion = Leer(e, "TRIPULACION");
        t.m_fMinTripulacion = Leer(e, "MIN_TRIPULACION");
        t.m_iNumCanyones = e.GetChild("NUM_CANYONES_LADO").GetInt(0);
        t.m_fMaxAngulo = Leer(e, "ANGULO_MAX_ATAQUE");
        t.m_fMinAngulo = Leer(e, "ANGULO_MIN_ATAQUE");
        t.m_fDistAbordaje = Leer(e, "RANGO_ABORDAJE");
        t.m_tRangos.m_fDistancia = {Leer(e, "RANGO_QUEMARROPA"), Leer(e, "RANGO_MEDIO"), Leer(e, "RANGO_LARGO")};
        t.m_fModificadorRango = Leer(e, "MODIFICADOR_RANGO");
    });
    m_bBarcos = true;
    return true;
}

bool svcCombateNaval::LeerTripulaciones(const CSBNode& raiz)
{
    LeerTabla(raiz.GetChild("TIPOS_DE_TRIPULACION"), m_TTiposDeTripulacion,
              [](const CSBNode& e, TTipoTripulacion& t) {
                  t.m_fEfectividadDistancia = Leer(e, "EFECTIVIDAD_DISTANCIA");
                  t.m_fCadenciaDistancia = Leer(e, "CADENCIA_DISTANCIA");
                  t.m_fCambioMunicion = Leer(e, "CAMBIO_MUNICION");
                  t.m_fCadenciaAbordaje = Leer(e, "CADENCIA_ABORDAJE");
                  t.m_fEfectividadAbordaje = Leer(e, "EFECTIVIDAD_ABORDAJE");
                  t.m_fTiempoParar = Leer(e, "PARAR");
                  t.m_fTiempoArrancar = Leer(e, "ARRANCAR");
              });
    m_bTripulaciones = true;
    return true;
}

void svcCombateNaval::Update()
{
    ++m_uTickInicio;
}

void svcCombateNaval::GetTiempo(uint32_t& uHoras, uint32_t& uMinutos, uint32_t& uSegundos) const
{
    const uint32_t uFps = GetStartupConfig().GetLogicFps();
    const uint32_t s = m_uTickInicio / (uFps != 0 ? uFps : 10);
    uHoras = s / 3600;
    uMinutos = (s % 3600) / 60;
    uSegundos = s % 60;
}

const TTipoBarco* svcCombateNaval::GetTipoBarco(int32_t iClase) const
{
    return iClase >= 0 && static_cast<size_t>(iClase) < m_TTiposDeBarcos.size()
               ? &m_TTiposDeBarcos[static_cast<size_t>(iClase)]
               : nullptr;
}

const TTipoTripulacion* svcCombateNaval::GetTipoTripulacion(int32_t iExperiencia) const
{
    return iExperiencia >= 0 && static_cast<size_t>(iExperiencia) < m_TTiposDeTripulacion.size()
               ? &m_TTiposDeTripulacion[static_cast<size_t>(iExperiencia)]
               : nullptr;
}
