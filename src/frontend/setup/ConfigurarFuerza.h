// The purchase page shared by the fleet and army screens of the main menu: slots of bought units with their
// icons and counts, the chosen class, credits, the information panel and the launch countdown. The two
// screens give the definitions, the prices and what their buttons do.
#pragma once

#include "net/NetPeer.h"

#include <cstdint>
#include <vector>

class CProcTree;
class CUIC;
class CUIC_Bitmap;
class CUIC_GestorMenus;
class CUIMainMenu;
class StrHandle;
class svcDatosArranque;
class svcDefJugadores;
class svcLanzadorPartidaRapida;
struct sUIMsg;

class CUIConfigurarFuerza : public CNetListener
{
public:
    /// One slot of the bought force.
    struct TSlot
    {
        uint32_t uFliID = 0; ///< the slot's button
        uint32_t uIdx = 0;   ///< definition index; 0 for an empty slot
        int32_t iX = 0;
        int32_t iY = 0;
        uint32_t uUnidades = 0;
        CUIC* pTextUnidades = nullptr;
    };
    struct TImagen
    {
        CUIC_Bitmap* pBitmap = nullptr;
        uint32_t uIdx = 0;
    };

    CUIConfigurarFuerza(const CUIConfigurarFuerza&) = delete;
    CUIConfigurarFuerza& operator=(const CUIConfigurarFuerza&) = delete;
    ~CUIConfigurarFuerza() override;

    /// The services the screen works with; called while its screen is being made, the only time they can be
    /// found.
    virtual void FindServices(const CProcTree& tree);
    /// Empties the panel, the choice, every slot, picture and icon; class buttons in their normal look.
    void Reset();
    /// One main-menu update: the countdown to the launch.
    void UpdateLoading();
    void OnNetMessages(uint8_t /*uChannel*/) override {}

    uint32_t GetCreditos() const { return m_uCreditos; }
    uint32_t GetIdxJugador() const { return m_uIdxJugador; }
    uint32_t GetSeleccion() const { return m_uIdxActual; }
    uint32_t GetTicksLoading() const { return m_uTicksLoading; }
    bool IsMsgRemotoRecv() const { return m_bMsgRemotoRecv; }
    const std::vector<TSlot>& GetSlots() const { return m_vSlots; }
    const std::vector<TImagen>& GetIconos() const { return m_vIconos; }
    /// The units held, slot by slot, each definition repeated by its count.
    std::vector<uint32_t> Contenido() const;

protected:
    /// The page, its number of slots and the keys of its class buttons 'BA01' onwards.
    CUIConfigurarFuerza(uint32_t uPage, uint32_t uSlots, const char* const* ppClases, uint32_t uClases);

    /// The page and the screen worked on, and the common services.
    void Attach(CUIC_GestorMenus* pGestorMenus, CUIMainMenu* pMainMenu);
    /// The first half of a page's set-up: the force and credits, the slots drawn empty.
    void BeginSetup(uint32_t uIdxJugador, uint32_t uCreditos, bool bRemoto);
    /// The last half: credits shown, loading and notice hidden, the title.
    void FinishSetup(const char* pszSinUnidades, const char* pszTitulo);
    CUIC* Control(uint32_t uId) const;
    void SetText(uint32_t uId, const StrHandle& hText);
    void SetNumber(uint32_t uId, uint32_t uValue);
    void ShowControl(uint32_t uId, bool bShow);
    void ShowCredits();
    /// The information panel: the six figures in the order of 'W_PC', 'W_PD', 'W_PV', 'W_PS', 'W_PN', 'W_PF'
    /// and the description; without a definition every field shows a blank.
    void ShowPanel(const uint32_t* pValores, const StrHandle& hDesc);
    void ShowNotice(const char* pszKey);
    /// A picture of the bitmap style under the main menu; null when the style or the control is missing.
    CUIC_Bitmap* MakePicture(const StrHandle& hStyle, bool bShown);
    void AddIcon(uint32_t uIdx, const StrHandle& hStyle);
    void AddPanelPicture(CUIC_Bitmap* pBitmap) { m_vPanel.push_back(pBitmap); }
    void DrawSlot(const TSlot& slot);
    void ReleaseButton(uint32_t uFli);
    void PressButton(uint32_t uFli);
    bool IsButtonPressed(uint32_t uFli) const;
    const TSlot* FindSlotButton(uint32_t uFli) const;
    /// A class or slot button pressed (or pressed again, which clears the choice).
    void Choose(uint32_t uFli);
    /// One unit of the definition into its slot, paid; false when no slot takes it or credits lack.
    bool AddUnit(uint32_t uIdx);
    /// One unit of the definition out of the last slot holding it, refunded.
    void RemoveUnit(uint32_t uIdx);
    /// Shows loading, empties the page and starts the 20-update countdown.
    void StartLoading();
    bool InNetworkSession() const;
    CNetPeer* SessionPeer() const;

    /// The class key of a class button; null for any other control.
    const char* ClassKeyOf(uint32_t uFli) const;
    bool IsClassButton(uint32_t uFli) const { return ClassKeyOf(uFli) != nullptr; }
    /// The country the force's player governs; 0 when unknown.
    uint32_t Country() const;

    virtual uint32_t DefForButton(uint32_t uFli) const = 0;
    virtual uint32_t Price(uint32_t uIdx) const = 0;
    virtual void ShowInfo(uint32_t uIdx) = 0;
    /// A slot button pressed: one unit of its definition goes.
    virtual void SellFromSlot(uint32_t uIdx) = 0;
    /// Each update of the countdown, before it is counted.
    virtual void OnLoadingTick() {}

    uint32_t m_uPage;
    uint32_t m_uNumSlots;
    const char* const* m_ppClases;
    uint32_t m_uNumClases;
    CUIC_GestorMenus* m_pGestorMenus = nullptr;
    CUIMainMenu* m_pMainMenu = nullptr;
    uint32_t m_uIdxJugador = 0;
    uint32_t m_uCreditos = 0;
    std::vector<TSlot> m_vSlots;
    std::vector<TImagen> m_vIconos;
    std::vector<CUIC_Bitmap*> m_vPanel;
    uint32_t m_uIdxActual = 0;
    uint32_t m_uFliIDPulsado = 0;
    uint32_t m_uTicksLoading = 0;
    bool m_bMsgRemotoRecv = false;
    svcDatosArranque* m_pDatosArranque = nullptr;
    svcLanzadorPartidaRapida* m_pLanzador = nullptr;
    const svcDefJugadores* m_pDefJugadores = nullptr;

private:
    void KillPictures();
};

/// The four-character id of a slot's or class's control: the prefix and the number in two digits.
uint32_t NumberedId(const char* pszPrefix, uint32_t uNumber);
