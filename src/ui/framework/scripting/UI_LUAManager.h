// CUI_LUAManager: the base of the interface's script managers: runs a screen's script, serves it the UI
// script functions and constants, and drives its timer, narrated lines, voices, fades, handlers and filters.
#pragma once

#include "app/services/GestorVentanaTutorial.h"
#include "core/messaging/MsgQueueReceiver.h"
#include "core/procs/Proc.h"
#include "core/script/SVariant.h"
#include "core/script/ScriptCallback.h"
#include "core/strings/StrHandle.h"
#include "graphics/camera/Camera.h"
#include "ui/framework/scripting/LuaEvento.h"

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

class CUI;
class CUIC;
class CUIC_Bitmap;
class CUI_LUAManager;
class CVentanaTutorialService;
class IGameMode;
class svcCommonMB;
class svcDatosArranque;
class svcGestorModos;

/// What the registered script functions hold: the manager clears it when it dies, so a function called
/// later reaches nothing.
struct SLuaManagerBinding
{
    CUI_LUAManager* pManager = nullptr;
};

/// A script function bound to a member of a manager through its binding.
template <class T> class CLuaManagerCallback final : public IScriptCallback
{
public:
    using Method = int (T::*)(const VariantList& args);
    CLuaManagerCallback(std::shared_ptr<SLuaManagerBinding> pBinding, Method method)
        : m_pBinding(std::move(pBinding)), m_pMethod(method)
    {
    }
    int Invoke(const VariantList& args) override
    {
        if (m_pBinding == nullptr || m_pBinding->pManager == nullptr)
            return 0;
        return (static_cast<T*>(m_pBinding->pManager)->*m_pMethod)(args);
    }

private:
    std::shared_ptr<SLuaManagerBinding> m_pBinding;
    Method m_pMethod;
};

/// A script number as int32: truncated, NaN as 0, out-of-range values saturated.
int32_t ScriptNumberToInt32(double value);
/// A script number in single precision: NaN as 0, values beyond the float range held at its ends.
float ScriptNumberToFloat(double value);
/// The low eight bits of the number taken as an integer; 0 for what is not finite.
uint32_t ScriptNumberLowByte(double value);
/// The step count of a time: seconds times steps per second, rounded; negative, NaN or huge times clamp.
int32_t SecondsToSteps(double fSeconds, uint32_t uStepsPerSecond);

/// Argument checks of the script functions: the value at the index exists and has the type.
bool IsScriptText(const VariantList& args, size_t i);
bool IsScriptNumber(const VariantList& args, size_t i);
bool IsScriptBool(const VariantList& args, size_t i);

class CUI_LUAManager : public CProc, public CMsgQueueReceiver, public ITutorialSequence
{
public:
    struct STexto
    {
        int32_t m_pos = 0;
        std::u16string m_text;
        int32_t m_frames = 0;
        int32_t m_TotalLifeFrames = 0;
    };
    struct SFade
    {
        float m_fDelay = 0.0f;
        float m_fDuration = 0.0f;
        int32_t m_nTicsToStart = 0;
        int32_t m_nTicsVida = 0;
        uint32_t m_ColorInicial = 0;
        uint32_t m_ColorFinal = 0;
        CUIC_Bitmap* m_pBmp = nullptr;
        uint32_t m_uBmpSerial = 0; ///< tells a live bitmap from one the tree already freed
    };

    /// Kinds of tutorial window, zoom modes and message-box sizes as the scripts name them.
    static constexpr uint32_t kTutorialWindowId = 0x41424344; // 'ABCD'

    explicit CUI_LUAManager(CProc* pParent);
    ~CUI_LUAManager() override;

    void Stop() override;
    void Update() override;
    void Resume() override {}
    void Suspend() override {}
    void Kill() override {}
    void Serialize() override {}

    /// Game messages sent to the receiver's name.
    void OnMessage(const sMsg* pMsg) override;

    /// Runs the script file and registers the functions and constants; false, registering nothing, when the
    /// file was not run.
    virtual bool InitLua(const char* pszPath);
    void OnUIMessage(const sUIMsg& msg) override;
    virtual void ClearEventHandlers();
    bool IsUIMessageBlocked(const sUIMsg& msg) const override;
    virtual bool IsGameMessageBlocked(const sMsg& msg) const;
    virtual void ClearFilters();
    virtual void SetFiltraTodos(bool bFiltra) { m_bFiltraTodos = bFiltra; }
    virtual void StartSequence();
    virtual void StartTutorialSequence();
    virtual void EndSequence();
    bool IsSequencing() const override { return m_bSequencing; }
    virtual void ShowText(const StrHandle& hText, float fSeconds) = 0;
    void SetScriptGlobal(const SVariant& value, const char* pszName) override;
    virtual CUIC* GetParentControl() = 0;
    virtual CUI* GetParentScreen() = 0;
    virtual int LuaFinalizaSecuencia(const VariantList& args);
    virtual int LuaOnEvent(const VariantList& args);
    virtual int LuaAddFiltro(const VariantList& args);
    virtual int LuaLimpiaEventos(const VariantList& args);
    virtual int LuaLimpiaFiltros(const VariantList& args);
    virtual std::unique_ptr<CLuaEvento> CreateFilter(const VariantList& values);
    virtual std::unique_ptr<CLuaEvento> CreateEventHandler(const VariantList& values);

