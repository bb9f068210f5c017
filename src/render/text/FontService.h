// The font service of start-up: loads and keeps the default font.
#pragma once

class CFont;
class IFontService;

IFontService* GetFontService();
/// The default font while loaded, else null.
CFont* GetDefaultFont();
