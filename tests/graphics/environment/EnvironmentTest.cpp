// The environment: fog states and camera planes from a record, the clear colour, the sky model's loading and
// its pass with every changed state restored, and the map's environment chunk.
#include "graphics/environment/Environment.h"

#include "RendererFixture.h"
#include "core/files/MemoryBlock.h"
#include "core/files/MemoryStream.h"
#include "render/scene/GrxCamera.h"
#include "render/scene/GrxModel.h"

#include <cmath>
#include <cstring>

#include "platform/Safeguards.h"

namespace
{
using platform::d3d9::ENullCall;
using platform::d3d9::NullControl;
using platform::d3d9::SNullCall;

// Direct3D 9 keeps float render states as the bits of the float in a 32-bit integer. Copying the
// bytes gives the value back, where a plain conversion would turn the bit pattern into a huge
// number.
float StateFloat(uint32_t state)
{
    const uint32_t bits = GetGrxDevice()->GetRenderState(state);
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Runs the environment on a renderer whose device calls can be recorded. The sample sky model is
// copied into the test's own folder under the name the default record uses, before the renderer
// starts. Each test calls InitEnvironment itself, because what happens before it is tested too.
class EnvironmentTest : public RendererTest
{
protected:
    void SetUp() override
    {
        RendererTest::SetUp();
        std::filesystem::create_directories(m_dir.Path() / "Models");
        std::filesystem::copy_file(std::filesystem::path(kSampleDataFolder) / "Models" / "SkyBox.V3D",
                                   m_dir.Path() / "Models" / "SkyBox.V3D");
        ASSERT_TRUE(StartRenderer());
    }

    void TearDown() override
    {
        // The layers and the environment are shut down while the renderer still stands; the base
        // class takes that down last.
        game::ShutdownRenderLayers();
        game::ShutdownEnvironment();
        RendererTest::TearDown();
    }

    // The default record already names the sky model but has the sky switched off, so setting the
    // flag is enough.
    static SEnvironmentRecord WithSky()
    {
        SEnvironmentRecord record = GetDefaultEnvironment();
        record.m_bSky = true;
        return record;
    }

    // Returns just the device calls made by one step. The list is emptied first and recording is
    // stopped right after, so calls from set-up or from the checks that follow do not get in. The
    // step is a plain function pointer, so it takes no arguments and has to work on the
    // environment's own state.
    static std::vector<SNullCall> RecordFrame(void (*pfnStep)())
    {
        NullControl().vCalls.clear();
        NullControl().bRecord = true;
        pfnStep();
        NullControl().bRecord = false;
        return NullControl().vCalls;
    }
};

TEST_F(EnvironmentTest, StartUpEnvironmentSetsCameraPlanesAndLinearFogRange)
{
    SEnvironmentRecord record = GetDefaultEnvironment();
    record.m_bFog = true;
    ASSERT_TRUE(game::InitEnvironment(record));
    CGrxFreeCamera* pCamera = game::GetMainCamera();
    ASSERT_NE(pCamera, nullptr);
    EXPECT_FLOAT_EQ(pCamera->GetNear(), 275.0f);
    EXPECT_FLOAT_EQ(pCamera->GetFar(), 55000.0f);
    EXPECT_FLOAT_EQ(pCamera->GetFov(), 1.2f);
    IGrxDevice* pDevice = GetGrxDevice();
    EXPECT_EQ(pDevice->GetRenderState(D3DRS_FOGENABLE), 1u);
    EXPECT_EQ(pDevice->GetRenderState(D3DRS_FOGCOLOR), 0xFFC0A176u);
    // Linear fog is computed per vertex here, with the table mode off. Start and end are therefore
    // distances between the camera planes and not fractions.
    EXPECT_EQ(pDevice->GetRenderState(D3DRS_FOGVERTEXMODE), static_cast<uint32_t>(D3DFOG_LINEAR));
    EXPECT_EQ(pDevice->GetRenderState(D3DRS_FOGTABLEMODE), static_cast<uint32_t>(D3DFOG_NONE));
    // 275 + (55000 - 275) x 0.2 and x 1.0.
    EXPECT_NEAR(StateFloat(D3DRS_FOGSTART), 11220.0f, 1.0f);
    EXPECT_FLOAT_EQ(StateFloat(D3DRS_FOGEND), 55000.0f);

    record.m_bFog = false;
    // A running environment takes new settings through this call; InitEnvironment is not repeated.
    game::ApplyEnvironmentSettings(record);
    EXPECT_EQ(pDevice->GetRenderState(D3DRS_FOGENABLE), 0u);
}

TEST_F(EnvironmentTest, RecordDefaultsGiveFogThatJumpsAtTheMiddleAndZeroFieldOfViewBecomesSmallest)
{
    SEnvironmentRecord record = game::MakeEnvironmentRecord();
    record.m_bFog = true;
    record.m_fFov = 0.0f;
    ASSERT_TRUE(game::InitEnvironment(record));
    // Both fog fractions lie at the middle of the range, so start and end meet: with planes at 1
    // and 10000, 1 + 9999 x 0.5 = 5000.5. The fog then has no ramp and jumps from none to full at
    // that distance.
    EXPECT_FLOAT_EQ(StateFloat(D3DRS_FOGSTART), 5000.5f);
    EXPECT_FLOAT_EQ(StateFloat(D3DRS_FOGEND), 5000.5f);
    // A field of view of 0 would make the projection divide by tan(0), so it is raised to 0.1.
    EXPECT_FLOAT_EQ(game::GetMainCamera()->GetFov(), 0.1f);
    EXPECT_FLOAT_EQ(game::GetMainCamera()->GetFar(), 10000.0f);
}

TEST_F(EnvironmentTest, ClearUsesFogColourThenBackgroundColourAndStillClearsUnderASky)
{
    SEnvironmentRecord record = GetDefaultEnvironment();
    record.m_bFog = true;
    record.m_uBackColor = 0xFF102030u;
    // Called before InitEnvironment on purpose: without an environment it must make no device
    // call.
    game::ClearBackground();
    EXPECT_EQ(Calls(ENullCall::Clear), 0u) << "nothing before start-up";
    ASSERT_TRUE(game::InitEnvironment(record));

    std::vector<SNullCall> calls = RecordFrame(&game::ClearBackground);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].kind, ENullCall::Clear);
    EXPECT_EQ(calls[0].a, static_cast<uint32_t>(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER));
    // With fog on, the fog colour wins over the background colour set above, so that geometry
    // fading into the fog meets a background of the same colour.
    EXPECT_EQ(calls[0].b, 0xFFC0A176u);

