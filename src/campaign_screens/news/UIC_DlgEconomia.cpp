// The economy dialog: the report's figures as signed numbers under their text keys.
#include "campaign_screens/news/UIC_DlgEconomia.h"

#include "campaign/defs/MapDefs.h"
#include "campaign/state/EstadoJuego.h"
#include "campaign/state/records/PlayerRecords.h"
#include "campaign/world/players/GestorJugadores.h"
#include "campaign/world/players/Jugador.h"
#include "campaign/world/map/MapaGestion.h"
#include "campaign/world/provinces/Provincia.h"
#include "core/runtime/FourCC.h"
#include "core/text/TextFormat.h"
#include "ui/widgets/panels/UIC_Tabla.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/Safeguards.h"

namespace
{
// Fills five tables from one player's economic report. Start looks up the tables by id and keeps
// their pointers; Fill then clears them, takes a copy of the report and writes it out row by row,
// each row being a text key and four amounts. Nothing is added up here: the totals are fields of
// the report and are shown as they stand. Fill can be called again at any time after Start, since
// it begins by emptying the tables, and it writes nothing unless all five were found.
const uint32_t kIdsEconomia[CUIC_DlgEconomia::kTablas] = {FourCC("TBPP"), FourCC("TBTP"), FourCC("TBOI"),
                                                          FourCC("TBGS"), FourCC("TBTS")};

// A negative amount keeps its minus sign and zero is written as 0, so no cell is left blank.
StrHandle NumeroEconomia(int32_t iValor)
{
    return StrHandle(std::u16string_view(FormatText(u"%d", iValor)));
}

// The order of the cells is the order of the columns: text, money, raw materials, population,
// food.
void Linea(CUIC_Tabla& tabla, const StrHandle& hTexto, const sRiquezas& r)
{
    tabla.AddRow({hTexto, NumeroEconomia(r.iDinero), NumeroEconomia(r.iMatPrimas),
                  NumeroEconomia(r.iPoblacion), NumeroEconomia(r.iComida)});
}

using TLineas = std::vector<std::pair<const char*, const sRiquezas*>>;

// The list holds bare pointers that are read here without a check, so each must be non-null and
// its report must live until the call returns.
void Lineas(CUIC_Tabla& tabla, const TLineas& lineas)
{
    for (const auto& [pszClave, pRiquezas] : lineas)
        Linea(tabla, StrHandle(pszClave), *pRiquezas);
}
} // namespace

bool CUIC_DlgEconomia::Start(const CSBNode& params)
{
    if (!CUIC_Dialogo::Start(params))
        return false;
    for (size_t i = 0; i < kTablas; ++i)
    {
        // The index serves both arrays, so kIdsEconomia has to keep the order of ETabla. A control
        // of another class counts as missing, because the cast gives null.
        m_Tablas[i] = dynamic_cast<CUIC_Tabla*>(GetControl(kIdsEconomia[i]));
        if (m_Tablas[i] == nullptr)
            return false;
    }
    return true;
}

