// The rules dump: every rule record of the evaluator, field by field, in member order.
#include "RulesDump.h"

#include "campaign/defs/CampaignDefs.h"
#include "campaign/rules/EvaluadorReglas.h"
#include "campaign/rules/ReglasSecciones.h"
#include "core/files/FileSystem.h"
#include "core/messaging/ReceptorMsg.h"
#include "core/sb/SBNode.h"

#include <cstdio>
#include <cstring>

namespace
{
// Writes the evaluator's rules as text: a heading per group, then indented lines of a name and its
// values. Most names are literals typed here, so a field added to a rule struct shows up only when
// a line is added for it. Technology and building rules differ: their fields come from the section
// tables. The printer keeps a reference to the stream, which must outlive it.
class CRulesPrinter final
{
public:
    explicit CRulesPrinter(std::ostream& out) : m_Out(out) {}

    // The sequence of calls fixes the layout of the dump. The two lists of rules are preceded by
    // their size, so an empty list still shows as a heading with 0.
    void Print(const CEvaluadorReglas& evaluador)
    {
        PrintGenerales(evaluador.GetReglasGenerales());
        PrintResBatalla(evaluador.GetReglasResBatalla());
        m_Out << "technology rules: " << evaluador.GetReglasTecnologias().size() << "\n";
        for (const auto& pRegla : evaluador.GetReglasTecnologias())
            PrintTecnologia(*pRegla);
        m_Out << "building rules: " << evaluador.GetReglasConstrucciones().size() << "\n";
        for (const auto& pRegla : evaluador.GetReglasConstrucciones())
            PrintConstruccion(*pRegla);
        PrintPuntuacion(evaluador.GetReglasPuntuacion());
        PrintComercio(evaluador.GetReglasComercio());
        m_Out << "regime affinities\n";
        // A table of tables, printed as one line per cell, such as "  A -> B 0.5". The pair has a
        // direction: A to B and B to A are separate cells and may differ.
        for (const auto& [fila, columnas] : evaluador.GetAfinidadRegimenes())
            for (const auto& [columna, fValor] : columnas)
                m_Out << "  " << fila << " -> " << columna << " " << Num(fValor) << "\n";
    }

private:
    // "%g" keeps six significant digits and drops trailing zeros: 1.0 gives "1", 0.25 gives "0.25"
    // and 1234567 gives "1.23457e+06". Two floats that differ only beyond the sixth digit print
    // alike.
    static std::string Num(float f)
    {
        char text[32];
        std::snprintf(text, sizeof(text), "%g", static_cast<double>(f));
        return text;
    }
    // Integers are printed exactly. Which Num is used follows from the member's type; a double or
    // a 64-bit integer matches none of the three better than the others and does not compile.
    static std::string Num(uint32_t u) { return std::to_string(u); }
    static std::string Num(int32_t i) { return std::to_string(i); }

    // One "  name value" line. T is deduced from the field, so changing a member between float and
    // integer changes its printed form without a change at the call.
    template <class T> void F(const char* pszName, T value)
    {
        m_Out << "  " << pszName << " " << Num(value) << "\n";
    }
    // Writes all pairs on one line, as in "  name [ "A" 1.5 "B" 2 ]". An empty map gives "  name [
    // ]", so the line is there even with nothing in it.
    void Mapa(const char* pszName, const TFactoresPorGobierno& mapa)
    {
        m_Out << "  " << pszName << " [";
        for (const auto& [gobierno, fValor] : mapa)
            m_Out << " \"" << gobierno << "\" " << Num(fValor);
        m_Out << " ]\n";
    }
    // The values carry no labels, so a value is identified by its position alone. n must not
    // exceed the number of floats behind pf.
    void Floats(const char* pszName, const float* pf, uint32_t n)
    {
        m_Out << "  " << pszName;
        for (uint32_t i = 0; i < n; ++i)
            m_Out << " " << Num(pf[i]);
        m_Out << "\n";
    }