    record.m_bFog = false;
    game::ApplyEnvironmentSettings(record);
    calls = RecordFrame(&game::ClearBackground);
    ASSERT_EQ(calls.size(), 1u);
    // With fog off the same call falls back to the record's background colour.
    EXPECT_EQ(calls[0].b, 0xFF102030u);

    record.m_bSky = true;
    game::ApplyEnvironmentSettings(record);
    // Confirms that the sky really loaded. Had it failed, the flag would be off and the next check
    // would just repeat the case without a sky.
    ASSERT_TRUE(game::GetCurrentEnvironment().m_bSky);
    // Skipping the clear under a sky left the last frame's depths hiding the whole world.
    calls = RecordFrame(&game::ClearBackground);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].a, static_cast<uint32_t>(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER));
}

// Follows one sky through a chain of settings, each applied over the one before. The flag in the
// current environment can differ from the one asked for: it stays on only if a model was loaded.
TEST_F(EnvironmentTest, SameSkyIsKeptAnotherOrNoneReleasesItAndAMissingOneSwitchesTheSkyOff)
{
    ASSERT_TRUE(game::InitEnvironment(WithSky()));
    CGrxModel* pSky = game::GetSkyModel();
    ASSERT_NE(pSky, nullptr);
    EXPECT_EQ(game::GetSkyModelName(), "Models/SkyBox.V3D");
    game::ApplyEnvironmentSettings(WithSky());
    EXPECT_EQ(game::GetSkyModel(), pSky) << "the same environment twice reloads nothing";

    SEnvironmentRecord missing = WithSky();
    missing.m_SkyModel = "Models/Nowhere.V3D";
    // The old sky is released even though the new one cannot be loaded, so a wrong name does not
    // leave the previous sky on screen.
    game::ApplyEnvironmentSettings(missing);
    EXPECT_EQ(game::GetSkyModel(), nullptr);
    EXPECT_FALSE(game::GetCurrentEnvironment().m_bSky);

    SEnvironmentRecord unnamed = WithSky();
    unnamed.m_SkyModel.clear();
    game::ApplyEnvironmentSettings(unnamed);
    EXPECT_FALSE(game::GetCurrentEnvironment().m_bSky)
        << "a sky without a model would leave the frame uncleared";

    // The sky is loaded again first; otherwise the null pointer after the default record would
    // prove nothing, as the failed cases above had already left none.
    game::ApplyEnvironmentSettings(WithSky());
    ASSERT_NE(game::GetSkyModel(), nullptr);
    game::ApplyEnvironmentSettings(GetDefaultEnvironment());
    EXPECT_EQ(game::GetSkyModel(), nullptr);
    EXPECT_TRUE(game::GetSkyModelName().empty());
}

