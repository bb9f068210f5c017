// CUIC_DlgEconomia: a player's economic report in five tables: production by province, its totals, other
// incomes, expenses and the overall totals, each line with money, raw materials, population and food.
#pragma once

#include "app/services/ServiceLink.h"
#include "ui/framework/windows/UIC_Dialogo.h"

#include <array>
#include <cstdint>

class CEstadoJuego;
class CUIC_Tabla;
class svcDefProvincias;
class svcGestorJugadores;
class svcMapaGestion;

class CUIC_DlgEconomia final : public CUIC_Dialogo
{
public:
    static constexpr const char* kFactoryKey = "UIC_DLGECONOMIA";
    enum ETabla : size_t
    {
        TABLA_PRODUCCION_PROVINCIAS,
        TABLA_TOTAL_PROVINCIAS,
        TABLA_OTROS_INGRESOS,
        TABLA_GASTOS,
        TABLA_TOTALES,
        kTablas
    };

    explicit CUIC_DlgEconomia(CProc* pParent) : CUIC_Dialogo(pParent) {}

    /// Fails at the first of the five tables missing.
    bool Start(const CSBNode& params) override;
    /// Every line made again from the player's report; the tables stay empty for a player that is not.
    void Fill(uint32_t uIDJugador);

    CUIC_Tabla* GetTabla(ETabla tabla) const { return m_Tablas[tabla]; }

private:
    std::array<CUIC_Tabla*, kTablas> m_Tablas{};
    TServiceLink<svcGestorJugadores> m_Jugadores;
    TServiceLink<svcMapaGestion> m_Mapa;
    TServiceLink<CEstadoJuego> m_Estado;
    TServiceLink<svcDefProvincias> m_DefProvincias;
};
