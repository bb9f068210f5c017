// Registration of the campaign screens: their controls with the object factory, the reader through which
// the land battle finds its reinforcement list, and the campaign's engine.
#pragma once

struct SPlugins;

void RegisterCampaignScreenCreators();
/// The creators; the battle's reinforcement-list reader and the campaign's engine in the plug-ins.
void RegisterCampaignScreens(SPlugins& plugins);
