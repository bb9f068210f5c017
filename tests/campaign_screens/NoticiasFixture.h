// A five-power campaign over the sample's definitions for the news and economy windows: players with a
// knowledge set and spies a test chooses, the history service over the state, the sample calendar, the
// definitions services and a map service, all under one receiver control.
#pragma once

#include "../ui/SliderBlocks.h"
#include "../ui/UIFixture.h"
#include "campaign/state/EstadoJuego.h"
#include "campaign/turn/driver/GestorCalendario.h"
#include "campaign/world/players/GestorHistorial.h"
#include "campaign/world/players/GestorJugadores.h"
#include "campaign/world/players/Jugador.h"
#include "campaign/world/map/MapaGestion.h"
#include "campaign/world/provinces/Provincia.h"
#include "campaign_screens/CampaignScreens.h"
#include "core/text/TextTables.h"
#include "support/RecordingProc.h"
#include "support/SampleCampaign.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

// Builds the campaign that the news tests run against: a state filled from the sample definitions,
// five players, a map and a history service, all offered as services on one receiver control.
// Players and map answer from public containers that are read again on each call, so a test can
// change what a player knows, or remove a player or province, after a screen already exists. SetUp
// makes sample, state, provinces, players and history in that order, since the later ones are
// built from the earlier, and TearDown releases them in reverse. A test then opens a turn with
// Turno, records news and makes its control with Crear.
class CNoticiasMundo;

/// A player answering from its record; what it knows and whether it spies come from the world.
class CNoticiasJugador final : public CJugador
{
public:
    /// Built under a proc that holds the state and the converter.
    CNoticiasJugador(CProc* pParent, const CNoticiasMundo& mundo, uint32_t uID)
        : CJugador(pParent), m_Mundo(mundo)
    {
        Init(uID);
    }
    // The three answers are defined after CNoticiasMundo, because their bodies read its sets and
    // the class is only declared at this point.
    bool IsPaisEnAmbito(uint32_t uIDPais, uint32_t uTipo) const override;
    bool TieneTecnologia(const StrHandle& hClave) const override;
    bool IsEliminado() const override;

private:
    // Not owned. The world owns its players through m_Jugadores, so it has to outlive each of
    // them.
    const CNoticiasMundo& m_Mundo;
};

class CNoticiasMundo final : public svcGestorJugadores
{
public:
    // An ID without an entry gives nullptr, so a test makes a player vanish by erasing it from
    // m_Jugadores.
    const CJugador* GetJugador(uint32_t uID) const override
    {
        const auto found = m_Jugadores.find(uID);
        return found != m_Jugadores.end() ? found->second.get() : nullptr;
    }
    // Replaces whatever out held; the IDs come in ascending order because they are the keys of a
    // std::map.
    void GetIDsJugadores(std::vector<uint32_t>& out) const override
    {
        out.clear();
        for (const auto& [uID, pJugador] : m_Jugadores)
            out.push_back(uID);
    }
    uint32_t GetIDJugadorLocalHumano() const override { return m_uLocal; }
    // Reads the same set as CNoticiasJugador::IsEliminado, so the service and the player cannot
    // disagree.
    bool IsJugadorEliminado(uint32_t uID) const override { return m_Eliminados.count(uID) != 0; }

    std::map<uint32_t, std::unique_ptr<CNoticiasJugador>> m_Jugadores;
    uint32_t m_uLocal = 0;
    // The second value is a country ID as Pais() returns it, not a player ID. Knowledge runs one
    // way: {France, Russia's country} does not make Russia know France.
    std::set<std::pair<uint32_t, uint32_t>> m_Conoce; ///< (player, country)
    std::set<uint32_t> m_Espias;
    std::set<uint32_t> m_Eliminados;
};

// Only scope type 1 is looked up; with another type the answer is false even for a country in
// m_Conoce.
inline bool CNoticiasJugador::IsPaisEnAmbito(uint32_t uIDPais, uint32_t uTipo) const
{
    return uTipo == 1 && m_Mundo.m_Conoce.count({GetIDJugador(), uIDPais}) != 0;
}
// RED_ESPIONAJE is the one technology a player here can hold, and m_Espias decides who does; other
// keys give false.
inline bool CNoticiasJugador::TieneTecnologia(const StrHandle& hClave) const
{
    return hClave == StrHandle("RED_ESPIONAJE") && m_Mundo.m_Espias.count(GetIDJugador()) != 0;
}
inline bool CNoticiasJugador::IsEliminado() const
{
    return m_Mundo.m_Eliminados.count(GetIDJugador()) != 0;
}