    // Nested members are printed under their dotted path. That keeps equal field names apart, such
    // as fAcuartelado, which exists for both battalions and ships.
    void PrintGenerales(const CEvaluadorReglas::sReglasGenerales& r)
    {
        m_Out << "general rules\n";
        F("valoresGenerales.uMaxBarcosEnFlota", r.valoresGenerales.uMaxBarcosEnFlota);
        F("valoresGenerales.uTurnosPPasoPorCambioJugOfPais",
          r.valoresGenerales.uTurnosPPasoPorCambioJugOfPais);
        F("valoresGenerales.uMaxTropasTitulares", r.valoresGenerales.uMaxTropasTitulares);
        const auto& anex = r.reglasAnexMilitar;
        F("reglasAnexMilitar.fPesoCapital", anex.fPesoCapital);
        F("reglasAnexMilitar.fPesoPuerto", anex.fPesoPuerto);
        F("reglasAnexMilitar.fPesoProduccion", anex.fPesoProduccion);
        F("reglasAnexMilitar.fProdMaxima", anex.fProdMaxima);
        F("reglasAnexMilitar.fPotenciaMaxEnProv", anex.fPotenciaMaxEnProv);
        // Each entry is written as index:turns, so 0 with 3 turns and 1 with 5 turns give "[ 0:3
        // 1:5 ]".
        m_Out << "  reglasAsedio.tiempoAsedio [";
        for (const auto& [uIdx, uTurnos] : r.reglasAsedio.tiempoAsedio)
            m_Out << " " << uIdx << ":" << uTurnos;
        m_Out << " ]\n";
        Mapa("reglasAsedio.factorReduccionEnfado", r.reglasAsedio.factorReduccionEnfado);
        F("reglasAsedio.uNumMaxEjercitosRebeldes", r.reglasAsedio.uNumMaxEjercitosRebeldes);
        F("reglasAsedio.fPoderMilitarProporcional", r.reglasAsedio.fPoderMilitarProporcional);
        F("reglasAsedio.fPoderMilitarRebeldeMinimo", r.reglasAsedio.fPoderMilitarRebeldeMinimo);
        // Pairs a label with a pointer to the member, so three records of the same type share one
        // print statement. The pointers refer into r and are used only inside this call.
        const std::pair<const char*, const TPorcentajeDevolucionLicencia*> licencias[] = {
            {"batallones", &r.reglasLicencia.batallones},
            {"artilleria", &r.reglasLicencia.artilleria},
            {"barcos", &r.reglasLicencia.barcos}};
        for (const auto& [pszName, pLicencia] : licencias)
            m_Out << "  reglasLicencia." << pszName << " oro " << Num(pLicencia->fPorcentajeOro)
                  << " recursos " << Num(pLicencia->fPorcentajeRecursos) << " poblacion "
                  << Num(pLicencia->fPorcentajePoblacion) << "\n";
        const auto& saldo = r.reglasSaldoNegativo;
        F("reglasSaldoNegativo.uValorMaximoEnfado", saldo.uValorMaximoEnfado);
        F("reglasSaldoNegativo.uIncEnfadoRiquezaNegativa", saldo.uIncEnfadoRiquezaNegativa);
        F("reglasSaldoNegativo.iModIncEnfadoProduccionPostiva", saldo.iModIncEnfadoProduccionPostiva);
        F("reglasSaldoNegativo.uDecEnfadoRiquezaPostiva", saldo.uDecEnfadoRiquezaPostiva);
        F("reglasSaldoNegativo.uMaxEfecLicenciadosAlarmaComida", saldo.uMaxEfecLicenciadosAlarmaComida);
        // Two numbers read as a chance: uDe 1 and uEntre 4 print "1 in 4".
        m_Out << "  reglasSaldoNegativo.rebelion " << saldo.rebelion.uDe << " in " << saldo.rebelion.uEntre
              << "\n";
        F("reglasCapacidadProvincia.uMaxFlotas", r.reglasCapacidadProvincia.uMaxFlotas);
        F("reglasCapacidadProvincia.uMaxEjercitos", r.reglasCapacidadProvincia.uMaxEjercitos);
        F("reglasCapacidadProvincia.uMaxEjercitosRefuerzo", r.reglasCapacidadProvincia.uMaxEjercitosRefuerzo);
        // Same label and pointer scheme as the licences above. Here poblacion is both a row label
        // and a column within each row, so a line must be read by its full name.
        const std::pair<const char*, const TReglasPorcentajeInversionBarco::TInvertibles*> inversiones[] = {
            {"dinero", &r.reglasPorcentajeInversionBarco.dinero},
            {"matPrimas", &r.reglasPorcentajeInversionBarco.matPrimas},
            {"poblacion", &r.reglasPorcentajeInversionBarco.poblacion}};
        for (const auto& [pszName, pInv] : inversiones)
            m_Out << "  reglasPorcentajeInversionBarco." << pszName << " poblacion " << Num(pInv->fPoblacion)
                  << " casco " << Num(pInv->fCasco) << " velamen " << Num(pInv->fVelamen) << "\n";
        F("reglasPorcentajeRebajaRegeneracion.fCuracion", r.reglasPorcentajeRebajaRegeneracion.fCuracion);
        F("reglasPorcentajeRebajaRegeneracion.fReparacion", r.reglasPorcentajeRebajaRegeneracion.fReparacion);
        F("reglasDesercionPorLiberacion.fPorcentajeMinimo", r.reglasDesercionPorLiberacion.fPorcentajeMinimo);
        F("reglasDesercionPorLiberacion.fPorcentajeMaximo", r.reglasDesercionPorLiberacion.fPorcentajeMaximo);
        const auto& bat = r.reglasMantenimientoBatallonUbic;
        F("reglasMantenimientoBatallonUbic.fAcuartelado", bat.fAcuartelado);
        F("reglasMantenimientoBatallonUbic.fProvPropia", bat.fProvPropia);
        F("reglasMantenimientoBatallonUbic.fPropAjena", bat.fPropAjena);
        F("reglasMantenimientoBatallonUbic.fEmbarcado", bat.fEmbarcado);
        F("reglasMantenimientoBarcoUbic.fAcuartelado", r.reglasMantenimientoBarcoUbic.fAcuartelado);
        Mapa("reglasEquivalenciaCiencia.equivalenciaOro", r.reglasEquivalenciaCiencia.equivalenciaOro);
        // Writes no heading of its own: the diplomacy lines land in the middle of the general
        // rules and are told apart by their "reglasDiplomacia." prefix.
        PrintDiplomacia(r.reglasDiplomacia);
        F("reglasRiquezaAnexionLiberacion.anexion.fMilitar",
          r.reglasRiquezaAnexionLiberacion.anexion.fMilitar);
        F("reglasRiquezaAnexionLiberacion.anexion.fDiplomatica",
          r.reglasRiquezaAnexionLiberacion.anexion.fDiplomatica);
        Mapa("reglasRiquezaAnexionLiberacion.liberacion.factorPorGobierno",
             r.reglasRiquezaAnexionLiberacion.liberacion.factorPorGobierno);
    }

