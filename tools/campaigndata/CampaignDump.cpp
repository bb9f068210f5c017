// The dump: every record of every kind, references shown with the identifiers they stand for.
#include "CampaignDump.h"

#include "campaign/defs/ArbolTecnologiasDefs.h"
#include "campaign/defs/CampaignDefs.h"
#include "campaign/defs/ReglasTecnologias.h"
#include "core/files/FileSystem.h"
#include "core/sb/SBNode.h"

#include <cstdio>
#include <iostream>

namespace
{
// Holds only references, to the definitions and to the output stream, so both must outlive the
// printer. Print walks the kinds one after another; PrintKind writes each record's heading and
// hands the record to the function for its fields.
class CPrinter final
{
public:
    CPrinter(const CCampaignDefs& defs, std::ostream& out) : m_Defs(defs), m_Out(out) {}

    void Print()
    {
        PrintKind("players", m_Defs.GetDefJugadores(), &CPrinter::PrintPlayer);
        PrintKind("countries", m_Defs.GetDefPaises(), &CPrinter::PrintCountry);
        PrintKind("provinces", m_Defs.GetDefProvincias(), &CPrinter::PrintProvince);
        PrintKind("capitals", m_Defs.GetDefCapitales(), &CPrinter::PrintCapital);
        PrintKind("ports", m_Defs.GetDefPuertos(), &CPrinter::PrintPort);
        PrintKind("troop variants", m_Defs.GetDefTropas(), &CPrinter::PrintTroop);
        PrintKind("improvements", m_Defs.GetDefMejoras(), &CPrinter::PrintImprovement);
        PrintKind("buildings", m_Defs.GetDefConstrucciones(), &CPrinter::PrintBuilding);
        PrintPositions();
        PrintKind("troop instances", m_Defs.GetDefInstTropas(), &CPrinter::PrintTroopInstance);
        PrintKind("ship variants", m_Defs.GetDefBarcos(), &CPrinter::PrintShip);
        PrintKind("technologies", m_Defs.GetDefTecnologias(), &CPrinter::PrintTechnology);
        PrintKind("quests", m_Defs.GetDefQuests(), &CPrinter::PrintQuest);
        // Levels do not go through PrintKind: PrintLevel heads each one with its name instead of
        // an index and identifier.
        m_Out << "technology levels: " << m_Defs.GetDefNivelesTecnologias().GetCount() << "\n";
        for (const auto& pDef : m_Defs.GetDefNivelesTecnologias().GetDefs())
            PrintLevel(*pDef);
    }

    /// Each player's coefficients, then every technology's and building's cost scaled for it.
    void PrintBalance()
    {
        // Meant to run after LoadCoeficientes has filled the players' coefficients;
        // DumpCampaignDefinitions calls it only when a balance file was given and loaded.
        const svcDefJugadores& players = m_Defs.GetDefJugadores();
        for (const auto& pDef : players.GetDefs())
        {
            const uint32_t uJugador = pDef->uIdxIDThis;
            m_Out << "balance of " << Ref(uJugador, DEFCTX_JUGADORES) << "\n";
            // The position in this table is the class number passed to GetCoeficiente, so the
            // names must stay in the order of the coefficient classes.
            static const char* const kClases[] = {"commercial", "political", "military", "resources"};
            std::string coefs;
            // The space goes before each name but the first, giving "commercial A political B
            // military C resources D" on one line.
            for (uint32_t uClase = 0; uClase < 4; ++uClase)
                coefs += std::string(uClase == 0 ? "" : " ") + kClases[uClase] + " " +
                         std::to_string(players.GetCoeficiente(uJugador, uClase));
            Field("coefficients", coefs);
            for (const auto& pTec : m_Defs.GetDefTecnologias().GetDefs())
            {
                // A new amount for each record, filled through the reference by the call below, so
                // nothing of the previous cost remains.
                sRiquezas cost;
                players.GetCosteTecnologia(cost, uJugador, pTec->uIdxIDThis);
                // The pointer comes from a temporary string, which lives until the end of this
                // statement and so covers the whole call to Field.
                Field(Id(pTec->uIdxIDThis, DEFCTX_TECNOLOGIAS).c_str(), Cost(cost));
            }
            for (const auto& pEdificio : m_Defs.GetDefConstrucciones().GetDefs())
            {
                sRiquezas cost;
                players.GetCosteConstruccion(cost, uJugador, pEdificio->uIdxIDThis);
                Field(Id(pEdificio->uIdxIDThis, DEFCTX_CONSTRUCCIONES).c_str(), Cost(cost));
            }
        }
    }

private:
    // T is deduced from the member function and TService from the service, so one loop serves all
    // kinds. A service needs GetCount and GetDefs, and a record needs uIdxIDThis and idxContext.
    template <class T, class TService>
    void PrintKind(const char* pszPlural, const TService& service, void (CPrinter::*pfnRecord)(const T&))
    {
        m_Out << pszPlural << ": " << service.GetCount() << "\n";
        for (const auto& pDef : service.GetDefs())
        {
            // The context comes from the record itself, so the heading resolves the index among
            // identifiers of the right kind without a further argument.
            m_Out << "  " << pDef->uIdxIDThis << " " << Id(pDef->uIdxIDThis, pDef->idxContext) << "\n";
            (this->*pfnRecord)(*pDef);
        }
    }

