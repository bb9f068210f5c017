// The game widgets' factory keys.
#pragma once

/// Adds the widgets' creators to the object factory's table.
void RegisterUIWidgetCreators();