// The sky pass changes render states, the viewport and the projection for its own drawing. The
// test records the calls to check their order and then reads the device to see that what follows
// the pass finds the earlier values.
TEST_F(EnvironmentTest, SkyPassDrawsWithFogOffAtFarDepthAndRestoresEveryState)
{
    SEnvironmentRecord record = WithSky();
    record.m_bFog = true;
    ASSERT_TRUE(game::InitEnvironment(record));
    ASSERT_NE(game::GetSkyModel(), nullptr);
    // The camera has to set its viewport and projection first, as these are what the pass must put
    // back.
    game::UpdateMainCamera();
    IGrxDevice* pDevice = GetGrxDevice();
    // Wireframe is not the Direct3D default, so a pass that reset the fill mode to solid instead
    // of restoring it would be caught.
    pDevice->SetRenderState(D3DRS_FILLMODE, D3DFILL_WIREFRAME);
    const D3DVIEWPORT9 before = *pDevice->GetViewport();
    TMatrix4 projectionBefore{};
    ASSERT_TRUE(pDevice->GetTransform(D3DTS_PROJECTION, &projectionBefore));

    ASSERT_TRUE(pDevice->BeginScene());
    const std::vector<SNullCall> calls = RecordFrame(&game::DrawSkyPass);
    pDevice->EndScene();

    // Gives the index of the first recorded call of this kind with this first argument, or the
    // size of the list when there is none. That result lies past any real index, so an absent call
    // fails a "comes before" check.
    auto first = [&calls](ENullCall kind, uint32_t a)
    {
        for (size_t i = 0; i < calls.size(); ++i)
            if (calls[i].kind == kind && calls[i].a == a)
                return i;
        return calls.size();
    };
    const size_t fogOff = first(ENullCall::SetRenderState, D3DRS_FOGENABLE);
    // The draw is searched by kind alone, since its arguments depend on the sky model.
    size_t draw = calls.size();
    for (size_t i = 0; i < calls.size(); ++i)
        if (calls[i].kind == ENullCall::DrawIndexedPrimitive)
        {
            draw = i;
            break;
        }
    ASSERT_LT(draw, calls.size()) << "the sky was not drawn";
    // The order matters, not just the presence of the call: turning fog off after the first draw
    // would leave the sky covered in fog colour.
    EXPECT_LT(fogOff, draw);
    EXPECT_EQ(calls[fogOff].b, 0u);

    EXPECT_EQ(pDevice->GetRenderState(D3DRS_FOGENABLE), 1u);
    EXPECT_EQ(pDevice->GetRenderState(D3DRS_FILLMODE), static_cast<uint32_t>(D3DFILL_WIREFRAME));
    EXPECT_EQ(pDevice->GetRenderState(D3DRS_ZFUNC), static_cast<uint32_t>(D3DCMP_LESSEQUAL));
    EXPECT_EQ(pDevice->GetRenderState(D3DRS_CULLMODE), static_cast<uint32_t>(D3DCULL_CCW));
    EXPECT_EQ(pDevice->GetRenderState(D3DRS_LIGHTING), 1u);
    EXPECT_EQ(pDevice->GetSamplerState(0, D3DSAMP_ADDRESSU), static_cast<uint32_t>(D3DTADDRESS_WRAP));
    const D3DVIEWPORT9 after = *pDevice->GetViewport();
    EXPECT_EQ(after.MinZ, before.MinZ);
    EXPECT_EQ(after.MaxZ, before.MaxZ);
    TMatrix4 projectionAfter{};
    ASSERT_TRUE(pDevice->GetTransform(D3DTS_PROJECTION, &projectionAfter));
    // Compared byte for byte, because a restored matrix should be the saved one and not one
    // calculated again with rounding.
    EXPECT_EQ(std::memcmp(&projectionAfter, &projectionBefore, sizeof(TMatrix4)), 0);
}