    std::string Id(uint32_t uIdx, int32_t iContext) const
    {
        // The same number can stand for different things in different contexts, so the index has a
        // meaning only together with iContext.
        const StrHandle& hID = m_Defs.GetIdxDefsConverter().GetIDFromIdx(uIdx, iContext);
        return hID ? std::string("\"") + hID.Text() + "\"" : std::string("(no identifier)");
    }
    static std::string Text(const StrHandle& hText)
    {
        // Set text is quoted and a missing one is not, so a record whose text is the word none
        // still reads differently from one without text.
        return hText ? std::string("\"") + hText.Text() + "\"" : std::string("none");
    }
    static std::string Hex(uint32_t value)
    {
        // Sixteen characters leave room to spare: the dollar sign, eight digits and the terminator
        // take ten. A value of 255 prints as $000000FF.
        char text[16];
        std::snprintf(text, sizeof(text), "$%08X", value);
        return text;
    }
    std::string Ref(uint32_t uIdx, int32_t iContext) const
    {
        // Index 0 means no reference. Index 12 with the identifier PARIS gives 12 "PARIS", and a
        // nonzero index without an identifier keeps its number and reads 12 (no identifier), so a
        // broken reference shows up in the dump.
        return uIdx == 0 ? std::string("none") : std::to_string(uIdx) + " " + Id(uIdx, iContext);
    }
    std::string Set(const CKeyedPoolList& set, int32_t iContext) const
    {
        // Each member brings its own leading space, so an empty set reads "[ ]" and a set of two
        // reads "[ 3 "A" 7 "B" ]".
        std::string text = "[";
        for (const uint32_t uIdx : DefSetMembers(set))
        {
            text += ' ';
            text += Ref(uIdx, iContext);
        }
        return text + " ]";
    }
    // The parameter is unsigned, so a negative argument would print as a large number, -1 as
    // 4294967295. The signed amounts in Cost and Wealth call std::to_string directly for that
    // reason of sign.
    static std::string Number(uint32_t value) { return std::to_string(value); }
    /// The five amounts a file gives, named.
    static std::string Cost(const sRiquezas& cost)
    {
        return "money " + std::to_string(cost.iDinero) + " raw " + std::to_string(cost.iMatPrimas) +
               " food " + std::to_string(cost.iComida) + " population " + std::to_string(cost.iPoblacion) +
               " science " + std::to_string(cost.iCiencia);
    }
    // Unlike Cost, this prints all kAmounts values without names, so a reader has to go by their
    // position, which is the index given to Get.
    static std::string Wealth(const sRiquezas& wealth)
    {
        std::string text;
        for (uint32_t i = 0; i < sRiquezas::kAmounts; ++i)
        {
            if (i > 0)
                text += ' ';
            text += std::to_string(wealth.Get(i));
        }
        return text;
    }
    void Field(const char* pszName, const std::string& value)
    {
        // Four spaces place a field below the two-space heading of its record. A name that begins
        // with spaces itself, such as "  battalion", is indented one level further.
        m_Out << "    " << pszName << " " << value << "\n";
    }

