// The factory keys of the campaign map's live objects: provinces, buildings by kind, capitals, trade
// fleets, armies and fleets.
#pragma once

void RegisterCampaignMapCreators();
