// Player definitions with their starting buildings, armies, fleets and quartered battalions, and the player
// service that also holds the balancing coefficients that price technologies and buildings per player.
#pragma once

#include "campaign/defs/ConstruccionDefs.h"
#include "campaign/defs/DefBase.h"
#include "campaign/defs/TecnologiaDefs.h"
#include "campaign/state/Riquezas.h"
#include "core/containers/KeyedPoolList.h"

#include <cstdint>
#include <map>
#include <vector>

class CSBNode;

struct sDefJugador final : sDefBase
{
    /// One battalion, or one ship of a fleet.
    struct sBatallon
    {
        uint32_t uIdxBatallon = 0;     ///< troop definition; in a fleet, ship definition
        uint32_t uIdxInstBatallon = 0; ///< troop-instance definition; 0 for ships
        StrHandle hName;               ///< none for ships
    };
    struct sConstruccion
    {
        uint32_t uIdxConstruccion = 0;
        uint32_t uIdxUbicProvincia = 0;
        uint32_t uIdxUbicCapitalImp = 0;
        uint32_t uIdxUbicCapital = 0;
        uint32_t uIdxUbicCapitalAjena = 0;
    };
    struct sEjercitos
    {
        StrHandle hName;
        uint32_t uIdxProvincia = 0;
        sBatallon mando;
        std::vector<sBatallon> idxDefBatallones;
    };
    struct sFlotas
    {
        StrHandle hName;
        uint32_t uIdxProvincia = 0;
        sBatallon mando; ///< its uIdxBatallon is the flagship's ship definition
        std::vector<sBatallon> idxDefBarcos;
    };
    struct sBatallonesAcuartelados
    {
        uint32_t uIdxProvincia = 0;
        std::vector<sBatallon> idxDefBatallones;
    };
    /// Index, two texts, the country, five amounts and four empty lists.
    static constexpr uint32_t kMinBytes = 4 + 2 * kDefMinTextBytes + 4 + 5 * 4 + 4 * 4;

    sDefJugador() : sDefBase(DEFCTX_JUGADORES) {}
    /// The fields of the chunk, lists included; nested counts are checked against the bytes left.
    bool Read(CDefReader& reader);
    void Write(CDefWriter& writer) const;

    StrHandle hName;
    StrHandle hDesc;
    uint32_t uIdxIDPaisGobernado = 0;
    sRiquezas recursos;              ///< the trade value is never given
    CKeyedPoolList setTecnologias{}; ///< not in the file: empty after loading
    std::vector<sConstruccion> listConstrucciones;
    std::vector<sEjercitos> listEjercitosIniciales;
    std::vector<sFlotas> listFlotasIniciales; ///< the chunk's, then the debugging file's
    std::vector<sBatallonesAcuartelados> listBatallonesAcuartelados; ///< one entry per province
};

class svcDefJugadores final : public svcDefBase<sDefJugador>
{
public:
    struct TCoeficienteBalanceo
    {
        float fMilitar = 1.0f;
        float fPolitica = 1.0f;
        float fRecursos = 1.0f;
        float fComercial = 1.0f;
    };
    /// Extra starting fleets, read with every player chunk; the chunk fails without it. An empty file holds
    /// no fleets.
    static constexpr const char* kFlotasDebugFile = "Game/GameModes/Gestion/dbgDefFlotasIniciales.sb";

    /// The services must outlive this one.
    svcDefJugadores(const svcIdxDefsConverter* pConverter, const svcDefConstrucciones* pConstrucciones,
                    const svcDefTecnologias* pTecnologias);

    /// Loads the debugging fleets file, then the chunk's records, each followed by its debugging fleets.
    /// False, with every player and coefficient gone, when the file or the chunk cannot be read; a fault of
    /// the file fails the reader outside the chunk, after one log line naming the file.
    bool LoadFromChunk(CDefReader& reader) override;
    /// Also empties the balancing coefficients.
    void Release() override;

    /// Appends, in definition order, the players of the five great powers.
    void GetJugadoresPrincipales(std::vector<const sDefJugador*>& out) const;
    bool EsJugadorPrincipal(const sDefJugador* pDef) const;
    /// The first starting building of the player whose building type is 5; 0 when none.
    uint32_t FindConstruccionInicialTipo5(uint32_t uIdxJugador) const;

    /// Reads the "COSTES" section of the balancing file: each player's block, else "DEFAULT". True when the
    /// file and the section load, and then they replace the coefficients held; a player with neither block
    /// is logged and prices at 1.0. A file that fails leaves the coefficients as they were.
    bool LoadCoeficientes(const StrHandle& hFile);
    /// The coefficient of a class (0 commercial, 1 political, 2 military, 3 resources) for the player; 1.0
    /// for any other class and for a player without coefficients.
    float GetCoeficiente(uint32_t uIdxJugador, uint32_t uClase) const;
    /// The coefficient class of a building branch.
    static uint32_t TipoToClaseCoeficiente(uint32_t uRama);
    /// The technology's cost scaled for the player (its branch is its class); zero amounts for an index that
    /// no technology has.
    void GetCosteTecnologia(sRiquezas& out, uint32_t uIdxJugador, uint32_t uIdxTecnologia) const;
    /// The building's cost scaled for the player; zero amounts for an index that no building has.
    void GetCosteConstruccion(sRiquezas& out, uint32_t uIdxJugador, uint32_t uIdxConstruccion) const;

    const std::map<uint32_t, TCoeficienteBalanceo>& GetCoeficientes() const { return m_CoefBalanceo; }

private:
    void AddFlotasDebug(sDefJugador& def, const CSBNode& fleets) const;

    const svcDefConstrucciones* m_pConstrucciones;
    const svcDefTecnologias* m_pTecnologias;
    std::map<uint32_t, TCoeficienteBalanceo> m_CoefBalanceo;
};