    void PrintCountry(const sDefPais& def)
    {
        Field("name", Text(def.hName));
        Field("desc", Text(def.hDesc));
        // Each set is resolved in the context of what it holds: provinces here, but countries for
        // the two influence sets below.
        Field("provinces", Set(def.setProvIniciales, DEFCTX_PROVINCIAS));
        Field("color normal",
              Hex(def.clrNormal.color) + " material " + std::to_string(def.clrNormal.material));
        Field("color selected",
              Hex(def.clrSeleccionado.color) + " material " + std::to_string(def.clrSeleccionado.material));
        Field("color highlighted",
              Hex(def.clrIluminado.color) + " material " + std::to_string(def.clrIluminado.material));
        Field("influence1", Set(def.setInfluencia1, DEFCTX_PAISES));
        Field("influence2", Set(def.setInfluencia2, DEFCTX_PAISES));
        // Not a field of the record; the service works it out or looks it up from the country's
        // index.
        Field("category", std::to_string(m_Defs.GetDefPaises().GetCategoriaPais(def.uIdxIDThis)));
    }

    void PrintProvince(const sDefProvincia& def)
    {
        Field("name", Text(def.hName));
        Field("desc", Text(def.hDesc));
        Field("production", Wealth(def.prodInicial));
        Field("consumption", Wealth(def.consumo));
        // A province without a capital or a port holds 0 in that field, which Ref turns into
        // "none".
        Field("capital", Ref(def.uIdxCapital, DEFCTX_CAPITALES));
        Field("port", Ref(def.uIdxPuerto, DEFCTX_PUERTOS));
        Field("grx object", Text(def.hGrxObj));
        Field("grx file", Text(def.hGrxFile));
        Field("volume file", Text(def.hVolFile));
        Field("scenario", Text(def.hEscenario));
        // The word is added only for the two known locations; another value prints as its bare
        // number, so it stays visible in the dump.
        const char* pszKind = def.ubicacion == sDefProvincia::UBICACION_MAR      ? " (sea)"
                              : def.ubicacion == sDefProvincia::UBICACION_TIERRA ? " (land)"
                                                                                 : "";
        Field("location", std::to_string(def.ubicacion) + pszKind);
        Field("defence", std::to_string(def.fFactorDefensivo));
        Field("neighbours", Set(def.setProvAdyacentes, DEFCTX_PROVINCIAS));
        // The country is asked of the countries service by province index; an answer of 0 reads
        // "none".
        Field("country", Ref(m_Defs.GetDefPaises().GetPaisDeProvincia(def.uIdxIDThis), DEFCTX_PAISES));
    }

    void PrintCapital(const sDefCapital& def)
    {
        Field("name", Text(def.hName));
        Field("desc", Text(def.hDesc));
        Field("model", Text(def.hGRXModel));
        // The three coordinates are joined into one field, in the order they have in the array.
        Field("position", std::to_string(def.grxModelProvPos[0]) + " " +
                              std::to_string(def.grxModelProvPos[1]) + " " +
                              std::to_string(def.grxModelProvPos[2]));
        Field("category", std::to_string(def.uCategoria));
        Field("neighbours", Set(def.capAdyacentes, DEFCTX_CAPITALES));
    }

    void PrintPort(const sDefPuerto& def)
    {
        Field("name", Text(def.hName));
        Field("desc", Text(def.hDesc));
        Field("category", std::to_string(def.uCategoria));
        // Neighbours of a port are ports, while the three influence sets below hold provinces.
        // Giving a set the wrong context would show valid numbers beside identifiers of another
        // kind.
        Field("neighbours", Set(def.setPuertosAdyacentes, DEFCTX_PUERTOS));
        Field("influence1", Set(def.setNivelInfluencia1, DEFCTX_PROVINCIAS));
        Field("influence2", Set(def.setNivelInfluencia2, DEFCTX_PROVINCIAS));
        Field("influence3", Set(def.setNivelInfluencia3, DEFCTX_PROVINCIAS));
    }

    /// What troops and ships have alike.
    template <class T> void PrintUnitHead(const T& def)
    {
        // A template, so troops and ships need no common base class, only the same field names.
        // Renaming one of these fields in just one of the two records stops the build here.
        Field("country", Ref(def.uIdxPais, DEFCTX_PAISES));
        Field("name", Text(def.hName));
        Field("desc", Text(def.hDesc));
        Field("desc short", Text(def.hDescShort));
        Field("model", Text(def.hGRXModelMapaGestFile));
        Field("textures", Text(def.hPathTexturas));
    }

