// What the campaign map's figures, buildings, routes and bar charts share: file names with a text put
// before the extension, the pick of a model's nodes and the generator their random choices draw from.
#pragma once

#include "core/math/Matrix4.h"

#include <cstdint>
#include <string>

class CGrxModel;
class CGrxNode;

namespace game
{
/// The text goes before the extension: before the last '.' when that comes after the last '/' and '\',
/// else at the end.
std::string InsertBeforeExtension(const std::string& name, const std::string& text);
/// The folder part of a file name, with its last separator; empty for a plain name.
std::string FolderOf(const std::string& name);

/// The model's first node, depth-first from its root, of exactly that name; null when none.
CGrxNode* FindNodeNamed(CGrxNode* pRoot, const char* pszName);
/// The first node whose name matches the pattern ignoring case, taken only when it is a mesh.
CGrxNode* FindMeshMatching(CGrxNode* pRoot, const char* pszPattern);
/// The world translation of a node.
TVector3 WorldTranslation(CGrxNode* pNode);
/// The matrix with its translation replaced.
TMatrix4 WithTranslation(const TMatrix4& matrix, const TVector3& translation);
/// The height of a node's own bounding box (0 without a node).
float BoxHeight(const CGrxNode* pNode);

/// 0 to 32767 from the map graphics' own sequence: the game's shared generator replays saved turns and
/// must not move when figures are made.
int MapGraphicsRand();
/// Restarts that sequence (tests and tools that compare pictures).
void SeedMapGraphicsRand(uint32_t uSeed);

/// A selection ring's angle after that many milliseconds, in [0, 2 pi): a quarter turn a second.
float TurnMapRing(float angle, float ms);

/// Runs a model's animation on by a frame of that many milliseconds (none when negative); null is passed over.
void AdvanceMapModel(CGrxModel* pModel, int32_t iMs);

/// Gives a model back to the model cache and nulls the pointer.
void GiveBackMapModel(CGrxModel*& pModel);
} // namespace game
