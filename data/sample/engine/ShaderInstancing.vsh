; Instanced geometry: each vertex carries its copy number k; copy k is placed by the three rows at
; c[5 + 3k] (columns of its world matrix), then projected by c1-c4 (the transposed view-projection).
; c0 = (0, 0, 3, 1): z is the registers per copy, w the one used for w and the colour.
vs_1_1
dcl_position0 v0
dcl_blendindices0 v1
dcl_texcoord0 v2
mul r0.x, v1.x, c0.z
mov a0.x, r0.x
mov r1, v0
mov r1.w, c0.w
dp4 r2.x, r1, c[a0.x + 5]
dp4 r2.y, r1, c[a0.x + 6]
dp4 r2.z, r1, c[a0.x + 7]
mov r2.w, c0.w
m4x4 oPos, r2, c1
mov oT0, v2
mov oD0, c0.w
