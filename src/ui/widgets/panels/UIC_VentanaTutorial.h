// CUIC_VentanaTutorial: the window in which a tutorial script shows a title, a text, a short text and,
// when asked, a button; its five parts move, show, layer and pause together.
#pragma once

#include "app/services/ServiceLink.h"
#include "core/strings/StrHandle.h"
#include "ui/framework/service/GameServices.h"
#include "ui/framework/service/UIC.h"

#include <cstdint>

class CUIC_Bitmap;
class CUIC_BotonTexto;
class CUIC_WrapText;

class CUIC_VentanaTutorial final : public CUIC
{
public:
    explicit CUIC_VentanaTutorial(CProc* pParent);
    ~CUIC_VentanaTutorial() override;

    /// Builds each part whose block is there; a part that fails to start is left out. Every part starts
    /// hidden. False, with no part, for a block that cannot be read.
    bool Start(const CSBNode& params) override;
    /// Forgets the parts (they end with the window) and tells the service the window is gone.
    void Stop() override;
    void Resume() override;
    void Suspend() override;
    void SetActive(bool bActive) override;
    void SetLayer(int32_t iLayer) override;
    /// Moves every part by the change of the window's position.
    void SetPosition(int32_t iX, int32_t iY) override;
    /// The parts' messages go on unchanged to the window's receiver.
    void OnChildMessage(sUIMsg& msg) override;

    /// Sets the texts, shows the window (the button only when asked) and places it.
    bool Show(int32_t iX, int32_t iY, const StrHandle& hTitle, const StrHandle& hText,
              const StrHandle& hShortText, bool bShowButton);

    CVentanaTutorialService* GetService() const { return m_Service.Get(); }

    CUIC_Bitmap* m_pFondo = nullptr;
    CUIC_WrapText* m_pTitulo = nullptr;
    CUIC_WrapText* m_pTexto = nullptr;
    CUIC_WrapText* m_pTextoCorto = nullptr;
    CUIC_BotonTexto* m_pBoton = nullptr;
    int32_t m_posVentana[2] = {0, 0};

private:
    template <class F> void ForEachPart(F f) const;

    TServiceLink<CVentanaTutorialService> m_Service;
};