// The sky's projection keeps the camera's field of view and near plane but moves the far plane 100
// times further out, from 55000 to 5500000, so that the sky model is not clipped. The viewport
// then squeezes its depth to the far end.
TEST_F(EnvironmentTest, SkyProjectionPushesTheFarPlaneOutAndItsViewportLiesAtTheFarDepth)
{
    ASSERT_TRUE(game::InitEnvironment(WithSky()));
    game::UpdateMainCamera();
    CGrxCameraNode* pCamera = GetCurrentCamera();
    ASSERT_EQ(pCamera, game::GetMainCamera());
    const TMatrix4 projection = game::SkyProjection(*pCamera);
    const float n = 275.0f;
    const float f = 100.0f * 55000.0f;
    // The field of view of 1.2 is the horizontal one: half of it, 0.6, gives a scale of about 1.46
    // for x, and y takes that times width over height.
    const float xScale = 1.0f / std::tan(0.6f);
    const float aspect = static_cast<float>(pCamera->GetViewport()->Width) /
                         static_cast<float>(pCamera->GetViewport()->Height);
    EXPECT_FLOAT_EQ(projection.m[0], xScale);
    EXPECT_FLOAT_EQ(projection.m[5], xScale * aspect);
    EXPECT_FLOAT_EQ(projection.m[10], f / (f - n));
    // This entry copies the view-space z into w, which makes the perspective divide; together with
    // the 0 in the last entry it marks a left-handed perspective matrix.
    EXPECT_FLOAT_EQ(projection.m[11], 1.0f);
    EXPECT_FLOAT_EQ(projection.m[14], -n * f / (f - n));
    EXPECT_EQ(projection.m[15], 0.0f);
    const D3DVIEWPORT9 viewport = game::SkyViewport(*pCamera);
    // With both ends of the depth range at 1, each sky pixel gets the far depth whatever its
    // distance.
    EXPECT_EQ(viewport.MinZ, 1.0f);
    EXPECT_EQ(viewport.MaxZ, 1.0f);
    EXPECT_EQ(viewport.Width, pCamera->GetViewport()->Width);
    EXPECT_FLOAT_EQ(pCamera->GetFar(), 55000.0f) << "the camera's own far plane is left alone";
}

// Builds an environment chunk by hand: sky flag, 16-bit name length, name with its closing zero,
// fog flag, fog colour, three fog floats, background colour, then near, far and field of view. The
// length counts the zero, so "Cielo.V3D" is stored as 10 and the chunk is 1 + 2 + 10 + 1 + 4 + 12
// + 4 + 12 = 46 bytes.
std::vector<uint8_t> ChunkBytes(const std::string& sky)
{
    std::vector<uint8_t> bytes;
    auto put = [&bytes](const void* p, size_t n)
    { bytes.insert(bytes.end(), static_cast<const uint8_t*>(p), static_cast<const uint8_t*>(p) + n); };
    const uint8_t one = 1;
    put(&one, 1);
    const uint16_t length = static_cast<uint16_t>(sky.size() + 1);
    put(&length, 2);
    put(sky.c_str(), sky.size() + 1);
    put(&one, 1);
    const uint32_t fogColour = 0xFF808080u;
    const float values[] = {0.1f, 0.9f, 0.6f};
    const uint32_t back = 0xFF000010u;
    const float planes[] = {2.0f, 3000.0f, 0.0f};
    put(&fogColour, 4);
    put(values, sizeof values);
    put(&back, 4);
    put(planes, sizeof planes);
    return bytes;
}