    // Related values are gathered into local arrays and printed as one line each, where the order
    // of the array is the only key to the numbers.
    void PrintDiplomacia(const TReglasDiplomacia& d)
    {
        const auto& a = d.bonusHostilidadAcciones;
        // Moving an entry here changes the meaning of the columns without any sign in the output.
        // New entries also need the count passed to Floats raised, or the last ones are left out.
        const float acciones[] = {a.fEjercitoPermisoPasoAmenza,
                                  a.fCambioGobiernoAfin,
                                  a.fCambioGobiernoNoAfin,
                                  a.fCompetenciaAnexDeclaracionGuerra,
                                  a.fCompetenciaAnexConstruccionEdificio,
                                  a.fCompetenciaAnexionPorMejoraRelaciones,
                                  a.fDeclaracionGuerraTemprana,
                                  a.fTraicionPorLiberacionPaisNeutral,
                                  a.fLiberacionPaisNeutral,
                                  a.fConocimientoSabotaje};
        Floats("reglasDiplomacia.bonusHostilidadAcciones", acciones, 10);
        const auto& m = d.bonusHostilidadMsj;
        // One value for each kind of message, fPermisoPaso first and fRechazo last. The count 14
        // below has to match this list.
        const float mensajes[] = {m.fPermisoPaso,
                                  m.fMejoraRelaciones,
                                  m.fDeclaracionGuerra,
                                  m.fDeclaracionGuerraNoDiplomatica,
                                  m.fProposicionTregua,
                                  m.fProposicionArmisticio,
                                  m.fProteccionMutua,
                                  m.fTratoComercialEspecial,
                                  m.fProposicionMatrimonio,
                                  m.fAlianzaContraTerceros,
                                  m.fEnvioEfectivos,
                                  m.fSolicitudAyudaMilitar,
                                  m.fUltimatum,
                                  m.fRechazo};
        Floats("reglasDiplomacia.bonusHostilidadMsj", mensajes, 14);
        // Integers go straight to the stream, while floats pass through Num, so a precision set on
        // the caller's stream does not affect them.
        m_Out << "  reglasDiplomacia.maxTurnosTratos " << d.maxTurnosTratos.uPermisoPaso << " "
              << d.maxTurnosTratos.uProteccionMutua << " " << d.maxTurnosTratos.uMatrimonio << " "
              << d.maxTurnosTratos.uArmisticioConsolidado << "\n";
        const float cambio[] = {d.cambioRelacionGlobal.fPorcentajeMaxCambioRelGlobal,
                                d.cambioRelacionGlobal.fPorcentajeAplicacionCambioRelGlobal};
        Floats("reglasDiplomacia.cambioRelacionGlobal", cambio, 2);
        m_Out << "  reglasDiplomacia.cfgProteccionMutua " << d.cfgProteccionMutua.uMaxImperios << " "
              << d.cfgProteccionMutua.uMaxPaisesNeutrales << " " << d.cfgProteccionMutua.uMaxJugadores << " "
              << d.cfgProteccionMutua.uMaxProtecciones << "\n";
        // The middle value is an integer between two floats, which is why this line is written by
        // hand instead of through Floats.
        m_Out << "  reglasDiplomacia.misc " << Num(d.misc.fPorcentajeHostilidadSituacionGuerra) << " "
              << d.misc.iValorMaximoTratadosComerciales << " " << Num(d.misc.fPorcentajeDesercionPorGuerra)
              << "\n";
        // The three maps are keyed by government, so each gets its own line with its keys shown,
        // unlike the unlabelled rows around them.
        Mapa("reglasDiplomacia.factorHostilidadZonaInfluencia1",
             d.factorHostilidadPorDistancia.factorHostilidadZonaInfluencia1);
        Mapa("reglasDiplomacia.factorHostilidadZonaInfluencia2",
             d.factorHostilidadPorDistancia.factorHostilidadZonaInfluencia2);
        Mapa("reglasDiplomacia.factorHostilidadZonaInfluencia3",
             d.factorHostilidadPorDistancia.factorHostilidadZonaInfluencia3);
        // Column order is easy, medium, hard, here and in the row for uMaxPosicionPorPuntos'
        // neighbour, modificadorPorPosicionPuntos.
        const float dificultad[] = {d.modificadorPorDificultad.fEasy, d.modificadorPorDificultad.fMedium,
                                    d.modificadorPorDificultad.fHard};
        Floats("reglasDiplomacia.modificadorPorDificultad", dificultad, 3);
        const float posicion[] = {d.modificadorPorPosicionPuntos.fEasy,
                                  d.modificadorPorPosicionPuntos.fMedium,
                                  d.modificadorPorPosicionPuntos.fHard};
        Floats("reglasDiplomacia.modificadorPorPosicionPuntos", posicion, 3);
        F("reglasDiplomacia.uMaxPosicionPorPuntos", d.uMaxPosicionPorPuntos);
    }

