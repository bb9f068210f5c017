; Open sea, pixel-shader path: the tile's grid placed at its corner in the world, the normal map repeated
; over the tile, the direction from the camera and the vertex normal for the pixel shader, distance fog.
; c0-c3 view-projection (transposed), c4 camera position, c10.xy normal-map repeats per tile,
; c11 (tile size x, height scale, tile size z, 1), c12 the tile's corner (x, 0, z, 0),
; c15.zw the fog ramp (end / (end - start), 1 / (end - start)).
vs_1_1
dcl_position0 v0
dcl_normal0 v1
dcl_texcoord0 v2
mad r0, v0, c11, c12
m4x4 oPos, r0, c0
sub r1, r0, c4
dp3 r1.w, r1, r1
rsq r2.x, r1.w
mul oT1.xyz, r1, r2.x
mul r2.y, r1.w, r2.x
mad oFog, -r2.y, c15.w, c15.z
mul oT0.xy, v2, c10.xy
mov oT2.xyz, v1
