/*
 * Tallies GL calls by kind in one program-wide array while still passing each call on to the real
 * function. Install puts a small counting function into the epoxy pointer of each listed GL
 * function, and from then on ordinary GL code feeds the counts without knowing of it. A
 * measurement calls Install, then Reset, draws, and reads counts or total(). The wrappers stay in
 * place afterwards.
 */
#pragma once

// Counts the GL calls the game makes, by wrapping libepoxy's function pointers: every call in
// the program goes through them. A pointer is wrapped again whenever epoxy resolves it anew (its
// first call goes through a stub that writes the real function over the pointer).
#include <epoxy/gl.h>

#include <array>
#include <cstdint>

namespace bench {

struct GlCalls {
    // kKinds is not a kind but the size of the array. A new kind goes before it and must also be
    // added to total(), which sums the kinds by name.
    enum Kind { kDraw, kUniformLookup, kBufferData, kOther, kKinds };
    // Plain integers without a lock or atomics, so the counted calls are expected from one thread
    // at a time.
    static inline std::array<std::int64_t, kKinds> counts{};
    static std::int64_t total() {
        return counts[kDraw] + counts[kUniformLookup] + counts[kBufferData] + counts[kOther];
    }
    static void Reset() { counts.fill(0); }
    static void Install();
};

// Each use has its own block and so its own `real` and `wrapper`. Both are static, so the lambda
// captures nothing and can become a plain function pointer. The early break makes a second Install
// harmless: otherwise `real` would be the wrapper, which would call itself without end. `call` is
// copied before the call, and the destructor of `rewrap` runs after it, for void and
// value-returning functions alike. If epoxy's stub has replaced the pointer meanwhile, the
// destructor keeps the resolved function as `real` and puts the wrapper back.
#define DECOY_COUNT_GL(fn, kind)                                                                             \
    do {                                                                                                     \
        static decltype(epoxy_##fn) real = nullptr;                                                          \
        static decltype(epoxy_##fn) wrapper = nullptr;                                                       \
        if (epoxy_##fn == wrapper && wrapper) break;                                                         \
        real = epoxy_##fn;                                                                                   \
        wrapper = [](auto... a) {                                                                            \
            ++GlCalls::counts[kind];                                                                         \
            auto* const call = real;                                                                         \
            struct Rewrap {                                                                                  \
                ~Rewrap() {                                                                                  \
                    if (epoxy_##fn != wrapper) {                                                             \
                        real = epoxy_##fn;                                                                   \
                        epoxy_##fn = wrapper;                                                                \
                    }                                                                                        \
                }                                                                                            \
            } rewrap;                                                                                        \
            return call(a...);                                                                               \
        };                                                                                                   \
        epoxy_##fn = wrapper;                                                                                \
    } while (false)

// A function is counted only if it has a line here, so GL code that starts to use another one
// needs a new line for it to show in the totals. An instanced draw counts as one, however many
// instances it has.
inline void GlCalls::Install() {
    DECOY_COUNT_GL(glDrawArrays, kDraw);
    DECOY_COUNT_GL(glDrawElements, kDraw);
    DECOY_COUNT_GL(glDrawArraysInstanced, kDraw);
    DECOY_COUNT_GL(glDrawElementsInstanced, kDraw);
    DECOY_COUNT_GL(glGetUniformLocation, kUniformLookup);
    // Only whole-buffer uploads count here; glBufferSubData and glMapBufferRange go under kOther.
    DECOY_COUNT_GL(glBufferData, kBufferData);
    DECOY_COUNT_GL(glActiveTexture, kOther);
    DECOY_COUNT_GL(glBindBuffer, kOther);
    DECOY_COUNT_GL(glBindBufferBase, kOther);
    DECOY_COUNT_GL(glBindFramebuffer, kOther);
    DECOY_COUNT_GL(glBindTexture, kOther);
    DECOY_COUNT_GL(glBindVertexArray, kOther);
    DECOY_COUNT_GL(glBlendFunc, kOther);
    DECOY_COUNT_GL(glBufferSubData, kOther);
    DECOY_COUNT_GL(glClear, kOther);
    DECOY_COUNT_GL(glClearColor, kOther);
    DECOY_COUNT_GL(glCullFace, kOther);
    DECOY_COUNT_GL(glDepthFunc, kOther);
    DECOY_COUNT_GL(glDepthMask, kOther);
    DECOY_COUNT_GL(glDisable, kOther);
    DECOY_COUNT_GL(glEnable, kOther);
    DECOY_COUNT_GL(glEnableVertexAttribArray, kOther);
    DECOY_COUNT_GL(glFrontFace, kOther);
    DECOY_COUNT_GL(glGetIntegerv, kOther);
    DECOY_COUNT_GL(glMapBufferRange, kOther);
    DECOY_COUNT_GL(glUnmapBuffer, kOther);
    DECOY_COUNT_GL(glPixelStorei, kOther);
    DECOY_COUNT_GL(glPolygonOffset, kOther);
    DECOY_COUNT_GL(glTexImage2D, kOther);
    DECOY_COUNT_GL(glTexSubImage2D, kOther);
    DECOY_COUNT_GL(glTexParameteri, kOther);
    DECOY_COUNT_GL(glUniform1f, kOther);
    DECOY_COUNT_GL(glUniform1i, kOther);
    DECOY_COUNT_GL(glUniform3fv, kOther);
    DECOY_COUNT_GL(glUniform4f, kOther);
    DECOY_COUNT_GL(glUniform4fv, kOther);
    DECOY_COUNT_GL(glUniformMatrix3fv, kOther);
    DECOY_COUNT_GL(glUniformMatrix4fv, kOther);
    DECOY_COUNT_GL(glUseProgram, kOther);
    DECOY_COUNT_GL(glVertexAttribDivisor, kOther);
    DECOY_COUNT_GL(glVertexAttribPointer, kOther);
    DECOY_COUNT_GL(glViewport, kOther);
}

#undef DECOY_COUNT_GL

} // namespace bench