    // Four unlabelled columns: the three kinds of victory from easy to hard, then flight.
    // Commanders, land units and sea units share this layout, so their lines can be compared
    // column by column.
    void IncExp(const char* pszName, const TIncExpCombates& inc)
    {
        m_Out << "  " << pszName << " " << inc.uIncExpVictoriaFacil << " " << inc.uIncExpVictoriaMedia << " "
              << inc.uIncExpVictoriaDificil << " " << inc.uIncExpHuida << "\n";
    }
    // Prints the five experience thresholds in the order of the ranks, from uExpReqOfNovato up to
    // uExpReqOfElite. The values are shown as stored; nothing here requires them to rise.
    void Rangos(const char* pszName, const TExpOfRangos& r)
    {
        m_Out << "  " << pszName << " " << r.uExpReqOfNovato << " " << r.uExpReqOfMedio << " "
              << r.uExpReqOfExperimentado << " " << r.uExpReqOfVeterano << " " << r.uExpReqOfElite << "\n";
    }

    void PrintResBatalla(const CEvaluadorReglas::sReglasResolucionBatalla& r)
    {
        m_Out << "battle-resolution rules\n";
        IncExp("incExpCombatesMandos", r.incExpCombatesMandos);
        F("incMoralMandos.uIncMoral", r.incMoralMandos.uIncMoral);
        IncExp("incExpCombatesTierra", r.incExpCombatesTierra);
        IncExp("incExpCombatesMar", r.incExpCombatesMar);
        // Commanders have four ranks with names of their own, so their record does not fit Rangos
        // and is written out here.
        m_Out << "  expOfRangosMandos " << r.expOfRangosMandos.uExpReqOfTeniente << " "
              << r.expOfRangosMandos.uExpReqOfCapitan << " " << r.expOfRangosMandos.uExpReqOfGeneral << " "
              << r.expOfRangosMandos.uExpReqOfMariscal << "\n";
        Rangos("expOfRangosBatallonesTerrestres", r.expOfRangosBatallonesTerrestres);
        Rangos("expOfRangosBatallonesMar", r.expOfRangosBatallonesMar);
        F("rangoDificultad.fRango", r.rangoDificultad.fRango);
        const auto& c = r.capturasPorHuida;
        // Cavalry, infantry, artillery: the same order as in the pursuit row below, so the two
        // lines match column by column.
        const float huida[] = {c.porcentajeExitoHuida.fCaballeria, c.porcentajeExitoHuida.fInfanteria,
                               c.porcentajeExitoHuida.fArtilleria};
        Floats("capturasPorHuida.porcentajeExitoHuida", huida, 3);
        const float persecucion[] = {c.porcentajeExitoPersecucion.fCaballeria,
                                     c.porcentajeExitoPersecucion.fInfanteria,
                                     c.porcentajeExitoPersecucion.fArtilleria};
        Floats("capturasPorHuida.porcentajeExitoPersecucion", persecucion, 3);
        // Destination province first, then origin; within each, the value for an own province
        // comes before the one for a province that is not.
        const float mods[] = {
            c.modificadoresExitoHuida.fProvDestinoPropia, c.modificadoresExitoHuida.fProvDestinoNoPropia,
            c.modificadoresExitoHuida.fProvOrigenPropia, c.modificadoresExitoHuida.fProvOrigenNoPropia};
        Floats("capturasPorHuida.modificadoresExitoHuida", mods, 4);
        // The probability comes first, followed by the minimum and maximum share of losses.
        const float emboscada[] = {c.emboscada.fProbabilidad, c.emboscada.fPorcentajeBajasUnidadesMinimas,
                                   c.emboscada.fPorcentajeBajasUnidadesMaximas};
        Floats("capturasPorHuida.emboscada", emboscada, 3);
        const float prisioneros[] = {c.tratamientoPrisioneros.fHostilidadPorUnidadAjusticiada,
                                     c.tratamientoPrisioneros.fHostilidadPorUnidadDesterrada,
                                     c.tratamientoPrisioneros.fPorcentajeRegresoUnidadesDesterradas};
        Floats("capturasPorHuida.tratamientoPrisioneros", prisioneros, 3);
    }