/// A province for every record of the state, answering its definition; the test removes some.
class CNoticiasProvincia final : public CProvincia
{
public:
    explicit CNoticiasProvincia(uint32_t uIdxDef) : m_uIdxDef(uIdxDef) {}
    uint32_t GetIdxIDDef() const override { return m_uIdxDef; }

private:
    uint32_t m_uIdxDef;
};

// Holds its provinces apart from the state, so a test can erase one here while the state keeps its
// record.
class CNoticiasMapa final : public svcMapaGestion
{
public:
    using svcMapaGestion::GetProvincia;
    const CProvincia* GetProvincia(uint32_t uID) const override
    {
        const auto found = m_Provincias.find(uID);
        return found != m_Provincias.end() ? found->second.get() : nullptr;
    }
    // Keyed by the ID that CreateProvincia gave in the state, not by the definition's index, which
    // the province itself answers.
    std::map<uint32_t, std::unique_ptr<CNoticiasProvincia>> m_Provincias;
};

// Parent and receiver of the controls under test. It keeps a copy of every message that reaches
// it, in order of arrival, so a test can check what a control passes on.
class CNoticiasReceptor final : public CUIC
{
public:
    explicit CNoticiasReceptor(CProc* pParent) : CUIC(pParent) {}
    bool Start(const CSBNode&) override { return true; }
    void OnChildMessage(sUIMsg& msg) override { m_Msgs.push_back(msg); }
    std::vector<sUIMsg> m_Msgs;
};

class NoticiasFixture : public UIFixture
{
protected:
    // The order fixes the places in m_Ids: 0 is France, 1 Britain, 2 Russia, 3 Austria and 4
    // Prussia.
    static constexpr const char* kPotencias[5] = {"JUG_FRANCIA", "JUG_GRAN_BRETANYA", "JUG_RUSIA",
                                                  "JUG_AUSTRIA", "JUG_PRUSIA"};

    void SetUp() override
    {
        UIFixture::SetUp();
        // Crear asks the object factory for screens by key, so their creators have to be
        // registered first.
        RegisterCampaignScreenCreators();
        // The year spin's edit box draws its caret.
        m_Textures.m_Sizes["Game/UI/Comun/DummyCursor.tga"] = {16, 16};
        m_pSample = std::make_unique<CSampleCampaign>();
        m_pEstado = std::make_unique<CEstadoJuego>(m_pSample->Servicios(nullptr, nullptr));
        CDatosMapaGestion& mapa = m_pEstado->GetDatosMapa();
        // A definition for which CreateProvincia returns 0 gets no entry, so the map never holds
        // province 0.
        for (const auto& pDef : m_pSample->m_Defs.GetDefProvincias().GetDefs())
            if (const uint32_t uID = mapa.CreateProvincia(pDef->uIdxIDThis); uID != 0)
                m_Mapa.m_Provincias[uID] = std::make_unique<CNoticiasProvincia>(pDef->uIdxIDThis);
        for (const auto& pDef : m_pSample->m_Defs.GetDefPaises().GetDefs())
            mapa.CreatePais(pDef->uIdxIDThis);
        // The players find the state and the converter above them.
        CProc* pAmbito = new CRecordingProc(nullptr, "jugadores");
        m_pTree->AddServiceTo<CEstadoJuego>(pAmbito, m_pEstado.get());
        m_pTree->AddServiceTo<svcIdxDefsConverter>(
            pAmbito, const_cast<svcIdxDefsConverter*>(&m_pSample->m_Defs.GetIdxDefsConverter()));
        for (const char* pszDef : kPotencias)
        {
            const uint32_t uID = m_pEstado->AddJugador(m_pSample->Idx(pszDef, DEFCTX_JUGADORES),
                                                       StrHandle("JUGADOR_LOCAL_ORDENADOR"));
            ASSERT_NE(uID, 0u) << pszDef;
            m_Ids.push_back(uID);
            m_Mundo.m_Jugadores[uID] = std::make_unique<CNoticiasJugador>(pAmbito, m_Mundo, uID);
        }
        m_Mundo.m_uLocal = m_Ids[0];
        m_pHistorial = std::make_unique<svcGestorHistorial>(m_pEstado.get());
        m_pHistorial->Init(&m_Mundo);
        ASSERT_TRUE(m_Calendario.Init(StrHandle("Game/GameModes/Gestion/Calendario.sb")));
        // Starts the text table without the news templates; a derived fixture loads its own
        // entries once this SetUp has run.
        ASSERT_TRUE(TextTableInit(1, "ninguna_lista.sb"));

        m_pReceptor = new CNoticiasReceptor(nullptr);
        const CCampaignDefs& defs = m_pSample->m_Defs;
        m_pTree->AddServiceTo<CEstadoJuego>(m_pReceptor, m_pEstado.get());
        m_pTree->AddServiceTo<svcGestorJugadores>(m_pReceptor, &m_Mundo);
        m_pTree->AddServiceTo<svcGestorHistorial>(m_pReceptor, m_pHistorial.get());
        m_pTree->AddServiceTo<svcGestorCalendario>(m_pReceptor, &m_Calendario);
        m_pTree->AddServiceTo<svcMapaGestion>(m_pReceptor, &m_Mapa);
        Servicio(defs.GetDefConstrucciones());
        Servicio(defs.GetDefTropas());
        Servicio(defs.GetDefPaises());
        Servicio(defs.GetDefBarcos());
        Servicio(defs.GetDefCapitales());
        Servicio(defs.GetDefTecnologias());
        Servicio(defs.GetDefQuests());
        Servicio(defs.GetDefProvincias());
        Servicio(defs.GetIdxDefsConverter());
    }
    void TearDown() override
    {
        TextTableShutdown();
        m_pHistorial.reset();
        m_Mundo.m_Jugadores.clear();
        m_Mapa.m_Provincias.clear();
        m_pEstado.reset();
        m_pSample.reset();
        UIFixture::TearDown();
    }
    template <class T> void Servicio(const T& servicio)
    {
        // The definitions are handed out as const, while the service tree takes a plain pointer,
        // hence the cast.
        m_pTree->AddServiceTo<T>(m_pReceptor, const_cast<T*>(&servicio));
    }
    /// Opens the turn's history entry.
    void Turno(uint32_t uTurno)
    {
        // The turn number is set before the service is told, so that the new entry belongs to
        // uTurno and not to the turn before.
        m_pEstado->GetDatosMapa().m_uActTurn = uTurno;
        m_pHistorial->OnInicioTurno();
    }
    // The player must still be in m_Mundo, as the pointer is not checked; fetch the country before
    // erasing a player.
    uint32_t Pais(uint32_t uIDJugador) const { return m_Mundo.GetJugador(uIDJugador)->GetIDPais(); }
    // Reads the state and not m_Mundo, so it still answers for a player erased from the world.
    std::string Nombre(uint32_t uIDJugador) const
    {
        return m_pEstado->GetJugador(uIDJugador)->hNombre.Text();
    }

