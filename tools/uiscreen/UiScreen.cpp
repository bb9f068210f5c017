// uiscreen: builds one screen of an interface definitions file in a null 2-D scene, prints its controls
// and the 2-D objects they made, then plays pointer and key events through the input service and prints
// the UI messages the screen receives.
#include "app/input/InputManager.h"
#include "core/files/FileSystem.h"
#include "core/files/Stream.h"
#include "core/messaging/ReceptorMsg.h"
#include "core/procs/FactoryKeys.h"
#include "core/procs/ProcTree.h"
#include "core/procs/SystemRegistry.h"
#include "core/runtime/FourCC.h"
#include "core/sb/SBNode.h"
#include "core/strings/StrHandle.h"
#include "core/text/KeyBindings.h"
#include "core/text/TextTables.h"
#include "platform/Log.h"
#include "ui/framework/UIFramework.h"
#include "ui/framework/ports/NullScene2D.h"
#include "ui/framework/ports/UIInputAdapter.h"
#include "ui/framework/service/ControlInterfaces.h"
#include "ui/framework/service/UI.h"
#include "ui/framework/service/UIC.h"
#include "ui/framework/windows/UIC_ToolTip.h"
#include "ui/widgets/panels/UIC_StaticReference.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include <stb/stb_image.h>

namespace
{
/// Prints every message the screen passes on.
class CPrintingOwner final : public IUIOwner
{
public:
    // The indent sets the message under the event that PlayEvents has just printed. Parameters are
    // shown as signed numbers.
    void OnUIMessage(sUIMsg& msg) override
    {
        std::printf("  %s from '%s' (%d, %d)\n", GetUIMsgName(msg.uMsg), FourCCToString(msg.uSender).c_str(),
                    static_cast<int32_t>(msg.Param(1)), static_cast<int32_t>(msg.Param(2)));
    }
};

/// Sizes from the files' headers; texels decoded once a file, so that pointers find shapes by their alpha.
class CDecodedTextureSource final : public IUITextureSource
{
public:
    // Asks the header reader alone, so a picture whose texels are never wanted is never decoded.
    bool GetSize(const StrHandle& hFile, int32_t& iWidth, int32_t& iHeight) override
    {
        return m_Headers.GetSize(hFile, iWidth, iHeight);
    }
    // Packs the texel as alpha, red, green, blue from the high byte down: the bytes 10 20 30 FF
    // become 0xFF102030. Points outside the picture give 0, which is fully transparent.
    uint32_t GetTexel(const StrHandle& hFile, int32_t iX, int32_t iY) override
    {
        const SImage& image = Decoded(hFile);
        // This also catches files that could not be decoded: their image is 0 by 0, so no
        // coordinate passes and the empty pixel vector is not indexed.
        if (iX < 0 || iY < 0 || iX >= image.iWidth || iY >= image.iHeight)
            return 0;
        const uint8_t* p = &image.pixels[(static_cast<size_t>(iY) * static_cast<size_t>(image.iWidth) +
                                          static_cast<size_t>(iX)) *
                                         4];
        return static_cast<uint32_t>(p[3]) << 24 | static_cast<uint32_t>(p[0]) << 16 |
               static_cast<uint32_t>(p[1]) << 8 | p[2];
    }

private:
    struct SImage
    {
        int32_t iWidth = 0;
        int32_t iHeight = 0;
        std::vector<uint8_t> pixels; ///< RGBA
    };

    /// An empty image for a file that cannot be read or decoded.
    const SImage& Decoded(const StrHandle& hFile)
    {
        // An empty handle shares the entry of the empty name, for which no file is opened.
        const std::string name = hFile ? hFile.Text() : "";
        const auto found = m_Images.find(name);
        if (found != m_Images.end())
            return found->second;
        // The entry is made before the file is read, so a failure is remembered as well and the
        // file is not tried again. The reference stays good while other pictures are added, since
        // a std::map does not move its elements.
        SImage& image = m_Images[name];
        CStream* pStream = name.empty() ? nullptr : FileOpen(name.c_str(), FILE_MODE_READ);
        if (pStream == nullptr)
            return image;
        std::vector<unsigned char> bytes(pStream->Size());
        // Only a file read in full goes on to the decoder. The upper limit keeps the size within
        // the signed 32-bit counts that the read and the decoder are given.
        const bool bRead = !bytes.empty() && bytes.size() <= 0x7FFFFFFF &&
                           pStream->Read(bytes.data(), static_cast<int32_t>(bytes.size())) ==
                               static_cast<int32_t>(bytes.size());
        // Released before the outcome is looked at, so a failed read gives the stream back too.
        pStream->Release();
        int iWidth = 0;
        int iHeight = 0;
        int iChannels = 0;
        // The final 4 asks for RGBA whatever the file holds, which is why the copy below takes
        // four bytes a pixel; iChannels receives the file's own count and is not used.
        stbi_uc* pPixels = bRead ? stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()),
                                                         &iWidth, &iHeight, &iChannels, 4)
                                 : nullptr;
        if (pPixels == nullptr)
            return image;
        image.iWidth = iWidth;
        image.iHeight = iHeight;
        // Copied so that the decoder's buffer can be freed at once.
        image.pixels.assign(pPixels,
                            pPixels + static_cast<size_t>(iWidth) * static_cast<size_t>(iHeight) * 4);
        stbi_image_free(pPixels);
        return image;
    }

    CPngHeaderTextureSource m_Headers;
    // Keyed by file name, and kept until the source goes away.
    std::map<std::string, SImage> m_Images;
};