    /// The key and the fields of the record's own variant, read through the table that filled them.
    template <class TRegla>
    void PrintRegla(const TRegla& regla, const SSeccionRegla* pSecciones, uint32_t uSecciones)
    {
        // The key is printed before the table is searched, so a rule whose key matches no section
        // still gives a line, holding the key alone.
        m_Out << "  " << regla.hIdxDefRegla.Text();
        for (uint32_t i = 0; i < uSecciones; ++i)
        {
            // The rule's key is also the name of its section, and this match picks which of the
            // table's field lists applies. Fields of other variants are not printed for this rule.
            if (std::strcmp(pSecciones[i].pszSeccion, regla.hIdxDefRegla.Text()) != 0)
                continue;
            for (uint32_t j = 0; j < pSecciones[i].uCampos; ++j)
            {
                const SCampoRegla& campo = pSecciones[i].aCampos[j];
                // uOffset counts bytes from the start of the record, hence the cast to a byte
                // pointer. The table must therefore have been made for TRegla: with another record
                // type the same offsets would land on unrelated members.
                const unsigned char* pCampo = reinterpret_cast<const unsigned char*>(&regla) + campo.uOffset;
                m_Out << " " << campo.pszClave << " ";
                // The bytes carry no type, so the table's flag decides how to read them. For one
                // whole and one fractional field the line looks like "  KEY first 5 second 0.25".
                if (campo.bEntero)
                {
                    uint32_t uValor = 0;
                    // memcpy reads the member without an access through a pointer of another type.
                    // The field must be four bytes wide, and it is shown as unsigned: a stored -1
                    // would print as 4294967295.
                    std::memcpy(&uValor, pCampo, sizeof(uValor));
                    m_Out << uValor;
                }
                else
                {
                    float fValor = 0.0f;
                    std::memcpy(&fValor, pCampo, sizeof(fValor));
                    m_Out << Num(fValor);
                }
            }
            // The first section with the key ends the search, so a later one of the same name has
            // no effect.
            break;
        }
        m_Out << "\n";
    }
    void PrintTecnologia(const TReglaTecnologia& regla)
    {
        // The table and its length must be the ones that belong to the record type. PrintRegla is
        // a template and would accept the building table here just as readily.
        PrintRegla(regla, kSeccionesTecnologias, kNumSeccionesTecnologias);
    }
    void PrintConstruccion(const TReglaConstruccion& regla)
    {
        PrintRegla(regla, kSeccionesConstrucciones, kNumSeccionesConstrucciones);
    }

