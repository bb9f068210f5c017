// The map's information dialogs of a land province, a sea province and a building kind: the production
// texts, the great powers' relations with the province's sovereign, the capital's mark following the
// province shown, the flag and scenario pictures, the upgrade icon that a building's dialog cannot open
// without, and the bonus a building in the capital gives, two amounts kept apart.
#include "../ui/UIFixture.h"
#include "campaign/defs/ConstruccionDefs.h"
#include "campaign/diplomacy/GestorRelaciones.h"
#include "campaign/rules/EvaluadorReglas.h"
#include "campaign/rules/ReglasRecords.h"
#include "campaign/world/provinces/Capital.h"
#include "campaign/world/players/GestorJugadores.h"
#include "campaign/world/players/Jugador.h"
#include "campaign/world/map/MapaGestion.h"
#include "campaign/world/provinces/Provincia.h"
#include "campaign_screens/CampaignScreens.h"
#include "campaign_screens/dialogs/UIC_DlgInfoEdificio.h"
#include "campaign_screens/dialogs/UIC_DlgInfoProvincia.h"
#include "support/SampleCampaign.h"
#include "ui/framework/controls/UIC_BarraPorcentaje.h"
#include "ui/framework/controls/UIC_Boton.h"
#include "ui/framework/service/UIMsg.h"
#include "ui/framework/service/UIStyles.h"
#include "ui/framework/windows/UIC_WrapText.h"

#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Safeguards.h"

namespace dlg_info_mapa
{
// Starts dialogs from record text over fake map, player and relation services, opens them by
// player and object number, and reads their controls back by four-letter id. The fixture hangs the
// services on a receptor that is also the dialogs' parent, so styles, rules and provinces must be
// in place before a dialog is made. The fakes have public fields, which the tests change to alter
// what the next opening finds. Several tests reopen a dialog without closing it, to show that what
// the previous object left behind is replaced or hidden.
uint32_t StrToFourCC(const std::string& id)
{
    // The first letter ends up in the highest byte: "EXIT" gives 0x45584954. The result has to
    // match the ids read from the records, or GetControl would be asked for the wrong control.
    uint32_t u = 0;
    // The loop runs four times whatever the length, so a shorter id is padded with spaces and
    // letters after the fourth are ignored.
    for (size_t i = 0; i < 4; ++i)
        u = (u << 8) | static_cast<unsigned char>(i < id.size() ? id[i] : ' ');
    return u;
}

// The three great powers' player numbers. They start above 0 because 0 stands for no player, both
// as a province's sovereign and as the answer for an unknown definition.
constexpr uint32_t kFrancia = 3;
constexpr uint32_t kBretanya = 5;
constexpr uint32_t kAustria = 7;

// A province whose answers come from public fields. By default France is owner, sovereign and
// initial country, the type is 0 for land, and there is no capital, so a test sets just what
// differs.
class CProvinciaInfo final : public CProvincia
{
public:
    uint32_t GetTipoProvincia() const override { return m_uTipo; }
    uint32_t GetIDJugador() const override { return m_uDueno; }
    // Hands out the address of a member, so the pointer is good only as long as the province stays
    // in the map.
    const CCapital* GetCapital() const override { return m_bCapital ? &m_Capital : nullptr; }
    uint32_t GetIdxIDDef() const override { return m_uIdx; }
    sRiquezas GetProduccion() const override { return m_Base; }
    sRiquezas GetProduccionReal() const override { return m_Real; }
    uint32_t GetIDJugadorPaisDeImperio() const override { return m_uSoberano; }
    uint32_t GetIDJugadorPaisInicial() const override { return m_uInicial; }
    StrHandle GetNombre() const override { return StrHandle("Nombre"); }
    StrHandle GetDesc() const override { return StrHandle("Descripcion"); }
    // The picture's name is this prefix followed by GetGrxObj: "ESC_" and "PARIS" lead to
    // Info/ESC_PARIS.tga.
    StrHandle GetEscenario() const override { return StrHandle("ESC_"); }
    StrHandle GetGrxObj() const override { return StrHandle("PARIS"); }