// Reads the first `size` bytes as a chunk, so a smaller size acts as a file cut short. The block
// is released as soon as the stream has it, which leaves the stream as the holder to the end of
// the read; releasing the stream after that ends both.
bool ReadChunk(const std::vector<uint8_t>& bytes, size_t size, SEnvironmentRecord& out)
{
    auto* pBlock = new CMemoryBlock;
    const bool bAlloc = pBlock->Alloc(static_cast<uint32_t>(size));
    // With size 0 there is nothing to copy, and the block may have no data to copy into.
    if (size > 0)
        std::memcpy(pBlock->GetData(), bytes.data(), size);
    auto* pStream = new CMemoryStream(pBlock);
    pBlock->Release();
    const bool bRead = bAlloc && game::ReadEnvironmentChunk(pStream, "Maps/Llanura/", out);
    pStream->Release();
    return bRead;
}

TEST_F(EnvironmentTest, ChunkReadsEveryMemberAndResolvesTheSkyInTheMapsModelsFolder)
{
    SEnvironmentRecord record;
    const std::vector<uint8_t> bytes = ChunkBytes("Cielo.V3D");
    ASSERT_TRUE(ReadChunk(bytes, bytes.size(), record));
    EXPECT_TRUE(record.m_bSky);
    // The name stored in the chunk is relative: the map's folder and "models\" are put in front of
    // it, and the separators are kept as they come.
    EXPECT_EQ(record.m_SkyModel, "Maps/Llanura/models\\Cielo.V3D");
    EXPECT_TRUE(record.m_bFog);
    EXPECT_EQ(record.m_uFogColor, 0xFF808080u);
    EXPECT_FLOAT_EQ(record.m_fFogStart, 0.1f);
    EXPECT_FLOAT_EQ(record.m_fFogEnd, 0.9f);
    EXPECT_FLOAT_EQ(record.m_fFogDensity, 0.6f);
    EXPECT_EQ(record.m_uBackColor, 0xFF000010u);
    EXPECT_FLOAT_EQ(record.m_fNear, 2.0f);
    EXPECT_FLOAT_EQ(record.m_fFar, 3000.0f);
    // The reader passes the 0 on unchanged; raising it to the smallest field of view happens when
    // the environment is started.
    EXPECT_FLOAT_EQ(record.m_fFov, 0.0f);
    // The chunk holds no sky offset, so this member is not taken from the bytes.
    EXPECT_EQ(record.m_vSkyOffset[0], 0.0f);

    // A sky model the map folder does not hold switches the sky off when applied.
    ASSERT_TRUE(game::InitEnvironment(record));
    EXPECT_FALSE(game::GetCurrentEnvironment().m_bSky);
}

TEST_F(EnvironmentTest, ChunkCutAnywhereOrWithABrokenLengthIsRefusedAndChangesNothing)
{
    const std::vector<uint8_t> bytes = ChunkBytes("Cielo.V3D");
    // Cuts the 46-byte chunk at each length from 0 to 45, so the end falls inside each field at
    // least once.
    for (size_t size = 0; size < bytes.size(); ++size)
    {
        SEnvironmentRecord record = GetDefaultEnvironment();
        EXPECT_FALSE(ReadChunk(bytes, size, record)) << size << " bytes";
        // The name comes early in the chunk, so later cuts happen after it has been read. The old
        // name must survive even then, which means the record is filled only once the whole chunk
        // has been read.
        EXPECT_EQ(record.m_SkyModel, "Models/SkyBox.V3D") << size << " bytes";
    }
    std::vector<uint8_t> broken = bytes;
    // Bytes 1 and 2 are the name length, low byte first: they now say 0x7FFF, or 32767 characters,
    // far more than the chunk holds.
    broken[1] = 0xFF;
    broken[2] = 0x7F;
    SEnvironmentRecord record = GetDefaultEnvironment();
    EXPECT_FALSE(ReadChunk(broken, broken.size(), record));
    EXPECT_FALSE(game::ReadEnvironmentChunk(nullptr, "", record));
}
} // namespace
