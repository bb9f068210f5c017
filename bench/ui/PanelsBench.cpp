// Two of the panels against the least work their job needs:
// - 10,000 pointer moves over a province map of 60 round provinces of 64 by 64 pixels (a walk of small
//   steps, hovering one province after another) beside scanning the 60 rectangles for the same points: the
//   ratio is what the transparency test, the hover states and the messages add to finding the rectangle.
// - filling a table of three columns with 1,000 rows beside creating the same 3,000 cells alone: the ratio
//   is the table's own bookkeeping (placing each row, hiding those that do not fit).
// Both run over a 2-D scene whose objects only keep their numbers, so the controls' own work is measured.
#include "app/plugins/Plugins.h"
#include "core/procs/ObjectFactory.h"
#include "core/procs/ProcTree.h"
#include "core/procs/SystemRegistry.h"
#include "core/sb/SBNode.h"
#include "core/sb/SBParser.h"
#include "core/strings/StrHandle.h"
#include "platform/Log.h"
#include "ui/framework/UIFramework.h"
#include "ui/widgets/maps/UIC_MapaPaises.h"
#include "ui/widgets/panels/Celda.h"
#include "ui/widgets/panels/UIC_Tabla.h"

#include "GoalReport.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// Ten columns by six rows give the 60 provinces. The column step of 48 is written out in MapBlock
// and twice in SPanelsWorld, and MapBlock also spells out 64, so a change of layout must reach all
// of them or the two benchmarks no longer cover the same ground.
constexpr int kProvinceColumns = 10;
constexpr int kProvinceRows = 6;
constexpr int kProvinceSize = 64;
constexpr int kMoves = 10000;
constexpr int kRows = 1000;

/// What every object of the scene does: it keeps whether it is shown.
template <class TInterface> class CBenchObject : public TInterface
{
public:
    void SetActive(bool bActive) override { m_bActive = bActive; }
    bool IsActive() const override { return m_bActive; }
    void SetColour(uint32_t) override {}
    void SetAlpha(float) override {}
    void FadeAlpha(float, uint32_t) override {}
    void FadeColour(float, float, float, uint32_t) override {}
    void SetLayer(int32_t) override {}

private:
    // Not reset when the scene hands an object out again: a reused object starts with the state it
    // was released in.
    bool m_bActive = true;
};

/// A quad that keeps its place; its texture is a disc filling the quad, transparent outside.
class CBenchSprite final : public CBenchObject<IGrxSprite2D>
{
public:
    // Succeeds for any file name, as nothing is read from disk.
    bool InitFromFile(const StrHandle&, int32_t iX, int32_t iY, int32_t iWidth, int32_t iHeight,
                      int32_t) override
    {
        return InitPlain(iX, iY, iWidth, iHeight, 0);
    }
    bool InitPlain(int32_t iX, int32_t iY, int32_t iWidth, int32_t iHeight, int32_t) override
    {
        m_iX = iX;
        m_iY = iY;
        m_iWidth = iWidth;
        m_iHeight = iHeight;
        return true;
    }
    void SetUVRect(int32_t, int32_t, int32_t, int32_t) override {}
    void SetAlphaEnable(bool) override {}
    void SetBlend(uint32_t, uint32_t) override {}
    void SetPriority(uint8_t uPriority) override { m_uPriority = uPriority; }
    uint8_t GetPriority() const override { return m_uPriority; }
    void SetPosition(int32_t iX, int32_t iY) override
    {
        m_iX = iX;
        m_iY = iY;
    }
    void SetSize(int32_t iWidth, int32_t iHeight) override
    {
        m_iWidth = iWidth;
        m_iHeight = iHeight;
    }
    int32_t GetX() const override { return m_iX; }
    int32_t GetY() const override { return m_iY; }
    int32_t GetWidth() const override { return m_iWidth; }
    int32_t GetHeight() const override { return m_iHeight; }
    // Doubled coordinates put the centre between pixels without fractions. With a width of 64,
    // pixel (0, 0) gives dx = dy = -63, and 7938 is over 4096, so it is transparent; pixel (0, 32)
    // gives -63 and 1, and 3970 is within it, so it is opaque. The radius comes from the width
    // alone, so the disc fills only a square quad.
    uint32_t GetTexelColour(int32_t iX, int32_t iY) const override
    {
        const int32_t dx = 2 * iX + 1 - m_iWidth;
        const int32_t dy = 2 * iY + 1 - m_iHeight;
        return dx * dx + dy * dy <= m_iWidth * m_iWidth ? 0xFFFFFFFFu : 0x00FFFFFFu;
    }
    void SetRotation(float) override {}
    void SetRotationCentre(float, float) override {}

private:
    uint8_t m_uPriority = 0;
    int32_t m_iX = 0;
    int32_t m_iY = 0;
    int32_t m_iWidth = 0;
    int32_t m_iHeight = 0;
};

