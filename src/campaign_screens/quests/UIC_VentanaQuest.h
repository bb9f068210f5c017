// CUIC_VentanaQuest: the campaign's quests for one player: a grid of quest buttons, the chosen quest's texts
// and one line per requirement shown met or unmet, the claim with its question and reward boxes, and the
// units chosen for the quest in the armies window.
#pragma once

#include "campaign_screens/cells/WrapTextIconVisorMatrizObj.h"
#include "campaign_screens/quests/FuenteQuests.h"
#include "ui/framework/windows/UIC_Dialogo.h"

#include <cstdint>
#include <memory>
#include <vector>

class CKeyedPoolList;
class CUIC_BotonTexto;
class CUIC_MessageBox;
class CUIC_VisorMatrizCtrls;
class CUIC_WrapText;

class CUIC_VentanaQuest final : public CUIC_Dialogo
{
public:
    static constexpr const char* kFactoryKey = "UIC_VENTANA_QUEST";
    /// Messages to the receiver: claim confirmed (quest, player), choose units (quest).
    static constexpr uint32_t MSG_GANAR_QUEST = 111;
    static constexpr uint32_t MSG_OPEN_SELECCION_EFECTIVOS_EN_QUEST = 112;

    struct sInfoCondiciones
    {
        CUIC_VisorMatrizCtrls* pMatriz = nullptr;
        std::vector<CWrapTextIconVisorMatrizObj*> vCtrls;
        std::vector<StrHandle> vText;
        std::vector<CQuest::TInfoRequerimiento> vReq;
    };
    struct sInfoQuest
    {
        uint32_t uIDQuest = 0; ///< the quest's definition index
        uint32_t uIDCtrlQuest = 0;
        CIconVisorMatrizObj* pCtrl = nullptr;
        sInfoCondiciones objetivos;
    };
    struct sEfectivosSeleccionados
    {
        /// Each identifier once, in the order chosen.
        std::vector<uint32_t> setBatallones;
        std::vector<uint32_t> setBarcos;
    };

    explicit CUIC_VentanaQuest(CProc* pParent);
    ~CUIC_VentanaQuest() override;

    /// Before Start: the quests the window reads (tests); by default those of its tree.
    void SetFuente(std::unique_ptr<IFuenteQuests> pFuente) { m_pFuente = std::move(pFuente); }

    bool Start(const CSBNode& params) override;
    void Stop() override;
    void Resume() override;
    void Suspend() override;
    void SetActive(bool bActive) override;
    void OnChildMessage(sUIMsg& msg) override;

    void MostrarQuestsJugador(uint32_t uIDJugador);
    void SetEfectivosSeleccionados(const std::vector<uint32_t>& batallones, const std::vector<uint32_t>& barcos);
    void GetEfectivosSeleccionados(CKeyedPoolList& set) const;
    void GetTiposEfectivosRequeridos(std::vector<StrHandle>& tipos) const;
    void QuestCobrada(uint32_t uIDQuest);

    const std::vector<sInfoQuest>& GetInfoQuests() const { return m_vInfoQuests; }
    const sInfoQuest* GetQuestSelected() const { return m_pQuestSelected; }
    uint32_t GetJugador() const { return m_uIDJugador; }
    const sEfectivosSeleccionados& GetEfectivos() const { return m_EfecSeleccionados; }
    CUIC_BotonTexto* GetCobrar() const { return m_pCobrar; }
    CUIC_BotonTexto* GetSelecEfectivos() const { return m_pSelecEfectivos; }
    CUIC_WrapText* GetNombreQuest() const { return m_pNombreQuest; }
    CUIC_WrapText* GetDescripcion() const { return m_pDescripcion; }
    CUIC_WrapText* GetRecompensa() const { return m_pRecompensa; }
    CUIC_MessageBox* GetMensaje() const { return m_pMensaje; }
    CUIC_MessageBox* GetMensajeGrande() const { return m_pMensajeGrande; }
    CUIC_VisorMatrizCtrls* GetMatrizQuest() const { return m_pMatrizQuest; }

private:
    bool CrearMatrizQuests(const CSBNode& nodo);
    bool CrearMatricesCondiciones(const CSBNode& nodo);
    template <class T> T* CrearHijo(const char* pszTipo, const CSBNode& nodo, uint32_t uId, int32_t iCapa);
    void Limpiar();
    void LimpiarTextos();
    void MostrarQuest(sInfoQuest& entrada);
    void ClickQuest(uint32_t uIDCtrl);
    void Cobrar();
    void Enviar(uint32_t uMsg, uint32_t uIDQuest, uint32_t uParam2);
    uint32_t IDQuest(const sInfoQuest& entrada) const;
    sInfoQuest* BuscarCtrl(uint32_t uIDCtrl);
    void SetMatrizActiva(sInfoQuest* pEntrada, bool bActiva);
    /// Forgets every entry with its button and requirement cells; bMatar kills their controls first.
    void Destruir(bool bMatar);
    /// The window's own controls that follow it, the message boxes aside.
    std::vector<CUIC*> Hijos() const;

    CUIC_BotonTexto* m_pCobrar = nullptr;
    CUIC_WrapText* m_pNombreQuest = nullptr;
    CUIC_MessageBox* m_pMensaje = nullptr;
    CUIC_MessageBox* m_pMensajeGrande = nullptr;
    CUIC_BotonTexto* m_pSelecEfectivos = nullptr;
    uint32_t m_uIDJugador = 0;
    CUIC_VisorMatrizCtrls* m_pMatrizQuest = nullptr;
    CUIC_WrapText* m_pDescripcion = nullptr;
    CUIC_WrapText* m_pRecompensa = nullptr;
    std::vector<sInfoQuest> m_vInfoQuests;
    sInfoQuest* m_pQuestSelected = nullptr;
    sEfectivosSeleccionados m_EfecSeleccionados;
    std::unique_ptr<IFuenteQuests> m_pFuente;
    bool m_bStarted = false;
};
