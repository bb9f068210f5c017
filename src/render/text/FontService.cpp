// The font service: the default font, loaded at start-up and released at shutdown.
#include "render/text/FontService.h"

#include "app/SubsystemServices.h"
#include "render/text/Font.h"

#include "platform/Safeguards.h"

namespace
{
// Holds at most one font and the reference it must release. The free functions share one
// function-local instance, so the pointer they hand out is this service's own and is dropped by
// the next load or release.
class CFontService final : public IFontService
{
public:
    bool LoadDefaultFont(const char* pszFile) override
    {
        // The held font goes before the new one is read, so a failed load leaves no default font,
        // not the old one.
        ReleaseDefaultFont();
        m_pDefault = CFont::Load(pszFile);
        return m_pDefault != nullptr;
    }
    void ReleaseDefaultFont() override
    {
        if (m_pDefault != nullptr)
            m_pDefault->Release();
        m_pDefault = nullptr;
    }
    CFont* Default() const { return m_pDefault; }

private:
    CFont* m_pDefault = nullptr;
};

CFontService& Service()
{
    static CFontService s_service;
    return s_service;
}
} // namespace

IFontService* GetFontService()
{
    return &Service();
}

CFont* GetDefaultFont()
{
    return Service().Default();
}
