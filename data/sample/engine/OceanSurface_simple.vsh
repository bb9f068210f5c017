; Open sea, fixed-function path: the tile's grid placed at its corner in the world, coloured from the deep
; colour towards the light colour as the view grazes the water, with the reflected view direction as the
; coordinates of the reflection picture (u across, v from straight up at the top to the horizon at the
; bottom), distance fog.
; c0-c3 view-projection (transposed), c4 camera position, c5 (0, 0.5, 1, 2),
; c11 (tile size x, height scale, tile size z, 1), c12 the tile's corner (x, 0, z, 0),
; c15.zw the fog ramp (end / (end - start), 1 / (end - start)), c16 light colour, c17 deep colour.
vs_1_1
dcl_position0 v0
dcl_normal0 v1
dcl_texcoord0 v2
mad r0, v0, c11, c12
m4x4 oPos, r0, c0
sub r1, r0, c4
dp3 r1.w, r1, r1
rsq r2.x, r1.w
mul r3.xyz, r1, r2.x
mul r2.y, r1.w, r2.x
mad oFog, -r2.y, c15.w, c15.z
dp3 r4.w, v1, v1
rsq r4.w, r4.w
mul r4.xyz, v1, r4.w
dp3 r5.x, r3, r4
add r5.y, r5.x, r5.x
mad r6.xyz, r4, -r5.y, r3
mad oT0.x, r6.x, c5.y, c5.y
add oT0.y, c5.z, -r6.y
add r5.z, c5.z, r5.x
max r5.z, r5.z, c5.x
min r5.z, r5.z, c5.z
mul r5.z, r5.z, r5.z
mad oD0, c16, r5.z, c17
