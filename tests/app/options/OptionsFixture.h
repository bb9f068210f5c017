// A registry of its own in a temporary folder, and recording stand-ins of the renderer, the graphic objects
// and the sound manager behind the options.
#pragma once

#include "app/input/DeviceLinks.h"
#include "app/options/OptionRecord.h"
#include "support/TempDir.h"

#include "support/CaseNames.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

using Calls = std::vector<std::string>;

class CFakeVideoRenderer final : public IVideoRenderer
{
public:
    std::vector<SDisplayResolution> m_modes;
    SDisplayMode m_current{1024, 768, 32};
    uint32_t m_uFilters = 0xF; ///< bit n: filter n works
    Calls& m_calls;

    explicit CFakeVideoRenderer(Calls& calls) : m_calls(calls) {}
    std::vector<SDisplayResolution> GetResolutionList() override { return m_modes; }
    SDisplayMode GetDisplayMode() override { return m_current; }
    bool SupportsTextureFilter(uint32_t uLevel) override
    {
        return uLevel < 4 && (m_uFilters >> uLevel & 1) != 0;
    }
    void SetTextureFilter(uint32_t uLevel) override { m_calls.push_back("filter " + std::to_string(uLevel)); }
    void SetModelLoadLevel(uint32_t uLevel) override
    {
        m_calls.push_back("load level " + std::to_string(uLevel));
    }
};

class CFakeVideoGraphics final : public IVideoGraphics
{
public:
    Calls& m_calls;

    explicit CFakeVideoGraphics(Calls& calls) : m_calls(calls) {}
    void SetAnimationInterpolation(bool bOn) override
    {
        m_calls.push_back(std::string("interpolation ") + On(bOn));
    }
    void SetShadows(bool bOn) override { m_calls.push_back(std::string("shadows ") + On(bOn)); }
    void SetWeatherEnabled(bool bOn) override { m_calls.push_back(std::string("weather ") + On(bOn)); }

private:
    static const char* On(bool bOn) { return bOn ? "on" : "off"; }
};

class CFakeSoundGroups final : public ISoundGroups
{
public:
    Calls& m_calls;

    explicit CFakeSoundGroups(Calls& calls) : m_calls(calls) {}
    void SetGroupEnabled(uint32_t uGroup, bool bEnabled) override
    {
        m_calls.push_back("group " + std::to_string(uGroup) + (bEnabled ? " on" : " off"));
    }
    void SetGroupVolume(uint32_t uGroup, uint32_t uPercent) override
    {
        m_calls.push_back("group " + std::to_string(uGroup) + " " + std::to_string(uPercent) + "%");
    }
};

/// One named 32-bit value of a record.
using StoredValue = std::pair<std::string, uint32_t>;
using StoredRecord = std::vector<StoredValue>;

class OptionsFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    /// Links the fakes; a null renderer leaves the options without one.
    void Link(bool bRenderer = true);
    /// Writes the values under the record's key in the current user's hive.
    static void Store(const char* pszRecordKey, const StoredRecord& record);
    /// Reads back the named values; a value that is missing reads as "name missing".
    static Calls Stored(const char* pszRecordKey, const std::vector<std::string>& names);
    Calls Take() { return std::exchange(m_calls, {}); }

    TempDir m_registry;
    Calls m_calls;
    CFakeVideoRenderer m_renderer{m_calls};
    CFakeVideoGraphics m_graphics{m_calls};
    CFakeSoundGroups m_sound{m_calls};
};