    void PrintTroop(const sDefTropa& def)
    {
        PrintUnitHead(def);
        // Shown in hexadecimal like the mobility flags below, whereas PrintShip gives a ship's
        // type as a plain number.
        Field("type", Hex(def.tipo));
        Field("cost", Cost(def.coste));
        Field("upgrade", Ref(def.uIdxDefTropaUpgrade, DEFCTX_TROPAS));
        Field("mobility", Hex(def.dwFlagsMovilidad));
        Field("turns", Number(def.uTurnos));
        Field("location class", Number(def.ubicacion));
        Field("rank", Number(def.rango));
        Field("experience", Number(def.uExperiencia));
        Field("morale", Number(def.uBonusMoral));
        Field("men", Number(def.uMaxTropas));
        Field("credits", Number(def.uCreditos));
        // Six percentages share one field, each led by its own name, since without the names their
        // order would be the only clue.
        Field("percent", "rate of fire " + Number(def.uPorcCadencia) + " charge " + Number(def.uPorcCarga) +
                             " defence " + Number(def.uPorcDefensa) + " firing " + Number(def.uPorcDisparo) +
                             " precision " + Number(def.uPorcPrecision) + " speed " +
                             Number(def.uPorcVelocidad));
        Field("upkeep", "food " + Number(def.uGastoComida) + " money " + Number(def.uGastoDinero));
        // The two button keys are asked of the troops service by index, so the dump shows what the
        // service answers and not a field of the record.
        Field("button", Text(m_Defs.GetDefTropas().GetTexturaBoton(def.uIdxIDThis)));
        Field("info button", Text(m_Defs.GetDefTropas().GetClaveBotonInfo(def.uIdxIDThis)));
    }

    void PrintTroopInstance(const sDefInstTropa& def)
    {
        // An instance has just these four values; the battalion that uses it gives the troop
        // variant, and Battalion prints the two side by side.
        Field("rank", Number(def.rango));
        Field("experience", Number(def.uExperiencia));
        Field("morale", Number(def.uBonusMoral));
        Field("men", Number(def.uMaxTropas));
    }

    void PrintShip(const sDefBarco& def)
    {
        PrintUnitHead(def);
        Field("type", Number(def.tipo));
        Field("cost", Cost(def.coste));
        Field("upgrade", Ref(def.uIdxDefBarcoUpgrade, DEFCTX_BARCOS));
        Field("experience", Number(def.uExperiencia));
        // The crew is given as a type number and not as a reference, so it is not looked up among
        // the troop variants.
        Field("crew type", Number(def.tipoTripulacion));
        Field("turns", Number(def.uTurnos));
        Field("credits", Number(def.uCreditos));
        Field("percent", "firing " + Number(def.uPorcDisparo) + " boarding " + Number(def.uPorcAbordaje) +
                             " speed " + Number(def.uPorcVelocidad) + " manoeuvre " +
                             Number(def.uPorcManiobra) + " defence " + Number(def.uPorcDefensa) + " crew " +
                             Number(def.uPorcTripulacion));
        // A reference to the nested repair data, not a copy; it is valid as long as the ship
        // record is.
        const sDefBarco::TDatosReparacion& rep = def.datosReparacion;
        Field("repair cost", Cost(rep.coste));
        Field("repair points", "hull " + Number(rep.uPuntosCasco) + " sails " + Number(rep.uPuntosVelamen) +
                                   " crew " + Number(rep.uPuntosTripulacion));
        Field("upkeep", "food " + Number(def.uGastoComida) + " money " + Number(def.uGastoDinero));
        Field("capacity", Hex(def.uFlagsCapacidad));
        Field("men", Number(def.uMaxTropas));
        Field("button", Text(m_Defs.GetDefBarcos().GetTexturaBoton(def.uIdxIDThis)));
    }

    void PrintImprovement(const sDefMejora& def)
    {
        Field("name", Text(def.hName));
        Field("desc", Text(def.hDesc));
        // Only the type number of the effect is shown.
        Field("effect", Number(def.efecto.uIDTipo));
    }