    uint32_t m_uTipo = 0, m_uDueno = kFrancia, m_uIdx = 0, m_uSoberano = kFrancia, m_uInicial = kFrancia;
    bool m_bCapital = false;
    sRiquezas m_Base, m_Real;
    CCapital m_Capital;
};

// Owns the provinces by identifier. A std::map does not move its elements, so the pointers given
// out survive the adding of other provinces.
class CMapaInfo final : public svcMapaGestion
{
public:
    using svcMapaGestion::GetProvincia;
    // This override would hide the base's other GetProvincia overloads without the
    // using-declaration above.
    const CProvincia* GetProvincia(uint32_t uID) const override
    {
        // Looks up with find, since operator[] would create a province for an unknown identifier;
        // here an unknown one gives null.
        const auto it = m_Provincias.find(uID);
        return it != m_Provincias.end() ? &it->second : nullptr;
    }
    std::map<uint32_t, CProvinciaInfo> m_Provincias;
};

// A player with at most one building kind in his capital, the one whose key equals m_hEnCapital.
class CJugadorInfo final : public CJugador
{
public:
    bool TieneEdificioEnCapital(const StrHandle& hClave) const override { return hClave == m_hEnCapital; }
    StrHandle m_hEnCapital;
};

class CJugadoresInfo final : public svcGestorJugadores
{
public:
    // Only France has a player object; Great Britain and Austria exist as numbers alone and give
    // null here. The dialogs are therefore opened for France.
    const CJugador* GetJugador(uint32_t uID) const override { return uID == kFrancia ? &m_Francia : nullptr; }
    uint32_t GetIDJugadorPorDef(const StrHandle& hDef) const override
    {
        if (hDef == StrHandle("JUG_FRANCIA"))
            return kFrancia;
        if (hDef == StrHandle("JUG_GRAN_BRETANYA"))
            return kBretanya;
        // A definition that is none of the three gives 0, no player.
        return hDef == StrHandle("JUG_AUSTRIA") ? kAustria : 0;
    }
    void GetIDsJugadoresActivos(std::vector<uint32_t>& out) const override
    {
        out = {kFrancia, kBretanya, kAustria};
    }
    CJugadorInfo m_Francia;
};

// Hostility is stored per ordered pair, so A towards B and B towards A may differ.
class CRelacionesInfo final : public svcGestorRelaciones
{
public:
    // A pair that was not filled in makes at() throw std::out_of_range. No power is paired with
    // itself in SetUp, so asking for the sovereign's hostility to itself would fail the test.
    float GetHostilidad(uint32_t uA, uint32_t uB) const override { return m_Hostilidad.at({uA, uB}); }
    std::map<std::pair<uint32_t, uint32_t>, float> m_Hostilidad;
};

// Parent of the dialogs and the control to which the fixture attaches the services; it needs no
// record of its own.
class CReceptorInfo final : public CUIC
{
public:
    explicit CReceptorInfo(CProc* pParent) : CUIC(pParent) {}
    bool Start(const CSBNode&) override { return true; }
};

// Builds one text control's record. The trailing space lets several records be joined one after
// another inside .CONTROLES.
std::string Texto(const char* pszId)
{
    return std::string("[ .TIPO \"UIC_WRAPTEXT\" .ID '") + pszId +
           "' .PARAMS [ .X 0 .Y 0 .SX 200 .SY 40 ] ] ";
}

std::string Boton(const char* pszId)
{
    return std::string("[ .TIPO \"UIC_BOTONTEXTO\" .ID '") + pszId +
           "' .PARAMS [ .TEXT \"x\" .FONDO [ .SX 20 .SY 20 .SOLTADO [ .FILE \"pic.png\" ] .PULSADO [ .FILE "
           "\"pic.png\" ] ] ] ] ";
}

// The maximum of 100 makes the bar's value a percentage, so it can be compared directly with 100
// minus the hostility.
std::string Barra(const char* pszId)
{
    return std::string("[ .TIPO \"UIC_BARRAPORCENTAJE\" .ID '") + pszId +
           "' .PARAMS [ .SUPERIOR [ .FILE \"pic.png\" ] .SX 100 .SY 8 .MAX_VALUE 100 ] ] ";
}

// Holds the services and makes the dialogs. The tree receives bare addresses of the members below,
// which therefore have to outlive its use of them.
class DlgInfoMapaTest : public UIFixture
{
protected:
    void SetUp() override
    {
        UIFixture::SetUp();
        RegisterCampaignScreenCreators();
        m_pSample = std::make_unique<CSampleCampaign>();
        // A size makes a texture loadable in the fake, which is separate from the file existing on
        // disk. Info/CUARTEL_BASICO.tga has a size but no file.
        for (const char* pszFile : {"Info/ESC_PARIS.tga", "Info/default.tga", "Info/CUARTEL_BASICO.tga",
                                    "band.png", "esc.png", "icono.png", "recursos.png"})
            m_Textures.m_Sizes[pszFile] = {64, 64};
        // The one picture file on disk. A picture name is used only if its file exists, so the
        // province gets its own picture and the buildings fall back to Info/default.tga.
        m_Dir.Write("Info/ESC_PARIS.tga", "-");
        std::string estilos;
        // JUG_DEFAULT is the flag for players without one of their own; the other key is the
        // scenario picture of the ILE_DE_FRANCE definition. Province 2 has a definition without
        // such a style.
        for (const char* pszClave : {"JUG_DEFAULT", "ESCENARIO_ILE_DE_FRANCE"})
            estilos +=
                std::string("[ .KEY \"") + pszClave + "\" .PARAMS [ .FILE \"band.png\" .SX 32 .SY 20 ] ] ";
        // Left out by the derived fixture, which needs an upgrade with neither its own icon nor
        // this default.
        if (m_bEstiloMejora)
            estilos += "[ .KEY \"DEFAULT_CONSTRUCCION_BTN_SMALL_NORMAL\" .PARAMS [ .FILE \"icono.png\" .SX "
                       "16 .SY 16 ] ] ";
        ASSERT_TRUE(LoadStyleTable(ParseSbText(estilos), UI_STYLE_BITMAP));

        m_pReceptor = new CReceptorInfo(nullptr);
        m_pTree->AddServiceTo<svcMapaGestion>(m_pReceptor, &m_Mapa);
        m_pTree->AddServiceTo<svcGestorJugadores>(m_pReceptor, &m_Jugadores);
        m_pTree->AddServiceTo<svcGestorRelaciones>(m_pReceptor, &m_Relaciones);
        // The sample campaign hands its definitions out as const, while the tree takes a non-const
        // pointer, hence the casts.
        m_pTree->AddServiceTo<svcIdxDefsConverter>(
            m_pReceptor, const_cast<svcIdxDefsConverter*>(&m_pSample->m_Defs.GetIdxDefsConverter()));
        m_pTree->AddServiceTo<svcDefConstrucciones>(
            m_pReceptor, const_cast<svcDefConstrucciones*>(&m_pSample->m_Defs.GetDefConstrucciones()));
        // The evaluator resolves the rules' names through these two services, so they are set
        // before the rules are loaded.
        CEvaluadorReglas::SServicios servicios;
        servicios.pIdxDefsConverter = &m_pSample->m_Defs.GetIdxDefsConverter();
        servicios.pDefConstrucciones = &m_pSample->m_Defs.GetDefConstrucciones();
        m_pReglas = std::make_unique<CEvaluadorReglas>(servicios);
        ASSERT_TRUE(m_pReglas->LoadReglasConstrucciones(
            StrHandle("Game/GameModes/Gestion/Reglas/DefReglasEdificios.sb")));
        m_pTree->AddServiceTo<CEvaluadorReglas>(m_pReceptor, m_pReglas.get());

        // The key is the sovereign first and the great power second. With France as sovereign the
        // first two rows count; with Great Britain, the last two.
        m_Relaciones.m_Hostilidad = {{{kFrancia, kBretanya}, 27.5f},
                                     {{kFrancia, kAustria}, 100.0f},
                                     {{kBretanya, kFrancia}, 10.0f},
                                     {{kBretanya, kAustria}, 0.0f}};
        // Real and base production differ in both amount and sign, so a swap of the two would
        // show: money must read "120/100" and science "-3/4".
        CProvinciaInfo& paris = m_Mapa.m_Provincias[1];
        paris.m_uIdx = m_pSample->Idx("ILE_DE_FRANCE", DEFCTX_PROVINCIAS);
        paris.m_bCapital = true;
        paris.m_Real.iDinero = 120;
        paris.m_Base.iDinero = 100;
        paris.m_Real.iCiencia = -3;
        paris.m_Base.iCiencia = 4;
        m_Mapa.m_Provincias[2].m_uSoberano = 0; // no overlord: its initial country's player counts
        m_Mapa.m_Provincias[2].m_uInicial = kBretanya;
        // Type 1 is a sea province. Its sovereign remains France, so blank relations in its dialog
        // come from the type and not from a missing overlord.
        m_Mapa.m_Provincias[3].m_uTipo = 1;
    }
    void TearDown() override
    {
        // The base goes first, while the services given to the tree are still alive. The evaluator
        // follows, since it was built on pointers into the sample, and the sample goes after it.
        UIFixture::TearDown();
        m_pReglas.reset();
        m_pSample.reset();
        // The styles are not held by the fixture. Left loaded, the default upgrade icon could
        // still be found by the test that needs it absent.
        ClearUIStyles();
    }
    // Makes a dialog through the factory, as the program would by key, and starts it. The result
    // is null if the key yields another type or the start fails. The array reference accepts
    // exactly a four-letter literal with its terminator.
    template <class T> T* Dialogo(const char* pszKey, const char (&id)[5], const std::string& extra)
    {
        auto* p = dynamic_cast<T*>(CObjectFactory::Create(pszKey, m_pReceptor));
        if (p == nullptr)
            return nullptr;
        p->m_uFliID = FourCC(id);
        p->SetReceiverControl(m_pReceptor);
        // The dialog's corner is away from 0,0, so checks such as GetX() + 10 tell an offset
        // within the dialog from a screen position.
        if (!p->Start(ParseSbText(".FONDO [ .FILE \"pic.png\" .X 100 .Y 50 .SX 300 .SY 300 ] " + extra)))
        {
            // A dialog that did not start is disposed of here, so a caller has either a started
            // one or null.
            p->Kill();
            return nullptr;
        }
        return p;
    }
    // Gives the province dialog its full set of controls. The endings FR, GB and AU tie a power's
    // text, button and bar together as one row.
    CUIC_DlgInfoProvincia* Provincia()
    {
        std::string hijos = Boton("EXIT");
        for (const char* psz :
             {"WTNP", "WTIN", "WTOR", "WTPO", "WTMP", "WTCO", "WTCI", "WTFR", "WTGB", "WTAU"})
            hijos += Texto(psz);
        for (const char* psz : {"BTFR", "BTGB", "BTAU"})
            hijos += Boton(psz);
        for (const char* psz : {"BPFR", "BPGB", "BPAU"})
            hijos += Barra(psz);
        hijos += "[ .TIPO \"UIC_BITMAP\" .ID 'BMCI' .PARAMS [ .FILE \"pic.png\" .SX 10 .SY 10 ] ] ";
        return Dialogo<CUIC_DlgInfoProvincia>(
            CUIC_DlgInfoProvincia::kFactoryKey, "DLIP",
            ".CONTROLES [ " + hijos +
                " ] .IMG [ .FILE \"x\" .X 4 .Y 4 .SX 64 "
                ".SY 64 ] .RUTA \"Info/\" .POS_BMPESCENARIO [ .X 10 .Y 200 ] "
                ".POS_BMPBANDERA [ .X 250 .Y 10 ]");
    }
    // Gives the building dialog one resource bitmap and a U,V position for money and another for
    // food; the dialog selects the part of the bitmap to show.
    CUIC_DlgInfoEdificio* Edificio()
    {
        std::string hijos = Boton("EXIT") + Boton("BDES");
        for (const char* psz : {"WTNA", "WTIN", "WTNU", "WTRE"})
            hijos += Texto(psz);
        return Dialogo<CUIC_DlgInfoEdificio>(
            CUIC_DlgInfoEdificio::kFactoryKey, "DLIE",
            ".CONTROLES [ " + hijos +
                " ] .IMG [ .FILE \"x\" .X 4 .Y 4 .SX 64 .SY 64 ] .RUTA \"Info/\" "
                ".UPGRADE_ICON_POS [ .X 20 .Y 120 ] .RESOURCE_ICON [ .FILE \"recursos.png\" .X "
                "200 .Y 150 .SX 16 .SY 16 ] .POS_RESOURCE_ICON_DINERO [ .U 16 .V 32 ] "
                ".POS_RESOURCE_ICON_COMIDA [ .U 48 .V 0 ]");
    }
    static uint32_t Id(const std::string& id) { return StrToFourCC(id); }
    // Keeps three cases apart: "(none)" for a missing control or a text never set, "" for a
    // cleared text, and " " for a field deliberately left blank.
    template <class T> static std::string TextoDe(const T& d, const std::string& id)
    {
        const auto* p = dynamic_cast<const CUIC_WrapText*>(d.GetControl(Id(id)));
        return p != nullptr && p->GetRawText() ? p->GetRawText().Text() : "(none)";
    }
    template <class T> static CUIC* De(const T& d, const std::string& id) { return d.GetControl(Id(id)); }

