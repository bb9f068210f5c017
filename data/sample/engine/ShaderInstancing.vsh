; Instanced geometry: each vertex carries its instance number; the instance's world-view-projection matrix
; is read from four constants per instance starting at c8, its colour from c4.
; c4 colour, c5.x 4 (constants per instance), c8 onwards the instances' matrices (transposed).
vs_1_1
dcl_position0 v0
dcl_blendindices0 v1
dcl_texcoord0 v2
mul r0.x, v1.x, c5.x
mov a0.x, r0.x
dp4 oPos.x, v0, c[a0.x + 8]
dp4 oPos.y, v0, c[a0.x + 9]
dp4 oPos.z, v0, c[a0.x + 10]
dp4 oPos.w, v0, c[a0.x + 11]
mov oT0, v2
mov oD0, c4