    void PrintBuilding(const sDefConstruccion& def)
    {
        const svcDefConstrucciones& buildings = m_Defs.GetDefConstrucciones();
        Field("name", Text(def.hName));
        Field("desc", Text(def.hDesc));
        Field("desc short", Text(def.hDescShort));
        Field("tech desc", Text(def.hDescTecnologia));
        Field("upgrade", Ref(def.uIdxUpgrade, DEFCTX_CONSTRUCCIONES));
        Field("requires", Ref(def.uIdxRequerida, DEFCTX_CONSTRUCCIONES));
        Field("turns", Number(def.uTurnos));
        Field("branch", Number(def.rama));
        Field("flags", Hex(def.uFlagsAplicacion));
        Field("type", Number(def.tipo));
        Field("cost", Cost(def.coste));
        Field("model", Text(def.hModeloMapGestion));
        Field("troops", Set(def.setTropasHabilitadas, DEFCTX_TROPAS));
        Field("ships", Set(def.setBarcosHabilitados, DEFCTX_BARCOS));
        // The record points forward through its upgrade; the step back is asked of the service,
        // and 0, for a building without a predecessor, reads "none".
        Field("predecessor", Ref(buildings.GetIdxPredecesor(def.uIdxIDThis), DEFCTX_CONSTRUCCIONES));
        // Printed beside the record's own "model" field so that the two can be compared: this one
        // is the service's answer for the building's index.
        Field("shown model", Text(buildings.GetModeloMapGestion(def.uIdxIDThis)));
        CKeyedPoolList chain(true);
        // One call gives two results: the chain is filled through the reference and the root is
        // returned. It must therefore come before the field that prints both, and a null root is
        // passed on as 0 and reads "none".
        const sDefConstruccion* pRoot = buildings.GetCadenaRequeridas(def.uIdxIDThis, chain);
        Field("required chain", Set(chain, DEFCTX_CONSTRUCCIONES) + " root " +
                                    Ref(pRoot != nullptr ? pRoot->uIdxIDThis : 0, DEFCTX_CONSTRUCCIONES));
    }

    std::string Battalion(const sDefJugador::sBatallon& batallon, int32_t iContext) const
    {
        // The name and the instance are optional, the troop reference is not. A full entry reads
        // "Guard" 12 "A" instance 4 "B", and one with neither reads 12 "A".
        std::string text = batallon.hName ? Text(batallon.hName) + " " : std::string();
        text += Ref(batallon.uIdxBatallon, iContext);
        // An instance is resolved in its own context, whatever iContext the caller gave for the
        // battalion itself.
        if (batallon.uIdxInstBatallon != 0)
            text += " instance " + Ref(batallon.uIdxInstBatallon, DEFCTX_INSTTROPAS);
        return text;
    }

    void PrintPlayer(const sDefJugador& def)
    {
        Field("name", Text(def.hName));
        Field("desc", Text(def.hDesc));
        Field("country", Ref(def.uIdxIDPaisGobernado, DEFCTX_PAISES));
        Field("resources", Cost(def.recursos));
        Field("technologies", Set(def.setTecnologias, DEFCTX_TECNOLOGIAS));
        // All four possible places are printed for each initial building; those it does not use
        // hold 0 and read "none", which shows where it stands.
        for (const sDefJugador::sConstruccion& c : def.listConstrucciones)
            Field("building", Ref(c.uIdxConstruccion, DEFCTX_CONSTRUCCIONES) + " province " +
                                  Ref(c.uIdxUbicProvincia, DEFCTX_PROVINCIAS) + " capital-imp " +
                                  Ref(c.uIdxUbicCapitalImp, DEFCTX_CAPITALES) + " capital " +
                                  Ref(c.uIdxUbicCapital, DEFCTX_CAPITALES) + " foreign capital " +
                                  Ref(c.uIdxUbicCapitalAjena, DEFCTX_CAPITALES));
        // Searched among the player's initial buildings by the service; 0 as the answer reads
        // "none".
        Field("government building",
              Ref(m_Defs.GetDefJugadores().FindConstruccionInicialTipo5(def.uIdxIDThis),
                  DEFCTX_CONSTRUCCIONES));
        for (const sDefJugador::sEjercitos& army : def.listEjercitosIniciales)
        {
            // The commander is stored like a battalion, so it goes through the same helper, with
            // its name and instance if it has them.
            Field("army", Text(army.hName) + " in " + Ref(army.uIdxProvincia, DEFCTX_PROVINCIAS) +
                              " commander " + Battalion(army.mando, DEFCTX_TROPAS));
            for (const sDefJugador::sBatallon& batallon : army.idxDefBatallones)
                Field("  battalion", Battalion(batallon, DEFCTX_TROPAS));
        }
        // Quartered battalions are grouped by province and have neither a name nor a commander for
        // the group, so the heading is the province alone.
        for (const sDefJugador::sBatallonesAcuartelados& group : def.listBatallonesAcuartelados)
        {
            Field("quartered in", Ref(group.uIdxProvincia, DEFCTX_PROVINCIAS));
            for (const sDefJugador::sBatallon& batallon : group.idxDefBatallones)
                Field("  battalion", Battalion(batallon, DEFCTX_TROPAS));
        }
        for (const sDefJugador::sFlotas& fleet : def.listFlotasIniciales)
        {
            // Fleets keep their ships in the battalion structure, so uIdxBatallon is here a ship
            // index and must be resolved in the ship context. In the troop context the same number
            // would name an unrelated troop.
            Field("fleet", Text(fleet.hName) + " in " + Ref(fleet.uIdxProvincia, DEFCTX_PROVINCIAS) +
                               " flagship " + Ref(fleet.mando.uIdxBatallon, DEFCTX_BARCOS));
            for (const sDefJugador::sBatallon& ship : fleet.idxDefBarcos)
                Field("  ship", Ref(ship.uIdxBatallon, DEFCTX_BARCOS));
        }
    }