    // Read while SetUp builds the styles, so changing it afterwards has no effect.
    bool m_bEstiloMejora = true;
    std::unique_ptr<CSampleCampaign> m_pSample;
    std::unique_ptr<CEvaluadorReglas> m_pReglas;
    CMapaInfo m_Mapa;
    CJugadoresInfo m_Jugadores;
    CRelacionesInfo m_Relaciones;
    CReceptorInfo* m_pReceptor = nullptr;
};

TEST(InfoMapaTextos, ProductionRelationsAndBonusTexts)
{
    EXPECT_EQ(info_provincia::Produccion(-5, 10), "-5/10");
    // A hostility of 27.5 leaves 72.5: the bar drops the fraction and holds 72, while the text
    // rounds to 73%. The two are therefore expected separately.
    struct
    {
        float fHostilidad;
        uint32_t uBarra;
        const char* pszTexto;
    } const relaciones[] = {
        {27.5f, 72, "73%"},
        {0.0f, 100, "100%"},
        {100.0f, 0, "0%"},
        // Outside 0 to 100, or not a number, the bar and the text stay within it.
        {150.0f, 0, "0%"},
        {-10.0f, 100, "100%"},
        {std::numeric_limits<float>::quiet_NaN(), 0, "0%"},
    };
    for (const auto& c : relaciones)
    {
        SCOPED_TRACE(c.fHostilidad);
        EXPECT_EQ(info_provincia::ValorBarra(c.fHostilidad), c.uBarra);
        EXPECT_EQ(info_provincia::TextoRelacion(c.fHostilidad), c.pszTexto);
    }

    // Net production that the bonuses are percentages of. Resources not set here stay at 0.
    sRiquezas neta;
    neta.iComida = 255;
    neta.iDinero = 300;
    neta.iCiencia = -15;
    // The fields used are, in order, money, raw materials, food and, in fifth place, science. Food
    // at 10% of 255 is 25.5, shown as 25; food at 2% is 5.1 and money at 10% of 300 is 30, giving
    // "5 30"; science at 10% of -15 is -1.5, shown as -1. Raw materials at 20% of 0 still give "0"
    // and an icon, unlike a rule with no bonus.
    struct
    {
        TReglaConsAumentoProduccion bonus;
        const char* pszTexto;
        uint32_t uRecurso;
    } const bonus[] = {
        {{0.0f, 0.0f, 10.0f, 0.0f, 0.0f}, "25", info_edificio::RECURSO_COMIDA},
        // Food is examined before money; the icon is the last one's. The two amounts stay apart.
        {{10.0f, 0.0f, 2.0f, 0.0f, 0.0f}, "5 30", info_edificio::RECURSO_DINERO},
        {{0.0f, 0.0f, 0.0f, 0.0f, 10.0f}, "-1", info_edificio::RECURSO_CIENCIA}, // truncated toward zero
        {{0.0f, 20.0f, 0.0f, 0.0f, 0.0f}, "0", info_edificio::RECURSO_MATPRIMAS},
        {{}, "", info_edificio::RECURSO_NINGUNO},
    };
    for (const auto& c : bonus)
    {
        SCOPED_TRACE(c.pszTexto);
        // Starts at an unrelated number, so a call that left the output untouched would not pass
        // for RECURSO_NINGUNO.
        uint32_t uRecurso = 99;
        EXPECT_EQ(info_edificio::TextoBonus(c.bonus, neta, uRecurso), c.pszTexto);
        EXPECT_EQ(uRecurso, c.uRecurso);
    }
}

TEST_F(DlgInfoMapaTest, ALandProvinceShowsItsProductionFlagAndTheGreatPowersTowardsItsSovereign)
{
    CUIC_DlgInfoProvincia* d = Provincia();
    ASSERT_NE(d, nullptr);
    d->Open(kFrancia, 1);
    EXPECT_TRUE(d->IsActive());
    EXPECT_EQ(d->GetIDObj(), 1u);
    EXPECT_EQ(TextoDe(*d, "WTNP"), "Nombre");
    EXPECT_EQ(TextoDe(*d, "WTIN"), "Descripcion");
    EXPECT_EQ(TextoDe(*d, "WTOR"), "120/100");
    // A resource with no production still shows its two zeros on land; a blank is kept for fields
    // that do not apply.
    EXPECT_EQ(TextoDe(*d, "WTPO"), "0/0");
    EXPECT_EQ(TextoDe(*d, "WTCI"), "-3/4"); // a province with a capital shows its science
    ASSERT_NE(d->GetImagen(), nullptr);
    EXPECT_STREQ(d->GetImagen()->GetParams().hFileName.Text(), "Info/ESC_PARIS.tga");
    ASSERT_NE(d->GetEscenario(), nullptr);
    // The 10 is the .X of .POS_BMPESCENARIO, counted from the dialog's left edge.
    EXPECT_EQ(d->GetEscenario()->GetX(), d->GetX() + 10);
    ASSERT_NE(d->GetBandera(), nullptr); // a player without a flag of his own shows the default one
    EXPECT_STREQ(d->GetBandera()->GetParams().hFileName.Text(), "band.png");
    EXPECT_TRUE(d->GetBandera()->IsActive());
    EXPECT_FALSE(De(*d, "BMCI")->IsActive());

    // France is the sovereign: its own row is empty and hidden, the others show 100 - hostility.
    const auto* pFrancia = dynamic_cast<CUIC_BarraPorcentaje*>(De(*d, "BPFR"));
    const auto* pBretanya = dynamic_cast<CUIC_BarraPorcentaje*>(De(*d, "BPGB"));
    ASSERT_NE(pFrancia, nullptr);
    ASSERT_NE(pBretanya, nullptr);
    EXPECT_FALSE(pFrancia->IsActive());
    // The bar is emptied as well as hidden, so no old value remains in it.
    EXPECT_EQ(pFrancia->GetValue(), 0u);
    EXPECT_EQ(TextoDe(*d, "WTFR"), " ");
    EXPECT_TRUE(pBretanya->IsActive());
    EXPECT_EQ(pBretanya->GetValue(), 72u);
    EXPECT_EQ(TextoDe(*d, "WTGB"), "73%");
    // Hostility 100 gives a real "0%", which must not be confused with the blank of the
    // sovereign's own row.
    EXPECT_EQ(TextoDe(*d, "WTAU"), "0%");
    // The sovereign's button is taken out of the area, so that row cannot be pointed at either.
    EXPECT_FALSE(dynamic_cast<CUIC_Boton*>(De(*d, "BTFR"))->IsInArea());
    EXPECT_TRUE(dynamic_cast<CUIC_Boton*>(De(*d, "BTGB"))->IsInArea());

    // Shown again on a province without a capital or overlord: its initial country's player is the
    // reference, the science is blank, and the capital's mark comes back.
    d->Open(kFrancia, 2);
    EXPECT_EQ(TextoDe(*d, "WTCI"), " ");
    EXPECT_TRUE(De(*d, "BMCI")->IsActive());
    EXPECT_EQ(d->GetEscenario(), nullptr); // its definition has no scenario picture
    EXPECT_EQ(TextoDe(*d, "WTGB"), " ");
    // Great Britain's hostility towards France is 10, hence 90%. The opposite direction, 27.5,
    // would have given 73%.
    EXPECT_EQ(TextoDe(*d, "WTFR"), "90%");
    EXPECT_EQ(TextoDe(*d, "WTAU"), "100%");
    EXPECT_TRUE(dynamic_cast<CUIC_Boton*>(De(*d, "BTFR"))->IsInArea());
    EXPECT_FALSE(dynamic_cast<CUIC_Boton*>(De(*d, "BTGB"))->IsInArea());

    d->Close();
    EXPECT_FALSE(d->IsActive());
    // Closing clears the texts to "", not to the " " used for a blank field, and drops the
    // picture.
    EXPECT_EQ(TextoDe(*d, "WTIN"), "");
    EXPECT_EQ(d->GetImagen(), nullptr);
}

TEST_F(DlgInfoMapaTest, ASeaProvinceShowsNoFlagProductionOrRelations)
{
    CUIC_DlgInfoProvincia* d = Provincia();
    ASSERT_NE(d, nullptr);
    // The land province is shown first so that there are texts, bars and a flag for the sea
    // province to remove.
    d->Open(kFrancia, 1);
    d->Open(kFrancia, 3);
    EXPECT_TRUE(d->IsMaritima());
    for (const char* psz : {"WTOR", "WTPO", "WTMP", "WTCO", "WTCI", "WTFR", "WTGB", "WTAU"})
        EXPECT_EQ(TextoDe(*d, psz), " ") << psz;
    for (const char* psz : {"BPFR", "BPGB", "BPAU"})
        EXPECT_FALSE(De(*d, psz)->IsActive()) << psz;
    for (const char* psz : {"BTFR", "BTGB", "BTAU"})
        EXPECT_FALSE(dynamic_cast<CUIC_Boton*>(De(*d, psz))->IsInArea()) << psz;
    // The flag of the land province shown before is hidden.
    ASSERT_NE(d->GetBandera(), nullptr);
    // The flag's control still exists and is merely inactive, unlike the scenario picture, which
    // is null when there is none.
    EXPECT_FALSE(d->GetBandera()->IsActive());

    // The sea dialog keeps its scenario picture while the same province is shown again, and reads no
    // picture folder.
    m_Mapa.m_Provincias[3].m_uIdx = m_pSample->Idx("ILE_DE_FRANCE", DEFCTX_PROVINCIAS);
    // This dialog starts without .IMG and .RUTA, and its record has just the name, the description
    // and the exit button.
    auto* pMar =
        Dialogo<CUIC_DlgInfoProvinciaMaritima>(CUIC_DlgInfoProvinciaMaritima::kFactoryKey, "DLPM",
                                               ".CONTROLES [ " + Boton("EXIT") + Texto("WTNP") +
                                                   Texto("WTIN") + " ] .POS_BMPESCENARIO [ .X 5 .Y 6 ]");
    ASSERT_NE(pMar, nullptr);
    pMar->Open(kFrancia, 3);
    CUIC_Bitmap* pEscenario = pMar->GetEscenario();
    ASSERT_NE(pEscenario, nullptr);
    EXPECT_EQ(TextoDe(*pMar, "WTNP"), "Nombre");
    pMar->Close();
    pMar->Open(kFrancia, 3);
    // The same control comes back after closing and reopening, so the scenario picture was kept
    // and not made again.
    EXPECT_EQ(pMar->GetEscenario(), pEscenario);
    EXPECT_EQ(pMar->GetImagen(), nullptr);
}

TEST_F(DlgInfoMapaTest, ABuildingShowsItsUpgradeAndTheBonusOfTheOneInTheCapital)
{
    // A building's dialog is opened by definition index, so the names are first turned into
    // indices.
    const svcDefConstrucciones& defs = m_pSample->m_Defs.GetDefConstrucciones();
    const uint32_t uBasico = defs.GetIdxFromID(StrHandle("CUARTEL_BASICO"));
    const uint32_t uElite = defs.GetIdxFromID(StrHandle("CUARTEL_ELITE"));
    const uint32_t uOficina = defs.GetIdxFromID(StrHandle("OFICINA_RECAUDACION"));
    CUIC_DlgInfoEdificio* d = Edificio();
    ASSERT_NE(d, nullptr);

    d->Open(kFrancia, uBasico);
    EXPECT_TRUE(d->IsActive());
    EXPECT_EQ(d->GetIDObj(), uBasico);
    EXPECT_STREQ(d->GetImagen()->GetParams().hFileName.Text(), "Info/default.tga");
    ASSERT_NE(d->GetIconoUpgrade(), nullptr); // the advanced barracks have no picture: the default's
    EXPECT_EQ(d->GetIconoUpgrade()->GetX(), d->GetX() + 20);
    // WTNU names the building this one is upgraded to, while WTNA names the building itself.
    EXPECT_EQ(TextoDe(*d, "WTNU"),
              defs.GetDef(defs.GetIdxFromID(StrHandle("CUARTEL_AVANZADO")))->hName.Text());
    EXPECT_EQ(TextoDe(*d, "WTNA"), defs.GetDef(uBasico)->hName.Text());
    EXPECT_EQ(TextoDe(*d, "WTRE"), ""); // no production rule
    EXPECT_EQ(d->GetIconoRecurso(), nullptr);

    d->Open(kFrancia, uElite);
    // The elite barracks have no upgrade, so the icon and name left by the basic barracks must
    // disappear on reopening.
    EXPECT_EQ(d->GetIconoUpgrade(), nullptr);
    EXPECT_EQ(TextoDe(*d, "WTNU"), "");

    // A tax office in the player's capital: its money bonus of his net production, with the money icon.
    m_Jugadores.m_Francia.m_hEnCapital = StrHandle("OFICINA_RECAUDACION");
    d->Open(kFrancia, uOficina);
    // "0" with an icon means that a bonus applies but amounts to nothing; without a bonus the text
    // is "" and the icon null.
    EXPECT_EQ(TextoDe(*d, "WTRE"), "0");
    ASSERT_NE(d->GetIconoRecurso(), nullptr);
    // 16 and 32 are the U and V of .POS_RESOURCE_ICON_DINERO; the food position would have given
    // 48 and 0.
    EXPECT_EQ(d->GetIconoRecurso()->GetParams().iUPos, 16);
    EXPECT_EQ(d->GetIconoRecurso()->GetParams().iVPos, 32);
    // With the office gone from the capital, the same building kind loses its icon: the bonus
    // depends on the player's capital, not on the kind alone.
    m_Jugadores.m_Francia.m_hEnCapital = StrHandle();
    d->Open(kFrancia, uOficina);
    EXPECT_EQ(d->GetIconoRecurso(), nullptr);

    // 'BDES' does nothing; 'EXIT' closes.
    sUIMsg msg;
    msg.uMsg = MSG_GAME_BUTTON_RELEASE;
    msg.uSender = FourCC("BDES");
    d->OnChildMessage(msg);
    EXPECT_TRUE(d->IsActive());
    msg.uSender = FourCC("EXIT");
    d->OnChildMessage(msg);
    EXPECT_FALSE(d->IsActive());
}

// The same fixture without the default upgrade icon.
class DlgInfoMapaSinEstiloTest : public DlgInfoMapaTest
{
protected:
    void SetUp() override
    {
        // Must come before the base SetUp, which reads the flag while it builds the style table.
        m_bEstiloMejora = false;
        DlgInfoMapaTest::SetUp();
    }
};

TEST_F(DlgInfoMapaSinEstiloTest, ABuildingWhoseUpgradeHasNoIconDoesNotOpen)
{
    CUIC_DlgInfoEdificio* d = Edificio();
    // The dialog itself starts without the icon; the refusal comes at Open, when the building is
    // known.
    ASSERT_NE(d, nullptr);
    const svcDefConstrucciones& defs = m_pSample->m_Defs.GetDefConstrucciones();
    d->Open(kFrancia, defs.GetIdxFromID(StrHandle("CUARTEL_BASICO")));
    EXPECT_FALSE(d->IsActive());
    // The name was never set, so the opening is refused before the texts are filled in.
    EXPECT_EQ(TextoDe(*d, "WTNA"), "(none)");
    // A building without an upgrade needs no icon, so the same dialog opens normally after the
    // refusal.
    d->Open(kFrancia, defs.GetIdxFromID(StrHandle("CUARTEL_ELITE")));
    EXPECT_TRUE(d->IsActive());
}
} // namespace dlg_info_mapa
