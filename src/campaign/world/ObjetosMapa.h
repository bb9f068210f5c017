// The factory keys of the campaign map's live objects: provinces, buildings by kind, capitals and trade
// fleets.
#pragma once

void RegisterCampaignMapCreators();