    void PrintTechnology(const sDefTecnologia& def)
    {
        Field("name", Text(def.hName));
        Field("desc", Text(def.hDesc));
        // Of the cost only the science amount is printed for a technology.
        Field("science", std::to_string(def.coste.iCiencia));
        Field("building", Ref(def.uIDConstruccionPermitida, DEFCTX_CONSTRUCCIONES));
        Field("improvement", Ref(def.uIDMejoraActivada, DEFCTX_MEJORAS));
        Field("quest", Ref(def.uIDQuestActivado, DEFCTX_QUESTS));
        Field("turns", Number(def.uTurnos));
        Field("max science", Number(def.uMaxCienciaInvertible));
        Field("params", Number(def.uParam1) + " " + Number(def.uParam2) + " " + Number(def.uParam3) + " " +
                            Number(def.uParam4));
        Field("branch", Number(def.rama));
        std::string flags;
        // Adds a name for each set bit below kFlagsMejora, so the name table needs an entry for
        // each of those bits. A value of 5 has bits 0 and 2 set and adds the names at those two
        // positions; the hexadecimal value still shows bits beyond the table.
        for (uint32_t uBit = 0; uBit < sDefTecnologia::kFlagsMejora; ++uBit)
            if ((def.uFlagsMejora >> uBit) & 1u)
                flags += std::string(" ") + sDefTecnologia::kNombresFlagsMejora[uBit];
        Field("flags", Hex(def.uFlagsMejora) + flags);
    }

    void PrintQuest(const sDefQuest& def)
    {
        Field("name", Text(def.hName));
        Field("desc", Text(def.hDesc));
        Field("reward", Text(def.hRecompensa));
        Field("availability", Number(def.uDisponibilidad) + " second " + Number(def.uPorcSegunda) +
                                  " third " + Number(def.uPorcTercera));
        // The turns count from the technology of the condition; a quest without one has 0 there
        // and the line begins with "none".
        Field("condition", Ref(def.condicion.uIdxTecnologia, DEFCTX_TECNOLOGIAS) + " after " +
                               Number(def.condicion.uTurnosActivacion) + " turns");
        // Battalion and ship counts come before the five amounts, as they are not part of the
        // resources that Cost prints.
        Field("cost", Number(def.coste.uTropas) + " battalions " + Number(def.coste.uBarcos) + " ships " +
                          Cost(def.coste.recursos));
        Field("benefits", Cost(def.beneficios));
        const sDefQuest::TObjetivosQuest& obj = def.objetivos;
        Field("country", Ref(obj.uIdxPais, DEFCTX_PAISES));
        // Three fixed places, printed even when unused: a quest with one capital shows it followed
        // by "none none".
        Field("capitals", Ref(obj.uIdxCapital1, DEFCTX_CAPITALES) + " " +
                              Ref(obj.uIdxCapital2, DEFCTX_CAPITALES) + " " +
                              Ref(obj.uIdxCapital3, DEFCTX_CAPITALES));
        Field("ports", Ref(obj.uIdxPuerto1, DEFCTX_PUERTOS) + " " + Ref(obj.uIdxPuerto2, DEFCTX_PUERTOS) +
                           " " + Ref(obj.uIdxPuerto3, DEFCTX_PUERTOS));
        // The list is a plain sequence and not a keyed list, so Set cannot take it; the loop
        // builds the same bracketed form by hand.
        std::string buildings = "[";
        for (const uint32_t uIdx : obj.vConstrucciones)
        {
            buildings += ' ';
            buildings += Ref(uIdx, DEFCTX_CONSTRUCCIONES);
        }
        Field("buildings", buildings + " ]");
        Field("routes", "land " + Number(obj.uNumRutasTerrestres) + " sea " + Number(obj.uNumRutasMaritimas));
    }

