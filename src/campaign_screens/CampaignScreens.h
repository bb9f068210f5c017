// Registration of the campaign screens: their controls with the object factory, and the reader through
// which the land battle finds its reinforcement list.
#pragma once

struct SPlugins;

void RegisterCampaignScreenCreators();
/// The creators, and the battle's reinforcement-list reader in the plug-ins.
void RegisterCampaignScreens(SPlugins& plugins);
