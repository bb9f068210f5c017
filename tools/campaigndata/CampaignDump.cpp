// The dump: every record of every kind, references shown with the identifiers they stand for.
#include "CampaignDump.h"

#include "campaign/defs/CampaignDefs.h"
#include "core/files/FileSystem.h"

#include <cstdio>

namespace
{
class CPrinter final
{
public:
    CPrinter(const CCampaignDefs& defs, std::ostream& out) : m_Defs(defs), m_Out(out) {}

    void Print()
    {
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
    }

private:
    template <class T, class TService>
    void PrintKind(const char* pszPlural, const TService& service, void (CPrinter::*pfnRecord)(const T&))
    {
        m_Out << pszPlural << ": " << service.GetCount() << "\n";
        for (const auto& pDef : service.GetDefs())
        {
            m_Out << "  " << pDef->uIdxIDThis << " " << Id(pDef->uIdxIDThis, pDef->idxContext) << "\n";
            (this->*pfnRecord)(*pDef);
        }
    }

    std::string Id(uint32_t uIdx, int32_t iContext) const
    {
        const StrHandle& hID = m_Defs.GetIdxDefsConverter().GetIDFromIdx(uIdx, iContext);
        return hID ? std::string("\"") + hID.Text() + "\"" : std::string("(no identifier)");
    }
    static std::string Text(const StrHandle& hText)
    {
        return hText ? std::string("\"") + hText.Text() + "\"" : std::string("none");
    }
    static std::string Hex(uint32_t value)
    {
        char text[16];
        std::snprintf(text, sizeof(text), "$%08X", value);
        return text;
    }
    std::string Ref(uint32_t uIdx, int32_t iContext) const
    {
        return uIdx == 0 ? std::string("none") : std::to_string(uIdx) + " " + Id(uIdx, iContext);
    }
    std::string Set(const CKeyedPoolList& set, int32_t iContext) const
    {
        std::string text = "[";
        for (const uint32_t uIdx : DefSetMembers(set))
            text += " " + Ref(uIdx, iContext);
        return text + " ]";
    }
    static std::string Number(uint32_t value) { return std::to_string(value); }
    /// The five amounts a file gives, named.
    static std::string Cost(const sRiquezas& cost)
    {
        return "money " + std::to_string(cost.iDinero) + " raw " + std::to_string(cost.iMatPrimas) +
               " food " + std::to_string(cost.iComida) + " population " + std::to_string(cost.iPoblacion) +
               " science " + std::to_string(cost.iCiencia);
    }
    static std::string Wealth(const sRiquezas& wealth)
    {
        std::string text;
        for (uint32_t i = 0; i < sRiquezas::kAmounts; ++i)
            text += (i == 0 ? "" : " ") + std::to_string(wealth.Get(i));
        return text;
    }
    void Field(const char* pszName, const std::string& value)
    {
        m_Out << "    " << pszName << " " << value << "\n";
    }

    void PrintCountry(const sDefPais& def)
    {
        Field("name", Text(def.hName));
        Field("desc", Text(def.hDesc));
        Field("provinces", Set(def.setProvIniciales, DEFCTX_PROVINCIAS));
        Field("color normal",
              Hex(def.clrNormal.color) + " material " + std::to_string(def.clrNormal.material));
        Field("color selected",
              Hex(def.clrSeleccionado.color) + " material " + std::to_string(def.clrSeleccionado.material));
        Field("color highlighted",
              Hex(def.clrIluminado.color) + " material " + std::to_string(def.clrIluminado.material));
        Field("influence1", Set(def.setInfluencia1, DEFCTX_PAISES));
        Field("influence2", Set(def.setInfluencia2, DEFCTX_PAISES));
        Field("category", std::to_string(m_Defs.GetDefPaises().GetCategoriaPais(def.uIdxIDThis)));
    }

