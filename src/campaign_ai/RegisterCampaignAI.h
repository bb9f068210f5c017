// The campaign AI's plug-in: its president and script service factories and its AI constants.
#pragma once

struct SPlugins;

void RegisterCampaignAI(SPlugins& plugins);
