// File, folder, model-node and text-key names fixed in the program, grouped by the part that reads them.
// The language folders of texts and sounds are in core/text/LanguageFolders.h, beside the text tables.
#pragma once

// Paths are relative to the data tree and written exactly as the data expects them; both separators occur.

// Application shell and core.
inline constexpr const char* kConfigFileName = "config.sb";
inline constexpr const char* kDefaultTextListFile = "texto/DefText.sb";
inline constexpr const char* kTextureFolder = "textures";
inline constexpr const char* kSkyBoxModel = "Models/SkyBox.V3D";

// Graphic objects and effects.
inline constexpr const char* kFlagModelFolder = "Models\\Banderas\\";
inline constexpr const char* kFlagModelA = "Models\\Banderas\\BanderaA.V3D";
inline constexpr const char* kFlagModelB = "Models\\Banderas\\BanderaB.V3D";
inline constexpr const char* kEffectsFolder = "Effects\\";
inline constexpr const char* kEffectsExtension = ".sb";
inline constexpr const char* kEffectTableFile = "Effects\\Effects.sb";

// Nodes that graphic objects look for inside their models; a trailing '*' matches any ending.
inline constexpr const char* kNodeSelection = "Sel";
inline constexpr const char* kNodeTeamColour = "Team";
inline constexpr const char* kNodeShadowLower = "sombra*";
inline constexpr const char* kNodeShadow = "Sombra*";
inline constexpr const char* kNodeStatusBar = "BarraEstado";
inline constexpr const char* kNodeVolume = "Vol";
inline constexpr const char* kNodeAnimation = "Ani";
inline constexpr const char* kNodeMilitia = "Miliciano";
inline constexpr const char* kNodePedestal = "Peana";
inline constexpr const char* kNodePedestalId = "IdPeana";
inline constexpr const char* kNodeHotSpot = "HotSpot";
inline constexpr const char* kNodeBar1 = "Barra1";
inline constexpr const char* kNodeBar2 = "Barra2";

/// Flag k (from 1) is the model kFigureFlagModels[k - 1] placed at the node kFigureFlagNodes[k - 1].
inline constexpr const char* kFigureFlagModels[5] = {
    "Bandera1.V3D", "Bandera2.V3D", "Bandera3.V3D", "Bandera4.V3D", "Bandera5.V3D",
};
inline constexpr const char* kFigureFlagNodes[5] = {
    "PosBandera1", "PosBandera2", "PosBandera3", "PosBandera4", "PosBandera5",
};

inline constexpr const char* kCampaignSelectorModel = "Game/GameModes/Gestion/Models3D/Selector.V3D";
inline constexpr const char* kCampaignBarracksSelectorModel =
    "Game/GameModes/Gestion/Models3D/SelectorCuartel.V3D";

/// 3-D icons over armies, fleets, ports and provinces of the campaign map, in this order.
inline constexpr const char* kCampaignIconModels[16] = {
    "Game\\GameModes\\Gestion\\Iconos3D\\MarcadorGuerraAlianza\\MarcadorAlianza.V3D",
    "Game\\GameModes\\Gestion\\Iconos3D\\MarcadorGuerraAlianza\\MarcadorGuerra.V3D",
    "Game\\GameModes\\Gestion\\Iconos3D\\IconoPermisoDePaso\\PermisoDePaso.V3D",
    "Game\\GameModes\\Gestion\\Iconos3D\\IconoConTropas\\IconoConTropas.V3D",
    "Game\\GameModes\\Gestion\\Iconos3D\\IconoPuertoCerrado\\IconoPuertoCerrado.V3D",
    "Game\\GameModes\\Gestion\\Iconos3D\\BarraAnexion\\BarraAnexion.V3D",
    "Game\\GameModes\\Gestion\\Iconos3D\\BarraAnexionEspera\\BarraAnexionEspera.V3D",
    "Game\\GameModes\\Gestion\\Iconos3D\\IconoAlianzaPermisoDePaso\\AlianzaPermisoDePaso.V3D",
    "Game\\GameModes\\Gestion\\Iconos3D\\IconoConBarco\\IconoBarcoListo.V3D",
    "Game\\GameModes\\Gestion\\Iconos3D\\BarraAnexion\\BarraAsedio.V3D",
    "Game\\GameModes\\Gestion\\Iconos3D\\IconoSinTropas\\IconoSinTropas.V3D",
    "Game\\GameModes\\Gestion\\Iconos3D\\IconoRefuerzo\\IconoRefuerzo.V3D",
    "Game\\GameModes\\Gestion\\Iconos3D\\CruzRoja\\IconoCruzRoja.V3D",
    "Game\\GameModes\\Gestion\\Iconos3D\\IconoReparacionDeBarco\\ReparacionDeBarco.V3D",
    "Game\\GameModes\\Gestion\\Iconos3D\\CruzAzul\\IconoCruzAzul.V3D",
    "Game\\GameModes\\Gestion\\Iconos3D\\IconoReparacionDeBarcoRojo\\IconoReparacionDeBarcoRojo.V3D",
};

// Campaign.
inline constexpr const char* kCampaignCameraFile = "Game/GameModes/Gestion/Camara.sb";
inline constexpr const char* kOccupationStandardModel =
    "Game/GameModes/Gestion/Iconos3D/EstandarteOcupacion/PosEstandarte.V3D";
inline constexpr const char* kMapDecorationModels[2] = {
    "Game/GameModes/Gestion/Mapa/MapaDecoracion.v3d",
    "Game/GameModes/Gestion/Mapa/MapaDecoracion2.v3d",
};
inline constexpr const char* kMapCloudModels[2] = {
    "Game/GameModes/Gestion/Mapa/Nubes/PlanoNube1.v3d",
    "Game/GameModes/Gestion/Mapa/Nubes/PlanoNube2.v3d",
};
inline constexpr const char* kMapFogFile = "Game/GameModes/Gestion/Mapa/Niebla/Niebla.sb";
/// Text keys of heirs: prefix, then the infix of the heir's sex.
inline constexpr const char16_t* kHeirTextPrefix = u"LTEXT_HEREDERO_";
inline constexpr const char16_t* kHeirPhaseTextPrefix = u"LTEXT_FASEHEREDERO_";
inline constexpr const char16_t* kHeirMaleInfix = u"_M_";
inline constexpr const char16_t* kHeirFemaleInfix = u"_F_";

// Battles.
inline constexpr const char* kBattleCameraFile = "Game/GameModes/Batalla/Camara.sb";
inline constexpr const char* kNavalCameraFile = "Game/GameModes/NavalBattleMode/Camara.sb";
inline constexpr const char* kTroopArrowModel = "Game/UI/ModeloBatalla/Flechas/FlechaTropa.v3d";
inline constexpr const char* kTroopDirectionIconModel =
    "Game/UI/ModeloBatalla/Iconos3D/IconoDireccionTropas.v3d";
inline constexpr const char* kBattleTutorialScript =
    "Game/LuaScripts/Secuencias/SecuenciaTutorialBatalla.lua";
