// How the computer battle player lays out a group of battalions on a line and deploys its battalions at the
// start of a battle: five routines bound to particular scenarios and one for any other.
#pragma once

#include "battle/troops/aiqueries/AIOrders.h"
#include "core/math/Vector.h"

#include <vector>

namespace game
{
class CAI_Interes;
struct SAI_Resource;

/// One line per kind (artillery, battalions that only close in, battalions that fire), side by side across
/// the heading, each line behind the previous one from the point; placements in the order of the resources.
void LayoutGroupLine(const std::vector<SAI_Resource*>& resources, float x, float z, float heading,
                     std::vector<DeployPlacement>& placements);
/// An infantry or cavalry escort takes every battery of the group into its defended battalions.
void AddDefendedArtillery(SAI_Resource& escort, const std::vector<SAI_Resource*>& group);
/// Each battery group takes 0.8 escorts per battery, rounded, alternately from the list: cavalry that cannot
/// fire first, then any battalion that cannot fire, then any.
void DistributeEscorts(std::vector<SAI_Resource*>& group0, std::vector<SAI_Resource*>& group1,
                       std::vector<SAI_Resource*>& list);

// The deployment routines take working copies of the player's interests and of its resources to deploy;
// they may reorder and shorten them.
void DeployByTotalPower(std::vector<CAI_Interes*>& interests, std::vector<SAI_Resource*>& resources,
                        bool placeDirectly);
void DeployByRange(std::vector<CAI_Interes*>& interests, std::vector<SAI_Resource*>& resources,
                   bool placeDirectly);
void DeployArtilleryWithEscorts(std::vector<CAI_Interes*>& interests, std::vector<SAI_Resource*>& resources,
                                bool placeDirectly);
/// Always places directly.
void DeployFixedLines(std::vector<SAI_Resource*>& resources);
void DeployArtilleryToZone(std::vector<CAI_Interes*>& interests, std::vector<SAI_Resource*>& resources,
                           bool placeDirectly);
void DeployAtPoint(const TVector2& point, float heading, std::vector<SAI_Resource*>& resources,
                   bool placeDirectly);
} // namespace game