    void PrintLevel(const sDefNivelTecnologia& def)
    {
        // The name takes the place of the index and identifier that head the records printed by
        // PrintKind.
        m_Out << "  " << Text(def.hName) << "\n";
        Field("caption", Text(def.hCaption));
        Field("desc", Text(def.hDesc));
        Field("welcome", Text(def.hWelcome));
        Field("reward", Text(def.hReward));
        Field("building", Ref(def.uIdxEdificio, DEFCTX_CONSTRUCCIONES));
    }

    void PrintPositions()
    {
        const svcDefLocalizadorConstrucciones& locator = m_Defs.GetDefLocalizadorConstrucciones();
        m_Out << "building positions: " << locator.GetCount() << "\n";
        // An entry is a pair of building and province with a position, not a record with an index
        // of its own, so PrintKind does not fit and each entry is written on a single line.
        for (const auto& entry : locator.GetLocalizaciones())
            m_Out << "  " << Ref(entry.uIdxConstruccion, DEFCTX_CONSTRUCCIONES) << " in "
                  << Ref(entry.uIdxProvincia, DEFCTX_PROVINCIAS) << " at " << entry.posicion.x << " "
                  << entry.posicion.y << " " << entry.posicion.z << "\n";
    }

    // Neither member is owned. As references they also keep the printer from being assigned to
    // another set of definitions.
    const CCampaignDefs& m_Defs;
    std::ostream& m_Out;
};
} // namespace