class CBenchText final : public CBenchObject<IGrxText2D>
{
public:
    // Init and Reinit both replace all the parameters, so a reused text keeps none of its old
    // ones.
    bool Init(const SGrxTextParams& params, int32_t) override { return Reinit(params); }
    bool Reinit(const SGrxTextParams& params) override
    {
        m_Params = params;
        return true;
    }
    void SetPriority(uint8_t) override {}
    float GetWidth() const override { return 0.0f; }
    float GetHeight() const override { return 16.0f; }

private:
    SGrxTextParams m_Params;
};

/// Objects are kept for reuse when given back; every font is index 0 with fixed metrics.
class CBenchScene final : public IUIScene2D
{
public:
    IGrxSprite2D* CreateSprite() override { return Take(m_FreeSprites, m_Sprites); }
    IGrxText2D* CreateText() override { return Take(m_FreeTexts, m_Texts); }
    IGrxVideo2D* CreateVideo() override { return nullptr; }
    // The object stays owned by m_Sprites or m_Texts; only its pointer goes on the free list. It
    // must be given back once per creation, or Take would hand it to two users. A null pointer
    // matches neither cast and is ignored.
    void ReleaseObject(IGrxObject2D* pObject) override
    {
        if (auto* pText = dynamic_cast<CBenchText*>(pObject))
            m_FreeTexts.push_back(pText);
        else if (auto* pSprite = dynamic_cast<CBenchSprite*>(pObject))
            m_FreeSprites.push_back(pSprite);
    }
    int32_t LoadFont(const StrHandle& hFile) override { return hFile ? 0 : -1; }
    void ReleaseFont(int32_t) override {}
    // Eight pixels per UTF-16 unit: "France" is 48 wide at scale 1.
    float GetTextWidth(int32_t, std::u16string_view text, float fScale) override
    {
        return static_cast<float>(text.size()) * 8.0f * fScale;
    }
    float GetTextHeight(int32_t, std::u16string_view, float fScale) override { return 16.0f * fScale; }
    float MeasureWidth(int32_t iFont, std::u16string_view text, float fScale) override
    {
        return GetTextWidth(iFont, text, fScale);
    }

private:
    // Takes the object released last, or makes one when none is free, so after the first pass a
    // benchmark that releases what it creates mostly reuses objects. The objects sit behind
    // unique_ptr, so pointers already handed out stay valid when the vector grows.
    template <class T> static T* Take(std::vector<T*>& free, std::vector<std::unique_ptr<T>>& all)
    {
        if (!free.empty())
        {
            T* pObject = free.back();
            free.pop_back();
            return pObject;
        }
        all.push_back(std::make_unique<T>());
        return all.back().get();
    }

    std::vector<std::unique_ptr<CBenchSprite>> m_Sprites;
    std::vector<CBenchSprite*> m_FreeSprites;
    std::vector<std::unique_ptr<CBenchText>> m_Texts;
    std::vector<CBenchText*> m_FreeTexts;
};

/// The map's receiver: a parent control that counts what it hears.
class CCountingOwner final : public CUIC
{
public:
    explicit CCountingOwner(CProc* pParent) : CUIC(pParent) {}
    void OnChildMessage(sUIMsg&) override { ++m_uHeard; }
    uint64_t m_uHeard = 0;
};

CSBNode Parse(const std::string& text)
{
    CSBNode root;
    CSBParser parser;
    parser.Parse(root, text.data(), text.size(), nullptr);
    return root;
}