    // Read by tests and derived managers.
    bool IsTimerSet() const { return m_bTimerSet; }
    bool GetFiltraTodos() const { return m_bFiltraTodos; }
    size_t GetEventCount() const { return m_eventos.size(); }
    size_t GetFilterCount() const { return m_filtros.size(); }
    const std::list<STexto>& GetTexts() const { return m_textos; }
    const std::list<SFade>& GetFades() const { return m_fades; }
    const std::vector<uint32_t>& GetVoices() const { return m_locuciones; }

protected:
    /// Registers a member of the derived class as a script function with the host's argument count.
    template <class T>
    bool RegisterFunction(const char* pszName, int iArgs, int (T::*method)(const VariantList&))
    {
        return RegisterCallback(std::make_unique<CLuaManagerCallback<T>>(m_pBinding, method), iArgs, pszName);
    }
    bool RegisterCallback(std::unique_ptr<IScriptCallback> pCallback, int iArgs, const char* pszName);
    /// Calls a script function without arguments; false when this manager died during the call.
    bool CallScript(const std::string& name);
    bool IsAlive() const { return m_pBinding != nullptr && m_pBinding->pManager == this; }
    /// The seconds a path playing at the speed lasts; 0 without a path or with a speed or frame rate of 0
    /// or not finite.
    static float PathSeconds(const game::IGrxCamera* pGrx, float fSpeed);
    std::shared_ptr<SLuaManagerBinding> GetBinding() const { return m_pBinding; }

private:
    void RegisterAll();
    void DispatchNames(std::vector<std::string>& names);
    void UpdateFades();
    void CreateFadeBitmap(SFade& fade);
    /// Kills the fade's bitmap unless the tree freed it already (it is this manager's child).
    void KillFadeBitmap(SFade& fade);
    uint32_t ModeCode() const;

    int LuaMax(const VariantList& args);
    int LuaTemporizador(const VariantList& args);
    int LuaReproduceCamara(const VariantList& args);
    int LuaReproduceTexto(const VariantList& args);
    int LuaReproduceLocucion(const VariantList& args);
    int LuaFadeColor(const VariantList& args);
    int LuaFinalizaSecuenciaEntry(const VariantList& args) { return LuaFinalizaSecuencia(args); }
    int LuaAbrirVentanaTutorial(const VariantList& args);
    int LuaCerrarVentanaTutorial(const VariantList& args);
    int LuaNuevaMarcaGrafica(const VariantList& args);
    int LuaEliminaMarcaGrafica(const VariantList& args);
    int LuaEliminaTodasMarcas(const VariantList& args);
    int LuaOnEventEntry(const VariantList& args) { return LuaOnEvent(args); }
    int LuaLimpiaEventosEntry(const VariantList& args) { return LuaLimpiaEventos(args); }
    int LuaAddFiltroEntry(const VariantList& args) { return LuaAddFiltro(args); }
    int LuaLimpiaFiltrosEntry(const VariantList& args) { return LuaLimpiaFiltros(args); }
    int LuaFiltrarTodos(const VariantList& args);
    int LuaSetCameraTarget(const VariantList& args);
    int LuaSetCameraZoom(const VariantList& args);
    int LuaOpenMessagebox(const VariantList& args);
    int LuaExitToMainMenu(const VariantList& args);
    int LuaExitToTutorialBatalla(const VariantList&)
    {
        ExitToTutorial(0);
        return 0;
    }
    int LuaExitToTutorialNaval(const VariantList&)
    {
        ExitToTutorial(1);
        return 0;
    }
    /// Leaves the running mode for the built-in land (0) or naval (1) battle.
    void ExitToTutorial(uint32_t uBatalla);

    CVentanaTutorialService* m_pGestorVentanaTutorial = nullptr;
    svcDatosArranque* m_pDatosArranque = nullptr;
    svcCommonMB* m_pCommonMB = nullptr;
    game::ICamera* m_pCamara = nullptr;
    IGameMode* m_pModo = nullptr;
    svcGestorModos* m_pGestorModos = nullptr;
    std::list<std::unique_ptr<CLuaEvento>> m_eventos;
    std::list<std::unique_ptr<CLuaEvento>> m_filtros;
    bool m_bFiltraTodos = true;
    bool m_bSequencing = false;
    bool m_bTimerSet = false;
    std::string m_sFuncionTemporizador;
    int32_t m_nTicsTemporizador = 0;
    int32_t m_nTicsTemporizadorFin = 0;
    std::vector<uint32_t> m_locuciones;
    game::IGrxCamera::SData m_CamState;
    std::list<STexto> m_textos;
    std::list<SFade> m_fades;
    std::shared_ptr<SLuaManagerBinding> m_pBinding;
};
