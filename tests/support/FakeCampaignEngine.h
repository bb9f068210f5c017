// A campaign engine that records each call in order ("LoadInterfaceDefs ui.sb") and answers as the test sets.
#pragma once

#include "app/services/PictureParams.h"
#include "campaign/turn/CampaignEngine.h"
#include "core/sb/SBNode.h"
#include "core/strings/StrHandle.h"
#include "campaign/world/MallaProvincia.h"

#include <map>

#include <map>
#include <string>
#include <vector>

class CFakeCampaignEngine final : public ICampaignEngine
{
public:
    bool LoadSoundBanks(const CSBNode& /*list*/) override { return Call("LoadSoundBanks", true); }
    void ClearUIStyles() override { Call("ClearUIStyles", true); }
    bool LoadUIStyles(const StrHandle& hFile) override { return Call("LoadUIStyles " + Text(hFile), true); }
    void UnloadInterfaceDefs() override { Call("UnloadInterfaceDefs", true); }
    bool LoadInterfaceDefs(const StrHandle& hFile) override
    {
        return Call("LoadInterfaceDefs " + Text(hFile), m_bInterfaceDefs);
    }
    void ApplyEnvironmentSettings() override { Call("ApplyEnvironmentSettings", true); }
    void RendererResetBindings() override { Call("RendererResetBindings", true); }
    bool ReadCameraDefinition(const CSBNode& /*definition*/) override
    {
        return Call("ReadCameraDefinition", true);
    }
    void SetCameraSpeed(float fSpeed) override
    {
        m_fCameraSpeed = fSpeed;
        Call("SetCameraSpeed", true);
    }
    bool InitObjectRegistries(uint32_t uEntries) override
    {
        return Call("InitObjectRegistries " + std::to_string(uEntries), true);
    }
    void ReleaseObjectRegistries() override { Call("ReleaseObjectRegistries", true); }
    void SetTooltipsEnabled(bool bEnabled) override
    {
        Call(bEnabled ? "SetTooltipsEnabled 1" : "SetTooltipsEnabled 0", true);
    }
    bool InitModeloCombateAutomatico(const StrHandle& hAutomatico, const StrHandle& hModelo) override
    {
        return Call("InitModeloCombateAutomatico " + Text(hAutomatico) + " " + Text(hModelo), m_bModelo);
    }
    void ReleaseModeloCombateAutomatico() override { Call("ReleaseModeloCombateAutomatico", true); }


    // The map scene: objects kept with their state, loads failing for the models the test names, province
    // objects answering a square mesh of the size set.

    struct SObjeto
    {
        uint32_t uTipo = 0;
        std::string sModelo;
        uint32_t uVariante = 0;
        bool bVisible = true;
        TVector3 pos{0.0f, 0.0f, 0.0f};
        float color[3] = {1.0f, 1.0f, 1.0f};
        uint32_t uMaterial = 0;
        bool bResaltado = false;
        bool bSeleccionado = false;
        std::map<uint32_t, bool> indicadores;
        TVector3 escala{1.0f, 1.0f, 1.0f};
        float fMovimiento = 0.0f;
    };
    struct SVolumen
    {
        uint32_t uObjeto = 0;
        uint32_t uTipo = 0;
        uint32_t uID = 0;
        bool bSeleccionable = true;
    };