/// Without a render device, a texture that a screen holds is a file found through the file system; each
/// file keeps one index.
class CFileTextureReferences final : public IUITextureReferences
{
public:
    // Indices start at 1, leaving 0 to say that there is no such file. Loading a.png, b.png and
    // a.png again gives 1, 2 and 1.
    uint32_t Load(const StrHandle& hFile) override
    {
        if (!hFile || !FileExists(hFile.Text()))
            return 0;
        for (size_t i = 0; i < m_Files.size(); ++i)
            if (m_Files[i] == hFile.Text())
                return static_cast<uint32_t>(i + 1);
        m_Files.emplace_back(hFile.Text());
        return static_cast<uint32_t>(m_Files.size());
    }
    // Nothing is counted or freed, so an index stays valid after its release and a later Load of
    // the same file returns it again.
    void Release(uint32_t) override {}

private:
    // A file's index is its place here plus one, so entries must not be removed or reordered.
    std::vector<std::string> m_Files;
};

// Accepts a text only when all of it is a decimal number from -32768 to 32767, and leaves iValue
// alone otherwise. "12px" fails because the parse stops at the p. Numbers too large for a long
// come back as its limits, which the range check refuses.
bool ReadNumber(const std::string& text, int32_t& iValue)
{
    char* pszEnd = nullptr;
    const long lValue = std::strtol(text.c_str(), &pszEnd, 10);
    // An empty text needs its own test: the parse ends on its terminator at once, as it does after
    // a good number.
    if (text.empty() || *pszEnd != '\0' || lValue < -32768 || lValue > 32767)
        return false;
    iValue = static_cast<int32_t>(lValue);
    return true;
}

/// Plays the events in order: "move X Y", "click X Y", "release X Y", "key NAME", "type TEXT", "step N";
/// false, with the position of the word, at the first event it cannot read.
bool PlayEvents(const std::vector<std::string>& words, CProcTree& tree, const CNullScene2D& scene)
{
    CInputManager& input = GetInputManager();
    size_t i = 0;
    // Holds i by reference, so it reports the event being read when it is called, counted from 1.
    // In "move 5 5 click 7" the fault is reported at word 4, where the click begins.
    const auto fail = [&i](const char* pszWhat)
    {
        std::fprintf(stderr, "events:%zu: %s\n", i + 1, pszWhat);
        return false;
    };
    // Each branch moves i past its own words. Events are played as they are read, so those before
    // a faulty one have already taken effect.
    while (i < words.size())
    {
        const std::string& event = words[i];
        int32_t x = 0;
        int32_t y = 0;
        if (event == "move" || event == "click" || event == "release")
        {
            // The count is tested first, so that the two words after the event exist before they
            // are read.
            if (i + 2 >= words.size() || !ReadNumber(words[i + 1], x) || !ReadNumber(words[i + 2], y))
                return fail("a pointer event needs two numbers");
            // Printed before the input call, so that messages sent during it are listed below
            // their event.
            std::printf("%s %d %d\n", event.c_str(), x, y);
            if (event == "move")
                input.InputOnMouseMove(x, y);
            else if (event == "click")
                input.InputOnLeftButtonDown(x, y);
            else
                input.InputOnLeftButtonUp(x, y);
            i += 3;
        }
        else if (event == "key")
        {
            if (i + 1 >= words.size())
                return fail("\"key\" needs a key name");
            const uint32_t uKey = KeyBindingGet(StrHandle(words[i + 1].c_str())).m_uKey;
            // Codes from 256 up are taken to mean that the name is unknown, and do not reach the
            // input manager.
            if (uKey >= 256)
                return fail("no key has that name");
            std::printf("key %s\n", words[i + 1].c_str());
            // The key comes up again at once, so it is not held during later events. A click, by
            // contrast, only presses the button and needs its own release event.
            input.InputOnKeyDown(uKey);
            input.InputOnKeyUp(uKey);
            i += 2;
        }
        else if (event == "type")
        {
            if (i + 1 >= words.size())
                return fail("\"type\" needs a text");
            std::printf("type %s\n", words[i + 1].c_str());
            // One character event per byte, as a keyboard of the code page would give them.
            for (const char c : words[i + 1])
                input.InputOnChar(static_cast<unsigned char>(c));
            i += 2;
        }
        else if (event == "step")
        {
            // A count of 0 is allowed: it runs no step and just lists the tooltips showing now.
            if (i + 1 >= words.size() || !ReadNumber(words[i + 1], x) || x < 0)
                return fail("\"step\" needs a count");
            std::printf("step %d\n", x);
            // Only here does the playback advance the process tree, so whatever waits for logic
            // steps stays still through pointer and key events.
            for (int32_t n = 0; n < x; ++n)
                tree.UpdateAll();
            // Tooltips draw on their own layer.
            for (const SNullObjectState* pState : scene.GetLiveObjects())
                if (pState->bActive && pState->iLayer == CUIC_ToolTip::kLayer)
                    std::printf("  shown: %s\n", scene.Describe(*pState).c_str());
            i += 2;
        }
        else
        {
            return fail("unknown event (move, click, release, key, type, step)");
        }
    }
    return true;
}

