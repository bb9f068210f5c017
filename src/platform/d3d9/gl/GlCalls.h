// The OpenGL calls the backend makes, reached through libepoxy loaded when the first OpenGL device is
// created: the game and its test programs do not link it, so a headless start neither maps nor relocates it.
// Each call reads libepoxy's own dispatch pointer at the time of the call, as a program linked to it does, so
// epoxy still picks and resolves every function. Include this instead of <epoxy/gl.h>.
#pragma once

#include <epoxy/gl.h>

namespace platform::d3d9
{
// Every OpenGL function the backend calls; the table's fields and the names looked up come from this list.
#define CORVESSA_GL_CALLS(X)                                                                                 \
    X(glActiveTexture)                                                                                       \
    X(glAlphaFunc)                                                                                           \
    X(glBegin)                                                                                               \
    X(glBeginQuery)                                                                                          \
    X(glBindBuffer)                                                                                          \
    X(glBindFramebuffer)                                                                                     \
    X(glBindProgramARB)                                                                                      \
    X(glBindRenderbuffer)                                                                                    \
    X(glBindTexture)                                                                                         \
    X(glBlendColor)                                                                                          \
    X(glBlendEquation)                                                                                       \
    X(glBlendFunc)                                                                                           \
    X(glBlitFramebuffer)                                                                                     \
    X(glBufferData)                                                                                          \
    X(glBufferSubData)                                                                                       \
    X(glCheckFramebufferStatus)                                                                              \
    X(glClear)                                                                                               \
    X(glClearColor)                                                                                          \
    X(glClearDepth)                                                                                          \
    X(glClearStencil)                                                                                        \
    X(glClientActiveTexture)                                                                                 \
    X(glColor4f)                                                                                             \
    X(glColorMask)                                                                                           \
    X(glColorMaterial)                                                                                       \
    X(glColorPointer)                                                                                        \
    X(glCompressedTexImage2D)                                                                                \
    X(glCullFace)                                                                                            \
    X(glDeleteBuffers)                                                                                       \
    X(glDeleteFramebuffers)                                                                                  \
    X(glDeleteProgramsARB)                                                                                   \
    X(glDeleteQueries)                                                                                       \
    X(glDeleteRenderbuffers)                                                                                 \
    X(glDeleteTextures)                                                                                      \
    X(glDepthFunc)                                                                                           \
    X(glDepthMask)                                                                                           \
    X(glDepthRange)                                                                                          \
    X(glDisable)                                                                                             \
    X(glDisableClientState)                                                                                  \
    X(glDisableVertexAttribArrayARB)                                                                         \
    X(glDrawArrays)                                                                                          \
    X(glDrawRangeElements)                                                                                   \
    X(glEnable)                                                                                              \
    X(glEnableClientState)                                                                                   \
    X(glEnableVertexAttribArrayARB)                                                                          \
    X(glEnd)                                                                                                 \
    X(glEndQuery)                                                                                            \
    X(glFinish)                                                                                              \
    X(glFlush)                                                                                               \
    X(glFogf)                                                                                                \
    X(glFogfv)                                                                                               \
    X(glFogi)                                                                                                \
    X(glFramebufferRenderbuffer)                                                                             \
    X(glFrontFace)                                                                                           \
    X(glGenBuffers)                                                                                          \
    X(glGenFramebuffers)                                                                                     \
    X(glGenProgramsARB)                                                                                      \
    X(glGenQueries)                                                                                          \
    X(glGenRenderbuffers)                                                                                    \
    X(glGenTextures)                                                                                         \
    X(glGetError)                                                                                            \
    X(glGetIntegerv)                                                                                         \
    X(glGetProgramivARB)                                                                                     \
    X(glGetQueryObjectuiv)                                                                                   \
    X(glGetString)                                                                                           \
    X(glLightModelfv)                                                                                        \
    X(glLightf)                                                                                              \
    X(glLightfv)                                                                                             \
    X(glLoadIdentity)                                                                                        \
    X(glLoadMatrixf)                                                                                         \
    X(glMapBufferRange)                                                                                      \
    X(glMaterialf)                                                                                           \
    X(glMaterialfv)                                                                                          \
    X(glMatrixMode)                                                                                          \
    X(glNormal3f)                                                                                            \
    X(glNormalPointer)                                                                                       \
    X(glOrtho)                                                                                               \
    X(glPixelStorei)                                                                                         \
    X(glPointSize)                                                                                           \
    X(glPolygonMode)                                                                                         \
    X(glPolygonOffset)                                                                                       \
    X(glPopAttrib)                                                                                           \
    X(glPopMatrix)                                                                                           \
    X(glProgramEnvParameter4fvARB)                                                                           \
    X(glProgramLocalParameter4fvARB)                                                                         \
    X(glProgramStringARB)                                                                                    \
    X(glPushAttrib)                                                                                          \
    X(glPushMatrix)                                                                                          \
    X(glReadBuffer)                                                                                          \
    X(glReadPixels)                                                                                          \
    X(glRenderbufferStorage)                                                                                 \
    X(glScissor)                                                                                             \
    X(glSecondaryColor3f)                                                                                    \
    X(glSecondaryColorPointer)                                                                               \
    X(glShadeModel)                                                                                          \
    X(glStencilFunc)                                                                                         \
    X(glStencilMask)                                                                                         \
    X(glStencilOp)                                                                                           \
    X(glTexCoord2f)                                                                                          \
    X(glTexCoordPointer)                                                                                     \
    X(glTexEnvf)                                                                                             \
    X(glTexEnvfv)                                                                                            \
    X(glTexEnvi)                                                                                             \
    X(glTexGenfv)                                                                                            \
    X(glTexGeni)                                                                                             \
    X(glTexImage2D)                                                                                          \
    X(glTexParameterf)                                                                                       \
    X(glTexParameterfv)                                                                                      \
    X(glTexParameteri)                                                                                       \
    X(glUnmapBuffer)                                                                                         \
    X(glVertex2f)                                                                                            \
    X(glVertexAttrib4fARB)                                                                                   \
    X(glVertexAttribPointerARB)                                                                              \
    X(glVertexPointer)                                                                                       \
    X(glViewport)

// LoadGlCalls fills a local table and copies it into the shared one only when every lookup
// succeeded, so callers never see a half-filled table. Until a first load succeeds the fields are
// null, and a GL call made through them is undefined behaviour. A failed load leaves the shared
// table as it was.
struct SGlCalls
{
    // The addresses of libepoxy's dispatch pointers, not their values: epoxy rewrites each on its first call.
#define CORVESSA_GL_FIELD(name) decltype(epoxy_##name)* p_##name = nullptr;
    // For glClear this gives decltype(epoxy_glClear)* p_glClear = nullptr. As epoxy_glClear is
    // itself a variable holding a function pointer, the field is a pointer to a function pointer.
    // The names work only because ## pastes them before macro expansion: epoxy's header defines
    // glClear as a macro too, and a field macro that used name without ## or # would get the
    // expanded form.
    CORVESSA_GL_CALLS(CORVESSA_GL_FIELD)
#undef CORVESSA_GL_FIELD
    decltype(&::epoxy_gl_version) gl_version = nullptr;
    // This and gl_version above hold the address of an ordinary libepoxy function, not of a
    // dispatch pointer. They have one level of indirection less than the p_ fields, which is why
    // their macros at the end of the header have no star.
    decltype(&::epoxy_has_gl_extension) has_gl_extension = nullptr;
};

/// Loads libepoxy and resolves the calls on the first use; after a failure it answers false again without
/// retrying, until the library's file changes.
bool LoadGlCalls();
/// The resolved calls; only valid once LoadGlCalls has answered true.
const SGlCalls& GlCalls();
/// Why loading failed, naming the library or the call missing ("" when it did not).
const char* GlCallsFailure();
} // namespace platform::d3d9