/// 60 discs in a grid, each overlapping its right neighbour by a quarter.
std::string MapBlock()
{
    std::string block = ".ZONA_SENSIBLE [ .RECT [ 0 0 1024 768 ] ] .PROVINCIAS [ ";
    int iIdx = 1;
    for (int r = 0; r < kProvinceRows; ++r)
        for (int c = 0; c < kProvinceColumns; ++c)
        {
            // Columns are 48 apart and discs 64 wide, hence the overlap of 16 pixels; rows touch
            // without overlapping. Provinces are numbered from 1 row by row, so number 60 lies at
            // X 432, Y 320. All three states use the same picture, so the shape under the pointer
            // does not depend on the state.
            const std::string picture = "[ .FILE \"disc.png\" .X " + std::to_string(c * 48) + " .Y " +
                                        std::to_string(r * 64) + " .SX 64 .SY 64 ]";
            block += "[ .PROVINCIA [ .IDX " + std::to_string(iIdx++) + " .BMP_SOLTADO " + picture +
                     " .BMP_PULSADO " + picture + " .BMP_SELECT " + picture + " ] ] ";
        }
    return block + "]";
}

// Everything the four benchmarks share: the scene, the process tree, the pointer walk, the
// rectangles and the row texts. The framework is given the scene's address, so the world must stay
// where it was built.
struct SPanelsWorld
{
    SPanelsWorld()
    {
        platform::LogSetSink([](std::string_view) {});
        StrHandleTableInit();
        SystemRegistryInit();
        pTree = CProcTree::Init();
        SUIPorts ports;
        ports.pScene = &scene;
        RegisterUIFramework(Plugins(), ports);
        // A walk of small steps across the grid, the same every run.
        uint32_t uSeed = 12345;
        int32_t iX = 10;
        int32_t iY = 10;
        // 9 * 48 + 64 = 496 wide and 6 * 64 = 384 high, just the area the discs' rectangles cover.
        const int32_t iRight = (kProvinceColumns - 1) * 48 + kProvinceSize;
        const int32_t iBottom = kProvinceRows * kProvinceSize;
        for (int i = 0; i < kMoves; ++i)
        {
            uSeed = uSeed * 1103515245u + 12345u;
            // The step is -3 to +5 across and -2 to +2 down, so the walk drifts to the right and
            // passes over all the columns. Adding the size before the remainder keeps the result
            // from going negative: from 0, a step of -3 gives 493, and from 495 a step of +5 gives
            // 4.
            iX = (iX + static_cast<int32_t>((uSeed >> 16) % 9) - 3 + iRight) % iRight;
            iY = (iY + static_cast<int32_t>((uSeed >> 8) % 5) - 2 + iBottom) % iBottom;
            points.push_back({iX, iY});
        }
        for (int r = 0; r < kProvinceRows; ++r)
            for (int c = 0; c < kProvinceColumns; ++c)
                rects.push_back({c * 48, r * 64, c * 48 + kProvinceSize, r * 64 + kProvinceSize});
        // These handles are made in the body because the string table has to be initialised first.
        for (const char* psz : {"Normandy", "France", "120"})
            texts.emplace_back(psz);
    }

    CBenchScene scene;
    CProcTree* pTree = nullptr;
    std::vector<std::pair<int32_t, int32_t>> points;
    std::vector<SUIRect> rects;
    std::vector<StrHandle> texts;
};

// Built on the first call, before the caller's timed loop, and shared by all later runs.
SPanelsWorld& World()
{
    static SPanelsWorld s_World;
    return s_World;
}

// The map is made and started once, so its hover state carries over between passes: each later
// pass begins with a jump from the walk's last point back to its first.
void BM_ProvinceMapMoves(benchmark::State& state)
{
    SPanelsWorld& world = World();
    auto* pOwner = new CCountingOwner(nullptr);
    auto* pMap = dynamic_cast<CUIC_MapaPaises*>(CObjectFactory::Create("UIC_MAPAPAISES", pOwner));
    pMap->SetReceiverControl(pOwner);
    pMap->Start(Parse(MapBlock()));
    sUIMsg move;
    move.uMsg = MSG_MOUSE_MOVE;
    for (auto _ : state)
    {
        for (const auto& [iX, iY] : world.points)
        {
            // One message is reused for every move; its kind is set once, and both coordinates are
            // written anew each time.
            move.Param(1) = static_cast<uint32_t>(iX);
            move.Param(2) = static_cast<uint32_t>(iY);
            pMap->OnChildMessage(move);
        }
        benchmark::DoNotOptimize(pOwner->m_uHeard);
    }
    // The count runs over all passes, so dividing by the iterations gives the messages for one
    // walk of 10,000 moves.
    state.counters["messages"] =
        static_cast<double>(pOwner->m_uHeard) / static_cast<double>(state.iterations());
    // The map was created with pOwner as its parent, so only the owner is killed here. The tree is
    // updated after that, outside the timed loop.
    pOwner->Kill();
    world.pTree->UpdateAll();
}
BENCHMARK(BM_ProvinceMapMoves)->Unit(benchmark::kMicrosecond);

