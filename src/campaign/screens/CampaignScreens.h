// Registration of the campaign screens' controls with the object factory.
#pragma once

void RegisterCampaignScreenCreators();