// The backend's code calls OpenGL by epoxy's names; these send each through the table.
#undef glActiveTexture
// glActiveTexture(GL_TEXTURE1) becomes
// (*::platform::d3d9::GlCalls().p_glActiveTexture)(GL_TEXTURE1): fetch the table, read epoxy's
// pointer, call what it holds now. The outer parentheses are needed, as without them the argument
// list would bind to the field before the star. The #undef is needed because epoxy has already
// defined the name with another body. Full qualification from :: lets the macro work in any
// namespace.
#define glActiveTexture (*::platform::d3d9::GlCalls().p_glActiveTexture)
#undef glAlphaFunc
// A new OpenGL call needs both an entry in CORVESSA_GL_CALLS and a pair of lines like this one.
// With the entry alone, the backend's call would still expand to epoxy's own symbol, which the
// program does not link. With the pair alone, the first use would fail to compile for want of the
// field.
#define glAlphaFunc (*::platform::d3d9::GlCalls().p_glAlphaFunc)
#undef glBegin
// Between glBegin and glEnd OpenGL accepts little more than vertex data such as glColor4f,
// glTexCoord2f and glVertex2f. State changes, binds and glGetError belong outside the pair.
#define glBegin (*::platform::d3d9::GlCalls().p_glBegin)
#undef glBeginQuery
#define glBeginQuery (*::platform::d3d9::GlCalls().p_glBeginQuery)
#undef glBindBuffer
#define glBindBuffer (*::platform::d3d9::GlCalls().p_glBindBuffer)
#undef glBindFramebuffer
// GL_FRAMEBUFFER sets both the read and the draw binding, while GL_READ_FRAMEBUFFER and
// GL_DRAW_FRAMEBUFFER set one each, as glBlitFramebuffer needs for its source and destination.
// Name 0 is the window's own framebuffer.
#define glBindFramebuffer (*::platform::d3d9::GlCalls().p_glBindFramebuffer)
#undef glBindProgramARB
// The ARB suffix is part of the name throughout: the list entry, the field and the symbol looked
// up, here epoxy_glBindProgramARB. Names with and without a suffix are separate entry points, so
// they cannot be swapped in one place only.
#define glBindProgramARB (*::platform::d3d9::GlCalls().p_glBindProgramARB)
#undef glBindRenderbuffer
#define glBindRenderbuffer (*::platform::d3d9::GlCalls().p_glBindRenderbuffer)
#undef glBindTexture
// The texture is bound on the unit last chosen with glActiveTexture, so the unit has to be
// selected first. The glTexParameter and glTexImage2D calls then act on whatever is bound there.
#define glBindTexture (*::platform::d3d9::GlCalls().p_glBindTexture)
#undef glBlendColor
#define glBlendColor (*::platform::d3d9::GlCalls().p_glBlendColor)
#undef glBlendEquation
#define glBlendEquation (*::platform::d3d9::GlCalls().p_glBlendEquation)
#undef glBlendFunc
#define glBlendFunc (*::platform::d3d9::GlCalls().p_glBlendFunc)
#undef glBlitFramebuffer
#define glBlitFramebuffer (*::platform::d3d9::GlCalls().p_glBlitFramebuffer)
#undef glBufferData
#define glBufferData (*::platform::d3d9::GlCalls().p_glBufferData)
#undef glBufferSubData
// This writes only inside the storage that glBufferData last gave the bound buffer. An offset plus
// size beyond it is an error and changes nothing, so growing a buffer takes a new glBufferData.
#define glBufferSubData (*::platform::d3d9::GlCalls().p_glBufferSubData)
#undef glCheckFramebufferStatus
// The macro takes no parameters and ends before the argument list, so return values such as this
// status pass through unchanged, and commas within arguments are never seen by the preprocessor as
// macro arguments.
#define glCheckFramebufferStatus (*::platform::d3d9::GlCalls().p_glCheckFramebufferStatus)
#undef glClear
// Clearing obeys the scissor test and the write masks. With glDepthMask(GL_FALSE) in force the
// depth buffer keeps its old contents, so the masks must be opened before a full clear and put
// back afterwards.
#define glClear (*::platform::d3d9::GlCalls().p_glClear)
#undef glClearColor
#define glClearColor (*::platform::d3d9::GlCalls().p_glClearColor)
#undef glClearDepth
#define glClearDepth (*::platform::d3d9::GlCalls().p_glClearDepth)
#undef glClearStencil
#define glClearStencil (*::platform::d3d9::GlCalls().p_glClearStencil)
#undef glClientActiveTexture
// This selects the unit for glTexCoordPointer and for the GL_TEXTURE_COORD_ARRAY client state. It
// is separate from glActiveTexture, and setting one does not move the other.
#define glClientActiveTexture (*::platform::d3d9::GlCalls().p_glClientActiveTexture)
#undef glColor4f
#define glColor4f (*::platform::d3d9::GlCalls().p_glColor4f)
#undef glColorMask
#define glColorMask (*::platform::d3d9::GlCalls().p_glColorMask)
#undef glColorMaterial
// While GL_COLOR_MATERIAL is enabled, the current colour overwrites the material parameters chosen
// here. Choose them before enabling it, or the default ones take the colour in between.
#define glColorMaterial (*::platform::d3d9::GlCalls().p_glColorMaterial)
#undef glColorPointer
#define glColorPointer (*::platform::d3d9::GlCalls().p_glColorPointer)
#undef glCompressedTexImage2D
// The byte count passed must match the block layout exactly, with partial blocks rounded up. A 5
// by 5 DXT1 image takes 2 by 2 blocks of 8 bytes, so 32 bytes.
#define glCompressedTexImage2D (*::platform::d3d9::GlCalls().p_glCompressedTexImage2D)
#undef glCullFace
#define glCullFace (*::platform::d3d9::GlCalls().p_glCullFace)
#undef glDeleteBuffers
// Zeros and unknown names are ignored. Deleting a buffer that is bound in the current context sets
// that binding back to 0.
#define glDeleteBuffers (*::platform::d3d9::GlCalls().p_glDeleteBuffers)
#undef glDeleteFramebuffers
#define glDeleteFramebuffers (*::platform::d3d9::GlCalls().p_glDeleteFramebuffers)
#undef glDeleteProgramsARB
#define glDeleteProgramsARB (*::platform::d3d9::GlCalls().p_glDeleteProgramsARB)
#undef glDeleteQueries
#define glDeleteQueries (*::platform::d3d9::GlCalls().p_glDeleteQueries)
#undef glDeleteRenderbuffers
#define glDeleteRenderbuffers (*::platform::d3d9::GlCalls().p_glDeleteRenderbuffers)
#undef glDeleteTextures
#define glDeleteTextures (*::platform::d3d9::GlCalls().p_glDeleteTextures)
#undef glDepthFunc
#define glDepthFunc (*::platform::d3d9::GlCalls().p_glDepthFunc)
#undef glDepthMask
#define glDepthMask (*::platform::d3d9::GlCalls().p_glDepthMask)
#undef glDepthRange
#define glDepthRange (*::platform::d3d9::GlCalls().p_glDepthRange)
#undef glDisable
#define glDisable (*::platform::d3d9::GlCalls().p_glDisable)
#undef glDisableClientState
#define glDisableClientState (*::platform::d3d9::GlCalls().p_glDisableClientState)
#undef glDisableVertexAttribArrayARB
#define glDisableVertexAttribArrayARB (*::platform::d3d9::GlCalls().p_glDisableVertexAttribArrayARB)
#undef glDrawArrays
#define glDrawArrays (*::platform::d3d9::GlCalls().p_glDrawArrays)
#undef glDrawRangeElements
// The start and end arguments are an inclusive promise about the index values, not a filter:
// indices 4 to 7 need start 4 and end 7. An index outside the range is not reliably caught.
#define glDrawRangeElements (*::platform::d3d9::GlCalls().p_glDrawRangeElements)
#undef glEnable
#define glEnable (*::platform::d3d9::GlCalls().p_glEnable)
#undef glEnableClientState
#define glEnableClientState (*::platform::d3d9::GlCalls().p_glEnableClientState)
#undef glEnableVertexAttribArrayARB
#define glEnableVertexAttribArrayARB (*::platform::d3d9::GlCalls().p_glEnableVertexAttribArrayARB)
#undef glEnd
#define glEnd (*::platform::d3d9::GlCalls().p_glEnd)
#undef glEndQuery
#define glEndQuery (*::platform::d3d9::GlCalls().p_glEndQuery)
#undef glFinish
// This waits until the earlier commands have completed, whereas glFlush only makes sure they are
// sent on their way. Swapping one for the other changes either the timing or the guarantee.
#define glFinish (*::platform::d3d9::GlCalls().p_glFinish)
#undef glFlush
#define glFlush (*::platform::d3d9::GlCalls().p_glFlush)
#undef glFogf
#define glFogf (*::platform::d3d9::GlCalls().p_glFogf)
#undef glFogfv
#define glFogfv (*::platform::d3d9::GlCalls().p_glFogfv)
#undef glFogi
#define glFogi (*::platform::d3d9::GlCalls().p_glFogi)
#undef glFramebufferRenderbuffer
#define glFramebufferRenderbuffer (*::platform::d3d9::GlCalls().p_glFramebufferRenderbuffer)
#undef glFrontFace
#define glFrontFace (*::platform::d3d9::GlCalls().p_glFrontFace)
#undef glGenBuffers
#define glGenBuffers (*::platform::d3d9::GlCalls().p_glGenBuffers)
#undef glGenFramebuffers
#define glGenFramebuffers (*::platform::d3d9::GlCalls().p_glGenFramebuffers)
#undef glGenProgramsARB
#define glGenProgramsARB (*::platform::d3d9::GlCalls().p_glGenProgramsARB)
#undef glGenQueries
#define glGenQueries (*::platform::d3d9::GlCalls().p_glGenQueries)
#undef glGenRenderbuffers
// Like the other glGen calls, this only reserves names. A renderbuffer has no storage until it is
// bound and glRenderbufferStorage is called.
#define glGenRenderbuffers (*::platform::d3d9::GlCalls().p_glGenRenderbuffers)
#undef glGenTextures
#define glGenTextures (*::platform::d3d9::GlCalls().p_glGenTextures)
#undef glGetError
// Reading an error also clears it, and an error stays recorded until read. A check meant for one
// call must therefore read off older errors first, or it will blame the wrong call.
#define glGetError (*::platform::d3d9::GlCalls().p_glGetError)
#undef glGetIntegerv
#define glGetIntegerv (*::platform::d3d9::GlCalls().p_glGetIntegerv)
#undef glGetProgramivARB
#define glGetProgramivARB (*::platform::d3d9::GlCalls().p_glGetProgramivARB)
#undef glGetQueryObjectuiv
// Asking for GL_QUERY_RESULT waits for the GPU to finish the query. Asking for
// GL_QUERY_RESULT_AVAILABLE first lets the caller poll without stalling. Both need the query ended
// with glEndQuery.
#define glGetQueryObjectuiv (*::platform::d3d9::GlCalls().p_glGetQueryObjectuiv)
#undef glGetString
// The string belongs to OpenGL and must not be freed. The result is null on an error, so it has to
// be checked before a std::string is built from it.
#define glGetString (*::platform::d3d9::GlCalls().p_glGetString)
#undef glLightModelfv
#define glLightModelfv (*::platform::d3d9::GlCalls().p_glLightModelfv)
#undef glLightf
#define glLightf (*::platform::d3d9::GlCalls().p_glLightf)
#undef glLightfv
// GL_POSITION is multiplied by the modelview matrix current at the time of this call. Lights given
// in world space need the view matrix loaded first, without an object's world transform.
#define glLightfv (*::platform::d3d9::GlCalls().p_glLightfv)
#undef glLoadIdentity
#define glLoadIdentity (*::platform::d3d9::GlCalls().p_glLoadIdentity)
#undef glLoadMatrixf
// The sixteen floats are read column by column for column vectors. A Direct3D matrix, stored row
// by row for row vectors, has the same layout in memory and needs no transpose. Clip-space depth
// still differs: 0 to w there, -w to w here by default.
#define glLoadMatrixf (*::platform::d3d9::GlCalls().p_glLoadMatrixf)
#undef glMapBufferRange
// The result is null when mapping fails, so test it before writing. Unless the buffer was mapped
// persistently, it must be unmapped before a draw reads from it.
#define glMapBufferRange (*::platform::d3d9::GlCalls().p_glMapBufferRange)
#undef glMaterialf
#define glMaterialf (*::platform::d3d9::GlCalls().p_glMaterialf)
#undef glMaterialfv
#define glMaterialfv (*::platform::d3d9::GlCalls().p_glMaterialfv)
#undef glMatrixMode
#define glMatrixMode (*::platform::d3d9::GlCalls().p_glMatrixMode)
#undef glNormal3f
#define glNormal3f (*::platform::d3d9::GlCalls().p_glNormal3f)
#undef glNormalPointer
#define glNormalPointer (*::platform::d3d9::GlCalls().p_glNormalPointer)
#undef glOrtho
#define glOrtho (*::platform::d3d9::GlCalls().p_glOrtho)
#undef glPixelStorei
// Row alignment is 4 bytes by default, for uploads and for reads. A row of three RGB pixels holds
// 9 bytes but is stepped over as 12, so tightly packed rows need an alignment of 1.
#define glPixelStorei (*::platform::d3d9::GlCalls().p_glPixelStorei)
#undef glPointSize
#define glPointSize (*::platform::d3d9::GlCalls().p_glPointSize)
#undef glPolygonMode
#define glPolygonMode (*::platform::d3d9::GlCalls().p_glPolygonMode)
#undef glPolygonOffset
#define glPolygonOffset (*::platform::d3d9::GlCalls().p_glPolygonOffset)
#undef glPopAttrib
// Each pop needs its own glPushAttrib, and brings back only the groups named in that push's mask.
// Client array state and matrix contents are not covered.
#define glPopAttrib (*::platform::d3d9::GlCalls().p_glPopAttrib)
#undef glPopMatrix
#define glPopMatrix (*::platform::d3d9::GlCalls().p_glPopMatrix)
#undef glProgramEnvParameter4fvARB
#define glProgramEnvParameter4fvARB (*::platform::d3d9::GlCalls().p_glProgramEnvParameter4fvARB)
#undef glProgramLocalParameter4fvARB
#define glProgramLocalParameter4fvARB (*::platform::d3d9::GlCalls().p_glProgramLocalParameter4fvARB)
#undef glProgramStringARB
// A program that does not parse is reported through glGetError, and GL_PROGRAM_ERROR_POSITION_ARB
// then gives the offset of the fault in the text, or -1 when there is none. The text's length is
// passed explicitly, so no terminator is needed.
#define glProgramStringARB (*::platform::d3d9::GlCalls().p_glProgramStringARB)
#undef glPushAttrib
#define glPushAttrib (*::platform::d3d9::GlCalls().p_glPushAttrib)
#undef glPushMatrix
#define glPushMatrix (*::platform::d3d9::GlCalls().p_glPushMatrix)
#undef glReadBuffer
#define glReadBuffer (*::platform::d3d9::GlCalls().p_glReadBuffer)
#undef glReadPixels
// Rows arrive from the bottom up, the reverse of a Direct3D surface, and are padded to
// GL_PACK_ALIGNMENT. The source is the buffer chosen with glReadBuffer on the read framebuffer.
#define glReadPixels (*::platform::d3d9::GlCalls().p_glReadPixels)
#undef glRenderbufferStorage
#define glRenderbufferStorage (*::platform::d3d9::GlCalls().p_glRenderbufferStorage)
#undef glScissor
// The rectangle starts at its lower-left corner, while Direct3D counts from the top. In a target
// 600 high, a rectangle at y 100 with height 200 has to be given as y 600 - 100 - 200 = 300.
#define glScissor (*::platform::d3d9::GlCalls().p_glScissor)
#undef glSecondaryColor3f
#define glSecondaryColor3f (*::platform::d3d9::GlCalls().p_glSecondaryColor3f)
#undef glSecondaryColorPointer
#define glSecondaryColorPointer (*::platform::d3d9::GlCalls().p_glSecondaryColorPointer)
#undef glShadeModel
#define glShadeModel (*::platform::d3d9::GlCalls().p_glShadeModel)
#undef glStencilFunc
#define glStencilFunc (*::platform::d3d9::GlCalls().p_glStencilFunc)
#undef glStencilMask
#define glStencilMask (*::platform::d3d9::GlCalls().p_glStencilMask)
#undef glStencilOp
#define glStencilOp (*::platform::d3d9::GlCalls().p_glStencilOp)
#undef glTexCoord2f
#define glTexCoord2f (*::platform::d3d9::GlCalls().p_glTexCoord2f)
#undef glTexCoordPointer
#define glTexCoordPointer (*::platform::d3d9::GlCalls().p_glTexCoordPointer)
#undef glTexEnvf
#define glTexEnvf (*::platform::d3d9::GlCalls().p_glTexEnvf)
#undef glTexEnvfv
#define glTexEnvfv (*::platform::d3d9::GlCalls().p_glTexEnvfv)
#undef glTexEnvi
#define glTexEnvi (*::platform::d3d9::GlCalls().p_glTexEnvi)
#undef glTexGenfv
#define glTexGenfv (*::platform::d3d9::GlCalls().p_glTexGenfv)
#undef glTexGeni
#define glTexGeni (*::platform::d3d9::GlCalls().p_glTexGeni)
#undef glTexImage2D
// With no unpack buffer bound, null data allocates the level and leaves its contents undefined. A
// texture with a mipmap filter also needs its whole chain of levels, or a lower
// GL_TEXTURE_MAX_LEVEL, to count as complete.
#define glTexImage2D (*::platform::d3d9::GlCalls().p_glTexImage2D)
#undef glTexParameterf
#define glTexParameterf (*::platform::d3d9::GlCalls().p_glTexParameterf)
#undef glTexParameterfv
#define glTexParameterfv (*::platform::d3d9::GlCalls().p_glTexParameterfv)
#undef glTexParameteri
#define glTexParameteri (*::platform::d3d9::GlCalls().p_glTexParameteri)
#undef glUnmapBuffer
// GL_FALSE here means the contents were lost while mapped, and the data has to be written again.
#define glUnmapBuffer (*::platform::d3d9::GlCalls().p_glUnmapBuffer)
#undef glVertex2f
#define glVertex2f (*::platform::d3d9::GlCalls().p_glVertex2f)
#undef glVertexAttrib4fARB
#define glVertexAttrib4fARB (*::platform::d3d9::GlCalls().p_glVertexAttrib4fARB)
#undef glVertexAttribPointerARB
#define glVertexAttribPointerARB (*::platform::d3d9::GlCalls().p_glVertexAttribPointerARB)
#undef glVertexPointer
// With a buffer bound to GL_ARRAY_BUFFER the last argument is a byte offset into it; with none it
// is a memory address. The binding is noted at this call, so bind before setting the pointer; a
// later glBindBuffer does not change it.
#define glVertexPointer (*::platform::d3d9::GlCalls().p_glVertexPointer)
#undef glViewport
#define glViewport (*::platform::d3d9::GlCalls().p_glViewport)
// This and the next macro must stay below SGlCalls, whose fields take their types from the real
// epoxy functions of these names. The fields drop the epoxy_ prefix, so GlCalls.cpp can name them
// without triggering the macros. The version comes back as ten times the major number plus the
// minor, so 2.1 is 21.
#define epoxy_gl_version (::platform::d3d9::GlCalls().gl_version)
// A successful LoadGlCalls shows only that libepoxy exports the names, not that the driver
// implements the functions behind them. Optional features such as the ARB programs still need a
// test through this or epoxy_gl_version, with a context current, before their first call.
#define epoxy_has_gl_extension (::platform::d3d9::GlCalls().has_gl_extension)
