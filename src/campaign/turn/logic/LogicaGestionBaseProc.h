// CLogicaGestionBaseProc: the proc under which the campaign logic runs. It owns every campaign service,
// registered on its node while it is built, initialises them in one fixed order behind the loading bar and
// creates its start procs.
#pragma once

#include "campaign/turn/logic/LogicaServicios.h"
#include "core/procs/Proc.h"

#include <array>
#include <bitset>
#include <string>

class ICampaignEngine;
class ILoadingProgress;
class svcDatosArranque;
class svcOpcionesJuego;

class CLogicaGestionBaseProc final : public CProc
{
public:
    static constexpr uint32_t kRegistryEntries = 128;
    static constexpr const char* kCamaraFile = "Game/GameModes/Gestion/Camara.sb";
    static constexpr const char* kPosicionesFile = "Game/GameModes/Gestion/Mapa/PosicionesMapa.gp";
    /// The scroll speed a stored level above 9 is read as.
    static constexpr uint32_t kVelocidadScrollDefecto = 4;

    explicit CLogicaGestionBaseProc(CProc* pParent);
    ~CLogicaGestionBaseProc() override;

    /// Runs once while it succeeds. A failed Start releases what its earlier steps set up, so the next
    /// Start sets everything up once again.
    bool Start(const CSBNode& params) override;
    void Stop() override;
    void Update() override {}

    bool IsStarted() const { return m_bStarted; }
    /// The service of a slot; null for the engine's slots.
    void* GetServicio(ELogicaServicio eServicio) const { return m_apServicios[Index(eServicio)]; }

private:
    static size_t Index(ELogicaServicio eServicio) { return static_cast<size_t>(eServicio); }
    /// The slot's service as its own type; the slot holds a service of that type or nothing.
    template <class T> T* Servicio(ELogicaServicio eServicio) const
    {
        return static_cast<T*>(GetServicio(eServicio));
    }
    bool Inicia(const CSBNode& params);
    /// A step of a service: one log line while its slot is empty.
    bool Paso(ELogicaServicio eServicio, bool (*pfnInit)(void*, const CSBNode&), const CSBNode& params);
    /// The rule applier's step: it is given the thirteen services it works through.
    bool Aplicador();
    /// The rules' step: it reads the rule files and is given the services its questions go through.
    bool Reglas(const CSBNode& params);
    /// The history's step: it is given the players service.
    bool Historial();
    /// The players service's step: it creates the players below this proc and reads the notices.
    bool Jugadores(const CSBNode& params);
    /// The research queue's step: it is given the quest service.
    bool GeneradorTecnologias();
    /// The quest service reads the file named by "QUEST_FILE" and makes the quests below this proc.
    bool Quests(const CSBNode& params);
    /// Kills the player procs of a Start that failed after creating them.
    void DescartarJugadores();
    bool Camara();
    /// The relations learn of the diplomacy service.
    bool Mapa();
    bool Relaciones();
    bool Comercial();
    /// The message composer learns of the map, military and diplomacy services.
    bool Compositor();
    /// The heirs service with the file named by "DEFS_HEREDEROS" and the diplomacy and relations services.
    bool Herederos(const CSBNode& params);
    bool Opciones();
    void Barra(float fPercent) const;
    void Libera();
    void Log(const std::string& text) const;
    /// The military service's step: it creates the armies and fleets below this proc.
    bool Militar();

    std::array<void*, static_cast<size_t>(ELogicaServicio::Count)> m_apServicios{};
    std::bitset<static_cast<size_t>(ELogicaServicio::Count)> m_Iniciados;
    bool m_bRegistros = false; ///< the engine's object registries were initialised
    ICampaignEngine* m_pEngine = nullptr;
    svcDatosArranque* m_pDatosArranque = nullptr;
    svcOpcionesJuego* m_pOpciones = nullptr;
    bool m_bStarted = false;
};
