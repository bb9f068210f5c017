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