namespace
{
/// The tree's groups and branches, then the research steps between technologies and each player's science
/// cost of every chain, as the distance tables hold them.
void PrintTree(const CCampaignDefs& defs, const svcDefArbolTecnologias& tree, std::ostream& out)
{
    // The steps and costs below come from the tables, so BuildTablas must have run on the tree
    // before this function is called.
    const CArbolTecnologias& arbol = tree.GetArbol();
    // Differs from CPrinter's Id in giving the bare identifier without quotes, and "?" when the
    // index has none. The result is a copy, so it does not depend on the handle staying alive.
    const auto Name = [&](uint32_t uIdx, int32_t iContext)
    {
        const StrHandle hID = defs.GetIdxDefsConverter().GetIDFromIdx(uIdx, iContext);
        return std::string(hID ? hID.Text() : "?");
    };
    out << "technology tree: " << arbol.GetGrupos().size() << " groups, " << arbol.GetRamas().size()
        << " branches\n";
    for (const auto& pRama : arbol.GetRamas())
    {
        out << "  branch " << pRama->strNombre.Text() << " (" << pRama->strGrupo.Text() << "):";
        // A node with an empty key is written as a pair of quotes, so its place in the branch
        // stays visible.
        for (const auto& pNodo : pRama->Nodos)
            out << " " << (ArbolTextoVacio(pNodo->strClave) ? "\"\"" : pNodo->strClave.Text());
        out << "\n";
    }
    // The indices are gathered once because each list below runs over all ordered pairs: 100
    // technologies mean 10000 lookups for the steps and as many again for each player.
    std::vector<uint32_t> techs;
    for (const auto& pDef : defs.GetDefTecnologias().GetDefs())
        techs.push_back(pDef->uIdxIDThis);
    out << "research steps\n";
    // Both directions are asked for, as the way from one technology to another need not be the way
    // back. A result of 0 prints nothing, so only connected pairs appear.
    for (const uint32_t uDesde : techs)
        for (const uint32_t uHasta : techs)
            if (const uint32_t uPasos = tree.GetPasos(uDesde, uHasta, {}, false))
                out << "  " << Name(uDesde, DEFCTX_TECNOLOGIAS) << " -> " << Name(uHasta, DEFCTX_TECNOLOGIAS)
                    << ": " << uPasos << "\n";
    for (const auto& pJugador : defs.GetDefJugadores().GetDefs())
    {
        out << "science costs of " << Name(pJugador->uIdxIDThis, DEFCTX_JUGADORES) << "\n";
        // A pair with a cost of 0 is left out, so a pair listed under the research steps can be
        // missing here.
        for (const uint32_t uDesde : techs)
            for (const uint32_t uHasta : techs)
                if (const int32_t iCoste = tree.GetCoste(pJugador->uIdxIDThis, uDesde, uHasta, {}, false))
                    out << "  " << Name(uDesde, DEFCTX_TECNOLOGIAS) << " -> "
                        << Name(uHasta, DEFCTX_TECNOLOGIAS) << ": " << iCoste << "\n";
    }
}
/// The technology rules file the battle set-up reads, when the data folder has it.
void PrintReglasTecnologias(std::ostream& out)
{
    CSBNode root;
    // The file is optional: without it the dump ends without this section and without a message.
    if (!root.LoadFile(StrHandle(kFicheroReglasTecnologias)))
        return;
    SDatosTecnologias datos;
    // This call fills datos as well as returning the number of blocks, so it has to come before
    // the loop that reads the percentages.
    out << "technology rules: " << LeerReglasTecnologias(root, datos) << " blocks\n";
    // The table decides which blocks are shown and in what order, and its member pointer picks the
    // field of datos to print. Blocks absent from the file are skipped, since their fields were
    // not given by it.
    for (const SReglaTecnologia& regla : kReglaTecnologia)
        if (root.HasKey(regla.pszBloque))
            out << "  " << regla.pszBloque << " " << regla.pszClave << " "
                << std::to_string(datos.*regla.pPorcentaje) << "\n";
}
} // namespace

bool DumpCampaignDefinitions(const std::string& dataFolder, const std::string& file, std::ostream& out,
                             const std::string& balanceFile, const std::string& treeFile)
{
    // Added before the first load, since the definitions and the files read after them are looked
    // for through the search paths.
    AddSearchPath(dataFolder);
    CCampaignDefs defs;
    bool bOk = defs.LoadSvcDefs(StrHandle(file.c_str()));
    // The flag guards each later stage: the coefficients are read only after the definitions, and
    // if they fail nothing is printed, not even the plain records.
    if (bOk && !balanceFile.empty())
    {
        bOk = defs.GetDefJugadores().LoadCoeficientes(StrHandle(balanceFile.c_str()));
        if (!bOk)
            std::cerr << balanceFile << ":0: the balancing file or its \"COSTES\" cannot be read\n";
    }
    if (bOk)
    {
        CPrinter printer(defs, out);
        printer.Print();
        if (!balanceFile.empty())
            printer.PrintBalance();
        // Needs only the search path and not the definitions, yet runs under the same guard, so it
        // appears only in a successful dump.
        PrintReglasTecnologias(out);
    }
    // The tree is read after the records have been written, so a tree that fails gives false
    // although the output already holds the rest of the dump.
    if (bOk && !treeFile.empty())
    {
        // The tree is given the addresses of services inside defs, which is declared earlier and
        // so outlives it.
        svcDefArbolTecnologias tree(&defs.GetIdxDefsConverter(), &defs.GetDefTecnologias(),
                                    &defs.GetDefJugadores(), &defs.GetDefConstrucciones());
        bOk = tree.Load(StrHandle(treeFile.c_str()));
        if (!bOk)
            std::cerr << treeFile << ":0: the technology tree cannot be read\n";
        else
        {
            // Has to follow the load and precede PrintTree, which reads steps and costs from the
            // tables made here.
            tree.BuildTablas();
            PrintTree(defs, tree, out);
        }
    }
    // No return comes before this line, so the mounts are released after a failure as well as
    // after a success.
    UnmountAll();
    return bOk;
}

#include "platform/Safeguards.h"