/// Prints the screen; false when it cannot be built.
bool PrintScreen(const std::string& defs, const std::string& screen, CNullScene2D& scene, IUIOwner* pOwner)
{
    // The early returns below leave the service standing; main destroys it whether or not the
    // screen was built.
    CControlInterfaces* pService = CreateControlInterfaces(nullptr);
    if (pService == nullptr)
    {
        std::fprintf(stderr, "%s:0: the interface service cannot be created\n", defs.c_str());
        return false;
    }
    // The definitions must be loaded first, as the screen is then created from them by name.
    if (!LoadInterfaceDefs(StrHandle(defs.c_str())))
    {
        std::fprintf(stderr, "%s:0: cannot be loaded as interface definitions\n", defs.c_str());
        return false;
    }
    const uint32_t uId = pService->CreateInterface(StrHandle(screen.c_str()), pOwner, nullptr);
    // Whether the screen was built is judged by looking its id up, not by the id's value.
    CUI* pUI = pService->FindInterface(uId);
    if (pUI == nullptr)
    {
        std::fprintf(stderr, "%s:0: no screen \"%s\" can be built from it\n", defs.c_str(), screen.c_str());
        return false;
    }
    StrHandle hName;
    // Activated before anything is listed, so the states and objects printed below are those of
    // the active screen.
    pService->ActivateInterface(hName, uId, true);
    std::printf("screen \"%s\" (%s), instance %u, %u controls\n", screen.c_str(),
                GetFactoryKey(pUI->GetFactoryIndex()), uId, pUI->GetControls().GetCount());
    for (const auto* pNode = pUI->GetControls().GetFirst(); pNode != nullptr; pNode = pNode->m_pNext)
    {
        const CUIC* pControl = pNode->m_data.pUIC;
        std::printf("  '%s' %s at %d,%d size %dx%d %s\n", FourCCToString(pControl->m_uFliID).c_str(),
                    GetFactoryKey(pControl->GetFactoryIndex()), pControl->GetX(), pControl->GetY(),
                    pControl->GetWidth(), pControl->GetHeight(),
                    pControl->IsActive() ? "active" : "inactive");
    }
    const auto objects = scene.GetLiveObjects();
    std::printf("2-D objects: %zu\n", objects.size());
    for (const SNullObjectState* pState : objects)
        std::printf("  %s\n", scene.Describe(*pState).c_str());
    // Picks the scene's complaints by their wording, so a change to those log texts would silently
    // drop the notes. A note does not make the tool fail.
    for (const std::string& line : scene.GetLog())
        if (line.find("cannot") != std::string::npos || line.find("not loaded") != std::string::npos)
            std::printf("note: %s\n", line.c_str());
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::string(argv[1]) == "--help")
    {
        std::printf(
            "usage: uiscreen [--keys <bindings>] <data dir> <defs> <screen> [event ...]\n"
            "Builds the screen named <screen> of the interface definitions file <defs> (relative to\n"
            "<data dir>) without a display and prints its controls and 2-D objects. Pictures must be\n"
            "PNG files, whose alpha decides what the pointer hits; every font has fixed metrics (8\n"
            "pixels a character, 16 a line). With --keys, the key bindings file <bindings> (relative to\n"
            "<data dir>) names the screen's hot keys.\n"
            "Events then go through the input service in order, in the 1024 by 768 screen, and each\n"
            "UI message the screen receives is printed:\n"
            "  move X Y      the pointer moves to (X, Y)\n"
            "  click X Y     the left button goes down at (X, Y)\n"
            "  release X Y   the left button comes up at (X, Y)\n"
            "  key NAME      the key of that name (KEY_ESCAPE, KEY_F1...) or bound to that action is\n"
            "                pressed and released\n"
            "  type TEXT     one character event per byte of TEXT\n"
            "  step N        N logic steps (tooltips count their delay in steps)\n");
        return 0;
    }
    std::string bindings;
    if (argc > 2 && std::string(argv[1]) == "--keys")
    {
        // Steps over the option so that the data folder is argv[1] with or without it. With
        // "--keys", a file and three more words argc falls from 6 to 4. From here on argv[0] is no
        // longer the program's name.
        bindings = argv[2];
        argv += 2;
        argc -= 2;
    }
    // Bad usage exits with 2 before anything is set up, so there is nothing to tear down.
    if (argc < 4)
    {
        std::fprintf(
            stderr,
            "usage: uiscreen [--keys <bindings>] <data dir> <defs> <screen> [event ...] (uiscreen --help)\n");
        return 2;
    }
    // Log lines of the libraries would mix with the listing.
    platform::LogSetSink([](std::string_view) {});
    // From here on there is no early return: failures are kept in bOk, so the teardown at the end
    // runs on every path.
    StrHandleTableInit();
    CreateMsgRegistry();
    SystemRegistryInit();
    CProcTree* pTree = CProcTree::Init();
    // Comes before the first file lookup, since the files named below are relative to this folder.
    AddSearchPath(argv[1]);
    // The text table is optional; without the file the tool simply goes on.
    if (FileExists("texto/DefText.sb"))
        TextTableInit(1, "texto/DefText.sb");
    // The sources, the scene, the adapter and the owner are locals that the interface reaches
    // through pointers. They must outlive the screen, and the ports are cleared before main
    // returns.
    CDecodedTextureSource textures;
    CFixedFontSource fonts;
    CNullScene2D scene(&textures, &fonts, [] { return 0; });
    KeyBindingTableInit();
    GetInputManager().InputInit();
    CUIInputAdapter input(GetInputManager());
    SUIPorts ports;
    ports.pScene = &scene;
    ports.pInput = &input;
    SetUIPorts(ports);
    CFileTextureReferences textureReferences;
    SetUITextureReferences(&textureReferences);
    // The creators must be registered before PrintScreen, which has controls built from the
    // definitions.
    RegisterUIFrameworkCreators();
    CPrintingOwner owner;
    bool bOk = pTree != nullptr;
    if (bOk && !bindings.empty())
    {
        CSBNode root;
        bOk = root.LoadFile(StrHandle(bindings.c_str())) && KeyBindingLoadEntries(root, false);
        if (!bOk)
            std::fprintf(stderr, "%s:0: cannot be loaded as key bindings\n", bindings.c_str());
    }
    // Skipped when the tree or the key bindings failed, and its own result decides whether events
    // are played.
    bOk = bOk && PrintScreen(argv[2], argv[3], scene, &owner);
    if (bOk && argc > 4)
    {
        std::printf("events:\n");
        // The tree is not null here, because bOk began as that very test. The events are all words
        // after the screen's name.
        bOk = PlayEvents(std::vector<std::string>(argv + 4, argv + argc), *pTree, scene);
    }
    // The screens go first, while the ports, the scene and the tree they work with still exist.
    DestroyControlInterfaces();
    if (pTree != nullptr)
    {
        // The tree belongs to main, which shuts it down before deleting it.
        pTree->Shutdown();
        delete pTree;
    }
    // Takes back the pointers to locals of main; the remaining services then go down roughly in
    // the reverse order of their start.
    SetUIPorts(SUIPorts());
    SetUITextureReferences(nullptr);
    GetInputManager().InputShutdown();
    KeyBindingTableShutdown();
    TextTableShutdown();
    SystemRegistryShutdown();
    DestroyMsgRegistry();
    // 1 covers a failed set-up, a screen that cannot be built and an unreadable event alike; the
    // error stream tells which.
    return bOk ? 0 : 1;
}