    void PrintPuntuacion(const CEvaluadorReglas::TReglasPuntuacion& p)
    {
        m_Out << "scoring rules\n";
        F("uPuntosConservarCapital", p.uPuntosConservarCapital);
        F("uPuntosConservarProvincias", p.uPuntosConservarProvincias);
        F("uPuntosDominarCapitalImperial", p.uPuntosDominarCapitalImperial);
        F("uPuntosDominarTerritorioImperial", p.uPuntosDominarTerritorioImperial);
        F("uPuntosDominarCapitalNeutral", p.uPuntosDominarCapitalNeutral);
        F("uPuntosDominarTerritorioNeutral", p.uPuntosDominarTerritorioNeutral);
        F("uPuntosQuestRealizado", p.uPuntosQuestRealizado);
        // A ranking holds three amounts, printed on one line for first, second and third place.
        const std::pair<const char*, const CEvaluadorReglas::TReglasPuntuacion::TPuntosRanking*> rankings[] =
            {{"uPuntosBanderasCapturadas", &p.uPuntosBanderasCapturadas},
             {"uPuntosPoderMilitar", &p.uPuntosPoderMilitar},
             {"uPuntosPoderEconomico", &p.uPuntosPoderEconomico}};
        for (const auto& [pszName, pRanking] : rankings)
            m_Out << "  " << pszName << " " << pRanking->uPrimero << " " << pRanking->uSegundo << " "
                  << pRanking->uTercero << "\n";
        // One line per victory type in stored order: the minimum score, then the heading and the
        // description. The quotes keep the two texts apart and make an empty one visible as "".
        for (const auto& tipo : p.tiposVictoria)
            m_Out << "  victory " << tipo.uPuntuacionMinima << " \"" << tipo.sTextoCabecera << "\" \""
                  << tipo.sTextoDescripcion << "\"\n";
    }

