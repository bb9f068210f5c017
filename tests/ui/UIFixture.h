// A process tree, a null 2-D scene with fake textures, fonts, clock, input, cursor and music, and the
// framework's creators, for every test of the interface framework.
#pragma once

#include "app/plugins/Plugins.h"
#include "core/files/FileSystem.h"
#include "core/messaging/ReceptorMsg.h"
#include "core/procs/ObjectFactory.h"
#include "core/procs/ProcTree.h"
#include "core/procs/SystemRegistry.h"
#include "core/runtime/FourCC.h"
#include "core/sb/SBNode.h"
#include "core/strings/StrHandle.h"
#include "support/SbText.h"
#include "support/TempDir.h"
#include "ui/framework/UIFramework.h"
#include "ui/framework/ports/NullScene2D.h"
#include "ui/framework/service/ControlInterfaces.h"
#include "ui/framework/service/UI.h"
#include "ui/framework/service/UIC.h"
#include "ui/framework/service/UIStyles.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

/// Textures by name with their sizes; a texel is its coordinates packed as 0xFF00XXYY.
class CFakeTextures final : public IUITextureSource
{
public:
    bool GetSize(const StrHandle& hFile, int32_t& iWidth, int32_t& iHeight) override
    {
        // The name must match exactly. An unknown one returns false and leaves both sizes
        // untouched, which is how a test gets a missing texture: it names a file that was never
        // put in m_Sizes.
        const auto found = m_Sizes.find(hFile.Text());
        if (found == m_Sizes.end())
            return false;
        iWidth = found->second.first;
        iHeight = found->second.second;
        return true;
    }
    uint32_t GetTexel(const StrHandle&, int32_t iX, int32_t iY) override
    {
        // Both coordinates are cut to 8 bits, so they repeat every 256 texels. Texel (11, 9) reads
        // as 0xFF000B09, and so does texel (267, 9).
        return 0xFF000000u | (static_cast<uint32_t>(iX & 0xFF) << 8) | static_cast<uint32_t>(iY & 0xFF);
    }
    std::map<std::string, std::pair<int32_t, int32_t>> m_Sizes;
};

/// Keeps each receiver's registration as the input service would.
class CFakeInput final : public IUIInput
{
public:
    struct SRegistration
    {
        uint32_t uMask = 0;
        bool bHasArea = false;
        SUIRect area;
        bool bEnabled = true;
    };
    void Register(CInputReceiver* pReceiver, uint32_t uMask, const SUIRect* pArea) override
    {
        // Registering the same receiver again reuses its entry: mask and area are replaced and it
        // is enabled again. Only the counter below shows that there was a second call.
        SRegistration& entry = m_Registered[pReceiver];
        entry.uMask = uMask;
        entry.bHasArea = pArea != nullptr;
        // The area is copied, so the caller's rectangle need not outlive the call. A null area is
        // kept as an empty rectangle with bHasArea false.
        entry.area = pArea != nullptr ? *pArea : SUIRect();
        entry.bEnabled = true;
        ++m_uRegistrations;
    }
    void Unregister(CInputReceiver* pReceiver) override { m_Registered.erase(pReceiver); }
    void SetEnabled(CInputReceiver* pReceiver, bool bEnabled) override
    {
        // A lookup with find, not with the index operator, so that a call for a receiver that is
        // not registered does nothing instead of creating an entry for it.
        const auto found = m_Registered.find(pReceiver);
        if (found != m_Registered.end())
            found->second.bEnabled = bEnabled;
    }
    bool IsEnabled(CInputReceiver* pReceiver) override
    {
        const auto found = m_Registered.find(pReceiver);
        return found != m_Registered.end() && found->second.bEnabled;
    }
    bool GetArea(CInputReceiver* pReceiver, SUIRect& area) override
    {
        const auto found = m_Registered.find(pReceiver);
        // False stands for two cases, a receiver that is not registered and one registered without
        // an area; the output rectangle is left alone in both.
        if (found == m_Registered.end() || !found->second.bHasArea)
            return false;
        area = found->second.area;
        return true;
    }
    void UpdateHover() override { ++m_uHoverUpdates; }
    void SetMask(CInputReceiver* pReceiver, uint32_t uMask) override
    {
        const auto found = m_Registered.find(pReceiver);
        if (found != m_Registered.end())
            found->second.uMask = uMask;
    }
    void SetArea(CInputReceiver* pReceiver, const SUIRect* pArea) override
    {
        const auto found = m_Registered.find(pReceiver);
        if (found == m_Registered.end())
            return;
        found->second.bHasArea = pArea != nullptr;
        found->second.area = pArea != nullptr ? *pArea : SUIRect();
    }
    bool GetMousePosition(int32_t& iX, int32_t& iY) override
    {
        iX = m_Mouse[0];
        iY = m_Mouse[1];
        return true;
    }

