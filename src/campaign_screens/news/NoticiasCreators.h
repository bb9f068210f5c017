// Registration of the news and economy windows' controls with the object factory.
#pragma once

void RegisterNoticiasCreators();