    // The array members are printed whole on one line. The counts given to Floats are literals, so
    // they must be changed together with the array lengths in TReglasComercio.
    void PrintComercio(const TReglasComercio& c)
    {
        m_Out << "trade rules\n";
        F("fValorPuntosComerciales", c.fValorPuntosComerciales);
        Floats("fModificadorComercioInterior", c.fModificadorComercioInterior, 4);
        Floats("fModificadorNivelRuta", c.fModificadorNivelRuta, 3);
        Floats("fModificadorCategoriaCapital", c.fModificadorCategoriaCapital, 3);
        Floats("fModificadorCategoriaPuerto", c.fModificadorCategoriaPuerto, 3);
        Floats("fModificadorExplotacionRutaAjena", c.fModificadorExplotacionRutaAjena, 3);
        F("fBonusAmistadAperturaRuta", c.fBonusAmistadAperturaRuta);
        F("fBonusAmistadMejoraRuta", c.fBonusAmistadMejoraRuta);
        F("fBonusAmistadTurnoRutaSimple", c.fBonusAmistadTurnoRutaSimple);
        F("fBonusAmistadTurnoRutaDoble", c.fBonusAmistadTurnoRutaDoble);
        F("fModificadorRutasMaritimas", c.fModificadorRutasMaritimas);
    }

    std::ostream& m_Out;
};
} // namespace

// Loads the definitions, then the node that names the rule files, then has an evaluator read those
// files and prints what it holds. The result is true only when the evaluator's Init succeeds. Each
// failure writes one "name:0: message" line to err, with 0 because no line number is known.
bool DumpCampaignRules(const std::string& dataFolder, const std::string& file, const std::string& node,
                       std::ostream& out, std::ostream& err)
{
    AddSearchPath(dataFolder);
    // Kept so that the registry is destroyed at the end only if this call created it.
    const bool bRegistro = CreateMsgRegistry();
    bool bOk = false;
    {
        // The inner block ends the lives of the definitions, the node and the evaluator before the
        // registry is destroyed and the folders are unmounted.
        CCampaignDefs defs;
        CSBNode nodo;
        // The steps are chained: the node is not loaded when the definitions fail, and no
        // evaluator is made unless both loads succeed. In either case bOk stays false.
        if (!defs.LoadSvcDefs(StrHandle(file.c_str())))
            err << file << ":0: the campaign definitions cannot be read\n";
        else if (!nodo.LoadFile(StrHandle(node.c_str())))
            err << node << ":0: the definition node cannot be read\n";
        else
        {
            // The evaluator is built on services taken from defs. Being declared in an inner
            // scope, it is destroyed before defs.
            CEvaluadorReglas evaluador(CEvaluadorReglas::ServiciosDeDefiniciones(defs));
            StrHandle nombres[CEvaluadorReglas::NUM_FICHEROS];
            // The names are collected in the order of kClavesFicheros and handed to Init by
            // position, so the order of the keys must agree with the order of Init's parameters.
            for (uint32_t i = 0; i < CEvaluadorReglas::NUM_FICHEROS; ++i)
                nombres[i] = nodo.GetChild(CEvaluadorReglas::kClavesFicheros[i]).GetValueHandle();
            // No campaign runs here: no players, map or conflict evaluator, so the computed power is 0.
            bOk = evaluador.Init(nombres[0], nombres[1], nombres[2], nombres[3], nombres[4], nombres[5],
                                 nombres[6], nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                 nullptr, nullptr);
            // The rules are printed even when Init failed, showing whatever the evaluator holds at
            // that point. Output on out is therefore no sign of success; the closing "rules:
            // loaded" line is.
            CRulesPrinter(out).Print(evaluador);
            if (bOk)
                out << "rules: loaded\n";
            else
                err << (evaluador.GetFallo().sFichero.empty() ? std::string("(no name)")
                                                              : evaluador.GetFallo().sFichero)
                    << ":0: "
                    << (evaluador.GetFallo().sSeccion.empty()
                            ? std::string("cannot be read")
                            : "lacks \"" + evaluador.GetFallo().sSeccion + "\"")
                    << "\n";
        }
    }
    if (bRegistro)
        DestroyMsgRegistry();
    // Reached after failures too, since nothing above returns early, so the search path added at
    // the start does not outlast the call. It unmounts everything, including folders a caller had
    // mounted before.
    UnmountAll();
    return bOk;
}

#include "platform/Safeguards.h"