    uint32_t CrearObjetoMapa(uint32_t uTipo) override
    {
        m_Objetos[m_uSiguiente].uTipo = uTipo;
        return m_uSiguiente++;
    }
    bool CargarObjetoMapa(uint32_t uObjeto, const StrHandle& hModelo, const StrHandle& /*hExtra1*/,
                          const StrHandle& /*hExtra2*/, uint32_t uVariante) override
    {
        SObjeto* pObjeto = Objeto(uObjeto);
        if (pObjeto == nullptr)
            return false;
        pObjeto->sModelo = Text(hModelo);
        pObjeto->uVariante = uVariante;
        return m_FallosCarga.count(pObjeto->sModelo) == 0;
    }
    void LiberarObjetoMapa(uint32_t uObjeto) override { m_Objetos.erase(uObjeto); }
    void SetVisibleObjeto(uint32_t uObjeto, bool bVisible, float /*fFade*/) override
    {
        if (SObjeto* p = Objeto(uObjeto))
            p->bVisible = bVisible;
    }
    void SetPosicionObjeto(uint32_t uObjeto, const TVector3& pos) override
    {
        if (SObjeto* p = Objeto(uObjeto))
            p->pos = pos;
    }
    TVector3 GetPosicionObjeto(uint32_t uObjeto) const override
    {
        const auto it = m_Objetos.find(uObjeto);
        return it != m_Objetos.end() ? it->second.pos : TVector3{0.0f, 0.0f, 0.0f};
    }
    void SetColorObjeto(uint32_t uObjeto, float r, float g, float b, uint32_t uMaterial) override
    {
        if (SObjeto* p = Objeto(uObjeto))
        {
            p->color[0] = r;
            p->color[1] = g;
            p->color[2] = b;
            p->uMaterial = uMaterial;
        }
    }
    void SetResaltadoObjeto(uint32_t uObjeto, bool b) override
    {
        if (SObjeto* p = Objeto(uObjeto))
            p->bResaltado = b;
    }
    void SetSeleccionadoObjeto(uint32_t uObjeto, bool b) override
    {
        if (SObjeto* p = Objeto(uObjeto))
            p->bSeleccionado = b;
    }
    void SetIndicadorObjeto(uint32_t uObjeto, uint32_t uIndicador, bool b) override
    {
        if (SObjeto* p = Objeto(uObjeto))
            p->indicadores[uIndicador] = b;
    }
    void SetEscalaObjeto(uint32_t uObjeto, const TVector3& escala, bool /*bAmpliado*/) override
    {
        if (SObjeto* p = Objeto(uObjeto))
            p->escala = escala;
    }
    void MoverObjeto(uint32_t uObjeto, const TVector3& pos, float fSegundos) override
    {
        if (SObjeto* p = Objeto(uObjeto))
        {
            p->pos = pos;
            p->fMovimiento = fSegundos;
        }
    }
    float GetDuracionMovimientoObjeto(uint32_t uObjeto) const override
    {
        const auto it = m_Objetos.find(uObjeto);
        return it != m_Objetos.end() ? it->second.fMovimiento : 0.0f;
    }
    bool GetMallaProvincia(uint32_t uObjeto, SMallaProvincia& malla) const override
    {
        const auto it = m_Objetos.find(uObjeto);
        if (it == m_Objetos.end() || it->second.uTipo != 22)
            return false;
        const float l = m_fLadoMalla;
        malla.sNombre = it->second.sModelo;
        malla.vVertices = {{0.0f, 0.0f}, {l, 0.0f}, {l, l}, {0.0f, l}};
        malla.vIndices = {0, 1, 2, 0, 2, 3};
        malla.vOrigen = {0.0f, 0.0f};
        malla.vTamano = {l, l};
        return true;
    }
    bool GetCajaObjeto(uint32_t uObjeto, TVector3& centro, TVector3& semitamano) const override
    {
        if (m_Objetos.count(uObjeto) == 0)
            return false;
        centro = TVector3{m_fLadoMalla / 2.0f, 0.0f, m_fLadoMalla / 2.0f};
        semitamano = TVector3{m_fLadoMalla / 2.0f, 10.0f, m_fLadoMalla / 2.0f};
        return true;
    }
    void AdjuntarANiebla(uint32_t /*uNiebla*/, uint32_t uObjeto) override { m_EnNiebla.push_back(uObjeto); }
    uint32_t RegistrarVolumen(uint32_t uObjeto, uint32_t uTipo, uint32_t uID) override
    {
        m_Volumenes[m_uSiguiente] = SVolumen{uObjeto, uTipo, uID, true};
        return m_uSiguiente++;
    }
    void QuitarVolumen(uint32_t uVolumen) override { m_Volumenes.erase(uVolumen); }
    void SetVolumenSeleccionable(uint32_t uVolumen, bool b) override
    {
        const auto it = m_Volumenes.find(uVolumen);
        if (it != m_Volumenes.end())
            it->second.bSeleccionable = b;
    }
    void SetDistanciasEntorno(float fCerca, float fLejos) override
    {
        Call("SetDistanciasEntorno " + std::to_string(static_cast<int>(fCerca)) + " " +
                 std::to_string(static_cast<int>(fLejos)),
             true);
    }
    void ViajarCamara(const TVector3& destino, uint32_t uTiempo) override
    {
        Call("ViajarCamara " + std::to_string(static_cast<int>(destino.x)) + " " +
                 std::to_string(static_cast<int>(destino.z)) + " " + std::to_string(uTiempo),
             true);
    }
    void CentrarCamara(const TVector3& destino) override
    {
        Call("CentrarCamara " + std::to_string(static_cast<int>(destino.x)) + " " +
                 std::to_string(static_cast<int>(destino.z)),
             true);
    }
    bool CargarCamara(const StrHandle& hNombre) override { return Call("CargarCamara " + Text(hNombre), true); }
    void PlaySound(const StrHandle& hSonido) override { Call("PlaySound " + Text(hSonido), true); }

    SObjeto* Objeto(uint32_t uObjeto)
    {
        const auto it = m_Objetos.find(uObjeto);
        return it != m_Objetos.end() ? &it->second : nullptr;
    }
    /// The objects of a type, in creation order.
    std::vector<const SObjeto*> ObjetosDeTipo(uint32_t uTipo) const
    {
        std::vector<const SObjeto*> out;
        for (const auto& [uID, objeto] : m_Objetos)
            if (objeto.uTipo == uTipo)
                out.push_back(&objeto);
        return out;
    }
    /// The volume of a kind carrying the identifier; null when none.
    const SVolumen* Volumen(uint32_t uTipo, uint32_t uID) const
    {
        for (const auto& [uVol, volumen] : m_Volumenes)
            if (volumen.uTipo == uTipo && volumen.uID == uID)
                return &volumen;
        return nullptr;
    }

    std::map<uint32_t, SObjeto> m_Objetos;
    std::map<uint32_t, SVolumen> m_Volumenes;
    std::vector<uint32_t> m_EnNiebla;
    std::map<std::string, bool> m_FallosCarga; ///< models whose load fails
    float m_fLadoMalla = 1000.0f;
    uint32_t m_uSiguiente = 1;

    std::vector<std::string> m_Calls;
    bool m_bInterfaceDefs = true;
    bool m_bModelo = true;
    float m_fCameraSpeed = -1.0f;

    bool UIStyleExists(const StrHandle& hNombre) const override { return m_Estilos.count(Text(hNombre)) != 0; }
    bool GetUIStyle(const StrHandle& hNombre, SPictureParams& out) const override
    {
        const auto it = m_Estilos.find(Text(hNombre));
        if (it == m_Estilos.end())
            return false;
        out = it->second;
        return true;
    }
    /// The BITMAP styles, by name.
    std::map<std::string, SPictureParams> m_Estilos;

private:
    static std::string Text(const StrHandle& h) { return h ? h.Text() : "-"; }
    bool Call(std::string call, bool bResult)
    {
        m_Calls.push_back(std::move(call));
        return bResult;
    }
};