void CUIC_DlgEconomia::Fill(uint32_t uIDJugador)
{
    // Clearing comes before the checks below, so that an unknown player leaves empty tables and
    // not the figures of the player shown before. Pointers may be null here after a failed Start.
    for (CUIC_Tabla* pTabla : m_Tablas)
        if (pTabla != nullptr)
            pTabla->Clear();
    const svcGestorJugadores* pJugadores = m_Jugadores.Get();
    if (pJugadores == nullptr || pJugadores->GetJugador(uIDJugador) == nullptr ||
        std::find(m_Tablas.begin(), m_Tablas.end(), nullptr) != m_Tablas.end())
        return;
    TInfoReporteEconomico reporte;
    // The player object's own report is preferred; the record in the campaign state serves when
    // that object has none. With neither, the report stays as default-made and the rows are still
    // written.
    if (CJugador* pJugador = pJugadores->GetJugadorMutable(uIDJugador);
        pJugador != nullptr && pJugador->GetReporteEconomico() != nullptr)
        reporte = *pJugador->GetReporteEconomico();
    else if (const SJugador* pRegistro = m_Estado.Get() != nullptr ? m_Estado.Get()->GetJugador(uIDJugador) : nullptr)
        reporte = pRegistro->infoReporteEconomico;

    for (const auto& provincia : reporte.produccion.provincias)
    {
        const CProvincia* pProvincia = m_Mapa.Get() != nullptr ? m_Mapa.Get()->GetProvincia(provincia.uIDProvincia)
                                                               : nullptr;
        // A province without an object on the map gets no row, while one that only lacks its
        // definition keeps its figures under a blank name.
        if (pProvincia == nullptr)
            continue;
        const sDefProvincia* pDef =
            m_DefProvincias.Get() != nullptr ? m_DefProvincias.Get()->GetDef(pProvincia->GetIdxIDDef()) : nullptr;
        Linea(*m_Tablas[TABLA_PRODUCCION_PROVINCIAS], pDef != nullptr ? pDef->hName : StrHandle(" "),
              provincia.produccion);
    }
    // These totals come from the report, so they also cover provinces skipped above and need not
    // equal the sum of the visible rows.
    Lineas(*m_Tablas[TABLA_TOTAL_PROVINCIAS], {{"LTEXT_UI_ECONOMIA_TOTAL_TURNO", &reporte.produccion.produccionTurno},
                                                {"LTEXT_UI_ECONOMIA_TOTAL_PARTIDA", &reporte.produccion.produccionPartida}});
    const auto& o = reporte.otrosIngresos;
    Lineas(*m_Tablas[TABLA_OTROS_INGRESOS], {{"LTEXT_UI_ECONOMIA_COMERCIO_INTERIOR", &o.comercioInterior},
                                             {"LTEXT_UI_ECONOMIA_LICENCIAR", &o.licencia},
                                             {"LTEXT_UI_ECONOMIA_INTERCAMBIO_CIENCIA_RECURSOS", &o.intercambioCiencia},
                                             {"LTEXT_UI_ECONOMIA_TRATADOS_DIPLOMATICOS", &o.diplomacia},
                                             {"LTEXT_UI_ECONOMIA_RUTAS_TERRESTRES", &o.rutasTerrestres},
                                             {"LTEXT_UI_ECONOMIA_RUTAS_MARITIMAS", &o.rutasMaritimas},
                                             {"LTEXT_UI_ECONOMIA_TOTAL_TURNO", &o.total},
                                             {"LTEXT_UI_ECONOMIA_TOTAL_PARTIDA", &o.totalPartida}});
    const auto& g = reporte.gastos;
    // Expenses are written with the sign they have in the report; nothing is negated here.
    Lineas(*m_Tablas[TABLA_GASTOS], {{"LTEXT_UI_ECONOMIA_CONSTRUCCIONES", &g.construcciones},
                                     {"LTEXT_UI_ECONOMIA_CURAR_TROPAS", &g.curaBatallones},
                                     {"LTEXT_UI_ECONOMIA_REPARAR_BARCOS", &g.reparacionBarcos},
                                     {"LTEXT_UI_ECONOMIA_ENTRENAMIENTO_TROPAS", &g.batallonesProduccion},
                                     {"LTEXT_UI_ECONOMIA_BOTADURA_BARCOS", &g.barcosProduccion},
                                     {"LTEXT_UI_ECONOMIA_TRATADOS_DIPLOMATICOS", &g.diplomacia},
                                     {"LTEXT_UI_ECONOMIA_MANTENIMIENTO_EJERCITOS", &g.mantenimientoTropas},
                                     {"LTEXT_UI_ECONOMIA_MANTENIMIENTO_BARCOS", &g.mantenimientoBarcos},
                                     {"LTEXT_UI_ECONOMIA_QUESTS", &g.quests},
                                     {"LTEXT_UI_ECONOMIA_TOTAL_TURNO", &g.total},
                                     {"LTEXT_UI_ECONOMIA_TOTAL_PARTIDA", &g.totalPartida}});
    const auto& t = reporte.totales;
    Lineas(*m_Tablas[TABLA_TOTALES], {{"LTEXT_UI_ECONOMIA_TOTAL_INGRESOS_TURNO", &t.ingresosTurno},
                                      {"LTEXT_UI_ECONOMIA_TOTAL_GASTOS_TURNO", &t.gastosTurno},
                                      {"LTEXT_UI_ECONOMIA_NETO_TURNO", &t.netoTurno},
                                      {"LTEXT_UI_ECONOMIA_TOTAL_INGRESOS_PARTIDA", &t.ingresosPartida},
                                      {"LTEXT_UI_ECONOMIA_TOTAL_GASTOS_PARTIDA", &t.gastosPartida},
                                      {"LTEXT_UI_ECONOMIA_NETO_PARTIDA", &t.netoPartida}});
    // Only this table's length varies with the player's provinces; the other four have fixed rows.
    m_Tablas[TABLA_PRODUCCION_PROVINCIAS]->ScrollToTop();
}
