// The options tests' registry, links and record helpers.
#include "app/plugins/Plugins.h"
#include "OptionsFixture.h"

#include "core/runtime/RegistryKey.h"
#include "core/strings/StrHandle.h"
#include "platform/registry/Registry.h"

// Gives each test a hive in its own temporary folder, the string handle table and links to the
// recording fakes, and takes them down again afterwards. Store and Stored reach the hive directly
// through the registry layer, so tests can check the options classes from outside.
void OptionsFixture::SetUp()
{
    platform::RegistrySetHiveFolders(m_registry.Path().string(), "");
    ASSERT_TRUE(StrHandleTableIsReady() || StrHandleTableInit());
    Link();
}

void OptionsFixture::TearDown()
{
    // The links point at members of this fixture, which is destroyed after TearDown, while
    // Plugins() outlives it.
    Plugins().inputLinks = SInputOptionsLinks();
    platform::RegistryReset();
    StrHandleTableShutdown();
}

void OptionsFixture::Link(bool bRenderer)
{
    SInputOptionsLinks links;
    links.pVideoRenderer = bRenderer ? &m_renderer : nullptr;
    links.pVideoGraphics = &m_graphics;
    links.pSoundGroups = &m_sound;
    Plugins().inputLinks = links;
}

void OptionsFixture::Store(const char* pszRecordKey, const StoredRecord& record)
{
    CRegistryKey key;
    ASSERT_TRUE(key.Create(platform::HKEY_CURRENT_USER, OptionRecordPath("", pszRecordKey).c_str()));
    for (const StoredValue& value : record)
        ASSERT_TRUE(key.WriteDword(value.first.c_str(), value.second));
}

Calls OptionsFixture::Stored(const char* pszRecordKey, const std::vector<std::string>& names)
{
    Calls values;
    for (const std::string& name : names)
    {
        // A failed read becomes its own text, so a missing value cannot pass for a stored 0.
        uint32_t uValue = 0;
        values.push_back(RegistryReadDword(OptionRecordPath("", pszRecordKey).c_str(), name.c_str(), &uValue)
                             ? name + " " + std::to_string(uValue)
                             : name + " missing");
    }
    return values;
}

#include "platform/Safeguards.h"
