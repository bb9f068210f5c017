// What the scene manager installs at its start so that layer nodes render and the queue sorts its buckets.
#pragma once

/// Layer nodes render through their Render(true, true); buckets draw by higher priority first; the world's
/// terrain culls and draws its cells.
void StartSceneRendering();
/// Takes both back out (layer nodes are skipped, buckets keep their order of arrival).
void StopSceneRendering();