void BM_ScanRectangles(benchmark::State& state)
{
    SPanelsWorld& world = World();
    const std::vector<SUIRect>* pRects = &world.rects;
    for (auto _ : state)
    {
        for (const auto& [iX, iY] : world.points)
        {
            // Makes the compiler take the rectangles as possibly changed at each point, so it
            // cannot carry results over from an earlier scan.
            benchmark::DoNotOptimize(pRects);
            const SUIRect* pFound = nullptr;
            // Right and bottom edges are excluded. Where two rectangles overlap the first wins: x
            // = 50 in the top row lies in columns 0 and 1 and finds column 0. The walk stays
            // inside the covered area, so each scan ends at a match.
            for (const SUIRect& rect : *pRects)
                if (iX >= rect.left && iX < rect.right && iY >= rect.top && iY < rect.bottom)
                {
                    pFound = &rect;
                    break;
                }
            benchmark::DoNotOptimize(pFound);
        }
    }
}
BENCHMARK(BM_ScanRectangles)->Unit(benchmark::kMicrosecond);

// The position, row height and column widths are repeated as numbers in BM_CellsAlone; keep them
// equal, or the two sides no longer build the same cells. A height of 600 has room for 30 rows of
// 20, far fewer than the 1,000 added.
const char* const kTableBlock =
    ".X 10 .Y 20 .ROW_HEIGHT 20 .HEIGHT 600 .CELDAS [ [ .SX 150 ] [ .SX 90 .ALIGN "
    "\"CENTER\" ] [ .SX 80 .ALIGN \"RIGHT\" ] ]";

void BM_TableFill(benchmark::State& state)
{
    SPanelsWorld& world = World();
    auto* pTable = dynamic_cast<CUIC_Tabla*>(CObjectFactory::Create("UIC_TABLA", nullptr));
    pTable->Start(Parse(kTableBlock));
    pTable->SetActive(true);
    for (auto _ : state)
    {
        // Timed on purpose: from the second pass on it empties the table of the last pass's 1,000
        // rows, as cells.clear() does in BM_CellsAlone.
        pTable->Clear();
        for (int i = 0; i < kRows; ++i)
            pTable->AddRow(world.texts);
        pTable->ScrollToTop();
        benchmark::DoNotOptimize(pTable->GetHiddenCount());
    }
    pTable->Clear();
    pTable->Kill();
    world.pTree->UpdateAll();
}
BENCHMARK(BM_TableFill)->Unit(benchmark::kMicrosecond);

void BM_CellsAlone(benchmark::State& state)
{
    SPanelsWorld& world = World();
    // Needs the string table, so it comes after World(), which initialises it.
    const StrHandle hFont("Fonts/Default.fnt");
    const int32_t aiWidths[3] = {150, 90, 80};
    std::vector<std::unique_ptr<CCelda>> cells;
    // Room for all 3,000 cells, which clear() keeps, so the vector's growth is not measured.
    cells.reserve(static_cast<size_t>(kRows) * 3);
    for (auto _ : state)
    {
        cells.clear();
        for (int i = 0; i < kRows; ++i)
        {
            int32_t iX = 10;
            for (uint32_t c = 0; c < 3; ++c)
            {
                auto pCell = std::make_unique<CCelda>();
                // Columns start at 10, 160 and 250, and row i at 20 + 20 * i. Every cell is
                // placed, however far down, with no test of whether it fits.
                pCell->Init(hFont, aiWidths[c], 20, iX, 20 + 20 * i, world.texts[c], 0xFFFFFFFF, 1.0f, 0, c,
                            true, 0xFF000000, 2);
                iX += aiWidths[c];
                cells.push_back(std::move(pCell));
            }
        }
        benchmark::DoNotOptimize(cells.data());
    }
    cells.clear();
}
BENCHMARK(BM_CellsAlone)->Unit(benchmark::kMicrosecond);

// Registered while the program's globals are initialised, before main runs. Benchmarks are named
// by string, so renaming a function means changing its goal too.
const bool kMapGoal = bench::AddRatioGoal("BM_ProvinceMapMoves", "BM_ScanRectangles", 3.0);
const bool kTableGoal = bench::AddRatioGoal("BM_TableFill", "BM_CellsAlone", 1.5);
} // namespace