    // Makes a control by factory key and starts it from a block of SB text. It returns nullptr,
    // leaving bStarted as it was, if the factory yields nothing or another type, so callers set
    // bStarted to false beforehand.
    template <class T>
    T* Crear(const char* pszKey, const char* pszId, const std::string& block, bool& bStarted)
    {
        auto* pControl = dynamic_cast<T*>(CObjectFactory::Create(pszKey, m_pReceptor));
        if (pControl == nullptr)
            return nullptr;
        // ID and receiver are set before Start, so the control already has both while it reads its
        // block.
        pControl->m_uFliID = FourCC4(pszId);
        pControl->SetReceiverControl(m_pReceptor);
        bStarted = pControl->Start(ParseSbText(block));
        return pControl;
    }
    // Packs the first four characters with the first in the highest byte: "NEWS" gives 0x4E455753.
    // The text needs at least four characters, and the unsigned char casts keep bytes above 0x7F
    // from spreading their sign into the higher ones.
    static uint32_t FourCC4(const char* psz)
    {
        return (static_cast<uint32_t>(static_cast<unsigned char>(psz[0])) << 24) |
               (static_cast<uint32_t>(static_cast<unsigned char>(psz[1])) << 16) |
               (static_cast<uint32_t>(static_cast<unsigned char>(psz[2])) << 8) |
               static_cast<uint32_t>(static_cast<unsigned char>(psz[3]));
    }
    static std::string Fondo() { return ".FONDO [ .FILE \"pic.png\" .SX 400 .SY 300 ] "; }
    static std::string Lista(const char* pszId)
    {
        return std::string("[ .TIPO \"UIC_LISTBOXTEXT\" .ID '") + pszId +
               "' .PARAMS [ .X 0 .Y 0 .SX 200 .SY 100 .SLIDER_VERTICAL [ " + SliderBlock(false, 100) +
               " ] ] ]";
    }

    std::unique_ptr<CSampleCampaign> m_pSample;
    std::unique_ptr<CEstadoJuego> m_pEstado;
    CNoticiasMundo m_Mundo;
    CNoticiasMapa m_Mapa;
    std::unique_ptr<svcGestorHistorial> m_pHistorial;
    svcGestorCalendario m_Calendario;
    CNoticiasReceptor* m_pReceptor = nullptr;
    std::vector<uint32_t> m_Ids;
};