    void PrintProvince(const sDefProvincia& def)
    {
        Field("name", Text(def.hName));
        Field("desc", Text(def.hDesc));
        Field("production", Wealth(def.prodInicial));
        Field("consumption", Wealth(def.consumo));
        Field("capital", Ref(def.uIdxCapital, DEFCTX_CAPITALES));
        Field("port", Ref(def.uIdxPuerto, DEFCTX_PUERTOS));
        Field("grx object", Text(def.hGrxObj));
        Field("grx file", Text(def.hGrxFile));
        Field("volume file", Text(def.hVolFile));
        Field("scenario", Text(def.hEscenario));
        const char* pszKind = def.ubicacion == sDefProvincia::UBICACION_MAR      ? " (sea)"
                              : def.ubicacion == sDefProvincia::UBICACION_TIERRA ? " (land)"
                                                                                 : "";
        Field("location", std::to_string(def.ubicacion) + pszKind);
        Field("defence", std::to_string(def.fFactorDefensivo));
        Field("neighbours", Set(def.setProvAdyacentes, DEFCTX_PROVINCIAS));
        Field("country", Ref(m_Defs.GetDefPaises().GetPaisDeProvincia(def.uIdxIDThis), DEFCTX_PAISES));
    }

    void PrintCapital(const sDefCapital& def)
    {
        Field("name", Text(def.hName));
        Field("desc", Text(def.hDesc));
        Field("model", Text(def.hGRXModel));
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
        Field("neighbours", Set(def.setPuertosAdyacentes, DEFCTX_PUERTOS));
        Field("influence1", Set(def.setNivelInfluencia1, DEFCTX_PROVINCIAS));
        Field("influence2", Set(def.setNivelInfluencia2, DEFCTX_PROVINCIAS));
        Field("influence3", Set(def.setNivelInfluencia3, DEFCTX_PROVINCIAS));
    }

    /// What troops and ships have alike.
    template <class T> void PrintUnitHead(const T& def)
    {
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
        Field("percent", "rate of fire " + Number(def.uPorcCadencia) + " charge " + Number(def.uPorcCarga) +
                             " defence " + Number(def.uPorcDefensa) + " firing " + Number(def.uPorcDisparo) +
                             " precision " + Number(def.uPorcPrecision) + " speed " +
                             Number(def.uPorcVelocidad));
        Field("upkeep", "food " + Number(def.uGastoComida) + " money " + Number(def.uGastoDinero));
        Field("button", Text(m_Defs.GetDefTropas().GetTexturaBoton(def.uIdxIDThis)));
        Field("info button", Text(m_Defs.GetDefTropas().GetClaveBotonInfo(def.uIdxIDThis)));
    }

    void PrintTroopInstance(const sDefInstTropa& def)
    {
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
        Field("crew type", Number(def.tipoTripulacion));
        Field("turns", Number(def.uTurnos));
        Field("credits", Number(def.uCreditos));
        Field("percent", "firing " + Number(def.uPorcDisparo) + " boarding " + Number(def.uPorcAbordaje) +
                             " speed " + Number(def.uPorcVelocidad) + " manoeuvre " +
                             Number(def.uPorcManiobra) + " defence " + Number(def.uPorcDefensa) + " crew " +
                             Number(def.uPorcTripulacion));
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
        Field("predecessor", Ref(buildings.GetIdxPredecesor(def.uIdxIDThis), DEFCTX_CONSTRUCCIONES));
        Field("shown model", Text(buildings.GetModeloMapGestion(def.uIdxIDThis)));
        CKeyedPoolList chain(true);
        const sDefConstruccion* pRoot = buildings.GetCadenaRequeridas(def.uIdxIDThis, chain);
        Field("required chain", Set(chain, DEFCTX_CONSTRUCCIONES) + " root " +
                                    Ref(pRoot != nullptr ? pRoot->uIdxIDThis : 0, DEFCTX_CONSTRUCCIONES));
    }

    void PrintPositions()
    {
        const svcDefLocalizadorConstrucciones& locator = m_Defs.GetDefLocalizadorConstrucciones();
        m_Out << "building positions: " << locator.GetCount() << "\n";
        for (const auto& entry : locator.GetLocalizaciones())
            m_Out << "  " << Ref(entry.uIdxConstruccion, DEFCTX_CONSTRUCCIONES) << " in "
                  << Ref(entry.uIdxProvincia, DEFCTX_PROVINCIAS) << " at " << entry.posicion.x << " "
                  << entry.posicion.y << " " << entry.posicion.z << "\n";
    }

    const CCampaignDefs& m_Defs;
    std::ostream& m_Out;
};
} // namespace

bool DumpCampaignDefinitions(const std::string& dataFolder, const std::string& file, std::ostream& out)
{
    AddSearchPath(dataFolder);
    CCampaignDefs defs;
    const bool bOk = defs.LoadSvcDefs(StrHandle(file.c_str()));
    if (bOk)
        CPrinter(defs, out).Print();
    UnmountAll();
    return bOk;
}

#include "platform/Safeguards.h"