    std::map<CInputReceiver*, SRegistration> m_Registered;
    uint32_t m_uRegistrations = 0;
    uint32_t m_uHoverUpdates = 0;
    int32_t m_Mouse[2] = {0, 0};
};

/// The cursor and music calls, as "cursor NAME", "cursor shown", "music NAME", "music stop".
class CFakeCursorAndMusic final : public IUICursor, public IUIMusic
{
public:
    void SetCursor(const StrHandle& hName) override
    {
        m_Calls.push_back(std::string("cursor ") + hName.Text());
    }
    void SetVisible(bool bVisible) override
    {
        m_Calls.push_back(bVisible ? "cursor shown" : "cursor hidden");
    }
    void Play(const StrHandle& hName) override { m_Calls.push_back(std::string("music ") + hName.Text()); }
    void Stop() override { m_Calls.push_back("music stop"); }
    // Cursor and music share this one list, so a test can also check the order of calls between
    // the two.
    std::vector<std::string> m_Calls;
};

// Much of what a test needs here is global: the handle table, the message registry, the system
// registry, the creators and the search paths. TearDown has to undo what SetUp did, or it would
// leak into the next test of the same process.
class UIFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The handle table comes up first and goes down last, because the steps in between create
        // and hold string handles.
        StrHandleTableInit();
        CreateMsgRegistry();
        ASSERT_TRUE(SystemRegistryInit());
        m_pTree = CProcTree::Init();
        ASSERT_NE(m_pTree, nullptr);
        // Creators and control interfaces are emptied before the framework registers its own, so
        // nothing left by an earlier test can answer for a key.
        CObjectFactory::ClearCreators();
        ResetControlInterfacesForTests();
        // The scene asks the lambda for the time, so a test moves the clock by assigning m_iNow.
        m_pScene = std::make_unique<CNullScene2D>(&m_Textures, &m_Fonts, [this] { return m_iNow; });
        SUIPorts ports;
        ports.pScene = m_pScene.get();
        ports.pInput = &m_Input;
        ports.pCursor = &m_CursorMusic;
        ports.pMusic = &m_CursorMusic;
        RegisterUIFramework(Plugins(), ports);
        // The one texture known from the start. Any other name fails to load unless the test adds
        // its size.
        m_Textures.m_Sizes["pic.png"] = {256, 128};
        AddSearchPath(m_Dir.Path().string());
    }
    void TearDown() override
    {
        // The tree goes first, while the scene, the ports and the registries that its controls use
        // still exist. The scene is dropped only after that, and still before the handle table.
        m_pTree->Shutdown();
        delete m_pTree;
        ResetControlInterfacesForTests();
        UnregisterUIFramework(Plugins());
        CObjectFactory::ClearCreators();
        SystemRegistryShutdown();
        DestroyMsgRegistry();
        UnmountAll();
        SBFileCacheClear();
        m_pScene.reset();
        StrHandleTableShutdown();
    }

    /// A control of the key, started from the block text, at the top of the tree; null when the factory
    /// has no such control.
    template <class T> T* Make(const char* key, const std::string& block, bool* pStarted = nullptr)
    {
        // The cast also gives null when the key makes a control of another type than T. On that
        // path pStarted is not written.
        auto* pControl = dynamic_cast<T*>(CObjectFactory::Create(key, nullptr));
        if (pControl == nullptr)
            return nullptr;
        // A control whose start failed is still returned, so that tests can look at what it left
        // behind. Callers that care must pass pStarted.
        const bool bStarted = pControl->Start(ParseSbText(block));
        if (pStarted != nullptr)
            *pStarted = bStarted;
        return pControl;
    }

    const SNullObjectState* State(const IGrxObject2D* pObject) const { return m_pScene->Find(pObject); }

    TempDir m_Dir;
    CProcTree* m_pTree = nullptr;
    CFakeTextures m_Textures;
    CFixedFontSource m_Fonts{8.0f, 16.0f};
    CFakeInput m_Input;
    CFakeCursorAndMusic m_CursorMusic;
    // The game clock in milliseconds: a fade of 2.0 seconds begun at 1000 ends at 3000.
    int32_t m_iNow = 0;
    std::unique_ptr<CNullScene2D> m_pScene;
};
