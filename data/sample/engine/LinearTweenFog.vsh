; Key-frame tween with vertex fog: as the plain tween; the fog factor falls linearly with the distance from
; the camera, from fog start to fog end.
; c0-c3 view-projection (transposed), c5 = (t, 1 - t, 1, 0) with t the tween factor, c6 the camera position,
; c7 = (end / (end - start), 1 / (end - start), 1, 0), c8-c11 world (transposed).
vs_1_1
dcl_texcoord0 v0
dcl_position0 v1
dcl_position1 v2
mul r0, v1, c5.y
mad r0, v2, c5.x, r0
mov r0.w, c5.z
m4x4 r1, r0, c8
m4x4 oPos, r1, c0
sub r2, r1, c6
dp3 r2.x, r2, r2
rsq r2.y, r2.x
mul r2.x, r2.x, r2.y
mad oFog, -r2.x, c7.y, c7.x
mov oT0, v0
mov oD0, c5.z
